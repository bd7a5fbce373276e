// A private X server with the real agvsim in it: start the program under Xvfb with
// a scripted dialogue on its standard input, find its window, send keys like a
// user, take screenshots and look at their pixels.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

// The window title: the key summary, in UTF-8.
extern const char* const agvsimTitle;

struct Rgb {
  int r, g, b;
};

struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;  // 0xRRGGBB, row by row from the top
  Rgb at(int col, int row) const;
  bool operator==(const Frame& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
  bool operator!=(const Frame& o) const { return !(*this == o); }
};

bool isWhite(Rgb p);
bool isBlack(Rgb p);   // grid lines, markers, axes
bool isText(Rgb p);    // lit bitmap text: (10, 10, 10)
bool isRed(Rgb p);
bool isGreen(Rgb p);

// Pixel column and row of a scene point (-1..1 across the window) in a frame.
int sceneCol(double sx, int width);
int sceneRow(double sy, int height);

struct Session {
  pid_t xvfb = 0;
  std::string display;      // ":N"
  Display* dpy = nullptr;   // the test's own connection
  pid_t program = 0;
  int programStdin = -1;    // write end of the program's standard input
  std::string outputPath;   // the program's console output
  Window window = 0;
  int exitStatus = -1;      // once the program has ended: its exit code, or 128 + signal
  std::string workDir;      // the program's working directory (empty: the test's own)
  std::vector<std::string> extraArgs;  // after "-geometry 800x800+0+0"
  std::string title = agvsimTitle;     // the title the program's window is found by
};

// ends the server pid and reaps it: SIGTERM, then SIGKILL if it has not ended within 2 s.
void endServer(pid_t pid);
// starts a private Xvfb and connects to it (s.display, s.dpy); false (with a message) on failure.
bool startXServer(Session& s);
// starts Xvfb and agvsim with the dialogue answers; false (with a message) on failure.
bool startSession(Session& s, const std::string& dialogueInput);
// waits for the window and its first white frame; false on time-out.
bool waitFirstFrame(Session& s, Frame& first);
// ends whatever still runs and waits for every child.
void stopSession(Session& s);

// the window's pixels now.
Frame shoot(Session& s);
// sends keys (xdotool names: s, w, Escape, ...) with focus on the window.
void sendKeys(Session& s, const std::vector<std::string>& keys);
// sends one key and waits until the frame differs from before; false on time-out.
bool keyChanges(Session& s, const std::string& key, const Frame& before, Frame& after);
// polls until the frame differs from before and then holds still; false on time-out.
bool waitSettled(Session& s, const Frame& before, Frame& after, double timeoutSeconds = 20.0);
// moves the pointer (X test extension, as a real mouse) to pixel (col, row) of the window.
void mouseMove(Session& s, int col, int row);
// presses and releases, presses, or releases a mouse button (1 left, 4 wheel up, 5 wheel down).
void mouseClick(Session& s, int button);
void mouseDown(Session& s, int button);
void mouseUp(Session& s, int button);
// CPU time the program has used so far [s], from /proc.
double programCpuSeconds(const Session& s);
// writes more answers to the program's standard input.
void answer(Session& s, const std::string& text);
// the program's console output so far.
std::string programOutput(const Session& s);
// waits up to timeoutSeconds for the program to end; true when it has (exitStatus set).
bool waitExit(Session& s, double timeoutSeconds);
// text of a window property of the program's window, and the name of its type.
std::string windowProperty(Session& s, const char* name, std::string& typeName);
// stores a frame as PNG under $AGVSIM_SHOT_DIR when that is set (for looking at).
void keepShot(const Frame& f, const std::string& name);
