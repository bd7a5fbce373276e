// Selection state of the shell: what the window shows and the last key typed.
// Written by start-up, the keyboard and (shownMode) the dialogue.
#pragma once

extern int AGV;        // shown mechanism 1 = 2DW1C, 2 = 1FDW1FS, 3 = 1RDW1FS
extern char scheme;    // shown feedback scheme 'P', 'd' or 'D'
extern int shownMode;  // run mode of the shown scheme: 'P' 2, 'd' 3, 'D' 4
extern char lastKey;   // last key typed in the window; '0' at start

// run mode 2, 3 or 4 of a scheme letter; 0 for any other letter.
int schememode(char letter);
