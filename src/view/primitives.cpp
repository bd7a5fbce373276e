/*
 * Holds the one pointer that decides where drawing goes, and passes each free drawing call on to
 * the object behind it as a virtual call. The drawing code therefore runs unchanged whether the
 * frame lands in a window or in a recorder. A target must be set with setTarget before the first
 * draw call, because the pointer starts out null and no routine here checks it.
 */
#include "view/primitives.h"

namespace {

// The current target; see target() in view/target.h.
DrawTarget* current = nullptr;

}  // namespace

DrawTarget& target() { return *current; }

// Keeps only the pointer, so the target must outlive its time as the current one. A caller that
// draws elsewhere for a while passes the returned pointer back in afterwards.
DrawTarget* setTarget(DrawTarget* t) {
  DrawTarget* previous = current;
  current = t;
  return previous;
}

void drawLine(Point2 a, Point2 b, const Colour& c) { current->line(a, b, c); }
void drawThickLine(Point2 a, Point2 b, double w, const Colour& c) { current->thickLine(a, b, w, c); }
void drawDisc(Point2 centre, double r, const Colour& c) { current->disc(centre, r, c); }
void drawHalfDisc(Point2 centre, double r, double a0, const Colour& c) { current->halfDisc(centre, r, a0, c); }
void drawCircleOutline(Point2 centre, double r, const Colour& c) { current->circleOutline(centre, r, c); }
void drawHalfCircleOutline(Point2 centre, double r, double a0, const Colour& c) {
  current->halfCircleOutline(centre, r, a0, c);
}
void drawCapsule(Point2 centre, double L, double W, double angle, const Colour& c) {
  current->capsule(centre, L, W, angle, c);
}
void drawCapsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) {
  current->capsuleOutline(centre, L, W, angle, c);
}
void drawRect(Point2 p, double w, double h, double angle, const Colour& c) { current->rect(p, w, h, angle, c); }
void drawRectOutline(Point2 p, double w, double h, double angle, const Colour& c) {
  current->rectOutline(p, w, h, angle, c);
}
void drawBody(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) {
  current->body(p, L, W, d, nose, angle, c);
}
void drawGrid(Point2 o, double angle, int N, double dx, double dy) { current->grid(o, angle, N, dx, dy); }
void drawText(float x, float y, BitmapFont font, const char* text) { current->text(x, y, font, text); }
void drawThickLines(const Point2 ends[], int n, double w, const Colour& c) { current->thickLines(ends, n, w, c); }
void drawDiscs(const Point2 centres[], int n, double r, const Colour& c) { current->discs(centres, n, r, c); }
void beginFrame() { current->beginFrame(); }
void endFrame() { current->endFrame(); }
