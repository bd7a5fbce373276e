// Main console dialogue: path, fn, gains, report, computation, display set, key.
//
// The console's part of one pass (shell/session.h puts the pass together): it
// sets up and computes a whole simulation and returns only with all fifteen
// runs computed, or at end of input; then the key help and the key.
#include "console/dialogue.h"

#include "console/conio.h"
#include "console/reports.h"
#include "console/selectpath.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/shown.h"
#include "sim/store.h"

static void printtitle() {
  std::fprintf(conOut, "\n\n移動ロボット(AGV)の走行のフィードバック制御");
  std::fprintf(conOut, "\n・(1)2DW1C, (2)1FDW1FS, (3)1RDW1FS AGV機構");
  std::fprintf(conOut, "\n・(P)経路既知, (d)経路未知，(D)経路未知・曲率推定");
  std::fprintf(conOut, "\n・これらの組み合わせの走行シミュレーション");
  std::fprintf(conOut, "\n\n(1) AGV機構(1:2DW1C, 2:1FDW1FS, 3:1RDW1FS)の選択は描画画面で");
  std::fprintf(conOut, "\n    初めは%dを描画するように設定している", AGV);
}

static void printkeyhelp() {
  std::fprintf(conOut, "\n\n(1) 理論経路（赤)");
  std::fprintf(conOut, "\n(2) FBなしのAGV走行軌道（緑）");
  std::fprintf(conOut, "\n(2) FBありのAGV走行軌道（青）");
  std::fprintf(conOut, "\n・経路，終点位置姿勢の変更はキーで選択");
  std::fprintf(conOut, "\n(1) 描画画面上でキーによる操作選択");
  std::fprintf(conOut, "\n(1-1) '1' '2' '3' : AGVのタイプ選択，そのまま描画画面で");
  std::fprintf(conOut, "\n(1-2) 'c'         : 経路変更のために文字画面へ");
  std::fprintf(conOut, "\n(1-3) 'P' 'd' 'D' : 経路既知・経路未知・経路未知+経路推定 の選択，そのまま描画画面で");
  std::fprintf(conOut, "\n(1-4) 'f'         : FBC系の固有振動数[Hz]の変更のために文字画面へ");
  std::fprintf(conOut, "\n(2) 描画の選択");
  std::fprintf(conOut, "\n(2-1) 's'            ：運動継続");
  std::fprintf(conOut, "\n(2-2) '0'            ：運動初期に戻す");
  std::fprintf(conOut, "\n(2-3) 'x' 'X' 'y' 'Y'：ロボット図の左右上下移動");
  std::fprintf(conOut, "\n(2-4) 'w' 'W'：ロボット図の縮小拡大");
  std::fprintf(conOut, "\n(3)   ESC    ：終了");
  std::fprintf(conOut, "\n\n任意キーで描画画面へ       ");
}

static DialogueResult inputended() {
  std::fprintf(conOut, "\n入力が終了した．プログラムを終了する");
  std::fflush(conOut);
  return dialogueEnd;
}

// Path section: the old path, then the menu until the path's length is
// accepted, then the note on the scheme. Returns 0 at end of input.
static int pathsection() {
  std::fprintf(conOut, "\n\n(2) 旧経路 :");
  reportpath(pathParams.I);
  do {
    std::fprintf(conOut, "\n    下記の経路のどれかを選択");
    if (!selectpath()) return 0;
    // setpath has measured the path already; this second check gives the verdict
  } while (!checklength(pathParams.I));
  std::fprintf(conOut, "\n(3) P:経路既知・FBC，d:経路未知・FBC，D:経路未知・曲率推定・FBC");
  std::fprintf(conOut, "\n    の選択は描画画面で");
  std::fprintf(conOut, "\n    初めは%cを描画するように設定している", scheme);
  return 1;
}

// Asks for fn [Hz] until it is a finite number greater than 0 whose gains
// are all finite and positive (0 would make the integral gain 0/0, a tiny or
// huge fn underflows or overflows the gains). Returns 0 at end of input.
static int readfn(double& fn) {
  for (;;) {
    std::fprintf(conOut, "\n(4) FBC系の固有周波数[Hz]入力 fn(0.2Hz～4Hz)=");
    const ReadResult r = readreal(fn);
    if (r == readEnd) return 0;
    if (r == readNotNumber) {
      std::fprintf(conOut, "\n 入力が数値でない．入力し直し");
      continue;
    }
    switch (fnverdict(fn)) {
      case fnOk:
        return 1;
      case fnNotFinite:
        std::fprintf(conOut, "\n fn は有限の値を入力し直し");
        break;
      case fnNotPositive:
        std::fprintf(conOut, "\n fn は0より大きい値を入力し直し");
        break;
      case fnGainsOverflow:
      case fnGainsUnderflow:
        std::fprintf(conOut, "\n fn=%g ではFBゲインが有限の正値にならない．入力し直し", fn);
        break;
    }
  }
}

DialogueResult dialoguecompute(bool askPath) {
  printtitle();
  for (;;) {
    if (askPath && !pathsection()) return inputended();
    double fn = 0.0;
    if (!readfn(fn)) return inputended();
    setloop(fn);
    std::fprintf(conOut, "      固有振動数fn=%4.2f[Hz]  減衰比はζ=1.0とする", fn);
    dPhiStep = dPhiMax * dt;
    reportsettings();
    std::fprintf(conOut, "\n");
    std::fprintf(conOut, "\n\n          只今計算中．．．．．．．\n");
    std::fflush(conOut);
    const int I = pathParams.I;
    const int r = calall(I);
    if (r < MAX) break;
    // a run overflowed the store, or stopped being a number: a new path, then fn again
    if (r != resultNotFinite) std::fprintf(conOut, "\ndialogue() I=%d 経路長長過ぎる．設定し直し", I);
    askPath = true;
  }
  std::fprintf(conOut, "\n-------------------計算終了------------------------");
  return dialogueDone;
}

void dialoguekey() {
  printkeyhelp();
  readkey();
}
