// What a person does with the window beyond the keys of old: plays the motion,
// zooms with the wheel at a point, drags the view, fits it with 'a', saves a
// picture with Ctrl+S, and reads the graphs of a long run. The mouse goes
// through the X test extension, as a real one would.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "path/pathsetup.h"
#include "app/selection.h"
#include "sim/store.h"
#include "view/viewstate.h"

// Xlib's macros (None, Bool, Status) must come after the test framework.
#include "inprocess.h"
#include "session.h"

namespace {

const char* const cosineDefaults = "1\n1 2 2\n1\n\n";
const char* const halfCircleR10 = "15\n10 0.5\n1\n\n";
// The 138 s arc: a 1.1-turn circle of radius 10 m, 2760 samples at 0.5 m/s.
const char* const longArc = "15\n10 1.1\n1\n\n";

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

int textIn(const Frame& f, int col0, int row0, int col1, int row1) {
  int n = 0;
  for (int r = row0; r <= row1; r++)
    for (int c = col0; c <= col1; c++)
      if (isText(f.at(c, r))) n++;
  return n;
}

// Text pixels of "Lost Path Sensing!" at (-0.5, -0.5).
int lostMessage(const Frame& f) {
  const int base = sceneRow(-0.5, f.height);
  return textIn(f, sceneCol(-0.5, f.width), base - 14, sceneCol(-0.05, f.width), base + 3);
}

// Column of the 2-pixel-wide vertical grid line through the world origin, searched along a row.
int originColumn(const Frame& f, int row) {
  for (int c = 0; c + 1 < sceneCol(0.35, f.width); c++)
    if (isBlack(f.at(c, row)) && isBlack(f.at(c + 1, row)) && !isBlack(f.at(c + 2, row))) return c;
  return -1;
}

int originRow(const Frame& f, int col) {
  for (int r = 0; r + 1 < f.height; r++)
    if (isBlack(f.at(col, r)) && isBlack(f.at(col, r + 1)) && !isBlack(f.at(col, r + 2))) return r;
  return -1;
}

// Black pixel (a grid line) within one pixel of a column, or of a row.
bool lineNearColumn(const Frame& f, int col, int row) {
  return isBlack(f.at(col - 1, row)) || isBlack(f.at(col, row)) || isBlack(f.at(col + 1, row));
}
bool lineNearRow(const Frame& f, int col, int row) {
  return isBlack(f.at(col, row - 1)) || isBlack(f.at(col, row)) || isBlack(f.at(col, row + 1));
}

// A black marker disc (radius 3.2 pixels) around a scene point: black 2.4 pixels off
// its centre on at least three of the four diagonals (grid lines through the point
// are at most 2 pixels wide; the red curve, drawn last, may cover one side).
bool markerAt(const Frame& f, double sx, double sy) {
  const double col = (sx + 1.0) / 2.0 * f.width, row = (1.0 - sy) / 2.0 * f.height;
  int black = 0;
  for (double dc : {-1.7, 1.7})
    for (double dr : {-1.7, 1.7})
      if (isBlack(f.at(static_cast<int>(col + dc), static_cast<int>(row + dr)))) black++;
  return black >= 3;
}

// The pixels of a PNG file as 0xRRGGBB, top row first.
Frame readPng(const std::string& path) {
  Frame f;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return f;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return f;
  f.width = static_cast<int>(image.width);
  f.height = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    f.pixels.push_back((static_cast<unsigned long>(rgb[i]) << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
  return f;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The runs the program computes for a dialogue, in this process, and the view 'a' gives for them.
bool fittedView(int I, double a, double b, double c, int agv, int mode) {
  scheme = mode == 2 ? 'P' : (mode == 3 ? 'd' : 'D');
  if (!computeInProcess(I, a, b, c, 1.0)) return false;
  const PathRecord& path = pathRecord[I];
  double xmin = std::min(path.x0, path.xe), xmax = std::max(path.x0, path.xe);
  double ymin = std::min(path.y0, path.ye), ymax = std::max(path.y0, path.ye);
  const int i = agv - 1;
  for (int k = 0; k <= disp.refCount[i]; k++) {
    xmin = std::min(xmin, disp.ref[i][k].v[iX]);
    xmax = std::max(xmax, disp.ref[i][k].v[iX]);
    ymin = std::min(ymin, disp.ref[i][k].v[iY]);
    ymax = std::max(ymax, disp.ref[i][k].v[iY]);
  }
  for (int k = 0; k <= store.count[i][mode]; k++) {
    xmin = std::min(xmin, disp.fb[i][k].v[iX]);
    xmax = std::max(xmax, disp.fb[i][k].v[iX]);
    ymin = std::min(ymin, disp.fb[i][k].v[iY]);
    ymax = std::max(ymax, disp.fb[i][k].v[iY]);
  }
  fitView(xmin - figureReach, xmax + figureReach, ymin - figureReach, ymax + figureReach);
  return true;
}

double sceneX(double wx) { return view.zoom * (wx + view.worldOffsetX) + view.panX; }
double sceneY(double wy) { return view.zoom * (wy + view.worldOffsetY) + view.panY; }

class InteractionTest : public ::testing::Test {
 protected:
  Session s;
  Frame now;
  std::string dir;

  void start(const std::string& input, const std::vector<std::string>& args = {}) {
    char path[] = "/tmp/agvsim-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    dir = path;
    s.workDir = dir;
    s.extraArgs = args;
    ASSERT_TRUE(startSession(s, input));
    ASSERT_TRUE(waitFirstFrame(s, now)) << programOutput(s);
  }

  void press(const std::string& key) {
    Frame after;
    ASSERT_TRUE(keyChanges(s, key, now, after)) << "key " << key << " did not redraw";
    now = after;
  }

  // Waits until the picture has changed from now and holds still.
  void settleFrom(const Frame& before, double timeout = 20.0) {
    Frame after;
    ASSERT_TRUE(waitSettled(s, before, after, timeout)) << "no redraw";
    now = after;
  }

  // Ctrl+S, then the name the program printed for it ("" when it printed none).
  std::string save() {
    const std::string before = programOutput(s);
    const size_t done = count(before, "\n画面を保存");
    sendKeys(s, {"ctrl+s"});
    for (int i = 0; i < 400 && count(programOutput(s), "\n画面を保存") == done; i++) sleepFor(0.025);
    const std::string out = programOutput(s);
    const std::string saved = "\n画面を保存した ";
    const size_t at = out.rfind(saved);
    if (count(out, "\n画面を保存") == done || at == std::string::npos || at < before.size()) return "";
    // "<png> , <svg>": the PNG's name.
    const size_t from = at + saved.size();
    const size_t end = out.find(" , ", from);
    return out.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }

  void TearDown() override {
    stopSession(s);
    if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
  }
};

// The sample in a saved picture's name: agvsim-I1-AGV2-d-<sample>.png.
int sampleOf(const std::string& name) {
  const size_t dash = name.rfind('-'), dot = name.rfind(".png");
  if (dash == std::string::npos || dot == std::string::npos || dot < dash) return -1;
  return std::atoi(name.substr(dash + 1, dot - dash - 1).c_str());
}

TEST_F(InteractionTest, PlaybackFollowsTheClockStopsAtTheLastSampleAndZeroBringsItBack) {
  start(cosineDefaults);
  press("d");
  press("2");
  const Frame first = now;  // 1FDW1FS, scheme d, step 0

  // One second at 1x: 20 samples (the keys themselves take some milliseconds).
  sendKeys(s, {"space"});
  sleepFor(1.0);
  sendKeys(s, {"space"});
  const std::string name = save();
  const int played = sampleOf(name);
  EXPECT_GE(played, 15) << name;
  EXPECT_LE(played, 30) << name;
  EXPECT_EQ(name, "agvsim-I1-AGV2-d-" + std::to_string(played) + ".png");
  keepShot(shoot(s), "playback-after-1s");

  // Stopped, it draws nothing and uses no CPU.
  sleepFor(0.3);
  const Frame stopped = shoot(s);
  const double cpu0 = programCpuSeconds(s);
  sleepFor(2.0);
  EXPECT_LT(programCpuSeconds(s) - cpu0, 0.05) << "CPU used while nothing plays";
  EXPECT_TRUE(shoot(s) == stopped);

  // At 16x the run ends at sample 214 and the reference goes on to 650.
  sendKeys(s, {"plus", "plus", "plus", "plus", "plus"});
  for (int i = 0; i < 200 && count(programOutput(s), "\n再生速度 16倍") < 2; i++) sleepFor(0.025);
  EXPECT_EQ(count(programOutput(s), "\n再生速度 16倍"), 2u) << "the speed stops at 16x";
  sendKeys(s, {"space"});
  settleFrom(stopped);
  keepShot(now, "playback-at-its-end");
  EXPECT_GT(lostMessage(now), 60) << "the lost-path message at the end of the run";
  // The reference's step dot stands at the right edge of the y graph (y = 0 at the end).
  // (The edge line covers two columns left of x = 0.9, the dot of radius 2.4 pixels one more right.)
  EXPECT_TRUE(isBlack(now.at(sceneCol(0.9, 800) + 1, sceneRow(0.07, 800))));
  EXPECT_EQ(sampleOf(save()), 214);

  press("0");
  EXPECT_TRUE(now == first) << "'0' gives back the frame of step 0";
}

TEST_F(InteractionTest, KeysThatResetTheStepsStopPlayback) {
  start(cosineDefaults);
  for (const char* key : {"s", "0", "1", "P"}) {
    sendKeys(s, {"space"});
    sleepFor(0.4);
    sendKeys(s, {key});
    sleepFor(0.3);
    const Frame after = shoot(s);
    sleepFor(0.5);
    EXPECT_TRUE(shoot(s) == after) << "still playing after " << key;
  }
  // 'f' stops it before the console dialogue: no frame while the console has the user.
  sendKeys(s, {"space"});
  sleepFor(0.3);
  sendKeys(s, {"f"});
  sleepFor(0.3);
  const Frame during = shoot(s);
  sleepFor(1.0);
  EXPECT_TRUE(shoot(s) == during) << "a timer drew during the dialogue";
  answer(s, "2\n\n");
  for (int i = 0; i < 400 && count(programOutput(s), "任意キーで描画画面へ") < 2; i++) sleepFor(0.05);
  EXPECT_EQ(count(programOutput(s), "任意キーで描画画面へ"), 2u);
}

TEST_F(InteractionTest, WheelZoomsAboutThePointer) {
  start(cosineDefaults);
  // Pointer on the grid crossing of the world point (1, -1): scene (-0.2, -0.3).
  const int col = sceneCol(-0.2, 800), row = sceneRow(-0.3, 800);
  const int clearRow = sceneRow(-0.8, 800), clearCol = sceneCol(-0.9, 800);
  EXPECT_TRUE(lineNearColumn(now, col, clearRow));
  EXPECT_EQ(originColumn(now, clearRow), sceneCol(-0.4, 800) - 1);
  mouseMove(s, col, row);
  for (int button : {4, 4, 5, 4}) {
    const Frame before = now;
    mouseClick(s, button);
    settleFrom(before);
    // The lines through the world point stay within a pixel of the pointer ...
    EXPECT_TRUE(lineNearColumn(now, col, clearRow)) << "button " << button;
    EXPECT_TRUE(lineNearRow(now, clearCol, row)) << "button " << button;
  }
  keepShot(now, "wheel-zoomed-in-twice");
  // ... while the world origin has moved away from it by the zoom: two notches in
  // (1/0.81) about (-0.2, -0.3) put it at -0.2 - (0.2 / 0.81) = -0.447.
  EXPECT_NEAR(originColumn(now, clearRow), (1.0 - 0.2 - 0.2 / 0.81) * 400.0, 1.5);
}

// The mouse changes only the view: the motion plays on under a wheel notch and a drag.
TEST_F(InteractionTest, WheelAndDragWorkWhilePlaying) {
  start(cosineDefaults);
  press("d");
  mouseMove(s, 300, 650);
  sendKeys(s, {"space"});
  sleepFor(0.3);
  mouseClick(s, 4);
  mouseDown(s, 1);
  for (int i = 1; i <= 4; i++) mouseMove(s, 300 + 10 * i, 650);
  mouseUp(s, 1);
  const Frame a = shoot(s);
  sleepFor(0.5);
  const Frame b = shoot(s);
  EXPECT_TRUE(a != b) << "playback stopped";
  sendKeys(s, {"space"});
  const std::string name = save();
  EXPECT_GT(sampleOf(name), 10) << name;
}

TEST_F(InteractionTest, LeftDragMovesThePathViewByTheDrag) {
  start(cosineDefaults);
  const int clearRow = sceneRow(-0.8, 800), clearCol = sceneCol(-0.9, 800);
  const int col0 = originColumn(now, clearRow), row0 = originRow(now, clearCol);
  ASSERT_GT(col0, 0);
  ASSERT_GT(row0, 0);
  const Frame first = now;
  mouseMove(s, 300, 650);
  mouseDown(s, 1);
  for (int i = 1; i <= 6; i++) mouseMove(s, 300 + 10 * i, 650 + 5 * i);
  mouseUp(s, 1);
  settleFrom(first);
  keepShot(now, "dragged-60-30");
  // The drag: 60 pixels right and 30 down, so the origin lines moved by as much.
  EXPECT_EQ(originColumn(now, clearRow), col0 + 60);
  EXPECT_EQ(originRow(now, clearCol + 60), row0 + 30);
}

TEST_F(InteractionTest, FitShowsBothEndsOfTheCosineAndOfTheBigHalfCircle) {
  start(cosineDefaults);
  // Before: the end point (4, 0) at scene (0.4, -0.1) lies under the graph panel.
  EXPECT_FALSE(markerAt(now, 0.4, -0.1));
  press("a");
  keepShot(now, "fit-cosine");
  ASSERT_TRUE(fittedView(1, 1, 2, 2, 1, 2));
  EXPECT_LT(sceneX(4.0), 0.35);
  EXPECT_TRUE(markerAt(now, sceneX(0.0), sceneY(0.0))) << "start";
  EXPECT_TRUE(markerAt(now, sceneX(4.0), sceneY(0.0))) << "end";
  // '0' keeps the fitted view.
  press("s");
  press("0");
  EXPECT_TRUE(markerAt(now, sceneX(4.0), sceneY(0.0)));

  sendKeys(s, {"c"});
  answer(s, halfCircleR10);
  for (int i = 0; i < 400 && count(programOutput(s), "任意キーで描画画面へ") < 2; i++) sleepFor(0.05);
  press("a");
  keepShot(now, "fit-half-circle-r10");
  ASSERT_TRUE(fittedView(15, 10, 0.5, 0, 1, 2));
  EXPECT_TRUE(markerAt(now, sceneX(10.0), sceneY(0.0))) << "start (10, 0)";
  EXPECT_TRUE(markerAt(now, sceneX(-10.0), sceneY(0.0))) << "end (-10, 0)";
  EXPECT_GT(sceneX(-10.0), -1.0);
  EXPECT_LT(sceneX(10.0), 0.35);
}

TEST_F(InteractionTest, CtrlSSavesTheWindowAsShownAndNeverOverwrites) {
  start(cosineDefaults);
  press("2");
  for (int i = 0; i < 3; i++) press("s");
  const std::string first = save();
  EXPECT_EQ(first, "agvsim-I1-AGV2-P-6.png");
  const Frame shown = shoot(s);
  const Frame saved = readPng(dir + "/" + first);
  ASSERT_EQ(saved.width, 800);
  ASSERT_EQ(saved.height, 800);
  EXPECT_TRUE(saved == shown) << "the picture differs from the window";
  // The same with the window dumped by xwd, as a person would capture it.
  const std::string xwdPng = dir + "/xwd-capture.png";
  const std::string dump = "DISPLAY=" + s.display + " xwd -silent -id " + std::to_string(s.window) +
                           " | convert xwd:- " + xwdPng;
  ASSERT_EQ(std::system(dump.c_str()), 0);
  EXPECT_TRUE(readPng(xwdPng) == saved) << "the picture differs from the xwd capture";
  keepShot(saved, "saved-picture");
  EXPECT_EQ(save(), "agvsim-I1-AGV2-P-6-2.png");
  EXPECT_TRUE(readPng(dir + "/agvsim-I1-AGV2-P-6-2.png") == shown);
  EXPECT_TRUE(readPng(dir + "/" + first) == saved) << "the first picture was overwritten";

  // The working directory goes away: a clear message, and the window goes on.
  std::system(("rm -rf " + dir).c_str());
  sendKeys(s, {"ctrl+s"});
  for (int i = 0; i < 200 && programOutput(s).find("画面を保存できない") == std::string::npos; i++) sleepFor(0.025);
  EXPECT_NE(programOutput(s).find("\n画面を保存できない agvsim-I1-AGV2-P-6.png : No such file or directory"),
            std::string::npos)
      << programOutput(s);
  press("x");
}

// Time ticks: runs of black pixels just above a time axis, from the value axis to the right edge.
std::vector<int> tickColumns(const Frame& f, double originY) {
  std::vector<int> cols;
  const int row = sceneRow(originY + 0.009, f.height);
  bool inTick = false;
  for (int c = sceneCol(0.41, f.width); c < sceneCol(0.895, f.width); c++) {
    const bool black = isBlack(f.at(c, row));
    if (black && !inTick) cols.push_back(c);
    inTick = black;
  }
  return cols;
}

// Rows that hold text pixels in a column band, grouped into runs of neighbouring rows.
std::vector<std::pair<int, int>> textRows(const Frame& f, int col0, int col1, int row0, int row1) {
  std::vector<std::pair<int, int>> runs;
  for (int r = row0; r <= row1; r++) {
    if (textIn(f, col0, r, col1, r) == 0) continue;
    if (!runs.empty() && runs.back().second == r - 1)
      runs.back().second = r;
    else
      runs.push_back({r, r});
  }
  return runs;
}

TEST_F(InteractionTest, TheLongArcsGraphsHaveSeparateTicksAndLabelsApart) {
  start(longArc);
  press("d");
  press("2");
  keepShot(now, "long-arc-graphs");
  for (double oy : {0.68, 0.07, -0.56}) {
    // 138 s: a tick every 5 s, 7 pixels apart (the green curves hide one or two).
    const std::vector<int> ticks = tickColumns(now, oy);
    EXPECT_GE(ticks.size(), 25u) << "graph at " << oy;
    EXPECT_LE(ticks.size(), 27u) << "graph at " << oy;
    for (size_t k = 1; k < ticks.size(); k++) EXPECT_GE(ticks[k] - ticks[k - 1], 6) << "graph at " << oy;
    // The value labels left of the axis: two groups of rows with free rows between.
    const int top = sceneRow(oy + 0.3, 800), bottom = sceneRow(oy - 0.3, 800);
    const std::vector<std::pair<int, int>> labels =
        textRows(now, sceneCol(0.26, 800), sceneCol(0.395, 800), sceneRow(oy + 0.15, 800), sceneRow(oy - 0.15, 800));
    ASSERT_EQ(labels.size(), 2u) << "graph at " << oy;
    EXPECT_GE(labels[1].first - labels[0].second, 2) << "graph at " << oy;
    EXPECT_LT(top, labels[0].first);
    EXPECT_GT(bottom, labels[1].second);
    // The end-time label "138s" stands clear of the right edge line.
    const int base = sceneRow(oy - 0.03, 800);
    const int edge = sceneCol(0.9, 800);
    EXPECT_GT(textIn(now, edge - 40, base - 10, edge - 3, base + 1), 10) << "graph at " << oy;
    EXPECT_EQ(textIn(now, edge - 2, base - 10, edge + 3, base + 1), 0) << "graph at " << oy;
  }
}

TEST_F(InteractionTest, UnknownArgumentsGetAOneLineWarning) {
  start(cosineDefaults, {"--bogus", "extra"});
  EXPECT_NE(programOutput(s).find("agvsim: ignoring unknown arguments: --bogus extra (agvsim --help lists the options)\n"),
            std::string::npos)
      << programOutput(s);
  press("s");
}

}  // namespace

namespace {

// 'o' hands the console to the user like 'f': the offset and empty lines
// for the limits and the sensor, then the key; the report names the offset, and the window
// shows the feedback run starting turned beside the path.
TEST_F(InteractionTest, KeyOStartsTheFeedbackRunsBesideThePath) {
  start(cosineDefaults);
  const Frame before = now;
  sendKeys(s, {"o"});
  sleepFor(0.3);
  answer(s, "0.04 10\n\n\n\n");
  for (int i = 0; i < 400 && count(programOutput(s), "任意キーで描画画面へ") < 2; i++) sleepFor(0.05);
  ASSERT_EQ(count(programOutput(s), "任意キーで描画画面へ"), 2u);
  EXPECT_EQ(count(programOutput(s), "初期偏差 d0[m] ψ0[deg]="), 1u);
  EXPECT_EQ(count(programOutput(s), "(1-5) 初期偏差 d0= 0.040[m] ψ0= 10.00[deg]"), 1u);
  sendKeys(s, {"0"});
  settleFrom(before);
  EXPECT_FALSE(now == before) << "the offset start is not drawn";
}

}  // namespace
