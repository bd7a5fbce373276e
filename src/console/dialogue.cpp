// STUB: replaced by the console.
#include "console/dialogue.h"
double dPhiStep;
DialogueResult dialogue() { return dialogueEnd; }
