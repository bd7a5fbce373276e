// Report figures: the tick rule, and the figures the exporter writes, checked
// from their own content (PNG pixels, PDF structure and metadata) and for what
// a failure leaves behind.
#include "report/plot.h"

#include <gtest/gtest.h>
#include <cairo.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/simulation.h"  // the settings a study varies

#include "../app/testdirs.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// runs the exporter with args and standard output discarded; its exit status
int runexport(const std::string& args) {
  const std::string cmd = std::string(AGVSIM_EXPORT) + " " + args + " >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// width of a label as drawn: the same face and size as the figure's ticks
double labelwidth(const char* s) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surf);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 8.0);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s, &e);
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
  return e.x_advance;
}

// the document title of a PDF: a literal string, or UTF-16 in hex (which cairo
// writes when the title holds characters such as parentheses); "" if none
std::string pdftitle(const std::string& pdf) {
  size_t at = pdf.find("/Title ");
  if (at == std::string::npos) return "";
  at += 7;
  std::string t;
  if (pdf[at] == '(') {
    for (size_t i = at + 1; i < pdf.size() && pdf[i] != ')'; ++i) t += (pdf[i] == '\\') ? pdf[++i] : pdf[i];
    return t;
  }
  const size_t end = pdf.find('>', at);
  if (pdf[at] != '<' || end == std::string::npos) return "";
  std::string bytes;
  for (size_t i = at + 1; i + 1 < end; i += 2) bytes += static_cast<char>(std::stoi(pdf.substr(i, 2), nullptr, 16));
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xfe\xff") != 0) return bytes;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const int unit = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
    t += unit < 128 ? static_cast<char>(unit) : '?';
  }
  return t;
}

// The fonts the tests measure with are released at the end, as the exporter
// releases them, so that the leak checker of a sanitizer build sees none.
struct ReleaseFonts : testing::Environment {
  void TearDown() override { plotreleasefonts(); }
};
testing::Environment* const releaseFonts = testing::AddGlobalTestEnvironment(new ReleaseFonts);

double mantissa(double step) { return step / std::pow(10.0, std::floor(std::log10(step) + 1e-9)); }

TEST(NiceTicks, StepsAreOneTwoFiveAndLabelsStandApart) {
  struct Case {
    double lo, hi, length;
  } cases[] = {
      {0.0, 1.0, 200.0},      {-0.06, 0.06, 144.0},   {0.0, 138.0, 190.0},  {-10.5, 10.5, 196.0},
      {0.0, 0.00021, 144.0},  {-0.25, 4.25, 196.0},   {1.0, 1.0001, 190.0}, {-1234.0, 5678.0, 190.0},
      {0.0, 19.0, 60.0},      {0.5, 4.0, 190.0},      {-0.003, 0.7, 144.0},
  };
  for (const Case& c : cases) {
    for (int alongX = 0; alongX <= 1; ++alongX) {
      const AxisTicks t = niceticks(c.lo, c.hi, c.length, alongX);
      SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << "] on " << c.length
                                      << " pt, alongX " << alongX);
      ASSERT_GE(t.n, 2);
      const double m = mantissa(t.step);
      EXPECT_TRUE(std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9) << m;
      EXPECT_GE(t.first, c.lo - 1e-9 * t.step);
      EXPECT_LE(t.first + (t.n - 1) * t.step, c.hi + 1e-9 * t.step);
      // neighbouring labels never touch
      const double spacing = t.step / (c.hi - c.lo) * c.length;
      for (int i = 0; i + 1 < t.n; ++i) {
        char a[64], b[64];
        ticklabel(t.first + i * t.step, t.decimals, a, sizeof a);
        ticklabel(t.first + (i + 1) * t.step, t.decimals, b, sizeof b);
        const double need = alongX ? 0.5 * (labelwidth(a) + labelwidth(b)) : 8.0;
        EXPECT_GE(spacing, need + 4.0 - 1e-9) << a << " " << b;
        EXPECT_GE(spacing, 20.0 - 1e-9);
        EXPECT_STRNE(a, b);
      }
    }
  }
}

TEST(NiceTicks, ShorterAxisGetsCoarserSteps) {
  const AxisTicks wide = niceticks(0.0, 138.0, 400.0, 1), narrow = niceticks(0.0, 138.0, 60.0, 1);
  EXPECT_GT(narrow.step, wide.step);
  EXPECT_EQ(niceticks(1.0, 1.0, 100.0, 1).n, 0);
  EXPECT_EQ(niceticks(0.0, NAN, 100.0, 1).n, 0);
  EXPECT_EQ(niceticks(0.0, 1.0, 0.0, 1).n, 0);
}

TEST(NiceTicks, LabelsUseATrueMinusNoNegativeZeroAndPowersOfTenWhenLong) {
  struct Case {
    double v;
    int decimals;
    const char* want;
  } cases[] = {
      {-0.5, 1, "\u22120.5"}, {0.5, 1, "0.5"}, {-1e-17, 2, "0.00"}, {-0.0, 0, "0"},
      {20.0, 0, "20"},        {-3.0, 0, "\u22123"}, {0.30000000000000004, 1, "0.3"},
      // past 8 characters the digits times a power of ten, never hundreds of digits
      {12345678.0, 0, "12345678"}, {123456789.0, 0, "1.23456789\u00d710\u2078"},
      {1e300, 0, "10\u00b3\u2070\u2070"}, {1.5e300, 0, "1.5\u00d710\u00b3\u2070\u2070"},
      {-5e299, 0, "\u22125\u00d710\u00b2\u2079\u2079"}, {1.2e-8, 9, "1.2\u00d710\u207b\u2078"},
      {0.000001, 6, "0.000001"}, {0.0000001, 7, "10\u207b\u2077"}, {3 * 1e298 + 1e300, 0, "1.03\u00d710\u00b3\u2070\u2070"},
  };
  for (const Case& c : cases) {
    char buf[64];
    ticklabel(c.v, c.decimals, buf, sizeof buf);
    EXPECT_STREQ(buf, c.want) << c.v;
  }
}

// A logarithmic axis reads in one form: plain decimals while the whole axis
// lies between 0.001 and 1000, powers of ten for every decade once it does not.
TEST(DecadeLabels, OneAxisUsesOneForm) {
  struct Case {
    int lowest, highest;
    std::vector<std::string> labels;  // from 10^lowest up
  } cases[] = {
      {-3, 0, {"0.001", "0.01", "0.1", "1"}},
      {-1, 3, {"0.1", "1", "10", "100", "1000"}},
      {-5, 0, {"10\u207b\u2075", "10\u207b\u2074", "10\u207b\u00b3", "10\u207b\u00b2", "10\u207b\u00b9",
               "10\u2070"}},
      {2, 4, {"10\u00b2", "10\u00b3", "10\u2074"}},
      {-12, -10, {"10\u207b\u00b9\u00b2", "10\u207b\u00b9\u00b9", "10\u207b\u00b9\u2070"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "decades " << c.lowest << " to " << c.highest);
    ASSERT_EQ(c.labels.size(), static_cast<size_t>(c.highest - c.lowest + 1));
    for (int e = c.lowest; e <= c.highest; ++e) {
      char buf[64];
      decadelabel(e, c.lowest, c.highest, buf, sizeof buf);
      EXPECT_EQ(buf, c.labels[e - c.lowest]) << "10^" << e;
    }
  }
}

TEST(PlotFormat, FollowsTheExtension) {
  struct Case {
    const char* name;
    PlotFormat want;
  } cases[] = {
      {"fig.svg", plotSvg}, {"fig.pdf", plotPdf},     {"fig.png", plotPng},     {"FIG.PNG", plotPng},
      {"a.b.Svg", plotSvg}, {"fig.gif", plotUnknown}, {"fig", plotUnknown},     {"dir.png/fig", plotUnknown},
      {".png", plotPng},    {"fig.png.", plotUnknown}, {"fig.pngx", plotUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(plotformat(c.name), c.want) << c.name;
}

// Pixels of one colour within a panel: a line of that scheme is drawn there.
int countcolour(cairo_surface_t* img, const PlotRect& r, const double rgb[3]) {
  const unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  const int x0 = static_cast<int>(r.x * pngScale), x1 = static_cast<int>((r.x + r.w) * pngScale);
  const int y0 = static_cast<int>(r.y * pngScale), y1 = static_cast<int>((r.y + r.h) * pngScale);
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
      const int red = (p >> 16) & 255, green = (p >> 8) & 255, blue = p & 255;
      if (std::abs(red - static_cast<int>(std::lround(255 * rgb[0]))) <= 2 &&
          std::abs(green - static_cast<int>(std::lround(255 * rgb[1]))) <= 2 &&
          std::abs(blue - static_cast<int>(std::lround(255 * rgb[2]))) <= 2)
        ++n;
    }
  }
  return n;
}

// The runs figure of the cosine defaults: page size, and every scheme's colour
// in every mechanism's plan view and d(t) panel.
TEST(PlotFigure, PngShowsTheThreeSchemesInEveryPanel) {
  const std::string dir = freshdir("plot", "png");
  const std::string file = dir + "/fig.png";
  ASSERT_EQ(runexport("--path 1 --params 1,2,2 --fn 1 --plot " + file), 0);
  cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
  const PlotLayout l = plotlayout();
  EXPECT_GE(cairo_image_surface_get_width(img), 1600);
  EXPECT_EQ(cairo_image_surface_get_width(img), std::lround(l.width * pngScale));
  EXPECT_EQ(cairo_image_surface_get_height(img), std::lround(l.height * pngScale));
  for (int a = 0; a < NAGV; ++a) {
    for (int s = 0; s < 3; ++s) {
      EXPECT_GT(countcolour(img, l.left[a], schemeColour[s]), 100) << "plan view, AGV " << a + 1 << " scheme " << s;
      EXPECT_GT(countcolour(img, l.right[a], schemeColour[s]), 100) << "d(t), AGV " << a + 1 << " scheme " << s;
    }
  }
  // Above the first row there is only the title and the legend: no curve.
  PlotRect head = {0.0, 0.0, l.width, l.left[0].y - 20.0};
  for (int s = 0; s < 3; ++s) EXPECT_LT(countcolour(img, head, schemeColour[s]), 2000);
  cairo_surface_destroy(img);
  EXPECT_EQ(direntries(dir), std::vector<std::string>{"fig.png"});
}

TEST(PlotFigure, StudyPngDrawsEveryScheme) {
  const std::string dir = freshdir("plot", "studypng");
  const std::string file = dir + "/study.png";
  ASSERT_EQ(runexport("--path 11 --params 2,1 --fn 0.5,1,2 --plot " + file), 0);
  cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
  const PlotLayout l = plotlayout();
  EXPECT_EQ(cairo_image_surface_get_width(img), std::lround(l.width * pngScale));
  for (int a = 0; a < NAGV; ++a)
    for (int s = 0; s < 3; ++s) {
      EXPECT_GT(countcolour(img, l.left[a], schemeColour[s]), 50) << "max |d|, AGV " << a + 1 << " scheme " << s;
      EXPECT_GT(countcolour(img, l.right[a], schemeColour[s]), 50) << "RMS d, AGV " << a + 1 << " scheme " << s;
    }
  cairo_surface_destroy(img);
}

// A study figure draws exactly the schemes --schemes names, each in its colour.
TEST(PlotFigure, StudyPngDrawsTheChosenSchemesOnly) {
  const struct {
    const char* schemes;
    unsigned drawn;  // bits 1 << s of the scheme colours that must show
  } cases[] = {
      {"all", 0x1f},
      {"pursuit,stanley", 0x18},
      {"d,stanley", 0x12},
  };
  const std::string dir = freshdir("plot", "studyschemes");
  for (const auto& c : cases) {
    const std::string file = dir + "/study.png";
    ASSERT_EQ(runexport(std::string("--path 11 --params 2,1 --fn 0.5,1,2 --schemes ") + c.schemes + " --plot " + file), 0)
        << c.schemes;
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS) << c.schemes;
    const PlotLayout l = plotlayout();
    for (int s = 0; s < plotSchemes; ++s) {
      int shown = 0;
      for (int a = 0; a < NAGV; ++a)
        shown += countcolour(img, l.left[a], schemeColour[s]) + countcolour(img, l.right[a], schemeColour[s]);
      if ((c.drawn >> s) & 1u)
        EXPECT_GT(shown, 300) << c.schemes << ": scheme " << s;
      else
        EXPECT_LT(shown, 20) << c.schemes << ": scheme " << s;
    }
    cairo_surface_destroy(img);
    std::remove(file.c_str());
  }
}

TEST(PlotFigure, PdfHasOnePageAndItsTitle) {
  const std::string dir = freshdir("plot", "pdf");
  const std::string points = std::string("--path 5 --points ") + AGVSIM_EXAMPLES + "/lane-change.csv --fn 1";
  struct Case {
    const char* args;
    const char* title;
  } cases[] = {
      {"--path 1 --params 1,2,2 --fn 1", "agvsim: path 1 cosine A=1 L=2 n=2, fn=1 Hz"},
      {"--path 11 --params 2,1 --fn 1:2:0.5", "agvsim: path 11 ellipse A=2 B=1, fn study 1 to 2 Hz (3 values)"},
      // the points file by its name, without its folders
      {points.c_str(), "agvsim: path 5 spline through points file=lane-change.csv points=9, fn=1 Hz"},
  };
  for (const Case& c : cases) {
    const std::string file = dir + "/fig.pdf";
    ASSERT_EQ(runexport(std::string(c.args) + " --plot " + file), 0) << c.args;
    const std::string pdf = slurp(file);
    EXPECT_EQ(pdf.rfind("%PDF-1.", 0), 0u) << c.args;
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << c.args;
    // one page object and a page tree that counts one
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
      if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 1) << c.args;
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos) << c.args;
    EXPECT_EQ(pdftitle(pdf), c.title) << c.args;
    // the page is as large as the layout
    char box[64];
    std::snprintf(box, sizeof box, "/MediaBox [ 0 0 %g %g ]", plotlayout().width, plotlayout().height);
    EXPECT_NE(pdf.find(box), std::string::npos) << c.args << " " << box;
  }
}

// Bad input is exit status 2 with nothing left behind, and an earlier file
// of the same name stays as it was.
TEST(PlotFigure, FailuresLeaveNothingBehind) {
  const std::string dir = freshdir("plot", "fail");
  EXPECT_EQ(runexport("--path 1 --params 1,2,2 --fn 1 --plot " + dir + "/fig.gif"), 2);
  EXPECT_EQ(runexport("--path 1 --params 1,2,2 --fn 1 --plot " + dir + "/fig"), 2);
  EXPECT_EQ(runexport("--path 1 --params 1,2,2 --fn 1 --plot " + dir + "/missing/fig.png"), 2);
  EXPECT_TRUE(direntries(dir).empty());

  const std::string old = dir + "/fig.svg";
  std::ofstream(old) << "an earlier figure\n";
  // too long, overflowing, and one value that stops being a number (a study
  // of several goes on past it: ExportFailure)
  const char* failing[] = {"--path 15 --params 20,1.2 --fn 1", "--path 15 --params 12,1.1 --fn 1",
                           "--path 14 --params 1,3 --fn 50"};
  for (const char* args : failing) {
    EXPECT_EQ(runexport(std::string(args) + " --plot " + old + " --samples " + dir + "/s.csv"), 2) << args;
    EXPECT_EQ(direntries(dir), std::vector<std::string>{"fig.svg"}) << args;
    EXPECT_EQ(slurp(old), "an earlier figure\n") << args;
  }
  // a successful run replaces it, with the usual permissions
  ASSERT_EQ(runexport("--path 1 --params 1,2,2 --fn 1 --plot " + old), 0);
  EXPECT_EQ(slurp(old).rfind("<?xml", 0), 0u);
  struct stat st;
  ASSERT_EQ(stat(old.c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A synthetic grid of 2 x 3 pairs: the RMS d of P is value * base, every other
// run reached the end.
struct SyntheticGrid {
  StudyPoint pts[6];
  double seconds[3] = {0.0, 50.0, 100.0};
  RunOutcome outcomes[6 * NAGV * NRUN];
  MapGrid g;
  SyntheticGrid(const double rms[6]) {
    for (int v = 0; v < 6; ++v) {
      pts[v] = StudyPoint{};
      pts[v].fn = v < 3 ? 0.5 : 1.0;
      for (int a = 0; a < NAGV; ++a)
        for (int m = 0; m < NRUN; ++m) {
          pts[v].run[a][m].rmsD = m == modeKnown ? rms[v] : 0.5;  // the other schemes outside the range
          pts[v].run[a][m].settleTime = v == 4 ? -1.0 : 1.0;
          outcomes[(v * NAGV + a) * NRUN + m] = runReached;
        }
    }
    g = {pts, seconds, outcomes, 2, 3, fnAxis, {"delay \u03c4 [ms]", "\u03c4", "ms", "delay", 0.0}};
  }
};

// The map's colour scale spans the metric's range over the cells drawn, from
// the colour map's first colour to its last; it is logarithmic from the
// smallest positive value once the positive values span more than two decades
// (a zero at that floor); a cell without a value is grey and named in the
// legend; every cell whose run did not reach the end is crossed.
TEST(PlotMap, TheScaleIsTheMetricsRangeAndFailedRunsAreCrossed) {
  const double linear[6] = {0.02, 0.04, 0.06, 0.08, 0.1, 0.5};
  SyntheticGrid lin(linear);
  const unsigned P = 1u << modeKnown;
  MapScale s = mapscale(lin.g, P, mapRmsD);
  EXPECT_FALSE(s.log);
  EXPECT_EQ(s.lo, 0.02);
  EXPECT_EQ(s.hi, 0.5);
  EXPECT_FALSE(s.crosses);
  EXPECT_FALSE(s.empties);
  double low[3], high[3], mid[3];
  mapcolour(s, s.lo, low);
  mapcolour(s, s.hi, high);
  mapcolour(s, 0.26, mid);
  EXPECT_NEAR(low[0], 0x44 / 255.0, 1e-12);
  EXPECT_NEAR(low[2], 0x54 / 255.0, 1e-12);
  EXPECT_NEAR(high[0], 0xfd / 255.0, 1e-12);
  EXPECT_NEAR(high[1], 0xe7 / 255.0, 1e-12);
  EXPECT_GT(mid[1], low[1]);  // lighter towards the high end
  EXPECT_LT(mid[1], high[1]);
  // the settle time of pair 4 is none: grey, said in the legend
  EXPECT_TRUE(mapscale(lin.g, P, mapSettleTime).empties);
  EXPECT_EQ(mapvalue(lin.g, 4, 0, modeKnown, mapSettleTime), -1.0);

  const double decades[6] = {0.0, 1e-4, 1e-3, 1e-2, 0.05, 0.2};
  SyntheticGrid wide(decades);
  s = mapscale(wide.g, P, mapRmsD);
  EXPECT_TRUE(s.log);
  EXPECT_EQ(s.lo, 1e-4);
  EXPECT_EQ(s.hi, 0.2);
  double zero[3], floor[3];
  mapcolour(s, 0.0, zero);
  mapcolour(s, 1e-4, floor);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(zero[c], floor[c]);

  for (const RunOutcome o : {runLost, runOverflow, runTooSharp, runNotNumber, runError}) {
    SyntheticGrid failed(linear);
    failed.outcomes[(5 * NAGV + 1) * NRUN + modeKnown] = o;
    EXPECT_TRUE(mapcrossed(failed.g, 5, 1, modeKnown)) << o;
    EXPECT_FALSE(mapcrossed(failed.g, 4, 1, modeKnown)) << o;
    EXPECT_TRUE(mapscale(failed.g, P, mapRmsD).crosses) << o;
  }
}

// The map's picture: the colour map's two ends show (cells and colour bar),
// and a lost run's cell gets its black cross.
TEST(PlotMap, PngShowsTheEndsAndTheCross) {
  const double linear[6] = {0.02, 0.04, 0.06, 0.08, 0.1, 0.5};
  SyntheticGrid reached(linear), lost(linear);
  lost.outcomes[(5 * NAGV + 1) * NRUN + modeKnown] = runLost;
  const std::string dir = freshdir("plot", "map");
  int black[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const std::string file = dir + "/map.png";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(plotmap(f, plotPng, 3, k ? lost.g : reached.g, 1u << modeKnown, mapRmsD), 1);
    std::fclose(f);
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    const PlotRect page = {0.0, 0.0, plotWidth, cairo_image_surface_get_height(img) / pngScale};
    const double first[3] = {0x44 / 255.0, 0x01 / 255.0, 0x54 / 255.0}, last[3] = {0xfd / 255.0, 0xe7 / 255.0,
                                                                                    0x25 / 255.0};
    EXPECT_GT(countcolour(img, page, first), 500);
    EXPECT_GT(countcolour(img, page, last), 500);
    const double ink[3] = {0.0, 0.0, 0.0};
    black[k] = countcolour(img, page, ink);
    cairo_surface_destroy(img);
    std::remove(file.c_str());
  }
  EXPECT_GT(black[1], black[0] + 30);
}

// ink (a near-black pixel, darker than any colour of the map) in the image's rectangle r [pt]
int inkin(cairo_surface_t* img, const PlotRect& r) {
  const unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  int n = 0;
  for (int y = static_cast<int>(r.y * pngScale); y < static_cast<int>((r.y + r.h) * pngScale); ++y)
    for (int x = static_cast<int>(r.x * pngScale); x < static_cast<int>((r.x + r.w) * pngScale); ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
      if (((p >> 16) & 255) < 60 && ((p >> 8) & 255) < 60 && (p & 255) < 60) ++n;
    }
  return n;
}

// A map of four or five schemes has narrow columns: each panel's caption ends
// before the next column (the last before the colour bar), and the x labels
// under neighbouring panels, or beside the bar, keep a gap between them, in
// English and in the longer Japanese words. The columns are found in the
// picture: the frames' top edges are the first row of long dark runs.
TEST(PlotMap, NarrowColumnsKeepTheirCaptionsAndLabelsApart) {
  const double linear[6] = {0.02, 0.04, 0.06, 0.08, 0.1, 0.5};
  SyntheticGrid grid(linear);
  const std::string dir = freshdir("plot", "mapcolumns");
  const std::string file = dir + "/map.png";
  struct Case {
    unsigned schemes;
    int columns;
    Language lang;
  };
  const unsigned four = plotOwnSchemes | (1u << modePursuit);
  for (const Case c : {Case{plotOwnSchemes, 3, langEn}, Case{four, 4, langEn}, Case{plotAllSchemes, 5, langEn},
                       Case{plotAllSchemes, 5, langJa}}) {
    const std::string what = std::to_string(c.columns) + " columns, language " + std::to_string(c.lang);
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(plotmap(f, plotPng, 3, grid.g, c.schemes, mapRmsD, c.lang), 1);
    std::fclose(f);
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img), width = cairo_image_surface_get_width(img);
    auto dark = [&](int x, int y) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
      return ((p >> 16) & 255) < 60 && ((p >> 8) & 255) < 60 && (p & 255) < 60;
    };
    // the dark runs over least px along pixel row y: the panels' frames (over
    // 50 pt wide) and the bar's (10 pt)
    auto runs = [&](int y, int least) {
      std::vector<std::pair<int, int>> out;
      for (int x = 0; x < width;) {
        int e = x;
        while (e < width && dark(e, y)) ++e;
        if (e - x > least) out.push_back({x, e});
        x = e > x ? e : x + 1;
      }
      return out;
    };
    const int panelLeast = static_cast<int>(40 * pngScale), barLeast = static_cast<int>(8 * pngScale);
    int top = 0;
    while (top < cairo_image_surface_get_height(img) &&
           runs(top, panelLeast).size() < static_cast<size_t>(c.columns))
      ++top;
    std::vector<std::pair<int, int>> frames = runs(top, barLeast);
    // the bar's thinner frame may start a pixel row lower
    for (int y = top + 1; y <= top + 4; ++y)
      if (runs(y, barLeast).size() > frames.size()) frames = runs(y, barLeast);
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.columns + 1)) << what << ": the panels and the bar";
    int bottom = top + 10;
    while (runs(bottom, panelLeast).size() < frames.size() - 1) ++bottom;  // the first row's lower edges
    const double topPt = top / pngScale, bottomPt = bottom / pngScale;
    for (size_t k = 1; k < frames.size(); ++k) {
      const double left = frames[k].first / pngScale;  // the next panel's (or the bar's) left edge
      const PlotRect beforeNext = {left - 3.5, topPt - 13.0, 3.0, 8.0};
      EXPECT_EQ(inkin(img, beforeNext), 0) << what << ": a caption runs into column " << k + 1;
      const double between = k + 1 < frames.size() ? 0.5 * (frames[k - 1].second + frames[k].first) / pngScale
                                                   : left - 1.0;
      const PlotRect gap = {between - 1.2, bottomPt + 16.0, 2.4, 12.0};
      EXPECT_EQ(inkin(img, gap), 0) << what << ": the x labels of columns " << k << " and " << k + 1 << " meet";
    }
    cairo_surface_destroy(img);
    std::remove(file.c_str());
  }
}

}  // namespace

namespace {

// the figure drawn in process from the store as it stands (the runs' words and
// titles do not depend on its samples): 1 on success, missing glyphs counted
int drawinprocess(PlotFormat fmt, Language lang, const StudyAxis* axis, int& missing) {
  char* buf = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buf, &size);
  StudyPoint pts[2] = {};
  pts[1].fn = 1.0;
  missing = -1;
  const int ok = axis ? plotstudy(f, fmt, 1, pts, 2, *axis, plotAllSchemes, lang, &missing)
                      : plotruns(f, fmt, 1, 1.0, plotAllSchemes, lang, &missing);
  std::fclose(f);
  std::free(buf);
  return ok;
}

// Every text of a Japanese figure, of every kind (runs, study over every
// setting, a grid's map of every metric, the seeds' bands), finds its glyphs (no glyph index 0, the face's missing glyph),
// as every text of an English one does.
TEST(PlotFigure, JapaneseFiguresFindEveryGlyph) {
  std::string bandsDrawn[2][2];  // [Japanese][over time]: the seeds' figures as drawn
  for (Language lang : {langJa, langEn}) {
    int missing = 0;
    ASSERT_EQ(drawinprocess(plotPdf, lang, nullptr, missing), 1);
    EXPECT_EQ(missing, 0) << "runs figure, language " << lang;
    for (int st = 0; st < simStudyCount; ++st) {
      StudyAxis axis = simstudyaxis(static_cast<SimStudy>(st));
      axis.fn = st == simStudyFn ? 0.0 : 1.0;
      ASSERT_EQ(drawinprocess(plotSvg, lang, &axis, missing), 1);
      EXPECT_EQ(missing, 0) << "study of " << axis.ascii << ", language " << lang;
    }
    // a map with every legend entry (a cell without a settle time, a crossed
    // cell) and every metric's colour bar
    const double rms[6] = {0.02, 0.04, 0.06, 0.08, 0.1, 0.5};
    SyntheticGrid grid(rms);
    grid.outcomes[(5 * NAGV + 1) * NRUN + modeKnown] = runLost;
    for (int m = 0; m < mapMetricCount; ++m) {
      char* buf = nullptr;
      size_t size = 0;
      FILE* f = open_memstream(&buf, &size);
      missing = -1;
      EXPECT_EQ(plotmap(f, plotSvg, 3, grid.g, plotOwnSchemes, static_cast<MapMetric>(m), lang, &missing), 1);
      std::fclose(f);
      std::free(buf);
      EXPECT_EQ(missing, 0) << "map of " << mapmetricname(static_cast<MapMetric>(m)) << ", language " << lang;
    }
    // the seeds' figures, over time and against a setting, with a band drawn
    // and a lost run in the legend
    static const double x[2] = {0.0, 1.0}, lo[2] = {0.0, 0.01}, mid[2] = {0.01, 0.02}, hi[2] = {0.02, 0.03};
    static SeedBands bands;
    for (int a = 0; a < NAGV; ++a)
      for (int panel = 0; panel < 2; ++panel)
        for (int sc = 0; sc < plotSchemes; ++sc) bands.band[a][panel][sc] = {x, lo, mid, hi, 2, 1, 10};
    bands.seeds = 10;
    for (const bool overTime : {true, false}) {
      bands.overTime = overTime;
      bands.axis = simstudyaxis(overTime ? simStudyFn : simStudyDelay);
      bands.axis.fn = 1.0;
      char* buf = nullptr;
      size_t size = 0;
      FILE* f = open_memstream(&buf, &size);
      missing = -1;
      EXPECT_EQ(plotbands(f, plotSvg, 3, bands, plotOwnSchemes, lang, &missing), 1);
      std::fclose(f);
      bandsDrawn[lang == langJa][overTime].assign(buf, size);
      std::free(buf);
      EXPECT_EQ(missing, 0) << "seeds' figure " << (overTime ? "over time" : "against delay") << ", language "
                            << lang;
    }
  }
  // the Japanese seeds' figures are set in Japanese words, not the English ones
  for (int overTime = 0; overTime < 2; ++overTime) EXPECT_NE(bandsDrawn[1][overTime], bandsDrawn[0][overTime]);
}

// Without the Japanese face (fontconfig offered DejaVu alone) a Japanese
// figure is still written, and the exporter names the package that draws its
// kanji instead of boxes; an English figure says nothing.
TEST(PlotFigure, AJapaneseFigureWithoutTheJapaneseFaceNamesItsPackage) {
  const std::string dir = freshdir("plot", "noface");
  {
    std::ofstream conf(dir + "/fonts.conf");
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         << "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>" << dir << "/cache</cachedir>\n</fontconfig>\n";
  }
  for (const char* lang : {"ja", "en"}) {
    const std::string err = dir + "/err.txt";
    const std::string cmd = "env -u LC_ALL -u LC_MESSAGES -u LANG -u AGVSIM_LANG FONTCONFIG_FILE=" + dir +
                            "/fonts.conf " + AGVSIM_EXPORT + " --path 15 --params 2,1 --fn 1 --schemes P --plot " +
                            dir + "/fig.svg --lang " + lang + " >/dev/null 2>" + err;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << lang;
    EXPECT_GT(slurp(dir + "/fig.svg").size(), 1000u) << lang;
    EXPECT_EQ(slurp(err).find("fonts-ipaexfont-gothic") != std::string::npos, std::string(lang) == "ja")
        << lang << ": " << slurp(err);
  }
}

// the font names pdffonts lists for a PDF file
std::string pdffonts(const std::string& file) {
  const std::string out = file + ".fonts";
  EXPECT_EQ(std::system(("pdffonts " + file + " >" + out).c_str()), 0);
  return slurp(out);
}

// --lang ja or AGVSIM_LANG=ja makes the figure Japanese and its PDF embeds the
// Japanese face; --lang en keeps the English figure byte for byte (its SVG),
// and so does the locale alone (whose own fontconfig choice of "sans-serif"
// the English figure has always followed).
TEST(PlotFigure, TheFigureIsJapaneseWhenAskedFor) {
  const std::string dir = freshdir("plot", "japanese");
  const std::string run = "env -u LC_ALL -u LC_MESSAGES -u LANG -u AGVSIM_LANG ";
  const std::string args = " --path 15 --params 2,1 --fn 1 --plot ";
  const struct {
    const char* env;
    const char* lang;
    bool japanese;
  } cases[] = {
      {"", "", false},
      {"LANG=ja_JP.UTF-8", "", false},
      {"LANG=ja_JP.UTF-8", "--lang en", false},
      {"", "--lang ja", true},
      {"AGVSIM_LANG=ja", "", true},
  };
  std::string english[2];  // without a locale, in the Japanese locale
  for (const auto& c : cases) {
    const bool locale = std::strlen(c.env) > 5 && std::strncmp(c.env, "LANG=", 5) == 0;
    const std::string what = std::string(c.env) + " " + c.lang;
    const std::string pdf = dir + "/fig.pdf", svg = dir + "/fig.svg";
    for (const std::string& file : {pdf, svg}) {
      // In the Japanese locale "sans-serif" is a CJK face whose PDF subset
      // cairo leaks a little of (the library's, checked by a sanitizer build).
      const std::string quiet = locale && file == pdf ? " ASAN_OPTIONS=detect_leaks=0" : "";
      const std::string cmd =
          run + c.env + quiet + " " + AGVSIM_EXPORT + args + file + " " + c.lang + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << what;
    }
    const std::string fonts = pdffonts(pdf);
    EXPECT_EQ(fonts.find("IPAexGothic") != std::string::npos, c.japanese) << what << "\n" << fonts;
    if (!locale) {
      EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << what << "\n" << fonts;  // numbers, symbols
    }
    const std::string drawing = slurp(svg);
    std::string& same = english[locale];
    if (c.japanese) {
      EXPECT_TRUE(drawing != english[0]) << what;
    } else if (same.empty()) {
      same = drawing;
    } else {
      EXPECT_TRUE(drawing == same) << what << ": the English figure changed";
    }
  }
}

// A study of seeds draws each scheme's median d(t) and its band; a grid of a
// setting and seeds the medians of max |d| and RMS d against the setting.
TEST(PlotBands, SeedsDrawMediansAndBands) {
  const std::string dir = freshdir("plot", "bands");
  const std::string file = dir + "/bands.png";
  const std::string common = "--path 3 --params 0,5 --fn 1 --offset 0.05,0 --noise 0.005,0.5 --schemes P,d ";
  for (const char* study : {"--study seed=0:5:1", "--study delay=0,50 --study seed=0:3:1"}) {
    ASSERT_EQ(runexport(common + study + " --plot " + file), 0) << study;
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    const PlotLayout l = plotlayout();
    for (int a = 0; a < NAGV; ++a)
      for (int s = 0; s < 2; ++s)
        EXPECT_GT(countcolour(img, l.left[a], schemeColour[s]), 50) << study << ", AGV " << a + 1 << " scheme " << s;
    cairo_surface_destroy(img);
    std::remove(file.c_str());
  }
}

// A seeds' legend whose counts of lost runs are long takes a line per scheme:
// the rows move down under it, and no legend line is drawn over the first
// row's titles. With short counts the page keeps its two-line head.
TEST(PlotBands, ALongLegendLowersTheRowsInsteadOfCoveringThem) {
  const std::string dir = freshdir("plot", "bandlegend");
  const std::string file = dir + "/bands.png";
  static const double x[2] = {0.0, 1.0}, lo[2] = {0.0, 0.01}, mid[2] = {0.01, 0.02}, hi[2] = {0.02, 0.03};
  struct Case {
    int lost, runs;
    Language lang;
    bool longer;
  };
  for (const Case c : {Case{1, 10, langEn, false}, Case{99999, 100000, langEn, true},
                       Case{99999, 100000, langJa, true}}) {
    static SeedBands bands;
    for (int a = 0; a < NAGV; ++a)
      for (int panel = 0; panel < 2; ++panel)
        for (int sc = 0; sc < plotSchemes; ++sc) bands.band[a][panel][sc] = {x, lo, mid, hi, 2, c.lost, c.runs};
    bands.seeds = 100;
    bands.overTime = false;
    bands.axis = simstudyaxis(simStudyFn);
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(plotbands(f, plotPng, 3, bands, plotOwnSchemes, c.lang), 1);
    std::fclose(f);
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    const double extra = cairo_image_surface_get_height(img) / pngScale - plotlayout().height;
    const std::string what = std::to_string(c.lost) + " of " + std::to_string(c.runs) + ", language " +
                             std::to_string(c.lang);
    if (c.longer) {
      EXPECT_GT(extra, 5.0) << what;
    } else {
      EXPECT_NEAR(extra, 0.0, 0.5) << what;
    }
    const PlotLayout l = plotlayout(extra);
    const PlotRect titles = {0.0, l.left[0].y - 16.0, l.width, 16.0};
    const PlotRect head = {0.0, 0.0, l.width, l.left[0].y - 16.0};
    for (int s = 0; s < 3; ++s) {
      EXPECT_GT(countcolour(img, head, schemeColour[s]), 20) << what << ", the legend of scheme " << s;
      EXPECT_EQ(countcolour(img, titles, schemeColour[s]), 0) << what << ", scheme " << s << " over the row's titles";
    }
    cairo_surface_destroy(img);
    std::remove(file.c_str());
  }
}

}  // namespace
