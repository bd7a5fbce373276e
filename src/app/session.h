// One pass of the dialogue as start-up and the window's keys 'c' (new path) and
// 'f' (new fn only) run it: the console's questions and computation, then what
// the window shows of the new runs.
#pragma once

#include "console/dialogue.h"

// runs one pass (asks for the path unless lastKey is 'f'): dialoguecompute, the
// graphs' extents, the display set of the shown scheme, zoom and animation steps
// reset, dialoguekey; returns dialogueDone or dialogueEnd.
DialogueResult dialogue();
// computes the classic trackers' six runs of the last pass (caltrackers) when
// the view shows one of them: a tracker's scheme, or compare; else does nothing.
// Every reader of a tracker's run in the store calls it first.
void needtrackers();
// writes view.extents of every mechanism, the bounds of its CP run 0 in the
// store, which scale the graphs (a count outside the store is clamped to it);
// with a classic tracker shown also of that run, in compare of every feedback run.
void setextents();
