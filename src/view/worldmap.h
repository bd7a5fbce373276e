// The path view's world-to-scene mapping and the discs placed in the world.
#pragma once

#include "view/primitives.h"
#include "view/viewstate.h"

// Radius of a sample marker [scene units]: 3.2 pixels at every zoom.
constexpr double markerRadius = 0.04 * baseScale;

// scene position of world point p [m]: zoom * (p + world offset) + pan.
Point2 sceneOf(Point2 p);
// sample marker at world point p [m]: disc of fixed radius 0.04 * baseScale scene units.
void drawMarker(Point2 p, const Colour& c);
// disc at world point p [m] with radius r [m] scaled by the zoom.
void drawWorldDisc(Point2 p, double r, const Colour& c);
