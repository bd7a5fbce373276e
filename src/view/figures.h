// Plan views of the three vehicles, drawn at one recorded pose of the shown run.
#pragma once

#include "view/primitives.h"

// vehicle of mechanism AGV (1..3) at world point p [m] (centre of the rear axle), heading
// theta and steering / caster angle phi [rad]; every dimension scales with the zoom.
void drawRobotFigure(int AGV, Point2 p, double theta, double phi, const Colour& c);
