#include "app/mouse.h"

#include "app/host.h"
#include "app/keyboard.h"
#include "view/viewstate.h"

namespace {

// The drag in progress: pointer position of the last move [pixels].
bool dragging = false;
int dragX = 0, dragY = 0;

// Scene coordinates (-1..1 across the window) of the centre of pixel (x, y), y from the top.
double sceneX(int x) { return 2.0 * (x + 0.5) / hostWidth() - 1.0; }
double sceneY(int y) { return 1.0 - 2.0 * (y + 0.5) / hostHeight(); }

// One wheel notch; several notches or moves in one burst of events give one frame.
void zoomNotch(int direction, int x, int y) {
  zoomAbout(sceneX(x), sceneY(y), direction > 0 ? 1.0 / zoomFactor : zoomFactor);
  hostRedisplay();
}

void dragTo(int x, int y) {
  panBy(2.0 * (x - dragX) / hostWidth(), -2.0 * (y - dragY) / hostHeight());
  dragX = x;
  dragY = y;
  hostRedisplay();
}

}  // namespace

void mouseButton(int button, int state, int x, int y) {
  switch (button) {
    case leftButton:
      if (state == buttonDown) {
        dragging = true;
        dragX = x;
        dragY = y;
      } else if (dragging) {
        dragTo(x, y);
        dragging = false;
      }
      return;
    case wheelUpButton:
    case wheelDownButton:
      // Each notch comes as a press and a release.
      if (state == buttonDown) zoomNotch(button == wheelUpButton ? 1 : -1, x, y);
      return;
    default: return;
  }
}

void mouseMotion(int x, int y) {
  if (dragging) dragTo(x, y);
}

void mouseWheel(int, int direction, int x, int y) { zoomNotch(direction, x, y); }
