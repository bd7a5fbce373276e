// Time of one full frame (display, then glFinish) with the trail at its longest:
// a 72 m circle (radius 5 m, 2.3 turns) under scheme 'd', whose reference run at 0.5 m/s fills about
// 2900 of the 3000 samples, with the animation at the last sample: drawn again
// from the kept layers, during playback (each frame a few samples further), and
// afresh (what every frame costs while the view changes, as in a drag).
//
// Needs an X display. Without DISPLAY it starts its own Xvfb.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conio.h"
#include "control/gains.h"
#include "path/pathsetup.h"
#include "app/selection.h"
#include "app/session.h"
#include "app/startup.h"
#include "desktop/window.h"
#include "sim/batch.h"
#include "sim/store.h"
#include "view/display.h"
#include "view/viewstate.h"

namespace {

pid_t xvfbPid = 0;

// Starts a private Xvfb and points DISPLAY at it.
bool startXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  xvfbPid = fork();
  if (xvfbPid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    freopen("/dev/null", "w", stderr);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[32] = {0};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n <= 0) return false;
  setenv("DISPLAY", (":" + std::to_string(std::atoi(buf))).c_str(), 1);
  return true;
}

void stopXvfb() {
  if (xvfbPid <= 0) return;
  kill(xvfbPid, SIGTERM);
  waitpid(xvfbPid, nullptr, 0);
}

// The longest trail the store holds: a 5 m circle of 2.3 turns, shown under scheme 'd'.
bool computeLongRun() {
  startup();
  pathParams.I = 15;
  pathParams.R15 = 5.0;
  pathParams.n15 = 2.3;
  setpath(15);
  if (!checklength(15)) return false;
  setloop(1.0);
  if (calall(15) >= MAX) return false;
  setextents();
  AGV = 1;
  scheme = 'd';
  shownMode = 3;
  setdisp(shownMode);
  view.zoom = baseScale;
  view.refStep = disp.refCount[0];
  view.runStep = store.count[0][shownMode];
  return true;
}

// Writes the full-trail frame, as the window shows it, as a binary PPM, to compare
// the pixels of two builds.
void writeFrame(const char* path) {
  display();
  glFinish();
  Display* dpy = glXGetCurrentDisplay();
  XImage* image = XGetImage(dpy, glXGetCurrentDrawable(), 0, 0, 800, 800, AllPlanes, ZPixmap);
  FILE* f = std::fopen(path, "wb");
  if (image == nullptr || f == nullptr) return;
  std::fprintf(f, "P6\n800 800\n255\n");
  for (int y = 0; y < 800; y++)
    for (int x = 0; x < 800; x++) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, f);
    }
  std::fclose(f);
  XDestroyImage(image);
}

void BM_FullTrailFrame(benchmark::State& state) {
  for (auto _ : state) {
    display();
    glFinish();
  }
  state.counters["markers"] = view.runStep + 1;
}
BENCHMARK(BM_FullTrailFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Playback at 1x on a 60 Hz display: about one sample per frame, over the last
// 600 samples of the trail (starting over costs one fresh frame per 600).
void BM_PlaybackFrame(benchmark::State& state) {
  const int last = view.runStep, lastRef = view.refStep;
  int k = last - 600;
  for (auto _ : state) {
    view.runStep = k;
    view.refStep = k < lastRef ? k : lastRef;
    display();
    glFinish();
    k = k < last ? k + 1 : last - 600;
  }
  view.runStep = last;
  view.refStep = lastRef;
}
BENCHMARK(BM_PlaybackFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FullTrailFrameFresh(benchmark::State& state) {
  keepFrameLayers(false);
  for (auto _ : state) {
    display();
    glFinish();
  }
  keepFrameLayers(true);
}
BENCHMARK(BM_FullTrailFrameFresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr && !startXvfb()) {
    std::fprintf(stderr, "display_bench: no X display and Xvfb did not start\n");
    return 1;
  }
  conOut = std::fopen("/dev/null", "w");  // the batch prints its progress
  if (conOut == nullptr || !computeLongRun()) {
    std::fprintf(stderr, "display_bench: the long run did not compute\n");
    stopXvfb();
    return 1;
  }
  int glutArgc = 3;
  char arg0[] = "display_bench", arg1[] = "-geometry", arg2[] = "800x800+0+0";
  char* glutArgv[] = {arg0, arg1, arg2, nullptr};
  glutInitWindowSize(800, 800);
  glutInit(&glutArgc, glutArgv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutCreateWindow("display_bench");
  glutDisplayFunc(display);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(GL_LIGHTING);
  reshape(800, 800);
  // Let the window be mapped, so that the frame reaches its pixels.
  for (int i = 0; i < 50; i++) {
    glutMainLoopEvent();
    usleep(10000);
  }
  if (const char* shot = std::getenv("DISPLAY_BENCH_SHOT")) writeFrame(shot);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  stopXvfb();
  _exit(0);  // GLUT's exit handlers would talk to the server just stopped
}
