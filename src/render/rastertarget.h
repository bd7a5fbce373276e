// A raster target without a window: the scene drawn into an image in memory
// (a cairo image surface), for the exporter's movies. Shapes are drawn with
// their window vertices, unblended and without smoothed edges, so that a frame
// holds only the colours the scene names; the bitmap texts come out in an
// outline sans-serif face of the fonts' sizes (12 and 18 pixels), also unsmoothed,
// narrowed where needed to the bitmap fonts' advance widths.
#pragma once

#include "view/target.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
struct Shape;

// Largest image the raster target draws [pixels].
constexpr int maxRasterWidth = 4096, maxRasterHeight = 4096;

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

 private:
  double px(double sx) const { return (sx + 1.0) * width_ / 2.0; }
  double py(double sy) const { return (1.0 - sy) * height_ / 2.0; }
  void colour(const Colour& c);
  void segment(Point2 a, Point2 b);
  void stroke(double pixels);
  void ellipse(Point2 centre, double r);
  // the path of a shape (render/shapes.h) placed at p turned by angle [rad].
  void shapePath(const Shape& s, Point2 p, double angle, bool closed);

  int width_, height_;
  double lineWidth_ = 1.0;  // of drawLine and the outlines [pixels]
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};
