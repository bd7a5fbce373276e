// Batch run over the three mechanisms.
#pragma once

// computes all fifteen runs of path I; returns count of run 4 of the 1RDW1FS (< MAX),
// or MAX or more after printing the failure messages: resultNotFinite (caltraj.h)
// when a run stopped being a number, another value when a run overflowed the store.
int calall(int I);
