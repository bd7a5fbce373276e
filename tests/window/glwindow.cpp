#include "glwindow.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "desktop/window.h"
#include "view/display.h"

// Xlib's macros (None, Bool, Status) must come after the other headers.
#include "session.h"

namespace {

Session server;  // one X server and one window for the whole process (glutInit runs once)
bool windowOpen = false;

// The process's server ends with the process: left running, every test
// process that drew here would leave its Xvfb behind, holding the
// descriptors it inherited.
void endTestServer() {
  if (server.xvfb > 0) endServer(server.xvfb);
  server.xvfb = 0;
}

}  // namespace

bool openTestWindow() {
  if (windowOpen) return true;
  if (!startXServer(server)) return false;
  std::atexit(endTestServer);
  setenv("DISPLAY", server.display.c_str(), 1);
  int argc = 3;
  char arg0[] = "layers_test", arg1[] = "-geometry", arg2[] = "800x800+0+0";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  glutInitWindowSize(800, 800);
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutCreateWindow("layers_test");
  glutDisplayFunc(display);
  glutReshapeFunc(reshape);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(GL_LIGHTING);
  reshape(800, 800);
  windowOpen = true;
  return true;
}

std::vector<unsigned char> frameNow() {
  static unsigned char rgb[1600 * 1600 * 3];
  int w = 0, h = 0;
  drawFrame();
  std::vector<unsigned char> f;
  if (readFrame(rgb, sizeof rgb, w, h)) f.assign(rgb, rgb + static_cast<size_t>(w) * h * 3);
  endFrame();
  return f;
}

bool sizeTestWindow(int width, int height) {
  if (glutGet(GLUT_WINDOW_WIDTH) != width || glutGet(GLUT_WINDOW_HEIGHT) != height) {
    glutReshapeWindow(width, height);
    for (int i = 0; i < 200 && (glutGet(GLUT_WINDOW_WIDTH) != width || glutGet(GLUT_WINDOW_HEIGHT) != height); i++)
      glutMainLoopEvent();
  }
  reshape(width, height);
  return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height;
}
