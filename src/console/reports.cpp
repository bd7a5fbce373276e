// Settings reports: the whole set-up before a computation, and the one-line
// description of the current path before a new one is chosen.
#include "console/reports.h"

#include <climits>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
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

// The (3-x) line of the path in the settings report.
static void reportcpline(int I) {
  const PathParameters& p = pathParams;
  switch (I) {
    case 1:
      std::fprintf(conOut, "\n (3-1)  余弦関数 y=A*(1-cos(2πx/L)) A=%4.2f L=%4.2f 波数n=%3.1f", p.A1, p.L1, p.n1);
      break;
    case 2:
      std::fprintf(conOut, "\n (3-2)  サイクロイド y=A*(x-L/2π*sin(2πx/L)) A=%4.2f L=%4.2f", p.A2, p.L2);
      break;
    case 3:
      std::fprintf(conOut, "\n (3-3)  2次関数 y=A*(x/L)^2 A=%4.2f L=%4.2f", p.A3, p.L3);
      break;
    case 4:
      std::fprintf(conOut, "\n (3-4)  3次関数 y=A*(x/L)^3 A=%4.2f L=%4.2f", p.A4, p.L4);
      break;
    case 11:
      std::fprintf(conOut, "\n (3-11) 楕円 r=A*B/√{(Asinβ)^2+(Bcosβ)^2} A=%4.2f B=%4.2f", p.A11, p.B11);
      break;
    case 12:
      std::fprintf(conOut, "\n (3-12) アルキメデス螺旋 r=A*(β/2π) A=%4.2f 巻数n=%4.2f", p.A12, p.n12);
      break;
    case 13:
      std::fprintf(conOut, "\n (3-13) Cardioid r=A*(B-cosβ) A=%4.2f B=%4.2f", p.A13, p.B13);
      break;
    case 14:
      // a whole petal number, a reciprocal one, or (roseWholeFrom <= n < 1) both
      if (p.n14 >= roseWholeFrom)
        std::fprintf(conOut, "\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=%d", p.A14, truncpetals(p.n14 + rosePetalRound));
      if (p.n14 < 1.0)
        std::fprintf(conOut, "\n (3-14) 正葉線 r=A*sin(nβ) A=%4.2f n=1/%d", p.A14, truncpetals(roseReciprocalRound / p.n14));
      break;
    case 15:
      std::fprintf(conOut, "\n (3-15) 円弧 r=R R=%4.2f 巻数n=%4.2f", p.R15, p.n15);
      break;
    case 16:
      std::fprintf(conOut, "\n (3-16) 波打ち円 r=R+A*cos(nβ) R=2[m] A=%4.2f 波数n=%4.2f", p.A16, p.n16);
      break;
    default:
      break;
  }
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
  const PathParameters& p = pathParams;
  switch (I) {
    case 1:
      std::fprintf(conOut, "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) A=%5.2f[m] L=%5.2f[m] 波数n=%3.1f", p.A1, p.L1, p.n1);
      break;
    case 2:
      std::fprintf(conOut, "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) A=%5.2f[m] L=%5.2f[m]", p.A2, p.L2);
      break;
    case 3:
      std::fprintf(conOut, "\n I=3  : 2次関数 y=A*(x/L)^2 A=%5.2f[m] L=%5.2f[m]", p.A3, p.L3);
      break;
    case 4:
      std::fprintf(conOut, "\n I=4  : 3次関数 y=A*(x/L)^3 A=%5.2f[m] L=%5.2f[m]", p.A4, p.L4);
      break;
    case 11:
      std::fprintf(conOut, "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) A=%5.2f[m] B=%5.2f[m]", p.A11, p.B11);
      break;
    case 12:
      std::fprintf(conOut, "\n I=12 : アルキメデス螺旋 r=A*β/2π Aと巻数 A=%5.2f[m] n=%7.4f", p.A12, p.n12);
      break;
    case 13:
      std::fprintf(conOut, "\n I=13 : カーディオイド r=A(B-cosβ) A=%5.2f[m] B=%5.2f[m]", p.A13, p.B13);
      break;
    case 14:
      std::fprintf(conOut, "\n I=14 : 正葉線 r=A*sin(nβ) A=%5.2f[m] n=%7.4f", p.A14, p.n14);
      break;
    case 15:
      std::fprintf(conOut, "\n I=15 : 円弧 r=R R=%5.2f[m] 巻数n=%7.4f", p.R15, p.n15);
      break;
    case 16:
      std::fprintf(conOut, "\n I=16 : 波打ち円 r=R+A*cos(nβ) R=2[m] A=%5.2f[m] 波数n=%7.4f", p.A16, p.n16);
      break;
    default:
      break;
  }
}
