// Tick spacing and label placement of the graphs' axes: plain arithmetic in scene
// units (no OpenGL), so that the drawing and its tests share it.
//
// A graph keeps one tick per second and labels its value ticks at one metre (one
// tenth of a metre of error on the d graph) as long as that stays legible; only
// where ticks would blur into a bar or labels would print on top of each other
// does it take the next coarser step of the series 1, 2, 5, 10, 20, 50, ...
#pragma once

// Time ticks closer than this blur into a solid bar [scene units] (4 pixels).
constexpr double minTimeTickGap = 0.01;
// The end-time label keeps this far left of the graph's right edge line, which
// is 2 pixels wide [scene units] (2 pixels).
constexpr double edgeClearance = 0.005;
// Ink height of the digits of the value labels (fontHelvetica18) [scene units] (13 pixels).
constexpr double valueLabelHeight = 13.0 / 400.0;
// Least free space between a value label above the time axis and the one below [scene units] (1 pixel row).
constexpr double valueLabelGap = 1.0 / 400.0;
// Baseline offsets of the value labels from their ticks [scene units]: the label
// of the positive tick stands below it, that of the negative tick above it.
constexpr double upperLabelDrop = 0.02, lowerLabelRise = 0.01;
// Right end of a value label other than the four of one metre, left of the value axis [scene units].
constexpr double valueLabelRightGap = 0.01;

// next value of 1, 2, 5, 10, 20, 50, ... after step (exact in doubles).
double nextTickStep(double step);
// time tick step [s]: 1, or the first of 2, 5, 10, ... whose ticks lie at least
// minTimeTickGap apart at pitch scene units per second.
double timeTickStep(double pitch);
// value tick step [m on the value scale]: 1, or the first of 2, 5, 10, ... at which
// the labels of +step and -step stand apart at vPitch scene units per metre.
double valueTickStep(double vPitch);
// x of the end-time label [scene units]: at X (X - 0.02 from 10 s on), moved left
// until its width [scene units] ends edgeClearance left of the right edge.
double timeLabelX(double X, int seconds, double width, double right);

// A graph's title (fontHelvetica18) and end-time label (fontHelvetica12) both
// stand below the time axis: offsets of the title's left end and baseline from
// the graph's origin, and of the label's baseline [scene units].
constexpr double graphTitleDx = 0.1, graphTitleDy = -0.05;
constexpr double timeLabelDy = -0.03;
// Where the label has to give way to the title, its baseline lies this far below
// the axis: the label's ascent (12 pixels) plus one pixel row below the title's
// descenders (5 pixels) [scene units].
constexpr double timeLabelBelowTitleDy = graphTitleDy - (5.0 + 1.0 + 12.0) / 400.0;
// Least free space between the label and the title along the axis [scene units] (1 pixel).
constexpr double titleClearance = 1.0 / 400.0;

// baseline of the end-time label relative to the time axis [scene units]:
// timeLabelDy, or timeLabelBelowTitleDy where the label [x, x + width] would come
// within titleClearance of the title [titleX, titleX + titleWidth] (the label
// then keeps its x under its tick, below the title).
double timeLabelBaseline(double x, double width, double titleX, double titleWidth);
