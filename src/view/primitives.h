// Drawing primitives in scene units (-1..1 across the window, identity projection):
// lines, discs and arcs, capsules, rectangles, the vehicle body, the grid and text.
// Every shape routine sets its own colour, turns lighting off while it draws and
// on again when it ends (no light is ever defined, so text drawn afterwards comes
// out near-black: 0.2 default ambient times 0.2 default material = 0.04 grey).
#pragma once

// Pixels per scene unit at the window's initial 800 x 800 size; turns widths
// given in scene units into glLineWidth pixels, also after a resize.
constexpr double pixelsPerUnit = 400.0;
// Radians per degree as used for glRotated.
constexpr double radPerDeg = 0.01745329252;
// Vertices per full turn of a disc or circle, and per half turn of an arc or capsule end.
constexpr int arcVertices = 120;

struct Point2 {
  double x, y;  // scene units, or metres where a routine says so
};

struct Colour {
  float r, g, b, a;  // passed to glColor4f; alpha has no effect (no blending)
};

constexpr Colour red{1.0f, 0.0f, 0.0f, 0.0f};
constexpr Colour green{0.0f, 1.0f, 0.0f, 0.0f};
constexpr Colour white{1.0f, 1.0f, 1.0f, 0.0f};
constexpr Colour black{0.0f, 0.0f, 0.0f, 0.0f};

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
// bitmap text at raster position (x, y) in a GLUT bitmap font; keeps the current colour.
void drawText(float x, float y, void* font, const char* text);

// Many shapes of one kind at once: the same pixels as one call of the single-shape
// routine per item, but under one lighting bracket and from a vertex array, so that
// a full trail of 3000 markers and its curves draw in a fraction of the time.

// n segments ends[2k]-ends[2k+1], w scene units wide: as n drawThickLine calls.
void drawThickLines(const Point2 ends[], int n, double w, const Colour& c);
// n discs of radius r around centres[0..n-1]: as n drawDisc calls.
void drawDiscs(const Point2 centres[], int n, double r, const Colour& c);

// The frame bracket of every drawn frame:
// clears colour and depth buffers and loads the identity model-view matrix.
void beginFrame();
// flushes and swaps the buffers.
void endFrame();
