// Settings reports of the dialogue.
#pragma once

// Largest steering change within one sampling interval [rad], for the report
// (set by the dialogue with the gains).
extern double dPhiStep;

// prints the whole set-up: mechanism, limits, scheme, gains, path, length.
void reportsettings();
// prints the one-line description of path I; nothing for a number that is no path.
void reportpath(int I);
