// The shown run: which mechanism and feedback scheme the window draws and the
// console reports, and the run mode of that scheme, whose runs the display set
// (store.h) holds. Written by start-up, the window's keys and (shownMode) the
// orchestration of a computation; read by the console reports and the view.
#pragma once

extern int AGV;        // shown mechanism 1..NAGV (base/mechanisms.h)
extern char scheme;    // shown feedback scheme 'P', 'd', 'D', or a classic tracker 'u', 'n'
extern int shownMode;  // run mode of the shown scheme: 'P' 2, 'd' 3, 'D' 4, 'u' 5, 'n' 6

// The own law's runs (run mode 7) are in the store beside the others, 'm'
// shows them and compare draws them as a sixth scheme (owner: the web page's
// commit of the runs its law computed; the desktop program never sets it).
extern bool ownRunsShown;
// one past the last run mode of the feedback runs compare shows: NSHOWN, or NRUN with the own law's.
int comparedend();

// run mode 2..6 of a scheme letter ('u' pure pursuit, 'n' Stanley); 0 for any other letter.
int schememode(char letter);
