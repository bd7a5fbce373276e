// The law panel: a steering law of the student's own, in JavaScript, run on
// the page as the scheme 'm' (run mode 7) beside the built-in ones. The panel
// holds the editor (editor.js), the starter laws, Run and stop; the law runs
// in a worker (lawworker.js) with an instance of the program of its own, so
// that a law that never returns freezes nothing; the runs it hands back are
// committed into the page's program. A link may carry a law (#law=, the
// source deflated and in base64url): it is shown, and runs only at Run.
// page.js calls AgvLawPanel.attach with what the panel needs of the page.
'use strict';
window.AgvLawPanel = (function () {
  const texts = {
    toggle: { ja: '自分の制御則', en: 'my law' },
    starter: { ja: 'ひな形：', en: 'starter: ' },
    pursuit: { ja: 'ピュアパシュート', en: 'pure pursuit' },
    stanley: { ja: 'スタンレー', en: 'Stanley' },
    linear: { ja: 'dと角度誤差の線形則＋曲率フィードフォワード', en: 'linear in d and heading error, curvature feed-forward' },
    run: { ja: '実行', en: 'Run' },
    period: { ja: '周期[s]：', en: 'period [s]: ' },
    everyStage: { ja: '毎段', en: 'every stage' },
    periodTitle: { ja: '制御則を呼ぶ周期（5 msの倍数，0.005～1 s）．その間は出力を保持する．空欄なら積分の段ごとに呼ぶ',
                   en: 'how often the law is called (a multiple of 5 ms, 0.005 to 1 s), its output held in between; empty: at every stage of the integration' },
    periodRefused: { ja: '周期 {p} s は受け付けない：制御則の周期は5 msの刻みの倍数で，0.005～1 s',
                     en: "period {p} s refused: a law's period must be a multiple of the 5 ms step from 0.005 to 1 s" },
    stop: { ja: '止める', en: 'stop' },
    editor: { ja: '制御則 law(obs) のJavaScript', en: 'the JavaScript of law(obs)' },
    fromLink: { ja: 'この制御則はリンクに付いてきたもの．「実行」を押すまで実行されない．読んでから実行すること．',
                en: 'This law came with the link. It does not run until you press Run: read it first.' },
    computing: { ja: '計算中…', en: 'computing…' },
    waiting: { ja: 'ダイアログが終わるのを待っている…', en: 'waiting for the dialogue to end…' },
    done: { ja: '計算した．キー m で表示，v で比較．', en: 'done: key m shows it, v compares.' },
    failedRuns: { ja: '計算した．失敗した走行がある：', en: 'done; a run failed: ' },
    stopped: { ja: '{n} 秒で止めた', en: 'stopped after {n} s' },
    line: { ja: '自分の制御則 AGV{a}：{why}', en: 'own law, AGV{a}: {why}' },
    reached: { ja: '自分の制御則を計算した（3機構）．キー m で表示', en: 'own law computed for the three mechanisms; key m shows it' },
    noRun: { ja: 'まずダイアログに答えて走行を計算すること', en: 'answer the dialogue first: the law runs on its path' },
  };

  // The starter laws, each a few commented lines in the page's language.
  const pursuitSearch = {
    ja: `// ピュアパシュート：車両 V から前方注視距離 Ld にある経路上の目標点 G を，
// V を通り進行方向に接する円弧で目指す．
// G は R から先へ約 Ld/4 の弧ずつ進めて |P(u) − V| = Ld の最初の交点を挟み，
// 挟み撃ち法で詰める．前回の呼び出しの G から探し始めるので，1回あたりの
// 経路の問い合わせは10回ほど．
let uGoal = null;  // 前回の G のパラメータ（その手前）`,
    en: `// Pure pursuit: aim along the arc through V, tangent to the heading, at the
// goal point G: the path point ahead of R whose distance from V is the
// look-ahead Ld. The search steps u ahead by about Ld/4 of arc until
// |P(u) − V| reaches Ld, then narrows the first crossing down; it starts from
// the previous call's goal, so a call asks the path some ten times.
let uGoal = null;  // where the previous call's search ended, just short of G`,
  };
  const pursuitBody = `

function law(obs) {
  const Ld = obs.lookahead;
  const G = goal(obs, Ld);
  const alpha = Math.atan2(G[1] - obs.y, G[0] - obs.x) - obs.theta;
  const kappa = 2 * Math.sin(alpha) / Ld;
  return Math.atan(obs.Lw * kappa);
}

function goal(obs, Ld) {
  if (obs.t === 0) uGoal = null;  // a new run
  const gap = (u) => { const p = obs.point(u); return [Math.hypot(p[0] - obs.x, p[1] - obs.y) - Ld, p]; };
  const speed = (u, p) => { const q = obs.point(u + 1e-6); return Math.hypot(q[0] - p[0], q[1] - p[1]) / 1e-6; };
  if (Math.abs(obs.d) >= Ld) return byArc(obs, Ld, speed);
  let ua = obs.u_r, [fa, pa] = gap(ua);
  if (uGoal !== null && uGoal > ua && uGoal < obs.uf) {
    const [f, p] = gap(uGoal);
    if (f < 0) { ua = uGoal; fa = f; pa = p; }
  }
  let ub = ua, fb = fa, pb = pa, first = true;
  while (fb < 0) {
    if (ua >= obs.uf) return obs.point(obs.uf);  // the path ends first: G is its end
    const sp = speed(ua, pa);
    let du = Ld / 4 / sp;
    if (first) du = Math.min(du, 2 * -fa / sp + 1e-12);
    first = false;
    ub = Math.min(ua + du, obs.uf);
    [fb, pb] = gap(ub);
    if (fb < 0) { ua = ub; fa = fb; pa = pb; }
  }
  let side = 0;
  for (let it = 0; it < 60 && fb > 1e-9; it++) {
    let um = ub - fb * (ub - ua) / (fb - fa);
    if (!(um > ua && um < ub)) um = 0.5 * (ua + ub);
    const [g, p] = gap(um);
    if (g >= 0) { ub = um; fb = g; pb = p; if (side === 1) fa *= 0.5; side = 1; }
    else {
      ua = um; fa = g; if (side === -1) fb *= 0.5; side = -1;
      if (-g < 1e-9) { pb = p; break; }
    }
  }
  uGoal = ua;
  return pb;
}

// V stands Ld or more beside the path: G is the point Ld of arc ahead of R
function byArc(obs, Ld, speed) {
  const target = obs.arclength(obs.u_r) + Ld;
  let u = obs.u_r;
  for (let it = 0; it < 20 && u < obs.uf; it++) {
    const miss = target - obs.arclength(u);
    if (Math.abs(miss) < 1e-9) break;
    u = Math.min(u + miss / speed(u, obs.point(u)), obs.uf);
  }
  uGoal = null;
  return obs.point(u);
}
`;
  const starters = {
    pursuit: { ja: pursuitSearch.ja + pursuitBody, en: pursuitSearch.en + pursuitBody },
    stanley: {
      ja: `// スタンレー：前輪点 F（車両の Lw 前）を経路へ戻す．e_f は F の経路からのずれ，
// theta_f はその根での経路の接線角，k はゲイン [1/s]．
function law(obs) {
  const k = obs.stanley_gain;
  const e = obs.theta_f - obs.theta;
  const psi = Math.atan2(Math.sin(e), Math.cos(e));  // (−π, π] に折り返す
  return psi - Math.atan2(k * obs.e_f, obs.V);
}
`,
      en: `// Stanley: steer the front axle (Lw ahead of the vehicle) onto the path.
// e_f is the front point's offset from the path, theta_f the path's tangent
// angle at its root, k the gain [1/s].
function law(obs) {
  const k = obs.stanley_gain;
  const e = obs.theta_f - obs.theta;
  const psi = Math.atan2(Math.sin(e), Math.cos(e));  // wrapped into (−π, π]
  return psi - Math.atan2(k * obs.e_f, obs.V);
}
`,
    },
    linear: {
      ja: `// d と角度誤差の線形則に曲率のフィードフォワードを足す：
//   φ = atan(Lw κ_R) − kd d − kh (θ − θ_R)
// 直線上で線形化すると d'' + (V kh / Lw) d' + (V² kd / Lw) d = 0 なので，
// 固有角振動数 wn，減衰比 zeta になるようにゲインを選ぶ．wn はループの
// 2π fn の半分：2DW1C のキャスターは自身の遅れで追従するので，それ以上では経路を失う．
function law(obs) {
  const wn = 0.5 * obs.stanley_gain;  // stanley_gain は既定で 2π fn
  const zeta = 0.7;
  const kd = obs.Lw * wn * wn / (obs.V * obs.V);
  const kh = 2 * zeta * wn * obs.Lw / obs.V;
  return Math.atan(obs.Lw * obs.kappa_r) - kd * obs.d - kh * obs.heading_error;
}
`,
      en: `// A linear law on d and the heading error, the path's curvature fed forward:
//   phi = atan(Lw kappa_R) − kd d − kh (theta − theta_R)
// Linearised on a line, d'' + (V kh / Lw) d' + (V² kd / Lw) d = 0: the gains
// give the natural frequency wn and the damping zeta. wn is half the loop's
// 2 pi fn: the 2DW1C's caster follows with a lag of its own and loses the
// path at the full one.
function law(obs) {
  const wn = 0.5 * obs.stanley_gain;  // stanley_gain is 2 pi fn unless set
  const zeta = 0.7;
  const kd = obs.Lw * wn * wn / (obs.V * obs.V);
  const kh = 2 * zeta * wn * obs.Lw / obs.V;
  return Math.atan(obs.Lw * obs.kappa_r) - kd * obs.d - kh * obs.heading_error;
}
`,
    },
  };

  // --- the law in a link: deflate-raw, base64url -------------------------------
  async function pack(source) {
    const stream = new Blob([source]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  async function unpack(text) {
    const b = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(b, (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).text();
  }

  function attach(page) {
    const lang = page.lang;
    const t = (name, vars = {}) => texts[name][lang].replace(/\{(\w+)\}/g, (_, k) => vars[k]);
    const el = (tag, props = {}, children = []) => {
      const e = Object.assign(document.createElement(tag), props);
      for (const c of children) e.appendChild(c);
      return e;
    };

    // the panel, folded away until its button opens it
    const toggle = el('button', { type: 'button', id: 'lawToggle', textContent: t('toggle') });
    toggle.setAttribute('aria-expanded', 'false');
    const menu = el('select', { id: 'lawStarter' });
    for (const name of ['pursuit', 'stanley', 'linear']) menu.appendChild(el('option', { value: name, textContent: t(name) }));
    const runButton = el('button', { type: 'button', id: 'lawRun', textContent: t('run') });
    // the law's control period [s], as the module's period: empty for every stage
    const periodField = el('input', { type: 'text', id: 'lawPeriod', size: 6, inputMode: 'decimal',
                                      placeholder: t('everyStage'), title: t('periodTitle') });
    periodField.setAttribute('aria-label', t('periodTitle'));
    const stopButton = el('button', { type: 'button', id: 'lawStop', textContent: t('stop'), hidden: true });
    const status = el('span', { id: 'lawStatus' });
    status.setAttribute('aria-live', 'polite');
    const notice = el('p', { id: 'lawNotice', textContent: t('fromLink'), hidden: true });
    const box = el('div', { id: 'lawEditor' });
    // the panel's contents, the editor and the worker are made when it first
    // opens: a page that never opens it has only its button, and never loads
    // nor parses the editor's script (editor.js, the largest of the site)
    const panel = el('section', { id: 'lawPanel', hidden: true });
    page.buttons.insertBefore(toggle, page.buttons.querySelector('#linkNote'));
    page.buttons.after(panel);
    let editorMade = null;  // a promise of the editor, once the panel has opened
    const ensureEditor = () => {
      if (editorMade) return editorMade;
      panel.append(el('div', { className: 'lawBar' }, [el('label', { textContent: t('starter') }, [menu]),
                                                       el('label', { textContent: t('period') }, [periodField]), runButton, stopButton]),
                   notice, box, status);
      startWorker();
      editorMade = new Promise((resolve, reject) => {
        const script = el('script', { src: 'editor.js' });
        script.onload = resolve;
        script.onerror = () => reject(new Error('editor.js did not load'));
        document.head.appendChild(script);
      }).then(() => window.AgvEditor.create(box, starters.pursuit[lang], () => {}, t('editor')));
      editorMade.catch((e) => say(e.message));
      return editorMade;
    };
    // the law's source, and a law put into the editor (promises: the editor may still load)
    const source = () => ensureEditor().then((editor) => window.AgvEditor.text(editor));
    const setSource = (s) => ensureEditor().then((editor) => window.AgvEditor.setText(editor, s));
    function open() {
      ensureEditor();
      panel.hidden = false;
      toggle.setAttribute('aria-expanded', 'true');
      page.layout();
    }
    toggle.addEventListener('click', () => {
      if (!panel.hidden) {
        panel.hidden = true;
        toggle.setAttribute('aria-expanded', 'false');
        page.layout();
        return;
      }
      open();
      ensureEditor().then((editor) => editor.focus());
    });
    menu.addEventListener('change', () => {
      setSource(starters[menu.value][lang]);
      notice.hidden = true;
    });

    // --- the worker ----------------------------------------------------------
    let worker = null;
    let workerReady = null;  // a promise of the worker's instance being ready
    function startWorker() {
      worker = new Worker('lawworker.js');
      workerReady = new Promise((resolve) => {
        worker.onmessage = (e) => { if (e.data.ready) resolve(); else finish(e.data); };
      });
      // the worker's own failure (not a law's): said in the panel
      worker.onerror = (e) => { say(e.message); };
      page.compiled.then((compiled) => worker.postMessage({ compiled }));
    }

    // stopAfter [ms]: when stop appears (tests shorten it); runs: the own runs committed so far;
    // the last run's law calls, the worker's time for them and the time from Run to its runs drawn [ms]
    const state = { stopAfter: 2000, running: false, runs: 0, lastCalls: 0, lastMs: 0, lastRunMs: 0 };
    let started = 0, pressed = 0, stopTimer = null;
    let runSettings = null;  // the settings the run in progress was computed with

    function say(text) {
      status.textContent = text;
    }
    // the settings of the page's runs now, as bytes
    function settingsNow() {
      const at = page.module._webownsettings();
      return page.module.HEAPU8.slice(at, at + page.module._webownsettingsbytes());
    }
    function commit(failed) {
      page.whenIdle(() => {
        // a new path, fn or scenario came in between: these runs are not its
        const now = settingsNow();
        if (now.length !== runSettings.length || now.some((b, i) => b !== runSettings[i])) {
          say('');
          return;
        }
        if (failed !== null) page.module.ccall('webownfail', null, ['string'], [failed]);
        page.call('webowncommit', []).then(() => {
          const why = [];
          for (let a = 0; a < 3; a++)  // outcome 5: runError
            why.push(page.module._webownoutcome(a) === 5 ? page.module.UTF8ToString(page.module._webownmessage(a)) : null);
          // one line for a law that failed alike in all three runs (one that did not load, or a stop)
          const lines = why[0] !== null && why.every((w) => w === why[0]) ? [t('line', { a: '1-3', why: why[0] })]
            : why.flatMap((w, a) => (w === null ? [] : [t('line', { a: a + 1, why: w })]));
          page.write('\n' + (lines.length ? lines.join('\n') : t('reached')) + '\n');
          say(lines.length ? t('failedRuns') + lines.join(' / ') : t('done'));
          state.lastRunMs = performance.now() - pressed;
          state.runs++;
        });
      });
    }
    function finish(m) {
      clearTimeout(stopTimer);
      stopButton.hidden = true;
      state.running = false;
      runButton.disabled = false;
      if (m.refused) { say(t('periodRefused', { p: periodField.value.trim() })); return; }
      if (m.failed !== undefined) { commit(m.failed); return; }
      state.lastCalls = m.calls;
      state.lastMs = m.ms;
      for (let a = 0; a < 3; a++) page.module.HEAPU8.set(new Uint8Array(m.records[a]), page.module._webownrecord(a));
      commit(null);
    }
    // the period asked for [s]: 0 for every stage (an empty field), NaN for text that is no positive number
    function periodAsked() {
      const text = periodField.value.trim();
      if (text === '') return 0;
      const p = /^[0-9.eE+-]+$/.test(text) ? Number(text) : NaN;
      return p > 0 && Number.isFinite(p) ? p : NaN;
    }
    function run(source) {
      if (state.running) return;
      if (!page.hasRun()) { say(t('noRun')); return; }
      const period = periodAsked();
      if (Number.isNaN(period)) { say(t('periodRefused', { p: periodField.value.trim() })); return; }
      state.running = true;
      pressed = performance.now();
      runButton.disabled = true;
      say(page.idle() ? t('computing') : t('waiting'));
      page.whenIdle(() => {
        say(t('computing'));
        runSettings = settingsNow();
        const settings = runSettings.slice().buffer;
        workerReady.then(() => {
          started = performance.now();
          stopTimer = setTimeout(() => {
            stopButton.hidden = false;
            open();  // a run after a new path may have started with the panel folded
          }, state.stopAfter);
          worker.postMessage({ source, settings, period }, [settings]);
        });
      });
    }
    runButton.addEventListener('click', () => { source().then(run); });
    stopButton.addEventListener('click', () => {
      if (!state.running) return;
      worker.terminate();
      startWorker();
      const n = Math.round((performance.now() - started) / 100) / 10;
      finish({ failed: t('stopped', { n }) });
    });

    // a link's law (#law=, and its period after &period=): shown with its
    // notice, never run before Run
    const fragment = /^#law=([A-Za-z0-9_-]+)(?:&period=([0-9.eE+-]{1,24}))?$/.exec(location.hash);
    let linkRead = Promise.resolve();
    if (fragment) {
      if (fragment[2]) periodField.value = fragment[2];
      linkRead = unpack(fragment[1]).then((law) => setSource(law).then(() => {
        notice.hidden = false;
        open();
      }), () => {});
    }

    return {
      // the address's fragment of the law and its period, when the panel is in use: '' otherwise
      fragment() {
        if (panel.hidden && state.runs === 0) return Promise.resolve('');
        const period = periodAsked();
        return source().then(pack).then((p) => '#law=' + p + (period > 0 ? '&period=' + period : ''));
      },
      // for tests: the state, the editor's text and a law typed in (promises), Run, the link's law read
      state,
      text: source,
      setText: setSource,
      run: () => runButton.click(),
      linkRead,
    };
  }
  return { attach };
})();
