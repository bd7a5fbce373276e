#include "session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

const char* const agvsimTitle =
    "1,2,3:機構選択, c:経路変更，f:系のfn変更，P,d,D:経路既知･未知･未知推定，W,w:画面拡大縮小，x,X,y,Y:画面移動，0:初期へ，s:継続";

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A window that is not mapped yet answers XGetImage with BadMatch: keep polling.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

int statusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Runs a program to its end with DISPLAY set to the session's server.
int runTool(const Session& s, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", s.display.c_str(), 1);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return statusOf(status);
}

std::string propertyText(Display* dpy, Window w, const char* name) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  const Atom prop = XInternAtom(dpy, name, False);
  if (XGetWindowProperty(dpy, w, prop, 0, 4096, False, AnyPropertyType, &type, &format, &n, &after, &data) != Success ||
      data == nullptr)
    return "";
  std::string text(reinterpret_cast<char*>(data), n);
  XFree(data);
  return text;
}

bool findWindow(Session& s) {
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(s.dpy, DefaultRootWindow(s.dpy), &root, &parent, &children, &n)) return false;
  for (unsigned int i = 0; i < n; i++)
    if (propertyText(s.dpy, children[i], "_NET_WM_NAME") == s.title) s.window = children[i];
  if (children != nullptr) XFree(children);
  return s.window != 0;
}

bool programAlive(Session& s) {
  if (s.program <= 0) return false;
  int status = 0;
  if (waitpid(s.program, &status, WNOHANG) == s.program) {
    s.exitStatus = statusOf(status);
    s.program = 0;
    return false;
  }
  return true;
}

}  // namespace

Rgb Frame::at(int col, int row) const {
  if (col < 0 || row < 0 || col >= width || row >= height) return {-1, -1, -1};
  const unsigned long p = pixels[static_cast<size_t>(row) * width + col];
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

bool isWhite(Rgb p) { return p.r == 255 && p.g == 255 && p.b == 255; }
bool isBlack(Rgb p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool isText(Rgb p) { return p.r == 10 && p.g == 10 && p.b == 10; }
bool isRed(Rgb p) { return p.r == 255 && p.g == 0 && p.b == 0; }
bool isGreen(Rgb p) { return p.r == 0 && p.g == 255 && p.b == 0; }

int sceneCol(double sx, int width) { return static_cast<int>((sx + 1.0) / 2.0 * width); }
int sceneRow(double sy, int height) { return static_cast<int>((1.0 - sy) / 2.0 * height); }

// Ends a server and reaps it. A terminating signal that lands while the
// server resets (its last client has just gone) can be lost, so after a grace
// period it is killed outright: a test never waits on a server for ever.
void endServer(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; i++) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    pause(20);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

namespace {

// Starts one Xvfb on display :N and connects to it; false (server ended and
// reaped) when either fails. The test names the display itself: when servers
// pick free numbers on their own, one that is starting can lose its number to
// the lock file of one that is shutting down, and die after reporting it.
bool startServer(Session& s, int number) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  s.xvfb = fork();
  if (s.xvfb == 0) {
    // The server never outlives its test: a test process that crashes or is
    // killed at its time limit takes its server with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    const std::string display = ":" + std::to_string(number);
    // -displayfd with an explicit display: the server writes it once it accepts clients.
    execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[32] = {0};
  ssize_t got;
  do {
    got = read(fds[0], buf, sizeof buf - 1);
  } while (got < 0 && errno == EINTR);
  close(fds[0]);
  if (got > 0 && std::atoi(buf) == number) {
    s.display = ":" + std::to_string(number);
    for (int i = 0; i < 50 && s.dpy == nullptr; i++) {
      s.dpy = XOpenDisplay(s.display.c_str());
      if (s.dpy == nullptr) pause(100);
    }
    if (s.dpy != nullptr) return true;
  }
  endServer(s.xvfb);
  s.xvfb = 0;
  return false;
}

}  // namespace

bool startXServer(Session& s) {
  XSetErrorHandler(ignoreXErrors);
  // Display numbers spread by process id, so that parallel tests rarely try the
  // same one; a number in use makes that server exit and the next one is tried.
  constexpr int attempts = 20;
  constexpr int firstDisplay = 100, displays = 3000;
  for (int i = 0; i < attempts && s.dpy == nullptr; i++) {
    const int number = firstDisplay + static_cast<int>((getpid() * 37L + i * 101L) % displays);
    if (!startServer(s, number)) std::fprintf(stderr, "Xvfb on :%d did not start (attempt %d)\n", number, i + 1);
  }
  if (s.dpy == nullptr) {
    std::fprintf(stderr, "no X server could be started\n");
    return false;
  }
  return true;
}

bool startSession(Session& s, const std::string& dialogueInput) {
  signal(SIGPIPE, SIG_IGN);
  if (!startXServer(s)) return false;

  char path[] = "/tmp/agvsim-window-XXXXXX";
  const int out = mkstemp(path);
  if (out < 0) return false;
  s.outputPath = path;
  int in[2];
  if (pipe(in) != 0) return false;
  s.program = fork();
  if (s.program == 0) {
    dup2(in[0], 0);
    dup2(out, 1);
    dup2(out, 2);
    close(in[0]);
    close(in[1]);
    setenv("DISPLAY", s.display.c_str(), 1);
    if (!s.workDir.empty() && chdir(s.workDir.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {const_cast<char*>("agvsim"), const_cast<char*>("-geometry"),
                               const_cast<char*>("800x800+0+0")};
    for (const std::string& a : s.extraArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(AGVSIM_BIN, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out);
  s.programStdin = in[1];
  answer(s, dialogueInput);
  return true;
}

bool waitFirstFrame(Session& s, Frame& first) {
  const auto t0 = Clock::now();
  while (since(t0) < 120.0) {
    if (!programAlive(s)) {
      std::fprintf(stderr, "agvsim ended (%d) before its window showed:\n%s\n", s.exitStatus, programOutput(s).c_str());
      return false;
    }
    if (s.window != 0 || findWindow(s)) {
      XWindowAttributes a;
      if (XGetWindowAttributes(s.dpy, s.window, &a) && a.map_state == IsViewable) {
        first = shoot(s);
        // Right after mapping the window is black; the panel corner turns white with the first frame.
        if (first.width > 0 && isWhite(first.at(first.width - 10, first.height - 10))) return true;
      }
    }
    pause(50);
  }
  return false;
}

Frame shoot(Session& s) {
  Frame f;
  if (s.dpy == nullptr || s.window == 0) return f;
  XWindowAttributes a;
  if (!XGetWindowAttributes(s.dpy, s.window, &a)) return f;
  XImage* image = XGetImage(s.dpy, s.window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (image == nullptr) return f;
  f.width = a.width;
  f.height = a.height;
  f.pixels.resize(static_cast<size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++) f.pixels[static_cast<size_t>(y) * a.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
  XDestroyImage(image);
  return f;
}

void sendKeys(Session& s, const std::vector<std::string>& keys) {
  if (s.window == 0) return;
  std::vector<std::string> args = {"xdotool", "windowfocus", "--sync", std::to_string(s.window), "key", "--delay", "2"};
  for (const std::string& k : keys) args.push_back(k);
  runTool(s, args);
}

bool waitSettled(Session& s, const Frame& before, Frame& after, double timeoutSeconds) {
  const auto t0 = Clock::now();
  while (since(t0) < timeoutSeconds) {
    after = shoot(s);
    if (after != before) {
      // Hold still for a moment: more keys may still be on their way.
      for (;;) {
        pause(150);
        Frame again = shoot(s);
        if (again == after) return true;
        after = again;
        if (since(t0) > timeoutSeconds) return false;
      }
    }
    pause(20);
  }
  return false;
}

bool keyChanges(Session& s, const std::string& key, const Frame& before, Frame& after) {
  sendKeys(s, {key});
  const auto t0 = Clock::now();
  while (since(t0) < 20.0) {
    after = shoot(s);
    if (after != before) return true;
    pause(10);
  }
  return false;
}

void mouseMove(Session& s, int col, int row) {
  // xdotool moves the one pointer of the server: root coordinates of the window's pixel.
  int x = col, y = row;
  Window child;
  XTranslateCoordinates(s.dpy, s.window, DefaultRootWindow(s.dpy), col, row, &x, &y, &child);
  runTool(s, {"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void mouseClick(Session& s, int button) { runTool(s, {"xdotool", "click", std::to_string(button)}); }
void mouseDown(Session& s, int button) { runTool(s, {"xdotool", "mousedown", std::to_string(button)}); }
void mouseUp(Session& s, int button) { runTool(s, {"xdotool", "mouseup", std::to_string(button)}); }

double programCpuSeconds(const Session& s) {
  std::ifstream in("/proc/" + std::to_string(s.program) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; i++) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void answer(Session& s, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(s.programStdin, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string programOutput(const Session& s) {
  std::ifstream in(s.outputPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool waitExit(Session& s, double timeoutSeconds) {
  const auto t0 = Clock::now();
  while (since(t0) < timeoutSeconds) {
    if (!programAlive(s)) return true;
    pause(20);
  }
  return false;
}

void stopSession(Session& s) {
  if (s.programStdin >= 0) close(s.programStdin);
  s.programStdin = -1;
  if (programAlive(s)) {
    kill(s.program, SIGTERM);
    int status = 0;
    waitpid(s.program, &status, 0);
    s.program = 0;
  }
  if (s.dpy != nullptr) XCloseDisplay(s.dpy);
  s.dpy = nullptr;
  if (s.xvfb > 0) {
    endServer(s.xvfb);
    s.xvfb = 0;
  }
  if (!s.outputPath.empty()) unlink(s.outputPath.c_str());
}

std::string windowProperty(Session& s, const char* name, std::string& typeName) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  typeName.clear();
  const Atom prop = XInternAtom(s.dpy, name, False);
  if (XGetWindowProperty(s.dpy, s.window, prop, 0, 4096, False, AnyPropertyType, &type, &format, &n, &after, &data) !=
          Success ||
      data == nullptr)
    return "";
  std::string text(reinterpret_cast<char*>(data), n);
  XFree(data);
  if (type != None) {
    char* typeText = XGetAtomName(s.dpy, type);
    typeName = typeText;
    XFree(typeText);
  }
  return text;
}

void keepShot(const Frame& f, const std::string& name) {
  const char* dir = std::getenv("AGVSIM_SHOT_DIR");
  if (dir == nullptr || f.width == 0) return;
  const std::string ppm = std::string(dir) + "/" + name + ".ppm";
  FILE* out = std::fopen(ppm.c_str(), "wb");
  if (out == nullptr) return;
  std::fprintf(out, "P6\n%d %d\n255\n", f.width, f.height);
  for (unsigned long p : f.pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  std::fclose(out);
  const std::string png = std::string(dir) + "/" + name + ".png";
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("convert", "convert", ppm.c_str(), png.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  waitpid(pid, nullptr, 0);
  unlink(ppm.c_str());
}
