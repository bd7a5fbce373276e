// Main console dialogue: path, fn, gains, report, computation, display set, key.
#pragma once

// Largest steering change within one sampling interval [rad], for the report.
extern double dPhiStep;

// Result of a dialogue pass; the caller ends the process on dialogueEnd.
enum DialogueResult {
  dialogueDone = 0,  // all runs computed, display set built, key read
  dialogueEnd = 1,   // input ended; "入力が終了した" was printed
};

// runs one pass (asks for the path unless lastKey is 'f'); returns dialogueDone or dialogueEnd.
DialogueResult dialogue();
