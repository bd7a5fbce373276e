// The student's steering law, off the page's thread: a second instance of the
// program (the same agvsim.js and the wasm the page compiled, handed over),
// whose main never runs. For each Run the page sends the law's source and the
// settings of its runs; the worker loads the law, computes its run of each
// mechanism (run mode 7) with the law's control period and hands back the
// three runs' records, which the page commits into its own store. A law that
// never returns keeps only this worker busy: the page ends it and starts
// another. Everything here is inside one function: the program's script,
// loaded into this worker's global scope, has names of its own (run, ...),
// and so has the law.
'use strict';
(function () {

  // The observation's fields as the program hands them over (agv_law in
  // src/web/webshell.cpp), under the Python module's names.
  const ownFieldNames = ['t', 'agv', 'x', 'y', 'theta', 'phi', 's', 'd', 'heading_error', 'u_r', 'x_r', 'y_r',
                         'theta_r', 'kappa_r', 'V', 'Lw', 'h', 'lookahead', 'stanley_gain', 'e_f', 'theta_f',
                         'phi_max', 'period', 'delay', 'phi_rate_max', 's_r', 'uf'];

  let law = null;     // the law of the run in progress
  let calls = 0;      // its calls so far
  let lawUrl = null;  // the Blob URL the law was loaded from: its frames in a stack are the law's

  // One observation object for every call: its fields are written before each
  // call, and its path queries ask the program about the call in progress.
  const obs = {
    point(u) {
      const p = Module._webownpoint(+u) >> 3, H = Module.HEAPF64;
      return [H[p], H[p + 1], H[p + 2]];
    },
    curvature(u) { return Module._webowncurvature(+u); },
    arclength(u) { return Module._webownarclength(+u); },
    u_at(s) { return Module._webownuat(+s); },
  };
  for (const name of ownFieldNames) obs[name] = 0;

  const encoder = new TextEncoder();
  function writeWhy(text, why, whyMax) {
    const bytes = encoder.encode(text);
    let n = Math.min(bytes.length, whyMax - 1);
    while (n > 0 && (bytes[n] & 0xc0) === 0x80) n--;  // never half a character
    Module.HEAPU8.set(bytes.subarray(0, n), why);
    Module.HEAPU8[why + n] = 0;
  }

  // where in the law's source an error was raised, from its stack: "line L, column C"
  function placeOf(e) {
    const stack = e && typeof e.stack === 'string' ? e.stack : '';
    const at = lawUrl ? stack.indexOf(lawUrl + ':') : -1;
    if (at < 0) return '';
    const m = /^:(\d+):(\d+)/.exec(stack.slice(at + lawUrl.length));
    return m ? ` (line ${+m[1] - 1}, column ${m[2]})` : '';
  }

  function describe(v) {
    if (v === undefined) return 'undefined';
    if (v === null) return 'null';
    if (typeof v === 'string') return JSON.stringify(v.length > 40 ? v.slice(0, 40) + '…' : v);
    return typeof v;
  }

  self.Module = {
    noInitialRun: true,
    print: () => {},
    printErr: () => {},
    // the page's routines are never called here but by a law that went wrong inside the program
    agvPage: { write() {}, draw() {}, requestFrame() {}, setTimer() {}, download() {}, ended() {},
               readLine() {}, readKey() {}, paintTurn() {} },
    agvLaw(fields, phi, why, whyMax) {
      const H = Module.HEAPF64;
      // field by field, in ownFieldNames' order (a loop over the names costs a
      // lookup of each name at every call)
      const f = fields;
      obs.t = H[f]; obs.agv = H[f + 1]; obs.x = H[f + 2]; obs.y = H[f + 3]; obs.theta = H[f + 4];
      obs.phi = H[f + 5]; obs.s = H[f + 6]; obs.d = H[f + 7]; obs.heading_error = H[f + 8]; obs.u_r = H[f + 9];
      obs.x_r = H[f + 10]; obs.y_r = H[f + 11]; obs.theta_r = H[f + 12]; obs.kappa_r = H[f + 13]; obs.V = H[f + 14];
      obs.Lw = H[f + 15]; obs.h = H[f + 16]; obs.lookahead = H[f + 17]; obs.stanley_gain = H[f + 18];
      obs.e_f = H[f + 19]; obs.theta_f = H[f + 20]; obs.phi_max = H[f + 21];
      obs.period = H[f + 22] > 0 ? H[f + 22] : null;  // null: called at every stage, as the module says it
      obs.delay = H[f + 23]; obs.phi_rate_max = H[f + 24]; obs.s_r = H[f + 25]; obs.uf = H[f + 26];
      calls++;
      let v;
      try {
        v = law(obs);
      } catch (e) {
        const text = e instanceof Error ? `${e.name}: ${e.message}` : `the law threw ${describe(e)}`;
        writeWhy(text + placeOf(e), why, whyMax);
        return 1;
      }
      if (typeof v !== 'number') {
        writeWhy(`law(obs) returned ${describe(v)}, not a number`, why, whyMax);
        return 1;
      }
      H[phi] = v;  // a number that is not finite: the program says so
      return 0;
    },
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
      return {};
    },
    onRuntimeInitialized() { postMessage({ ready: true }); },
  };

  let compiled = null;  // the page's WebAssembly.Module

  // Where a law that does not parse goes wrong: the exception importScripts
  // throws has no place, but the error event of a worker started on the same
  // script has its line and column. The script fails before any of it runs.
  function syntaxPlace(url) {
    return new Promise((resolve) => {
      const probe = new Worker(url);
      const done = (place) => { probe.terminate(); resolve(place); };
      probe.onerror = (e) => { e.preventDefault(); done(e.lineno ? { line: e.lineno - 1, column: e.colno } : null); };
      setTimeout(() => done(null), 2000);
    });
  }

  // Loads the law's source as a script of its own; its first line is the
  // wrapper's, whose scope keeps the law's names apart from one Run to the
  // next. Returns the law, or throws {message, where}.
  async function loadLaw(source) {
    const wrapped = "self.agvLoadedLaw = (function () { 'use strict';\n" + source +
                    "\n;return typeof law === 'function' ? law : null; })();\n";
    if (lawUrl) URL.revokeObjectURL(lawUrl);
    lawUrl = URL.createObjectURL(new Blob([wrapped], { type: 'text/javascript' }));
    self.agvLoadedLaw = undefined;
    try {
      importScripts(lawUrl);
    } catch (e) {
      // "Failed to execute 'importScripts' on ...: Unexpected token ';'": the reason is the last part
      const message = e instanceof Error ? `${e.name}: ${e.message.replace(/^Failed to execute [^:]*: /, '')}` : String(e);
      if (e instanceof SyntaxError) {
        const place = await syntaxPlace(lawUrl);
        throw { message, where: place ? ` (line ${place.line}, column ${place.column})` : '' };
      }
      throw { message, where: placeOf(e) };
    }
    if (typeof self.agvLoadedLaw !== 'function') throw { message: 'the law needs a function law(obs)', where: '' };
    return self.agvLoadedLaw;
  }

  async function run(source, settings, period) {
    // the law's control period [s] (0: every stage), refused as the module
    // refuses it, before anything of the law runs
    if (!Module._webownperiod(period)) {
      postMessage({ refused: true });
      return;
    }
    try {
      law = await loadLaw(source);
    } catch (f) {
      postMessage({ failed: f.message + f.where });
      return;
    }
    Module.HEAPU8.set(new Uint8Array(settings), Module._webownsettings());
    if (!Module._webownprepare()) {
      postMessage({ failed: 'the own law runs on a path of the families only' });
      return;
    }
    calls = 0;
    const started = performance.now();
    const bytes = Module._webownrecordbytes();
    const records = [];
    for (let a = 0; a < 3; a++) {
      const at = Module._webownrun(a);
      records.push(Module.HEAPU8.slice(at, at + bytes).buffer);
    }
    postMessage({ records, calls, ms: performance.now() - started }, records);
  }

  self.onmessage = (e) => {
    const m = e.data;
    if (m.compiled) {
      compiled = m.compiled;
      importScripts('agvsim.js');
    } else if (m.source !== undefined) {
      run(m.source, m.settings, m.period);
    }
  };
})();
