// The shown run: which mechanism and feedback scheme the window draws and the
// console reports, and the run mode of that scheme, whose runs the display set
// (store.h) holds. Written by start-up, the window's keys and (shownMode) the
// orchestration of a computation; read by the console reports and the view.
#pragma once

extern int AGV;        // shown mechanism 1..NAGV (base/mechanisms.h)
extern char scheme;    // shown feedback scheme 'P', 'd', 'D', or a classic tracker 'u', 'n'
extern int shownMode;  // run mode of the shown scheme: 'P' 2, 'd' 3, 'D' 4, 'u' 5, 'n' 6

// run mode 2..6 of a scheme letter ('u' pure pursuit, 'n' Stanley); 0 for any other letter.
int schememode(char letter);
