// Facts about the picture, read from the recorded frame without a display: the
// time ticks and labels of the graphs, the value labels, the lost-path message,
// and that a frame of the longest runs is recorded whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../window/inprocess.h"
#include "path/pathsetup.h"
#include "app/selection.h"
#include "sim/store.h"
#include "view/axisticks.h"
#include "view/display.h"
#include "view/fonts.h"
#include "view/graphs.h"
#include "view/keyhelp.h"
#include "view/recording.h"
#include "view/viewstate.h"

namespace {

RecordedFrame frame;

struct Text {
  double x, y;
  BitmapFont font;
  std::string text;
  double right() const { return x + textWidth(font, text.c_str()) / pixelsPerUnit; }
};

struct Segment {
  double ax, ay, bx, by;
};

std::vector<Text> textsOf(const RecordedFrame& f) {
  std::vector<Text> texts;
  RecordedCommand c;
  for (long at = nextCommand(f, 0, c); at >= 0; at = nextCommand(f, at, c)) {
    if (c.op != opText) continue;
    Text t{c.arg[0], c.arg[1], static_cast<BitmapFont>(static_cast<int>(c.arg[2])), ""};
    for (long k = 0; k < static_cast<long>(c.arg[7]); k++) t.text += static_cast<char>(c.arg[8 + k]);
    texts.push_back(t);
  }
  return texts;
}

std::vector<Segment> thinLinesOf(const RecordedFrame& f) {
  std::vector<Segment> lines;
  RecordedCommand c;
  for (long at = nextCommand(f, 0, c); at >= 0; at = nextCommand(f, at, c))
    if (c.op == opLine) lines.push_back({c.arg[0], c.arg[1], c.arg[2], c.arg[3]});
  return lines;
}

// The shown run at a step (clamped to its end), recorded as an 800 x 800 window.
void recordShown(int mechanism, char schemeKey, int step) {
  showRun(mechanism, schemeKey, step);
  recordFrame(frame, 800, 800);
}

const Point2 graphOrigins[] = {xGraphOrigin, yGraphOrigin, dGraphOrigin};

TEST(RecordedPicture, TheLongArcsGraphsTickEveryFiveSecondsAndEndTheirTimeLabelClearOfTheEdge) {
  ASSERT_TRUE(computeInProcess(15, 10, 1.1, 0, 1));
  recordShown(2, 'd', 0);
  const double tEnd = disp.dispTime[1];
  ASSERT_EQ(static_cast<int>(tEnd), 138);
  const std::vector<Segment> lines = thinLinesOf(frame);
  const std::vector<Text> texts = textsOf(frame);
  for (const Point2 O : graphOrigins) {
    const double right = O.x + graphWidth;
    // Time ticks: short upward strokes standing on the time axis.
    std::vector<double> ticks;
    for (const Segment& s : lines)
      if (s.ax == s.bx && s.ay == O.y && s.by > O.y && s.by - O.y < 0.02 && s.ax > O.x) ticks.push_back(s.ax);
    ASSERT_EQ(ticks.size(), 27u) << "graph at " << O.y;  // 5, 10, ... 135 s
    const double pitch = 5.0 * graphWidth / tEnd;
    EXPECT_NEAR(ticks[0], O.x + pitch, 1e-12);
    for (size_t k = 1; k < ticks.size(); k++) EXPECT_NEAR(ticks[k] - ticks[k - 1], pitch, 1e-12);
    EXPECT_GT(pitch * pixelsPerUnit, 7.0) << "ticks blur into a bar";
    EXPECT_LT(ticks.back(), right);
    // The end-time label below the axis, ending clear of the 2-pixel right edge line;
    // on the d graph below its long title, which reaches under the label's place.
    const double baseline = O.y + (O.y == dGraphOrigin.y ? timeLabelBelowTitleDy : timeLabelDy);
    int labels = 0;
    for (const Text& t : texts) {
      if (t.text != "138s") continue;
      labels += std::fabs(t.y - baseline) < 1e-6;
      if (std::fabs(t.y - baseline) >= 1e-6) continue;
      EXPECT_EQ(t.font, fontHelvetica12);
      EXPECT_LE(t.right(), right - edgeClearance + 1e-9) << "graph at " << O.y;
      EXPECT_GT(t.right(), right - 0.02) << "graph at " << O.y;
    }
    EXPECT_EQ(labels, 1) << "graph at " << O.y;
  }
}

// Ink box of a text from the fonts' advances, ascents and descents [scene units].
struct Box {
  double left, right, bottom, top;
};

Box boxOf(const Text& t) {
  return {t.x, t.right(), t.y - fontDescent(t.font) / pixelsPerUnit, t.y + fontAscent(t.font) / pixelsPerUnit};
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Every graph's end-time label stands clear of the graph's title: under its
// tick below the axis where the title leaves room, else below the title.
TEST(RecordedPicture, TheEndTimeLabelStandsClearOfTheGraphsTitle) {
  struct Case {
    const char* what;
    int I;
    double a, b, c;
    int mechanism;
    char scheme;
    const char* label;
    bool dBelowTitle, xyBelowTitle;  // where the label must have moved
  };
  const Case cases[] = {
      {"cosine defaults", 1, 1, 2, 2, 1, 'P', "9s", true, false},
      {"138 s arc", 15, 10, 1.1, 0, 2, 'd', "138s", true, false},
      {"short arc: the label's tick lies under every title", 15, 0.5, 0.5, 0, 1, 'P', "1s", true, true},
  };
  const char* titles[] = {"x(t) and error", "y(t) and error", "path deviation d(t)"};
  for (const Case& c : cases) {
    ASSERT_TRUE(computeInProcess(c.I, c.a, c.b, c.c, 1)) << c.what;
    recordShown(c.mechanism, c.scheme, 0);
    const std::vector<Text> texts = textsOf(frame);
    for (int g = 0; g < 3; g++) {
      const Point2 O = graphOrigins[g];
      const Text* title = nullptr;
      const Text* label = nullptr;
      for (const Text& t : texts) {
        if (t.text == titles[g] && std::fabs(t.y - O.y) < 0.1) title = &t;
        if (t.text == c.label && t.x > O.x && t.x < O.x + graphWidth && std::fabs(t.y - O.y) < 0.1) label = &t;
      }
      ASSERT_NE(title, nullptr) << c.what << " " << titles[g];
      ASSERT_NE(label, nullptr) << c.what << " " << titles[g];
      EXPECT_FALSE(overlap(boxOf(*title), boxOf(*label))) << c.what << " " << titles[g];
      const bool below = g == 2 ? c.dBelowTitle : c.xyBelowTitle;
      EXPECT_NEAR(label->y, O.y + (below ? timeLabelBelowTitleDy : timeLabelDy), 1e-6) << c.what << " " << titles[g];
      EXPECT_LE(label->right(), O.x + graphWidth - edgeClearance + 1e-6) << c.what << " " << titles[g];
    }
  }
}

// The key help lists every key and mouse action of the window in its box, over
// the path view and clear of the graphs' texts, and adds to the frame only.
TEST(RecordedPicture, TheKeyHelpListsEveryKeyInsideItsBoxOverTheFrame) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  recordShown(1, 'P', 0);
  static RecordedFrame plain;
  plain = frame;
  view.keyHelp = true;
  recordFrame(frame, 800, 800);
  view.keyHelp = false;
  ASSERT_FALSE(frame.overflow);
  ASSERT_GT(frame.count, plain.count);
  // The frame without the help is the start of the frame with it, double for double.
  EXPECT_TRUE(std::equal(plain.data, plain.data + plain.count, frame.data));

  static RecordedFrame help;
  help.count = frame.count - plain.count;
  std::copy(frame.data + plain.count, frame.data + frame.count, help.data);
  const double left = keyHelpCorner.x, bottom = keyHelpCorner.y;
  const double right = left + keyHelpWidth, top = bottom + keyHelpHeight;
  EXPECT_GE(left, pathViewLeft);
  EXPECT_LE(top, pathViewTop);
  EXPECT_GE(bottom, pathViewBottom);
  EXPECT_LT(right, xGraphOrigin.x - 0.1);  // left of the graphs' unit labels "x[m]", "y[m]", "d[m]"
  std::vector<std::string> texts;
  for (const Text& t : textsOf(help)) {
    const Box b = boxOf(t);
    EXPECT_TRUE(b.left > left && b.right < right && b.bottom > bottom && b.top < top) << t.text;
    for (const char ch : t.text) EXPECT_GT(fontAdvance(t.font, static_cast<unsigned char>(ch)), 0) << t.text;
    texts.push_back(t.text);
  }
  const char* const actions[] = {"1 2 3", "P d D", "u n", "v", "g", "s", "Space", "+ -", "0", "x X y Y", "w W",
                                 "a", "Ctrl+S", "c", "f", "o", "h ?", "Esc", "wheel", "drag"};
  for (const char* a : actions)
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(a)), 1) << a;
  for (const char* name : {"2DW1C", "1FDW1FS", "1RDW1FS"}) {
    bool named = false;
    for (const std::string& t : texts) named = named || t.find(name) != std::string::npos;
    EXPECT_TRUE(named) << name;
  }
}

// The value labels left of each value axis: which show, and that the upper one
// stands clear above the lower one.
TEST(RecordedPicture, ValueLabelsAreTheTicksOfTheirScaleAndStandApart) {
  struct Case {
    int I;
    double a, b;
    std::vector<std::string> metres, deviation;  // upper label first
  };
  const Case cases[] = {
      {1, 1, 2, {"1", "-1"}, {"0.1", "-0.1"}},   // cosine defaults: ticks of one metre
      {15, 10, 1.1, {"2", "-2"}, {"0.2", "-0.2"}},  // 138 s arc, 10 m: a coarser step
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(computeInProcess(c.I, c.a, c.b, 2, 1));
    recordShown(2, 'd', 0);
    const std::vector<Text> texts = textsOf(frame);
    for (const Point2 O : graphOrigins) {
      std::vector<Text> labels;
      // Left of the value axis, between the unit above and the time label below.
      for (const Text& t : texts)
        if (t.font == fontHelvetica18 && t.x < O.x && t.right() < O.x + 0.02 && t.x > O.x - 0.15 &&
            std::fabs(t.y - O.y) < 0.17)
          labels.push_back(t);
      ASSERT_EQ(labels.size(), 2u) << "I=" << c.I << " graph at " << O.y;
      const std::vector<std::string>& want = O.y == dGraphOrigin.y ? c.deviation : c.metres;
      EXPECT_EQ(labels[0].text, want[0]) << "I=" << c.I << " graph at " << O.y;
      EXPECT_EQ(labels[1].text, want[1]) << "I=" << c.I << " graph at " << O.y;
      EXPECT_GE(labels[0].y - labels[1].y, valueLabelHeight + valueLabelGap) << "I=" << c.I << " graph at " << O.y;
    }
  }
}

int lostMessages() {
  int n = 0;
  for (const Text& t : textsOf(frame))
    if (t.text == "Lost Path Sensing!") {
      n++;
      EXPECT_EQ(t.x, -0.5);
      EXPECT_EQ(t.y, -0.5);
      EXPECT_EQ(t.font, fontHelvetica18);
    }
  return n;
}

// On the cosine defaults the 1FDW1FS and the 1RDW1FS lose the path under 'd':
// the message at their last step only; the 2DW1C with the path known does not.
TEST(RecordedPicture, TheLostPathMessageShowsAtTheLastStepOfALostRunOnly) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  struct Case {
    int mechanism;
    char scheme;
    int fromEnd;  // steps before the run's last
    int messages;
  };
  const Case cases[] = {{2, 'd', 0, 1}, {2, 'd', 1, 0}, {2, 'd', 100000, 0}, {3, 'd', 0, 1}, {1, 'P', 0, 0}};
  for (const Case& c : cases) {
    AGV = c.mechanism;
    const int last = store.count[c.mechanism - 1][schememode(c.scheme)];
    recordShown(c.mechanism, c.scheme, c.fromEnd > last ? 0 : last - c.fromEnd);
    EXPECT_EQ(lostMessages(), c.messages) << "mechanism " << c.mechanism << " " << c.scheme << ", " << c.fromEnd
                                          << " before the end";
  }
}

// The longest trail the store holds (a 72 m circle under 'd', some 2900 samples)
// fits the recorded frame whole: every command reads back, the last one the red
// CP curve with a segment per sample interval.
TEST(RecordedPicture, AFrameOfTheLongestRunsIsRecordedWhole) {
  ASSERT_TRUE(computeInProcess(15, 5, 2.3, 0, 1));
  recordShown(1, 'd', 100000);
  EXPECT_FALSE(frame.overflow);
  RecordedCommand c, last{};
  long at = nextCommand(frame, 0, c), end = 0;
  ASSERT_GE(at, 0);
  EXPECT_EQ(c.op, opViewport);
  ASSERT_EQ(c.n, 4);
  EXPECT_EQ(c.arg[2], 800.0);
  EXPECT_EQ(c.arg[3], 800.0);
  int markers = 0;
  for (; at >= 0; at = nextCommand(frame, at, c)) {
    end = at;
    last = c;
    if (c.op == opDiscs) markers += static_cast<int>(c.arg[5]);
  }
  EXPECT_EQ(end, frame.count) << "the commands do not run to the end of the frame";
  EXPECT_EQ(markers, store.count[0][shownMode] + 1);
  EXPECT_GT(markers, 2800);
  ASSERT_EQ(last.op, opThickLines);
  EXPECT_EQ(static_cast<int>(last.arg[5]), disp.refCount[0]);
  EXPECT_EQ(last.arg[1], 1.0f);  // red
}

}  // namespace
