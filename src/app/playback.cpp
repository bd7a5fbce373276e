/*
 * Turns elapsed wall time into the two animation steps held in view. A start, or a speed change
 * during play, records an origin: the time and both steps at that moment. Each live timer tick
 * recomputes the steps from that origin, redraws and schedules the next tick, so a late tick skips
 * samples but adds no drift. Every start, stop and speed change during play raises the generation,
 * which makes a timer still pending do nothing.
 */
#include "app/playback.h"

#include <time.h>

#include <cmath>

#include "base/catalogue.h"
#include "console/conio.h"
#include "app/host.h"
#include "app/selection.h"
#include "sim/store.h"
#include "view/display.h"
#include "view/viewstate.h"

Playback playback = {false, 1.0, 0.0, 0, 0, 0};

namespace {

// Wall time that only goes forward [s].
double wallTime() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int lastRefStep() { return disp.refCount[AGV - 1]; }
int lastRunStep() { return store.count[AGV - 1][shownMode]; }

void playTick(int generation);

// Schedules the next frame for the moment the next sample is due.
void scheduleTick() {
  const double elapsed = wallTime() - playback.startTime;
  // If dt were 0.01 s, then at speed 1 and 0.023 s elapsed two samples are played and the third is
  // due in 0.007 s; that wait of about 7 ms is raised to minFrameGapMs, 10.
  const double played = std::floor(playback.speed * elapsed / dt);
  const double due = (played + 1.0) * dt / playback.speed - elapsed;  // [s]
  int wait = static_cast<int>(std::ceil(due * 1000.0));
  if (wait < minFrameGapMs) wait = minFrameGapMs;
  hostTimer(static_cast<unsigned int>(wait), playTick, playback.generation);
}

// A timer of an earlier start, or one left over after a stop, does nothing.
void playTick(int generation) {
  if (!playback.playing || generation != playback.generation) return;
  const double elapsed = wallTime() - playback.startTime;
  const int refLast = lastRefStep(), runLast = lastRunStep();
  view.refStep = playedStep(playback.refStart, refLast, playback.speed, elapsed);
  view.runStep = playedStep(playback.runStart, runLast, playback.speed, elapsed);
  // Stopping before display() still draws the final frame, and the test after it then schedules
  // nothing.
  if (view.refStep == refLast && view.runStep == runLast) stopPlayback();
  display();
  if (playback.playing) scheduleTick();
}

void startPlayback() {
  if (view.refStep >= lastRefStep() && view.runStep >= lastRunStep()) {
    view.refStep = 0;
    view.runStep = 0;
    display();
  }
  playback.playing = true;
  playback.startTime = wallTime();
  playback.refStart = view.refStep;
  playback.runStart = view.runStep;
  playback.generation++;
  scheduleTick();
}

}  // namespace

void togglePlayback() {
  if (playback.playing)
    stopPlayback();
  else
    startPlayback();
}

void stopPlayback() {
  playback.playing = false;
  playback.generation++;
}

void changePlaySpeed(double factor) {
  double speed = playback.speed * factor;
  if (speed < minPlaySpeed) speed = minPlaySpeed;
  if (speed > maxPlaySpeed) speed = maxPlaySpeed;
  playback.speed = speed;
  if (playback.playing) {
    // A new origin is needed here: with the old one the new speed would also apply to time already
    // played, and the steps would jump.
    playback.startTime = wallTime();
    playback.refStart = view.refStep;
    playback.runStart = view.runStep;
    playback.generation++;
    scheduleTick();
  }
  say(conOut, txPlaySpeed, speed);
  std::fflush(conOut);
}
