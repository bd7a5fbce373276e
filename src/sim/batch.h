// Batch run over the three mechanisms: the fifteen runs, computed by a pool of
// worker threads, committed to the store in the order of the runs.
#pragma once

#include "control/kinematics.h"

// Most workers the batch can use: one per run of the program's own schemes (15).
constexpr int threadsMax = NAGV * NMODE;

// Workers of calall(I) (owner: the program's start-up; 0 until it is set,
// which means defaultthreads()).
extern int batchThreads;

// the number of hardware threads, at least 1 and at most threadsMax.
int defaultthreads();
// reads a worker count from text: a whole number >= 1 written in decimal digits
// only; a larger one than threadsMax gives threadsMax. Returns 0 for any other text.
int parsethreads(const char* text);

// computes all 21 runs of path I (the fifteen of the program's own schemes and
// the six of the classic trackers, whose outcome is theirs alone: runOutcome,
// caltraj.h) with batchThreads workers; returns count
// of run 4 of the 1RDW1FS (< MAX), or MAX or more after printing the failure messages:
// resultNotFinite (caltraj.h) when a run stopped being a number, resultTooSharp when a
// CP run could not follow the path, MAX when a run overflowed the store.
int calall(int I);
// the same with the given number of workers, the calling thread among them (1
// or less: the runs one after another on the calling thread, as caltraj
// computes them; more than threadsMax: threadsMax).
// The store and the console output do not depend on the number.
int calall(int I, int threads);

// What a batch prints on conOut besides its failure messages.
enum BatchTalk {
  batchProgress = 0,  // the dialogue's line after each mechanism but the last
  batchQuiet = 1,     // nothing: the failure messages alone
};
// calall(I, threads), printing the progress lines or not.
int calall(int I, int threads, BatchTalk talk);
