#include "view/primitives.h"

#include <GL/glut.h>

#include <cmath>

#include "base/model.h"  // PI

namespace {

// Shapes are drawn unlit; lighting is switched on again at the end so that the
// raster colour of any text drawn later is the lit default material (0.04 grey).
void beginShape(const Colour& c) {
  glDisable(GL_LIGHTING);
  glColor4f(c.r, c.g, c.b, c.a);
}

void endShape() { glEnable(GL_LIGHTING); }

// Model-view frame of a shape placed by a position and an angle.
void pushFrame(Point2 p, double angle) {
  glPushMatrix();
  glTranslated(p.x, p.y, 0.0);
  glRotated(angle / radPerDeg, 0.0, 0.0, 1.0);
}

void pushTranslation(Point2 p) {
  glPushMatrix();
  glTranslated(p.x, p.y, 0.0);
}

// The capsule's vertices: left end counter-clockwise from top to bottom, then
// the right end from bottom to top, each end a half turn of 120 steps.
void capsuleVertices(double L, double W) {
  const double r = W / 2.0;
  const double h = L / 2.0;
  glVertex2d(-h, r);
  for (int k = 1; k < arcVertices; k++) {
    const double a = PI / 2.0 + k * PI / arcVertices;
    glVertex2d(-h + r * std::cos(a), r * std::sin(a));
  }
  glVertex2d(-h, -r);
  glVertex2d(h, -r);
  for (int k = 1; k < arcVertices; k++) {
    const double a = -PI / 2.0 + k * PI / arcVertices;
    glVertex2d(h + r * std::cos(a), r * std::sin(a));
  }
  glVertex2d(h, r);
}

void rectVertices(double w, double h) {
  glVertex2d(0.0, 0.0);
  glVertex2d(w, 0.0);
  glVertex2d(w, h);
  glVertex2d(0.0, h);
}

}  // namespace

void drawLine(Point2 a, Point2 b, const Colour& c) {
  beginShape(c);
  glBegin(GL_LINES);
  glVertex2d(a.x, a.y);
  glVertex2d(b.x, b.y);
  glEnd();
  endShape();
}

void drawThickLine(Point2 a, Point2 b, double w, const Colour& c) {
  beginShape(c);
  glLineWidth(static_cast<GLfloat>(w * pixelsPerUnit));
  glBegin(GL_LINES);
  glVertex2d(a.x, a.y);
  glVertex2d(b.x, b.y);
  glEnd();
  glLineWidth(2.0f);
  endShape();
}

void drawDisc(Point2 centre, double r, const Colour& c) {
  beginShape(c);
  pushTranslation(centre);
  glBegin(GL_POLYGON);
  for (int k = 0; k < arcVertices; k++) {
    const double a = 2.0 * PI * k / arcVertices;
    glVertex2d(r * std::cos(a), r * std::sin(a));
  }
  glEnd();
  glPopMatrix();
  endShape();
}

void drawHalfDisc(Point2 centre, double r, double a0, const Colour& c) {
  beginShape(c);
  pushTranslation(centre);
  glBegin(GL_POLYGON);
  for (int k = 0; k < arcVertices; k++) {
    const double a = a0 - k * PI / arcVertices;
    glVertex2d(r * std::cos(a), r * std::sin(a));
  }
  glEnd();
  glPopMatrix();
  endShape();
}

void drawCircleOutline(Point2 centre, double r, const Colour& c) {
  beginShape(c);
  pushTranslation(centre);
  glBegin(GL_LINE_LOOP);
  double px = r, py = 0.0;
  for (int k = 1; k < arcVertices; k++) {
    const double a = 2.0 * PI * k / arcVertices;
    const double qx = r * std::cos(a), qy = r * std::sin(a);
    glVertex2d(px, py);
    glVertex2d(qx, qy);
    px = qx;
    py = qy;
  }
  glEnd();
  glPopMatrix();
  endShape();
}

void drawHalfCircleOutline(Point2 centre, double r, double a0, const Colour& c) {
  beginShape(c);
  pushTranslation(centre);
  glBegin(GL_LINE_STRIP);
  double px = r * std::cos(a0), py = r * std::sin(a0);
  for (int k = 1; k < arcVertices; k++) {
    const double a = a0 - k * PI / arcVertices;
    const double qx = r * std::cos(a), qy = r * std::sin(a);
    glVertex2d(px, py);
    glVertex2d(qx, qy);
    px = qx;
    py = qy;
  }
  glEnd();
  glPopMatrix();
  endShape();
}

void drawCapsule(Point2 centre, double L, double W, double angle, const Colour& c) {
  beginShape(c);
  pushFrame(centre, angle);
  glBegin(GL_POLYGON);
  capsuleVertices(L, W);
  glEnd();
  glPopMatrix();
  endShape();
}

void drawCapsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) {
  beginShape(c);
  pushFrame(centre, angle);
  glBegin(GL_LINE_LOOP);
  capsuleVertices(L, W);
  glEnd();
  glPopMatrix();
  endShape();
}

void drawRect(Point2 p, double w, double h, double angle, const Colour& c) {
  beginShape(c);
  pushFrame(p, angle);
  glBegin(GL_POLYGON);
  rectVertices(w, h);
  glEnd();
  glPopMatrix();
  endShape();
}

void drawRectOutline(Point2 p, double w, double h, double angle, const Colour& c) {
  beginShape(c);
  pushFrame(p, angle);
  glBegin(GL_LINE_LOOP);
  rectVertices(w, h);
  glEnd();
  glPopMatrix();
  endShape();
}

void drawBody(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) {
  beginShape(c);
  pushFrame(p, angle);
  glBegin(GL_POLYGON);
  glVertex2d(-d, -W / 2.0);
  glVertex2d(L - d, -W / 2.0);
  glVertex2d(L - d + (W / 2.0) * std::tan(nose), 0.0);
  glVertex2d(L - d, W / 2.0);
  glVertex2d(-d, W / 2.0);
  glEnd();
  glPopMatrix();
  endShape();
}

void drawGrid(Point2 o, double angle, int N, double dx, double dy) {
  beginShape(black);
  glPushMatrix();
  glLineWidth(2.0f);
  glTranslated(o.x, o.y, 0.0);
  glRotated(angle / radPerDeg, 0.0, 0.0, 1.0);
  for (int i = -N; i <= N; i++) {
    glLineWidth(i == 0 ? 2.0f : 1.0f);
    glBegin(GL_LINES);
    glVertex2d(i * dx, -N * dy);
    glVertex2d(i * dx, N * dy);
    glEnd();
  }
  for (int i = -N; i <= N; i++) {
    glLineWidth(i == 0 ? 2.0f : 1.0f);
    glBegin(GL_LINES);
    glVertex2d(-N * dx, i * dy);
    glVertex2d(N * dx, i * dy);
    glEnd();
  }
  glPopMatrix();
  endShape();
}

void drawText(float x, float y, void* font, const char* text) {
  glPushAttrib(GL_CURRENT_BIT);
  glRasterPos2f(x, y);
  for (const char* p = text; *p != '\0'; p++) glutBitmapCharacter(font, static_cast<unsigned char>(*p));
  glPopAttrib();
}

void drawThickLines(const Point2 ends[], int n, double w, const Colour& c) {
  if (n <= 0) return;
  beginShape(c);
  glLineWidth(static_cast<GLfloat>(w * pixelsPerUnit));
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_DOUBLE, sizeof(Point2), &ends[0].x);
  glDrawArrays(GL_LINES, 0, 2 * n);
  glDisableClientState(GL_VERTEX_ARRAY);
  glLineWidth(2.0f);
  endShape();
}

namespace {

// Discs drawn per batch by drawDiscs.
constexpr int discBatch = 64;
constexpr int discTriangles = arcVertices - 2;
// Slack [pixels] around a triangle's bounds: far more than the rasteriser's
// snapping of vertices to 1/256 pixel.
constexpr double pixelSlack = 1.0 / 64.0;

// The disc polygon cut into triangles: ears of three neighbouring vertices first,
// then ears of the polygon of the vertices left, and so on. This covers the same
// region as the fan OpenGL makes of the polygon, and since rasterising is
// watertight along shared edges, the same pixels; but most of its triangles are
// slivers that hold no pixel centre and can be left out.
int discEars[discTriangles][3];
bool discEarsMade = false;

void makeDiscEars() {
  int ring[arcVertices];
  int n = arcVertices;
  for (int k = 0; k < n; k++) ring[k] = k;
  int t = 0;
  while (n >= 3) {
    int kept = 0;
    int i = 0;
    while (i < n) {
      const int a = ring[i];
      if (i + 2 <= n) {
        discEars[t][0] = a;
        discEars[t][1] = ring[i + 1];
        discEars[t][2] = ring[(i + 2) % n];
        t++;
        i += 2;
      } else {
        i += 1;
      }
      ring[kept++] = a;
    }
    n = kept;
  }
  discEarsMade = true;
}

inline double lower(double a, double b) { return a < b ? a : b; }
inline double upper(double a, double b) { return a > b ? a : b; }

// Largest integer not above x, for window coordinates well inside the int range.
inline int floorInt(double x) {
  const int f = static_cast<int>(x);
  return f > x ? f - 1 : f;
}

// True when no pixel centre (k + 0.5) lies in [lo, hi], with slack.
inline bool missesCentres(double lo, double hi) {
  return floorInt(hi + pixelSlack - 0.5) < -floorInt(-(lo - pixelSlack - 0.5));
}

}  // namespace

void drawDiscs(const Point2 centres[], int n, double r, const Colour& c) {
  if (n <= 0) return;
  // Each disc's vertices are sent already moved to its centre. The move is the
  // float addition that the model-view translation of drawDisc performs (identity
  // plus a translation: exact but for that one rounding), so every vertex lands on
  // the same float; triangles that hold no pixel centre draw nothing and are dropped.
  static float disc[arcVertices][2];
  static float vertices[discBatch * arcVertices][2];
  static GLuint indices[discBatch * discTriangles * 3];
  static double wx[arcVertices], wy[arcVertices];
  if (!discEarsMade) makeDiscEars();
  for (int k = 0; k < arcVertices; k++) {
    const double a = 2.0 * PI * k / arcVertices;
    disc[k][0] = static_cast<float>(r * std::cos(a));
    disc[k][1] = static_cast<float>(r * std::sin(a));
  }
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double halfW = viewport[2] / 2.0, halfH = viewport[3] / 2.0;
  beginShape(c);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices);
  for (int first = 0; first < n; first += discBatch) {
    const int count = n - first < discBatch ? n - first : discBatch;
    int j = 0;
    for (int d = 0; d < count; d++) {
      const float cx = static_cast<float>(centres[first + d].x);
      const float cy = static_cast<float>(centres[first + d].y);
      float* v = vertices[d * arcVertices];
      for (int k = 0; k < arcVertices; k++) {
        v[2 * k] = disc[k][0] + cx;
        v[2 * k + 1] = disc[k][1] + cy;
        wx[k] = viewport[0] + (v[2 * k] + 1.0) * halfW;
        wy[k] = viewport[1] + (v[2 * k + 1] + 1.0) * halfH;
      }
      for (int t = 0; t < discTriangles; t++) {
        const int* e = discEars[t];
        const double x0 = lower(wx[e[0]], lower(wx[e[1]], wx[e[2]]));
        const double x1 = upper(wx[e[0]], upper(wx[e[1]], wx[e[2]]));
        if (missesCentres(x0, x1)) continue;
        const double y0 = lower(wy[e[0]], lower(wy[e[1]], wy[e[2]]));
        const double y1 = upper(wy[e[0]], upper(wy[e[1]], wy[e[2]]));
        if (missesCentres(y0, y1)) continue;
        for (int q = 0; q < 3; q++) indices[j++] = static_cast<GLuint>(d * arcVertices + e[q]);
      }
    }
    if (j > 0) glDrawElements(GL_TRIANGLES, j, GL_UNSIGNED_INT, indices);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  endShape();
}

void beginFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
}

void endFrame() {
  glFlush();
  glutSwapBuffers();
}
