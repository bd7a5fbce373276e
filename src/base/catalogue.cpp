// The catalogue of console texts: every text in Japanese and in English.
#include "base/catalogue.h"

#include <cstring>
#include <initializer_list>

#include "base/mechanisms.h"

// text() and pick() read this on each call, so a change takes effect with the next text fetched,
// while a pointer fetched earlier still points at the old language. It starts as Japanese, whereas
// localelanguage falls back to English; the two defaults are set separately.
Language language = langJa;

namespace {

// The texts that list the mechanisms, composed from the mechanism table.
constexpr ComposedText titleMechanismsJa = composelist("\n・", numberedNames, " AGV機構");
// This pair supplies the txTitleMechanisms entry through its s members. The composed texts are
// constexpr at namespace scope, so the constexpr table can take them up and the static_asserts can
// read them; a string built at start-up would allow neither.
constexpr ComposedText titleMechanismsEn = composelist("\n- ", numberedNames, " AGV mechanisms");
// The list stands in the middle of the sentence, so the lead ends with the opening bracket and the
// tail starts with the closing one. Both languages use the same keyedNames, so their lists cannot
// differ in content or order; only lead and tail are translated.
constexpr ComposedText titleChoiceJa = composelist("\n\n(1) AGV機構(", keyedNames, ")の選択は描画画面で");
constexpr ComposedText titleChoiceEn =
    composelist("\n\n(1) the AGV mechanism (", keyedNames, ") is chosen in the drawing window");
// The item number (1-1) is part of the lead, just as the help entries that follow in the table
// carry their own numbers in their text. Inserting a help item therefore means renumbering the
// others by hand, in both languages.
constexpr ComposedText helpKeysJa = composelist("\n(1-1) ", quotedKeys, " : AGVのタイプ選択，そのまま描画画面で");
constexpr ComposedText helpKeysEn =
    composelist("\n(1-1) ", quotedKeys, " : choice of the AGV type, staying in the drawing window");
// The lead is empty, so the text begins with the keys, and the tail opens with the colon that ties
// them to their meaning. Unlike the other composed texts, which start with one or two line breaks,
// the window title holds none.
constexpr ComposedText windowTitleJa =
    composelist("", keysByComma,
                ":機構選択, c:経路変更，f:系のfn変更，P,d,D:経路既知･未知･未知推定，W,w:画面拡大縮小，"
                "x,X,y,Y:画面移動，0:初期へ，s:継続");
constexpr ComposedText windowTitleEn =
    composelist("", keysByComma,
                ":mechanism, c:path change, f:fn change, P,d,D:path known/unknown/unknown estimated, "
                "W,w:zoom in/out, x,X,y,Y:move view, 0:to start, s:continue");
// mechanismtextsok walks this list to see that each composed text is complete. A new composed text
// has to be added here as well: one that did not fit could still be non-empty and match its
// translation, and so pass the check made on the table's entries.
constexpr const ComposedText* composedTexts[] = {&titleMechanismsJa, &titleMechanismsEn, &titleChoiceJa,
                                                 &titleChoiceEn,     &helpKeysJa,        &helpKeysEn,
                                                 &windowTitleJa,     &windowTitleEn};

// One row of the table. At run time a text is found by using its TextId as the index, so only the
// row's position counts and id is not read. Without id, a row put in the wrong place would compile
// and make the lookups around it return a neighbour's text.
struct Entry {
  TextId id;  // the entry's own id, so that the order is checked
  Bilingual t;
};

// One entry per text, in the order of TextId.
constexpr Entry entries[] = {
    // title block
    {txTitle, {"\n\n移動ロボット(AGV)の走行のフィードバック制御",
               "\n\nFeedback control of the motion of mobile robots (AGV)"}},
    {txTitleMechanisms, {titleMechanismsJa.s, titleMechanismsEn.s}},
    {txTitleSchemes, {"\n・(P)経路既知, (d)経路未知，(D)経路未知・曲率推定",
                      "\n- (P)path known, (d)path unknown, (D)path unknown/curvature estimated"}},
    {txTitleCombination, {"\n・これらの組み合わせの走行シミュレーション",
                          "\n- simulation of the motion in every combination of these"}},
    {txTitleChoice, {titleChoiceJa.s, titleChoiceEn.s}},
    {txFirstMechanism, {"\n    初めは%dを描画するように設定している", "\n    set to draw %d first"}},
    // path section
    {txOldPath, {"\n\n(2) 旧経路 :", "\n\n(2) old path :"}},
    {txChoosePath, {"\n    下記の経路のどれかを選択", "\n    choose one of the paths below"}},
    {txSchemeNote, {"\n(3) P:経路既知・FBC，d:経路未知・FBC，D:経路未知・曲率推定・FBC",
                    "\n(3) P:path known/FBC, d:path unknown/FBC, D:path unknown/curvature estimated/FBC"}},
    {txSchemeNoteWindow, {"\n    の選択は描画画面で", "\n    are chosen in the drawing window"}},
    {txFirstScheme, {"\n    初めは%cを描画するように設定している", "\n    set to draw %c first"}},
    // path menu
    {txMenuHeading, {"\n\n CP経路曲線を設定・変更　　曲線番号入力",
                     "\n\n set or change the CP path curve  type the curve number"}},
    {txMenuPositive, {"\n 定数は全て正値", "\n all constants are positive"}},
    {txMenuInput, {"\n Input I= ", "\n Input I= "}},
    {txPathRetry, {"\n I=%d  やり直し", "\n I=%d  try again"}},
    {txNotNumber, {"\n 入力が数値でない．入力し直し", "\n not a number. type it again"}},
    // fn
    {txFnPrompt, {"\n(4) FBC系の固有周波数[Hz]入力 fn(0.2Hz～4Hz)=",
                  "\n(4) natural frequency [Hz] of the FBC loop fn(0.2Hz-4Hz)="}},
    {txFnNotFinite, {"\n fn は有限の値を入力し直し", "\n fn must be a finite number, type it again"}},
    {txFnNotPositive, {"\n fn は0より大きい値を入力し直し", "\n fn must be greater than 0, type it again"}},
    {txFnGains, {"\n fn=%s ではFBゲインが有限の正値にならない．入力し直し",
                 "\n fn=%s gives FB gains that are not finite and positive. type it again"}},
    {txFnEcho, {"      固有振動数fn=%4.2f[Hz]  減衰比はζ=1.0とする",
                "      natural frequency fn=%4.2f[Hz]  damping ratio ζ=1.0"}},
    // settings report
    {txReportHeading, {"\n\n/*************** 設定したAGVの経路生成条件 ************************/",
                       "\n\n/*************** conditions of the AGV motion as set ************************/"}},
    {txReportAgv1, mechanismTable[0].typeLine},
    {txReportAgv2, mechanismTable[1].typeLine},
    {txReportAgv3, mechanismTable[2].typeLine},
    {txReportVmax, {"\n(1-2) 駆動最大速度    Vmax=%5.2f[m/s]", "\n(1-2) maximum drive speed    Vmax=%5.2f[m/s]"}},
    {txReportSteerRate, {"\n(1-3) ステアリング最大速度=%5.2f[rad/s]", "\n(1-3) maximum steering rate=%5.2f[rad/s]"}},
    {txReportSteerStep, {"\n      dt=%6.4f[s]で変えられる最大角度=%7.4f[deg]",
                         "\n      largest steering change in dt=%6.4f[s]: %7.4f[deg]"}},
    {txReportRa, {"\n(1-4) 最小旋回半径  Ra=%5.2f[m]", "\n(1-4) minimum turning radius  Ra=%5.2f[m]"}},
    {txReportControl, {"\n(2)経路追従フィードバック制御方式", "\n(2)path-following feedback control scheme"}},
    {txReportSchemeP, {"\n(2-2) 経路既知：可変速，(経路ずれ・角度誤差)のFBC",
                       "\n(2-2) path known: variable speed, FBC of (path deviation, heading error)"}},
    {txReportSchemed, {"\n(2-3) 経路未知：等速，(経路ずれ・角度誤差)のFBC",
                       "\n(2-3) path unknown: constant speed, FBC of (path deviation, heading error)"}},
    {txReportSchemeD, {"\n(2-4) 経路未知：経路曲率推定による可変速，(経路ずれ・角度誤差)のFBC",
                       "\n(2-4) path unknown: variable speed by path curvature estimation, FBC of (path deviation, "
                       "heading error)"}},
    {txReportLoop, {"\n 単純FB制御：FB系の固有周波数と減衰比 fn=%6.3f[Hz]  ζ=%6.3f",
                    "\n simple FB control: natural frequency and damping ratio of the FB loop fn=%6.3f[Hz]  ζ=%6.3f"}},
    {txReportGains1, mechanismTable[0].gainsLine},
    {txReportGains2, mechanismTable[1].gainsLine},
    {txReportGains3, mechanismTable[2].gainsLine},
    {txReportCp, {"\n(3) CP運動（経路既知）", "\n(3) CP motion (path known)"}},
    {txReportLength, {"\n        経路長 sf=%7.4f[m]", "\n        path length sf=%7.4f[m]"}},
    {txReportXf, {" xf=%6.3f[m]", " xf=%6.3f[m]"}},
    {txReportThetaf, {" θf=%6.2f°", " θf=%6.2f°"}},
    // computation
    {txComputing, {"\n\n          只今計算中．．．．．．．\n", "\n\n          computing now .......\n"}},
    {txProgress, {"\n\n          AGV=%d 計算終わり 次はAGV=%dを計算\n",
                  "\n\n          AGV=%d finished, next AGV=%d is computed\n"}},
    {txFinished, {"\n-------------------計算終了------------------------",
                  "\n-------------------computation finished------------------------"}},
    // failures of a path or a run
    {txUfTooLarge, {"\n経路番号I=%d 終端パラメータuf=%g が大き過ぎる．経路設定し直し",
                    "\npath number I=%d end parameter uf=%g is too large. set the path again"}},
    {txLengthNotPositive, {"\n経路番号I=%d 経路長sf=%g が正の有限値でない．経路設定し直し",
                           "\npath number I=%d path length sf=%g is not a positive finite number. set the path again"}},
    {txLengthLimit, {"\n経路番号I=%d 経路長sf=%7.4f>%7.4f=smax限界を超えている．経路設定し直し",
                     "\npath number I=%d path length sf=%7.4f>%7.4f=smax is beyond the limit: choose smaller constants "
                     "for a shorter path"}},
    {txOverflow, {"\ncaltraj() I=%d AGV=%d 刻み数NN=%d>=%d=MAX 経路長長過ぎる．経路設定し直し",
                  "\ncaltraj() I=%d AGV=%d sample count NN=%d>=%d=MAX: the path is too long for the store"}},
    {txRunNotNumber, {"\ncaltraj() I=%d AGV=%d 計算値が数値でない．fnか経路の定数が極端．経路とfnを設定し直し",
                      "\ncaltraj() I=%d AGV=%d computed values are not numbers. fn or the path constants are "
                      "extreme. set the path and fn again"}},
    {txRunTooSharp, {"\ncaltraj() I=%d AGV=%d 経路が5msの刻みには急過ぎる．経路を長くするか緩やかにして設定し直し",
                     "\ncaltraj() I=%d AGV=%d the path is too sharp for the 5 ms step: make it longer or gentler"}},
    {txBatchTooLong, {"\n経路長=%6.3f 長過ぎる．経路パラメータ設定し直し",
                      "\npath length=%6.3f too long: choose smaller constants for a shorter path"}},
    {txDialogueTooLong, {"\ndialogue() I=%d 経路長長過ぎる．設定し直し",
                         "\ndialogue() I=%d path too long: set the path again with smaller constants"}},
    {txOverflowNotReached, {"\ncaltraj() I=%d AGV=%d 刻み数NN=%d>=%d=MAX 経路長長過ぎる．経路設定し直し",
                            "\ncaltraj() I=%d AGV=%d sample count NN=%d>=%d=MAX: the run did not reach the end"}},
    {txBatchNotReached, {"\n経路長=%6.3f 長過ぎる．経路パラメータ設定し直し",
                         "\npath length=%6.3f is not too long: a run did not reach the end within 3000 samples, "
                         "because the vehicle lost the path or fn is far outside 0.2-4 Hz. set the path or fn again"}},
    {txDialogueNotReached, {"\ndialogue() I=%d 経路長長過ぎる．設定し直し",
                            "\ndialogue() I=%d a run did not reach the end. set the path or fn again"}},
    {txRunRateLimited, {"\ncaltraj() I=%d AGV=%d 操舵速度が設定限界%g deg/sに走行の%.0f%%（%.2f s中）張り付いた．限界を広げて設定し直し",
                        "\ncaltraj() I=%d AGV=%d the steering rate stood at its set limit of %g deg/s for %.0f%% of the "
                        "run's %.2f s: set a wider limit"}},
    {txRunAngleLimited, {"\ncaltraj() I=%d AGV=%d 操舵角が設定限界%g°に走行の%.0f%%（%.2f s中）張り付いた．限界を広げて設定し直し",
                         "\ncaltraj() I=%d AGV=%d the steering angle stood at its set limit of %g° for %.0f%% of the "
                         "run's %.2f s: set a wider limit"}},
    {txBatchLimited, {"\n経路長=%6.3f 長過ぎない．設定した操舵限界のため終点に届かない",
                      "\npath length=%6.3f is not too long: a run did not reach the end within 3000 samples, because a "
                      "set steering limit held the vehicle back"}},
    {txDialogueLimited, {"\ndialogue() I=%d 設定した操舵限界で終点に届かない．経路と操舵限界を設定し直し",
                         "\ndialogue() I=%d a run did not reach the end, held back by a set steering limit. set the path "
                         "and the limits again"}},
    {txCauseHead, {"設定が原因かも知れない：", "the settings may be the cause: "}},
    {txCauseSeparator, {"，", ", "}},
    {txCauseDelay, {"遅れ τ=%g[ms]", "delay τ=%g[ms]"}},
    {txCauseNoise, {"雑音 σd=%g[m] σψ=%g[deg]", "noise σd=%g[m] σψ=%g[deg]"}},
    {txCauseVehicle, {"車両 Lw=%g[m] V1=%g V2=%g[m/s]", "vehicle Lw=%g[m] V1=%g V2=%g[m/s]"}},
    {txCauseSteerMax, {"操舵限界 φmax=%g[deg]", "steering limit phimax=%g[deg]"}},
    {txCauseSteerRate, {"操舵速度限界 %g[deg/s]", "steering rate limit %g[deg/s]"}},
    {txDialogueSettings, {"\ndialogue() I=%d 経路と初期偏差・操舵限界・センサを設定し直し",
                          "\ndialogue() I=%d set the path, and the offset, steering limits and sensor, again"}},
    // legend and key help
    {txHelpRed, {"\n\n(1) 理論経路（赤)", "\n\n(1) theoretical path (red)"}},
    {txHelpGreen, {"\n(2) FBなしのAGV走行軌道（緑）", "\n(2) AGV trajectory without FB (green)"}},
    {txHelpBlue, {"\n(2) FBありのAGV走行軌道（青）", "\n(2) AGV trajectory with FB (blue)"}},
    {txHelpKeysChange, {"\n・経路，終点位置姿勢の変更はキーで選択", "\n- the path and the end pose are changed by keys"}},
    {txHelpKeys, {"\n(1) 描画画面上でキーによる操作選択", "\n(1) operations chosen by keys in the drawing window"}},
    {txHelpKey1, {helpKeysJa.s, helpKeysEn.s}},
    {txHelpKeyc, {"\n(1-2) 'c'         : 経路変更のために文字画面へ",
                  "\n(1-2) 'c'         : to the text screen to change the path"}},
    {txHelpKeyP, {"\n(1-3) 'P' 'd' 'D' : 経路既知・経路未知・経路未知+経路推定 の選択，そのまま描画画面で",
                  "\n(1-3) 'P' 'd' 'D' : choice of path known / path unknown / path unknown+path estimation, "
                  "staying in the drawing window"}},
    {txHelpKeyf, {"\n(1-4) 'f'         : FBC系の固有振動数[Hz]の変更のために文字画面へ",
                  "\n(1-4) 'f'         : to the text screen to change the natural frequency [Hz] of the FBC loop"}},
    {txHelpDrawing, {"\n(2) 描画の選択", "\n(2) drawing"}},
    {txHelpKeys_s, {"\n(2-1) 's'            ：運動継続", "\n(2-1) 's'            : continue the motion"}},
    {txHelpKey0, {"\n(2-2) '0'            ：運動初期に戻す", "\n(2-2) '0'            : back to the start of the motion"}},
    {txHelpKeyx, {"\n(2-3) 'x' 'X' 'y' 'Y'：ロボット図の左右上下移動",
                  "\n(2-3) 'x' 'X' 'y' 'Y': move the robot view left, right, down, up"}},
    {txHelpKeyw, {"\n(2-4) 'w' 'W'：ロボット図の縮小拡大", "\n(2-4) 'w' 'W': shrink, enlarge the robot view"}},
    {txHelpEsc, {"\n(3)   ESC    ：終了", "\n(3)   ESC    : quit"}},
    {txAnyKey, {"\n\n任意キーで描画画面へ       ", "\n\nany key to the drawing window       "}},
    {txInputEnded, {"\n入力が終了した．プログラムを終了する", "\ninput has ended. the program ends"}},
    // the window
    {txWindowTitle, {windowTitleJa.s, windowTitleEn.s}},
    {txPlaySpeed, {"\n再生速度 %g倍", "\nplayback speed %gx"}},
    {txWindowTooLarge, {"\n画面が大きすぎて保存できない %dx%d", "\nwindow too large to save %dx%d"}},
    {txCannotSave, {"\n画面を保存できない %s : %s", "\ncannot save the window %s : %s"}},
    {txSaved, {"\n画面を保存した %s , %s", "\nsaved the window as %s , %s"}},
    {txSessionEnded, {"\nセッションを終了した．「もう一度」で始めから", "\nthe session has ended; \"start again\" begins anew"}},
    {txNoDisplay, {"agvsim: ディスプレイ %s を開けない．窓なしで計算するには agvsim-export を使う\n",
                   "agvsim: cannot open the display %s; agvsim-export computes the runs without a window\n"}},
    {txNoDisplaySet, {"agvsim: ディスプレイがない（DISPLAY も -display もない）．窓なしで計算するには agvsim-export を使う\n",
                      "agvsim: no display (neither DISPLAY nor -display is set); agvsim-export computes the runs "
                      "without a window\n"}},
    // the points file
    {txPointsUnreadable, {"%.200s: 点列ファイルを読めない (%s)\n", "%.200s: cannot read the points file (%s)\n"}},
    {txPointsReadError, {"%.200s:%lld: 読み込み中の誤り (%s)\n", "%.200s:%lld: error while reading (%s)\n"}},
    {txPointsTooFew, {"%.200s:%lld: 点が%d個しかない．%d個以上必要\n",
                      "%.200s:%lld: only %d points by the end of the file; at least %d are needed\n"}},
    {txPointsTooMany, {"%.200s:%lld: 点が%d個を超える\n", "%.200s:%lld: more than %d points\n"}},
    {txPointsNotIncreasing, {"%.200s:%lld: x=%s が前の点の x=%s より大きくない．xは増加し続けること\n",
                             "%.200s:%lld: x=%s is not greater than the previous point's x=%s; x must increase "
                             "strictly\n"}},
    {txPointsNotNumber, {"%.200s:%lld: \"%s\" は10進数でない\n", "%.200s:%lld: \"%s\" is not a decimal number\n"}},
    {txPointsNotFinite, {"%.200s:%lld: \"%s\" は有限の数でない\n", "%.200s:%lld: \"%s\" is not a finite number\n"}},
    {txPointsFieldCount, {"%.200s:%lld: 1行は x,y の2欄．%d欄ではない\n",
                          "%.200s:%lld: a line holds two fields, x,y, not %d\n"}},
    {txPointsLineTooLong, {"%.200s:%lld: 行が長過ぎる (%d文字まで)\n",
                           "%.200s:%lld: line too long (at most %d characters)\n"}},
    {txPointsNoName, {"点列ファイルの名前が空\n", "the points file's name is empty\n"}},
    // the scenario step
    {txOffsetPrompt, {"\n初期偏差 d0[m] ψ0[deg]=", "\ninitial offset d0 [m] psi0 [deg] ="}},
    {txTwoNumbers, {"\n 数値を2つ入力．入力し直し", "\n type two numbers. type them again"}},
    {txUnderflow, {"\n 0でない数が小さ過ぎて0になる．入力し直し",
                   "\n a number other than 0 is too small for a double, which would hold it as 0. type it again"}},
    {txOffsetNotFinite, {"\n 有限の数値でない．入力し直し", "\n not a finite number. type it again"}},
    {txOffsetD0Large, {"\n |d0|=%s[m]が限界%g[m]を超える．入力し直し",
                       "\n |d0|=%s[m] is beyond the limit %g[m]. type it again"}},
    {txOffsetPsi0Large, {"\n |ψ0|=%s[deg]が限界%g[deg]を超える．入力し直し",
                         "\n |psi0|=%s[deg] is beyond the limit %g[deg]. type it again"}},
    {txOffsetCurved, {"\n |d0|=%s[m]が始点から2mの最小曲率半径の半分%g[m]を超える．入力し直し",
                      "\n |d0|=%s[m] is beyond half the smallest radius of curvature in the first 2 m, %g[m]. "
                      "type it again"}},
    {txOffsetBehind, {"\n 横方向の線が経路の始点より後ろで経路と交わる．ψ0をd0と同じ符号か0にして入力し直し",
                      "\n the lateral line meets the path behind its start. give psi0 the sign of d0, or 0, and "
                      "type it again"}},
    {txSteerPrompt, {"\n操舵限界 φmax[deg] 速度[deg/s]=", "\nsteering limits phimax [deg] rate [deg/s] ="}},
    {txSteerRange, {"\n φmaxは%g～%g[deg]，速度は%g～%g[deg/s]．入力し直し",
                    "\n phimax from %g to %g [deg], rate from %g to %g [deg/s]. type them again"}},
    {txReportOffset, {"\n(1-5) 初期偏差 d0=%6.3f[m] ψ0=%6.2f[deg]", "\n(1-5) initial offset d0=%6.3f[m] psi0=%6.2f[deg]"}},
    {txReportSteerLimit, {"\n      操舵限界 φmax=%5.1f[deg] 速度=%6.1f[deg/s]",
                          "\n      steering limits phimax=%5.1f[deg] rate=%6.1f[deg/s]"}},
    {txReportVehicle, {"\n(1-6) 車両 軸距 Lw=%5.2f[m] 速度 V1=%5.2f V2=%5.2f[m/s]",
                       "\n(1-6) vehicle wheel base Lw=%5.2f[m] speeds V1=%5.2f V2=%5.2f[m/s]"}},
    {txSensorPrompt, {"\n遅れ τ[ms] 雑音 σd[m] σψ[deg]=", "\ndelay τ [ms], noise σd [m] σψ [deg] ="}},
    {txSensorRange, {"\n τは%g～%g[ms]で%g[ms]の倍数，σdは0～%g[m]，σψは0～%g[deg]．入力し直し",
                     "\n τ from %g to %g [ms] in multiples of %g [ms], σd from 0 to %g [m], σψ from 0 to %g [deg]. "
                     "type them again"}},
    {txThreeNumbers, {"\n 数値を3つ入力．入力し直し", "\n type three numbers. type them again"}},
    {txReportSensor, {"\n(1-7) センサ 遅れ τ=%4.0f[ms] 雑音 σd=%6.4f[m] σψ=%5.2f[deg]",
                      "\n(1-7) sensor delay τ=%4.0f[ms] noise σd=%6.4f[m] σψ=%5.2f[deg]"}},
};

// A pair is sound when both texts are there and not empty and the English has
// the Japanese printf conversions.
constexpr bool soundpair(const Bilingual& b) {
  // The order of the tests matters: the pointers are compared with null before their first
  // characters are read, and sameconversions comes last, when both are known to be strings. Equal
  // conversions are required because a caller passes one argument list whichever language is
  // chosen. If one text had %d where the other has %g, printf would read an int as a double in one
  // language only, which is undefined behaviour.
  return b.ja != nullptr && b.en != nullptr && b.ja[0] != '\0' && b.en[0] != '\0' && sameconversions(b.ja, b.en);
}

constexpr bool catalogueok() {
  // The size of entries follows from its initializers, so a missing or surplus row shows up here.
  // Testing it first also keeps the loop inside the array: with a row too few, entries[NTEXT - 1]
  // would lie past the end, and the build would stop on that access and not on the assertion's
  // message.
  if (sizeof entries / sizeof entries[0] != NTEXT) return false;
  // Each row has to sit at the index its id gives. If the rows for ids 4 and 5 were swapped,
  // entries[4].id would be 5 and the check would fail at i = 4. A repeated id fails too, since it
  // can match one position at most.
  for (int i = 0; i < NTEXT; i++)
    if (entries[i].id != i || !soundpair(entries[i].t)) return false;
  return true;
}

// The report prints every mechanism's own lines, so every row's pair is checked
// as the catalogue's entries are; the composed lists must have fitted.
constexpr bool mechanismtextsok() {
  // Rows 0 to 2 of the mechanism table are also copied into the catalogue as the txReportAgv and
  // txReportGains entries and are checked there a second time. This loop covers the table at its
  // full length, so a row without a catalogue entry is checked too.
  for (const MechanismTexts& row : mechanismTable)
    if (!soundpair(row.typeLine) || !soundpair(row.gainsLine)) return false;
  // A list that was cut short may still be a valid pair of strings, so soundpair alone would not
  // notice it.
  for (const ComposedText* t : composedTexts)
    if (!t->complete) return false;
  return true;
}

// Both checks run during compilation and cost nothing at run time. Since a failure stops the
// build, the functions below can return a text without testing it for null or for an empty string.
static_assert(catalogueok(), "every text needs its translation, with the same printf conversions, in TextId order");
static_assert(mechanismtextsok(), "every mechanism's report lines need their translation, with the same printf "
                                  "conversions, and the lists of the mechanisms must fit composedMax");

}  // namespace

// id must be one of the NTEXT entries; it is used as an index without a range check. The returned
// string has static storage: it stays valid until the program ends and must not be freed. Passing
// the language here gives a text in either one without changing the global setting. Many texts are
// printf formats, so the caller has to supply the arguments their conversions ask for.
const char* textin(TextId id, Language lang) {
  const Bilingual& b = entries[id].t;
  // Japanese is the answer for every value other than langEn, so a third language would need a
  // change both here and in pick.
  return lang == langEn ? b.en : b.ja;
}

const char* text(TextId id) { return textin(id, language); }

char* copytext(char* out, size_t room, const char* text) {
  size_t n = std::strlen(text);
  if (n >= room) {
    n = room - 1;
    // back over the continuation bytes 10xxxxxx to the start of the character cut
    size_t start = n;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    n = start;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
  return out;
}

// Makes the same choice as text() for a pair that is not looked up by TextId, such as a typeLine
// or gainsLine of the mechanism table.
const char* pick(const Bilingual& b) { return language == langEn ? b.en : b.ja; }

// Accepts exactly "ja" or "en": "JA", "ja_JP" and an empty string are refused, and locale names
// are left to localelanguage. Null is turned away first because strcmp must not be given one. On
// 0, lang keeps the value it had, which chooselanguage passes on to its own caller.
int parselanguage(const char* name, Language& lang) {
  if (name == nullptr) return 0;
  if (std::strcmp(name, "ja") == 0) {
    lang = langJa;
    return 1;
  }
  if (std::strcmp(name, "en") == 0) {
    lang = langEn;
    return 1;
  }
  return 0;
}

// Same choice with Japanese as the fallback; a caller that wants another default uses the overload
// with five arguments.
int chooselanguage(const char* option, const char* variable, Language& lang, const char*& bad) {
  return chooselanguage(option, variable, langJa, lang, bad);
}

// The option goes before the variable even when it is wrong: option "fr" with variable "en"
// returns 0 and does not go on to "en". An empty option counts as given and is refused, unlike an
// empty variable. On success bad is null; on failure it points at the refused name for the
// caller's message, and lang is unchanged. That name is the caller's own string, not a copy, so it
// has to live as long as bad is used.
int chooselanguage(const char* option, const char* variable, Language fallback, Language& lang, const char*& bad) {
  // an empty variable counts as not set, as in the shell's own use of variables
  const char* name = option != nullptr ? option : (variable != nullptr && variable[0] != '\0' ? variable : nullptr);
  bad = nullptr;
  // Having neither an option nor a variable is no error: the fallback is used and bad stays null.
  if (name == nullptr) {
    lang = fallback;
    return 1;
  }
  if (parselanguage(name, lang)) return 1;
  bad = name;
  return 0;
}

// Takes the values of the three locale variables as arguments and does not read the environment
// itself; each may be null. With lcAll empty, lcMessages null and lang "ja_JP.UTF-8" the result is
// Japanese. With lcAll "C" and the same lang it is English, because the first value set decides
// even if it names no language of this program.
Language localelanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  // The first one set and not empty decides, as the C library reads them for messages.
  const char* name = nullptr;
  // The order of the list is the order of precedence, and the break keeps a later variable from
  // replacing an earlier one.
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (v != nullptr && v[0] != '\0') {
      name = v;
      break;
    }
  }
  // The null test has to come first, since strncmp may not be given a null pointer. Once past this
  // line, name starts with "ja", so index 2 lies within the string or on its terminating NUL.
  if (name == nullptr || std::strncmp(name, "ja", 2) != 0) return langEn;
  // language, then _territory, .codeset and @modifier, each optional
  const char after = name[2];
  // Checking the character after "ja" separates the language from longer words that begin the same
  // way: "ja", "ja_JP.UTF-8" and "ja.UTF-8" give Japanese, while "jav" gives English. What follows
  // the separator is not examined.
  return (after == '\0' || after == '_' || after == '.' || after == '@') ? langJa : langEn;
}
