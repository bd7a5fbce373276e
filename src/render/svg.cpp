/*
 * Turns a recorded frame into one SVG document in the caller's buffer. writeSvg() takes the image
 * size from the first command, then walks the frame in its recorded order, so later shapes cover
 * earlier ones, and writes elements for the drawing commands it meets. The helpers read a
 * command's numbers by position, convert them through Pixels and print through Writer. A failed or
 * too long write marks the Writer full, and the result is then -1 instead of a length.
 */
#include "render/svg.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "render/shapes.h"

namespace {

// Appends formatted text to a fixed buffer; once something does not fit, nothing more is added.
struct Writer {
  char* out;
  long max;
  long length = 0;
  bool full = false;

  void put(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (full) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out + length, static_cast<size_t>(max - length), format, args);
    va_end(args);
    // vsnprintf() returns the length it wanted, without the closing zero, so n must stay below max
    // - length: with 4 bytes left, 3 characters fit and 4 do not.
    if (n < 0 || length + n >= max) {
      full = true;
      return;
    }
    length += n;
  }
};

// Scene units to SVG pixels: y downwards from the top of the viewport.
struct Pixels {
  double width, height;
  double x(double sx) const { return (sx + 1.0) * width / 2.0; }
  double y(double sy) const { return (1.0 - sy) * height / 2.0; }
};

// The window draws lines of whole pixels: a width rounded to the nearest, at least 1.
double lineWidthOf(double pixels) {
  const double w = std::floor(pixels + 0.5);
  return w < 1.0 ? 1.0 : w;
}

int channel(double v) {
  // 0.5 gives 128. The clamp keeps a channel at two hex digits, which is what Hex has room for.
  const int c = static_cast<int>(v * 255.0 + 0.5);
  return c < 0 ? 0 : (c > 255 ? 255 : c);
}

// "#rrggbb" of the colour's first three numbers.
struct Hex {
  char text[8];
};

Hex hexOf(const double* rgba) {
  Hex h;
  std::snprintf(h.text, sizeof h.text, "#%02x%02x%02x", channel(rgba[0]), channel(rgba[1]), channel(rgba[2]));
  return h;
}

// A shape placed at p turned by angle: filled (width < 0) or outlined, closed or open.
void shape(Writer& w, const Pixels& px, const Shape& s, Point2 p, double angle, const double* rgba, double width,
           bool closed) {
  w.put(closed ? "<polygon points=\"" : "<polyline points=\"");
  for (int k = 0; k < s.n; k++) {
    const Point2 q = placed(p, angle, s.v[k].x, s.v[k].y);
    w.put("%s%.2f,%.2f", k == 0 ? "" : " ", px.x(q.x), px.y(q.y));
  }
  const Hex c = hexOf(rgba);
  if (width < 0.0)
    w.put("\" fill=\"%s\"/>\n", c.text);
  else
    w.put("\" fill=\"none\" stroke=\"%s\" stroke-width=\"%g\"/>\n", c.text, lineWidthOf(width));
}

void segment(Writer& w, const Pixels& px, double ax, double ay, double bx, double by) {
  w.put("M%.2f %.2fL%.2f %.2f", px.x(ax), px.y(ay), px.x(bx), px.y(by));
}

void ellipse(Writer& w, const Pixels& px, double cx, double cy, double r) {
  // The element is left open: the caller adds fill or stroke and closes it. rx and ry differ when
  // the viewport is not square.
  w.put("<ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"%.2f\" ry=\"%.2f\"", px.x(cx), px.y(cy), r * px.width / 2.0,
        r * px.height / 2.0);
}

void grid(Writer& w, const Pixels& px, const double* a) {
  // Numbers of the command: origin, angle, N, then the spacings dx and dy.
  const Point2 o{a[0], a[1]};
  const double angle = a[2], dx = a[4], dy = a[5];
  const int N = static_cast<int>(a[3]);
  // The thin lines first, then the two centre lines over them, as the window's order leaves them.
  for (int centre = 0; centre <= 1; centre++) {
    w.put("<path fill=\"none\" stroke=\"#000000\" stroke-width=\"%d\" d=\"", centre ? 2 : 1);
    for (int i = -N; i <= N; i++) {
      // Both directions go into the pass's single path; i = 0 waits for the second pass, so with N
      // = 2 the passes hold 8 and 2 lines.
      if ((i == 0) != (centre == 1)) continue;
      const Point2 p0 = placed(o, angle, i * dx, -N * dy), p1 = placed(o, angle, i * dx, N * dy);
      const Point2 q0 = placed(o, angle, -N * dx, i * dy), q1 = placed(o, angle, N * dx, i * dy);
      segment(w, px, p0.x, p0.y, p1.x, p1.y);
      segment(w, px, q0.x, q0.y, q1.x, q1.y);
    }
    w.put("\"/>\n");
  }
}

void text(Writer& w, const Pixels& px, const double* a) {
  const int size = static_cast<int>(a[2]) == fontHelvetica18 ? 18 : 12;
  const Hex c = hexOf(a + 3);
  w.put("<text x=\"%.2f\" y=\"%.2f\" font-size=\"%d\" fill=\"%s\">", px.x(a[0]), px.y(a[1]), size, c.text);
  // a[7] counts the characters, which follow from a[8] as one number each.
  const long n = static_cast<long>(a[7]);
  for (long k = 0; k < n; k++) {
    const int ch = static_cast<int>(a[8 + k]);
    switch (ch) {
      // Written as they are, these three could be read as markup.
      case '&': w.put("&amp;"); break;
      case '<': w.put("&lt;"); break;
      case '>': w.put("&gt;"); break;
      default:
        if (ch >= 32 && ch < 127) w.put("%c", ch);  // the bitmap fonts have printable ASCII only
    }
  }
  w.put("</text>\n");
}

}  // namespace

long writeSvg(const RecordedFrame& f, char* out, long maxBytes) {
  Writer w{out, maxBytes};
  RecordedCommand c;
  long at = nextCommand(f, 0, c);
  // Pixels needs the width and height before anything is placed, so a frame that does not begin
  // with a viewport command is refused.
  if (at < 0 || c.op != opViewport || c.n < 4) return -1;
  const Pixels px{c.arg[2], c.arg[3]};
  // crispEdges: shapes cover whole pixels as the window's do, with no blended edge colours.
  w.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\""
        " shape-rendering=\"crispEdges\" font-family=\"Helvetica, Arial, sans-serif\" xml:space=\"preserve\">\n",
        static_cast<int>(px.width), static_cast<int>(px.height), static_cast<int>(px.width),
        static_cast<int>(px.height));
  // The first round handles the viewport command already read above, hence its empty case; a
  // negative position ends the walk.
  for (; at >= 0; at = nextCommand(f, at, c)) {
    const double* a = c.arg;
    switch (c.op) {
      case opViewport: break;
      case opClear:
        w.put("<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", static_cast<int>(px.width),
              static_cast<int>(px.height), hexOf(a).text);
        break;
      case opLine:
      case opThickLine: {
        // opLine carries its width in pixels, opThickLine in scene units; both are then rounded to
        // whole pixels.
        const double width = lineWidthOf(c.op == opLine ? a[4] : a[4] * pixelsPerUnit);
        w.put("<path fill=\"none\" stroke=\"%s\" stroke-width=\"%g\" d=\"", hexOf(a + 5).text, width);
        segment(w, px, a[0], a[1], a[2], a[3]);
        w.put("\"/>\n");
        break;
      }
      case opDisc:
        ellipse(w, px, a[0], a[1], a[2]);
        w.put(" fill=\"%s\"/>\n", hexOf(a + 3).text);
        break;
      // The width of -1 asks shape() for a fill; outlines pass their recorded width there, which
      // puts their colour one place later.
      case opHalfDisc: shape(w, px, halfTurn(a[2], a[3]), {a[0], a[1]}, 0.0, a + 4, -1.0, true); break;
      case opCircleOutline:
        ellipse(w, px, a[0], a[1], a[2]);
        w.put(" fill=\"none\" stroke=\"%s\" stroke-width=\"%g\"/>\n", hexOf(a + 4).text, lineWidthOf(a[3]));
        break;
      case opHalfCircleOutline: shape(w, px, halfTurn(a[2], a[3]), {a[0], a[1]}, 0.0, a + 5, a[4], false); break;
      case opCapsule: shape(w, px, capsuleShape(a[2], a[3]), {a[0], a[1]}, a[4], a + 5, -1.0, true); break;
      case opCapsuleOutline: shape(w, px, capsuleShape(a[2], a[3]), {a[0], a[1]}, a[4], a + 6, a[5], true); break;
      case opRect: shape(w, px, rectShape(a[2], a[3]), {a[0], a[1]}, a[4], a + 5, -1.0, true); break;
      case opRectOutline: shape(w, px, rectShape(a[2], a[3]), {a[0], a[1]}, a[4], a + 6, a[5], true); break;
      case opBody: shape(w, px, bodyShape(a[2], a[3], a[4], a[5]), {a[0], a[1]}, a[6], a + 7, -1.0, true); break;
      case opGrid: grid(w, px, a); break;
      case opText: text(w, px, a); break;
      case opThickLines: {
        const int n = static_cast<int>(a[5]);
        w.put("<path fill=\"none\" stroke=\"%s\" stroke-width=\"%g\" d=\"", hexOf(a + 1).text,
              lineWidthOf(a[0] * pixelsPerUnit));
        for (int k = 0; k < n; k++) segment(w, px, a[6 + 4 * k], a[7 + 4 * k], a[8 + 4 * k], a[9 + 4 * k]);
        w.put("\"/>\n");
        break;
      }
      case opDiscs: {
        const int n = static_cast<int>(a[5]);
        w.put("<g fill=\"%s\">\n", hexOf(a + 1).text);
        for (int k = 0; k < n; k++) {
          // Two numbers per centre: disc 2 lies at a[10] and a[11]; the group gives the fill.
          ellipse(w, px, a[6 + 2 * k], a[7 + 2 * k], a[0]);
          w.put("/>\n");
        }
        w.put("</g>\n");
        break;
      }
    }
  }
  w.put("</svg>\n");
  // Once the buffer is full the loop still runs to its end, but put() adds nothing. The length
  // leaves out the closing zero.
  return w.full ? -1 : w.length;
}
