// A raster target without a window: the scene drawn into an image in memory
// (a cairo image surface), for the exporter's movies. Shapes are drawn with
// their window vertices, unblended and without smoothed edges, so that a frame
// holds only the colours the scene names; the bitmap texts come out in an
// outline sans-serif face of the fonts' sizes (12 and 18 pixels), also unsmoothed,
// narrowed where needed to the bitmap fonts' advance widths.
//
// The scene places its texts in scene units, laid out for the window's 800
// pixels. In a smaller image the texts shrink with it, by nine tenths of the
// smaller of its width and height over 800 (textScale; the tenth for the glyphs'
// whole pixels), so that texts clear of each other and of the edges in the
// window stay so: "(3) CP motion" and "I=1" keep their gap.
// Below smallTextSide pixels the texts of the small font (under 5 pixels by
// then) are left out, and so is any text whose box would leave the image or
// cover a text drawn before it in the frame.
#pragma once

#include "view/target.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
struct Shape;

// Largest image the raster target draws [pixels].
constexpr int maxRasterWidth = 4096, maxRasterHeight = 4096;
// The side of the window the scene's texts are laid out for, and the smallest
// side at which every text is drawn [pixels].
constexpr int textLayoutSide = 800, smallTextSide = 320;
// Texts a frame draws at most whose boxes are kept (a frame of the scene has about 30).
constexpr int maxRasterTexts = 128;

// The pixels one drawn text covers: its ink, left and top inclusive, right and
// bottom exclusive, from the image's top left corner [pixels]; the text itself.
struct RasterTextBox {
  double left, top, right, bottom;
  char text[64];
};

// the factor a text's size and width take in an image of width x height [1]: 1
// from the layout's side up, 0.9 times the smaller side over textLayoutSide below it.
double textScale(int width, int height);

// releases the fonts cairo and fontconfig keep for the texts, so that a program
// ends with nothing allocated; call it when no RasterTarget is left. Drawing
// afterwards sets them up again.
void releaseRasterFonts();

class RasterTarget : public DrawTarget {
 public:
  // an image of width x height pixels (1 .. maxRasterWidth, 1 .. maxRasterHeight);
  // ok() is false when the image could not be made.
  RasterTarget(int width, int height);
  ~RasterTarget() override;
  RasterTarget(const RasterTarget&) = delete;
  RasterTarget& operator=(const RasterTarget&) = delete;
  bool ok() const;

  void beginFrame() override;
  void endFrame() override;
  void viewport(int& x, int& y, int& width, int& height) override;
  void lineWidth(double pixels) override;
  void line(Point2 a, Point2 b, const Colour& c) override;
  void thickLine(Point2 a, Point2 b, double w, const Colour& c) override;
  void disc(Point2 centre, double r, const Colour& c) override;
  void halfDisc(Point2 centre, double r, double a0, const Colour& c) override;
  void circleOutline(Point2 centre, double r, const Colour& c) override;
  void halfCircleOutline(Point2 centre, double r, double a0, const Colour& c) override;
  void capsule(Point2 centre, double L, double W, double angle, const Colour& c) override;
  void capsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) override;
  void rect(Point2 p, double w, double h, double angle, const Colour& c) override;
  void rectOutline(Point2 p, double w, double h, double angle, const Colour& c) override;
  void body(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) override;
  void grid(Point2 o, double angle, int N, double dx, double dy) override;
  void text(float x, float y, BitmapFont font, const char* text) override;
  void thickLines(const Point2 ends[], int n, double w, const Colour& c) override;
  void discs(const Point2 centres[], int n, double r, const Colour& c) override;
  // It keeps no layers: every frame is drawn whole.
  int putBackground(const LayerBlock[], int, const Point2[], int) override { return 0; }
  void keepBackground(const LayerBlock[], int, const Point2[], int) override {}
  bool holdOverlay(const LayerBlock[], int, void (*)()) override { return false; }
  void putOverlay() override {}
  bool readPixels(unsigned char* rgb, long maxBytes, int& width, int& height) override;

  // the texts drawn since the frame began, in their order (at most maxRasterTexts
  // are kept), box k of them (0 .. textCount() - 1), and how many were left out.
  int textCount() const { return textCount_; }
  const RasterTextBox& textBox(int k) const { return boxes_[k]; }
  int droppedTexts() const { return dropped_; }

 private:
  double px(double sx) const { return (sx + 1.0) * width_ / 2.0; }
  double py(double sy) const { return (1.0 - sy) * height_ / 2.0; }
  void colour(const Colour& c);
  void segment(Point2 a, Point2 b);
  void stroke(double pixels);
  void ellipse(Point2 centre, double r);
  // the path of a shape (render/shapes.h) placed at p turned by angle [rad].
  void shapePath(const Shape& s, Point2 p, double angle, bool closed);

  // whether box b is clear of the image's edges and of every text box kept this frame.
  bool fits(const RasterTextBox& b) const;

  int width_, height_;
  RasterTextBox boxes_[maxRasterTexts];
  int textCount_ = 0, dropped_ = 0;
  double lineWidth_ = 1.0;  // of drawLine and the outlines [pixels]
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};
