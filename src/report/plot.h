// Report figures of the exporter, drawn with cairo as SVG, PDF or PNG.
//
// One fn: one row per mechanism, the plan view of the CP path and the three
// feedback runs (equal aspect, metres) on the left, d(t) of the three schemes
// on the right. Several values of fn or of another setting (a study): one row
// per mechanism, max |d| and RMS d of the chosen schemes against the value. A run that lost the path (outcome runLost)
// is marked with a cross.
//
// The page is plotWidth points wide, the width of an A4 page less its margins,
// so that the figure prints at its own size with readable 8 to 11 pt text; a PNG is rendered at pngScale pixels per point.
#pragma once

#include <cstddef>

#include <cstdio>

#include "base/catalogue.h"  // Language
#include "control/kinematics.h"
#include "sim/caltraj.h"  // RunOutcome

// Output format, chosen by the file name's extension.
enum PlotFormat {
  plotUnknown = 0,  // none of the extensions below
  plotSvg = 1,      // .svg
  plotPdf = 2,      // .pdf
  plotPng = 3,      // .png
};

constexpr double plotWidth = 510.0;  // page width [pt]: 180 mm, A4 less its margins
constexpr double pngScale = 3.5;     // PNG pixels per point: 1785 px wide (252 dpi)

// Line colours (red, green, blue in 0..1) of the schemes P, d, D and the
// classic trackers, indexed by run mode - 2: distinct in print, on a projector
// and for the common forms of colour blindness.
constexpr int plotSchemes = NSHOWN - 2;
constexpr double schemeColour[plotSchemes][3] = {
    {0.000, 0.447, 0.698},  // P: blue #0072B2
    {0.835, 0.369, 0.000},  // d: vermilion #D55E00
    {0.000, 0.620, 0.451},  // D: bluish green #009E73
    {0.800, 0.475, 0.655},  // pure pursuit: reddish purple #CC79A7
    {0.902, 0.624, 0.000},  // Stanley: orange #E69F00
};

// The feedback runs a figure draws, one bit per run mode (1 << m).
constexpr unsigned plotOwnSchemes = (1u << modeKnown) | (1u << modeUnknown) | (1u << modeEstimated);
constexpr unsigned plotAllSchemes = plotOwnSchemes | (1u << modePursuit) | (1u << modeStanley);

// What the figures read of one run of a study (the exporter's table row).
struct RunSummary {
  int count;       // index of the last sample
  double endTime;  // [s]
  double endDist;  // distance of the final position from the path's end [m]
  double maxAbsD;  // max |d| over the samples [m], 0 for the CP runs
  double rmsD;     // RMS of d over the samples [m], 0 for the CP runs
  double limitTime;   // time the steering angle stood at its limit [s]
  double settleTime;  // time after which |d| stays under 5 cm [s], -1 if it never does
  bool lost;          // the run lost the path (runLost)
};

// One value of a study: the value and the summaries of its runs.
struct StudyPoint {
  double fn;                     // the studied setting's value: fn [Hz] in an fn study, else in the axis's unit
  RunSummary run[NAGV][NRUN];    // [a][m]
};

// What a study varies, as its figure names it.
struct StudyAxis {
  const char* label;   // the x axis with its unit: "fn [Hz]", "delay \u03c4 [ms]"
  const char* symbol;  // in the title: "fn", "\u03c4"
  const char* unit;    // in the title: "Hz", "ms"
  const char* ascii;   // in the file's metadata: "fn", "delay"
  double fn;           // the one fn [Hz] of a study over another setting; 0 in an fn study
};
constexpr StudyAxis fnAxis{"fn [Hz]", "fn", "Hz", "fn", 0.0};

// A panel of the figure in page points, origin top left, y downwards.
struct PlotRect {
  double x, y, w, h;
};

// Where the panels of a figure lie.
struct PlotLayout {
  double width, height;      // page size [pt]
  PlotRect left[NAGV];       // plan view (one fn) or max |d| (study), row a
  PlotRect right[NAGV];      // d(t) (one fn) or RMS d (study), row a
};

// Ticks of one axis: first tick, step and count (values first + i step).
struct AxisTicks {
  double first, step;
  int n;
  int decimals;  // digits after the point in the labels
};

// the format a file name asks for by its extension (case-insensitive), plotUnknown if none.
PlotFormat plotformat(const char* filename);
// the page and the panel rectangles of every figure (both kinds share them);
// headExtra [pt] lowers the rows under a legend longer than the head's two lines.
PlotLayout plotlayout(double headExtra = 0.0);
// ticks at multiples of a step of 1, 2 or 5 x 10^n within [lo, hi] on an axis
// length points long: the smallest such step whose ticks are at least 20 pt
// apart and whose labels (8 pt; their widths along x, their height along y)
// keep at least 4 pt apart; n = 0 if lo, hi or length is not usable.
AxisTicks niceticks(double lo, double hi, double length, int alongX);
// Longest tick label in fixed notation, its sign aside [characters]: a longer
// one ("10000000000", "0.000000012") is hard to read and crowds its neighbours.
constexpr size_t tickFixedMax = 8;
// the label text of a tick value with the given decimals (a true minus sign,
// "0" never "-0"); past tickFixedMax characters the digits the decimals show
// times a power of ten ("1.5×10³⁰⁰", "1.2×10⁻⁸", "10¹²").
void ticklabel(double value, int decimals, char* buf, int size);
// the label text of the decade 10^e on a logarithmic axis from 10^lowest to
// 10^highest: "0.001" ... "1000" where the whole axis lies within those, else
// every label "10" with a superscript exponent ("10⁻⁴", "10⁰").
void decadelabel(int e, int lowest, int highest, char* buf, int size);

// Both figures speak lang: in Japanese their titles, legends and panel titles
// are in the dialogue's terms, set in the Japanese face IPAex Gothic (by name;
// numbers and symbols stay in the English figure's sans-serif), and an English
// figure is drawn as it always was. missing, when given, gets the number of
// the texts' glyphs the faces lacked (drawn as the face's missing glyph: a
// Japanese figure without the Japanese face installed).

// draws the figure of the runs in the result store for path I at fn, the
// feedback runs of the schemes set in schemes (bits 1 << m), and writes it to f
// in format fmt; 1 on success, 0 on a write or drawing failure.
int plotruns(FILE* f, PlotFormat fmt, int I, double fn, unsigned schemes = plotOwnSchemes, Language lang = langEn,
             int* missing = nullptr);
// draws the study figure of n values (n >= 2) of the setting axis names for
// path I, the feedback runs of the schemes set in schemes (bits 1 << m), and
// writes it to f; 1 on success.
int plotstudy(FILE* f, PlotFormat fmt, int I, const StudyPoint* points, int n, const StudyAxis& axis = fnAxis,
              unsigned schemes = plotOwnSchemes, Language lang = langEn, int* missing = nullptr);

// --- a grid's map ------------------------------------------------------------

// What a grid's map colours its cells by (the exporter's --map).
enum MapMetric {
  mapRmsD = 0,     // RMS d [m]
  mapMaxAbsD,      // max |d| [m]
  mapEndDist,      // the final distance from the path's end [m]
  mapSettleTime,   // the time after which |d| stays under 5 cm [s]; none where it never does
  mapEndTime,      // the run's end time [s]
};
constexpr int mapMetricCount = mapEndTime + 1;
// the metric's name as the table's column ("rms_d", "max_abs_d", "end_dist", "settle_time", "end_time").
const char* mapmetricname(MapMetric m);
// the metric of that name into m; 0 when there is none.
int mapmetricof(const char* name, MapMetric& m);

// A grid of two settings as its map reads it: n1 x n2 pairs, the first
// setting's values outermost.
struct MapGrid {
  const StudyPoint* pts;       // pts[i * n2 + j]: value i of the first setting (its .fn), j of the second
  const double* seconds;       // the second setting's values, n2
  const RunOutcome* outcomes;  // outcomes[(v * NAGV + a) * NRUN + m] of pair v
  int n1, n2;
  StudyAxis first, second;     // what each setting is (the x and y axes)
};

// The colour scale of a map: one for all its panels, its ends the metric's
// range over every cell drawn. Where the positive values span more than two
// decades it is logarithmic from the smallest positive value (zeros at that floor).
struct MapScale {
  double lo, hi;  // the ends [the metric's unit]; lo is the floor of a logarithmic scale
  bool log;
  bool any;       // some cell has a value (else every cell is empty)
  bool empties;   // some cell has no value (no settle time): grey
  bool crosses;   // some cell's run did not reach the end: crossed
};
// the scale of the grid's map of the metric over the schemes drawn (bits 1 << m).
MapScale mapscale(const MapGrid& g, unsigned schemes, MapMetric metric);
// the metric of run m of mechanism index a in pair v; -1 when it has none.
double mapvalue(const MapGrid& g, int v, int a, int m, MapMetric metric);
// the colour (red, green, blue in 0..1) of value x on the scale: the
// perceptually uniform blue-green-yellow map from its low end to its high.
void mapcolour(const MapScale& s, double x, double rgb[3]);
// 1 when the cell of run m of mechanism index a in pair v is crossed: the run
// did not reach the end (lost, overflow, too sharp, not a number, error).
int mapcrossed(const MapGrid& g, int v, int a, int m);
// draws the grid's map for path I: one panel per mechanism (rows) and scheme
// drawn (columns), x the first setting, y the second, each cell the metric's
// colour, with the colour bar, and writes it to f; 1 on success. lang and
// missing as for the other figures.
int plotmap(FILE* f, PlotFormat fmt, int I, const MapGrid& g, unsigned schemes, MapMetric metric,
            Language lang = langEn, int* missing = nullptr);

// --- seeds: medians and bands -------------------------------------------------

// One scheme's band on one panel: at each x the median and the 5th and 95th
// percentiles over the seeds.
struct SeedBand {
  const double* x;    // [the panel's x unit]
  const double* lo;   // 5th percentile
  const double* mid;  // median
  const double* hi;   // 95th percentile
  int n;              // points (0: the scheme is not drawn)
  int lost, runs;     // runs that did not reach the end, of all the seeds'
};

// The figure of a study with seeds: over time (a study of seeds alone: d(t)
// of each mechanism, one wide panel a row) or against the other setting of a
// grid (max |d| on the left, RMS d on the right, as the study figure).
struct SeedBands {
  bool overTime;
  SeedBand band[NAGV][2][plotSchemes];  // [a][panel][scheme]
  StudyAxis axis;                       // the other setting (against it), or fn's (over time)
  int seeds;
};
// draws the seeds' figure for path I and writes it to f; 1 on success. lang
// and missing as for the other figures.
int plotbands(FILE* f, PlotFormat fmt, int I, const SeedBands& b, unsigned schemes, Language lang = langEn,
              int* missing = nullptr);

// releases the text measurer and the fonts cairo and fontconfig keep (both
// figures call it when done), so that a program ends with nothing allocated;
// measuring and drawing afterwards set them up again.
void plotreleasefonts();
