#include "render/gltarget.h"

// glWindowPos (OpenGL 1.4) places the copied layers on whole pixels.
#define GL_GLEXT_PROTOTYPES
#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/model.h"  // PI

namespace {

// --- shapes ----------------------------------------------------------------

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

void* glutFont(BitmapFont font) {
  switch (font) {
    case fontHelvetica12: return GLUT_BITMAP_HELVETICA_12;
    case fontHelvetica18: return GLUT_BITMAP_HELVETICA_18;
  }
  return GLUT_BITMAP_HELVETICA_12;
}

// --- many discs at once ------------------------------------------------------

// Discs drawn per batch by discs().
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

// --- kept layers ---------------------------------------------------------------
// A frame is painted in a fixed order with neither blending nor depth test, so
// every pixel ends as the colour of the last primitive that covers it, whatever
// lay beneath. Two parts that seldom change are therefore kept as pixels and
// copied back (glReadPixels, glDrawPixels of 8-bit BGRA: exact) instead of
// being drawn again:
//  - the path view's background (the scene's: clear, texts, grid, lost-path
//    message, base circle) and the trail markers up to a step. While it stays
//    the same, a later step only adds its new markers on top of the kept copy;
//  - the overlay (the scene's graph layer: the white panel, the graphs' texts,
//    axes, end dots and curves). It is drawn once over a key colour that none
//    of its primitives has, and copied back only where it drew.
// What they depend on is compared every frame; any difference draws afresh.

constexpr int maxLayerWidth = 4096, maxLayerHeight = 4096;  // larger windows draw everything every frame
constexpr int layerPixelBytes = maxLayerWidth * maxLayerHeight * 4;
// Markers a kept background may hold; a longer trail is drawn afresh.
constexpr int maxKeptMarkers = 8192;
// Background of the overlay while it is drawn alone: magenta, a colour the
// panel, the graphs and their texts never use.
constexpr float keyRed = 1.0f, keyGreen = 0.0f, keyBlue = 1.0f;
// New markers drawn over the kept background before it is read back again
// (one second of playback at real speed; drawing them costs far less than a read).
constexpr int markersPerRenewal = 20;

// The bytes a kept layer was made from, and the viewport it was drawn in.
struct KeptBlocks {
  int width = 0, height = 0;
  int n = 0;
  long bytes[maxLayerBlocks] = {};
  unsigned char data[maxLayerBytes];
};

// True when the blocks fit a kept layer.
bool blocksFit(const LayerBlock blocks[], int n) {
  if (n > maxLayerBlocks) return false;
  long total = 0;
  for (int i = 0; i < n; i++) total += blocks[i].bytes;
  return total <= maxLayerBytes;
}

bool sameBlocks(const KeptBlocks& k, int width, int height, const LayerBlock blocks[], int n) {
  if (k.width != width || k.height != height || k.n != n) return false;
  long at = 0;
  for (int i = 0; i < n; i++) {
    if (k.bytes[i] != blocks[i].bytes) return false;
    if (std::memcmp(k.data + at, blocks[i].data, static_cast<size_t>(blocks[i].bytes)) != 0) return false;
    at += blocks[i].bytes;
  }
  return true;
}

void keepBlocks(KeptBlocks& k, int width, int height, const LayerBlock blocks[], int n) {
  k.width = width;
  k.height = height;
  k.n = n;
  long at = 0;
  for (int i = 0; i < n; i++) {
    k.bytes[i] = blocks[i].bytes;
    std::memcpy(k.data + at, blocks[i].data, static_cast<size_t>(blocks[i].bytes));
    at += blocks[i].bytes;
  }
}

// Reads columns 0..cols-1 of the back buffer into a layer of the given width.
void readLayer(unsigned char* pixels, int width, int cols, int height) {
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, cols, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

// Copies the box (col0, row0, cols, rows) of a kept layer of the given width back.
void putLayer(const unsigned char* pixels, int width, int col0, int row0, int cols, int rows) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, col0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, row0);
  glWindowPos2i(col0, row0);
  glDrawPixels(cols, rows, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

class OpenGLTarget : public DrawTarget {
 public:
  void beginFrame() override {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
  }

  void endFrame() override {
    glFlush();
    glutSwapBuffers();
  }

  void viewport(int& x, int& y, int& width, int& height) override {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    x = v[0];
    y = v[1];
    width = v[2];
    height = v[3];
  }

  void lineWidth(double pixels) override { setWidth(static_cast<GLfloat>(pixels)); }

  void line(Point2 a, Point2 b, const Colour& c) override {
    beginShape(c);
    glBegin(GL_LINES);
    glVertex2d(a.x, a.y);
    glVertex2d(b.x, b.y);
    glEnd();
    endShape();
  }

  void thickLine(Point2 a, Point2 b, double w, const Colour& c) override {
    beginShape(c);
    setWidth(static_cast<GLfloat>(w * pixelsPerUnit));
    glBegin(GL_LINES);
    glVertex2d(a.x, a.y);
    glVertex2d(b.x, b.y);
    glEnd();
    setWidth(2.0f);
    endShape();
  }

  void disc(Point2 centre, double r, const Colour& c) override {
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

  void halfDisc(Point2 centre, double r, double a0, const Colour& c) override {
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

  void circleOutline(Point2 centre, double r, const Colour& c) override {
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

  void halfCircleOutline(Point2 centre, double r, double a0, const Colour& c) override {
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

  void capsule(Point2 centre, double L, double W, double angle, const Colour& c) override {
    placed(centre, angle, GL_POLYGON, c);
    capsuleVertices(L, W);
    endPlaced();
  }

  void capsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) override {
    placed(centre, angle, GL_LINE_LOOP, c);
    capsuleVertices(L, W);
    endPlaced();
  }

  void rect(Point2 p, double w, double h, double angle, const Colour& c) override {
    placed(p, angle, GL_POLYGON, c);
    rectVertices(w, h);
    endPlaced();
  }

  void rectOutline(Point2 p, double w, double h, double angle, const Colour& c) override {
    placed(p, angle, GL_LINE_LOOP, c);
    rectVertices(w, h);
    endPlaced();
  }

  void body(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) override {
    placed(p, angle, GL_POLYGON, c);
    glVertex2d(-d, -W / 2.0);
    glVertex2d(L - d, -W / 2.0);
    glVertex2d(L - d + (W / 2.0) * std::tan(nose), 0.0);
    glVertex2d(L - d, W / 2.0);
    glVertex2d(-d, W / 2.0);
    endPlaced();
  }

  void grid(Point2 o, double angle, int N, double dx, double dy) override {
    beginShape(black);
    glPushMatrix();
    setWidth(2.0f);
    glTranslated(o.x, o.y, 0.0);
    glRotated(angle / radPerDeg, 0.0, 0.0, 1.0);
    // The lines along y, then those along x.
    for (int along = 0; along <= 1; along++)
      for (int i = -N; i <= N; i++) {
        setWidth(i == 0 ? 2.0f : 1.0f);
        glBegin(GL_LINES);
        if (along == 0) {
          glVertex2d(i * dx, -N * dy);
          glVertex2d(i * dx, N * dy);
        } else {
          glVertex2d(-N * dx, i * dy);
          glVertex2d(N * dx, i * dy);
        }
        glEnd();
      }
    glPopMatrix();
    endShape();
  }

  // The raster colour is the lit current colour: textColour, as lighting is on.
  void text(float x, float y, BitmapFont font, const char* text) override {
    glPushAttrib(GL_CURRENT_BIT);
    glRasterPos2f(x, y);
    void* f = glutFont(font);
    for (const char* p = text; *p != '\0'; p++) glutBitmapCharacter(f, static_cast<unsigned char>(*p));
    glPopAttrib();
  }

  void thickLines(const Point2 ends[], int n, double w, const Colour& c) override {
    if (n <= 0) return;
    beginShape(c);
    setWidth(static_cast<GLfloat>(w * pixelsPerUnit));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_DOUBLE, sizeof(Point2), &ends[0].x);
    glDrawArrays(GL_LINES, 0, 2 * n);
    glDisableClientState(GL_VERTEX_ARRAY);
    setWidth(2.0f);
    endShape();
  }

  void discs(const Point2 centres[], int n, double r, const Colour& c) override;

  int putBackground(const LayerBlock blocks[], int n, const Point2 trail[], int markers) override;
  void keepBackground(const LayerBlock blocks[], int n, const Point2 trail[], int markers) override;
  bool holdOverlay(const LayerBlock blocks[], int n, void (*draw)()) override;
  void putOverlay() override;
  bool readPixels(unsigned char* rgb, long maxBytes, int& width, int& height) override;

 private:
  GLfloat width = 1.0f;  // the line width set last (OpenGL's initial 1 pixel)

  void setWidth(GLfloat w) {
    glLineWidth(w);
    width = w;
  }

  // A shape placed by a position and an angle, of one primitive type: its vertices follow.
  void placed(Point2 p, double angle, GLenum mode, const Colour& c) {
    beginShape(c);
    pushFrame(p, angle);
    glBegin(mode);
  }

  void endPlaced() {
    glEnd();
    glPopMatrix();
    endShape();
  }

  bool fitsLayers(int w, int h) const { return w <= maxLayerWidth && h <= maxLayerHeight; }
  void viewportSize(int& w, int& h) {
    int x, y;
    viewport(x, y, w, h);
  }
  // Columns of the background that can show: those left of the kept overlay's full columns.
  int shownBackgroundCols(int w, int h) const {
    return overlayKept && overlay.width == w && overlay.height == h ? overlayFullCol : w;
  }

  // The background, and the markers kept in it.
  unsigned char backgroundPixels[layerPixelBytes];
  KeptBlocks background;
  Point2 keptTrail[maxKeptMarkers];
  int keptMarkers = 0;          // markers in the kept background; 0: nothing kept
  int keptCols = 0;             // columns 0..keptCols-1 of the background were kept
  GLfloat backgroundWidth = 1;  // the line width the background left
  bool backgroundPut = false;   // this frame started from the kept background

  // The overlay, drawn over the key colour.
  unsigned char overlayPixels[layerPixelBytes];
  KeptBlocks overlay;
  bool overlayKept = false;
  int overlayCol0 = 0, overlayRow0 = 0, overlayCols = 0, overlayRows = 0;  // box of the pixels it drew
  int overlayFullCol = 0;    // from this column on it drew every pixel (the panel)
  GLfloat overlayWidth = 2;  // the line width it left
};

void OpenGLTarget::discs(const Point2 centres[], int n, double r, const Colour& c) {
  if (n <= 0) return;
  // Each disc's vertices are sent already moved to its centre. The move is the
  // float addition that the model-view translation of disc() performs (identity
  // plus a translation: exact but for that one rounding), so every vertex lands on
  // the same float; triangles that hold no pixel centre draw nothing and are dropped.
  static float discShape[arcVertices][2];
  static float vertices[discBatch * arcVertices][2];
  static GLuint indices[discBatch * discTriangles * 3];
  static double wx[arcVertices], wy[arcVertices];
  if (!discEarsMade) makeDiscEars();
  for (int k = 0; k < arcVertices; k++) {
    const double a = 2.0 * PI * k / arcVertices;
    discShape[k][0] = static_cast<float>(r * std::cos(a));
    discShape[k][1] = static_cast<float>(r * std::sin(a));
  }
  GLint view[4];
  glGetIntegerv(GL_VIEWPORT, view);
  const double halfW = view[2] / 2.0, halfH = view[3] / 2.0;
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
        v[2 * k] = discShape[k][0] + cx;
        v[2 * k + 1] = discShape[k][1] + cy;
        wx[k] = view[0] + (v[2 * k] + 1.0) * halfW;
        wy[k] = view[1] + (v[2 * k + 1] + 1.0) * halfH;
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

int OpenGLTarget::putBackground(const LayerBlock blocks[], int n, const Point2 trail[], int markers) {
  int w, h;
  viewportSize(w, h);
  backgroundPut = false;
  const int cols = shownBackgroundCols(w, h);
  if (!fitsLayers(w, h) || keptMarkers <= 0 || keptMarkers > markers || cols > keptCols ||
      !sameBlocks(background, w, h, blocks, n) ||
      std::memcmp(trail, keptTrail, static_cast<size_t>(keptMarkers) * sizeof(Point2)) != 0)
    return 0;
  beginFrame();
  putLayer(backgroundPixels, w, 0, 0, cols, h);
  setWidth(backgroundWidth);
  backgroundPut = true;
  return keptMarkers;
}

void OpenGLTarget::keepBackground(const LayerBlock blocks[], int n, const Point2 trail[], int markers) {
  int w, h;
  viewportSize(w, h);
  if (!fitsLayers(w, h)) return;
  if (!backgroundPut) keptMarkers = 0;
  backgroundPut = false;
  if (markers > maxKeptMarkers || !blocksFit(blocks, n)) return;
  // Reading pixels back waits for all drawing so far: during playback the kept
  // copy is renewed only once the markers drawn on top of it add up.
  if (keptMarkers > 0 && markers - keptMarkers < markersPerRenewal) return;
  const int cols = shownBackgroundCols(w, h);
  readLayer(backgroundPixels, w, cols, h);
  keptCols = cols;
  keepBlocks(background, w, h, blocks, n);
  std::memcpy(keptTrail, trail, static_cast<size_t>(markers) * sizeof(Point2));
  keptMarkers = markers;
  backgroundWidth = width;
}

bool OpenGLTarget::holdOverlay(const LayerBlock blocks[], int n, void (*draw)()) {
  int w, h;
  viewportSize(w, h);
  if (!fitsLayers(w, h) || !blocksFit(blocks, n)) {
    overlayKept = false;
    return false;
  }
  if (overlayKept && sameBlocks(overlay, w, h, blocks, n)) return true;
  glClearColor(keyRed, keyGreen, keyBlue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glLoadIdentity();
  draw();
  overlayWidth = width;
  readLayer(overlayPixels, w, w, h);
  const unsigned char kb = 255, kg = 0, kr = 255;  // the key colour as read back (BGRA)
  int c0 = w, c1 = -1, r0 = h, r1 = -1;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++) {
      unsigned char* p = overlayPixels + 4 * (static_cast<long>(r) * w + c);
      const bool drawn = !(p[0] == kb && p[1] == kg && p[2] == kr);
      p[3] = drawn ? 255 : 0;
      if (!drawn) continue;
      c0 = std::min(c0, c);
      c1 = std::max(c1, c);
      r0 = std::min(r0, r);
      r1 = std::max(r1, r);
    }
  overlayCol0 = c0;
  overlayRow0 = r0;
  overlayCols = c1 >= c0 ? c1 - c0 + 1 : 0;
  overlayRows = r1 >= r0 ? r1 - r0 + 1 : 0;
  overlayFullCol = w;
  for (bool full = true; full && overlayFullCol > 0;) {
    for (int r = 0; r < h && full; r++) full = overlayPixels[4 * (static_cast<long>(r) * w + overlayFullCol - 1) + 3] != 0;
    if (full) overlayFullCol--;
  }
  keepBlocks(overlay, w, h, blocks, n);
  overlayKept = true;
  return true;
}

void OpenGLTarget::putOverlay() {
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  putLayer(overlayPixels, overlay.width, overlayCol0, overlayRow0, overlayCols, overlayRows);
  glDisable(GL_ALPHA_TEST);
  setWidth(overlayWidth);
}

bool OpenGLTarget::readPixels(unsigned char* rgb, long maxBytes, int& width, int& height) {
  int x, y;
  viewport(x, y, width, height);
  if (width <= 0 || height <= 0 || static_cast<long>(width) * height * 3 > maxBytes) return false;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // OpenGL counts rows from the bottom; a picture file from the top.
  const long rowBytes = static_cast<long>(width) * 3;
  for (int row = 0; row < height / 2; row++)
    std::swap_ranges(rgb + row * rowBytes, rgb + (row + 1) * rowBytes, rgb + (height - 1 - row) * rowBytes);
  return true;
}

}  // namespace

DrawTarget& openGLTarget() {
  static OpenGLTarget gl;  // its kept layers are some 130 MB: allocated once, on first use
  return gl;
}
