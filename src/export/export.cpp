// agvsim-export: computes all runs of one path (the fifteen of the program's
// own schemes and the six of the classic trackers) without dialogue or window
// and writes the results as CSV, for a spreadsheet or plotting tool.
//
//   agvsim-export --path I --params a[,b[,c]] --fn F [--samples FILE.csv] [--plot FIG]
//                 [--schemes LIST] [--metrics extended] [--lookahead Ld] [--stanley-gain k]
//                 [--wheelbase Lw] [--speeds V1,V2] [--delay MS] [--noise SD,SPSI] [--seed N]
//                 [--study NAME=LIST] [--threads N] [--lang ja|en]
//   agvsim-export --path 5 --points FILE.csv --fn F ...  (the spline through a file's points)
//
// Standard output gets two comment lines (the path record and the gains) and
// one row per run; --samples writes every recorded sample, --plot a figure
// (SVG, PDF or PNG). --fn may name several values, a list F1,F2,... or a range
// a:b:c; the runs of many values are computed at the same time on one pool of
// workers and taken in the order of the values, and every table gets a leading
// fn column with one block per value, as the values one after another give it.
// --study NAME=LIST studies another setting the same way at the one fn of --fn
// (the column is then NAME's).
// Warnings and failure messages of the computation go to standard error (at a
// terminal also one progress line), in English or Japanese: --lang, else
// AGVSIM_LANG, else the locale's language (Japanese for a Japanese locale,
// else English); --help follows the same choice, --lang read wherever it
// stands. The figures are Japanese when --lang or AGVSIM_LANG asks for it, not
// by the locale alone, so that a figure made for a report stays as it was. Exit
// status: 0 on success, 2 on a wrong command line, a refused value, a path
// that cannot be computed or a failed write (nothing is written then: files are
// written under a temporary name and renamed once everything succeeded, the
// table on standard output included; see app/outfile.h).
// Every option takes its value as the next argument or after '=' (--fn=1);
// every number is decimal (app/options.h).
// The results do not depend on the number of worker threads of each batch
// (--threads, else AGVSIM_THREADS, else one per hardware thread, at most 15).
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <vector>

#include <unistd.h>  // isatty

#include "base/catalogue.h"
#include "base/mechanisms.h"
#include "control/gains.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"
#include "api/simulation.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/shown.h"  // schememode
#include "sim/store.h"
#include "app/language.h"
#include "report/movie.h"
#include "app/options.h"
#include "app/outfile.h"
#include "report/plot.h"
#include "app/samplescsv.h"
#include "app/usagetext.h"

static const char usageHead[] =
    "usage: agvsim-export --path I --params a[,b[,c]] --fn F [--samples FILE.csv] [--plot FIG]\n"
    "                     [--schemes LIST] [--metrics extended] [--lookahead Ld]\n"
    "                     [--stanley-gain k] [--offset d0,psi0] [--steer-max DEG]\n"
    "                     [--steer-rate-max DEGPS] [--wheelbase Lw] [--speeds V1,V2]\n"
    "                     [--delay MS] [--noise SD,SPSI] [--seed N] [--study NAME=LIST]\n"
    "                     [--threads N] [--lang ja|en]\n"
    "                     [--movie FILE.gif [--movie-agv N] [--movie-scheme S]\n"
    "                      [--movie-speed F] [--movie-size WxH] [--movie-marks]]\n"
    "       agvsim-export --path 5 --points FILE --fn F ...\n";

static const char usageTail[] =
    "  --points FILE   with --path 5 instead of --params: a natural cubic spline\n"
    "                  y(x) through the points of FILE, lines x,y in metres, x\n"
    "                  increasing, 3 to 1000 points (a header and # comments allowed)\n"
    "  --fn F          natural frequency of the feedback loop [Hz], above 0; a study of\n"
    "                  several values: a list F1,F2,... or a range a:b:c (a, a+c, ... up to b)\n"
    "  --samples FILE  also write every recorded sample of the table's runs to FILE\n"
    "  --plot FIG      also draw a figure, FIG.svg, FIG.pdf or FIG.png: the plan view and\n"
    "                  d(t) of every mechanism, or for several fn max |d| and RMS d against fn\n"
    "  --movie FILE.gif  also write an animated GIF of one run as the window plays it\n"
    "                  (one fn only): one frame per 50 ms of the run at speed 1\n"
    "  --movie-agv N   its mechanism, 1 to 3 (default 1)\n"
    "  --movie-scheme S  its scheme key: P, d, D, u (pure pursuit) or n (Stanley); default P\n"
    "  --movie-speed F  playback speed, 0.125 to 16 (default 1); a faster one skips samples\n"
    "  --movie-size WxH  frame size in pixels, 100x100 to 800x800 (default 800x800)\n"
    "  --movie-marks   mark the points the law steers by, as the window's key g does:\n"
    "                  the reference point R; pure pursuit's goal point G and its\n"
    "                  look-ahead circle; Stanley's front point F and its foot on the path\n"
    "  --schemes LIST  the feedback runs in the table, the samples and the figure: a list\n"
    "                  of P,d,D,pursuit,stanley, or all; default P,d,D. With pursuit or\n"
    "                  stanley the table gets an outcome column (reached, lost, overflow,\n"
    "                  not_a_number), and with stanley the samples an e_F column\n"
    "  --metrics M     extended: more columns, limit_time (time the steering angle\n"
    "                  stood at its limit [s], empty for the 2DW1C), settle_time (time\n"
    "                  after which |d| stays under 5 cm [s], empty where it never does\n"
    "                  or the run lost the path) and outcome. summary (a study of seed,\n"
    "                  or extended,summary): one row per value and run instead of one per\n"
    "                  seed, the mean, standard deviation, 5th, 50th and 95th percentile\n"
    "                  of max_abs_d and rms_d (and settle_time) and each outcome's count\n"
    "  --map METRIC    a grid's --plot is a map of METRIC: rms_d (default), max_abs_d,\n"
    "                  end_dist, settle_time or end_time; a cross where a run did not\n"
    "                  reach the end, grey where it has no value. With seed, --plot draws\n"
    "                  the median and the 5-95 % band over the seeds: of d(t) for a study\n"
    "                  of seeds alone, of max |d| and RMS d against a grid's other setting\n"
    "  --lookahead Ld  pure pursuit's look-ahead [m] for every fn, instead of sqrt2 V2/wn\n"
    "  --stanley-gain k  Stanley's gain [1/s] for every fn, instead of wn = 2 pi fn\n"
    "  --offset d0,psi0  start every feedback run beside the path: V d0 [m] to the left of\n"
    "                  its start (|d0| <= 0.5 and at most half the smallest radius of\n"
    "                  curvature in the first 2 m), heading turned psi0 [deg] counter-\n"
    "                  clockwise (|psi0| <= 30, not of the opposite sign to d0)\n"
    "  --steer-max DEG  steering angle limit of the steered wheels, 0.5 to 89.9 [deg]\n"
    "                  (default 1.57 rad; the caster has none)\n"
    "  --steer-rate-max DEGPS  steering rate limit, 1 to 10000 [deg/s] (default 3 rad/s);\n"
    "                  the feed-forward rate budget of 2 rad/s is held within it\n"
    "  --wheelbase Lw  the vehicle's wheel base, 0.2 to 5 [m] (default 1); the gains, the\n"
    "                  trackers' tuning and the figure follow it\n"
    "  --speeds V1,V2  the drive speeds, each 0.05 to 5 [m/s], V2 <= V1 (default 1,0.5):\n"
    "                  V1 of the CP run 0, P and D, for which the gains are designed; V2 of\n"
    "                  the CP run 1, d and the classic trackers; the length limit is V1 150 s\n"
    "  --delay MS      the feedback laws' sensor reports MS [ms] late, a multiple of the\n"
    "                  5 ms step, 0 to 1000 (default 0): every stage of step n reads the\n"
    "                  measurement of step n - MS/5, and before that many steps exist the\n"
    "                  run's first; 0 is the undelayed sensor. The vehicle moves on its\n"
    "                  true state\n"
    "  --noise SD,SPSI  Gaussian noise on the measured d (SD [m], 0 to 1) and heading\n"
    "                  (SPSI [deg], 0 to 90), one draw per 5 ms step, the same on every\n"
    "                  build; default 0,0\n"
    "  --seed N        the noise's seed, a whole number 0 to 2^53 in digits only\n"
    "                  (default 0)\n"    "  --study NAME=LIST  a study over one setting: the runs of every value of LIST (a\n"
    "                  list or a range a:b:c, as for --fn) at the one fn of --fn; NAME is\n"
    "                  fn (the same as --fn LIST), delay [ms], noise-d [m], noise-psi [deg],\n"
    "                  lookahead [m], stanley-gain [1/s], offset-d [m], offset-psi [deg],\n"
    "                  steer-max [deg], steer-rate-max [deg/s], wheelbase [m], speed\n"
    "                  (V1 [m/s], V2 at the same ratio) or seed (whole numbers 0 to 2^53,\n"
    "                  with --noise; a:b is every seed from a to b); the other options give\n"
    "                  the rest. The table and the samples lead with a NAME column, and\n"
    "                  --plot draws max |d| and RMS d against the value. Given twice with\n"
    "                  two names, or once with --fn LIST (fn first), a grid: the runs of\n"
    "                  every pair of values, the first setting's outermost, at most 1000\n"
    "                  values each and 100000 in all; the table and the samples lead with\n"
    "                  both columns\n"
    "  --threads N     worker threads of the computation, a whole number >= 1 (more\n"
    "                  than 15 count as 15); default AGVSIM_THREADS, else the\n"
    "                  hardware threads; the results are the same for every N\n"
    "  --lang L        language of the computation's messages: ja or en; AGVSIM_LANG=L\n"
    "                  does the same, the option wins; default en, or ja when the\n"
    "                  locale (LC_ALL, else LC_MESSAGES, else LANG) is Japanese\n"
    "  --help          print this text\n"
    "Every option also takes its value as --opt=VALUE; numbers are decimal (2, -0.5,\n"
    "1e-3). A file is written whole or not at all: under a temporary name, renamed\n"
    "once everything, the table on standard output included, was written.\n"
    "Standard output: '# path' and '# gains' lines, then the CSV table\n"
    "agv,mode,count,end_time,end_dist,max_abs_d,rms_d (15 rows, 21 with --schemes all).\n"
    "With several fn values the table has a leading fn column and one block of rows\n"
    "per value, each after its own '# gains' line.\n";


// The same usage in Japanese, in the dialogue's terms; its lines fit 80
// terminal columns, kanji and kana taking two.
static const char usageHeadJa[] =
    "使い方: agvsim-export --path I --params a[,b[,c]] --fn F [--samples FILE.csv]\n"
    "                      [--plot FIG] [--schemes LIST] [--metrics extended]\n"
    "                      [--lookahead Ld] [--stanley-gain k] [--offset d0,psi0]\n"
    "                      [--steer-max DEG] [--steer-rate-max DEGPS]\n"
    "                      [--wheelbase Lw] [--speeds V1,V2] [--delay MS]\n"
    "                      [--noise SD,SPSI] [--seed N] [--study NAME=LIST]\n"
    "                      [--threads N] [--lang ja|en]\n"
    "                      [--movie FILE.gif [--movie-agv N] [--movie-scheme S]\n"
    "                       [--movie-speed F] [--movie-size WxH] [--movie-marks]]\n"
    "        agvsim-export --path 5 --points FILE --fn F ...\n";

static const char usageTailJa[] =
    "  --points FILE   --path 5 で --params の代わりに: FILE の点列を通る自然3次\n"
    "                  スプライン y(x)．各行 x,y [m]，x は増加，3～1000点（見出し\n"
    "                  行と # のコメントは可）\n"
    "  --fn F          FBC系の固有周波数 [Hz]，0 より大．複数の値の調査には並び\n"
    "                  F1,F2,... または範囲 a:b:c（a, a+c, ... b まで）\n"
    "  --samples FILE  表の走行の記録した全刻みを FILE にも書く\n"
    "  --plot FIG      図も描く（FIG.svg，FIG.pdf，FIG.png）: 各機構の経路図と\n"
    "                  d(t)，fn が複数なら fn に対する max |d| と RMS d．--lang ja\n"
    "                  では日本語の図（IPAex ゴシック，fonts-ipaexfont-gothic）\n"
    "  --movie FILE.gif  1走行を描画画面の再生どおりにアニメーション GIF にも書く\n"
    "                  （fn は1つだけ）: 速度1で走行 50 ms ごとに1コマ\n"
    "  --movie-agv N   その機構 1～3（既定 1）\n"
    "  --movie-scheme S  その方式のキー: P，d，D，u（pure pursuit），n（Stanley）．\n"
    "                  既定 P\n"
    "  --movie-speed F  再生速度 0.125～16（既定 1）．速いと刻みを飛ばす\n"
    "  --movie-size WxH  コマの大きさ [画素] 100x100～800x800（既定 800x800）\n"
    "  --movie-marks   描画画面のキー g のように制御則が操舵に使う点を示す: 基準点\n"
    "                  R，pure pursuit の目標点 G と前方注視円，Stanley の前輪点 F\n"
    "                  と経路上のその足\n"
    "  --schemes LIST  表，刻み，図に入れるフィードバック走行: P,d,D,pursuit,stanley\n"
    "                  の並び，または all．既定 P,d,D．pursuit か stanley では表に\n"
    "                  outcome 列（reached，lost，overflow，not_a_number），stanley\n"
    "                  では刻みに e_F 列が付く\n"
    "  --metrics M     extended: 列を増やす．limit_time（操舵角が限界にあった時間\n"
    "                  [s]，2DW1C は空），settle_time（それ以後 |d| が 5 cm 未満に\n"
    "                  とどまる時刻 [s]，そうならないか経路を見失った走行は空）と\n"
    "                  outcome．summary（seed の調査で．extended,summary も可）:\n"
    "                  種ごとの行の代わりに値と走行ごとに1行，max_abs_d と rms_d\n"
    "                  （と settle_time）の平均，標準偏差，5，50，95 パーセンタイル\n"
    "                  と各 outcome の数\n"
    "  --map METRIC    2つの設定の格子の --plot を METRIC の地図にする: rms_d（既\n"
    "                  定），max_abs_d，end_dist，settle_time または end_time．終点\n"
    "                  に届かない走行には×印，値のないところは灰色．seed では\n"
    "                  --plot が種にわたる中央値と 5-95 % 帯を描く（seed だけの\n"
    "                  調査では d(t)，格子ではもう1つの設定に対する max |d| と\n"
    "                  RMS d）\n"
    "  --lookahead Ld  pure pursuit の前方注視距離 [m]（全 fn で，sqrt2 V2/wn の代\n"
    "                  わりに）\n"
    "  --stanley-gain k  Stanley のゲイン [1/s]（全 fn で，wn = 2 pi fn の代わりに）\n"
    "  --offset d0,psi0  各フィードバック走行を経路の横から始める: 始点の V 左に\n"
    "                  d0 [m]（|d0| <= 0.5，かつ始点から2mの最小曲率半径の半分以\n"
    "                  下），向きを反時計回りに psi0 [deg]（|psi0| <= 30，d0 と逆\n"
    "                  符号でない）\n"
    "  --steer-max DEG  操舵輪の操舵角限界 0.5～89.9 [deg]（既定 1.57 rad．キャスタ\n"
    "                  にはない）\n"
    "  --steer-rate-max DEGPS  操舵速度限界 1～10000 [deg/s]（既定 3 rad/s）．フィ\n"
    "                  ードフォワードの速度配分 2 rad/s はその内に収める\n"
    "  --wheelbase Lw  車両の軸距 0.2～5 [m]（既定 1）．ゲイン，従来法の調整と図が\n"
    "                  それに従う\n"
    "  --speeds V1,V2  駆動速度，それぞれ 0.05～5 [m/s]，V2 <= V1（既定 1,0.5）:\n"
    "                  V1 は CP 走行 0，P，D の速度でゲインはこれで設計する．V2 は\n"
    "                  CP 走行 1，d と従来法の速度．経路長の限界は V1 150 s\n"
    "  --delay MS      フィードバック則のセンサが MS [ms] 遅れて報告する．5 ms の\n"
    "                  刻みの倍数で 0～1000（既定 0）．刻み n の各段は刻み\n"
    "                  n - MS/5 の計測を読み，その刻みがまだない間は走行の最初の\n"
    "                  計測を読む．0 は遅れのないセンサ．車両は真の状態で動く\n"
    "  --noise SD,SPSI  計測した d（SD [m]，0～1）と向き（SPSI [deg]，0～90）にガウス\n"
    "                  雑音．5 ms ごとに1回引き，どのビルドでも同じ．既定 0,0\n"
    "  --seed N        雑音の種，0～2^53 の整数を数字だけで（既定 0）\n"
    "  --study NAME=LIST  1つの設定の調査: --fn の1つの fn で LIST の各値（--fn と同\n"
    "                  じく並びか範囲 a:b:c）の走行．NAME は fn（--fn LIST と同じ），\n"
    "                  delay [ms]，noise-d [m]，noise-psi [deg]，lookahead [m]，\n"
    "                  stanley-gain [1/s]，offset-d [m]，offset-psi [deg]，steer-max\n"
    "                  [deg]，steer-rate-max [deg/s]，wheelbase [m]，speed（V1\n"
    "                  [m/s]，V2 は同じ比）または seed（整数 0～2^53，--noise と．\n"
    "                  a:b は a から b までのすべての種）．\n"
    "                  ほかはほかのオプションで決まる．表と刻みの先頭に NAME 列が付\n"
    "                  き，--plot はその値に対する max |d| と RMS d を描く．2つの名\n"
    "                  前で2回，または --fn LIST と1回（fn が先）与えると格子: 値の\n"
    "                  すべての組の走行で，最初の設定がいちばん外側，それぞれ最大\n"
    "                  1000値，全体で最大100000．表と刻みの先頭に両方の列が付く\n"
    "  --threads N     計算の作業スレッド数，整数 >= 1（15 を超えると 15）．既定は\n"
    "                  AGVSIM_THREADS，なければハードウェアのスレッド数．結果はど\n"
    "                  の N でも同じ\n"
    "  --lang L        計算のメッセージ，この説明と図の言語: ja または en．\n"
    "                  AGVSIM_LANG=L でも同じ（オプションが優先）．既定は en，ロケ\n"
    "                  ール（LC_ALL，LC_MESSAGES，LANG の順）が日本語なら ja．図は\n"
    "                  --lang か AGVSIM_LANG で ja のときだけ日本語\n"
    "  --help          この説明を表示する\n"
    "どのオプションも値を --opt=VALUE の形でも受け取る．数値は10進数（2，-0.5，\n"
    "1e-3）．ファイルはすべて書くか何も書かない: 仮の名前で書き，標準出力の表も含\n"
    "めてすべて書けてから名前を変える．\n"
    "標準出力: '# path' と '# gains' の行，次に CSV の表\n"
    "agv,mode,count,end_time,end_dist,max_abs_d,rms_d（15行，--schemes all で21\n"
    "行）．fn が複数のときは表の先頭に fn 列が付き，値ごとに自身の '# gains' 行に\n"
    "続く行のまとまりになる．\n";

// the whole usage text in lang, its --path and --params lines from the family table.
static void printusage(FILE* f, Language lang) {
  constexpr int indent = 18;  // the column the options' texts start in
  const bool ja = lang == langJa;
  std::fputs(ja ? usageHeadJa : usageHead, f);
  static char params[NFAMILY][64];
  const char* paramItems[NFAMILY];
  for (int i = 0; i < NFAMILY; ++i) {
    const PathFamily& fam = pathFamilies[i];
    int len = std::snprintf(params[i], sizeof params[i], "%d:", fam.I);
    for (int j = 0; j < fam.count; ++j)
      len += std::snprintf(params[i] + len, sizeof params[i] - len, "%s%s", j ? "," : " ", fam.c[j].name);
    paramItems[i] = params[i];
  }
  if (ja) {
    printfamilies(f, "  --path I        経路番号: ", indent, "", langJa);
    std::fputs("  --params ...    曲線の定数，コンマ区切りで対話の順に（既定: 対話が示すのと同\n"
               "                  じ，その曲線の起動時の定数）:\n", f);
  } else {
    printfamilies(f, "  --path I        path number: ", indent, "");
    std::fputs("  --params ...    the family's constants, comma-separated, in the dialogue's order\n"
               "                  (default: the family's start-up constants, as the dialogue offers them):\n", f);
  }
  printfilled(f, "                  ", indent, "  ", paramItems, NFAMILY);
  std::fputs(ja ? usageTailJa : usageTail, f);
}

// Exit status of every failure.
static constexpr int exitFail = 2;

// a wrong command line: the problem and where to read the usage.
static int usage(const char* problem) {
  std::fprintf(stderr, "agvsim-export: %s\ntry 'agvsim-export --help'\n", problem);
  return exitFail;
}


// The fields of a list option as typed, one per value read from it, for the
// refusals to echo: a value no one typed (inside a range) has none.
struct TypedFields {
  std::vector<std::string> text;
  std::vector<bool> typed;
  std::vector<const char*> list;  // text's C strings, null where not typed (after finish)

  void clear() {
    text.clear();
    typed.clear();
  }
  void add(const std::string& t, bool isTyped) {
    text.push_back(t);
    typed.push_back(isTyped);
  }
  const char* const* finish() {
    list.clear();
    for (size_t i = 0; i < text.size(); ++i) list.push_back(typed[i] ? text[i].c_str() : nullptr);
    return list.data();
  }
};

// reads one real of a list at p up to the separator sep or the end (the whole
// field, as the dialogue reads a token) and advances p past both; 2 when a
// separator followed, 1 at the end, 0 when the field is no number. The field
// as typed into text when it is given.
static int parsefield(const char*& p, char sep, double& v, std::string* text = nullptr) {
  const char* stop = std::strchr(p, sep);
  const std::string field = stop ? std::string(p, stop) : std::string(p);
  if (!readdecimal(field.c_str(), v)) return 0;
  if (text) *text = field;
  p = stop ? stop + 1 : p + field.size();
  return stop ? 2 : 1;
}

// splits a comma-separated list into at most maxFamilyConstants reals (their
// texts into typed when it is given); returns their number, or -1 when a field
// is not a number or there are too many.
static int parseparams(const char* s, double vals[maxFamilyConstants], TypedFields* typed = nullptr) {
  const char* p = s;
  if (typed) typed->clear();
  for (int n = 0; n < maxFamilyConstants; ++n) {
    std::string text;
    const int got = parsefield(p, ',', vals[n], &text);
    if (got == 0) return -1;
    if (typed) typed->add(text, true);
    if (got == 1) return n + 1;
  }
  return -1;
}

static int isfamily(int I) { return pathfamily(I) != nullptr; }

// The feedback runs the outputs show (bits 1 << m) and the columns they add.
static unsigned shownSchemes = plotOwnSchemes;
static bool extendedMetrics = false;  // --metrics extended
static bool failedValues = false;     // a value of the study could not be computed (SimValue::failed)
// a classic tracker is shown
static bool trackersshown() { return (shownSchemes & ~plotOwnSchemes) != 0; }
// the table gets the outcome column: a classic tracker is shown, the extended
// metrics, or a value of the study failed (its rows say how)
static bool outcomeshown() { return trackersshown() || extendedMetrics || failedValues; }

// parses --schemes: P, d, D, pursuit, stanley comma-separated, or all; 0 if any is none of them.
static unsigned parseschemes(const char* s) {
  if (std::strcmp(s, "all") == 0) return plotAllSchemes;
  static const struct {
    const char* name;
    RunMode m;
  } names[] = {{"P", modeKnown}, {"d", modeUnknown}, {"D", modeEstimated},
               {"pursuit", modePursuit}, {"stanley", modeStanley}};
  unsigned mask = 0;
  const char* p = s;
  for (;;) {
    const char* stop = std::strchr(p, ',');
    const std::string item = stop ? std::string(p, stop) : std::string(p);
    unsigned bit = 0;
    for (const auto& n : names)
      if (item == n.name) bit = 1u << n.m;
    if (bit == 0) return 0;
    mask |= bit;
    if (!stop) return mask;
    p = stop + 1;
  }
}

// reads a tuning override: a positive finite number; false for any other text.
static bool parsetuning(const char* s, double& v) { return readdecimal(s, v) && std::isfinite(v) && v > 0.0; }

// Most values of one fn study.
constexpr int maxStudyValues = simValuesMax;

// Slack of a range's count: (b - a)/c of decimal fractions such as 0.5:4:0.1
// lands a hair below the whole number it stands for.
constexpr double rangeSlack = 1e-9;

// Results of parsefnlist below zero.
constexpr int fnNotNumber = 0, fnBadRange = -1, fnTooMany = -2;

// parses --fn: one number, a list F1,F2,... or a range a:b:c, the values
// a + i c for i = 0 .. n = floor((b - a)/c + rangeSlack), the last of them b
// itself when it lies within rounding of it (|a + n c - b| <= rangeSlack c:
// 0.2:5:0.1 ends at 5, not at 5.000000000000001, which a range up to 5 must
// not exceed); returns the number of values, or fnNotNumber, fnBadRange (a, b
// or c not finite, c <= 0, b < a) or fnTooMany. The values' texts as typed
// into typed (a range's first and last only).
static int parsefnlist(const char* s, double values[maxStudyValues], TypedFields& typed) {
  const char* p = s;
  typed.clear();
  if (std::strchr(s, ':')) {
    double r[3];
    std::string text[3];
    for (int j = 0; j < 3; ++j) {
      const int got = parsefield(p, ':', r[j], &text[j]);
      if (got == 0 || (got == 2) != (j < 2)) return fnNotNumber;
    }
    const double a = r[0], b = r[1], c = r[2];
    if (!(std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && c > 0.0)) return fnBadRange;
    const double last = std::floor((b - a) / c + rangeSlack);
    if (!(last >= 0.0)) return fnBadRange;
    if (last + 1.0 > maxStudyValues) return fnTooMany;
    const int n = static_cast<int>(last) + 1;
    for (int i = 0; i < n; ++i) {
      values[i] = a + i * c;
      typed.add(i == 0 ? text[0] : "", i == 0);
    }
    if (n > 1 && std::fabs(values[n - 1] - b) <= rangeSlack * c) {
      values[n - 1] = b;
      typed.typed[n - 1] = true;
      typed.text[n - 1] = text[1];
    }
    return n;
  }
  int n = 0;
  for (;;) {
    if (n >= maxStudyValues) return fnTooMany;
    std::string text;
    const int got = parsefield(p, ',', values[n], &text);
    if (got == 0) return fnNotNumber;
    typed.add(text, true);
    ++n;
    if (got == 1) return n;
  }
}


// Results of every value of the study, written by the study and read by the
// table and the figure once all values are computed.
// (allocated by main for the values of the call).
static std::unique_ptr<SimValue[]> studyValues;

// prints what a call of the simulation returned on standard error, as it came.
static void saymessages(const SimMessages& m) {
  if (m.length > 0) std::fwrite(m.text, 1, m.length, stderr);
}


// The progress line of a computation on standard error, only when that is a
// terminal: rewritten in place as each value starts, and wiped at the end. A
// log or a pipe gets warnings and errors alone.
static bool progressShown = false;
constexpr int progressWidth = 64;  // wider than any line "steer-rate-max 1e+04 deg/s: 1000 of 1000"
constexpr double progressFixedBelow = 1e6;  // fn with two decimals below this, else in 3 digits

// The setting the study varies, named in the progress line, the table's and
// the samples' first column (set by main before the study).
static const char* studyColumns[2] = {"fn", "fn"};  // the first setting, and a grid's second
static const char* studyUnit = "Hz";

// shows that value v of the n values, fn (or the value of the studied setting), is being computed.
static void showprogress(double fn, int v, int n) {
  if (!progressShown) return;
  char line[progressWidth + 1];
  if (std::strcmp(studyColumns[0], "fn") != 0)
    std::snprintf(line, sizeof line, "%.14s %.4g %s: %d of %d", studyColumns[0], fn, studyUnit, v + 1, n);
  else
    std::snprintf(line, sizeof line, fn < progressFixedBelow ? "fn %.2f Hz: %d of %d" : "fn %.3g Hz: %d of %d", fn,
                  v + 1, n);
  std::fprintf(stderr, "\r%-*s", progressWidth, line);
  std::fflush(stderr);
}

// wipes the progress line once everything is computed.
static void endprogress() {
  if (!progressShown) return;
  std::fprintf(stderr, "\r%*s\r", progressWidth, "");
  std::fflush(stderr);
  progressShown = false;  // once
}


// What each value of a study passes on as it is taken.
struct StudyRun {
  const SimSettings* sim;  // the study's settings: its values
  int n;              // how many
  FILE* samples;      // the samples file, or null
  bool writeFailed;   // writing the samples failed
  int columns;        // the samples lead with the settings' columns: 0, 1 or a grid's 2
};

// takes value v of the study once it is in the store: its samples, or the end
// of the study when they cannot be written.
// The d(t) a study of seeds draws as its bands, of every seed: the samples of
// each feedback run up to the last before its reference point's first jump,
// without the shortened final step (the samples on the 50 ms grid). Only
// these are kept of the samples (owner: takevalue, when keepBands is set).
struct SeedRuns {
  std::vector<double> d[NAGV][plotSchemes];  // the seeds' samples one after another
  std::vector<int> start[NAGV][plotSchemes];  // where each seed's begin in d
  int lost[NAGV][plotSchemes] = {};          // runs that did not reach the end
  int runs = 0;                              // seeds taken
};
static SeedRuns seedRuns;
static bool keepBands = false;

// keeps the d(t) of the value in the store for the band figure.
static void keepband() {
  for (int a = 0; a < NAGV; ++a)
    for (int sc = 0; sc < plotSchemes; ++sc) {
      const int m = 2 + sc;
      if (!((shownSchemes >> m) & 1u)) continue;
      std::vector<double>& d = seedRuns.d[a][sc];
      seedRuns.start[a][sc].push_back(static_cast<int>(d.size()));
      const int last = std::min(store.metricsLast[a][m], store.count[a][m] - 1);
      for (int k = 0; k <= last; ++k) d.push_back(store.dev[m - 2][a][k].v[iD]);
      if (runOutcome[a][m] != runReached) ++seedRuns.lost[a][sc];
    }
  ++seedRuns.runs;
}

static int takevalue(int v, void* context) {
  StudyRun& s = *static_cast<StudyRun*>(context);
  if (keepBands) keepband();
  const double values[2] = {simvalue(*s.sim, v), simvalue2(*s.sim, v)};
  if (s.samples && !writesamples(s.samples, shownSchemes, v == 0, studyColumns, values, s.columns)) {
    s.writeFailed = true;
    return 0;
  }
  if (v + 1 < s.n) showprogress(simvalue(*s.sim, v + 1), v + 1, s.n);
  return 1;
}

// prints the table of the n values of the study: the '# gains' line of each
// value before its fifteen rows, the header once after the first; every row
// starts with the values of the settings' columns (0, 1, or a grid's 2).
static void printtable(int n, int columns) {
  const char* const row = "%d,%d,%d,%.10g,%.10g,%.10g,%.10g\n";
  for (int v = 0; v < n; ++v) {
    std::fputs("# gains", stdout);
    for (int a = 0; a < NAGV; ++a) {
      const MechanismGains& g = studyValues[v].tune.gains[a];
      const char* const* name = mechanismTable[a].gainNames;
      std::printf(" %s=%.10g %s=%.10g %s=%.10g", name[0], g.Kd, name[1], g.Kth, name[2], g.K3);
    }
    std::fputc('\n', stdout);
    if (v == 0) {
      for (int k = 0; k < columns; ++k) std::printf("%s,", studyColumns[k]);
      std::printf("agv,mode,count,end_time,end_dist,max_abs_d,rms_d%s%s\n",
                  extendedMetrics ? ",limit_time,settle_time" : "", outcomeshown() ? ",outcome" : "");
    }
    const StudyPoint& p = studyValues[v].point;
    for (int a = 0; a < NAGV; ++a) {
      for (int m = 0; m < NRUN; ++m) {
        if (!simshown(shownSchemes, m)) continue;
        const RunSummary& rs = p.run[a][m];
        if (columns > 0) std::printf("%.10g,", p.fn);
        if (columns > 1) std::printf("%.10g,", studyValues[v].second);
        if (!extendedMetrics && !outcomeshown()) {
          std::printf(row, a + 1, m, rs.count, rs.endTime, rs.endDist, rs.maxAbsD, rs.rmsD);
          continue;
        }
        std::printf("%d,%d,%d,%.10g,%.10g,%.10g,%.10g", a + 1, m, rs.count, rs.endTime, rs.endDist,
                    rs.maxAbsD, rs.rmsD);
        if (extendedMetrics) {
          if (mechanismrow(a + 1).steered) std::printf(",%.10g", rs.limitTime);
          else std::fputc(',', stdout);
          if (rs.settleTime >= 0.0) std::printf(",%.10g", rs.settleTime);
          else std::fputc(',', stdout);
        }
        if (outcomeshown()) std::printf(",%s", simoutcomeword(studyValues[v].outcome[a][m]));
        std::fputc('\n', stdout);
      }
    }
  }
}

// --- the summary over the seeds ------------------------------------------------------

// the percentile p [%] of the n sorted values x: at (n - 1) p / 100 between its
// two neighbours (the linear rule, numpy's default).
static double percentile(const double* x, int n, double p) {
  const double h = (n - 1) * p / 100.0;
  const int lo = static_cast<int>(std::floor(h));
  if (lo + 1 >= n) return x[n - 1];
  return x[lo] + (h - lo) * (x[lo + 1] - x[lo]);
}

// prints ",mean,std,p5,p50,p95" of the n values x (sorted here): std the
// sample standard deviation (n - 1); empty fields where there are too few.
// They are printed to 17 digits, so that they read back as the doubles
// computed (another program's statistics of the same runs can be compared).
static void printstats(std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  if (n == 0) {
    std::fputs(",,,,,", stdout);
    return;
  }
  std::sort(x.begin(), x.end());
  double sum = 0.0;
  for (const double v : x) sum += v;
  const double mean = sum / n;
  double squares = 0.0;
  for (const double v : x) squares += (v - mean) * (v - mean);
  std::printf(",%.17g", mean);
  if (n > 1) std::printf(",%.17g", std::sqrt(squares / (n - 1)));
  else std::fputc(',', stdout);
  for (const double p : {5.0, 50.0, 95.0}) std::printf(",%.17g", percentile(x.data(), n, p));
}

// The outcomes a summary counts, in its columns' order.
static const RunOutcome summaryOutcomes[] = {runReached, runLost, runOverflow, runNotNumber, runTooSharp, runError};

// prints the summary of a study with a seed dimension: for each value of the
// other setting (none in a study of seeds alone) and run, the statistics of
// max |d| and RMS d over the seeds (with the extended metrics also those of
// the settle time, over the seeds that settle) and the count of each outcome;
// the '# gains' line of each value before its rows.
static void printsummary(const SimSettings& sim) {
  const bool grid = sim.study2 != simStudyFn;
  const bool seedFirst = sim.study == simStudySeed;
  const int n2 = grid ? sim.valueCount2 : 1, n1 = simvaluecount(sim) / n2;
  const int groups = !grid ? 1 : seedFirst ? n2 : n1, seeds = !grid ? n1 : seedFirst ? n1 : n2;
  // value k of group g
  auto at = [&](int g, int k) { return !grid ? k : seedFirst ? k * n2 + g : g * n2 + k; };
  const char* other = grid ? (seedFirst ? studyColumns[1] : studyColumns[0]) : nullptr;
  std::vector<double> x;
  for (int g = 0; g < groups; ++g) {
    std::fputs("# gains", stdout);
    for (int a = 0; a < NAGV; ++a) {
      const MechanismGains& gn = studyValues[at(g, 0)].tune.gains[a];
      const char* const* name = mechanismTable[a].gainNames;
      std::printf(" %s=%.10g %s=%.10g %s=%.10g", name[0], gn.Kd, name[1], gn.Kth, name[2], gn.K3);
    }
    std::fputc('\n', stdout);
    if (g == 0) {
      if (other) std::printf("%s,", other);
      std::fputs("agv,mode,seeds", stdout);
      const char* stats = "_mean,%s_std,%s_p5,%s_p50,%s_p95";
      for (const char* metric : {"max_abs_d", "rms_d", "settle_time"}) {
        if (std::strcmp(metric, "settle_time") == 0 && !extendedMetrics) continue;
        std::printf(",%s", metric);
        std::printf(stats, metric, metric, metric, metric);
      }
      for (const RunOutcome o : summaryOutcomes) std::printf(",%s", simoutcomeword(o));
      std::fputc('\n', stdout);
    }
    for (int a = 0; a < NAGV; ++a)
      for (int m = 0; m < NRUN; ++m) {
        if (!simshown(shownSchemes, m)) continue;
        if (other) std::printf("%.10g,", grid && seedFirst ? studyValues[at(g, 0)].second : studyValues[at(g, 0)].point.fn);
        std::printf("%d,%d,%d", a + 1, m, seeds);
        for (int metric = 0; metric < (extendedMetrics ? 3 : 2); ++metric) {
          x.clear();
          for (int k = 0; k < seeds; ++k) {
            const RunSummary& rs = studyValues[at(g, k)].point.run[a][m];
            const double v = metric == 0 ? rs.maxAbsD : metric == 1 ? rs.rmsD : rs.settleTime;
            if (v >= 0.0) x.push_back(v);  // a settle time of -1 is none
          }
          printstats(x);
        }
        for (const RunOutcome o : summaryOutcomes) {
          int count = 0;
          for (int k = 0; k < seeds; ++k) count += studyValues[at(g, k)].outcome[a][m] == o ? 1 : 0;
          std::printf(",%d", count);
        }
        std::fputc('\n', stdout);
      }
  }
}

// The bands' arrays of the seeds' figure, [a][panel][scheme] (owner: drawbands).
struct BandArrays {
  std::vector<double> x, lo, mid, hi;
};

// fills the band b from the arrays, their points n.
static void bandfrom(BandArrays& arr, SeedBand& b) {
  b.x = arr.x.data();
  b.lo = arr.lo.data();
  b.mid = arr.mid.data();
  b.hi = arr.hi.data();
  b.n = static_cast<int>(arr.x.size());
}

// adds the median and the 5-95 % band of the values x (sorted here) at abscissa at.
static void addband(BandArrays& arr, double at, std::vector<double>& x) {
  std::sort(x.begin(), x.end());
  const int n = static_cast<int>(x.size());
  arr.x.push_back(at);
  arr.lo.push_back(percentile(x.data(), n, 5.0));
  arr.mid.push_back(percentile(x.data(), n, 50.0));
  arr.hi.push_back(percentile(x.data(), n, 95.0));
}

// draws the figure of a study with seeds into f: d(t) over the seeds of a study
// of seeds alone (at each sample time over the runs that have it, the band
// ending where fewer than half of them remain), or max |d| and RMS d against
// the other setting of a grid; 1 on success.
static int drawbands(FILE* f, PlotFormat fmt, int I, const SimSettings& sim, const StudyAxis& firstAxis,
                     Language lang, int* missing) {
  static SeedBands b;
  static BandArrays arrays[NAGV][2][plotSchemes];
  b = SeedBands{};
  std::vector<double> x;
  const bool grid = sim.study2 != simStudyFn;
  b.overTime = !grid;
  if (!grid) {
    b.axis = firstAxis;
    b.axis.fn = sim.fn[0];
    b.seeds = seedRuns.runs;
    for (int a = 0; a < NAGV; ++a)
      for (int sc = 0; sc < plotSchemes; ++sc) {
        if (!((shownSchemes >> (2 + sc)) & 1u)) continue;
        BandArrays& arr = arrays[a][0][sc];
        arr = BandArrays{};
        const std::vector<double>& d = seedRuns.d[a][sc];
        const std::vector<int>& start = seedRuns.start[a][sc];
        const int runs = static_cast<int>(start.size());
        for (int k = 0;; ++k) {
          x.clear();
          for (int r = 0; r < runs; ++r) {
            const int end = r + 1 < runs ? start[r + 1] : static_cast<int>(d.size());
            if (start[r] + k < end) x.push_back(d[start[r] + k]);
          }
          if (x.empty() || 2 * static_cast<int>(x.size()) < runs) break;  // fewer than half remain
          addband(arr, k * dt, x);
        }
        bandfrom(arr, b.band[a][0][sc]);
        b.band[a][0][sc].lost = seedRuns.lost[a][sc];
        b.band[a][0][sc].runs = runs;
      }
  } else {
    const bool seedFirst = sim.study == simStudySeed;
    const int n2 = sim.valueCount2, n1 = simvaluecount(sim) / n2;
    const int groups = seedFirst ? n2 : n1, seeds = seedFirst ? n1 : n2;
    auto at = [&](int g, int k) { return seedFirst ? k * n2 + g : g * n2 + k; };
    b.axis = seedFirst ? simstudyaxis(sim.study2) : firstAxis;
    b.seeds = seeds;
    for (int a = 0; a < NAGV; ++a)
      for (int sc = 0; sc < plotSchemes; ++sc) {
        const int m = 2 + sc;
        if (!((shownSchemes >> m) & 1u)) continue;
        for (int panel = 0; panel < 2; ++panel) {
          BandArrays& arr = arrays[a][panel][sc];
          arr = BandArrays{};
          int lost = 0;
          for (int g = 0; g < groups; ++g) {
            x.clear();
            for (int k = 0; k < seeds; ++k) {
              const SimValue& sv = studyValues[at(g, k)];
              x.push_back(panel ? sv.point.run[a][m].rmsD : sv.point.run[a][m].maxAbsD);
              if (sv.outcome[a][m] != runReached) ++lost;
            }
            const SimValue& first = studyValues[at(g, 0)];
            addband(arr, seedFirst ? first.second : first.point.fn, x);
          }
          bandfrom(arr, b.band[a][panel][sc]);
          b.band[a][panel][sc].lost = lost;
          b.band[a][panel][sc].runs = groups * seeds;
        }
      }
  }
  return plotbands(f, fmt, I, b, shownSchemes, lang, missing);
}

// The runs the outputs read, beside the CP runs: the schemes shown, the
// three own schemes of a study's figure (which draws those whatever is
// shown), the movie's run. Nothing else is computed.
static RunSet runsneeded(int nfn, bool plot, bool movie, const MovieSettings& s, bool grid) {
  RunSet runs = shownSchemes;
  if (plot && nfn > 1 && !grid) runs |= runsOwn;  // a grid's map draws the schemes shown
  if (movie) runs |= 1u << schememode(s.scheme);
  return runs;
}

// The values of the command line, nullptr where an option is not given.
struct Arguments {
  const char* path = nullptr;
  const char* params = nullptr;
  const char* fn = nullptr;
  const char* samples = nullptr;
  const char* plot = nullptr;
  const char* threads = nullptr;
  const char* lang = nullptr;
  const char* points = nullptr;
  const char* offset = nullptr;
  const char* steerMax = nullptr;
  const char* steerRate = nullptr;
  const char* schemes = nullptr;
  const char* metrics = nullptr;
  const char* lookahead = nullptr;
  const char* stanleyGain = nullptr;
  const char* movie = nullptr;
  const char* movieAgv = nullptr;
  const char* movieScheme = nullptr;
  const char* movieSpeed = nullptr;
  const char* movieSize = nullptr;
  const char* wheelbase = nullptr;
  const char* speeds = nullptr;
  bool movieMarks = false;
  const char* delay = nullptr;
  const char* noise = nullptr;
  const char* seed = nullptr;
  const char* study = nullptr;
  const char* study2 = nullptr;  // a grid's second --study
  const char* map = nullptr;
  bool help = false;
};
static Arguments args;

// Every option of the exporter, one row each.
static const OptionRow optionRows[] = {
    {"--path", &args.path, nullptr},       {"--params", &args.params, nullptr},
    {"--fn", &args.fn, nullptr},           {"--samples", &args.samples, nullptr},
    {"--plot", &args.plot, nullptr},       {"--threads", &args.threads, nullptr},
    {"--lang", &args.lang, nullptr},       {"--points", &args.points, nullptr},
    {"--offset", &args.offset, nullptr},   {"--steer-max", &args.steerMax, nullptr},
    {"--steer-rate-max", &args.steerRate, nullptr},
    {"--schemes", &args.schemes, nullptr}, {"--metrics", &args.metrics, nullptr},
    {"--lookahead", &args.lookahead, nullptr}, {"--stanley-gain", &args.stanleyGain, nullptr},
    {"--movie", &args.movie, nullptr},     {"--movie-agv", &args.movieAgv, nullptr},
    {"--movie-scheme", &args.movieScheme, nullptr}, {"--movie-speed", &args.movieSpeed, nullptr},
    {"--movie-size", &args.movieSize, nullptr}, {"--movie-marks", nullptr, &args.movieMarks},
    {"--wheelbase", &args.wheelbase, nullptr}, {"--speeds", &args.speeds, nullptr},
    {"--delay", &args.delay, nullptr},     {"--noise", &args.noise, nullptr},
    {"--seed", &args.seed, nullptr},       {"--study", &args.study, nullptr, &args.study2},
    {"--map", &args.map, nullptr},
    {"--help", nullptr, &args.help, nullptr, true}, {"-h", nullptr, &args.help, nullptr, true},
};
constexpr int optionCount = sizeof optionRows / sizeof optionRows[0];

// The options whose values are numbers, and the bytes that separate a list's
// fields (a study's NAME= ends at '=').
struct NumberOption {
  const char* name;
  const char* const* value;
  const char* seps;
};
static const NumberOption numberOptions[] = {
    {"--path", &args.path, ""},           {"--params", &args.params, ","},
    {"--fn", &args.fn, ",:"},             {"--offset", &args.offset, ","},
    {"--steer-max", &args.steerMax, ""},  {"--steer-rate-max", &args.steerRate, ""},
    {"--lookahead", &args.lookahead, ""}, {"--stanley-gain", &args.stanleyGain, ""},
    {"--movie-agv", &args.movieAgv, ""},  {"--movie-speed", &args.movieSpeed, ""},
    {"--wheelbase", &args.wheelbase, ""}, {"--speeds", &args.speeds, ","},
    {"--delay", &args.delay, ""},         {"--noise", &args.noise, ","},
    {"--study", &args.study, "=,:"},      {"--study", &args.study2, "=,:"},
    {"--threads", &args.threads, ""},
};

// What gives each studied setting besides its --study: the option and, for
// an option of two numbers, the field of the setting (-1: the whole value).
// A study and its option both given name the setting twice; for a pair the
// other field is the option's alone (a study of noise-d takes sigma psi from
// --noise), so the studied field must be left 0 there. The speed study keeps
// V2 at the ratio --speeds gives: its option gives the ratio, not V1 twice.
struct StudyOption {
  SimStudy study;
  const char* option;
  const char* const* value;
  int field;
};
static const StudyOption studyOptions[] = {
    {simStudyFn, "--fn", &args.fn, -1},
    {simStudyDelay, "--delay", &args.delay, -1},
    {simStudyNoiseD, "--noise", &args.noise, 0},
    {simStudyNoisePsi, "--noise", &args.noise, 1},
    {simStudyLookahead, "--lookahead", &args.lookahead, -1},
    {simStudyStanley, "--stanley-gain", &args.stanleyGain, -1},
    {simStudyOffsetD, "--offset", &args.offset, 0},
    {simStudyOffsetPsi, "--offset", &args.offset, 1},
    {simStudySteerMax, "--steer-max", &args.steerMax, -1},
    {simStudySteerRate, "--steer-rate-max", &args.steerRate, -1},
    {simStudyWheelbase, "--wheelbase", &args.wheelbase, -1},
    {simStudySeed, "--seed", &args.seed, -1},
};

// the problem, a line for the usage, when the setting st of a --study is
// given by its own option too; null when it is not.
static const char* giventwice(SimStudy st) {
  static char why[256];
  for (const StudyOption& o : studyOptions) {
    if (o.study != st || !*o.value) continue;
    const char* name = simstudyname(st);
    if (o.field < 0) {
      std::snprintf(why, sizeof why, "--study %s=LIST and %s both give %s: give one of them", name, o.option, name);
      return why;
    }
    double v[maxFamilyConstants];
    if (parseparams(*o.value, v) == 2 && v[o.field] == 0.0) return nullptr;
    std::snprintf(why, sizeof why, "--study %s=LIST and %s %.100s both give %s: give 0 for it in %s", name, o.option,
                  *o.value, name, o.option);
    return why;
  }
  return nullptr;
}

// The settings' numbers as typed, which the refusals echo (owner: main, which
// reads the options into it).
static SimTyped typedSettings;

// The output files of a call, in the order they are written and renamed: the
// option naming each and where its name is.
struct OutputRow {
  const char* option;
  const char* const* name;
};
static const OutputRow outputRows[] = {{"--samples", &args.samples}, {"--plot", &args.plot}, {"--movie", &args.movie}};
constexpr int outputCount = sizeof outputRows / sizeof outputRows[0];
constexpr int outSamples = 0, outPlot = 1, outMovie = 2;

// The scenario options: --offset d0,psi0, --steer-max DEG, --steer-rate-max DEGPS
// (each may be null), read into the settings s and set by the simulation on
// path I, which must be set up. 1 on success, 0 after printing why (the usage
// for a value that is no number), each option checked in that order.
static int takescenario(SimSettings& s, const char* offset, const char* steerMax, const char* steerRate) {
  double v[maxFamilyConstants];
  static TypedFields offsetTyped;
  if (offset && parseparams(offset, v, &offsetTyped) != 2)
    return usage("--offset needs two comma-separated numbers d0,psi0"), 0;
  if (steerMax && !readdecimal(steerMax, s.steerMaxDeg)) return usage("--steer-max needs a number [deg]"), 0;
  s.steerMaxSet = steerMax != nullptr;
  SimMessages said;
  if (steerRate && !readdecimal(steerRate, s.steerRateDegPerS)) {
    // a refused angle limit is told before the rate's text
    if (simscenario(s, said) != simOk) return saymessages(said), 0;
    return usage("--steer-rate-max needs a number [deg/s]"), 0;
  }
  s.steerRateSet = steerRate != nullptr;
  s.offsetSet = offset != nullptr;
  if (offset) {
    s.d0 = v[0];
    s.psi0Deg = v[1];
    typedSettings.offset[0] = offsetTyped.text[0].c_str();
    typedSettings.offset[1] = offsetTyped.text[1].c_str();
  }
  typedSettings.steerMax = steerMax;
  typedSettings.steerRate = steerRate;
  const SimStatus st = simscenario(s, said);
  saymessages(said);
  return st == simOk;
}

// says why drawing the figure or movie name into f failed: the system's
// reason (error, errno just after the drawing) when the bytes could not be
// written, else that the drawing itself failed.
static void saydrawingfailed(FILE* f, const char* name, int error) {
  if (std::ferror(f))
    std::fprintf(stderr, "agvsim-export: cannot write %s: %s\n", name, std::strerror(error ? error : EIO));
  else
    std::fprintf(stderr, "agvsim-export: drawing %s failed\n", name);
}

// The sensor options: --delay MS, --noise SIGMA_D,SIGMA_PSI, --seed N (each
// may be null), read into the settings s (simcheck checks their ranges); 1, or
// 0 after the usage for a value that is no number.
static int takesensor(SimSettings& s, const char* delay, const char* noise, const char* seed) {
  double v[maxFamilyConstants] = {0.0, 0.0, 0.0};
  static TypedFields noiseTyped;
  if (delay && !readdecimal(delay, s.delayMs)) return usage("--delay needs a number [ms]"), 0;
  if (noise && parseparams(noise, v, &noiseTyped) != 2)
    return usage("--noise needs two comma-separated numbers SIGMA_D,SIGMA_PSI"), 0;
  std::uint64_t n = 0;
  if (seed && !readseed(seed, n)) return usage("--seed needs a whole number from 0 to 2^53 in digits"), 0;
  s.sigmaD = v[0];
  s.sigmaPsiDeg = v[1];
  s.seed = n;
  typedSettings.delay = delay;
  if (noise) {
    typedSettings.noise[0] = noiseTyped.text[0].c_str();
    typedSettings.noise[1] = noiseTyped.text[1].c_str();
  }
  return 1;
}

// leaves nothing of the output files behind and gives the failure status.
static int abandon(OutFile outs[outputCount]) {
  for (int o = 0; o < outputCount; ++o) outdrop(outs[o]);
  return exitFail;
}

// prepares every output of the call and opens it; two outputs naming one file,
// an output naming the points file, or the file standard output goes to, are refused. 1, or 0 after the message
// with nothing left behind.
static int openoutputs(OutFile outs[outputCount]) {
  for (int o = 0; o < outputCount; ++o)
    if (!outprepare(outs[o], *outputRows[o].name)) return 0;
  for (int o = 0; o < outputCount; ++o) {
    for (int p = o + 1; p < outputCount; ++p) {
      if (outsame(outs[o], outs[p])) {
        std::fprintf(stderr, "agvsim-export: %s and %s name the same file %s\n", outputRows[o].option,
                     outputRows[p].option, outs[p].asked);
        return 0;
      }
    }
    if (outisinput(outs[o], args.points)) {
      std::fprintf(stderr, "agvsim-export: %s names the points file %s, which the call reads\n",
                   outputRows[o].option, outs[o].asked);
      return 0;
    }
    if (outisstdout(outs[o])) {
      std::fprintf(stderr, "agvsim-export: %s names the file standard output goes to, %s\n",
                   outputRows[o].option, outs[o].asked);
      return 0;
    }
  }
  for (int o = 0; o < outputCount; ++o) {
    if (!outopen(outs[o])) {
      abandon(outs);
      return 0;
    }
  }
  return 1;
}

// renames every finished output onto its name, having checked each first; a
// rename that still fails keeps those renamed before it and names both kinds.
// 1, or 0 after the message.
static int commitoutputs(OutFile outs[outputCount]) { return outcommitall(outs, outputCount); }

int main(int argc, char** argv) {
  if (!outstart("agvsim-export")) return exitFail;
  char why[256];
  if (readoptions(argc, argv, optionRows, optionCount, why, sizeof why) != optionsRead) return usage(why);
  if (args.help) {
    // in the language the messages would be in, --lang read wherever it stands
    printusage(stdout, helplanguage(argc, argv, environmentlocale()));
    return outfinishstream(stdout, "standard output") ? 0 : exitFail;
  }
  // English, as --help is, unless the locale is Japanese.
  if (setlanguage(args.lang, "agvsim-export", environmentlocale()) != languageChosen) return exitFail;
  // The figures are Japanese when asked for, by --lang or AGVSIM_LANG; the
  // locale alone keeps them English.
  const char* asked = args.lang ? args.lang : std::getenv("AGVSIM_LANG");
  const Language figureLanguage = asked && std::strcmp(asked, "ja") == 0 ? langJa : langEn;
  // A number other than 0 that would be read as 0 is refused, whichever option holds it.
  for (const NumberOption& o : numberOptions)
    if (*o.value && refuseunderflow(o.name, *o.value, o.seps, "agvsim-export", stderr)) return exitFail;
  SimSettings sim;
  sim.program = "agvsim-export";
  sim.lang = language;
  sim.typed = &typedSettings;
  SimMessages said;
  if (!args.path || !(args.fn || args.study)) return usage("--path and --fn are required");
  // The points file is the constants of path 5: it offers the family, with no --params.
  if (args.points && args.params) return usage("--params is refused with --points: the file's points are the path");
  sim.pointsFile = args.points;
  if (args.points && simloadpoints(sim, said) != simOk) return saymessages(said), exitFail;

  int I;
  const bool whole = readwhole(args.path, 0, NPATH - 1, I);
  if (whole && I == pointsFamilyI && !args.points && !args.params)
    return usage("--path 5 needs --points FILE: the file's points are the path");
  if (!whole || !isfamily(I)) {
    char msg[256];
    std::snprintf(msg, sizeof msg, "--path %.100s is not a path number", args.path);
    return usage(msg);
  }
  if (args.points && I != pointsFamilyI) return usage("--points goes with --path 5");
  sim.I = I;
  // Without --params the family's start-up constants, as the dialogue offers them.
  int nvals = pathconstantcount(I);
  static TypedFields paramsTyped;
  if (args.params) {
    nvals = parseparams(args.params, sim.params, &paramsTyped);
    for (int j = 0; j < nvals; ++j) typedSettings.params[j] = paramsTyped.text[j].c_str();
  } else {
    pathdefaults();
    for (int j = 0; j < nvals; ++j) sim.params[j] = *pathconstant(I, j);
  }
  if (nvals != pathconstantcount(I)) {
    char msg[256];
    std::snprintf(msg, sizeof msg, "--params needs %d comma-separated numbers for path %d",
                  pathconstantcount(I), I);
    return usage(msg);
  }
  sim.paramCount = nvals;
  // --study NAME=LIST, once or twice (a grid of two different settings): fn's
  // list, or another setting's beside the one fn of --fn; with --fn LIST and
  // one --study, fn is the grid's first setting.
  const char* fnList = args.fn;
  SimStudy others[2];
  const char* otherLists[2];
  int nothers = 0;
  for (const char* text : {args.study, args.study2}) {
    if (!text) continue;
    const char* eq = std::strchr(text, '=');
    const std::string name = eq ? std::string(text, eq) : std::string(text);
    SimStudy st = simStudyFn;
    if (!eq || !simstudyof(name.c_str(), st)) {
      std::string msg = "--study needs NAME=LIST, NAME one of";
      for (int k = 0; k < simStudyCount; ++k) msg += std::string(" ") + simstudyname(static_cast<SimStudy>(k));
      return usage(msg.c_str());
    }
    if (const char* twice = giventwice(st)) return usage(twice);
    if (st == simStudyFn) {
      if (fnList) return usage(args.fn ? "--study fn=LIST and --fn both give fn: give one of them"
                                       : "--study names fn twice: a grid has two different settings");
      fnList = eq + 1;
      continue;
    }
    if (nothers == 1 && others[0] == st) {
      char msg[256];
      std::snprintf(msg, sizeof msg, "--study names %s twice: a grid has two different settings", name.c_str());
      return usage(msg);
    }
    others[nothers] = st;
    otherLists[nothers++] = eq + 1;
  }
  if (!fnList) return usage("--path and --fn are required");
  static double fnValues[maxStudyValues];
  static TypedFields fnTyped, otherTyped[2];
  const int nfn = parsefnlist(fnList, fnValues, fnTyped);
  if (nfn == fnBadRange) return usage("--fn a:b:c needs finite a <= b and a step c above 0");
  if (nfn == fnTooMany) {
    char msg[256];
    std::snprintf(msg, sizeof msg, "--fn names more than %d values", maxStudyValues);
    return usage(msg);
  }
  if (nfn <= 0) return usage("--fn needs a number, a list F1,F2,... or a range a:b:c");
  sim.fn = fnValues;
  sim.fnCount = nfn;
  typedSettings.fn = fnTyped.finish();
  if (nfn > 1 && nothers == 2) return usage("a grid has two settings: --fn LIST and two --study are three");
  // The studied values of the settings other than fn, in the order given.
  static double settingValues[2][maxStudyValues];
  int otherCounts[2] = {0, 0};
  static std::string seedRanges[2];  // a seeds' range a:b is a:b:1, every seed from a to b
  for (int k = 0; k < nothers; ++k) {
    const std::string list = otherLists[k];
    if (others[k] == simStudySeed && std::count(list.begin(), list.end(), ':') == 1 &&
        list.find(',') == std::string::npos) {
      seedRanges[k] = list + ":1";
      otherLists[k] = seedRanges[k].c_str();
    }
    otherCounts[k] = parsefnlist(otherLists[k], settingValues[k], otherTyped[k]);
    const char* name = simstudyname(others[k]);
    char msg[256];
    if (otherCounts[k] == fnBadRange)
      std::snprintf(msg, sizeof msg, "--study %s=a:b:c needs finite a <= b and a step c above 0", name);
    else if (otherCounts[k] == fnTooMany)
      std::snprintf(msg, sizeof msg, "--study %s= names more than %d values", name, maxStudyValues);
    else if (otherCounts[k] <= 0)
      std::snprintf(msg, sizeof msg, "--study %s= needs a number, a list V1,V2,... or a range a:b:c", name);
    if (otherCounts[k] <= 0) return usage(msg);
    // seeds in the grammar of --seed: each number of the list or the range in digits
    if (others[k] == simStudySeed) {
      const std::string list = otherLists[k];
      for (size_t at = 0; at <= list.size();) {
        const size_t stop = list.find_first_of(",:", at);
        const std::string field = list.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
        std::uint64_t seed;
        if (!readseed(field.c_str(), seed)) return usage("--study seed= needs whole numbers from 0 to 2^53 in digits");
        if (stop == std::string::npos) break;
        at = stop + 1;
      }
    }
  }
  // fn first when it has several values, then the others as given
  const bool fnFirst = nfn > 1 || nothers == 0;
  if (!fnFirst) {
    sim.study = others[0];
    sim.values = settingValues[0];
    sim.valueCount = otherCounts[0];
    typedSettings.values = otherTyped[0].finish();
  }
  const int secondAt = fnFirst ? 0 : 1;  // the other setting that is the grid's second
  if (nothers > secondAt) {
    sim.study2 = others[secondAt];
    sim.values2 = settingValues[secondAt];
    sim.valueCount2 = otherCounts[secondAt];
    typedSettings.values2 = otherTyped[secondAt].finish();
  }
  const bool grid = sim.study2 != simStudyFn;
  const int nvalues = fnFirst ? nfn * (grid ? sim.valueCount2 : 1) : sim.valueCount * (grid ? sim.valueCount2 : 1);
  if (grid && static_cast<double>(fnFirst ? nfn : sim.valueCount) * sim.valueCount2 > simGridMax) {
    char msg[256];
    std::snprintf(msg, sizeof msg, "a grid has at most %d values in all, not %d x %d", simGridMax,
                  fnFirst ? nfn : sim.valueCount, sim.valueCount2);
    return usage(msg);
  }
  studyValues.reset(new SimValue[nvalues]);
  studyColumns[0] = simstudyname(sim.study);
  studyColumns[1] = simstudyname(sim.study2);
  static StudyAxis axis;
  axis = simstudyaxis(sim.study);
  axis.fn = fnFirst ? 0.0 : fnValues[0];
  studyUnit = axis.unit;
  // the table and the samples lead with the settings: in an fn study of several values, in any other study,
  // both of a grid
  const int settingColumns = grid ? 2 : (!fnFirst || nfn > 1) ? 1 : 0;
  if (args.schemes && (shownSchemes = parseschemes(args.schemes)) == 0)
    return usage("--schemes needs a list of P,d,D,pursuit,stanley, or all");
  sim.schemes = shownSchemes;
  bool summaryMetrics = false;
  if (args.metrics) {
    const std::string m = args.metrics;
    if (m != "extended" && m != "summary" && m != "extended,summary" && m != "summary,extended")
      return usage("--metrics takes extended, summary or extended,summary");
    extendedMetrics = m.find("extended") != std::string::npos;
    summaryMetrics = m.find("summary") != std::string::npos;
  }
  const bool seeds = sim.study == simStudySeed || sim.study2 == simStudySeed;
  keepBands = args.plot && sim.study == simStudySeed && sim.study2 == simStudyFn;
  if (summaryMetrics && !seeds) return usage("--metrics summary sums up the seeds of a study: it needs --study seed=LIST");
  if (args.lookahead && !parsetuning(args.lookahead, sim.lookahead))
    return usage("--lookahead needs a look-ahead distance above 0 [m]");
  if (args.stanleyGain && !parsetuning(args.stanleyGain, sim.stanleyGain))
    return usage("--stanley-gain needs a gain above 0 [1/s]");
  const PlotFormat plotFormat = args.plot ? plotformat(args.plot) : plotUnknown;
  MapMetric mapMetric = mapRmsD;
  if (args.map && !grid) return usage("--map chooses the metric of a grid's map: it needs two settings");
  if (args.map && !mapmetricof(args.map, mapMetric))
    return usage("--map needs one of rms_d, max_abs_d, end_dist, settle_time, end_time");
  if (args.plot && plotFormat == plotUnknown) return usage("--plot needs a file name ending in .svg, .pdf or .png");
  MovieSettings movie;
  if (const char* bad = movieoptions(movie, args.movie, args.movieAgv, args.movieScheme, args.movieSpeed,
                                     args.movieSize, args.movieMarks, nvalues, simstudyname(sim.study)))
    return usage(bad);
  // The option wins over the variable.
  if (args.threads) {
    double n;
    if (!readdecimal(args.threads, n) || !(n >= 1.0) || n != std::floor(n))
      return usage("--threads needs a whole number >= 1");
    batchThreads = n > threadsMax ? threadsMax : static_cast<int>(n);
  } else if (const char* env = std::getenv("AGVSIM_THREADS")) {
    batchThreads = parsethreads(env);
    if (batchThreads == 0) {
      std::fprintf(stderr, "agvsim-export: AGVSIM_THREADS=%.100s is not a whole number >= 1\n", env);
      return exitFail;
    }
  }
  sim.threads = batchThreads > 0 ? batchThreads : defaultthreads();

  // The vehicle first: the length limit and the path's start steering follow it.
  if (!takevehicleoptions(args.wheelbase, args.speeds, "agvsim-export", stderr)) return exitFail;
  sim.vehicle = vehicle;
  if (!takesensor(sim, args.delay, args.noise, args.seed)) return exitFail;
  // The path's constants and every value are checked before the first is computed.
  if (simcheck(sim, said) != simOk) return saymessages(said), exitFail;
  simfnwarning(sim, said);
  saymessages(said);
  OutFile outs[outputCount];
  if (!openoutputs(outs)) return exitFail;

  // Everything the computation prints goes to standard error; standard output
  // carries the result only.
  conOut = stderr;
  const SimStatus pathStatus = simsetpath(sim, said);
  saymessages(said);
  if (pathStatus != simOk) return abandon(outs);
  if (!takescenario(sim, args.offset, args.steerMax, args.steerRate)) return abandon(outs);
  progressShown = isatty(fileno(stderr)) != 0;
  StudyRun study{&sim, nvalues, outs[outSamples].f, false, settingColumns};
  showprogress(simvalue(sim, 0), 0, nvalues);
  sim.alsoRuns = runsneeded(nvalues, outs[outPlot].f != nullptr, outs[outMovie].f != nullptr, movie, grid);
  const SimStatus runStatus = simrun(sim, studyValues.get(), takevalue, &study, said);
  // a study's warnings of the values it could not compute stand below the wiped progress line
  if (runStatus == simOk) endprogress();
  saymessages(said);
  if (runStatus == simFailed || runStatus == simRefused) return abandon(outs);
  for (int v = 0; v < nvalues; ++v) failedValues = failedValues || studyValues[v].failed;
  if (study.writeFailed) {
    outfinish(outs[outSamples]);  // says why
    return abandon(outs);
  }
  endprogress();
  if (FILE* f = outs[outMovie].f) {
    showmovierun(movie);
    errno = 0;
    if (!writemovie(f, movie)) {
      saydrawingfailed(f, args.movie, errno);
      return abandon(outs);
    }
  }
  if (FILE* f = outs[outPlot].f) {
    std::unique_ptr<StudyPoint[]> studyPoints(new StudyPoint[nvalues]);  // the values' summaries for the figure
    for (int v = 0; v < nvalues; ++v) studyPoints[v] = studyValues[v].point;
    errno = 0;
    int missing = 0;
    int drawn;
    if (seeds) {
      drawn = drawbands(f, plotFormat, I, sim, axis, figureLanguage, &missing);
    } else if (grid) {
      // the map: every pair's outcomes beside its summaries
      std::unique_ptr<RunOutcome[]> outcomes(new RunOutcome[static_cast<size_t>(nvalues) * NAGV * NRUN]);
      for (int v = 0; v < nvalues; ++v)
        for (int a = 0; a < NAGV; ++a)
          for (int m = 0; m < NRUN; ++m) outcomes[(v * NAGV + a) * NRUN + m] = studyValues[v].outcome[a][m];
      const MapGrid g = {studyPoints.get(), sim.values2, outcomes.get(), nvalues / sim.valueCount2, sim.valueCount2,
                         axis, simstudyaxis(sim.study2)};
      drawn = plotmap(f, plotFormat, I, g, shownSchemes, mapMetric, figureLanguage, &missing);
    } else {
      drawn = (nvalues == 1)
                  ? plotruns(f, plotFormat, I, fnValues[0], shownSchemes, figureLanguage, &missing)
                  : plotstudy(f, plotFormat, I, studyPoints.get(), nvalues, axis, shownSchemes, figureLanguage,
                              &missing);
    }
    const int error = errno;
    if (!drawn) {
      saydrawingfailed(f, args.plot, error);
      return abandon(outs);
    }
    // A Japanese figure without the Japanese face draws boxes: say what to install.
    if (missing > 0 && figureLanguage == langJa)
      std::fprintf(stderr, "agvsim-export: %s: 図の %d 文字が IPAex ゴシックにない（fonts-ipaexfont-gothic を入れる）\n",
                   args.plot, missing);
  }
  for (int o = 0; o < outputCount; ++o)
    if (!outfinish(outs[o])) return abandon(outs);

  // The table, and every message, must have arrived before the files take their names.
  errno = 0;
  const PathRecord& pr = simpathrecord();
  std::printf("# path I=%d uf=%.10g sf=%.10g x0=%.10g y0=%.10g th0=%.10g xe=%.10g ye=%.10g the=%.10g\n",
              I, pr.uf, pr.sf, pr.x0, pr.y0, pr.th0, pr.xe, pr.ye, pr.the);
  if (summaryMetrics)
    printsummary(sim);
  else
    printtable(nvalues, settingColumns);
  if (!outfinishstream(stdout, "standard output")) return abandon(outs);
  if (!outfinishstream(stderr, "standard error")) return abandon(outs);
  return commitoutputs(outs) ? 0 : abandon(outs);
}
