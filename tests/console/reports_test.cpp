// The two settings reports, line by line, for every family and mechanism.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/dialogue.h"
#include "console/reports.h"
#include "control/gains.h"
#include "path/families.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"
#include "app/selection.h"
#include "app/startup.h"

namespace {

// Console output captured in memory while one report runs.
std::string capture(const std::function<void()>& report) {
  // open_memstream allocates this buffer and grows it as the report prints. The pointer and the
  // length are only dependable after a flush or a close.
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  // The reports print to the global conOut, so it is redirected for just this one call and must
  // point at stdout again before anything else prints.
  conOut = out;
  report();
  // Closing flushes the stream and settles buf and len, so it has to come before the string is
  // built from them.
  std::fclose(out);
  conOut = stdout;
  // A report that prints nothing gives len 0 and so an empty string, which the test for numbers
  // that are no path compares with.
  std::string text(buf, len);
  // The buffer is malloc memory that belongs to the caller; fclose does not release it.
  std::free(buf);
  return text;
}

// The gains of fn = 1 Hz, set directly so that the report alone is tested.
void setgainsfn1() {
  omegaN = 6.283185307179586;
  zeta = 1.0;
  // With W = omegaN and V1 = 1, the 2DW1C gains are 0.75 W^2 = 29.609, 2.25 W = 14.137 and W / 3 =
  // 2.094.
  Kd1 = 29.608813203268074;
  Kth1 = 14.137166941154069;
  KI1 = 2.0943951023931953;
  // With Lw and V1 both 1, the steered gains are W^3 = 248.050, 3 W^2 = 118.435 and 3 W = 18.850,
  // equal for both mechanisms.
  Kd2 = Kd3 = 248.05021344239853;
  Kth2 = Kth3 = 118.4352528130723;
  Kfi2 = Kfi3 = 18.84955592153876;
  // In radians: 3.00 rad/s over a step of 0.05 s, which the steering lines show as 8.5944 degrees.
  dPhiStep = 0.15;
}

// Report lines begin with their newline instead of ending with it, so the expected pieces join
// without separators.
const char* const reportHead =
    "\n\n/*************** 設定したAGVの経路生成条件 ************************/";
const char* const reportTail =
    "\n/***********************************************************************/\n";

class Reports : public ::testing::Test {
 protected:
  // The gains are set after startup() so that they replace whatever it leaves there. Tests that
  // choose no AGV or scheme expect mechanism 1 and the (2-2) line, and so depend on the state
  // startup() gives.
  void SetUp() override {
    startup();
    setgainsfn1();
  }
};

// What the settings report prints between "(3) CP運動（経路既知）" and its tail.
struct PathCase {
  int I;
  // A function, because each family keeps its constants in fields of its own.
  std::function<void()> set;  // constants and record of the case
  const char* settingsLines;  // the (3-x) line(s), the length and the end parameter
  const char* pathLine;       // the one-line report of reportpath
};

// Fills the record directly instead of calling setpath, so the printed length is the number given
// here and need not fit the curve. The end parameter uf is in radians for the polar families:
// 12.566 prints as 720.00°.
void setrecord(int I, double sf, double uf) {
  pathParams.I = I;
  pathRecord[I].sf = sf;
  pathRecord[I].uf = uf;
}

// The cosine must stay first, since other tests use pathCases[0] as their path. The two texts of a
// row differ on purpose: the settings line prints A=1.00, the one-line report pads it to A= 1.00,
// and some formulas are written differently.
const PathCase pathCases[] = {
    {1, [] { pathParams.A1 = 1.0; pathParams.L1 = 2.0; pathParams.n1 = 2.0; setrecord(1, 9.2196, 4.0); },
     "\n (3-1)  余弦関数 y=A*(1-cos(2πx/L)) A=1.00 L=2.00 波数n=2.0"
     "\n        経路長 sf= 9.2196[m] xf= 4.000[m]",
     "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) A= 1.00[m] L= 2.00[m] 波数n=2.0"},
    {2, [] { pathParams.A2 = 2.0; pathParams.L2 = 2.0; setrecord(2, 3.0264, 2.0); },
     "\n (3-2)  サイクロイド y=A*(x-L/2π*sin(2πx/L)) A=2.00 L=2.00"
     "\n        経路長 sf= 3.0264[m] xf= 2.000[m]",
     "\n I=2  : サイクロイド関数 y=A*(x-L/2π*sin(2πx/L)) A= 2.00[m] L= 2.00[m]"},
    {3, [] { pathParams.A3 = 1.0; pathParams.L3 = 1.0; setrecord(3, 1.4789, 1.0); },
     "\n (3-3)  2次関数 y=A*(x/L)^2 A=1.00 L=1.00"
     "\n        経路長 sf= 1.4789[m] xf= 1.000[m]",
     "\n I=3  : 2次関数 y=A*(x/L)^2 A= 1.00[m] L= 1.00[m]"},
    {4, [] { pathParams.A4 = 1.0; pathParams.L4 = 2.0; setrecord(4, 2.3651, 2.0); },
     "\n (3-4)  3次関数 y=A*(x/L)^3 A=1.00 L=2.00"
     "\n        経路長 sf= 2.3651[m] xf= 2.000[m]",
     "\n I=4  : 3次関数 y=A*(x/L)^3 A= 1.00[m] L= 2.00[m]"},
    {11, [] { pathParams.A11 = 2.0; pathParams.B11 = 1.0; setrecord(11, 9.6884, 6.283185307179586); },
     "\n (3-11) 楕円 r=A*B/√{(Asinβ)^2+(Bcosβ)^2} A=2.00 B=1.00"
     "\n        経路長 sf= 9.6884[m] θf=360.00°",
     "\n I=11 : 楕円 r=AB/sqrt((Acosβ)^2+(Bsinβ)^2) A= 2.00[m] B= 1.00[m]"},
    {12, [] { pathParams.A12 = 1.0; pathParams.n12 = 2.0; setrecord(12, 12.8628, 12.566370614359172); },
     "\n (3-12) アルキメデス螺旋 r=A*(β/2π) A=1.00 巻数n=2.00"
     "\n        経路長 sf=12.8628[m] θf=720.00°",
     "\n I=12 : アルキメデス螺旋 r=A*β/2π Aと巻数 A= 1.00[m] n= 2.0000"},
    {13, [] { pathParams.A13 = 1.0; pathParams.B13 = 1.2; setrecord(13, 8.9197, 6.283185307179586); },
     "\n (3-13) Cardioid r=A*(B-cosβ) A=1.00 B=1.20"
     "\n        経路長 sf= 8.9197[m] θf=360.00°",
     "\n I=13 : カーディオイド r=A(B-cosβ) A= 1.00[m] B= 1.20[m]"},
    // a whole petal number: only the first rose line
    {14, [] { pathParams.A14 = 1.0; pathParams.n14 = 3.0; setrecord(14, 6.6824, 3.141592653589793); },
     "\n (3-14) 正葉線 r=A*sin(nβ) A=1.00 n=3"
     "\n        経路長 sf= 6.6824[m] θf=180.00°",
     "\n I=14 : 正葉線 r=A*sin(nβ) A= 1.00[m] n= 3.0000"},
    // a reciprocal one: only the second, with 1/2
    {14, [] { pathParams.A14 = 1.5; pathParams.n14 = 0.5; setrecord(14, 20.0, 12.566370614359172); },
     "\n (3-14) 正葉線 r=A*sin(nβ) A=1.50 n=1/2"
     "\n        経路長 sf=20.0000[m] θf=720.00°",
     "\n I=14 : 正葉線 r=A*sin(nβ) A= 1.50[m] n= 0.5000"},
    // from 0.99 up to 1: both lines
    {14, [] { pathParams.A14 = 1.0; pathParams.n14 = 0.995; setrecord(14, 5.0, 3.141592653589793); },
     "\n (3-14) 正葉線 r=A*sin(nβ) A=1.00 n=1"
     "\n (3-14) 正葉線 r=A*sin(nβ) A=1.00 n=1/1"
     "\n        経路長 sf= 5.0000[m] θf=180.00°",
     "\n I=14 : 正葉線 r=A*sin(nβ) A= 1.00[m] n= 0.9950"},
    {15, [] { pathParams.R15 = 1.0; pathParams.n15 = 1.0; setrecord(15, 6.283185307179586, 6.283185307179586); },
     "\n (3-15) 円弧 r=R R=1.00 巻数n=1.00"
     "\n        経路長 sf= 6.2832[m] θf=360.00°",
     "\n I=15 : 円弧 r=R R= 1.00[m] 巻数n= 1.0000"},
    {16, [] { pathParams.A16 = 0.2; pathParams.n16 = 4.0; setrecord(16, 13.0560, 6.283185307179586); },
     "\n (3-16) 波打ち円 r=R+A*cos(nβ) R=2[m] A=0.20 波数n=4.00"
     "\n        経路長 sf=13.0560[m] θf=360.00°",
     "\n I=16 : 波打ち円 r=R+A*cos(nβ) R=2[m] A= 0.20[m] 波数n= 4.0000"},
};

// No (1-3) line here: mechanism 1 has no steering rate to report.
const char* const settingsAGV1 =
    "\n(1-1) 1:2DW1Cタイプ"
    "\n(1-2) 駆動最大速度    Vmax= 2.00[m/s]"
    "\n(1-4) 最小旋回半径  Ra= 1.00[m]";
// The gains of all three mechanisms are printed whichever one is selected; only the (2-2) line
// depends on the scheme.
const char* const schemeAndGainsP =
    "\n(2)経路追従フィードバック制御方式"
    "\n(2-2) 経路既知：可変速，(経路ずれ・角度誤差)のFBC"
    "\n 単純FB制御：FB系の固有周波数と減衰比 fn= 1.000[Hz]  ζ= 1.000"
    "\n 2DW1C機構    位置角度のFBゲイン    Kd=29.609   Kth=14.137  KI1= 2.094"
    "\n 1FDW1FS機構  位置角度のFBゲイン    Kd=248.050   Kth=118.435  Kfi=18.850"
    "\n 1RDW1FS機構  位置角度のFBゲイン    Kd=248.050   Kth=118.435  Kfi=18.850"
    "\n(3) CP運動（経路既知）";

// The cases of path I in pathCases (the rose has one per petal rule).
std::vector<const PathCase*> casesof(int I) {
  // The pointers refer to the static table, so they outlive this call. A number without a case
  // gives an empty list, which the callers assert against.
  std::vector<const PathCase*> rows;
  for (const PathCase& c : pathCases)
    if (c.I == I) rows.push_back(&c);
  return rows;
}

TEST_F(Reports, SettingsReportPrintsEveryFamilysLineLengthAndEndParameter) {
  // Walks the program's family table and not the cases, so a family added there without a case
  // fails here.
  for (const PathFamily& f : pathFamilies) {
    const std::vector<const PathCase*> rows = casesof(f.I);
    ASSERT_FALSE(rows.empty()) << "path " << f.I << " has no report case: add one";
    for (const PathCase* c : rows) {
      // The reports read global parameters, so the case has to be set before the capture starts.
      c->set();
      const std::string expected =
          std::string(reportHead) + settingsAGV1 + schemeAndGainsP + c->settingsLines + reportTail;
      EXPECT_EQ(capture(reportsettings), expected) << "I = " << c->I;
    }
  }
}

TEST_F(Reports, PathReportPrintsOneLinePerFamily) {
  for (const PathFamily& f : pathFamilies) {
    const std::vector<const PathCase*> rows = casesof(f.I);
    ASSERT_FALSE(rows.empty()) << "path " << f.I << " has no report case: add one";
    for (const PathCase* c : rows) {
      c->set();
      EXPECT_EQ(capture([&] { reportpath(c->I); }), c->pathLine) << "I = " << c->I;
    }
  }
  // The reverse check: a case whose number is no family would never be reached by the loop above.
  for (const PathCase& c : pathCases) EXPECT_NE(pathfamily(c.I), nullptr) << "a case for path " << c.I << ", which is no family";
}

TEST_F(Reports, PathReportPrintsNothingForANumberThatIsNoPath) {
  // 5 is the points family's number, but it counts as no path while no points are loaded.
  for (int I : {0, -3, 5, 10, 17, 20}) EXPECT_EQ(capture([&] { reportpath(I); }), "") << "I = " << I;
}

// Only the steered mechanisms have the steering-rate lines; the scheme line
// follows the shown scheme letter.
TEST_F(Reports, MechanismAndSchemeLines) {
  pathCases[0].set();
  struct Case {
    int agv;
    char scheme;
    const char* mechanism;
    const char* schemeLine;
  };
  const char* const steering =
      "\n(1-3) ステアリング最大速度= 3.00[rad/s]"
      "\n      dt=0.0500[s]で変えられる最大角度= 8.5944[deg]";
  // The scheme letters are case-sensitive: 'd' and 'D' select different lines.
  const Case cases[] = {
      {1, 'P', "\n(1-1) 1:2DW1Cタイプ", "\n(2-2) 経路既知：可変速，(経路ずれ・角度誤差)のFBC"},
      {2, 'd', "\n(1-1) 2:1FDW1FSタイプ", "\n(2-3) 経路未知：等速，(経路ずれ・角度誤差)のFBC"},
      {3, 'D', "\n(1-1) 3:1RDW1FSタイプ",
       "\n(2-4) 経路未知：経路曲率推定による可変速，(経路ずれ・角度誤差)のFBC"},
  };
  for (const Case& c : cases) {
    AGV = c.agv;
    scheme = c.scheme;
    const std::string expected =
        std::string(reportHead) + c.mechanism + "\n(1-2) 駆動最大速度    Vmax= 2.00[m/s]" +
        (c.agv == 1 ? "" : steering) + "\n(1-4) 最小旋回半径  Ra= 1.00[m]" +
        "\n(2)経路追従フィードバック制御方式" + c.schemeLine +
        "\n 単純FB制御：FB系の固有周波数と減衰比 fn= 1.000[Hz]  ζ= 1.000"
        "\n 2DW1C機構    位置角度のFBゲイン    Kd=29.609   Kth=14.137  KI1= 2.094"
        "\n 1FDW1FS機構  位置角度のFBゲイン    Kd=248.050   Kth=118.435  Kfi=18.850"
        "\n 1RDW1FS機構  位置角度のFBゲイン    Kd=248.050   Kth=118.435  Kfi=18.850"
        "\n(3) CP運動（経路既知）" +
        pathCases[0].settingsLines + reportTail;
    EXPECT_EQ(capture(reportsettings), expected) << "AGV = " << c.agv;
  }
}

// The frequency line is computed back from the angular frequency.
TEST_F(Reports, FrequencyLineShowsOmegaOverTwoPi) {
  pathCases[0].set();
  // 0.25 Hz as an angular frequency. The gains are not derived again, so only the frequency line
  // is looked for.
  omegaN = 2.0 * 3.14159265358979 * 0.25;
  const std::string text = capture(reportsettings);
  EXPECT_NE(text.find("\n 単純FB制御：FB系の固有周波数と減衰比 fn= 0.250[Hz]  ζ= 1.000"), std::string::npos);
}

// A typed constant or an fn, and the gains it gives, that would print as zero
// show their digits; the rest of the report is as ever.
TEST_F(Reports, ValuesThatWouldPrintAsZeroShowTheirDigits) {
  pathCases[0].set();
  pathParams.A1 = 0.001;
  // Derives the gains anew, replacing those of SetUp: W = 6.283e-6 gives Kd = 0.75 W^2 =
  // 2.96088e-11.
  setloop(1e-6);
  const std::string text = capture(reportsettings);
  for (const char* part : {"\n 単純FB制御：FB系の固有周波数と減衰比 fn= 1e-06[Hz]  ζ= 1.000",
                           "\n 2DW1C機構    位置角度のFBゲイン    Kd=2.96088e-11   Kth=1.41372e-05  KI1=2.0944e-06",
                           "\n (3-1)  余弦関数 y=A*(1-cos(2πx/L)) A=0.001 L=2.00 波数n=2.0"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // 0.001 fills the five-character field that pads 2.00 with a blank, hence no space after A=.
  EXPECT_EQ(capture([] { reportpath(1); }), "\n I=1  : 余弦関数 y=A*(1-cos(2πx/L)) A=0.001[m] L= 2.00[m] 波数n=2.0");
}

// The points family's lines name the file and its number of points, and its
// end is the last point's x, not the parameter's end.
TEST_F(Reports, ThePointsFamilysLinesNameTheFileAndItsPoints) {
  // The points are filled in by hand, so no file is read; n must match the number of entries
  // written below.
  pathPoints.n = 3;
  std::snprintf(pathPoints.name, sizeof pathPoints.name, "%s", "lane.csv");
  const double x[] = {1.0, 2.0, 4.0}, y[] = {0.0, 0.0, 0.0};  // a straight line 3 m long
  for (int i = 0; i < 3; ++i) {
    pathPoints.x[i] = x[i];
    pathPoints.y[i] = y[i];
  }
  pathParams.I = 5;
  // Must follow the points, from which it works out the record: length 3, start x 1 and parameter
  // end 3, so xf prints as 1 + 3 = 4.
  setpath(5);
  EXPECT_EQ(capture([] { reportpath(5); }), "\n I=5  : 点列スプライン y(x) 点列ファイル lane.csv 点数3");
  EXPECT_EQ(capture(reportsettings), std::string(reportHead) + settingsAGV1 + schemeAndGainsP +
                                         "\n (3-5)  点列スプライン y(x) lane.csv 点数3"
                                         "\n        経路長 sf= 3.0000[m] xf= 4.000[m]" +
                                         reportTail);
  // The points are global, and other tests expect 5 to be no path.
  clearpoints();
}

}  // namespace
