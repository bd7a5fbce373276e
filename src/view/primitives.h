// Drawing primitives in scene units (-1..1 across the viewport): lines, discs and
// arcs, capsules, rectangles, the vehicle body, the grid and text. Each draws into
// the current target (view/target.h), the window's OpenGL target or a recorder.
// Every shape sets its own colour; text comes out in textColour (near-black).
#pragma once

#include "view/target.h"

// segment a-b at the current line width.
void drawLine(Point2 a, Point2 b, const Colour& c);
// segment a-b, w scene units wide (w * 400 pixels); leaves the line width at 2 pixels.
void drawThickLine(Point2 a, Point2 b, double w, const Colour& c);
// filled disc of radius r around centre.
void drawDisc(Point2 centre, double r, const Colour& c);
// filled half disc: clockwise from angle a0 [rad] through half a turn, closed by the chord.
void drawHalfDisc(Point2 centre, double r, double a0, const Colour& c);
// circle of radius r as a closed line loop.
void drawCircleOutline(Point2 centre, double r, const Colour& c);
// open half-circle arc, clockwise from angle a0 [rad].
void drawHalfCircleOutline(Point2 centre, double r, double a0, const Colour& c);
// filled capsule centred on centre: straight part L, width W, long axis at angle [rad].
void drawCapsule(Point2 centre, double L, double W, double angle, const Colour& c);
// the same capsule as a closed outline.
void drawCapsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c);
// filled rectangle from corner p, w along the rotated x axis, h along the rotated y axis.
void drawRect(Point2 p, double w, double h, double angle, const Colour& c);
// the same rectangle as a closed outline.
void drawRectOutline(Point2 p, double w, double h, double angle, const Colour& c);
// filled pentagon body: reference point p, length L, width W, rear overhang d, nose angle [rad].
void drawBody(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c);
// black grid of 2N+1 lines each way, spacings dx, dy, centre lines 2 pixels wide;
// leaves the line width at 1 pixel.
void drawGrid(Point2 o, double angle, int N, double dx, double dy);
// bitmap text in textColour, the left end of its baseline at raster position (x, y).
void drawText(float x, float y, BitmapFont font, const char* text);

// Many shapes of one kind at once: the same pixels as one call of the single-shape
// routine per item, but in one call, so that a target can draw a full trail of
// 3000 markers and its curves in a fraction of the time.

// n segments ends[2k]-ends[2k+1], w scene units wide: as n drawThickLine calls.
void drawThickLines(const Point2 ends[], int n, double w, const Colour& c);
// n discs of radius r around centres[0..n-1]: as n drawDisc calls.
void drawDiscs(const Point2 centres[], int n, double r, const Colour& c);

// The frame bracket of every drawn frame:
// clears the viewport to white and starts a frame.
void beginFrame();
// ends the frame and shows it (the window: flushes and swaps the buffers).
void endFrame();
