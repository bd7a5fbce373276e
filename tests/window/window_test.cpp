// The real program in a private X server: scripted dialogue on standard input,
// keys typed into its window, pixels read back. Positions come from the scene
// mapping (scene = zoom * (world + (-2.0, -0.5)) + pan, -1..1 across the window),
// so every expectation below is worked out from the drawing rules, not stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status) must come after the test framework.
#include "session.h"
#include "view/keyhelp.h"

namespace {

constexpr double pi = 3.14159265358979;

// Cosine path with its defaults (A = 1, L = 2, two waves: x from 0 to 4 m) at fn = 1;
// the last line is the key that ends the dialogue.
const char* const cosineDefaults = "1\n1 2 2\n1\n\n";
// A half circle of radius 1.5 m from (1.5, 0) to (-1.5, 0): it ends left of the panel.
const char* const halfCircle = "15\n1.5 0.5\n1\n\n";
// The wavy circle r = 2 + 0.5 cos(4 beta).
const char* const wavyCircle = "16\n0.5 4\n1\n\n";

// Scene position of a world point [m] at a zoom and pan.
struct ScenePos {
  double x, y;
};
ScenePos scene(double wx, double wy, double zoom = 0.2, double panX = 0.0, double panY = 0.0) {
  return {zoom * (wx - 2.0) + panX, zoom * (wy - 0.5) + panY};
}

using PixelTest = bool (*)(Rgb);

bool near(const Frame& f, int col, int row, int radius, PixelTest test) {
  for (int r = row - radius; r <= row + radius; r++)
    for (int c = col - radius; c <= col + radius; c++)
      if (test(f.at(c, r))) return true;
  return false;
}

bool nearScene(const Frame& f, ScenePos p, int radius, PixelTest test) {
  return near(f, sceneCol(p.x, f.width), sceneRow(p.y, f.height), radius, test);
}

// The pixel 1.2 to 1.7 pixels right of and below a scene point (at most 2.5 pixels
// from it): inside a marker of radius 3.2 pixels, off lines leaving up or left.
Rgb besideMarker(const Frame& f, ScenePos p, double offset = 1.2) {
  const double col = (p.x + 1.0) / 2.0 * f.width, row = (1.0 - p.y) / 2.0 * f.height;
  return f.at(static_cast<int>(col + offset), static_cast<int>(row + offset));
}

int countIn(const Frame& f, int col0, int row0, int col1, int row1, PixelTest test) {
  int n = 0;
  for (int r = row0; r <= row1; r++)
    for (int c = col0; c <= col1; c++)
      if (test(f.at(c, r))) n++;
  return n;
}

// The rows a line of 18-point text occupies around its baseline at scene height y.
struct Band {
  int col0, row0, col1, row1;
};
Band textBand(double y, int height, int col0 = 0, int col1 = 535) {
  const int base = sceneRow(y, height);
  return {col0, base - 14, col1, base + 3};
}

int textPixels(const Frame& f, Band b) { return countIn(f, b.col0, b.row0, b.col1, b.row1, isText); }

// The same text in both frames: every text pixel of one is a text pixel of the
// other, except where a black line (grid, markers) of either crosses it.
bool sameText(const Frame& a, const Frame& b, Band band) {
  for (int r = band.row0; r <= band.row1; r++)
    for (int c = band.col0; c <= band.col1; c++) {
      const Rgb pa = a.at(c, r), pb = b.at(c, r);
      if (isText(pa) != isText(pb) && !isBlack(pa) && !isBlack(pb)) return false;
    }
  return true;
}

int rightmostText(const Frame& f, Band b) {
  int last = -1;
  for (int r = b.row0; r <= b.row1; r++)
    for (int c = b.col0; c <= b.col1; c++)
      if (isText(f.at(c, r)) && c > last) last = c;
  return last;
}

// The graph panel (right of x = 0.35) of two frames, ignoring the red CP curve,
// which is drawn over it and moves with the path view.
bool samePanel(const Frame& a, const Frame& b) {
  const int col0 = sceneCol(0.36, a.width);
  for (int r = 0; r < a.height; r++)
    for (int c = col0; c < a.width; c++) {
      const Rgb pa = a.at(c, r), pb = b.at(c, r);
      if (isRed(pa) || isRed(pb)) continue;
      if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) return false;
    }
  return true;
}

bool sameRegion(const Frame& a, const Frame& b, int col0, int row0, int col1, int row1) {
  for (int r = row0; r <= row1; r++)
    for (int c = col0; c <= col1; c++) {
      const Rgb pa = a.at(c, r), pb = b.at(c, r);
      if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) return false;
    }
  return true;
}

// Time ticks on a graph's time axis (one per second of the longer run): runs of
// black pixels just above the axis, between the value axis and the right edge.
int timeTicks(const Frame& f, double originY) {
  const int row = sceneRow(originY + 0.009, f.height);
  const int col0 = sceneCol(0.43, f.width), col1 = sceneCol(0.895, f.width);
  int ticks = 0;
  bool inTick = false;
  for (int c = col0; c <= col1; c++) {
    const bool black = isBlack(f.at(c, row));
    if (black && !inTick) ticks++;
    inTick = black;
  }
  return ticks;
}

int maxTimeTicks(const Frame& f) {
  int n = 0;
  for (double oy : {0.68, 0.07, -0.56}) n = std::max(n, timeTicks(f, oy));
  return n;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

const char* const keyHelpEnd = "任意キーで描画画面へ";

class WindowTest : public ::testing::Test {
 protected:
  Session s;
  Frame now;  // the latest frame seen

  void start(const std::string& input) {
    ASSERT_TRUE(startSession(s, input));
    ASSERT_TRUE(waitFirstFrame(s, now)) << programOutput(s);
    ASSERT_EQ(now.width, 800);
    ASSERT_EQ(now.height, 800);
  }

  // One key that must change the picture.
  void press(const std::string& key) {
    Frame after;
    ASSERT_TRUE(keyChanges(s, key, now, after)) << "key " << key << " did not redraw";
    now = after;
  }

  // Keys sent at once; waits until the picture has changed and holds still.
  void pressAll(const std::vector<std::string>& keys) {
    sendKeys(s, keys);
    Frame after;
    ASSERT_TRUE(waitSettled(s, now, after)) << "keys did not redraw";
    now = after;
  }

  // 's' in batches until the picture stops changing: the animation stands at its last sample.
  void stepToTheEnd() {
    const std::vector<std::string> batch(40, "s");
    for (int i = 0; i < 100; i++) {
      sendKeys(s, batch);
      Frame after;
      if (!waitSettled(s, now, after, 3.0)) {
        // Nothing changed: both steps stand at their last samples.
        if (after == now) return;
        // Still drawing the keys on a loaded machine: wait until it holds still.
        ASSERT_TRUE(waitSettled(s, now, after, 120.0)) << "the frames did not settle";
      }
      now = after;
    }
    FAIL() << "the animation did not come to its end";
  }

  // Waits until the dialogue started from the window has printed its key help.
  void waitDialogueDone(size_t passes) {
    for (int i = 0; i < 1200 && occurrences(programOutput(s), keyHelpEnd) < passes; i++) usleep(50000);
    ASSERT_GE(occurrences(programOutput(s), keyHelpEnd), passes) << programOutput(s);
  }

  // What a window manager sends when the user closes the window.
  void closeWindow() {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.window;
    e.xclient.message_type = XInternAtom(s.dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(s.dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(s.dpy, s.window, False, NoEventMask, &e);
    XFlush(s.dpy);
  }

  void TearDown() override { stopSession(s); }
};

TEST_F(WindowTest, TitleIsTheKeySummaryInUtf8) {
  start(cosineDefaults);
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME", "WM_NAME", "WM_ICON_NAME"}) {
    std::string type;
    EXPECT_EQ(windowProperty(s, name, type), agvsimTitle) << name;
    EXPECT_EQ(type, "UTF8_STRING") << name;
  }
}

TEST_F(WindowTest, FirstFrameShowsPathViewCurvePanelAndLegend) {
  start(cosineDefaults);
  keepShot(now, "first-frame");
  const Frame& f = now;

  // White background in the middle of a grid cell, black grid lines one metre apart.
  EXPECT_TRUE(isWhite(f.at(40, 720)));
  EXPECT_TRUE(near(f, sceneCol(scene(-1.0, 0).x, 800), 720, 1, isBlack));

  // Start marker at scene(0, 0) = (-0.4, -0.1), drawn over the figure: a pixel off
  // the grid lines and off the red curve, which leaves the start to the right.
  EXPECT_TRUE(isBlack(besideMarker(f, scene(0, 0))));
  // The 2DW1C figure stands there heading along +x: green body ahead of the rear
  // axle, white behind its rear edge (0.2 m behind the axle).
  EXPECT_TRUE(nearScene(f, scene(0.2, 0.35), 0, isGreen));
  EXPECT_TRUE(nearScene(f, scene(-0.15, 0.25), 0, isGreen));
  EXPECT_TRUE(nearScene(f, scene(-0.25, 0.25), 0, isWhite));
  // One green marker only: none on the path ahead of the figure yet.
  EXPECT_FALSE(nearScene(f, scene(0.5, 1.0), 4, isGreen));

  // The red CP curve passes through the path y = 1 - cos(pi x), also over the panel.
  for (double x : {0.5, 1.0, 1.5, 2.5, 3.0, 3.5, 3.9, 4.0})
    EXPECT_TRUE(nearScene(f, scene(x, 1.0 - std::cos(pi * x)), 1, isRed)) << "x = " << x;
  // No base circle: that is path 16 only.
  EXPECT_FALSE(nearScene(f, scene(-1.414, 1.414), 2, isRed));

  // The panel hides the grid right of x = 0.35: the line y = -0.9 m ... scene -0.9.
  EXPECT_TRUE(near(f, 500, sceneRow(-0.9, 800), 1, isBlack));
  EXPECT_TRUE(isWhite(f.at(548, 759)) && isWhite(f.at(548, 760)));
  EXPECT_TRUE(isWhite(f.at(640, 790)));

  // Heading and legend rows in lit text (10, 10, 10), the first frame included.
  for (double y : {0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65})
    EXPECT_GT(textPixels(f, textBand(y, 800)), 40) << "row " << y;
  // Graph titles on the panel.
  EXPECT_GT(textPixels(f, textBand(0.68 - 0.05, 800, 560, 799)), 40);
  EXPECT_GT(textPixels(f, textBand(-0.56 - 0.05, 800, 560, 799)), 40);
}

TEST_F(WindowTest, StepMovesTheFigureAlongTheTrailAndZeroBringsItBack) {
  start(cosineDefaults);
  const Frame first = now;
  for (int i = 0; i < 30; i++) press("s");  // 60 samples: 3 s along the path
  keepShot(now, "after-30-s");
  // Green markers now lie on the path behind the figure, under the red curve.
  EXPECT_TRUE(nearScene(now, scene(0.5, 1.0), 4, isGreen));
  // The figure has left the start: the body that stood behind the start marker is gone.
  EXPECT_FALSE(nearScene(now, scene(-0.15, 0.25), 0, isGreen));
  EXPECT_TRUE(isBlack(besideMarker(now, scene(0, 0))));
  // Texts, grid and panel frame stay; only curves and dots in the graphs move.
  EXPECT_TRUE(sameText(first, now, {0, 0, 535, 150}));

  press("0");
  EXPECT_TRUE(now == first) << "'0' must give back the very first frame";
}

TEST_F(WindowTest, ZoomChangesGridAndFigureButNotGraphsOrTexts) {
  start(cosineDefaults);
  const Frame first = now;
  const int row = sceneRow(-0.97, 800);
  EXPECT_TRUE(near(first, sceneCol(-0.8, 800), row, 1, isBlack));

  press("w");  // zoom 0.18: origin at (-0.36, -0.09), lines 0.18 apart
  keepShot(now, "zoom-w");
  EXPECT_TRUE(near(now, sceneCol(-0.9, 800), row, 1, isBlack));
  EXPECT_FALSE(near(now, sceneCol(-0.8, 800), row, 1, isBlack));
  EXPECT_TRUE(nearScene(now, scene(0.2, 0.35, 0.18), 0, isGreen));
  EXPECT_TRUE(nearScene(now, scene(-0.15, 0.25, 0.18), 0, isGreen));
  EXPECT_TRUE(samePanel(first, now));
  EXPECT_TRUE(sameText(first, now, {0, 0, 535, 150}));

  press("W");
  press("W");  // zoom 0.2 / 0.9: lines 0.2222 apart from -0.4444
  keepShot(now, "zoom-W");
  EXPECT_TRUE(near(now, sceneCol(-0.8889, 800), row, 1, isBlack));
  EXPECT_FALSE(near(now, sceneCol(-0.8, 800), row, 1, isBlack));
  EXPECT_TRUE(nearScene(now, scene(-0.15, 0.25, 0.2 / 0.9), 0, isGreen));
  EXPECT_FALSE(nearScene(now, scene(-0.25, 0.25, 0.2 / 0.9), 0, isGreen));
  EXPECT_TRUE(samePanel(first, now));
  EXPECT_TRUE(sameText(first, now, {0, 0, 535, 150}));
}

TEST_F(WindowTest, PanMovesThePathViewOnly) {
  start(cosineDefaults);
  const Frame first = now;
  press("x");  // 0.05 scene units = 20 pixels to the left
  EXPECT_TRUE(isBlack(besideMarker(now, scene(0, 0, 0.2, -0.05))));
  EXPECT_TRUE(near(now, sceneCol(-0.85, 800), 788, 1, isBlack));
  EXPECT_FALSE(near(now, sceneCol(-0.8, 800), 788, 1, isBlack));
  EXPECT_TRUE(nearScene(now, scene(1.0, 2.0, 0.2, -0.05), 1, isRed));

  press("y");  // and 20 pixels down
  EXPECT_TRUE(isBlack(besideMarker(now, scene(0, 0, 0.2, -0.05, -0.05))));
  EXPECT_TRUE(near(now, 40, sceneRow(-0.95, 800), 1, isBlack));
  EXPECT_FALSE(near(now, 40, sceneRow(-0.9, 800), 1, isBlack));
  keepShot(now, "pan-x-y");
  EXPECT_TRUE(samePanel(first, now));
  EXPECT_TRUE(sameText(first, now, {0, 0, 535, 150}));
}

TEST_F(WindowTest, LegendNamesTheShownMechanismAndScheme) {
  start(cosineDefaults);
  const Frame first = now;
  // (The unit label "x[m]" of the x graph stands at x = 0.3, at the height of these rows.)
  const Band mechanism = textBand(0.9, 800, 0, 500), schemeRow = textBand(0.85, 800, 0, 500),
             path = textBand(0.8, 800, 0, 500);

  press("2");
  const Frame second = now;
  keepShot(now, "mechanism-2");
  EXPECT_FALSE(sameRegion(first, second, mechanism.col0, mechanism.row0, mechanism.col1, mechanism.row1));
  EXPECT_TRUE(sameRegion(first, second, schemeRow.col0, schemeRow.row0, schemeRow.col1, schemeRow.row1));

  press("D");
  keepShot(now, "mechanism-2-scheme-D");
  EXPECT_TRUE(sameRegion(second, now, mechanism.col0, mechanism.row0, mechanism.col1, mechanism.row1));
  EXPECT_FALSE(sameRegion(second, now, schemeRow.col0, schemeRow.row0, schemeRow.col1, schemeRow.row1));
  EXPECT_TRUE(sameRegion(first, now, path.col0, path.row0, path.col1, path.row1));
  // "(2-3) Path Unknown, FBC with Path Estimation" is far longer than "(2-1) Path Known, FBC".
  EXPECT_GT(rightmostText(now, schemeRow), rightmostText(first, schemeRow) + 150);
  // "(1-2) 1FDW1FS AGV" is a little longer than "(1-1) 2DW1C AGV".
  EXPECT_GT(rightmostText(now, mechanism), rightmostText(first, mechanism));

  press("1");
  press("P");
  EXPECT_TRUE(sameRegion(first, now, 0, 0, 535, 150));
}

// Only the digits of the mechanisms choose one: the others leave the shown
// mechanism and its animation step as they are and draw nothing new.
TEST_F(WindowTest, DigitsOfNoMechanismChangeNothing) {
  start(cosineDefaults);
  press("3");
  press("s");
  const Frame stepped = now;
  sendKeys(s, {"4", "5", "6", "7", "8", "9"});
  Frame after;
  EXPECT_FALSE(waitSettled(s, now, after, 1.5)) << "a digit of no mechanism redrew the window";
  EXPECT_TRUE(shoot(s) == stepped);
  press("1");  // and the mechanism keys still work
}

// 'h' and '?' show the key help in its box over the path view and hide it again,
// leaving every pixel outside the box as it was; any other key hides it and then
// does its work, as it would without the help.
TEST_F(WindowTest, KeyHelpShowsInItsBoxAndAnyOtherKeyHidesItAndActs) {
  start(cosineDefaults);
  const Frame first = now;
  press("s");
  const Frame stepped = now;
  press("0");
  ASSERT_TRUE(now == first);
  const int col0 = sceneCol(keyHelpCorner.x, 800), col1 = sceneCol(keyHelpCorner.x + keyHelpWidth, 800);
  const int row0 = sceneRow(keyHelpCorner.y + keyHelpHeight, 800), row1 = sceneRow(keyHelpCorner.y, 800);
  for (const char* key : {"h", "question"}) {
    press(key);
    keepShot(now, std::string("key-help-") + key);
    int outside = 0, text = 0, coloured = 0;
    for (int r = 0; r < 800; r++)
      for (int c = 0; c < 800; c++) {
        const bool inBox = c >= col0 - 1 && c <= col1 + 1 && r >= row0 - 1 && r <= row1 + 1;
        if (!inBox) {
          outside += now.pixels[r * 800 + c] != first.pixels[r * 800 + c];
        } else if (c > col0 + 1 && c < col1 - 1 && r > row0 + 1 && r < row1 - 1) {
          text += isText(now.at(c, r));
          coloured += !isText(now.at(c, r)) && !isWhite(now.at(c, r));
        }
      }
    EXPECT_EQ(outside, 0) << key;
    EXPECT_GT(text, 3000) << key << ": the rows of the help";
    EXPECT_EQ(coloured, 0) << key << ": only text on white inside the box";
    press(key);
    EXPECT_TRUE(now == first) << key << " again";
  }
  // The key hides the help with a frame of its own, then draws its work: the
  // picture may hold still in between, so wait for the one it must end at.
  auto endsAt = [&](const Frame& want) {
    for (int i = 0; i < 100; i++) {
      now = shoot(s);
      if (now == want) return true;
      usleep(100000);
    }
    return false;
  };
  press("h");
  sendKeys(s, {"s"});
  EXPECT_TRUE(endsAt(stepped)) << "'s' with the help shown";
  press("h");
  press("q");  // no command: hides the help only
  EXPECT_TRUE(endsAt(stepped)) << "a key of no command with the help shown";
}

TEST_F(WindowTest, SchemeLowerDShowsTheSlowerReferenceRun) {
  start(cosineDefaults);
  const Frame first = now;
  const int ticksP = maxTimeTicks(first);
  press("d");
  keepShot(now, "scheme-d");
  const int ticksD = maxTimeTicks(now);
  EXPECT_FALSE(sameText(first, now, textBand(0.85, 800)));
  // Run 1 goes at 0.5 m/s instead of 1.0: the time axis is about twice as long.
  EXPECT_GE(ticksP, 5);
  EXPECT_GE(ticksD, 2 * ticksP - 2) << "P " << ticksP << " d " << ticksD;
  EXPECT_LE(ticksD, 2 * ticksP + 4) << "P " << ticksP << " d " << ticksD;
}

// The classic trackers' keys name their scheme in the legend's scheme line
// and leave the mechanism's; back on P the frame is the first, pixel for pixel.
TEST_F(WindowTest, TrackerKeysNameTheirSchemeAndPBringsBackTheFirstFrame) {
  start(cosineDefaults);
  const Frame first = now;
  const Band mechanism = textBand(0.9, 800, 0, 500), schemeRow = textBand(0.85, 800, 0, 500);
  press("u");
  const Frame pursuit = now;
  keepShot(now, "scheme-u");
  EXPECT_TRUE(sameRegion(first, now, mechanism.col0, mechanism.row0, mechanism.col1, mechanism.row1));
  EXPECT_FALSE(sameRegion(first, now, schemeRow.col0, schemeRow.row0, schemeRow.col1, schemeRow.row1));
  press("n");
  keepShot(now, "scheme-n");
  EXPECT_FALSE(sameRegion(pursuit, now, schemeRow.col0, schemeRow.row0, schemeRow.col1, schemeRow.row1));
  // "(2-4) Pure Pursuit" is longer than "(2-4) Stanley"
  EXPECT_GT(rightmostText(pursuit, schemeRow), rightmostText(now, schemeRow) + 20);
  press("P");
  EXPECT_TRUE(now == first);
}

// A classic tracker's run that stopped short says why in the path view; the
// program's own runs never show that line.
TEST_F(WindowTest, TrackerRunThatStoppedSaysWhy) {
  start("1\n1 2 2\n2\n\n");  // at 2 Hz the 1FDW1FS's pure pursuit overflows the store
  const Band why = textBand(-0.6, 800, 100, 500);
  press("2");
  EXPECT_EQ(textPixels(now, why), 0);
  press("u");
  keepShot(now, "tracker-stopped");
  EXPECT_GT(textPixels(now, why), 100);
  press("n");
  EXPECT_EQ(textPixels(now, why), 0);
}

// One of the five compare colours (#0072B2, #D55E00, #009E73, #CC79A7, #E69F00), within 2 of each channel.
bool isCompareColour(Rgb p, int s) {
  static const Rgb colours[5] = {{0, 114, 178}, {213, 94, 0}, {0, 158, 115}, {204, 121, 167}, {230, 159, 0}};
  const Rgb c = colours[s];
  return std::abs(p.r - c.r) <= 2 && std::abs(p.g - c.g) <= 2 && std::abs(p.b - c.b) <= 2;
}

// 'v' shows every scheme's trail in its colour with no vehicle (nothing
// green in the path view), and the five d(t) in the graph panel; 'v' again
// gives back the frame it left, pixel for pixel.
TEST_F(WindowTest, CompareShowsFiveColouredTrailsWithoutTheVehicleAndVGoesBack) {
  start(cosineDefaults);
  press("2");
  const Frame shown = now;
  press("v");
  keepShot(now, "compare");
  // the path view left of the panel, under the legend block
  const int pathRow0 = sceneRow(0.3, 800), pathCol1 = sceneCol(0.3, 800);
  EXPECT_EQ(countIn(now, 0, pathRow0, pathCol1, 799, isGreen), 0);
  const int dRow0 = sceneRow(-0.26, 800), dCol0 = sceneCol(0.4, 800);
  for (int s = 0; s < 5; s++) {
    auto colour = [s](Rgb p) { return isCompareColour(p, s); };
    int inPath = 0, inGraph = 0;
    for (int row = pathRow0; row < 800; row++)
      for (int col = 0; col < pathCol1; col++) inPath += colour(now.at(col, row)) ? 1 : 0;
    for (int row = dRow0; row < 800; row++)
      for (int col = dCol0; col < 800; col++) inGraph += colour(now.at(col, row)) ? 1 : 0;
    EXPECT_GT(inPath, 20) << "scheme " << s;
    EXPECT_GT(inGraph, 5) << "scheme " << s;
  }
  press("v");
  EXPECT_TRUE(now == shown);
}

TEST_F(WindowTest, WavyCircleShowsItsBaseCircleUnderEveryChoice) {
  start(wavyCircle);
  keepShot(now, "path-16");
  // Base circle of radius 2 m around the world origin; at beta = pi/4 the path
  // itself lies 0.5 m inside it (cos(4 beta) = -1).
  auto onBaseCircle = [](double beta) { return scene(2.0 * std::cos(beta), 2.0 * std::sin(beta)); };
  for (double beta : {pi / 4, 3 * pi / 4, 5 * pi / 4}) EXPECT_TRUE(nearScene(now, onBaseCircle(beta), 1, isRed));
  // Its label "I=16" at x = -0.65.
  EXPECT_GT(textPixels(now, textBand(0.8, 800, sceneCol(-0.65, 800), sceneCol(-0.5, 800))), 20);
  press("3");
  press("D");
  keepShot(now, "path-16-mechanism-3-scheme-D");
  for (double beta : {pi / 4, 3 * pi / 4, 5 * pi / 4}) EXPECT_TRUE(nearScene(now, onBaseCircle(beta), 1, isRed));
}

TEST_F(WindowTest, LostPathIsShownAtTheLastStepOnly) {
  start(cosineDefaults);
  const Band message = textBand(-0.5, 800, sceneCol(-0.5, 800), sceneCol(-0.05, 800));
  EXPECT_EQ(textPixels(now, message), 0);
  // Path unknown, simple FBC: the 1FDW1FS loses the cosine path (it ends 3.9 m
  // from the path's end point).
  press("d");
  press("2");
  EXPECT_EQ(textPixels(now, message), 0);
  stepToTheEnd();
  keepShot(now, "lost-path-mechanism-2");
  EXPECT_GT(textPixels(now, message), 60);
  press("0");
  EXPECT_EQ(textPixels(now, message), 0);
  // The 1RDW1FS loses it too.
  press("3");
  stepToTheEnd();
  keepShot(now, "lost-path-mechanism-3");
  EXPECT_GT(textPixels(now, message), 60);
  // With the path known the 2DW1C reaches the end: no message at its last step.
  press("P");
  press("1");
  stepToTheEnd();
  keepShot(now, "end-mechanism-1-scheme-P");
  EXPECT_EQ(textPixels(now, message), 0);
}

TEST_F(WindowTest, FRecomputesWithNewFnKeepingPanMechanismAndScheme) {
  start(cosineDefaults);
  press("2");
  press("d");
  press("x");
  const Frame before = now;  // mechanism 2, scheme d, pan -0.05, base zoom, step 0
  press("x");
  press("w");
  for (int i = 0; i < 5; i++) press("s");
  const Frame beforeF = now;

  sendKeys(s, {"f"});
  answer(s, "2\n\n");
  waitDialogueDone(2);
  usleep(300000);
  EXPECT_TRUE(shoot(s) == beforeF) << "the dialogue must not redraw the window";
  EXPECT_NE(programOutput(s).find("固有振動数fn=2.00[Hz]"), std::string::npos);

  press("X");  // pan back to -0.05: now the view matches 'before' but for the new runs
  keepShot(now, "after-f");
  // Zoom reset to the base, pan kept: the same grid; steps reset: figure at the start.
  EXPECT_TRUE(sameRegion(before, now, 0, 0, 535, 150)) << "legend and grid must match";
  EXPECT_TRUE(isBlack(besideMarker(now, scene(0, 0, 0.2, -0.05))));
  EXPECT_TRUE(nearScene(now, scene(-0.15, 0.25, 0.2, -0.05), 0, isGreen));
  // New gains, new runs: the deviation graph differs.
  EXPECT_FALSE(sameRegion(before, now, sceneCol(0.36, 800), sceneRow(-0.26, 800), 799, sceneRow(-0.86, 800)));
}

TEST_F(WindowTest, CShowsTheNewPath) {
  start(cosineDefaults);
  const Frame first = now;
  sendKeys(s, {"c"});
  answer(s, halfCircle);
  waitDialogueDone(2);
  press("0");
  keepShot(now, "after-c-half-circle");
  // The half circle from (1.5, 0) over (0, 1.5) to (-1.5, 0), and its two black ends.
  EXPECT_TRUE(nearScene(now, scene(0.0, 1.5), 1, isRed));
  EXPECT_TRUE(nearScene(now, scene(1.5 * std::cos(pi / 4), 1.5 * std::sin(pi / 4)), 1, isRed));
  EXPECT_TRUE(isBlack(besideMarker(now, scene(-1.5, 0))));
  EXPECT_TRUE(isWhite(besideMarker(now, scene(-1.5, 0), 5.0)));
  EXPECT_TRUE(isBlack(besideMarker(now, scene(1.5, 0))));
  // The old path is gone and the label reads I=15.
  EXPECT_FALSE(nearScene(now, scene(3.0, 0.0), 2, isRed));
  const Band label = textBand(0.8, 800, sceneCol(-0.65, 800), sceneCol(-0.5, 800));
  EXPECT_FALSE(sameRegion(first, now, label.col0, label.row0, label.col1, label.row1));
}

TEST_F(WindowTest, EscapeEndsWithStatusZero) {
  start(cosineDefaults);
  press("3");
  sendKeys(s, {"Escape"});
  ASSERT_TRUE(waitExit(s, 20.0));
  EXPECT_EQ(s.exitStatus, 0);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
  start(cosineDefaults);
  closeWindow();
  ASSERT_TRUE(waitExit(s, 20.0));
  EXPECT_EQ(s.exitStatus, 0);
}

// However the window ends the program, the console's last line, the echo of
// the key that opened the window, ends with one line break.
TEST_F(WindowTest, EndingFromTheWindowEndsTheLastConsoleLine) {
  const struct {
    const char* key;  // the line typed at the key prompt
    bool close;       // closed by the window manager, else Esc
    const char* tail; // the console's last bytes after the prompt
  } cases[] = {
      {"q\n", false, " q\n"},
      {"q\n", true, " q\n"},
      {"\n", false, " \n"},  // Enter ended the line already
      {"\x1b\n", true, " \n"},
  };
  const std::string prompt = std::string(keyHelpEnd) + "       ";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.close ? "close after " : "Esc after ") + c.key);
    start(std::string("1\n1 2 2\n1\n") + c.key);
    if (c.close) {
      closeWindow();
    } else {
      sendKeys(s, {"Escape"});
    }
    ASSERT_TRUE(waitExit(s, 20.0));
    EXPECT_EQ(s.exitStatus, 0);
    const std::string out = programOutput(s);
    const size_t at = out.rfind(prompt);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at + prompt.size()), c.tail);
    stopSession(s);
    s = Session();
  }
}

TEST_F(WindowTest, ResizeStretchesThePictureButNotTextOrLineWidths) {
  start(cosineDefaults);
  const Frame first = now;
  XResizeWindow(s.dpy, s.window, 1200, 600);
  XFlush(s.dpy);
  Frame f;
  for (int i = 0; i < 400; i++) {
    f = shoot(s);
    if (f.width == 1200 && f.height == 600 && isWhite(f.at(1190, 590))) break;
    usleep(50000);
  }
  ASSERT_EQ(f.width, 1200);
  ASSERT_EQ(f.height, 600);
  usleep(300000);
  f = shoot(s);
  keepShot(f, "resized-1200x600");

  // One metre is 0.2 scene units: 120 pixels across, 60 pixels up.
  const int row = sceneRow(-0.97, 600);
  EXPECT_TRUE(near(f, sceneCol(-0.8, 1200), row, 1, isBlack));
  EXPECT_FALSE(near(f, sceneCol(-0.7, 1200), row, 1, isBlack));
  EXPECT_TRUE(near(f, sceneCol(-0.9, 1200), sceneRow(-0.9, 600), 1, isBlack));
  EXPECT_FALSE(near(f, sceneCol(-0.9, 1200), sceneRow(-0.85, 600), 1, isBlack));
  // The panel still starts at x = 0.35.
  EXPECT_TRUE(near(f, sceneCol(0.34, 1200), sceneRow(-0.9, 600), 1, isBlack));
  EXPECT_TRUE(isWhite(f.at(sceneCol(0.37, 1200), sceneRow(-0.9, 600))));
  // The red curve still passes over the path.
  EXPECT_TRUE(near(f, sceneCol(scene(1.0, 2.0).x, 1200), sceneRow(scene(1.0, 2.0).y, 600), 1, isRed));

  // Text keeps its pixel size: the heading is as wide and as tall as before.
  auto extent = [](const Frame& fr, Band b, int& w, int& h) {
    int c0 = 1 << 30, c1 = -1, r0 = 1 << 30, r1 = -1;
    for (int r = b.row0; r <= b.row1; r++)
      for (int c = b.col0; c <= b.col1; c++)
        if (isText(fr.at(c, r))) {
          c0 = std::min(c0, c);
          c1 = std::max(c1, c);
          r0 = std::min(r0, r);
          r1 = std::max(r1, r);
        }
    w = c1 - c0;
    h = r1 - r0;
  };
  int w800, h800, w1200, h1200;
  // (The heading has no descenders; the row below reaches up close to it.)
  extent(first, {0, sceneRow(0.95, 800) - 14, 535, sceneRow(0.95, 800)}, w800, h800);
  extent(f, {0, sceneRow(0.95, 600) - 14, 800, sceneRow(0.95, 600)}, w1200, h1200);
  EXPECT_GT(w800, 100);
  EXPECT_NEAR(w1200, w800, 1);
  EXPECT_NEAR(h1200, h800, 1);

  // Line widths keep their pixels: the grid line through the origin is 2 pixels
  // wide, the others 1, in both frames.
  auto blackRun = [](const Frame& fr, int col, int r) {
    int c = col;
    while (c > 0 && !isBlack(fr.at(c, r))) c--;
    int n = 0;
    while (isBlack(fr.at(c, r))) {
      n++;
      c--;
    }
    return n;
  };
  EXPECT_EQ(blackRun(first, sceneCol(-0.4, 800) + 1, sceneRow(-0.97, 800)), 2);
  EXPECT_EQ(blackRun(f, sceneCol(-0.4, 1200) + 1, row), 2);
  EXPECT_EQ(blackRun(f, sceneCol(-0.8, 1200) + 1, row), 1);
}

}  // namespace
