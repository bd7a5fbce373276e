#include "app/startup.h"

#include "path/pathsetup.h"
#include "app/selection.h"
#include "view/viewstate.h"

// The order matters: the dialogue prints AGV and the scheme, decides what to ask
// from lastKey, and the display relies on the view defaults it never sets.
void startup() {
  pathdefaults();
  AGV = 1;
  scheme = 'P';
  setViewDefaults();
  lastKey = '0';
}
