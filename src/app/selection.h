// The last key typed in the window (and, through sim/shown.h, what the window
// shows). Written by start-up and the keyboard; the orchestration of a
// computation reads it to decide whether the path is asked for again.
#pragma once

#include "sim/shown.h"

extern char lastKey;  // last key typed in the window; '0' at start
