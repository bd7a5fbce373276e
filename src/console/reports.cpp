// Settings reports: the whole set-up before a computation, and the one-line
// description of the current path before a new one is chosen.
#include "console/reports.h"

#include <climits>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathsetup.h"
#include "sim/shown.h"
#include "sim/store.h"

double dPhiStep;

// Truncation of a petal count for printing; values beyond an int print as the
// largest int instead of overflowing the conversion.
static int truncpetals(double v) {
  if (!(v < static_cast<double>(INT_MAX))) return INT_MAX;
  if (!(v > static_cast<double>(INT_MIN))) return INT_MIN;
  return static_cast<int>(v);
}

// The value the j-th report field of family f holds now (0 where it has none).
static double shownvalue(const PathFamily& f, int j) {
  return f.shown[j] ? pathParams.*(f.shown[j]) : 0.0;
}

// The (3-x) line of the path in the settings report.
static void reportcpline(int I) {
  const PathFamily* f = pathfamily(I);
  if (!f) return;
  const PathParameters& p = pathParams;
  if (f->texts.cpLineAlt) {
    // the rose: a whole petal number, a reciprocal one, or (roseWholeFrom <= n < 1) both
    if (p.n14 >= roseWholeFrom) std::fprintf(conOut, f->texts.cpLine, p.A14, truncpetals(p.n14 + rosePetalRound));
    if (p.n14 < 1.0) std::fprintf(conOut, f->texts.cpLineAlt, p.A14, truncpetals(roseReciprocalRound / p.n14));
    return;
  }
  std::fprintf(conOut, f->texts.cpLine, shownvalue(*f, 0), shownvalue(*f, 1), shownvalue(*f, 2));
}

void reportsettings() {
  std::fprintf(conOut, "\n\n/*************** 設定したAGVの経路生成条件 ************************/");
  bool steered = false;  // only the steered mechanisms have a steering-rate limit
  switch (mechanismof(AGV)) {
    case mech2DW1C: std::fprintf(conOut, "\n(1-1) 1:2DW1Cタイプ"); break;
    case mech1FDW1FS: std::fprintf(conOut, "\n(1-1) 2:1FDW1FSタイプ"); steered = true; break;
    case mech1RDW1FS: std::fprintf(conOut, "\n(1-1) 3:1RDW1FSタイプ"); steered = true; break;
  }
  std::fprintf(conOut, "\n(1-2) 駆動最大速度    Vmax=%5.2f[m/s]", Vmax);
  if (steered) {
    std::fprintf(conOut, "\n(1-3) ステアリング最大速度=%5.2f[rad/s]", dPhiMax);
    std::fprintf(conOut, "\n      dt=%6.4f[s]で変えられる最大角度=%7.4f[deg]", dt, dPhiStep * DEG_PER_RAD);
  }
  std::fprintf(conOut, "\n(1-4) 最小旋回半径  Ra=%5.2f[m]", Ra);
  std::fprintf(conOut, "\n(2)経路追従フィードバック制御方式");
  switch (scheme) {
    case 'P': std::fprintf(conOut, "\n(2-2) 経路既知：可変速，(経路ずれ・角度誤差)のFBC"); break;
    case 'd': std::fprintf(conOut, "\n(2-3) 経路未知：等速，(経路ずれ・角度誤差)のFBC"); break;
    case 'D': std::fprintf(conOut, "\n(2-4) 経路未知：経路曲率推定による可変速，(経路ずれ・角度誤差)のFBC"); break;
    default: break;
  }
  std::fprintf(conOut, "\n 単純FB制御：FB系の固有周波数と減衰比 fn=%6.3f[Hz]  ζ=%6.3f", omegaN / TWO_PI, zeta);
  std::fprintf(conOut, "\n 2DW1C機構    位置角度のFBゲイン    Kd=%6.3f   Kth=%6.3f  KI1=%6.3f", Kd1, Kth1, KI1);
  std::fprintf(conOut, "\n 1FDW1FS機構  位置角度のFBゲイン    Kd=%6.3f   Kth=%6.3f  Kfi=%6.3f", Kd2, Kth2, Kfi2);
  std::fprintf(conOut, "\n 1RDW1FS機構  位置角度のFBゲイン    Kd=%6.3f   Kth=%6.3f  Kfi=%6.3f", Kd3, Kth3, Kfi3);
  std::fprintf(conOut, "\n(3) CP運動（経路既知）");
  const int I = pathParams.I;
  reportcpline(I);
  if (I >= 0 && I < NPATH) {
    const PathRecord& rec = pathRecord[I];
    std::fprintf(conOut, "\n        経路長 sf=%7.4f[m]", rec.sf);
    // the end parameter is x on a Cartesian path, the polar angle on a polar one
    if (I < 10)
      std::fprintf(conOut, " xf=%6.3f[m]", rec.uf);
    else if (I > 10 && I < 20)
      std::fprintf(conOut, " θf=%6.2f°", rec.uf * DEG_PER_RAD);
  }
  std::fprintf(conOut, "\n/***********************************************************************/");
  std::fprintf(conOut, "\n");
}

void reportpath(int I) {
  const PathFamily* f = pathfamily(I);
  if (f) std::fprintf(conOut, f->texts.oldPath, shownvalue(*f, 0), shownvalue(*f, 1), shownvalue(*f, 2));
}
