// Real-time playback of the animation: Space starts and stops it, and while it
// runs both animation steps follow the elapsed wall time, one sample per
// sampling interval dt at speed 1. A GLUT timer draws the frames; when nothing
// plays no timer is pending and the program sleeps in the event loop.
#pragma once

#include <cmath>

#include "sim/store.h"

constexpr double minPlaySpeed = 0.125;  // slowest playback, 1/8 of real time
constexpr double maxPlaySpeed = 16.0;   // fastest playback
// Shortest wait between two frames [ms]: at high speeds the frames come at
// this rate and skip samples, and the event loop keeps time for keys and mouse.
constexpr int minFrameGapMs = 10;

struct Playback {
  bool playing;
  double speed;            // samples advance speed / dt per second of wall time
  double startTime;        // wall time when playback started or last changed speed [s]
  int refStart, runStart;  // refStep and runStep at startTime
  int generation;          // only the timer of the current generation draws
};

// Owned by this module; the keyboard starts and stops it, the timer advances it.
extern Playback playback;

// step after elapsed seconds at speed from start: start + floor(speed * elapsed / dt), at most last.
inline int playedStep(int start, int last, double speed, double elapsed) {
  const double advance = std::floor(speed * elapsed / dt);
  if (!(advance < static_cast<double>(last - start))) return last < start ? start : last;
  return advance > 0.0 ? start + static_cast<int>(advance) : start;
}
// Space: starts playback (from step 0 when both steps stand at their last samples) or stops it.
void togglePlayback();
// stops playback; the steps stay where they are. Harmless when nothing plays.
void stopPlayback();
// multiplies the speed by factor within minPlaySpeed..maxPlaySpeed and prints it;
// a running playback goes on from where it stands.
void changePlaySpeed(double factor);
