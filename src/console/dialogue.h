// Main console dialogue: path, fn, gains, report, computation, key.
#pragma once

#include "console/reports.h"  // dPhiStep, which a pass sets

// Result of a dialogue pass; the caller ends the process on dialogueEnd.
enum DialogueResult {
  dialogueDone = 0,  // all runs computed, display set built, key read
  dialogueEnd = 1,   // input ended; "入力が終了した" was printed
};

// title, path section (when askPath), fn, gains, report and the computation of all
// fifteen runs until they fit the store, then the end line; dialogueEnd at end of input.
// askScenario asks for the initial offset and the steering limits instead of fn
// and computes the path with the fn typed last; an offset a new path refuses is
// asked for again.
DialogueResult dialoguecompute(bool askPath, bool askScenario = false);
// the key help, then the one key that ends the pass (end of input ends it too).
void dialoguekey();
// the fn [Hz] of the runs computed last, as it was typed (0 before the first pass).
double dialoguefn();
