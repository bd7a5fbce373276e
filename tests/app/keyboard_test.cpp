// The keys compute the classic trackers' runs when a key first shows one (u, n,
// v), never for a key that shows none, and what they then show is, command for
// command, what it is when the whole batch computed the trackers with the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/conio.h"
#include "control/gains.h"
#include "path/pathsetup.h"
#include "app/host.h"
#include "app/keyboard.h"
#include "app/selection.h"
#include "app/session.h"
#include "app/startup.h"
#include "sim/batch.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/recording.h"
#include "view/viewstate.h"

// The host of these tests: a window of 600 x 600 that is never drawn and
// whose timer never fires (no key here starts a playback).
int hostWidth() { return 600; }
int hostHeight() { return 600; }
void hostRedisplay() {}
void hostTimer(unsigned int, void (*)(int), int) {}

namespace {

enum Batch { wholeBatch, ownRuns };

// path I at fn as a dialogue pass leaves it, its runs computed by the whole
// batch or by the programs' batch, the scheme P shown.
void computepath(int I, double fn, Batch b) {
  FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  conOut = sink;
  startup();
  view.compare = false;  // a pass keeps it; each case starts without
  pathParams.I = I;
  setpath(I);
  setloop(fn);
  const int r = (b == wholeBatch) ? calall(I) : calown(I);
  conOut = stdout;
  std::fclose(sink);
  ASSERT_LT(r, MAX);
  shownMode = schememode(scheme);
  needtrackers();
  setextents();
  setdisp(shownMode);
  view.zoom = baseScale;
  view.refStep = view.runStep = 0;
}

// The frames after each key of keys, recorded as the window's 600 x 600.
struct Frames {
  std::unique_ptr<RecordedFrame[]> frame;
  bool pending[8];  // the trackers still to be computed after each key
};

Frames presskeys(const char* keys) {
  Frames f{std::unique_ptr<RecordedFrame[]>(new RecordedFrame[std::strlen(keys)]), {}};
  for (int i = 0; keys[i] != '\0'; ++i) {
    RecordingTarget rec(f.frame[i], 0, 0, 600, 600);
    DrawTarget* kept = setTarget(&rec);
    keyboard(static_cast<unsigned char>(keys[i]), 0, 0);
    setTarget(kept);
    f.pending[i] = trackerspending() != 0;
  }
  return f;
}

bool sameframe(const RecordedFrame& x, const RecordedFrame& y) {
  return x.count == y.count && x.overflow == y.overflow &&
         std::memcmp(x.data, y.data, sizeof x.data[0] * x.count) == 0;
}

TEST(Keys, ComputeTheTrackersWhenAKeyFirstShowsOneAndShowThemAsTheWholeBatch) {
  const struct {
    int I;
    double fn;
    const char* keys;     // at most 8
    const char* pending;  // '1' where the trackers are still to be computed after the key
  } cases[] = {
      {1, 1.0, "dD2Ps03a", "11111111"},  // no key shows a tracker
      {1, 1.0, "du2n", "1000"},
      {11, 2.0, "Pnsa", "1000"},
      {1, 1.0, "2vsvd", "10000"},        // compare shows every feedback run
      {15, 1.0, "3uv1", "1000"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string("path ") + std::to_string(c.I) + ", keys " + c.keys;
    computepath(c.I, c.fn, wholeBatch);
    const Frames want = presskeys(c.keys);
    computepath(c.I, c.fn, ownRuns);
    ASSERT_EQ(trackerspending(), 1) << what;
    const Frames got = presskeys(c.keys);
    for (int i = 0; c.keys[i] != '\0'; ++i) {
      EXPECT_EQ(got.pending[i], c.pending[i] == '1') << what << ", after " << c.keys[i];
      EXPECT_TRUE(sameframe(got.frame[i], want.frame[i])) << what << ", frame after " << c.keys[i];
    }
  }
}

// A pass that ends with a tracker or compare on screen computes them at once.
TEST(Keys, APassThatShowsATrackerComputesIt) {
  for (const char shown : {'u', 'n', 'v'}) {
    computepath(1, 1.0, ownRuns);
    ASSERT_EQ(trackerspending(), 1);
    view.compare = shown == 'v';
    shownMode = shown == 'v' ? modeKnown : schememode(shown);
    needtrackers();
    EXPECT_EQ(trackerspending(), 0) << shown;
    view.compare = false;
  }
  computepath(1, 1.0, ownRuns);
  needtrackers();
  EXPECT_EQ(trackerspending(), 1) << "P alone on screen";
}

}  // namespace
