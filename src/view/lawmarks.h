// The points the shown law steers by at the shown sample, drawn over the path
// view when asked for (the window's key 'g', the exporter's --movie-marks):
// the reference point R of every feedback scheme, pure pursuit's goal point G
// with its look-ahead circle, Stanley's front point F and its foot on the path.
#pragma once

#include "view/primitives.h"

// Radius of the points' discs [scene units] (6 pixels across in the window).
constexpr double lawMarkRadius = 0.0075;
// Radius of the disc at Stanley's foot, smaller than F's [scene units].
constexpr double lawFootRadius = 0.005;

// The world points [m] of mechanism index a under feedback run mode m at sample k.
struct LawMarks {
  Point2 R;            // the reference point: the state less its deviation
  bool goal, front;    // which of the others the law has
  Point2 G;            // pure pursuit's goal point
  double lookAhead;    // the radius of its circle about the vehicle [m]
  Point2 vehicle;      // the circle's centre: the vehicle's point (x, y)
  Point2 F, foot;      // Stanley's front point and the foot of its lateral line on the path
};

// the marks of the stored sample k of run m (2 .. NRUN - 1) of mechanism index a,
// as its run recorded them; false (out untouched) for a CP run or a k past its last sample.
bool lawmarksat(int a, int m, int k, LawMarks& out);
// draws the marks of the shown scheme's run at the shown step in the scheme's
// colour (view/schemecolours.h), each disc ringed in black; nothing in compare.
void drawLawMarks();
