// Whole dialogue passes driven by a script, compared with the exact transcript.
#include <gtest/gtest.h>

#include "scripted.h"
#include "texts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conio.h"
#include "app/session.h"
#include "control/gains.h"
#include "control/scenario.h"
#include "sim/shown.h"
#include "path/pathsetup.h"
#include "app/selection.h"
#include "app/startup.h"
#include "view/viewstate.h"

namespace {

const std::string title =
    "\n\n移動ロボット(AGV)の走行のフィードバック制御"
    "\n・(1)2DW1C, (2)1FDW1FS, (3)1RDW1FS AGV機構"
    "\n・(P)経路既知, (d)経路未知，(D)経路未知・曲率推定"
    "\n・これらの組み合わせの走行シミュレーション"
    "\n\n(1) AGV機構(1:2DW1C, 2:1FDW1FS, 3:1RDW1FS)の選択は描画画面で";
std::string titleOf(int agv) {
  return title + "\n    初めは" + std::to_string(agv) + "を描画するように設定している";
}
const std::string oldPath = "\n\n(2) 旧経路 :";
const std::string choose = "\n    下記の経路のどれかを選択";
const std::string prompt15 = "\n I=15 : 円弧 r=R を選択 R n(=任意正数)=";
std::string schemeNote(char scheme) {
  return std::string("\n(3) P:経路既知・FBC，d:経路未知・FBC，D:経路未知・曲率推定・FBC") +
         "\n    の選択は描画画面で" + "\n    初めは" + scheme + "を描画するように設定している";
}
const std::string fnPrompt = "\n(4) FBC系の固有周波数[Hz]入力 fn(0.2Hz～4Hz)=";
std::string fnEcho(const char* fn) {
  return std::string("      固有振動数fn=") + fn + "[Hz]  減衰比はζ=1.0とする";
}
const std::string fnRefused = "\n fn は0より大きい値を入力し直し";
const std::string fnNotFinite = "\n fn は有限の値を入力し直し";
const std::string inputEnd = "\n入力が終了した．プログラムを終了する";

const std::string reportHead = "\n\n/*************** 設定したAGVの経路生成条件 ************************/";
const std::string reportTail = "\n/***********************************************************************/\n";
const std::string agv1Lines =
    "\n(1-1) 1:2DW1Cタイプ"
    "\n(1-2) 駆動最大速度    Vmax= 2.00[m/s]"
    "\n(1-4) 最小旋回半径  Ra= 1.00[m]"
    "\n(2)経路追従フィードバック制御方式";
const std::string schemeP = "\n(2-2) 経路既知：可変速，(経路ずれ・角度誤差)のFBC";
const std::string gainsFn1 =
    "\n 単純FB制御：FB系の固有周波数と減衰比 fn= 1.000[Hz]  ζ= 1.000"
    "\n 2DW1C機構    位置角度のFBゲイン    Kd=29.609   Kth=14.137  KI1= 2.094"
    "\n 1FDW1FS機構  位置角度のFBゲイン    Kd=248.050   Kth=118.435  Kfi=18.850"
    "\n 1RDW1FS機構  位置角度のFBゲイン    Kd=248.050   Kth=118.435  Kfi=18.850"
    "\n(3) CP運動（経路既知）";
const std::string cosineDefaults =
    "\n (3-1)  余弦関数 y=A*(1-cos(2πx/L)) A=1.00 L=2.00 波数n=2.0"
    "\n        経路長 sf= 9.2196[m] xf= 4.000[m]";
const std::string unitCircle =
    "\n (3-15) 円弧 r=R R=1.00 巻数n=1.00"
    "\n        経路長 sf= 6.2832[m] θf=360.00°";
// the report of the first pass: AGV 1, scheme 'P', fn = 1 Hz, then the dialogue's "\n"
std::string reportFn1(const std::string& pathLines) {
  return reportHead + agv1Lines + schemeP + gainsFn1 + pathLines + reportTail + "\n";
}
const std::string computing = "\n\n          只今計算中．．．．．．．\n";
const std::string progress =
    "\n\n          AGV=1 計算終わり 次はAGV=2を計算\n"
    "\n\n          AGV=2 計算終わり 次はAGV=3を計算\n";
const std::string finished = "\n-------------------計算終了------------------------";
const std::string keyHelp =
    "\n\n(1) 理論経路（赤)"
    "\n(2) FBなしのAGV走行軌道（緑）"
    "\n(2) FBありのAGV走行軌道（青）"
    "\n・経路，終点位置姿勢の変更はキーで選択"
    "\n(1) 描画画面上でキーによる操作選択"
    "\n(1-1) '1' '2' '3' : AGVのタイプ選択，そのまま描画画面で"
    "\n(1-2) 'c'         : 経路変更のために文字画面へ"
    "\n(1-3) 'P' 'd' 'D' : 経路既知・経路未知・経路未知+経路推定 の選択，そのまま描画画面で"
    "\n(1-4) 'f'         : FBC系の固有振動数[Hz]の変更のために文字画面へ"
    "\n(2) 描画の選択"
    "\n(2-1) 's'            ：運動継続"
    "\n(2-2) '0'            ：運動初期に戻す"
    "\n(2-3) 'x' 'X' 'y' 'Y'：ロボット図の左右上下移動"
    "\n(2-4) 'w' 'W'：ロボット図の縮小拡大"
    "\n(3)   ESC    ：終了"
    "\n\n任意キーで描画画面へ       ";
// from the computation to the key prompt, when all three mechanisms succeed
const std::string computed = computing + progress + finished + keyHelp;

// The first pass with the cosine defaults up to the key read.
const std::string cosinePass = titleOf(1) + oldPath + choose + menu + prompt1 + schemeNote('P') + fnPrompt +
                               fnEcho("1.00") + reportFn1(cosineDefaults) + computed;

class Dialogue : public ::testing::Test {
 protected:
  DialogueResult run(const std::string& input) { return scripted(input, text, dialogue); }
  void SetUp() override { startup(); }
  std::string text;
};

TEST_F(Dialogue, FirstPassWithTheCosineDefaults) {
  ASSERT_EQ(run("1\n1 2 2\n1\n\n"), dialogueDone);
  // the empty line is the key: Enter, echoed as " \n"
  EXPECT_EQ(text, cosinePass + " \n");
  EXPECT_EQ(shownMode, 2);
  EXPECT_EQ(view.zoom, baseScale);
  EXPECT_EQ(view.refStep, 0);
  EXPECT_EQ(view.runStep, 0);
  EXPECT_DOUBLE_EQ(omegaN, 2.0 * 3.14159265358979);
  EXPECT_EQ(zeta, 1.0);
  EXPECT_DOUBLE_EQ(dPhiStep, 0.15);
  // the CP run of the cosine goes from (0, 0) to (4, 0) through y = 2
  for (int a = 0; a < 3; a++) {
    EXPECT_NEAR(view.extents[a].max, 4.0, 0.1) << a;
    EXPECT_NEAR(view.extents[a].min, 0.0, 0.05) << a;
    EXPECT_NEAR(view.extents[a].maxAbs, 4.0, 0.1) << a;
  }
}

// Type-ahead, empty lines and a typed key with more on its line.
TEST_F(Dialogue, TypedAheadAnswersAndAKeyServeTheSamePass) {
  ASSERT_EQ(run("\n\n1 1 2 2 1\nxyz\n"), dialogueDone);
  EXPECT_EQ(text, cosinePass + " x");
}

// A script that ends with the fn answer still completes the pass.
TEST_F(Dialogue, EndOfInputAtTheKeyCompletesThePass) {
  ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
  EXPECT_EQ(text, cosinePass);
  startup();
  ASSERT_EQ(run("1 1 2 2 1"), dialogueDone);
  EXPECT_EQ(text, cosinePass);
}

// 150.80 m > 150 m: the message of setpath's check and of the dialogue's.
TEST_F(Dialogue, ATooLongPathIsRefusedTwiceThenTheMenuReturns) {
  ASSERT_EQ(run("15\n20 1.2\n15\n1 1\n1\n"), dialogueDone);
  const std::string tooLong = "\n経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し";
  EXPECT_EQ(text, titleOf(1) + oldPath + choose + menu + prompt15 + tooLong + tooLong + choose + menu + prompt15 +
                      schemeNote('P') + fnPrompt + fnEcho("1.00") + reportFn1(unitCircle) + computed);
}

// A denormal wavelength collapses the cosine to a length of 0: refused like a
// path that is too long, with its own message, then the menu again.
TEST_F(Dialogue, APathOfNoLengthIsRefusedTwiceThenTheMenuReturns) {
  ASSERT_EQ(run("1\n1 1e-320 2\n1\n1 2 2\n1\n"), dialogueDone);
  const std::string noLength = "\n経路番号I=1 経路長sf=0 が正の有限値でない．経路設定し直し";
  EXPECT_EQ(text, titleOf(1) + oldPath + choose + menu + prompt1 + noLength + noLength + choose + menu + prompt1 +
                      schemeNote('P') + fnPrompt + fnEcho("1.00") + reportFn1(cosineDefaults) + computed);
}

// About 83 m is accepted, but the CP run at 0.5 m/s needs over 3300 samples:
// three messages, then the path section with the old path, then fn again.
TEST_F(Dialogue, APathThatOverflowsTheStoreAsksForANewPath) {
  ASSERT_EQ(run("15\n12 1.1\n1\n15\n1 1\n1\n"), dialogueDone);
  const std::string circle12 =
      "\n (3-15) 円弧 r=R R=12.00 巻数n=1.10"
      "\n        経路長 sf=82.9380[m] θf=396.00°";
  const std::string overflow =
      "\ncaltraj() I=15 AGV=1 刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し"
      "\n経路長=82.938 長過ぎる．経路パラメータ設定し直し"
      "\ndialogue() I=15 経路長長過ぎる．設定し直し";
  EXPECT_EQ(text, titleOf(1) + oldPath + choose + menu + prompt15 + schemeNote('P') + fnPrompt + fnEcho("1.00") +
                      reportFn1(circle12) + computing + overflow + oldPath +
                      "\n I=15 : 円弧 r=R R=12.00[m] 巻数n= 1.1000" + choose + menu + prompt15 +
                      schemeNote('P') + fnPrompt + fnEcho("1.00") + reportFn1(unitCircle) + computed);
}

// At 50 Hz the gains are sound, but the loop is too fast for the integration
// step on the rose and its state stops being a number: the message names fn
// and the path constants, neither the batch nor the dialogue calls the path too
// long, and the path section comes back (then fn).
TEST_F(Dialogue, ARunThatStopsBeingANumberAsksForPathAndFnAgain) {
  ASSERT_EQ(run("14\n1 3\n50\n"), dialogueEnd);
  const std::string after =
      computing + "\ncaltraj() I=14 AGV=1 計算値が数値でない．fnか経路の定数が極端．経路とfnを設定し直し" + oldPath +
      "\n I=14 : 正葉線 r=A*sin(nβ) A= 1.00[m] n= 3.0000" + choose + menu + inputEnd;
  ASSERT_GE(text.size(), after.size());
  EXPECT_EQ(text.substr(text.size() - after.size()), after);
  EXPECT_EQ(text.find("長過ぎる"), std::string::npos);
  EXPECT_NE(text.find(fnEcho("50.00")), std::string::npos);
}

TEST_F(Dialogue, NumbersThatAreNoPathAndBadConstantsAskAgain) {
  ASSERT_EQ(run("10\n0\nabc\n1\n1 -2 2\n1 0 2\nnan 2 2\n\n1 2 2\n1\n"), dialogueDone);
  EXPECT_EQ(text, titleOf(1) + oldPath + choose + menu + "\n I=10  やり直し" + menu + menu + notNumber + menu +
                      prompt1 + prompt1 + prompt1 + prompt1 + schemeNote('P') + fnPrompt + fnEcho("1.00") +
                      reportFn1(cosineDefaults) + computed);
}

// fn must be a number greater than 0; above 4 Hz is allowed. nan and inf are
// not finite, which their message says.
TEST_F(Dialogue, FnIsAskedAgainUntilItIsGreaterThanZero) {
  ASSERT_EQ(run("1\n1 2 2\n0\n-1\nnan\ninf\nabc 1\n\n1\n"), dialogueDone);
  EXPECT_EQ(text, titleOf(1) + oldPath + choose + menu + prompt1 + schemeNote('P') + fnPrompt + fnRefused + fnPrompt +
                      fnRefused + fnPrompt + fnNotFinite + fnPrompt + fnNotFinite + fnPrompt + notNumber + fnPrompt +
                      fnEcho("1.00") + reportFn1(cosineDefaults) + computed);
}

// An fn whose gains underflow to 0 (with 0/0 for KI1) or overflow cannot close
// a loop: refused at the prompt, naming the value; slow and fast values whose
// gains are sound are kept.
TEST_F(Dialogue, FnWhoseGainsAreNotFinitePositiveIsAskedAgain) {
  ASSERT_EQ(run("1\n1 2 2\n1e-300\n1e200\n-inf\n0.05\n"), dialogueDone);
  const std::string report =
      reportHead + agv1Lines + schemeP +
      "\n 単純FB制御：FB系の固有周波数と減衰比 fn= 0.050[Hz]  ζ= 1.000"
      "\n 2DW1C機構    位置角度のFBゲイン    Kd= 0.074   Kth= 0.707  KI1= 0.105"
      "\n 1FDW1FS機構  位置角度のFBゲイン    Kd= 0.031   Kth= 0.296  Kfi= 0.942"
      "\n 1RDW1FS機構  位置角度のFBゲイン    Kd= 0.031   Kth= 0.296  Kfi= 0.942"
      "\n(3) CP運動（経路既知）" +
      cosineDefaults + reportTail + "\n";
  const std::string head = titleOf(1) + oldPath + choose + menu + prompt1 + schemeNote('P') + fnPrompt;
  EXPECT_EQ(text.substr(0, text.find(report)),
            head + "\n fn=1e-300 ではFBゲインが有限の正値にならない．入力し直し" + fnPrompt +
                "\n fn=1e+200 ではFBゲインが有限の正値にならない．入力し直し" + fnPrompt + fnNotFinite + fnPrompt +
                fnEcho("0.05"));
  EXPECT_NE(text.find(report), std::string::npos) << text;
}

// An fn that would print as zero is echoed with its digits.
TEST_F(Dialogue, ATinyFnIsEchoedWithItsDigits) {
  ASSERT_EQ(run("1\n1 2 2\n1e-6\n"), dialogueDone);
  EXPECT_NE(text.find(fnEcho("1e-06")), std::string::npos) << text;
  EXPECT_NE(text.find("fn= 1e-06[Hz]"), std::string::npos) << text;
}

// After 'c' the old path's line heads the path section; AGV and scheme stay.
TEST_F(Dialogue, ReentryAfterCShowsTheOldPath) {
  ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
  lastKey = 'c';
  AGV = 2;
  scheme = 'd';
  view.zoom = 0.7;
  view.refStep = 12;
  view.runStep = 30;
  view.panX = 0.3;
  ASSERT_EQ(run("3\n1 1\n2\n"), dialogueDone);
  const std::string report =
      reportHead +
      "\n(1-1) 2:1FDW1FSタイプ"
      "\n(1-2) 駆動最大速度    Vmax= 2.00[m/s]"
      "\n(1-3) ステアリング最大速度= 3.00[rad/s]"
      "\n      dt=0.0500[s]で変えられる最大角度= 8.5944[deg]"
      "\n(1-4) 最小旋回半径  Ra= 1.00[m]"
      "\n(2)経路追従フィードバック制御方式"
      "\n(2-3) 経路未知：等速，(経路ずれ・角度誤差)のFBC"
      "\n 単純FB制御：FB系の固有周波数と減衰比 fn= 2.000[Hz]  ζ= 1.000"
      "\n 2DW1C機構    位置角度のFBゲイン    Kd=118.435   Kth=28.274  KI1= 4.189"
      "\n 1FDW1FS機構  位置角度のFBゲイン    Kd=1984.402   Kth=473.741  Kfi=37.699"
      "\n 1RDW1FS機構  位置角度のFBゲイン    Kd=1984.402   Kth=473.741  Kfi=37.699"
      "\n(3) CP運動（経路既知）"
      "\n (3-3)  2次関数 y=A*(x/L)^2 A=1.00 L=1.00"
      "\n        経路長 sf= 1.4789[m] xf= 1.000[m]" +
      reportTail + "\n";
  EXPECT_EQ(text, titleOf(2) + oldPath + "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) A= 1.00[m] L= 2.00[m] 波数n=2.0" +
                      choose + menu + prompt3 + schemeNote('d') + fnPrompt + fnEcho("2.00") + report + computed);
  EXPECT_EQ(shownMode, 3);
  EXPECT_EQ(view.zoom, baseScale);
  EXPECT_EQ(view.refStep, 0);
  EXPECT_EQ(view.runStep, 0);
  EXPECT_EQ(view.panX, 0.3);
}

// After 'f' the path and its section are skipped: title, then fn.
TEST_F(Dialogue, ReentryAfterFAsksForFnOnly) {
  ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
  lastKey = 'f';
  scheme = 'D';
  const std::string report =
      reportHead + agv1Lines + "\n(2-4) 経路未知：経路曲率推定による可変速，(経路ずれ・角度誤差)のFBC" +
      "\n 単純FB制御：FB系の固有周波数と減衰比 fn= 0.500[Hz]  ζ= 1.000"
      "\n 2DW1C機構    位置角度のFBゲイン    Kd= 7.402   Kth= 7.069  KI1= 1.047"
      "\n 1FDW1FS機構  位置角度のFBゲイン    Kd=31.006   Kth=29.609  Kfi= 9.425"
      "\n 1RDW1FS機構  位置角度のFBゲイン    Kd=31.006   Kth=29.609  Kfi= 9.425"
      "\n(3) CP運動（経路既知）" +
      cosineDefaults + reportTail + "\n";
  ASSERT_EQ(run("0.5\nD\n"), dialogueDone);
  EXPECT_EQ(text, titleOf(1) + fnPrompt + fnEcho("0.50") + report + computed + " D");
  EXPECT_EQ(shownMode, 4);
}

TEST_F(Dialogue, EndOfInputEndsTheDialogueAtEveryNumericRead) {
  struct Case {
    const char* input;
    std::string before;  // output before the end message
  };
  const std::string head = titleOf(1) + oldPath + choose + menu;
  const Case cases[] = {
      {"", head},
      {"\n  \n", head},
      {"abc\n", head + notNumber + menu},
      {"10", head + "\n I=10  やり直し" + menu},
      {"1\n", head + prompt1},
      {"1\n1 2", head + prompt1},
      {"1\n1 x 2", head + prompt1 + notNumber + prompt1},
      {"1\n1 2 2\n", head + prompt1 + schemeNote('P') + fnPrompt},
      {"1\n1 2 2\n0\n", head + prompt1 + schemeNote('P') + fnPrompt + fnRefused + fnPrompt},
      {"15\n20 1.2\n", head + prompt15 +
                           "\n経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し"
                           "\n経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し" +
                           choose + menu},
  };
  for (const Case& c : cases) {
    startup();
    EXPECT_EQ(run(c.input), dialogueEnd) << "'" << c.input << "'";
    EXPECT_EQ(text, c.before + inputEnd) << "'" << c.input << "'";
  }
  // and at the fn read of a pass after 'f'
  ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
  lastKey = 'f';
  EXPECT_EQ(run(""), dialogueEnd);
  EXPECT_EQ(text, titleOf(1) + fnPrompt + inputEnd);
}

}  // namespace

namespace {

// The scenario step of the key 'o' on the cosine's defaults: bad lines are told
// apart and asked again (no number, a wrong count, each limit of the offset),
// then the limits (out of range, then set); the same path and fn are computed
// with the offset and the limits in the report. A second 'o' keeps the limits
// with an empty line and clears the offset with 0 0: the report is the plain
// one again.
TEST_F(Dialogue, KeyOAsksForTheOffsetAndTheLimitsAndComputesTheSamePathAndFn) {
  ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
  lastKey = 'o';
  AGV = 2;
  ASSERT_EQ(run("x y\n0.1\n0.1 0 3\n0.6 0\n0.5000001 0\n0.01 31\n0.06 0\n-0.04 3\n0.04 10\n100 10\n10\n10 60\n\nP\n"),
            dialogueDone);
  const std::string offsetPrompt = "\n初期偏差 d0[m] ψ0[deg]=";
  const std::string steerPrompt = "\n操舵限界 φmax[deg] 速度[deg/s]=";
  const std::string sensorPrompt = "\n遅れ τ[ms] 雑音 σd[m] σψ[deg]=";
  const std::string two = "\n 数値を2つ入力．入力し直し";
  const std::string range = "\n φmaxは0.5～89.9[deg]，速度は1～10000[deg/s]．入力し直し";
  const std::string agv2Lines =
      "\n(1-1) 2:1FDW1FSタイプ"
      "\n(1-2) 駆動最大速度    Vmax= 2.00[m/s]"
      "\n(1-3) ステアリング最大速度= 1.05[rad/s]"
      "\n      dt=0.0500[s]で変えられる最大角度= 3.0000[deg]"
      "\n      操舵限界 φmax= 10.0[deg] 速度=  60.0[deg/s]"
      "\n(1-4) 最小旋回半径  Ra= 1.00[m]"
      "\n(1-5) 初期偏差 d0= 0.040[m] ψ0= 10.00[deg]"
      "\n(2)経路追従フィードバック制御方式";
  EXPECT_EQ(text, titleOf(2) + offsetPrompt + notNumber + offsetPrompt + two + offsetPrompt + two + offsetPrompt +
                      "\n |d0|=0.6[m]が限界0.5[m]を超える．入力し直し" + offsetPrompt +
                      // a refused value with every digit it has, never rounded onto its limit
                      "\n |d0|=0.5000001[m]が限界0.5[m]を超える．入力し直し" + offsetPrompt +
                      "\n |ψ0|=31[deg]が限界30[deg]を超える．入力し直し" + offsetPrompt +
                      "\n |d0|=0.06[m]が始点から2mの最小曲率半径の半分0.0506606[m]を超える．入力し直し" +
                      offsetPrompt +
                      "\n 横方向の線が経路の始点より後ろで経路と交わる．ψ0をd0と同じ符号か0にして入力し直し" +
                      offsetPrompt + steerPrompt + range + steerPrompt + two + steerPrompt + sensorPrompt + fnEcho("1.00") +
                      reportHead + agv2Lines + schemeP + gainsFn1 + cosineDefaults + reportTail + "\n" + computed +
                      " P");
  EXPECT_TRUE(scenario.offsetSet);
  EXPECT_EQ(scenario.d0, 0.04);
  EXPECT_EQ(scenario.phiMax, 10.0 * PI / 180.0);

  AGV = 1;
  ASSERT_EQ(run("0 0\n\n\nP\n"), dialogueDone);
  EXPECT_EQ(text, titleOf(1) + offsetPrompt + steerPrompt + sensorPrompt + fnEcho("1.00") + reportFn1(cosineDefaults) +
                      computed + " P");
  EXPECT_FALSE(scenario.offsetSet);
  EXPECT_TRUE(limitsset());
  scenario = scenarioDefaults;
}

// The sensor's question after the limits: three numbers in their ranges, or
// Enter that keeps them; the report names a late or noisy sensor.
TEST_F(Dialogue, KeyOAsksForTheSensorsDelayAndNoise) {
  ASSERT_EQ(run("3\n0 6\n1\n"), dialogueDone);
  lastKey = 'o';
  AGV = 1;
  const std::string sensorPrompt = "\n遅れ τ[ms] 雑音 σd[m] σψ[deg]=";
  const std::string range = "\n τは0～1000[ms]で5[ms]の倍数，σdは0～1[m]，σψは0～90[deg]．入力し直し";
  const std::string three = "\n 数値を3つ入力．入力し直し";
  const std::string underflow = "\n 0でない数が小さ過ぎて0になる．入力し直し";
  // a noise no run survives is refused at the prompt, as is one that would be read as 0
  ASSERT_EQ(run("0 0\n\n7 0 0\n40 0.01\n40 -0.01 0\nx 0 0\n1005 0 0\n5 1e308 1e308\n0 1.001 0\n0 0 90.01\n"
                "0 1e-400 0\n40 0.01 0.5\nP\n"),
            dialogueDone);
  EXPECT_NE(text.find(sensorPrompt + range + sensorPrompt + three + sensorPrompt + range + sensorPrompt + notNumber +
                      sensorPrompt + range + sensorPrompt + range + sensorPrompt + range + sensorPrompt + range +
                      sensorPrompt + underflow + sensorPrompt + fnEcho("1.00")),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n(1-4) 最小旋回半径  Ra= 1.00[m]\n(1-7) センサ 遅れ τ=  40[ms] 雑音 σd=0.0100[m] σψ= 0.50[deg]"
                      "\n(2)経路追従フィードバック制御方式"),
            std::string::npos)
      << text;
  EXPECT_EQ(loopTuning.sensor.delaySteps, 8);
  EXPECT_EQ(loopTuning.sensor.sigmaD, 0.01);
  EXPECT_EQ(loopTuning.sensor.sigmaPsiDeg, 0.5);
  // Enter keeps the sensor; 0 0 0 makes it perfect again, and the report says nothing of it
  ASSERT_EQ(run("0 0\n\n\nP\n"), dialogueDone);
  EXPECT_EQ(loopTuning.sensor.delaySteps, 8);
  EXPECT_NE(text.find("(1-7)"), std::string::npos);
  ASSERT_EQ(run("0 0\n\n0 0 0\nP\n"), dialogueDone);
  EXPECT_FALSE(sensoractive(loopTuning.sensor));
  EXPECT_EQ(text.find("(1-7)"), std::string::npos) << text;
  loopTuning.sensor = perfectSensor;
}

// A run held back by a steering limit set at 'o' names the limit, and the
// limits are asked for again after the path, before fn.
TEST_F(Dialogue, ARunHeldBackByASetLimitAsksForThePathAndTheLimitsAgain) {
  ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
  lastKey = 'o';
  AGV = 2;
  ASSERT_EQ(run("0 0\n10 1\n\n1\n1 2 2\n0 0\n10 60\n\n1\nP\n"), dialogueDone);
  const std::string offsetPrompt = "\n初期偏差 d0[m] ψ0[deg]=";
  const std::string steerPrompt = "\n操舵限界 φmax[deg] 速度[deg/s]=";
  const std::string sensorPrompt = "\n遅れ τ[ms] 雑音 σd[m] σψ[deg]=";
  const std::string held =
      "\ncaltraj() I=1 AGV=2 刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し"
      "\ncaltraj() I=1 AGV=2 操舵速度が設定限界1 deg/sに走行の61%（150.00 s中）張り付いた．限界を広げて設定し直し"
      "\n経路長= 9.220 長過ぎない．設定した操舵限界のため終点に届かない"
      "\ndialogue() I=1 設定した操舵限界で終点に届かない．経路と操舵限界を設定し直し" +
      oldPath;
  const size_t at = text.find(held);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find(prompt1 + schemeNote('P') + offsetPrompt + steerPrompt + sensorPrompt + fnPrompt, at),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - computed.size() - 2), computed + " P");
  EXPECT_EQ(scenario.rateMax, 60.0 * PI / 180.0);
  scenario = scenarioDefaults;
}

// A run that fails while the sensor is set at 'o' names the sensor as a
// possible cause after the failure's messages, and the settings of 'o' are
// asked for again after the path, before fn: a sensor no run survives can be
// taken back.
TEST_F(Dialogue, ARunFailingWithASetSensorNamesItAndAsksForTheSettingsAgain) {
  ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
  lastKey = 'o';
  ASSERT_EQ(run("0 0\n\n0 0.01 0\nP\n"), dialogueDone);
  // the circle of 12 m turned 1.1 times overflows the store, noise or none
  lastKey = 'c';
  AGV = 2;
  ASSERT_EQ(run("15\n12 1.1\n1\n1\n1 2 2\n0 0\n\n0 0 0\n1\nP\n"), dialogueDone);
  const std::string offsetPrompt = "\n初期偏差 d0[m] ψ0[deg]=";
  const std::string steerPrompt = "\n操舵限界 φmax[deg] 速度[deg/s]=";
  const std::string sensorPrompt = "\n遅れ τ[ms] 雑音 σd[m] σψ[deg]=";
  const std::string failed =
      "\ncaltraj() I=15 AGV=1 刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し"
      "\n経路長=82.938 長過ぎる．経路パラメータ設定し直し"
      "\n設定が原因かも知れない：雑音 σd=0.01[m] σψ=0[deg]"
      "\ndialogue() I=15 経路長長過ぎる．設定し直し"
      "\ndialogue() I=15 経路と初期偏差・操舵限界・センサを設定し直し" +
      oldPath;
  const size_t at = text.find(failed);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find(prompt1 + schemeNote('P') + offsetPrompt + steerPrompt + sensorPrompt + fnPrompt, at),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - computed.size() - 2), computed + " P");
  EXPECT_FALSE(sensoractive(loopTuning.sensor));
  loopTuning.sensor = perfectSensor;
}

// An offset kept from one path that the next path cannot take is refused when
// that path is chosen, and asked for again before fn.
TEST_F(Dialogue, AnOffsetTheNewPathRefusesIsAskedForAgain) {
  ASSERT_EQ(run("3\n0 6\n1\n"), dialogueDone);
  setoffset(0.2, 0.0);
  lastKey = 'c';
  ASSERT_EQ(run("1\n1 2 2\n0.04 0\n1\nP\n"), dialogueDone);
  EXPECT_NE(text.find(prompt1 + schemeNote('P') +
                      "\n |d0|=0.2[m]が始点から2mの最小曲率半径の半分0.0506606[m]を超える．入力し直し"
                      "\n初期偏差 d0[m] ψ0[deg]=" + fnPrompt),
            std::string::npos)
      << text;
  EXPECT_EQ(scenario.d0, 0.04);
  scenario = scenarioDefaults;
}

// The offset's line is read whole, however long, in the decimal grammar of
// the exporter's options: hex, nan and inf are no numbers there; a number
// beyond the doubles is one, but not a finite one.
TEST_F(Dialogue, TheOffsetLineIsReadWholeInTheDecimalGrammar) {
  const std::string offsetPrompt = "\n初期偏差 d0[m] ψ0[deg]=";
  const std::string two = "\n 数値を2つ入力．入力し直し";
  const std::string notFinite = "\n 有限の数値でない．入力し直し";
  struct Case {
    std::string line;
    std::string reply;  // after the first offset prompt; "" when the offset is taken
    double d0, psi0;    // the offset taken
  } cases[] = {
      {"0.01" + std::string(250, ' ') + "15", "", 0.01, 15.0},
      {"0.01" + std::string(300, ' ') + "25", "", 0.01, 25.0},
      {std::string(400, '\t') + "0.02 -0 ", "", 0.02, 0.0},
      {"0.01 0x1", notNumber, 0.04, 10.0},
      {"nan 0", notNumber, 0.04, 10.0},
      {"0 inf", notNumber, 0.04, 10.0},
      {"0.01 " + std::string(300, ' ') + "25 1", two, 0.04, 10.0},
      {"1e999 0", notFinite, 0.04, 10.0},
  };
  for (const Case& c : cases) {
    startup();
    ASSERT_EQ(run("1\n1 2 2\n1\n"), dialogueDone);
    lastKey = 'o';
    ASSERT_EQ(run(c.line + "\n0.04 10\n\n\nP\n"), dialogueDone) << c.line.substr(0, 12);
    const size_t at = text.find(offsetPrompt);
    ASSERT_NE(at, std::string::npos);
    const std::string after = text.substr(at + offsetPrompt.size());
    if (c.reply.empty())
      EXPECT_EQ(after.rfind("\n操舵限界", 0), 0u) << c.line.substr(0, 12) << ": " << after.substr(0, 80);
    else
      EXPECT_EQ(after.rfind(c.reply + offsetPrompt + "\n操舵限界", 0), 0u) << c.line.substr(0, 12) << ": " << after.substr(0, 80);
    EXPECT_EQ(scenario.d0, c.d0) << c.line.substr(0, 12);
    EXPECT_EQ(scenario.psi0Deg, c.psi0) << c.line.substr(0, 12);
    scenario = scenarioDefaults;
  }
}

}  // namespace
