/*
 * Draws the scene into a cairo image held in memory and hands its pixels out as packed RGB bytes.
 * A shape call sets the source colour, builds a path in pixels through px() and py(), and fills or
 * strokes it; nothing is blended, so the order of calls decides what lies on top. beginFrame()
 * clears the image and the list of text boxes, against which text() tests each new text before
 * drawing it. The drawing methods use cr_ without testing it, so ok() must hold before the first
 * of them.
 */
#include "render/rastertarget.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>

#include "base/model.h"  // PI
#include "view/fonts.h"
#include "render/shapes.h"

namespace {

// The window draws lines of whole pixels: a width rounded to the nearest, at least 1.
double wholePixels(double pixels) {
  // 2.4 gives 2 and 2.5 gives 3; 0.3 would round to 0 and is raised to 1.
  const double w = std::floor(pixels + 0.5);
  return w < 1.0 ? 1.0 : w;
}

}  // namespace

void releaseRasterFonts() {
  // Cairo's font caches refer to fontconfig data, so they go first; FcFini() must not find them
  // still in use.
  cairo_debug_reset_static_data();
  FcFini();
}

RasterTarget::RasterTarget(int width, int height) : width_(width), height_(height) {
  // A refused size leaves surface_ and cr_ null, which ok() reports as false and the destructor
  // passes over.
  if (width < 1 || height < 1 || width > maxRasterWidth || height > maxRasterHeight) return;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
  cr_ = cairo_create(surface_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* fo = cairo_font_options_create();
  // Glyphs take their smoothing from the font options, not from cairo_set_antialias(), so it is
  // switched off here too.
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  cairo_set_font_options(cr_, fo);
  cairo_font_options_destroy(fo);
  cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

RasterTarget::~RasterTarget() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

bool RasterTarget::ok() const { return cr_ != nullptr && cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

void RasterTarget::colour(const Colour& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

void RasterTarget::segment(Point2 a, Point2 b) {
  cairo_move_to(cr_, px(a.x), py(a.y));
  cairo_line_to(cr_, px(b.x), py(b.y));
}

void RasterTarget::stroke(double pixels) {
  cairo_set_line_width(cr_, wholePixels(pixels));
  cairo_stroke(cr_);
}

void RasterTarget::ellipse(Point2 centre, double r) {
  // Without a new sub-path, discs() would join each outline to the one before by a line.
  cairo_new_sub_path(cr_);
  for (int k = 0; k < arcVertices; k++) {
    const double a = k * 2.0 * PI / arcVertices;
    // The circle is laid out in scene units, and px() and py() scale the axes apart: in an 800 by
    // 400 image r = 0.1 reaches 40 pixels across and 20 down.
    const Point2 p{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    cairo_line_to(cr_, px(p.x), py(p.y));
  }
  cairo_close_path(cr_);
}

void RasterTarget::shapePath(const Shape& s, Point2 p, double angle, bool closed) {
  cairo_new_path(cr_);
  for (int k = 0; k < s.n; k++) {
    const Point2 q = placed(p, angle, s.v[k].x, s.v[k].y);
    cairo_line_to(cr_, px(q.x), py(q.y));
  }
  if (closed) cairo_close_path(cr_);
}

void RasterTarget::beginFrame() {
  cairo_set_source_rgb(cr_, 1.0, 1.0, 1.0);
  cairo_paint(cr_);
  lineWidth_ = 1.0;
  // Boxes left from the last frame would make fits() turn away the same texts in this one.
  textCount_ = 0;
  dropped_ = 0;
}

void RasterTarget::endFrame() { cairo_surface_flush(surface_); }

void RasterTarget::viewport(int& x, int& y, int& width, int& height) {
  x = 0;
  y = 0;
  width = width_;
  height = height_;
}

void RasterTarget::lineWidth(double pixels) { lineWidth_ = pixels; }

void RasterTarget::line(Point2 a, Point2 b, const Colour& c) {
  colour(c);
  cairo_new_path(cr_);
  segment(a, b);
  stroke(lineWidth_);
}

void RasterTarget::thickLine(Point2 a, Point2 b, double w, const Colour& c) {
  colour(c);
  cairo_new_path(cr_);
  segment(a, b);
  stroke(w * pixelsPerUnit);
  // Lines and outlines that follow are 2 pixels wide until lineWidth(), grid() or beginFrame()
  // sets another width.
  lineWidth_ = 2.0;
}

void RasterTarget::disc(Point2 centre, double r, const Colour& c) {
  colour(c);
  cairo_new_path(cr_);
  ellipse(centre, r);
  cairo_fill(cr_);
}

void RasterTarget::halfDisc(Point2 centre, double r, double a0, const Colour& c) {
  colour(c);
  shapePath(halfTurn(r, a0), centre, 0.0, true);
  cairo_fill(cr_);
}

void RasterTarget::circleOutline(Point2 centre, double r, const Colour& c) {
  colour(c);
  cairo_new_path(cr_);
  ellipse(centre, r);
  stroke(lineWidth_);
}

void RasterTarget::halfCircleOutline(Point2 centre, double r, double a0, const Colour& c) {
  colour(c);
  shapePath(halfTurn(r, a0), centre, 0.0, false);
  stroke(lineWidth_);
}

void RasterTarget::capsule(Point2 centre, double L, double W, double angle, const Colour& c) {
  colour(c);
  shapePath(capsuleShape(L, W), centre, angle, true);
  cairo_fill(cr_);
}

void RasterTarget::capsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) {
  colour(c);
  shapePath(capsuleShape(L, W), centre, angle, true);
  stroke(lineWidth_);
}

void RasterTarget::rect(Point2 p, double w, double h, double angle, const Colour& c) {
  colour(c);
  shapePath(rectShape(w, h), p, angle, true);
  cairo_fill(cr_);
}

void RasterTarget::rectOutline(Point2 p, double w, double h, double angle, const Colour& c) {
  colour(c);
  shapePath(rectShape(w, h), p, angle, true);
  stroke(lineWidth_);
}

void RasterTarget::body(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) {
  colour(c);
  shapePath(bodyShape(L, W, d, nose), p, angle, true);
  cairo_fill(cr_);
}

void RasterTarget::grid(Point2 o, double angle, int N, double dx, double dy) {
  colour(black);
  // The thin lines first, then the two centre lines over them.
  for (int centre = 0; centre <= 1; centre++) {
    cairo_new_path(cr_);
    for (int i = -N; i <= N; i++) {
      // Pass 0 skips i = 0 and pass 1 takes nothing else: with N = 2 the first strokes 8 lines,
      // the second 2.
      if ((i == 0) != (centre == 1)) continue;
      segment(placed(o, angle, i * dx, -N * dy), placed(o, angle, i * dx, N * dy));
      segment(placed(o, angle, -N * dx, i * dy), placed(o, angle, N * dx, i * dy));
    }
    stroke(centre ? 2.0 : 1.0);
  }
  lineWidth_ = 1.0;
}

void RasterTarget::text(float x, float y, BitmapFont font, const char* text) {
  // the bitmap fonts hold printable ASCII only; anything else is left out as they leave it out
  char shown[256];
  int n = 0;
  for (const char* p = text; *p != '\0' && n < static_cast<int>(sizeof shown) - 1; p++)
    if (fontAdvance(font, static_cast<unsigned char>(*p)) > 0) shown[n++] = *p;
  shown[n] = '\0';
  const bool small = width_ < smallTextSide || height_ < smallTextSide;
  // A text with no printable character is not counted as dropped; a small-font text in a small
  // image is.
  if (n == 0 || (small && font == fontHelvetica12)) {
    if (n > 0) dropped_++;
    return;
  }
  const double scale = textScale(width_, height_);
  colour(textColour);
  cairo_set_font_size(cr_, fontSize(font) * scale);
  // The outline face runs wider than the bitmap font: narrowed to the bitmap
  // font's advance, a text ends where the window's does and clears what it clears.
  cairo_text_extents_t e;
  cairo_text_extents(cr_, shown, &e);
  const double wanted = textWidth(font, shown) * scale;
  // Only narrows: an advance of 100 against a wanted 80 gives 0.8, while a text already narrower
  // keeps 1.
  const double squeeze = e.x_advance > wanted && wanted > 0.0 ? wanted / e.x_advance : 1.0;
  const double x0 = std::floor(px(x)), y0 = std::floor(py(y));
  // y_bearing is negative for ink above the baseline, so adding it gives the top. Only the
  // horizontal numbers take squeeze, as in the cairo_scale() below.
  RasterTextBox box{x0 + e.x_bearing * squeeze, y0 + e.y_bearing, x0 + (e.x_bearing + e.width) * squeeze,
                    y0 + e.y_bearing + e.height, ""};
  std::snprintf(box.text, sizeof box.text, "%.63s", shown);
  if (!fits(box)) {
    dropped_++;
    return;
  }
  // Past maxRasterTexts a text is still drawn, but later texts are not tested against it.
  if (textCount_ < maxRasterTexts) boxes_[textCount_++] = box;
  cairo_save(cr_);
  cairo_new_path(cr_);
  // Moving the origin to the text's start first keeps squeeze from shifting that start; the
  // restore brings back the plain pixel matrix the other paths and line widths count on.
  cairo_translate(cr_, x0, y0);
  cairo_scale(cr_, squeeze, 1.0);
  cairo_move_to(cr_, 0.0, 0.0);
  cairo_show_text(cr_, shown);
  cairo_restore(cr_);
}

bool RasterTarget::fits(const RasterTextBox& b) const {
  if (b.left < 0.0 || b.top < 0.0 || b.right > width_ || b.bottom > height_) return false;
  for (int k = 0; k < textCount_; k++) {
    const RasterTextBox& o = boxes_[k];
    // Strict comparisons let boxes touch: one ending at 50 and one starting at 50 are clear of
    // each other.
    if (b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom) return false;
  }
  return true;
}

// Below the layout's side the glyphs keep whole pixels (hinting) while their
// places shrink: a tenth less leaves the pixel the rounding takes.
constexpr double shrunkText = 0.9;

double textScale(int width, int height) {
  const int side = width < height ? width : height;
  // A 640 by 480 image gives 0.9 * 480 / 800 = 0.54.
  return side >= textLayoutSide ? 1.0 : shrunkText * side / textLayoutSide;
}

void RasterTarget::thickLines(const Point2 ends[], int n, double w, const Colour& c) {
  colour(c);
  cairo_new_path(cr_);
  for (int k = 0; k < n; k++) segment(ends[2 * k], ends[2 * k + 1]);
  if (n > 0) stroke(w * pixelsPerUnit);
  lineWidth_ = 2.0;
}

void RasterTarget::discs(const Point2 centres[], int n, double r, const Colour& c) {
  colour(c);
  cairo_new_path(cr_);
  // The outlines run the same way round, so cairo's default winding rule keeps overlaps filled in
  // the one fill.
  for (int k = 0; k < n; k++) ellipse(centres[k], r);
  cairo_fill(cr_);
}

bool RasterTarget::readPixels(unsigned char* rgb, long maxBytes, int& width, int& height) {
  // Set before the checks, so a caller whose buffer is too small still learns the size.
  width = width_;
  height = height_;
  if (!ok() || static_cast<long>(width_) * height_ * 3 > maxBytes) return false;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int r = 0; r < height_; r++) {
    const unsigned char* row = data + static_cast<long>(r) * stride;
    for (int c = 0; c < width_; c++) {
      // CAIRO_FORMAT_RGB24: one 32-bit word per pixel, 0x00RRGGBB in native order
      const unsigned int v = *reinterpret_cast<const unsigned int*>(row + 4 * c);
      unsigned char* out = rgb + (static_cast<long>(r) * width_ + c) * 3;
      out[0] = static_cast<unsigned char>(v >> 16);
      out[1] = static_cast<unsigned char>(v >> 8);
      out[2] = static_cast<unsigned char>(v);
    }
  }
  return true;
}
