// agvsim in a web page: the same start-up, dialogue, runs and scene as the
// desktop program, with the page in place of the GLUT window. Built only by
// scripts/build-web.sh (the browser's compiler, no OpenGL, one thread).
//
// The console is the page's terminal: what the program writes to conOut goes
// to it, and a line or key read waits for the page (the waiting routines of
// web/library.js suspend the program until the user answers). The window is
// the page's canvas: each frame is recorded (view/recording.h) and handed to
// the page, which draws it. The page calls webkey, webmouse and webwheel for
// the canvas's events, and webredraw for a frame it asked for.
//
// The student's own steering law (run mode 7) runs in a Web Worker, in a
// second instance of this same program that never runs main: the page hands
// it the settings of its runs (webownsettings), the worker's instance takes
// them (webownprepare) and computes the law's run of each mechanism
// (webownrun), calling the law through agv_law at every integrator stage; the
// page copies each run's record into its own instance and commits it
// (webowncommit), or commits a law that failed before its runs (webownfail).
// A law that never returns stops only the worker, which the page ends.
#define _GNU_SOURCE 1
#include <emscripten.h>
#include <sys/types.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/catalogue.h"
#include "console/conio.h"
#include "console/dialogue.h"
#include "control/gains.h"
#include "control/ownlaw.h"
#include "control/scenario.h"
#include "path/pathparams.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "app/host.h"
#include "app/keyboard.h"
#include "app/language.h"
#include "app/mouse.h"
#include "app/playback.h"
#include "app/samplescsv.h"
#include "app/selection.h"
#include "app/session.h"
#include "app/snapshot.h"
#include "app/startup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/shown.h"
#include "sim/startpose.h"
#include "sim/store.h"
#include "view/display.h"
#include "view/keyhelp.h"
#include "view/recording.h"
#include "render/svg.h"
#include "view/viewstate.h"

// The page's side (web/library.js).
extern "C" {
// waits for the next line the user ends with Enter in the terminal; copies up
// to size bytes of it (with its "\n") into buf; returns the bytes copied.
int agv_read_line(char* buf, int size);
// waits for one key in the terminal; returns its first byte.
int agv_read_key();
// writes n bytes of the program's standard output to the terminal.
void agv_write(const char* bytes, int n);
// lets the page paint what it has been given (waits for its next frame).
void agv_yield();
// draws the recorded frame of count doubles at data on the canvas.
void agv_draw(const double* data, long count);
// asks the page for one call of webredraw at its next animation frame.
void agv_request_frame();
// calls webtimer(fn, value) after ms milliseconds.
void agv_set_timer(int ms, int fn, int value);
// offers n bytes at data as a download named name; png: the canvas's picture instead.
void agv_download(const char* name, const char* data, long n, int png);
// the session has ended: the page offers to start again.
void agv_ended();
// the student's law (the worker's instance only) on the observation's
// ownFieldCount doubles at fields (their order: ownFieldNames in web/lawworker.js);
// writes phi_des [rad] into *phi and returns 0, or returns 1 after writing why
// it failed (UTF-8, ended, at most whyMax bytes) into why.
int agv_law(const double* fields, double* phi, char* why, int whyMax);
}

namespace {

constexpr int canvasWidth = 800, canvasHeight = 800;  // the canvas [pixels]
// The page's key of the own law's scheme: a letter the desktop window leaves free.
constexpr char ownSchemeKey = 'm';

// The frame being drawn and the one handed to the page; the target records
// into it and hands it over at the frame's end.
RecordedFrame pageFrame;

// A recorder that starts afresh at each frame and gives the frame to the page when it ends.
class PageTarget : public RecordingTarget {
 public:
  PageTarget() : RecordingTarget(pageFrame, 0, 0, canvasWidth, canvasHeight) { viewportDoubles = pageFrame.count; }
  void beginFrame() override {
    pageFrame.count = viewportDoubles;
    pageFrame.overflow = false;
    RecordingTarget::beginFrame();
  }
  void endFrame() override { agv_draw(pageFrame.data, pageFrame.count); }

 private:
  long viewportDoubles;  // the viewport command every frame starts with
};

// Set by Esc: the session is over and every later call of the page does nothing.
bool ended = false;

// The output: every write goes to the terminal at once. A write of text that
// ends its line (the "computing" line, each progress line: the texts that a
// long computation follows) gives the page a frame to paint it in first; the
// dialogue's other texts begin with their line break and end open. A bare
// line break (the end of the settings' report, the blank line before the
// "computing" line) is always followed at once by more text, which paints it:
// a frame of its own would only cost the page a frame's wait and a redraw of
// the terminal.
ssize_t writeout(void*, const char* bytes, size_t n) {
  agv_write(bytes, static_cast<int>(n));
  size_t breaks = 0;  // the line breaks the write begins with
  while (breaks < n && bytes[breaks] == '\n') ++breaks;
  if (breaks < n && bytes[n - 1] == '\n') agv_yield();
  return static_cast<ssize_t>(n);
}

ssize_t readin(void*, char* buf, size_t n) {
  return agv_read_line(buf, static_cast<int>(n));
}

int readpagekey() { return agv_read_key(); }

// Ctrl+S: the frame as shown, as the PNG of the canvas and the SVG of its
// recording, named as the desktop names them (the browser keeps its own
// downloads, so no suffix is needed against overwriting).
void savePage() {
  static RecordedFrame recorded;
  static char svg[maxSvgBytes];
  recordFrame(recorded, canvasWidth, canvasHeight);
  const long svgBytes = recorded.overflow ? -1 : writeSvg(recorded, svg, sizeof svg);
  char base[64], pngName[maxPictureName], svgName[maxPictureName];
  std::snprintf(base, sizeof base, "agvsim-I%d-AGV%d-%c-%d", pathParams.I, AGV, scheme, view.runStep);
  if (svgBytes < 0) {
    say(conOut, txCannotSave, base, std::strerror(EFBIG));
    std::fflush(conOut);
    return;
  }
  savePicture(base, nullptr, canvasWidth, canvasHeight, svg, svgBytes, pngName, svgName);
}

// Appends to q (of size n, used so far at *at) the number x in the fewest
// digits that read back as x; with degrees converted from radians, in 15
// digits, so that a typed 30 comes back as 30 and reads as the same radians.
void appendnumber(char* q, size_t n, size_t* at, double x, bool converted) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", x);
  if (!converted && std::strtod(text, nullptr) != x) std::snprintf(text, sizeof text, "%.17g", x);
  const int w = std::snprintf(q + *at, n - *at, "%s", text);
  if (w > 0) *at += static_cast<size_t>(w) < n - *at ? static_cast<size_t>(w) : n - *at - 1;
}

void appendtext(char* q, size_t n, size_t* at, const char* text) {
  const int w = std::snprintf(q + *at, n - *at, "%s", text);
  if (w > 0) *at += static_cast<size_t>(w) < n - *at ? static_cast<size_t>(w) : n - *at - 1;
}

// Everything the own law's runs read that the dialogue and the page's options
// set, as the engine holds it: the worker's instance takes these very doubles,
// so its runs are those the page's instance would compute.
struct OwnRunSettings {
  PathParameters path;
  Scenario scenario;
  LoopTuning tune;
  Vehicle vehicle;
  double smax;
  Language language;
};
OwnRunSettings ownSettings;

// The observation as the law receives it: the fields of OwnObservation up to
// the path number, in order, then the path's end parameter uf, as doubles.
constexpr int ownFieldCount = 27;
// The observation of the call in progress, which the path queries read.
const OwnObservation* lawObservation = nullptr;

// The law of the own runs: the page's law through agv_law.
int pagelaw(const OwnObservation& o, void*, double& phiDes, char* why) {
  const double fields[ownFieldCount] = {o.t,  static_cast<double>(o.AGV), o.x, o.y, o.theta,
                                        o.phi, o.s, o.d, o.headingError, o.uR, o.xR, o.yR, o.thetaR, o.kappaR,
                                        o.V, o.Lw, o.h, o.lookAhead, o.stanleyGain, o.eF, o.thetaF, o.phiMax,
                                        o.period, o.delay, o.phiRateMax, o.sR, pathRecord[o.I].uf};
  lawObservation = &o;
  const int code = agv_law(fields, &phiDes, why, ownWhyMax);
  lawObservation = nullptr;
  return code;
}

// The record of run m of mechanism index a that the worker hands to the page:
// everything calrun wrote but its integrator's scratch (StepData, which holds
// pointers into the instance it ran in).
char* runrecord(int a) { return reinterpret_cast<char*>(&runData[a][modeOwn]) + offsetof(RunData, traj); }
constexpr long runRecordBytes = static_cast<long>(sizeof(RunData) - offsetof(RunData, traj));

}  // namespace

// The page's picture saver: the PNG is the canvas's own picture, the SVG the
// document given; both offered as downloads under base's names.
int savePicture(const char* base, const unsigned char*, int, int, const char* svg, long svgBytes,
                char pngName[maxPictureName], char svgName[maxPictureName]) {
  std::snprintf(pngName, maxPictureName, "%s.png", base);
  std::snprintf(svgName, maxPictureName, "%s.svg", base);
  agv_download(pngName, nullptr, 0, 1);
  agv_download(svgName, svg, svgBytes, 0);
  say(conOut, txSaved, pngName, svgName);
  std::fflush(conOut);
  return 1;
}

int hostWidth() { return canvasWidth; }
int hostHeight() { return canvasHeight; }
void hostRedisplay() { agv_request_frame(); }
void hostTimer(unsigned int ms, void (*fn)(int), int value) {
  agv_set_timer(static_cast<int>(ms), static_cast<int>(reinterpret_cast<intptr_t>(fn)), value);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void webredraw() {
  if (!ended) display();
}

EMSCRIPTEN_KEEPALIVE void webtimer(int fn, int value) {
  if (!ended) reinterpret_cast<void (*)(int)>(static_cast<intptr_t>(fn))(value);
}

// One key of the canvas, as GLUT's keyboard callback would receive it. 'c',
// 'f' and 'o' run the dialogue from here; the page waits for this call to end.
// The dialogue's last key was pressed in the page's terminal, not on the
// canvas, so the canvas draws the new run as soon as the dialogue hands back
// (the desktop window draws it at its next key or redraw).
EMSCRIPTEN_KEEPALIVE void webkey(int key) {
  if (ended) return;
  switch (key) {
    case 'c': case 'f': case 'o':
      // a new path, fn or scenario: the own law's runs were those of the old
      // ones (Run computes them again)
      ownRunsShown = false;
      if (scheme == ownSchemeKey) {
        scheme = 'P';
        shownMode = modeKnown;
      }
      keyboard(static_cast<unsigned char>(key), 0, 0);
      display();
      return;
    case escapeKey:
      lastKey = static_cast<char>(key);
      endconsoleline();
      say(conOut, txSessionEnded);
      std::fputc('\n', conOut);
      ended = true;
      agv_ended();
      return;
    case ctrlSKey: savePage(); return;
    case ownSchemeKey:
      // the own law's runs, once the page has computed them for this path
      if (!ownRunsShown) return;
      lastKey = static_cast<char>(key);
      view.keyHelp = false;
      scheme = ownSchemeKey;
      shownMode = modeOwn;
      needtrackers();
      setextents();
      setdisp(shownMode);
      keyboard('0', 0, 0);  // back to the start of the motion, the new scheme drawn
      lastKey = static_cast<char>(key);
      return;
    default: keyboard(static_cast<unsigned char>(key), 0, 0); return;
  }
}

// The "samples CSV" button: the exporter's samples file of the scheme on
// screen (in compare every feedback scheme), all mechanisms, as a download.
EMSCRIPTEN_KEEPALIVE void websamples() {
  if (ended) return;
  unsigned schemes = 1u << shownMode;
  if (view.compare)
    for (int m = modeKnown; m < comparedend(); m++) schemes |= 1u << m;
  needtrackers();  // the classic trackers' rows, when the scheme on screen has them
  char* csv = nullptr;
  size_t bytes = 0;
  FILE* f = open_memstream(&csv, &bytes);
  if (f == nullptr) return;
  const int written = writesamples(f, schemes, true, false, 0.0);
  std::fclose(f);
  char name[64];
  std::snprintf(name, sizeof name, "agvsim-I%d-samples.csv", pathParams.I);
  if (written) agv_download(name, csv, static_cast<long>(bytes), 0);
  std::free(csv);
}

// The run on screen as the page's query parameters, named as the exporter's
// options: path, params (in the dialogue's order), fn, agv, scheme, and the
// offset, steering limits, wheel base and speeds where set; then the page's
// own: compare, marks, view (zoom, pan) and steps where they differ from a
// pass's first frame. Empty before the first run is computed. The string
// lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* webrunquery() {
  static char q[512];
  size_t at = 0;
  q[0] = '\0';
  const PathFamily* family = pathfamily(pathParams.I);
  if (family == nullptr || dialoguefn() <= 0.0) return q;
  std::snprintf(q, sizeof q, "path=%d&params=", pathParams.I);
  at = std::strlen(q);
  for (int k = 0; k < family->count; k++) {
    if (k > 0) appendtext(q, sizeof q, &at, ",");
    appendnumber(q, sizeof q, &at, pathParams.*(family->c[k].field), false);
  }
  appendtext(q, sizeof q, &at, "&fn=");
  appendnumber(q, sizeof q, &at, dialoguefn(), false);
  char tail[32];
  std::snprintf(tail, sizeof tail, "&agv=%d&scheme=%c", AGV, scheme);
  appendtext(q, sizeof q, &at, tail);
  if (scenario.offsetSet) {
    appendtext(q, sizeof q, &at, "&offset=");
    appendnumber(q, sizeof q, &at, scenario.d0, false);
    appendtext(q, sizeof q, &at, ",");
    appendnumber(q, sizeof q, &at, scenario.psi0Deg, false);
  }
  if (scenario.steerMaxSet) {
    appendtext(q, sizeof q, &at, "&steer-max=");
    appendnumber(q, sizeof q, &at, scenario.phiMax * (180.0 / PI), true);
  }
  if (scenario.steerRateSet) {
    appendtext(q, sizeof q, &at, "&steer-rate-max=");
    appendnumber(q, sizeof q, &at, scenario.rateMax * (180.0 / PI), true);
  }
  const SensorModel& sensor = loopTuning.sensor;
  if (sensor.delaySteps > 0) {
    appendtext(q, sizeof q, &at, "&delay=");
    appendnumber(q, sizeof q, &at, sensordelayms(sensor), false);
  }
  if (sensornoisy(sensor)) {
    appendtext(q, sizeof q, &at, "&noise=");
    appendnumber(q, sizeof q, &at, sensor.sigmaD, false);
    appendtext(q, sizeof q, &at, ",");
    appendnumber(q, sizeof q, &at, sensor.sigmaPsiDeg, false);
  }
  if (vehicle.Lw != defaultVehicle.Lw) {
    appendtext(q, sizeof q, &at, "&wheelbase=");
    appendnumber(q, sizeof q, &at, vehicle.Lw, false);
  }
  if (vehicle.V1 != defaultVehicle.V1 || vehicle.V2 != defaultVehicle.V2) {
    appendtext(q, sizeof q, &at, "&speeds=");
    appendnumber(q, sizeof q, &at, vehicle.V1, false);
    appendtext(q, sizeof q, &at, ",");
    appendnumber(q, sizeof q, &at, vehicle.V2, false);
  }
  // what the canvas shows of the run, where the keys or the mouse changed it
  // from what a pass shows first: all five schemes, the law's marks, the path
  // view's zoom [scene units per m] and pan [scene units], the animation's steps
  if (view.compare) appendtext(q, sizeof q, &at, "&compare=1");
  if (view.marks) appendtext(q, sizeof q, &at, "&marks=1");
  if (view.zoom != baseScale || view.panX != 0.0 || view.panY != 0.0) {
    appendtext(q, sizeof q, &at, "&view=");
    appendnumber(q, sizeof q, &at, view.zoom, false);
    appendtext(q, sizeof q, &at, ",");
    appendnumber(q, sizeof q, &at, view.panX, false);
    appendtext(q, sizeof q, &at, ",");
    appendnumber(q, sizeof q, &at, view.panY, false);
  }
  if (view.refStep != 0 || view.runStep != 0) {
    std::snprintf(tail, sizeof tail, "&steps=%d,%d", view.refStep, view.runStep);
    appendtext(q, sizeof q, &at, tail);
  }
  return q;
}

// A link's view of its run: the path view's zoom [scene units per m] and pan
// [scene units], and the animation's steps into the reference and the shown
// run (each held to its run's end), as webrunquery gave them; then the frame.
// A zoom that is no positive finite number, or a pan that is not finite, is kept as it was.
EMSCRIPTEN_KEEPALIVE void webshowview(double zoom, double panX, double panY, int refStep, int runStep) {
  if (ended) return;
  if (std::isfinite(zoom) && zoom > 0.0) view.zoom = zoom;
  if (std::isfinite(panX) && std::isfinite(panY)) {
    view.panX = panX;
    view.panY = panY;
  }
  stopPlayback();
  const int a = AGV - 1;
  const int refLast = disp.refCount[a], runLast = store.count[a][shownMode];
  view.refStep = refStep < 0 ? 0 : refStep > refLast ? refLast : refStep;
  view.runStep = runStep < 0 ? 0 : runStep > runLast ? runLast : runStep;
  display();
}

// How many numbers the dialogue asks for as the constants of path I: 0 for a
// family without constants, -1 when I is no path it offers. The page checks a
// link's params against it before typing them.
EMSCRIPTEN_KEEPALIVE int webconstantcount(int I) {
  const PathFamily* family = pathfamily(I);
  if (family == nullptr) return -1;
  return I == pointsFamilyI ? 0 : pathconstantcount(I);
}
// --- the own law's runs ---------------------------------------------------------

// The page's instance: the settings of its runs (ownRunSettingsBytes at the
// pointer returned), for the worker's webownprepare.
EMSCRIPTEN_KEEPALIVE const char* webownsettings() {
  ownSettings = {pathParams, scenario, loopTuning, vehicle, smax, language};
  return reinterpret_cast<const char*>(&ownSettings);
}
EMSCRIPTEN_KEEPALIVE long webownsettingsbytes() { return static_cast<long>(sizeof ownSettings); }

// The worker's instance: the law's control period [s] for the runs to come,
// the law called once at the start of every period and its angle held
// between (0: at every stage). 1, or 0 for a period that is not a whole number
// of integration steps from one to ownPeriodStepsMax (the law then at every stage).
EMSCRIPTEN_KEEPALIVE int webownperiod(double period) {
  ownLaw.periodSteps = period != 0.0 ? ownperiodsteps(period, dt / NSUB) : 0;
  return period == 0.0 || ownLaw.periodSteps != 0;
}

// The worker's instance: the settings are written at webownsettings()'s
// pointer; takes them and sets up their path. 1 when the path is one of the
// families, else 0 (the page's program reads no points file, so its menu
// never offers the points path: the settings never name it).
EMSCRIPTEN_KEEPALIVE int webownprepare() {
  if (pathfamily(ownSettings.path.I) == nullptr || ownSettings.path.I == pointsFamilyI) return 0;
  pathParams = ownSettings.path;
  scenario = ownSettings.scenario;
  loopTuning = ownSettings.tune;
  vehicle = ownSettings.vehicle;
  smax = ownSettings.smax;
  language = ownSettings.language;
  setpath(pathParams.I, lengthQuiet);
  ownLaw.f = pagelaw;  // with the period webownperiod set
  ownLaw.context = nullptr;
  return 1;
}

// The worker's instance: computes the law's run of mechanism index a (0..2);
// returns its record (webownrecordbytes bytes) for the page's webownrecord.
EMSCRIPTEN_KEEPALIVE char* webownrun(int a) {
  calrun(pathParams.I, a, modeOwn, runData[a][modeOwn]);
  return runrecord(a);
}
EMSCRIPTEN_KEEPALIVE long webownrecordbytes() { return runRecordBytes; }

// The page's instance: where the record of mechanism index a's run is copied.
EMSCRIPTEN_KEEPALIVE char* webownrecord(int a) { return runrecord(a); }

// The path queries of the law in progress (the worker's instance): the point
// and tangent angle at u into the three doubles returned; the curvature; the
// arc length from u = 0; the parameter at an arc length.
EMSCRIPTEN_KEEPALIVE double* webownpoint(double u) {
  static double pose[3];
  if (lawObservation) ownpathpoint(*lawObservation, u, pose);
  return pose;
}
EMSCRIPTEN_KEEPALIVE double webowncurvature(double u) {
  return lawObservation ? ownpathcurv(*lawObservation, u) : 0.0;
}
EMSCRIPTEN_KEEPALIVE double webownarclength(double u) {
  return lawObservation ? ownarclength(*lawObservation, u) : 0.0;
}
// the path parameter at arc length s [m] from the start.
EMSCRIPTEN_KEEPALIVE double webownuat(double s) { return lawObservation ? ownuat(*lawObservation, s) : 0.0; }

// The page's instance: a law that failed before its runs (a syntax error, a
// stop): each mechanism's own run ends at its sample 0 with the outcome
// runError and the message why.
EMSCRIPTEN_KEEPALIVE void webownfail(const char* why) {
  for (int a = 0; a < NAGV; a++) {
    RunData& rd = runData[a][modeOwn];
    VehicleState yy;
    ReferencePoint ref;
    runstart(mainMemo, pathParams.I, a + 1, modeOwn, yy, ref);
    recordsample(modeOwn, yy, ref, rd.traj[0], &rd.dev[0]);
    rd.saved = 0;
    rd.outcome = runError;
    rd.count = 0;
    rd.endTime = rd.endDist = rd.limitTime = rd.rateTime = 0.0;
    rd.blame = blameNone;
    rd.jumpSample = -1;
    std::snprintf(rd.message, sizeof rd.message, "%s", why);
  }
}

// The page's instance: the three runs in runData (copied by the page, or
// written by webownfail) into the store; 'm' shows them and compare draws
// them from now on. The outcome of mechanism index a's run is webownoutcome(a),
// its message webownmessage(a).
EMSCRIPTEN_KEEPALIVE void webowncommit() {
  if (ended) return;
  for (int a = 0; a < NAGV; a++) caltrajone(a, pathParams.I, modeOwn, runData[a][modeOwn]);
  ownRunsShown = true;
  setextents();
  setdisp(shownMode);
  display();
}
EMSCRIPTEN_KEEPALIVE int webownoutcome(int a) { return runOutcome[a][modeOwn]; }
EMSCRIPTEN_KEEPALIVE const char* webownmessage(int a) { return runData[a][modeOwn].message; }

// A mouse button pressed (down 1) or released at canvas pixel (x, y), y from the top.
EMSCRIPTEN_KEEPALIVE void webmouse(int button, int down, int x, int y) {
  if (!ended) mouseButton(button, down ? buttonDown : 1, x, y);
}

EMSCRIPTEN_KEEPALIVE void webmotion(int x, int y) {
  if (!ended) mouseMotion(x, y);
}

// One wheel notch at (x, y): direction +1 up (zoom in), -1 down.
EMSCRIPTEN_KEEPALIVE void webwheel(int direction, int x, int y) {
  if (!ended) mouseWheel(0, direction, x, y);
}

}  // extern "C"

int main(int argc, char** argv) {
  if (takelanguage(&argc, argv, "agvsim") != languageChosen) return 2;
  // The page's --wheelbase and --speeds come from its address: a refused value
  // is said in the terminal (standard error) and the dialogue goes on with the
  // vehicle as it was, as the page cannot be started again with other options.
  takevehicle(&argc, argv, "agvsim");
  batchThreads = 1;  // a static host gives no shared memory: the runs go one after another
  keyHelpOwnLaw = true;  // the page's 'm' shows the law panel's runs
  cookie_io_functions_t out = {nullptr, writeout, nullptr, nullptr};
  cookie_io_functions_t in = {readin, nullptr, nullptr, nullptr};
  conOut = fopencookie(nullptr, "w", out);
  conIn = fopencookie(nullptr, "r", in);
  std::setvbuf(conOut, nullptr, _IONBF, 0);
  keySource = readpagekey;
  static PageTarget target;
  setTarget(&target);
  startup();
  // the page never ends its input: the dialogue waits for the next line
  if (dialogue() == dialogueEnd) return 1;
  display();
  return 0;
}
