// Report figures of the exporter: cairo draws the same page into an SVG, a PDF
// or an image surface, so the three formats show one figure.
#include "report/plot.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include <utility>
#include <vector>

#include "base/mechanisms.h"
#include "control/scenario.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathpoints.h"
#include "path/pathsetup.h"
#include "sim/store.h"
#include "view/viewstate.h"

namespace {

// --- page geometry [pt] ------------------------------------------------------
constexpr double titleFont = 11.0;   // figure title
constexpr double labelFont = 9.0;    // axis labels, panel titles, legend
constexpr double tickFont = 8.0;     // tick labels
constexpr double tickGap = 4.0;      // least free space between neighbouring tick labels
constexpr double tickSpacing = 20.0; // least distance between ticks: at most 7 on a panel's height
constexpr double tickLength = 3.0;   // tick marks, drawn inwards
constexpr double headHeight = 54.0;  // title and two lines of legend above the first row
constexpr double legendLine = 13.0;  // one line of legend; a legend of more lines lowers the rows
constexpr double rowHeight = 200.0;  // one mechanism
constexpr double rowTitle = 16.0;    // the row's titles above its panels
constexpr double rowFoot = 40.0;     // tick labels and x-axis label below the panels
constexpr double leftX = 56.0;       // left edge of the left panels
constexpr double leftW = 196.0;
constexpr double rightX = 318.0;     // room between the panels for the right y labels
constexpr double rightW = plotWidth - rightX - 10.0;

const char* const schemeText[plotSchemes] = {
    "P: path known", "d: path unknown, simple FBC", "D: curvature estimated", "pure pursuit",
    "Stanley"};
// the same in the dialogue's Japanese terms
const char* const schemeTextJa[plotSchemes] = {
    "P: 経路既知", "d: 経路未知・単純FBC", "D: 経路未知・曲率推定", "pure pursuit", "Stanley"};

// The figure's words that are not numbers, in English and in Japanese.
struct FigureWords {
  const char* cpPath;     // the legend's CP path
  const char* startEnd;   // the legend's start and end marks
  const char* lost;       // the legend's cross
  const char* deviation;  // the title of the d(t) panels
  const char* rmsOf;      // the title of the RMS panels
  const char* values;     // a study's count of values, "%d values"
};
constexpr FigureWords wordsEn = {"CP path", "start, end", "lost the path", "path deviation d(t)", "RMS of d",
                                 "%d values"};
constexpr FigureWords wordsJa = {"CP経路", "始点，終点", "経路を見失った", "経路ずれ d(t)", "d の RMS", "%d 通り"};

// The language of the figure being drawn and the glyphs its fonts lacked:
// set and read by render alone, one figure at a time (the exporter draws one).
struct FigureText {
  Language lang = langEn;
  int missingGlyphs = 0;
};
FigureText figureText;

const FigureWords& words() { return figureText.lang == langJa ? wordsJa : wordsEn; }

const char* familyname(int I) {
  const PathFamily* f = pathfamily(I);
  if (!f) return figureText.lang == langJa ? "経路" : "path";
  if (figureText.lang == langEn) return f->name;
  static char ja[64];
  japanesefamilyname(*f, ja, sizeof ja);
  return ja;
}

// The Japanese axis of a study, by the setting's ASCII name; the English
// label where there is none.
const char* axislabel(const StudyAxis& ax) {
  if (figureText.lang == langEn) return ax.label;
  static const struct {
    const char* ascii;
    const char* label;
  } labels[] = {
      {"fn", "固有周波数 fn [Hz]"},
      {"delay", "センサの遅れ \u03c4 [ms]"},
      {"noise-d", "経路ずれの雑音 \u03c3d [m]"},
      {"noise-psi", "角度誤差の雑音 \u03c3\u03c8 [deg]"},
      {"lookahead", "前方注視距離 Ld [m]"},
      {"stanley-gain", "Stanley のゲイン k [1/s]"},
      {"offset-d", "初期偏差 d0 [m]"},
      {"offset-psi", "初期偏差 \u03c80 [deg]"},
      {"steer-max", "操舵角限界 \u03c6max [deg]"},
      {"steer-rate-max", "操舵速度限界 [deg/s]"},
      {"wheelbase", "軸距 Lw [m]"},
      {"speed", "駆動速度 V1 [m/s]（V2 は同じ比）"},
      {"seed", "雑音の種"},
  };
  for (const auto& l : labels)
    if (std::strcmp(l.ascii, ax.ascii) == 0) return l.label;
  return ax.label;
}


// --- text ----------------------------------------------------------------------

// The face a Japanese text is set in, by name: "sans-serif" resolves to a
// face without kanji and kana, which draws them as boxes.
constexpr const char* japaneseFace = "IPAexGothic";

// the length in bytes of the UTF-8 character at p if it belongs to the CJK
// blocks (from U+2E80: kana, kanji, the fullwidth forms and punctuation, the
// supplementary ideographs), else 0
int japanesechar(const unsigned char* p) {
  if (*p >= 0xE3 && *p <= 0xEF && p[1] && p[2]) return 3;                 // U+3000 .. U+FFFF
  if (*p == 0xE2 && p[1] >= 0xBA && p[1] <= 0xBF && p[2]) return 3;       // U+2E80 .. U+2FFF
  if (*p == 0xF0 && p[1] >= 0xA0 && p[2] && p[3]) return 4;               // from U+20000
  return 0;
}

bool hasjapanese(const char* s) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
    if (japanesechar(p)) return true;
  return false;
}

// the length of the run at s: characters all Japanese or all not (japanese
// tells which)
int textrun(const char* s, bool& japanese) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  japanese = japanesechar(p) > 0;
  int n = 0;
  while (p[n]) {
    const int j = japanesechar(p + n);
    if ((j > 0) != japanese) break;
    n += j > 0 ? j : 1;
  }
  return n;
}

// selects family in the weight of the face set on cr, keeping its size
void selectfamily(cairo_t* cr, const char* family) {
  cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, cairo_toy_font_face_get_weight(cairo_get_font_face(cr)));
}

// The figure's texts are set in sans-serif; a text with Japanese in it sets
// its Japanese runs in the Japanese face and the rest (numbers, Latin, Greek,
// symbols) in sans-serif, so that a Japanese figure's numbers look as the
// English figure's, and an English figure is drawn as it always was.
void setfont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  // Unhinted metrics: a label measures the same on every surface, so the
  // spacing chosen for it holds in the SVG, the PDF and the PNG alike.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
}

// A context on a tiny image, for measuring text before anything is drawn;
// made on first use, released with the font caches after every figure.
cairo_surface_t* measureSurface = nullptr;
cairo_t* measureContext = nullptr;

cairo_t* measurer() {
  if (!measureContext) {
    measureSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    measureContext = cairo_create(measureSurface);
  }
  return measureContext;
}

}  // namespace

void plotreleasefonts() {
  if (measureContext) cairo_destroy(measureContext);
  if (measureSurface) cairo_surface_destroy(measureSurface);
  measureContext = nullptr;
  measureSurface = nullptr;
  cairo_debug_reset_static_data();
  FcFini();
}

namespace {

// Calls each(run, japanese) for the runs of a Japanese text in turn, with the
// run's face selected on cr, and sans-serif again at the end.
template <typename Each>
void eachrun(cairo_t* cr, const char* text, Each each) {
  char run[1024];
  for (const char* s = text; *s;) {
    bool japanese = false;
    const int n = textrun(s, japanese);
    std::snprintf(run, sizeof run, "%.*s", n, s);
    selectfamily(cr, japanese ? japaneseFace : "sans-serif");
    each(run);
    s += n;
  }
  selectfamily(cr, "sans-serif");
}

double textwidth(cairo_t* cr, const char* text) {
  cairo_text_extents_t e;
  if (!hasjapanese(text)) {
    cairo_text_extents(cr, text, &e);
    return e.x_advance;
  }
  double w = 0.0;
  eachrun(cr, text, [&](const char* run) {
    cairo_text_extents(cr, run, &e);
    w += e.x_advance;
  });
  return w;
}

// the glyphs of text the font set on cr lacks (glyph index 0, the face's
// missing glyph, is what the face draws for them)
int missingglyphs(cairo_t* cr, const char* text) {
  cairo_glyph_t* glyphs = nullptr;
  int n = 0;
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0.0, 0.0, text, -1, &glyphs, &n, nullptr, nullptr,
                                       nullptr) != CAIRO_STATUS_SUCCESS)
    return 0;
  int missing = 0;
  for (int i = 0; i < n; ++i) missing += glyphs[i].index == 0;
  cairo_glyph_free(glyphs);
  return missing;
}

// shows text at the current point in the font set (a Japanese text run by
// run), counting its missing glyphs
void showtext(cairo_t* cr, const char* text) {
  if (!hasjapanese(text)) {
    figureText.missingGlyphs += missingglyphs(cr, text);
    cairo_show_text(cr, text);
    return;
  }
  eachrun(cr, text, [&](const char* run) {
    figureText.missingGlyphs += missingglyphs(cr, run);
    cairo_show_text(cr, run);  // the current point moves on by the run's advance
  });
}

// Text anchors: ax 0 left, 0.5 centre, 1 right; ay 0 baseline... measured from
// the font size, so that labels of one row line up whatever their glyphs.
void text(cairo_t* cr, double x, double y, const char* s, double ax, double ay, double size,
          bool bold = false) {
  setfont(cr, size, bold);
  const double w = textwidth(cr, s);
  cairo_move_to(cr, x - ax * w, y + ay * 0.72 * size);
  showtext(cr, s);
}

// --- ticks ---------------------------------------------------------------------

double pow10i(int e) { return std::pow(10.0, e); }

AxisTicks tickswithstep(double lo, double hi, double step) {
  AxisTicks t;
  t.step = step;
  const double i0 = std::ceil(lo / step - 1e-9), i1 = std::floor(hi / step + 1e-9);
  t.first = i0 * step;
  t.n = (i1 >= i0) ? static_cast<int>(i1 - i0) + 1 : 0;
  const int e = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  t.decimals = e < 0 ? -e : 0;
  return t;
}

double tickvalue(const AxisTicks& t, int i) {
  const double v = t.first + i * t.step;
  // A tick at zero is zero, not a rounding remainder.
  return std::fabs(v) < 1e-9 * t.step ? 0.0 : v;
}

// the space one tick label needs along its axis [pt]
double labelextent(double value, int decimals, int alongX) {
  if (!alongX) return tickFont;
  char buf[64];
  ticklabel(value, decimals, buf, sizeof buf);
  cairo_t* cr = measurer();
  setfont(cr, tickFont, false);
  return textwidth(cr, buf);
}

bool labelsfit(const AxisTicks& t, double lo, double hi, double length, int alongX) {
  const double spacing = t.step / (hi - lo) * length;
  if (spacing < tickSpacing) return false;
  for (int i = 0; i + 1 < t.n; ++i) {
    const double need =
        0.5 * (labelextent(tickvalue(t, i), t.decimals, alongX) +
               labelextent(tickvalue(t, i + 1), t.decimals, alongX)) + tickGap;
    if (spacing < need) return false;
  }
  return true;
}

}  // namespace

PlotFormat plotformat(const char* filename) {
  const char* dot = std::strrchr(filename, '.');
  if (!dot || std::strchr(dot, '/')) return plotUnknown;
  if (strcasecmp(dot, ".svg") == 0) return plotSvg;
  if (strcasecmp(dot, ".pdf") == 0) return plotPdf;
  if (strcasecmp(dot, ".png") == 0) return plotPng;
  return plotUnknown;
}

PlotLayout plotlayout(double headExtra) {
  PlotLayout l;
  l.width = plotWidth;
  l.height = headHeight + headExtra + NAGV * rowHeight + 6.0;
  for (int a = 0; a < NAGV; ++a) {
    const double y = headHeight + headExtra + a * rowHeight + rowTitle;
    const double h = rowHeight - rowTitle - rowFoot;
    l.left[a] = {leftX, y, leftW, h};
    l.right[a] = {rightX, y, rightW, h};
  }
  return l;
}

// the exponent e as superscript digits after "10" ("10⁻⁴", "10³⁰⁰") into buf.
static void powerof10(int e, char* buf, int size) {
  static const char* const sup[10] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                      "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", e < 0 ? -e : e);
  std::snprintf(buf, size, "10%s", e < 0 ? "\u207b" : "");
  for (const char* d = digits; *d; ++d) std::strncat(buf, sup[*d - '0'], size - std::strlen(buf) - 1);
}

void ticklabel(double value, int decimals, char* buf, int size) {
  // room for every double in fixed notation (1.8e308 has 309 digits)
  char num[400];
  std::snprintf(num, sizeof num, "%.*f", decimals < 340 ? decimals : 340, value);
  bool zero = true;
  for (const char* p = num; *p; ++p)
    if (*p >= '1' && *p <= '9') zero = false;
  const char* digits = (num[0] == '-') ? num + 1 : num;
  // A true minus sign, as typeset; a rounded zero carries none.
  const char* minus = (num[0] == '-' && !zero) ? "\u2212" : "";
  if (zero || std::strlen(digits) <= tickFixedMax) {
    std::snprintf(buf, size, "%s%s", minus, digits);
    return;
  }
  // Too long to read in fixed notation: the significant digits, times a power
  // of ten. A tick is a whole multiple of its step up to a rounding remainder
  // far below 12 digits, which the mantissa drops with its trailing zeros.
  char sci[48];
  std::snprintf(sci, sizeof sci, "%.12e", std::fabs(value));
  const char* e = std::strchr(sci, 'e');
  char power[48];
  powerof10(e ? std::atoi(e + 1) : 0, power, sizeof power);
  std::string mantissa = e ? std::string(sci, static_cast<size_t>(e - sci)) : std::string(sci);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  if (mantissa == "1")
    std::snprintf(buf, size, "%s%s", minus, power);
  else
    std::snprintf(buf, size, "%s%s\u00d7%s", minus, mantissa.c_str(), power);
}

AxisTicks niceticks(double lo, double hi, double length, int alongX) {
  AxisTicks none = {0.0, 1.0, 0, 0};
  if (!(std::isfinite(lo) && std::isfinite(hi) && hi > lo && length > 0.0)) return none;
  const double span = hi - lo;
  // Start at the closest ticks allowed and grow the step until the labels
  // stand apart; a step past the whole span ends the search with what it has.
  int e = static_cast<int>(std::floor(std::log10(span * tickSpacing / length)));
  const double mantissa[3] = {1.0, 2.0, 5.0};
  AxisTicks t = none;
  for (int tries = 0; tries < 60; ++tries) {
    const double step = mantissa[tries % 3] * pow10i(e + tries / 3);
    if (step * length < span * tickSpacing * (1.0 - 1e-9)) continue;
    t = tickswithstep(lo, hi, step);
    if (labelsfit(t, lo, hi, length, alongX) || step > span) return t;
  }
  return t;
}

namespace {

// --- panels --------------------------------------------------------------------

// One axis of a panel: its range and ticks; a logarithmic axis has ticks at
// decades (log10 values) in t.
struct Axis {
  double lo, hi;  // range (log10 of the values on a logarithmic axis)
  int log;        // 1: logarithmic
  AxisTicks t;
};

struct Panel {
  PlotRect r;
  Axis x, y;
  double xLabelRoom = 0.0;  // [pt] the widest the x label may be set (a narrow map column); 0: as wide as it is
};

// the font size at most size at which s is at most room wide
double fittingsize(cairo_t* cr, const char* s, double size, bool bold, double room) {
  setfont(cr, size, bold);
  const double w = textwidth(cr, s);
  return w > room ? size * room / w : size;
}

double px(const Panel& p, double x) { return p.r.x + (x - p.x.lo) / (p.x.hi - p.x.lo) * p.r.w; }
double py(const Panel& p, double y) {
  const double v = p.y.log ? std::log10(y) : y;
  return p.r.y + p.r.h - (v - p.y.lo) / (p.y.hi - p.y.lo) * p.r.h;
}

// widens a degenerate range so that an axis can be drawn for it
void widen(double& lo, double& hi) {
  if (hi - lo > 1e-12 * (std::fabs(lo) + std::fabs(hi))) return;
  const double pad = std::fmax(1e-3, 0.1 * std::fabs(lo));
  lo -= pad;
  hi += pad;
}

// a linear axis over [lo, hi] padded a little and extended to whole ticks
Axis linearaxis(double lo, double hi, double length, int alongX, bool pad) {
  widen(lo, hi);
  if (pad) {
    const double p = 0.04 * (hi - lo);
    lo -= (lo < 0.0 || lo - p >= 0.0) ? p : 0.0;  // an axis that starts at 0 keeps it
    hi += p;
  }
  Axis ax;
  ax.log = 0;
  for (int pass = 0; pass < 2; ++pass) {
    ax.t = niceticks(lo, hi, length, alongX);
    if (ax.t.n == 0) break;
    lo = std::fmin(lo, std::floor(lo / ax.t.step + 1e-9) * ax.t.step);
    hi = std::fmax(hi, std::ceil(hi / ax.t.step - 1e-9) * ax.t.step);
  }
  ax.lo = lo;
  ax.hi = hi;
  ax.t = tickswithstep(lo, hi, ax.t.n ? ax.t.step : (hi - lo));
  return ax;
}

// a logarithmic axis from decade to decade around [lo, hi] (both > 0)
Axis logaxis(double lo, double hi) {
  Axis ax;
  ax.log = 1;
  // a tenth of a decade of room, so that no point sits on the frame
  ax.lo = std::floor(std::log10(lo) - 0.1);
  ax.hi = std::ceil(std::log10(hi) + 0.1);
  if (ax.hi <= ax.lo) ax.hi = ax.lo + 1.0;
  ax.t = tickswithstep(ax.lo, ax.hi, 1.0);
  return ax;
}

void setrgb(cairo_t* cr, const double c[3]) { cairo_set_source_rgb(cr, c[0], c[1], c[2]); }

// strokes the line from (x0, y0) to (x1, y1) in the current style.
void segment(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

}  // namespace

// One axis reads in one form: plain numbers while its decades are as short as
// "0.001" and "1000", powers of ten from the first decade that would not be.
void decadelabel(int e, int lowest, int highest, char* buf, int size) {
  if (lowest >= -3 && highest <= 3) {
    ticklabel(pow10i(e), e < 0 ? -e : 0, buf, size);
    return;
  }
  // 10 with a superscript exponent
  powerof10(e, buf, size);
}

namespace {

// frame, grid, ticks, tick labels and axis labels of a panel
void drawaxes(cairo_t* cr, const Panel& p, const char* xlabel, const char* ylabel, bool grid = true) {
  const PlotRect& r = p.r;
  cairo_save(cr);
  cairo_set_line_width(cr, 0.4);
  cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
  for (int i = 0; i < p.x.t.n && grid; ++i) {
    const double x = px(p, tickvalue(p.x.t, i));
    cairo_move_to(cr, x, r.y);
    cairo_line_to(cr, x, r.y + r.h);
  }
  for (int i = 0; i < p.y.t.n && grid; ++i) {
    const double v = tickvalue(p.y.t, i);
    const double y = py(p, p.y.log ? pow10i(static_cast<int>(std::lround(v))) : v);
    cairo_move_to(cr, r.x, y);
    cairo_line_to(cr, r.x + r.w, y);
  }
  cairo_stroke(cr);

  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.6);
  char buf[64];
  for (int i = 0; i < p.x.t.n; ++i) {
    const double v = tickvalue(p.x.t, i), x = px(p, v);
    segment(cr, x, r.y + r.h, x, r.y + r.h - tickLength);
    ticklabel(v, p.x.t.decimals, buf, sizeof buf);
    // centred under its tick, but never cut by the page's right edge (a long
    // scientific label at the right panel's end); every label the page holds stays put
    setfont(cr, tickFont, false);
    const double w = textwidth(cr, buf), edge = plotWidth;
    text(cr, x + 0.5 * w > edge ? edge - 0.5 * w : x, r.y + r.h + 4.0, buf, 0.5, 1.0, tickFont);
  }
  double widest = 0.0;
  for (int i = 0; i < p.y.t.n; ++i) {
    const double v = tickvalue(p.y.t, i);
    double y;
    if (p.y.log) {
      const int e = static_cast<int>(std::lround(v));
      y = py(p, pow10i(e));
      // minor ticks at 2 and 5 times the decade, labelled when the axis has room
      for (int m = 2; m <= 5 && e < p.y.hi; m += 3) {
        const double ym = py(p, m * pow10i(e));
        segment(cr, r.x, ym, r.x + tickLength * 0.6, ym);
      }
      decadelabel(e, static_cast<int>(std::lround(p.y.lo)), static_cast<int>(std::lround(p.y.hi)), buf, sizeof buf);
    } else {
      y = py(p, v);
      ticklabel(v, p.y.t.decimals, buf, sizeof buf);
    }
    segment(cr, r.x, y, r.x + tickLength, y);
    text(cr, r.x - 3.0, y, buf, 1.0, 0.5, tickFont);
    widest = std::fmax(widest, textwidth(cr, buf));
  }
  const double xsize = p.xLabelRoom > 0.0 ? fittingsize(cr, xlabel, labelFont, false, p.xLabelRoom) : labelFont;
  text(cr, r.x + 0.5 * r.w, r.y + r.h + 6.0 + tickFont + 4.0, xlabel, 0.5, 1.0, xsize);
  setfont(cr, labelFont, false);
  const double w = textwidth(cr, ylabel);
  cairo_move_to(cr, r.x - 3.0 - widest - 5.0, r.y + 0.5 * r.h + 0.5 * w);
  cairo_save(cr);
  cairo_rotate(cr, -0.5 * PI);
  showtext(cr, ylabel);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace

namespace {

// --- marks -----------------------------------------------------------------------

void cross(cairo_t* cr, double x, double y, double half) {
  cairo_move_to(cr, x - half, y - half);
  cairo_line_to(cr, x + half, y + half);
  cairo_move_to(cr, x - half, y + half);
  cairo_line_to(cr, x + half, y - half);
  cairo_stroke(cr);
}

void dot(cairo_t* cr, double x, double y, double radius, bool filled) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0.0, 2.0 * PI);
  if (filled) cairo_fill(cr);
  else cairo_stroke(cr);
}

// Line styles of the schemes: P wide under the others, D dashed on top, so
// that the nearly coincident P and D trajectories both stay visible; the
// classic trackers solid, between the two widths.
void schemestyle(cairo_t* cr, int s) {
  setrgb(cr, schemeColour[s]);
  const double widths[plotSchemes] = {2.4, 1.3, 1.1, 1.2, 1.2};
  cairo_set_line_width(cr, widths[s]);
  const double dash[2] = {3.5, 2.0};
  cairo_set_dash(cr, dash, s == 2 ? 2 : 0, 0.0);
}

void cpstyle(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.7);
  cairo_set_dash(cr, nullptr, 0, 0.0);
}

// true when run m of mechanism index a in the store lost the path.
bool lost(int a, int m) { return runOutcome[a][m] == runLost; }

// Curves stay within their panel; a mark at its edge (the end of the longest
// run, a study's first or last value) shows whole.
void cliptopanel(cairo_t* cr, const PlotRect& r) {
  const double markRoom = 4.0;  // [pt], the half size of the largest mark
  cairo_rectangle(cr, r.x - markRoom, r.y - markRoom, r.w + 2.0 * markRoom, r.h + 2.0 * markRoom);
  cairo_clip(cr);
}

// --- title and legend --------------------------------------------------------------

// the family and its typed constants, for the figure ("A = 1 m, ...") or for
// metadata in plain ASCII ("A=1 L=2 n=2")
void pathtitle(int I, bool ascii, char* buf, int size) {
  const bool ja = !ascii && figureText.lang == langJa;
  int len = ascii ? std::snprintf(buf, size, "path %d %s", I, pathfamily(I) ? pathfamily(I)->name : "path")
                  : std::snprintf(buf, size, ja ? "経路 %d，%s:" : "Path %d, %s:", I, familyname(I));
  if (I == pointsFamilyI && pointsloaded() && len >= 0 && len < size) {  // the file, without its folders
    const char* slash = std::strrchr(pathPoints.name, '/');
    const char* file = slash ? slash + 1 : pathPoints.name;
    std::snprintf(buf + len, size - len, ascii ? " file=%s points=%d" : ja ? " %s，%d 点" : " %s, %d points", file,
                  pathPoints.n);
    return;
  }
  for (int j = 0; j < pathconstantcount(I) && len >= 0 && len < size; ++j) {
    const char* name = pathconstantname(I, j);
    const double value = *pathconstant(I, j);
    if (ascii) {
      len += std::snprintf(buf + len, size - len, " %s=%g", name, value);
    } else {
      const char* unit = std::strcmp(name, "n") == 0 ? "" : " m";
      len += std::snprintf(buf + len, size - len, "%s %s = %g%s", j ? "," : "", name, value, unit);
    }
  }
}

// One legend entry: a short line or mark in its style, then its text.
enum LegendMark { markCp, markScheme, markSchemeDot, markStartEnd, markLost, markEmpty };

// The colour of a map's cell that has no value.
constexpr double emptyGrey = 0.78;

double legendentry(cairo_t* cr, double x, double y, LegendMark mark, int s, const char* label,
                   bool draw) {
  const double sample = 18.0;
  if (draw) {
    cairo_save(cr);
    switch (mark) {
      case markCp:
        cpstyle(cr);
        segment(cr, x, y, x + sample, y);
        break;
      case markScheme:
        schemestyle(cr, s);
        segment(cr, x, y, x + sample, y);
        break;
      case markSchemeDot:
        schemestyle(cr, s);
        cairo_set_line_width(cr, s == 0 ? 2.2 : 1.1);
        segment(cr, x, y, x + sample, y);
        dot(cr, x + 0.5 * sample, y, s == 0 ? 2.8 : 1.9, true);
        break;
      case markStartEnd:
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.8);
        dot(cr, x + 3.0, y, 2.2, true);
        dot(cr, x + sample - 3.0, y, 2.2, false);
        break;
      case markLost:
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1.3);
        cross(cr, x + 0.5 * sample, y, 3.0);
        break;
      case markEmpty:
        cairo_set_source_rgb(cr, emptyGrey, emptyGrey, emptyGrey);
        cairo_rectangle(cr, x + 4.0, y - 4.0, sample - 8.0, 8.0);
        cairo_fill(cr);
        break;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, x + sample + 4.0, y, label, 0.0, 0.5, labelFont);
    cairo_restore(cr);
  }
  setfont(cr, labelFont, false);
  return sample + 4.0 + textwidth(cr, label) + 14.0;
}

struct LegendItem {
  LegendMark mark;
  int scheme;
  const char* label;
};

// the end (one past) of the legend's line that starts at item i, as many
// items as the page's width holds (one at least), and the line's width into w
int legendlineend(cairo_t* cr, const LegendItem* items, int n, int i, double& w) {
  const double room = plotWidth - 20.0;
  w = 0.0;
  int j = i;
  while (j < n) {
    const double e = legendentry(cr, 0, 0, items[j].mark, items[j].scheme, items[j].label, false);
    if (j > i && w + e > room) break;
    w += e;
    ++j;
  }
  return j;
}

// the number of lines the legend takes under the title
int legendlines(cairo_t* cr, const LegendItem* items, int n) {
  int lines = 0;
  double w;
  for (int i = 0; i < n; i = legendlineend(cr, items, n, i, w)) ++lines;
  return lines;
}

// draws the legend centred under the title, on as many lines as it needs
void legend(cairo_t* cr, const LegendItem* items, int n, double y) {
  int i = 0;
  while (i < n) {
    double w;
    const int j = legendlineend(cr, items, n, i, w);
    double x = 0.5 * (plotWidth - (w - 14.0));
    for (int k = i; k < j; ++k)
      x += legendentry(cr, x, y, items[k].mark, items[k].scheme, items[k].label, true);
    y += legendLine;
    i = j;
  }
}

void heading(cairo_t* cr, const char* title, const LegendItem* items, int n) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  // A title that names many settings is set smaller, so that it fits the page.
  const double room = plotWidth - 8.0;
  setfont(cr, titleFont, true);
  const double w = textwidth(cr, title);
  const double size = w > room ? titleFont * room / w : titleFont;
  text(cr, 0.5 * plotWidth, 10.0, title, 0.5, 1.0, size, true);
  legend(cr, items, n, 32.0);
}

void rowtitles(cairo_t* cr, const PlotLayout& l, int a, const char* right) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  const MechanismTexts& row = mechanismTable[a];
  text(cr, l.left[a].x, l.left[a].y - 5.0, figureText.lang == langJa ? row.captionJa : row.caption, 0.0, 0.0,
       labelFont, true);
  text(cr, l.right[a].x, l.right[a].y - 5.0, right, 0.0, 0.0, labelFont, false);
}

// --- the runs of one fn --------------------------------------------------------------

double sampletime(int a, int m, int k) {
  return (k == store.count[a][m]) ? store.endTime[a][m] : k * dt;
}

// the plan view of mechanism a: the CP path (run 1, the CP motion at V2, which
// lies on the path with the densest samples) and the feedback runs 2, 3, 4
bool drawn(unsigned schemes, int m) { return (schemes >> m) & 1u; }

void planpanel(cairo_t* cr, const PlotRect& r, int I, int a, unsigned schemes) {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (int m = 1; m < NSHOWN; ++m) {
    if (m >= 2 && !drawn(schemes, m)) continue;
    for (int k = 0; k <= store.count[a][m]; ++k) {
      const TrajectorySample& s = store.traj[m][a][k];
      x0 = std::fmin(x0, s.v[iX]);
      x1 = std::fmax(x1, s.v[iX]);
      y0 = std::fmin(y0, s.v[iY]);
      y1 = std::fmax(y1, s.v[iY]);
    }
  }
  // Equal aspect: one metre is as long along x as along y; the range of the
  // less filling axis grows about its centre.
  const double pad = 0.06 * std::fmax(std::fmax(x1 - x0, y1 - y0), 0.5);
  x0 -= pad;
  x1 += pad;
  y0 -= pad;
  y1 += pad;
  const double scale = std::fmin(r.w / (x1 - x0), r.h / (y1 - y0));
  const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
  Panel p;
  p.r = r;
  p.x.log = p.y.log = 0;
  p.x.lo = cx - 0.5 * r.w / scale;
  p.x.hi = cx + 0.5 * r.w / scale;
  p.y.lo = cy - 0.5 * r.h / scale;
  p.y.hi = cy + 0.5 * r.h / scale;
  // One metre grid: both axes take the larger of their two steps.
  const AxisTicks tx = niceticks(p.x.lo, p.x.hi, r.w, 1), ty = niceticks(p.y.lo, p.y.hi, r.h, 0);
  const double step = std::fmax(tx.step, ty.step);
  p.x.t = tickswithstep(p.x.lo, p.x.hi, step);
  p.y.t = tickswithstep(p.y.lo, p.y.hi, step);
  drawaxes(cr, p, "x [m]", "y [m]");

  cairo_save(cr);
  cliptopanel(cr, r);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // P wide at the bottom, the CP path (run 1) thin over it, then d and D
  // dashed on top: where they all coincide, D's dashes show P and the path
  // between them. Style -1 is the CP path's.
  const int order[6][2] = {{2, 0}, {1, -1}, {3, 1}, {4, 2}, {5, 3}, {6, 4}};  // run mode, style
  for (const auto& o : order) {
    const int m = o[0];
    if (m >= 2 && !drawn(schemes, m)) continue;
    if (o[1] < 0) cpstyle(cr);
    else schemestyle(cr, o[1]);
    for (int k = 0; k <= store.count[a][m]; ++k) {
      const TrajectorySample& q = store.traj[m][a][k];
      cairo_line_to(cr, px(p, q.v[iX]), py(p, q.v[iY]));
    }
    cairo_stroke(cr);
  }
  const PathRecord& pr = pathRecord[I];
  cpstyle(cr);
  cairo_set_line_width(cr, 0.8);
  dot(cr, px(p, pr.x0), py(p, pr.y0), 2.2, true);
  dot(cr, px(p, pr.xe), py(p, pr.ye), 2.2, false);
  for (int s = 0; s < plotSchemes; ++s) {
    const int m = 2 + s, c = store.count[a][m];
    if (!drawn(schemes, m) || !lost(a, m)) continue;
    setrgb(cr, schemeColour[s]);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_set_line_width(cr, 1.5);
    cross(cr, px(p, store.traj[m][a][c].v[iX]), py(p, store.traj[m][a][c].v[iY]), 3.5);
  }
  cairo_restore(cr);
}

// d(t) of the drawn feedback runs of mechanism a
void deviationpanel(cairo_t* cr, const PlotRect& r, int a, unsigned schemes) {
  double tmax = 0.0, d0 = 0.0, d1 = 0.0;
  for (int m = 2; m < NSHOWN; ++m) {
    if (!drawn(schemes, m)) continue;
    tmax = std::fmax(tmax, store.endTime[a][m]);
    for (int k = 0; k <= store.count[a][m]; ++k) {
      const double d = store.dev[m - 2][a][k].v[iD];
      d0 = std::fmin(d0, d);
      d1 = std::fmax(d1, d);
    }
  }
  Panel p;
  p.r = r;
  p.x = linearaxis(0.0, tmax, r.w, 1, false);
  p.y = linearaxis(d0, d1, r.h, 0, true);
  drawaxes(cr, p, "t [s]", "d [m]");

  cairo_save(cr);
  cliptopanel(cr, r);
  // the zero line
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
  cairo_set_line_width(cr, 0.5);
  segment(cr, r.x, py(p, 0.0), r.x + r.w, py(p, 0.0));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int s = 0; s < plotSchemes; ++s) {
    const int m = 2 + s;
    if (!drawn(schemes, m)) continue;
    schemestyle(cr, s);
    for (int k = 0; k <= store.count[a][m]; ++k)
      cairo_line_to(cr, px(p, sampletime(a, m, k)), py(p, store.dev[s][a][k].v[iD]));
    cairo_stroke(cr);
  }
  for (int s = 0; s < plotSchemes; ++s) {
    const int m = 2 + s, c = store.count[a][m];
    if (!drawn(schemes, m) || !lost(a, m)) continue;
    setrgb(cr, schemeColour[s]);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_set_line_width(cr, 1.5);
    cross(cr, px(p, store.endTime[a][m]), py(p, store.dev[s][a][c].v[iD]), 3.5);
  }
  cairo_restore(cr);
}

// --- a study over fn or another setting -----------------------------------------------------------------

double studyvalue(const StudyPoint& pt, int a, int s, int rms) {
  const RunSummary& r = pt.run[a][2 + s];
  return rms ? r.rmsD : r.maxAbsD;
}

void studypanel(cairo_t* cr, const PlotRect& r, int a, int rms, const StudyPoint* pts, int n, const char* xlabel,
                unsigned schemes) {
  double f0 = pts[0].fn, f1 = pts[0].fn, v0 = 1e300, v1 = -1e300;
  for (int i = 0; i < n; ++i) {
    f0 = std::fmin(f0, pts[i].fn);
    f1 = std::fmax(f1, pts[i].fn);
    for (int s = 0; s < plotSchemes; ++s) {
      if (!drawn(schemes, 2 + s)) continue;
      v0 = std::fmin(v0, studyvalue(pts[i], a, s, rms));
      v1 = std::fmax(v1, studyvalue(pts[i], a, s, rms));
    }
  }
  Panel p;
  p.r = r;
  p.x = linearaxis(f0, f1, r.w, 1, true);
  // Deviations of the three schemes differ by orders of magnitude: a
  // logarithmic axis shows them all once they span more than this ratio.
  const double logRatio = 20.0;
  if (v0 > 0.0 && v1 / v0 > logRatio) p.y = logaxis(v0, v1);
  else p.y = linearaxis(std::fmin(v0, 0.0), v1, r.h, 0, true);
  drawaxes(cr, p, xlabel, rms ? "RMS d [m]" : "max |d| [m]");

  cairo_save(cr);
  cliptopanel(cr, r);
  // P wider and with larger dots, so that it shows where D lies on it.
  const double widths[plotSchemes] = {2.2, 1.1, 1.1, 1.1, 1.1}, radii[plotSchemes] = {2.8, 1.9, 1.9, 1.9, 1.9};
  for (int s = 0; s < plotSchemes; ++s) {
    if (!drawn(schemes, 2 + s)) continue;
    schemestyle(cr, s);
    cairo_set_line_width(cr, widths[s]);
    for (int i = 0; i < n; ++i) cairo_line_to(cr, px(p, pts[i].fn), py(p, studyvalue(pts[i], a, s, rms)));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    for (int i = 0; i < n; ++i) {
      const double x = px(p, pts[i].fn), y = py(p, studyvalue(pts[i], a, s, rms));
      if (pts[i].run[a][2 + s].lost) {
        cairo_set_line_width(cr, 1.4);
        cross(cr, x, y, 3.2);
      } else {
        dot(cr, x, y, radii[s], true);
      }
    }
  }
  cairo_restore(cr);
}

// --- pages -------------------------------------------------------------------------

struct Figure {
  int I;
  double fn;               // the one fn of a runs figure
  unsigned schemes;        // the feedback runs a runs figure draws (bits 1 << m)
  const StudyPoint* pts;   // a study's values, nullptr for a runs figure
  int n;
  const StudyAxis* axis;   // what the study varies (a study only)
  Language lang;           // of its words
};

// The offset and the steering limits as the title names them where set
// (ascii: for the file's metadata); "" with none set. The noise names its
// seed only where one seed drew the runs (seedNamed): a figure summed over
// seeds names their count instead.
void scenariotitle(bool ascii, char* buf, int size, bool seedNamed = true) {
  const bool ja = !ascii && figureText.lang == langJa;
  const char* const sep = ja ? "，" : ", ";
  const double toDeg = 180.0 / PI;
  int len = 0;
  buf[0] = '\0';
  if (scenario.offsetSet)
    len += std::snprintf(buf + len, size - len, ascii ? "%soffset d0=%g m psi0=%g deg" : "%sd0 = %g m, \u03c80 = %g\u00b0",
                         sep, scenario.d0, scenario.psi0Deg);
  if (len < size && scenario.steerMaxSet)
    len += std::snprintf(buf + len, size - len, ascii ? "%sphimax=%g deg" : "%s\u03c6max = %g\u00b0", sep,
                         scenario.phiMax * toDeg);
  if (len < size && scenario.steerRateSet)
    len += std::snprintf(buf + len, size - len,
                         ascii ? "%ssteering rate max=%g deg/s" : "%s\u03c6\u0307 \u2264 %g\u00b0/s", sep,
                         scenario.rateMax * toDeg);
  if (len < size && vehicleset())
    len += std::snprintf(buf + len, size - len,
                         ascii ? "%sLw=%g m V1=%g m/s V2=%g m/s"
                               : ja ? "%sLw = %g m，V = %g/%g m/s" : "%sLw = %g m, V = %g/%g m/s",
                         sep, Lw, V1, V2);
  const SensorModel& sensor = loopTuning.sensor;
  if (len < size && sensor.delaySteps > 0)
    len += std::snprintf(buf + len, size - len, ascii ? "%sdelay=%g ms" : "%s\u03c4 = %g ms", sep, sensordelayms(sensor));
  if (len < size && sensornoisy(sensor) && !seedNamed)
    std::snprintf(buf + len, size - len,
                  ascii ? "%snoise sd=%g m spsi=%g deg"
                        : ja ? "%s\u03c3d = %g m，\u03c3\u03c8 = %g\u00b0" : "%s\u03c3d = %g m, \u03c3\u03c8 = %g\u00b0",
                  sep, sensor.sigmaD, sensor.sigmaPsiDeg);
  else if (len < size && sensornoisy(sensor))
    std::snprintf(buf + len, size - len,
                  ascii ? "%snoise sd=%g m spsi=%g deg seed=%llu"
                        : ja ? "%s\u03c3d = %g m，\u03c3\u03c8 = %g\u00b0（種 %llu）"
                             : "%s\u03c3d = %g m, \u03c3\u03c8 = %g\u00b0 (seed %llu)",
                  sep, sensor.sigmaD, sensor.sigmaPsiDeg, static_cast<unsigned long long>(sensor.seed));
}

void titles(const Figure& fig, char* title, int tsize, char* meta, int msize) {
  char path[256], pathAscii[256], sc[320], scAscii[320];
  pathtitle(fig.I, false, path, sizeof path);
  pathtitle(fig.I, true, pathAscii, sizeof pathAscii);
  scenariotitle(false, sc, sizeof sc);
  scenariotitle(true, scAscii, sizeof scAscii);
  if (!fig.pts) {
    std::snprintf(title, tsize, "%s   \u00b7   fn = %g Hz%s", path, fig.fn, sc);
    std::snprintf(meta, msize, "agvsim: %s, fn=%g Hz%s", pathAscii, fig.fn, scAscii);
    return;
  }
  double f0 = fig.pts[0].fn, f1 = fig.pts[0].fn;
  for (int i = 0; i < fig.n; ++i) {
    f0 = std::fmin(f0, fig.pts[i].fn);
    f1 = std::fmax(f1, fig.pts[i].fn);
  }
  const StudyAxis& ax = *fig.axis;
  char count[64];
  std::snprintf(count, sizeof count, words().values, fig.n);
  const char* comma = figureText.lang == langJa ? "，" : ", ";
  if (ax.fn <= 0.0) {
    std::snprintf(title, tsize, "%s   \u00b7   fn = %g \u2026 %g Hz%s%s%s", path, f0, f1, comma, count, sc);
    std::snprintf(meta, msize, "agvsim: %s, fn study %g to %g Hz (%d values)%s", pathAscii, f0, f1,
                  fig.n, scAscii);
    return;
  }
  std::snprintf(title, tsize, "%s  \u00b7  fn = %g Hz  \u00b7  %s = %g \u2026 %g %s%s%s%s", path, ax.fn,
                ax.symbol, f0, f1, ax.unit, comma, count, sc);
  std::snprintf(meta, msize, "agvsim: %s, fn=%g Hz, %s study %g to %g %s (%d values)%s", pathAscii, ax.fn, ax.ascii,
                f0, f1, ax.unit, fig.n, scAscii);
}

// true when runs P and D of mechanism index a are the same to every digit:
// their positions, headings and d in the store (a runs figure), or every
// value's summary (a study).
bool samerunsPD(const Figure& fig, int a) {
  const int P = modeKnown, D = modeEstimated;
  if (fig.pts) {
    for (int i = 0; i < fig.n; ++i) {
      const RunSummary &p = fig.pts[i].run[a][P], &d = fig.pts[i].run[a][D];
      if (p.count != d.count || p.endTime != d.endTime || p.endDist != d.endDist || p.maxAbsD != d.maxAbsD ||
          p.rmsD != d.rmsD)
        return false;
    }
    return true;
  }
  // The motion: D's samples also carry its own curvature estimate, which
  // moves the 2DW1C nowhere.
  const int c = store.count[a][P];
  if (store.count[a][D] != c || store.endTime[a][D] != store.endTime[a][P]) return false;
  for (int k = 0; k <= c; ++k) {
    const TrajectorySample &p = store.traj[P][a][k], &d = store.traj[D][a][k];
    if (p.v[iX] != d.v[iX] || p.v[iY] != d.v[iY] || p.v[iTH] != d.v[iTH] ||
        store.dev[P - 2][a][k].v[iD] != store.dev[D - 2][a][k].v[iD])
      return false;
  }
  return true;
}

// D's legend text, with "(= P)" where its runs are P's: "(= P)" when they are
// for every mechanism, "(= P for the 2DW1C)" when for some.
void samelabel(const Figure& fig, char* buf, int size) {
  const bool ja = figureText.lang == langJa;
  const char* D = (ja ? schemeTextJa : schemeText)[modeEstimated - 2];
  int same = 0;
  const char* names[NAGV];
  for (int a = 0; a < NAGV; ++a)
    if (samerunsPD(fig, a)) names[same++] = mechanismTable[a].name;
  if (same == 0) {
    std::snprintf(buf, size, "%s", D);
  } else if (same == NAGV) {
    std::snprintf(buf, size, "%s (= P)", D);
  } else if (ja) {  // "（2DW1C と 1FDW1FS では = P）"
    int len = std::snprintf(buf, size, "%s（%s", D, names[0]);
    for (int j = 1; j < same && len < size; ++j) len += std::snprintf(buf + len, size - len, " と %s", names[j]);
    if (len < size) std::snprintf(buf + len, size - len, " では = P）");
  } else {
    int len = std::snprintf(buf, size, "%s (= P for the %s", D, names[0]);
    for (int j = 1; j < same && len < size; ++j)
      len += std::snprintf(buf + len, size - len, "%s%s", j + 1 == same ? " and the " : ", the ", names[j]);
    if (len < size) std::snprintf(buf + len, size - len, ")");
  }
}

void drawfigure(cairo_t* cr, const Figure& fig, const char* title) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const PlotLayout l = plotlayout();
  char dText[128];
  const char* texts[plotSchemes];
  const FigureWords& w = words();
  for (int s = 0; s < plotSchemes; ++s) texts[s] = (figureText.lang == langJa ? schemeTextJa : schemeText)[s];
  if (drawn(fig.schemes, modeKnown) && drawn(fig.schemes, modeEstimated)) {
    samelabel(fig, dText, sizeof dText);
    texts[modeEstimated - 2] = dText;
  }
  if (!fig.pts) {
    LegendItem items[plotSchemes + 3];
    int n = 0;
    items[n++] = {markCp, 0, w.cpPath};
    for (int s = 0; s < plotSchemes; ++s)
      if (drawn(fig.schemes, 2 + s)) items[n++] = {markScheme, s, texts[s]};
    items[n++] = {markStartEnd, 0, w.startEnd};
    items[n++] = {markLost, 0, w.lost};
    heading(cr, title, items, n);
    for (int a = 0; a < NAGV; ++a) {
      rowtitles(cr, l, a, w.deviation);
      planpanel(cr, l.left[a], fig.I, a, fig.schemes);
      deviationpanel(cr, l.right[a], a, fig.schemes);
    }
    return;
  }
  LegendItem items[plotSchemes + 1];
  int n = 0;
  for (int s = 0; s < plotSchemes; ++s)
    if (drawn(fig.schemes, 2 + s)) items[n++] = {markSchemeDot, s, texts[s]};
  items[n++] = {markLost, 0, w.lost};
  heading(cr, title, items, n);
  for (int a = 0; a < NAGV; ++a) {
    rowtitles(cr, l, a, w.rmsOf);
    studypanel(cr, l.left[a], a, 0, fig.pts, fig.n, axislabel(*fig.axis), fig.schemes);
    studypanel(cr, l.right[a], a, 1, fig.pts, fig.n, axislabel(*fig.axis), fig.schemes);
  }
}

cairo_status_t writeout(void* closure, const unsigned char* data, unsigned int length) {
  FILE* f = static_cast<FILE*>(closure);
  return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// renders a page of width x height points in format fmt into f: draw(cr,
// context) draws it; meta is the PDF's title; missing, when given, gets the
// number of glyphs the fonts lacked. 1 on success.
int renderpage(FILE* f, PlotFormat fmt, double width, double height, const char* meta,
               void (*draw)(cairo_t*, const void*), const void* context, int* missing) {
  struct {
    double width, height;
  } l = {width, height};
  cairo_surface_t* s = nullptr;
  switch (fmt) {
    case plotSvg:
      s = cairo_svg_surface_create_for_stream(writeout, f, l.width, l.height);
      break;
    case plotPdf:
      s = cairo_pdf_surface_create_for_stream(writeout, f, l.width, l.height);
      cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, meta);
      cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "agvsim-export");
      break;
    case plotPng:
      s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(l.width * pngScale)),
                                     static_cast<int>(std::lround(l.height * pngScale)));
      break;
    case plotUnknown:
      return 0;
  }
  cairo_t* cr = cairo_create(s);
  if (fmt == plotPng) cairo_scale(cr, pngScale, pngScale);
  draw(cr, context);
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  if (fmt == plotPng && st == CAIRO_STATUS_SUCCESS) st = cairo_surface_write_to_png_stream(s, writeout, f);
  cairo_surface_finish(s);
  if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(s);
  cairo_surface_destroy(s);
  plotreleasefonts();
  if (missing) *missing = figureText.missingGlyphs;
  figureText = FigureText{};
  return st == CAIRO_STATUS_SUCCESS ? 1 : 0;
}

int render(FILE* f, PlotFormat fmt, const Figure& fig, int* missing) {
  figureText = FigureText{fig.lang, 0};
  struct Page {
    const Figure* fig;
    char title[1024];
  } page;
  page.fig = &fig;
  char meta[1024];
  titles(fig, page.title, sizeof page.title, meta, sizeof meta);
  const PlotLayout l = plotlayout();
  return renderpage(f, fmt, l.width, l.height, meta, [](cairo_t* cr, const void* c) {
    const Page& p = *static_cast<const Page*>(c);
    drawfigure(cr, *p.fig, p.title);
  }, &page, missing);
}

}  // namespace

int plotruns(FILE* f, PlotFormat fmt, int I, double fn, unsigned schemes, Language lang, int* missing) {
  const Figure fig = {I, fn, schemes, nullptr, 0, nullptr, lang};
  return render(f, fmt, fig, missing);
}

int plotstudy(FILE* f, PlotFormat fmt, int I, const StudyPoint* points, int n, const StudyAxis& axis,
              unsigned schemes, Language lang, int* missing) {
  const Figure fig = {I, 0.0, schemes, points, n, &axis, lang};
  return render(f, fmt, fig, missing);
}

// --- a grid's map ---------------------------------------------------------------------

namespace {

struct MetricRow {
  MapMetric metric;
  const char* name;     // the table's column
  const char* label;    // the colour bar's, with the unit
  const char* labelJa;  // the same in a Japanese map
};
const MetricRow metricRows[mapMetricCount] = {
    {mapRmsD, "rms_d", "RMS d [m]", "d の RMS [m]"},
    {mapMaxAbsD, "max_abs_d", "max |d| [m]", "max |d| [m]"},
    {mapEndDist, "end_dist", "end distance [m]", "終点までの距離 [m]"},
    {mapSettleTime, "settle_time", "settle time [s]", "整定時間 [s]"},
    {mapEndTime, "end_time", "end time [s]", "終了時刻 [s]"},
};

// The blue-green-yellow colour map, at ten even steps from its low end to its
// high: its lightness rises evenly and its hue turns without a band standing
// out, so that equal steps of the metric look equal, in grey print too and
// for the common forms of colour blindness.
constexpr double mapStops[10][3] = {
    {0x44 / 255.0, 0x01 / 255.0, 0x54 / 255.0}, {0x48 / 255.0, 0x28 / 255.0, 0x78 / 255.0},
    {0x3e / 255.0, 0x4a / 255.0, 0x89 / 255.0}, {0x31 / 255.0, 0x68 / 255.0, 0x8e / 255.0},
    {0x26 / 255.0, 0x82 / 255.0, 0x8e / 255.0}, {0x1f / 255.0, 0x9e / 255.0, 0x89 / 255.0},
    {0x35 / 255.0, 0xb7 / 255.0, 0x79 / 255.0}, {0x6d / 255.0, 0xcd / 255.0, 0x59 / 255.0},
    {0xb4 / 255.0, 0xde / 255.0, 0x2c / 255.0}, {0xfd / 255.0, 0xe7 / 255.0, 0x25 / 255.0},
};

// A logarithmic colour scale once the positive values span more than this ratio.
constexpr double mapLogRatio = 100.0;

// the scale's position of x, 0 at lo and 1 at hi.
double mapposition(const MapScale& s, double x) {
  double t;
  if (s.log) t = x > s.lo ? (std::log10(x) - std::log10(s.lo)) / (std::log10(s.hi) - std::log10(s.lo)) : 0.0;
  else t = s.hi > s.lo ? (x - s.lo) / (s.hi - s.lo) : 0.5;
  return std::fmin(1.0, std::fmax(0.0, t));
}

// the short names of the schemes over a map's columns, by run mode - 2
const char* const schemeShort[plotSchemes] = {"P", "d", "D", "pure pursuit", "Stanley"};

// The page of a map [pt].
constexpr double mapLeft = 54.0;    // room for the y labels of the first column
constexpr double mapGap = 26.0;     // between the columns: the tick labels of the next
constexpr double mapBar = 84.0;     // the colour bar, its ticks and its label at the right
constexpr double mapBarX = plotWidth - mapBar + 10.0;  // the bar's left edge
constexpr double mapRowTitle = 14.0;
constexpr double mapFoot = 36.0;    // tick labels and the x label under a row
constexpr double mapPanelMax = 150.0;

struct MapFigure {
  int I;
  const MapGrid* g;
  unsigned schemes;
  MapMetric metric;
  MapScale scale;
  int cols;
  double panelW, panelH;
  char title[1024];
};

double mapheight(const MapFigure& f) {
  return headHeight + NAGV * (mapRowTitle + f.panelH + mapFoot) + 6.0;
}

// the edges of the cell of value x[k] of x[0 .. n-1]: halfway to its
// neighbours, an outer one as far out as its inner.
void celledges(const double* x, int n, int k, double& left, double& right) {
  const double v = x[k];
  if (n == 1) {
    const double half = std::fmax(1e-3, 0.1 * std::fabs(v));
    left = v - half;
    right = v + half;
    return;
  }
  const double before = k > 0 ? x[k - 1] : 2.0 * v - x[k + 1];
  const double after = k + 1 < n ? x[k + 1] : 2.0 * v - x[k - 1];
  left = 0.5 * (before + v);
  right = 0.5 * (v + after);
}

// an axis exactly over [lo, hi] with the ticks within it
Axis exactaxis(double lo, double hi, double length, int alongX) {
  if (lo > hi) std::swap(lo, hi);
  widen(lo, hi);
  Axis ax;
  ax.log = 0;
  ax.lo = lo;
  ax.hi = hi;
  ax.t = niceticks(lo, hi, length, alongX);
  return ax;
}

void mappanel(cairo_t* cr, const MapFigure& f, const PlotRect& r, double labelRoom, int a, int m, bool first) {
  const MapGrid& g = *f.g;
  // the first setting's values are pts[i * n2].fn
  std::vector<double> firsts(g.n1);
  for (int i = 0; i < g.n1; ++i) firsts[i] = g.pts[i * g.n2].fn;
  const double* xs = firsts.data();
  double xl, xr, yl, yr, dummy;
  celledges(xs, g.n1, 0, xl, dummy);
  celledges(xs, g.n1, g.n1 - 1, dummy, xr);
  celledges(g.seconds, g.n2, 0, yl, dummy);
  celledges(g.seconds, g.n2, g.n2 - 1, dummy, yr);
  Panel p;
  p.r = r;
  p.x = exactaxis(xl, xr, r.w, 1);
  p.y = exactaxis(yl, yr, r.h, 0);
  p.xLabelRoom = labelRoom;
  cairo_save(cr);
  for (int i = 0; i < g.n1; ++i) {
    double x0, x1;
    celledges(xs, g.n1, i, x0, x1);
    for (int j = 0; j < g.n2; ++j) {
      double y0, y1;
      celledges(g.seconds, g.n2, j, y0, y1);
      const int v = i * g.n2 + j;
      const double value = mapvalue(g, v, a, m, f.metric);
      double rgb[3] = {emptyGrey, emptyGrey, emptyGrey};
      if (value >= 0.0) mapcolour(f.scale, value, rgb);
      setrgb(cr, rgb);
      const double cx0 = px(p, x0), cx1 = px(p, x1), cy0 = py(p, y0), cy1 = py(p, y1);
      // a hair wider, so that no seam of the background shows between cells
      cairo_rectangle(cr, std::fmin(cx0, cx1) - 0.05, std::fmin(cy0, cy1) - 0.05, std::fabs(cx1 - cx0) + 0.1,
                      std::fabs(cy1 - cy0) + 0.1);
      cairo_fill(cr);
    }
  }
  // crosses over the cells whose run did not reach the end: white under black,
  // readable on the dark and the light end of the map
  for (int i = 0; i < g.n1; ++i) {
    double x0, x1;
    celledges(xs, g.n1, i, x0, x1);
    for (int j = 0; j < g.n2; ++j) {
      if (!mapcrossed(g, i * g.n2 + j, a, m)) continue;
      double y0, y1;
      celledges(g.seconds, g.n2, j, y0, y1);
      const double w = std::fabs(px(p, x1) - px(p, x0)), h = std::fabs(py(p, y1) - py(p, y0));
      const double half = std::fmin(3.5, 0.38 * std::fmin(w, h));
      const double cx = 0.5 * (px(p, x0) + px(p, x1)), cy = 0.5 * (py(p, y0) + py(p, y1));
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, std::fmin(2.0, 0.5 * half + 0.4));
      cross(cr, cx, cy, half);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, std::fmin(0.9, 0.25 * half + 0.2));
      cross(cr, cx, cy, half);
    }
  }
  cairo_restore(cr);
  // the y label once a row, at its first panel
  drawaxes(cr, p, axislabel(g.first), first ? axislabel(g.second) : "", false);
}

// the colour bar at the right of the rows, its ticks and the metric's label
void colourbar(cairo_t* cr, const MapFigure& f, double top, double bottom) {
  const MapScale& s = f.scale;
  const double x = mapBarX, w = 10.0;
  const int slices = 128;
  for (int k = 0; k < slices; ++k) {
    const double t = (k + 0.5) / slices;
    double rgb[3];
    const double value = s.log ? std::pow(10.0, std::log10(s.lo) + t * (std::log10(s.hi) - std::log10(s.lo)))
                               : s.lo + t * (s.hi - s.lo);
    mapcolour(s, value, rgb);
    setrgb(cr, rgb);
    const double y1 = bottom - k * (bottom - top) / slices, y0 = bottom - (k + 1) * (bottom - top) / slices;
    cairo_rectangle(cr, x, y0 - 0.05, w, y1 - y0 + 0.1);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.6);
  cairo_rectangle(cr, x, top, w, bottom - top);
  cairo_stroke(cr);
  char buf[64];
  double widest = 0.0;
  auto tick = [&](double value, const char* label) {
    const double y = bottom - mapposition(s, value) * (bottom - top);
    segment(cr, x + w, y, x + w + tickLength, y);
    text(cr, x + w + tickLength + 2.0, y, label, 0.0, 0.5, tickFont);
    widest = std::fmax(widest, textwidth(cr, label));
  };
  if (s.log) {
    const int e0 = static_cast<int>(std::ceil(std::log10(s.lo) - 1e-9));
    const int e1 = static_cast<int>(std::floor(std::log10(s.hi) + 1e-9));
    for (int e = e0; e <= e1; ++e) {
      decadelabel(e, e0, e1, buf, sizeof buf);
      tick(pow10i(e), buf);
    }
  } else {
    const AxisTicks t = niceticks(s.lo, s.hi, bottom - top, 0);
    for (int i = 0; i < t.n; ++i) {
      ticklabel(tickvalue(t, i), t.decimals, buf, sizeof buf);
      tick(tickvalue(t, i), buf);
    }
  }
  // the ends: the metric's range over the cells
  // (from the bar's left edge: clear of the panels on its left)
  std::snprintf(buf, sizeof buf, "%.3g", s.hi);
  text(cr, x, top - 3.0, buf, 0.0, 0.0, tickFont);
  std::snprintf(buf, sizeof buf, "%.3g", s.lo);
  text(cr, x, bottom + 3.0 + tickFont * 0.72, buf, 0.0, 0.0, tickFont);
  const char* label = figureText.lang == langJa ? metricRows[f.metric].labelJa : metricRows[f.metric].label;
  setfont(cr, labelFont, false);
  const double lw = textwidth(cr, label);
  cairo_move_to(cr, x + w + tickLength + 4.0 + widest + 4.0 + labelFont * 0.72, 0.5 * (top + bottom) + 0.5 * lw);
  cairo_save(cr);
  cairo_rotate(cr, -0.5 * PI);
  showtext(cr, label);
  cairo_restore(cr);
}

void drawmap(cairo_t* cr, const void* context) {
  const MapFigure& f = *static_cast<const MapFigure*>(context);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  LegendItem items[2];
  int n = 0;
  const bool ja = figureText.lang == langJa;
  if (f.scale.empties)
    items[n++] = {markEmpty, 0,
                  f.metric == mapSettleTime ? (ja ? "整定しない" : "no settle time") : (ja ? "値なし" : "no value")};
  if (f.scale.crosses)
    items[n++] = {markLost, 0,
                  ja ? "終点に届かない（lost，overflow，too sharp，not a number，error）"
                     : "did not reach the end (lost, overflow, too sharp, not a number, error)"};
  heading(cr, f.title, items, n);
  double top = 0.0, bottom = 0.0;
  for (int a = 0; a < NAGV; ++a) {
    const double y = headHeight + a * (mapRowTitle + f.panelH + mapFoot) + mapRowTitle;
    if (a == 0) top = y;
    bottom = y + f.panelH;
    int c = 0;
    for (int s = 0; s < plotSchemes; ++s) {
      if (!drawn(f.schemes, 2 + s)) continue;
      const PlotRect r = {mapLeft + c * (f.panelW + mapGap), y, f.panelW, f.panelH};
      // Four or five columns are narrow: a caption ends before the next
      // column (or the colour bar and its end's label), and the x labels,
      // centred under their panels, stay clear of each other and of the bar;
      // either is set smaller where it would not. Three columns hold them whole.
      const bool last = c + 1 == f.cols;
      const double pitch = f.panelW + mapGap;
      const double captionRoom = (last ? mapBarX - r.x : pitch) - 4.0;
      const double labelRoom = (last ? std::fmin(pitch, 2.0 * (mapBarX - (r.x + 0.5 * r.w))) : pitch) - 4.0;
      char caption[96];
      std::snprintf(caption, sizeof caption, "%s, %s", mechanismTable[a].name, schemeShort[s]);
      cairo_set_source_rgb(cr, 0, 0, 0);
      text(cr, r.x, r.y - 4.0, caption, 0.0, 0.0, fittingsize(cr, caption, labelFont, c == 0, captionRoom), c == 0);
      mappanel(cr, f, r, labelRoom, a, 2 + s, c == 0);
      ++c;
    }
  }
  colourbar(cr, f, top, bottom);
}

}  // namespace

const char* mapmetricname(MapMetric m) { return metricRows[m].name; }

int mapmetricof(const char* name, MapMetric& m) {
  for (const MetricRow& r : metricRows)
    if (std::strcmp(r.name, name) == 0) {
      m = r.metric;
      return 1;
    }
  return 0;
}

double mapvalue(const MapGrid& g, int v, int a, int m, MapMetric metric) {
  const RunSummary& r = g.pts[v].run[a][m];
  switch (metric) {
    case mapRmsD: return r.rmsD;
    case mapMaxAbsD: return r.maxAbsD;
    case mapEndDist: return r.endDist;
    case mapSettleTime: return r.settleTime;  // -1: none
    case mapEndTime: return r.endTime;
  }
  return -1.0;
}

int mapcrossed(const MapGrid& g, int v, int a, int m) { return g.outcomes[(v * NAGV + a) * NRUN + m] != runReached; }

MapScale mapscale(const MapGrid& g, unsigned schemes, MapMetric metric) {
  MapScale s = {0.0, 0.0, false, false, false, false};
  double lo = 0.0, hi = 0.0, positive = 0.0;
  for (int v = 0; v < g.n1 * g.n2; ++v)
    for (int a = 0; a < NAGV; ++a)
      for (int m = 2; m < NSHOWN; ++m) {
        if (!drawn(schemes, m)) continue;
        if (mapcrossed(g, v, a, m)) s.crosses = true;
        const double x = mapvalue(g, v, a, m, metric);
        if (!(x >= 0.0)) {
          s.empties = true;
          continue;
        }
        if (!s.any) lo = hi = x;
        s.any = true;
        lo = std::fmin(lo, x);
        hi = std::fmax(hi, x);
        if (x > 0.0 && (positive == 0.0 || x < positive)) positive = x;
      }
  s.log = positive > 0.0 && hi / positive > mapLogRatio;
  s.lo = s.log ? positive : lo;
  s.hi = hi;
  return s;
}

void mapcolour(const MapScale& s, double x, double rgb[3]) {
  const double t = mapposition(s, x) * 9.0;
  const int k = t >= 9.0 ? 8 : static_cast<int>(t);
  const double u = t - k;
  for (int c = 0; c < 3; ++c) rgb[c] = mapStops[k][c] + u * (mapStops[k + 1][c] - mapStops[k][c]);
}

int plotmap(FILE* f, PlotFormat fmt, int I, const MapGrid& g, unsigned schemes, MapMetric metric, Language lang,
            int* missing) {
  figureText = FigureText{lang, 0};  // the titles below are in the figure's language
  MapFigure fig;
  fig.I = I;
  fig.g = &g;
  fig.schemes = schemes;
  fig.metric = metric;
  fig.scale = mapscale(g, schemes, metric);
  fig.cols = 0;
  for (int m = 2; m < NSHOWN; ++m) fig.cols += drawn(schemes, m) ? 1 : 0;
  if (fig.cols == 0) {
    figureText = FigureText{};
    return 0;
  }
  fig.panelW = (plotWidth - mapLeft - mapBar - (fig.cols - 1) * mapGap) / fig.cols;
  fig.panelH = std::fmin(mapPanelMax, fig.panelW);
  char path[256], pathAscii[256], sc[320], scAscii[320], fnText[64] = "", fnAscii[64] = "";
  pathtitle(I, false, path, sizeof path);
  pathtitle(I, true, pathAscii, sizeof pathAscii);
  scenariotitle(false, sc, sizeof sc);
  scenariotitle(true, scAscii, sizeof scAscii);
  if (g.first.fn > 0.0) {
    std::snprintf(fnText, sizeof fnText, "  \u00b7  fn = %g Hz", g.first.fn);
    std::snprintf(fnAscii, sizeof fnAscii, ", fn=%g Hz", g.first.fn);
  }
  if (lang == langJa)
    std::snprintf(fig.title, sizeof fig.title, "%s%s  \u00b7  %s \u00d7 %s に対する %s，%d \u00d7 %d 通り%s", path,
                  fnText, g.first.symbol, g.second.symbol, metricRows[metric].name, g.n1, g.n2, sc);
  else
    std::snprintf(fig.title, sizeof fig.title, "%s%s  \u00b7  %s over %s \u00d7 %s, %d \u00d7 %d values%s", path,
                  fnText, metricRows[metric].name, g.first.symbol, g.second.symbol, g.n1, g.n2, sc);
  char meta[1024];
  std::snprintf(meta, sizeof meta, "agvsim: %s%s, map of %s over %s x %s (%d x %d values)%s", pathAscii, fnAscii,
                metricRows[metric].name, g.first.ascii, g.second.ascii, g.n1, g.n2, scAscii);
  return renderpage(f, fmt, plotWidth, mapheight(fig), meta, drawmap, &fig, missing);
}

// --- seeds: medians and bands ---------------------------------------------------------

namespace {

struct BandFigure {
  int I;
  const SeedBands* b;
  unsigned schemes;
  char title[1024];
  char texts[plotSchemes][96];  // the legend: each scheme with its runs lost over all the seeds
  LegendItem items[plotSchemes];
  int itemCount;
  double headExtra;  // [pt] the legend's lines beyond the head's two
};

// sets the legend of the seeds' figure: each drawn scheme with its runs lost
// over all the seeds
void bandlegend(BandFigure& f) {
  const SeedBands& b = *f.b;
  f.itemCount = 0;
  for (int s = 0; s < plotSchemes; ++s) {
    if (!drawn(f.schemes, 2 + s)) continue;
    int lost = 0, runs = 0;
    for (int a = 0; a < NAGV; ++a) {
      lost += b.band[a][0][s].lost;
      runs += b.band[a][0][s].runs;
    }
    if (figureText.lang == langJa)
      std::snprintf(f.texts[s], sizeof f.texts[s], "%s：中央値，5\u201395 %% 帯（終点に届かない %d/%d）",
                    schemeShort[s], lost, runs);
    else
      std::snprintf(f.texts[s], sizeof f.texts[s], "%s: median, 5\u201395 %% band (%d of %d runs lost)",
                    schemeShort[s], lost, runs);
    f.items[f.itemCount++] = {markScheme, s, f.texts[s]};
  }
}

// the band's panel: the range of every drawn band, the band filled light in
// its scheme's colour and the median over it
void bandpanel(cairo_t* cr, const PlotRect& r, const BandFigure& f, int a, int panel, const char* xlabel,
               const char* ylabel) {
  const SeedBands& b = *f.b;
  double x0 = 1e300, x1 = -1e300, y0 = 0.0, y1 = -1e300;
  for (int s = 0; s < plotSchemes; ++s) {
    const SeedBand& band = b.band[a][panel][s];
    if (!drawn(f.schemes, 2 + s)) continue;
    for (int k = 0; k < band.n; ++k) {
      x0 = std::fmin(x0, band.x[k]);
      x1 = std::fmax(x1, band.x[k]);
      y0 = std::fmin(y0, band.lo[k]);
      y1 = std::fmax(y1, band.hi[k]);
    }
  }
  if (x0 > x1) x0 = 0.0, x1 = 1.0;
  if (y1 < y0) y1 = 1.0;
  Panel p;
  p.r = r;
  p.x = linearaxis(x0, x1, r.w, 1, !b.overTime);
  p.y = linearaxis(y0, y1, r.h, 0, true);
  drawaxes(cr, p, xlabel, ylabel);
  cairo_save(cr);
  cliptopanel(cr, r);
  for (int s = 0; s < plotSchemes; ++s) {
    const SeedBand& band = b.band[a][panel][s];
    if (!drawn(f.schemes, 2 + s) || band.n == 0) continue;
    cairo_set_source_rgba(cr, schemeColour[s][0], schemeColour[s][1], schemeColour[s][2], 0.22);
    for (int k = 0; k < band.n; ++k) cairo_line_to(cr, px(p, band.x[k]), py(p, band.hi[k]));
    for (int k = band.n - 1; k >= 0; --k) cairo_line_to(cr, px(p, band.x[k]), py(p, band.lo[k]));
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  for (int s = 0; s < plotSchemes; ++s) {
    const SeedBand& band = b.band[a][panel][s];
    if (!drawn(f.schemes, 2 + s) || band.n == 0) continue;
    schemestyle(cr, s);
    for (int k = 0; k < band.n; ++k) cairo_line_to(cr, px(p, band.x[k]), py(p, band.mid[k]));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void drawbands(cairo_t* cr, const void* context) {
  const BandFigure& f = *static_cast<const BandFigure*>(context);
  const SeedBands& b = *f.b;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  heading(cr, f.title, f.items, f.itemCount);
  const PlotLayout l = plotlayout(f.headExtra);
  for (int a = 0; a < NAGV; ++a) {
    if (b.overTime) {
      const PlotRect wide = {l.left[a].x, l.left[a].y, l.right[a].x + l.right[a].w - l.left[a].x, l.left[a].h};
      cairo_set_source_rgb(cr, 0, 0, 0);
      const MechanismTexts& row = mechanismTable[a];
      text(cr, wide.x, wide.y - 5.0, figureText.lang == langJa ? row.captionJa : row.caption, 0.0, 0.0, labelFont,
           true);
      bandpanel(cr, wide, f, a, 0, "t [s]", "d [m]");
    } else {
      rowtitles(cr, l, a, words().rmsOf);
      bandpanel(cr, l.left[a], f, a, 0, axislabel(b.axis), "max |d| [m]");
      bandpanel(cr, l.right[a], f, a, 1, axislabel(b.axis), "RMS d [m]");
    }
  }
}

}  // namespace

int plotbands(FILE* f, PlotFormat fmt, int I, const SeedBands& b, unsigned schemes, Language lang, int* missing) {
  BandFigure fig;
  fig.I = I;
  fig.b = &b;
  fig.schemes = schemes;
  char path[256], pathAscii[256], sc[320], scAscii[320];
  figureText = FigureText{lang, 0};  // the titles below are in the figure's language
  pathtitle(I, false, path, sizeof path);
  pathtitle(I, true, pathAscii, sizeof pathAscii);
  scenariotitle(false, sc, sizeof sc, false);
  scenariotitle(true, scAscii, sizeof scAscii, false);
  char meta[1024];
  if (b.overTime && lang == langJa)
    std::snprintf(fig.title, sizeof fig.title, "%s  \u00b7  fn = %g Hz  \u00b7  %d 通りの種での d(t)%s", path,
                  b.axis.fn, b.seeds, sc);
  else if (b.overTime)
    std::snprintf(fig.title, sizeof fig.title, "%s  \u00b7  fn = %g Hz  \u00b7  d(t) over %d seeds%s", path, b.axis.fn,
                  b.seeds, sc);
  else if (lang == langJa)
    std::snprintf(fig.title, sizeof fig.title, "%s  \u00b7  %s ごとの %d 通りの種の要約%s", path, b.axis.symbol, b.seeds, sc);
  else
    std::snprintf(fig.title, sizeof fig.title, "%s  \u00b7  %s over %d seeds%s", path, b.axis.symbol, b.seeds, sc);
  if (b.overTime) {
    std::snprintf(meta, sizeof meta, "agvsim: %s, fn=%g Hz, d(t) over %d seeds%s", pathAscii, b.axis.fn, b.seeds,
                  scAscii);
  } else {
    std::snprintf(meta, sizeof meta, "agvsim: %s, %s study over %d seeds%s", pathAscii, b.axis.ascii, b.seeds,
                  scAscii);
  }
  // Many runs lost make the legend's counts long: a legend that takes more
  // than the head's two lines lowers the rows, measured before the page is
  // sized (the metrics are unhinted, the same on every surface).
  bandlegend(fig);
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  const int lines = legendlines(cr, fig.items, fig.itemCount);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  fig.headExtra = lines > 2 ? (lines - 2) * legendLine : 0.0;
  const PlotLayout l = plotlayout(fig.headExtra);
  return renderpage(f, fmt, l.width, l.height, meta, drawbands, &fig, missing);
}
