#include "desktop/window.h"

#include <GL/glut.h>
#ifdef FREEGLUT
#include <GL/freeglut_ext.h>
#endif
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

#include "base/catalogue.h"
#include "app/host.h"
#include "app/keyboard.h"
#include "app/mouse.h"
#include "desktop/usage.h"
#include "view/display.h"
#include "render/gltarget.h"

namespace {

// GLUT hands the title to X as Latin-1 text; set it again as UTF-8 so that window
// managers (_NET_WM_NAME) and the classic WM_NAME both carry the Japanese text intact.
void setUtf8Title(const char* title) {
  Display* dpy = glXGetCurrentDisplay();
  const Window win = glXGetCurrentDrawable();
  if (dpy == nullptr || win == 0) return;
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  const int length = static_cast<int>(std::strlen(title));
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(title);
  XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False), utf8, 8, PropModeReplace, bytes, length);
  XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_ICON_NAME", False), utf8, 8, PropModeReplace, bytes, length);
  char* list[1] = {const_cast<char*>(title)};
  XTextProperty text;
  if (Xutf8TextListToTextProperty(dpy, list, 1, XUTF8StringStyle, &text) == Success) {
    XSetWMName(dpy, win, &text);
    XSetWMIconName(dpy, win, &text);
    XFree(text.value);
  }
  XFlush(dpy);
}

static_assert(leftButton == GLUT_LEFT_BUTTON && buttonDown == GLUT_DOWN, "the mouse's numbers are GLUT's");

}  // namespace

int hostWidth() { return glutGet(GLUT_WINDOW_WIDTH); }
int hostHeight() { return glutGet(GLUT_WINDOW_HEIGHT); }
void hostRedisplay() { glutPostRedisplay(); }
void hostTimer(unsigned int ms, void (*fn)(int), int value) { glutTimerFunc(ms, fn, value); }

const char* displayname(int argc, char** argv) {
  const char* name = nullptr;
  for (int i = 1; i + 1 < argc; i++)
    if (std::strcmp(argv[i], "-display") == 0) name = argv[i + 1];
  if (name == nullptr) name = std::getenv("DISPLAY");
  return (name != nullptr && name[0] != '\0') ? name : nullptr;
}

int displayopens(int argc, char** argv) {
  const char* name = displayname(argc, argv);
  if (name == nullptr) return 0;
  Display* dpy = XOpenDisplay(name);
  if (dpy == nullptr) return 0;
  XCloseDisplay(dpy);
  return 1;
}

void openWindow(int* argc, char** argv) {
  glutInitWindowSize(800, 800);
  glutInit(argc, argv);
  warnUnknownArgs(*argc, argv);  // what GLUT's initialisation has left is no option of either
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  // the key summary, in the language of the console
  glutCreateWindow(text(txWindowTitle));
  setUtf8Title(text(txWindowTitle));
  glutDisplayFunc(display);
  glutReshapeFunc(reshape);
  glutKeyboardFunc(keyboard);
  glutMouseFunc(mouseButton);
  glutMotionFunc(mouseMotion);
#ifdef GLUT_HAS_MULTI  // freeglut: the wheel has its own callback
  glutMouseWheelFunc(mouseWheel);
#endif
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  // Texts take the lit raster colour (near-black); before any shape of the first
  // frame has switched lighting on, they would come out white on white.
  glEnable(GL_LIGHTING);
  glutMainLoop();
}

void reshape(int width, int height) {
  setTarget(&openGLTarget());
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}
