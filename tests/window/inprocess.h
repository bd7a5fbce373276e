// The computation a dialogue pass makes, done in the test's own process, so that
// a test knows the runs the program shows.
#pragma once

// path I with its first constants a, b, c (cosine: A, L, n; arc: R, n; wavy
// circle: A, n) at fn [Hz]: start-up defaults, all fifteen runs, the extents and
// the display set of the current scheme, zoom and steps reset. False when the
// path is refused or its runs do not fit the store.
bool computeInProcess(int I, double a, double b, double c, double fn);
// shows mechanism under the scheme of schemeKey ('P', 'd', 'D') with both
// animation steps at step, each clamped to its run's last sample.
void showRun(int mechanism, char schemeKey, int step);
