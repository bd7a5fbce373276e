#include "desktop/usage.h"

#include <cstring>

#include "base/mechanisms.h"
#include "app/usagetext.h"

namespace {

// The usage around the list of the path families and the line of the
// mechanisms' keys ("  1 2 3        show the 2DW1C, 1FDW1FS, 1RDW1FS"), which
// list the family table and the mechanism table.
const char usageHead[] =
    "usage: agvsim [--help] [--lang ja|en] [--points FILE] [--wheelbase Lw] [--speeds V1,V2]\n"
    "              [GLUT options, e.g. -display :0 -geometry 800x800+0+0]\n"
    "Simulates path-following feedback control of three vehicle mechanisms under\n"
    "three feedback schemes and shows the runs in a window.\n"
    "  --help, -h   print this text and exit\n"
    "  --lang L     language of the console dialogue and the window title: ja (the\n"
    "               default) or en; AGVSIM_LANG=L does the same, the option wins\n"
    "  --points FILE  offer path 5, a natural cubic spline y(x) through the points\n"
    "               of FILE: lines x,y in metres, x increasing, 3 to 1000 points\n"
    "               (a header line and # comments allowed); a refused file ends\n"
    "               agvsim with status 2, naming the line\n"
    "  --wheelbase Lw  the vehicle's wheel base, 0.2 to 5 [m] (default 1)\n"
    "  --speeds V1,V2  its drive speeds, each 0.05 to 5 [m/s], V2 <= V1 (default\n"
    "               1,0.5): the gains are designed for V1; a refused value ends\n"
    "               agvsim with status 2\n"
    "Console dialogue (Japanese, or English with --lang en; numbers end with Enter):\n";
// then "  Input I=     path: 1 cosine, 2 cycloid, ..." from the family table
const char usageDialogue[] =
    "  fn=          natural frequency of the feedback loop [Hz], above 0\n"
    "  any key      opens the window (after 'c' or 'f': back to the window)\n"
    "Window keys:\n";
// Both lists are composed at compile time, so a table that outgrows the buffer stops the build
// instead of cutting the printed line short.
constexpr ComposedText mechanismKeys = composelist("", keysBySpace, "");
constexpr ComposedText mechanismNames = composelist("", namesOnly, "");
static_assert(mechanismKeys.complete && mechanismNames.complete, "the usage's list of mechanisms must fit");
// Unlike the line of the mechanisms, these keys are plain text: a changed key binding has to be
// edited here by hand.
const char usageTail[] =
    "  P d D        show scheme P (path known), d (unknown), D (unknown, curvature estimated)\n"
    "  u n          show the classic trackers: pure pursuit, Stanley (path known, 0.5 m/s)\n"
    "  v            compare: all five schemes of the shown mechanism at once, or back\n"
    "  g            mark the points the shown law steers by at the shown sample, or\n"
    "               not: the reference point R; pure pursuit's goal point G and its\n"
    "               look-ahead circle; Stanley's front point F and its foot on the path\n"
    "  s            advance the animation (2 samples, 3 on paths over 20 m)\n"
    "  Space        play the motion in real time, or stop it (from the start once ended)\n"
    "  + -          double, halve the playback speed (1/8x to 16x)\n"
    "  0            back to the start of the motion\n"
    "  x X y Y      move the path view left, right, down, up\n"
    "  w W          zoom the path view out, in\n"
    "  a            fit the shown runs into the path view (in compare all five)\n"
    "  Ctrl+S       save the window as agvsim-I<I>-AGV<n>-<scheme>-<sample>.png and\n"
    "               .svg in the working directory (-2, -3, ... instead of overwriting)\n"
    "  c            console: new path and fn\n"
    "  f            console: new fn for the same path\n"
    "  o            console: initial offset d0 [m] psi0 [deg] of the feedback runs\n"
    "               (0 0 clears it), then steering limits [deg] [deg/s], then the\n"
    "               sensor's delay [ms] and noise [m] [deg] (Enter keeps each); the\n"
    "               same path and fn are computed again\n"
    "  h ?          show or hide the key help over the path view (any other key\n"
    "               hides it and does its work)\n"
    "  Esc          quit\n"
    "Mouse: the wheel zooms about the pointer; dragging with the left button\n"
    "moves the path view.\n";

// The same usage in Japanese, in the dialogue's terms, line for line where
// the English allows.
const char usageHeadJa[] =
    "使い方: agvsim [--help] [--lang ja|en] [--points FILE] [--wheelbase Lw]\n"
    "               [--speeds V1,V2]\n"
    "               [GLUT のオプション，例 -display :0 -geometry 800x800+0+0]\n"
    "3種類の車両機構の経路追従フィードバック制御を3種類の制御方式で計算し，その\n"
    "走行を描画画面に表示する．\n"
    "  --help, -h   この説明を表示して終了する\n"
    "  --lang L     文字画面の対話と描画画面のタイトルの言語: ja（既定）または\n"
    "               en．AGVSIM_LANG=L でも同じ（オプションが優先する）\n"
    "  --points FILE  経路5として FILE の点列を通る自然3次スプライン y(x) を選べ\n"
    "               るようにする: 各行 x,y [m]，x は増加，3～1000点（見出し行と\n"
    "               # のコメントは可）．受け付けられないファイルはその行を示し，\n"
    "               agvsim は状態 2 で終了する\n"
    "  --wheelbase Lw  車両の軸距 0.2～5 [m]（既定 1）\n"
    "  --speeds V1,V2  駆動速度，それぞれ 0.05～5 [m/s]，V2 <= V1（既定 1,0.5）:\n"
    "               ゲインは V1 で設計する．受け付けられない値では agvsim は状態\n"
    "               2 で終了する\n"
    "文字画面の対話（日本語，--lang en で英語．数値は Enter で確定する）:\n";
// then "  Input I=     経路: 1 余弦関数、2 サイクロイド関数、..." from the family table
const char usageDialogueJa[] =
    "  fn=          FBC系の固有周波数 [Hz]，0 より大きい値\n"
    "  任意キー     描画画面を開く（'c' や 'f' の後は描画画面に戻る）\n"
    "描画画面のキー:\n";
const char usageTailJa[] =
    "  P d D        方式 P（経路既知），d（経路未知），D（経路未知・曲率推定）を表示\n"
    "  u n          従来の追従法 pure pursuit，Stanley を表示（経路既知，0.5 m/s）\n"
    "  v            比較: 表示中の機構の5方式を同時に表示，または元に戻す\n"
    "  g            表示中の制御則が操舵に使う点を表示中の時刻で示す，または消す:\n"
    "               基準点 R，pure pursuit の目標点 G と前方注視円，Stanley の\n"
    "               前輪点 F と経路上のその足\n"
    "  s            アニメーションを進める（2刻み，20 m を超える経路では3刻み）\n"
    "  Space        走行を実時間で再生，または停止（終了後は初めから）\n"
    "  + -          再生速度を2倍，1/2倍にする（1/8倍～16倍）\n"
    "  0            運動初期に戻す\n"
    "  x X y Y      経路図を左，右，下，上に動かす\n"
    "  w W          経路図を縮小，拡大する\n"
    "  a            表示中の走行が経路図に収まるようにする（比較では5方式すべて）\n"
    "  Ctrl+S       画面を agvsim-I<I>-AGV<n>-<方式>-<刻み>.png と .svg として\n"
    "               作業ディレクトリに保存する（上書きせず -2，-3，... を付ける）\n"
    "  c            文字画面へ: 新しい経路と fn\n"
    "  f            文字画面へ: 同じ経路で新しい fn\n"
    "  o            文字画面へ: フィードバック走行の初期偏差 d0 [m] ψ0 [deg]（0 0\n"
    "               で解除），次に操舵限界 [deg] [deg/s]，次にセンサの遅れ [ms]\n"
    "               と雑音 [m] [deg]（Enter でそれぞれそのまま）．同じ経路と fn\n"
    "               で計算し直す\n"
    "  h ?          経路図の上にキーの説明を表示，または消す（ほかのキーは説明を\n"
    "               消してそのキーの操作をする）\n"
    "  Esc          終了\n"
    "マウス: ホイールでポインタの位置を中心に拡大縮小し，左ボタンのドラッグで\n"
    "経路図を動かす．\n";

}  // namespace

// Compares whole arguments from argv[1] on, so --help counts at any position, even where another
// option's value would stand (--points --help), while --help=1 does not match.
bool wantsUsage(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

void printUsage(FILE* out, Language lang) {
  constexpr int indent = 15;  // the column the texts of the dialogue's entries start in
  const bool ja = lang == langJa;
  std::fputs(ja ? usageHeadJa : usageHead, out);
  if (ja)
    printfamilies(out, "  Input I=     経路: ", indent, "; その後で曲線の定数", langJa);
  else
    printfamilies(out, "  Input I=     path: ", indent, "; then the family's constants");
  std::fputs(ja ? usageDialogueJa : usageDialogue, out);
  // the keys in the column of the other keys, their texts from column 15 on
  if (ja)
    std::fprintf(out, "  %-12s %s を表示\n", mechanismKeys.s, mechanismNames.s);
  else
    std::fprintf(out, "  %-12s show the %s\n", mechanismKeys.s, mechanismNames.s);
  std::fputs(ja ? usageTailJa : usageTail, out);
}

// Call it only after glutInit has reduced argc and argv; earlier it would also name GLUT's own
// options, such as -display. It only warns, and the window still opens.
void warnUnknownArgs(int argc, char** argv) {
  // A count of 1 means that just the program's name is left.
  if (argc <= 1) return;
  std::fputs("agvsim: ignoring unknown arguments:", stderr);
  for (int i = 1; i < argc; i++) std::fprintf(stderr, " %s", argv[i]);
  std::fputs(" (agvsim --help lists the options)\n", stderr);
}
