// The shown run (shown.h).
#include "sim/shown.h"

#include "base/model.h"  // NSHOWN, NRUN

int AGV = 1;
char scheme = 'P';
int shownMode = 2;
bool ownRunsShown = false;

int comparedend() { return ownRunsShown ? NRUN : NSHOWN; }

int schememode(char letter) {
  // Case matters: 'd' gives 3, 'D' 4.
  switch (letter) {
    case 'P': return 2;
    case 'd': return 3;
    case 'D': return 4;
    case 'u': return 5;
    case 'n': return 6;
    default: return 0;
  }
}
