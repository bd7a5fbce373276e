// The drawing interface of the scene: the primitives of view/primitives.h as the
// routines of a target to draw into. The scene (display, graphs, figures, legend,
// world map) draws only through it and knows no graphics library; a target turns
// the calls into pixels (the OpenGL target of the window), into a recorded list
// of commands (view/recording.h), or into anything else that implements it.
//
// Coordinates are scene units: -1..1 across the viewport, x to the right, y up.
// A target keeps one piece of drawing state between calls, the line width of
// drawLine and of the outlines: drawThickLine and drawThickLines leave it at
// 2 pixels, drawGrid at 1 pixel, and it starts at 1 pixel.
// Text always comes out in textColour, whatever colour the shapes before it had.
#pragma once

struct Point2 {
  double x, y;  // scene units, or metres where a routine says so
};

struct Colour {
  float r, g, b, a;  // red, green, blue 0..1; alpha has no effect (no blending)
};

constexpr Colour red{1.0f, 0.0f, 0.0f, 0.0f};
constexpr Colour green{0.0f, 1.0f, 0.0f, 0.0f};
constexpr Colour white{1.0f, 1.0f, 1.0f, 0.0f};
constexpr Colour black{0.0f, 0.0f, 0.0f, 0.0f};
// The colour of every text: the window draws text lit by the default ambient
// light (0.2) on the default material (0.2), with no light defined: 0.04 grey.
constexpr Colour textColour{0.04f, 0.04f, 0.04f, 1.0f};

// The two bitmap fonts of the window: proportional sans-serif faces whose
// glyphs stand 12 and 18 pixels high (view/fonts.h has their advance widths).
// (BitmapFont, not Font: X11 takes that name.)
enum BitmapFont {
  fontHelvetica12,
  fontHelvetica18,
};

// Pixels per scene unit at the window's initial 800 x 800 size; turns widths
// given in scene units into line widths in pixels, also after a resize.
constexpr double pixelsPerUnit = 400.0;
// Radians per degree, as the shapes' angles are turned into degrees.
constexpr double radPerDeg = 0.01745329252;
// Vertices per full turn of a disc or circle, and per half turn of an arc or capsule end.
constexpr int arcVertices = 120;

// A block of memory whose bytes decide what a kept layer shows (see DrawTarget).
struct LayerBlock {
  const void* data;
  long bytes;
};
// Most bytes the blocks of one kept layer may have; a layer with more is drawn afresh.
constexpr long maxLayerBytes = 1L << 20;
// Most blocks one kept layer depends on.
constexpr int maxLayerBlocks = 4;

class DrawTarget {
 public:
  virtual ~DrawTarget() = default;

  // The frame bracket: clears to white and starts a frame; ends it (shows it).
  virtual void beginFrame() = 0;
  virtual void endFrame() = 0;
  // the viewport in pixels: lower left corner (x, y), width and height.
  virtual void viewport(int& x, int& y, int& width, int& height) = 0;
  // sets the line width of drawLine and the outlines [pixels].
  virtual void lineWidth(double pixels) = 0;

  // The shapes, as their free routines in view/primitives.h describe them.
  virtual void line(Point2 a, Point2 b, const Colour& c) = 0;
  virtual void thickLine(Point2 a, Point2 b, double w, const Colour& c) = 0;
  virtual void disc(Point2 centre, double r, const Colour& c) = 0;
  virtual void halfDisc(Point2 centre, double r, double a0, const Colour& c) = 0;
  virtual void circleOutline(Point2 centre, double r, const Colour& c) = 0;
  virtual void halfCircleOutline(Point2 centre, double r, double a0, const Colour& c) = 0;
  virtual void capsule(Point2 centre, double L, double W, double angle, const Colour& c) = 0;
  virtual void capsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) = 0;
  virtual void rect(Point2 p, double w, double h, double angle, const Colour& c) = 0;
  virtual void rectOutline(Point2 p, double w, double h, double angle, const Colour& c) = 0;
  virtual void body(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) = 0;
  virtual void grid(Point2 o, double angle, int N, double dx, double dy) = 0;
  virtual void text(float x, float y, BitmapFont font, const char* text) = 0;
  virtual void thickLines(const Point2 ends[], int n, double w, const Colour& c) = 0;
  virtual void discs(const Point2 centres[], int n, double r, const Colour& c) = 0;

  // Kept layers: a target may keep two parts of a frame it drew and put them
  // back in a later frame instead of drawing them again, when the blocks they
  // depend on hold the same bytes. A target that keeps nothing answers 0 / false.
  //
  // The background: everything drawn from beginFrame up to the trail's markers,
  // which are drawn last. putBackground starts the frame from a kept copy when
  // its blocks are the same and its markers are the first of trail[0..markers-1];
  // it returns how many markers that copy holds (the caller draws the rest), or
  // 0 when it put nothing (the caller draws the background and every marker).
  virtual int putBackground(const LayerBlock blocks[], int n, const Point2 trail[], int markers) = 0;
  // after the background and markers trail[0..markers-1] are drawn: the target may keep them.
  virtual void keepBackground(const LayerBlock blocks[], int n, const Point2 trail[], int markers) = 0;
  // The overlay, drawn by draw() over everything before it: before the frame
  // starts, the target draws it alone and keeps it unless its kept copy already
  // shows what these blocks make; true when a kept copy is ready for putOverlay.
  virtual bool holdOverlay(const LayerBlock blocks[], int n, void (*draw)()) = 0;
  // puts the kept overlay where it belongs in the frame; the line width as draw() left it.
  virtual void putOverlay() = 0;

  // the frame drawn last as 8-bit RGB, top row first, into rgb of maxBytes;
  // false (nothing read) when the target has no pixels or the frame is larger.
  virtual bool readPixels(unsigned char* rgb, long maxBytes, int& width, int& height) = 0;
};

// The target the free drawing routines draw into. Owner: whoever draws a frame
// (the window's reshape sets its OpenGL target; recordFrame sets a recorder for
// one frame and puts the previous target back). Never null while drawing.
DrawTarget& target();
// makes t the target of the free routines; returns the previous one (may be null).
DrawTarget* setTarget(DrawTarget* t);
