// Batch run over the three mechanisms: the fifteen runs, computed by a pool of
// worker threads, committed to the store in the order of the runs.
#pragma once

#include "base/catalogue.h"  // Language
#include "control/gains.h"  // LoopTuning
#include "control/kinematics.h"
#include "sim/caltraj.h"  // RunSet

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

// writes into buf (size bytes) the line that names the settings beside the
// path and fn that may have made a run fail, in language lang, without a line
// break: "the settings may be the cause: delay τ=800[ms], ..." naming tune's
// sensor when it is late or noisy, the vehicle when it is not the default and
// each steering limit set. Returns 1, or 0 (buf "") when none is set. A batch
// whose run overflowed or stopped being a number prints it after the
// failure's messages, unless a set steering limit was named already.
int settingscause(const LoopTuning& tune, Language lang, char* buf, int size);
// Room for that line: five settings in full [bytes].
constexpr int causeLineMax = 400;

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
// calall(I, threads, talk) computing only the runs of the set runs (and the
// two CP runs) into the store; the store's entries of the other runs stay as
// they were (an earlier batch's, or nothing) and are not to be read. The
// result is the count of the last of the program's own runs computed of the
// last mechanism (< MAX), or calall's failure result; a run outside the set
// that would have failed is not computed and fails nothing.
int calruns(int I, int threads, BatchTalk talk, RunSet runs);

// The programs' batch: the fifteen runs of path I as calall(I) computes and
// prints them, leaving the six runs of the classic trackers to caltrackers.
// Same result as calall(I).
int calown(int I);
// computes the six runs of the classic trackers of the last calown into the
// store, bit for bit as calall would have (the same path, tuning and scenario:
// the tuning is the one calown saw), with batchThreads workers, printing
// nothing; does nothing when they are in the store already, or when the last
// batch was no calown or failed. Returns 1 when it computed them now.
int caltrackers();
// 1 while the last calown's trackers are not yet computed.
int trackerspending();

// Takes value v of a study once its runs are in the store, on the thread that
// called calstudy: result is calall's for that value (failure messages
// printed). Returns 1 to go on, 0 to end the study there.
using StudyCommit = int (*)(int v, int result, void* context);

// A study: the 21 runs of each of the n tunings tunes[0..n-1] on path I, all on
// one pool of the given number of workers (more than threadsMax: threadsMax),
// each value's runs written into the store and handed to commit in the order of
// the values, exactly as calall(I, threads, batchQuiet) after setting
// loopTuning to each would write and print them. At most twice as many values
// as there are workers are held at once (the run data of one value, some 8 MB,
// each): a value with a long run (one that loses the path or overflows) then
// holds up the commit while the workers go on with the values after it. With one worker or one value the values go one after another through
// calall. Returns the number of values handed to commit.
int calstudy(int I, const LoopTuning tunes[], int n, int threads, StudyCommit commit, void* context);
// calstudy computing only the runs of the set runs (and the two CP runs) of
// each value, as calruns(I, threads, batchQuiet, runs) would.
int calstudy(int I, const LoopTuning tunes[], int n, int threads, StudyCommit commit, void* context, RunSet runs);
// the same with the rule of a failed run (caltraj.h): with commitGoesOn every
// mechanism's runs of a value that failed are written too, each failed run's
// message printed, and commit gets the first failure's result.
int calstudy(int I, const LoopTuning tunes[], int n, int threads, StudyCommit commit, void* context, RunSet runs,
             FailureCommit rule);
