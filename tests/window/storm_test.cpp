// What a student at the keyboard does to the window: thousands of random keys,
// dialogues started from the window in between, and holding 's' to the end of
// the longest run the store can hold. The program must stay alive, keep
// drawing valid frames, clamp its animation steps and end with status 0 on Esc.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/store.h"

// Xlib's macros (None, Bool, Status) must come after the test framework.
#include "session.h"

namespace {

// Every command key except Esc, and keys that are no command at all.
const std::vector<std::string> commandKeys = {"1", "2", "3", "P", "d", "D", "s", "s", "s", "0",
                                              "x", "X", "y", "Y", "w", "W"};
const std::vector<std::string> otherKeys = {"p", "a", "q", "z", "9", "space", "Return", "Tab",
                                            "BackSpace", "comma", "S", "F", "C"};

// Answers for the dialogues that 'c' and 'f' start, in the order they are pressed.
// 'c' asks for a path, its constants, fn and a key; 'f' for fn and a key.
const std::vector<std::string> pathAnswers = {"1\n1 2 2\n2\nk\n", "11\n2 1\n0.5\nk\n", "15\n1.5 0.5\n1\nk\n",
                                              "16\n0.2 4\n4\nk\n", "3\n1 1\n0.2\nk\n"};
const std::vector<std::string> fnAnswers = {"1\nk\n", "3\nk\n", "0.7\nk\n"};

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

int textPixels(const Frame& f, int col0, int row0, int col1, int row1) {
  int n = 0;
  for (int r = row0; r <= row1; r++)
    for (int c = col0; c <= col1; c++)
      if (isText(f.at(c, r))) n++;
  return n;
}

// A frame the program could have drawn: white background in the panel, the
// heading's text in the top left corner.
void expectValidFrame(const Frame& f) {
  ASSERT_EQ(f.width, 800);
  ASSERT_EQ(f.height, 800);
  EXPECT_TRUE(isWhite(f.at(sceneCol(0.37, 800), sceneRow(-0.95, 800))));
  EXPECT_GT(textPixels(f, 0, 0, 300, 24), 100) << "no heading text";
}

// Polls until the picture has not changed for quietSeconds: every key sent
// before has been handled (a slow machine may take long over thousands).
Frame settle(Session& s, double quietSeconds = 2.0, double timeoutSeconds = 400.0) {
  Frame last = shoot(s);
  int quiet = 0;
  const int quietPolls = static_cast<int>(quietSeconds / 0.1);
  for (int i = 0; i < static_cast<int>(timeoutSeconds / 0.1) && quiet < quietPolls; i++) {
    usleep(100000);
    Frame f = shoot(s);
    if (f == last) {
      quiet++;
    } else {
      quiet = 0;
      last = f;
    }
  }
  return last;
}

class StormTest : public ::testing::Test {
 protected:
  Session s;
  Frame now;
  void TearDown() override { stopSession(s); }
};

TEST_F(StormTest, ThousandsOfRandomKeysWithDialoguesLeaveItAliveAndEscEndsIt) {
  ASSERT_TRUE(startSession(s, "1\n1 2 2\n1\n\n"));
  ASSERT_TRUE(waitFirstFrame(s, now)) << programOutput(s);

  std::mt19937 rng(20261218);
  std::uniform_int_distribution<int> pick(0, 99);
  constexpr int nKeys = 2500;
  constexpr int batch = 250;
  std::vector<std::string> keys;
  std::string answers;
  int dialogues = 0;
  for (int i = 0; i < nKeys; i++) {
    const int r = pick(rng);
    if (r < 1) {
      keys.push_back("c");
      answers += pathAnswers[dialogues++ % pathAnswers.size()];
    } else if (r < 2) {
      keys.push_back("f");
      answers += fnAnswers[dialogues++ % fnAnswers.size()];
    } else if (r < 85) {
      keys.push_back(commandKeys[rng() % commandKeys.size()]);
    } else {
      keys.push_back(otherKeys[rng() % otherKeys.size()]);
    }
  }
  // The answers wait in the pipe; each dialogue reads exactly its own.
  answer(s, answers);

  for (int i = 0; i < nKeys; i += batch) {
    sendKeys(s, std::vector<std::string>(keys.begin() + i, keys.begin() + i + batch));
    ASSERT_FALSE(waitExit(s, 0.0)) << "the program ended during the storm: " << s.exitStatus;
  }
  // Every dialogue started from the window has finished with its key help.
  const auto helps = [&] { return static_cast<int>(occurrences(programOutput(s), "任意キーで描画画面へ")); };
  for (int i = 0; i < 6000 && helps() < dialogues + 1; i++) usleep(50000);
  EXPECT_EQ(helps(), dialogues + 1);
  EXPECT_GT(dialogues, 20);
  now = settle(s);
  ASSERT_FALSE(waitExit(s, 0.0)) << "the program ended during the storm: " << s.exitStatus;

  // It still answers: a pan redraws a valid frame.
  sendKeys(s, {"x"});
  const Frame after = settle(s);
  EXPECT_TRUE(after != now) << "no redraw after the storm";
  expectValidFrame(after);
  keepShot(after, "after-key-storm");

  sendKeys(s, {"Escape"});
  ASSERT_TRUE(waitExit(s, 20.0));
  EXPECT_EQ(s.exitStatus, 0);
}

// The longest path all fifteen runs fit in: a 1.1-turn circle of radius 10 m
// (69 m; the runs at 0.5 m/s need about 2770 of the 3000 samples).
TEST_F(StormTest, HoldingSOnTheLongestComputablePathClampsBothStepsAtTheirLastSamples) {
  // The same computation in this process tells how far the animation goes.
  FILE* sink = std::fopen("/dev/null", "w");
  conOut = sink;
  pathdefaults();
  pathParams.I = 15;
  pathParams.R15 = 10;
  pathParams.n15 = 1.1;
  setpath(15);
  ASSERT_EQ(checklength(15), 1);
  omegaN = TWO_PI * 1.0;
  zeta = 1.0;
  calgain();
  ASSERT_LT(calall(15), MAX);
  conOut = stdout;
  std::fclose(sink);
  const int a = 1;  // the 1FDW1FS
  const int fbLast = store.count[a][3], refLast = store.count[a][1];
  ASSERT_GT(refLast, 2500);
  const bool lost = store.endDist[a][3] > 0.2;

  ASSERT_TRUE(startSession(s, "15\n10 1.1\n1\n\n"));
  ASSERT_TRUE(waitFirstFrame(s, now)) << programOutput(s);
  Frame after;
  ASSERT_TRUE(keyChanges(s, "d", now, after));
  now = after;
  ASSERT_TRUE(keyChanges(s, "2", now, after));
  now = after;

  // The path is longer than 20 m, so each 's' advances three samples.
  const int presses = (std::max(fbLast, refLast) + 2) / 3;
  for (int sent = 0; sent < presses; sent += 100) sendKeys(s, std::vector<std::string>(std::min(100, presses - sent), "s"));
  const Frame atEnd = settle(s);
  keepShot(atEnd, "longest-path-at-its-end");
  expectValidFrame(atEnd);

  // Ten more presses change nothing: both steps stand at their last samples.
  // A pan there and back after them shows they have been handled.
  sendKeys(s, std::vector<std::string>(10, "s"));
  sendKeys(s, {"x"});
  const Frame panned = settle(s);
  EXPECT_TRUE(panned != atEnd);
  sendKeys(s, {"X"});
  EXPECT_TRUE(settle(s) == atEnd) << "the animation moved past its last sample";

  // The lost-path message stands at (-0.5, -0.5) exactly when the run ended
  // more than 0.2 m from the path's end point.
  const int base = sceneRow(-0.5, 800);
  const int message = textPixels(atEnd, sceneCol(-0.5, 800), base - 14, sceneCol(-0.05, 800), base + 3);
  if (lost) {
    EXPECT_GT(message, 60);
  } else {
    EXPECT_EQ(message, 0);
  }

  // '0' brings the animation back to its start.
  sendKeys(s, {"0"});
  EXPECT_TRUE(settle(s) != atEnd);
}

}  // namespace
