// The exporter's movie: its first and last frames are the raster target's
// pictures of the recorded frames at the first and last steps, pixel for pixel;
// it has one frame per playback step at its speed, each shown 5 centiseconds;
// and the exporter refuses what it cannot make with status 2, leaving no file.
#include <gtest/gtest.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../window/inprocess.h"
#include "report/movie.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/display.h"
#include "render/rastertarget.h"
#include "view/recording.h"
#include "view/viewstate.h"

namespace {

RecordedFrame recorded;

// The raster target's picture of the frame the window shows at a step, as RGB.
std::vector<unsigned char> rasterAt(int mechanism, char scheme, int step, int width, int height) {
  showRun(mechanism, scheme, step);
  recordFrame(recorded, width, height);
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  {
    RasterTarget raster(width, height);
    int w = 0, h = 0;
    EXPECT_TRUE(raster.ok());
    replayFrame(recorded, raster);
    EXPECT_TRUE(raster.readPixels(rgb.data(), static_cast<long>(rgb.size()), w, h));
  }
  releaseRasterFonts();
  return rgb;
}

// A decoded movie: every frame's picture as the viewer builds it (each image
// drawn over the one before), and each frame's delay [cs].
struct Movie {
  int width = 0, height = 0;
  std::vector<std::vector<unsigned char>> frames;
  std::vector<int> delays;
  bool loops = false;
};

bool readMovie(const std::string& path, Movie& m) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return false;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return false;
  }
  m.width = gif->SWidth;
  m.height = gif->SHeight;
  std::vector<unsigned char> canvas(static_cast<size_t>(m.width) * m.height * 3, 0);
  for (int i = 0; i < gif->ImageCount; i++) {
    const SavedImage& im = gif->SavedImages[i];
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    if (map == nullptr) return false;
    for (int r = 0; r < im.ImageDesc.Height; r++)
      for (int c = 0; c < im.ImageDesc.Width; c++) {
        const GifColorType& col = map->Colors[im.RasterBits[r * im.ImageDesc.Width + c]];
        unsigned char* p = &canvas[(static_cast<size_t>(im.ImageDesc.Top + r) * m.width + im.ImageDesc.Left + c) * 3];
        p[0] = col.Red;
        p[1] = col.Green;
        p[2] = col.Blue;
      }
    m.frames.push_back(canvas);
    GraphicsControlBlock gcb;
    m.delays.push_back(DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK ? gcb.DelayTime : -1);
    for (int e = 0; e < im.ExtensionBlockCount; e++)
      if (im.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE) m.loops = true;
  }
  DGifCloseFile(gif, &error);
  return true;
}

std::string tempName(const char* what) {
  static int calls = 0;
  return testing::TempDir() + "movie_" + std::to_string(getpid()) + "_" + std::to_string(calls++) + what;
}

// Writes the movie of a run of the computed path into a file and reads it back.
bool movieOf(const MovieSettings& s, Movie& m) {
  const std::string path = tempName(".gif");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  showmovierun(s);
  const bool written = writemovie(f, s);
  const bool closed = std::fclose(f) == 0;
  const bool read = written && closed && readMovie(path, m);
  std::remove(path.c_str());
  return read;
}

// The first frame is the recorded frame at step 0, the last that at the run's
// end; every frame in between is built from the changed boxes, so the last one
// checks them all. Under the shown scheme, another mechanism, a classic tracker,
// a size other than the window's.
TEST(Movie, ItsFirstAndLastFramesAreTheRasterPicturesOfTheRecordedFrames) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  struct Case {
    int AGV;
    char scheme;
    double speed;
    int width, height;
  };
  const Case cases[] = {{1, 'P', 1.0, 800, 800}, {2, 'd', 4.0, 400, 300}, {3, 'u', 16.0, 300, 400}};
  for (const Case& c : cases) {
    MovieSettings s;
    s.AGV = c.AGV;
    s.scheme = c.scheme;
    s.speed = c.speed;
    s.width = c.width;
    s.height = c.height;
    Movie m;
    ASSERT_TRUE(movieOf(s, m)) << c.AGV << c.scheme;
    ASSERT_EQ(m.width, c.width);
    ASSERT_EQ(m.height, c.height);
    ASSERT_GE(m.frames.size(), 2u);
    const int a = c.AGV - 1, mode = schememode(c.scheme);
    const int last = store.count[a][mode] > disp.refCount[a] ? store.count[a][mode] : disp.refCount[a];
    EXPECT_TRUE(m.frames.front() == rasterAt(c.AGV, c.scheme, 0, c.width, c.height)) << c.AGV << c.scheme;
    EXPECT_TRUE(m.frames.back() == rasterAt(c.AGV, c.scheme, last, c.width, c.height)) << c.AGV << c.scheme;
    EXPECT_TRUE(m.loops);
    for (const int d : m.delays) EXPECT_EQ(d, movieDelayCs);
  }
}

// One frame per playback step: at speed 1 one per sample of the longer of the
// CP run and the feedback run, a faster speed skips samples (the last frame
// always shows the end), a slower one shows each sample longer.
TEST(Movie, ItsFrameCountFollowsTheRunsLengthAndTheSpeed) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  for (const double speed : {1.0, 2.0, 3.0, 16.0, 0.5}) {
    MovieSettings s;
    s.speed = speed;
    s.width = s.height = 100;
    Movie m;
    ASSERT_TRUE(movieOf(s, m)) << speed;
    const int a = 0, mode = schememode('P');
    const int last = store.count[a][mode] > disp.refCount[a] ? store.count[a][mode] : disp.refCount[a];
    int steps = 0;  // playback steps before the one that reaches the end
    while (steps * speed < last) steps++;
    EXPECT_EQ(static_cast<int>(m.frames.size()), steps + 1) << "speed " << speed << ", last sample " << last;
    EXPECT_EQ(movieframecount(disp.refCount[a], store.count[a][mode], speed), steps + 1) << speed;
  }
}

TEST(Movie, SizesAreWholeNumbersWithinTheLimits) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  };
  const Case cases[] = {{"800x800", true, 800, 800}, {"100x100", true, 100, 100}, {"640X480", true, 640, 480},
                        {"801x800", false, 0, 0},    {"800x801", false, 0, 0},    {"99x100", false, 0, 0},
                        {"800", false, 0, 0},        {"x800", false, 0, 0},       {"800x", false, 0, 0},
                        {"-800x800", false, 0, 0},   {"800x+800", false, 0, 0},   {"800x800 ", false, 0, 0},
                        {"8e2x800", false, 0, 0},    {"400.5x400", false, 0, 0},
                        // digits only: no blank before, inside or after either side
                        {" 100x100", false, 0, 0},   {"\t100x100", false, 0, 0}, {"100 x100", false, 0, 0},
                        {"100x 100", false, 0, 0},   {"100x100x100", false, 0, 0},
                        {"0000100x0200", true, 100, 200}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(parsemoviesize(c.text, w, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.width) << c.text;
      EXPECT_EQ(h, c.height) << c.text;
    }
  }
}

struct Exported {
  int status;
  std::string err;
};

Exported exportWith(const std::string& args, const std::string& dir) {
  const std::string err = tempName("_err.txt");
  const std::string cmd = "cd " + dir + " && " + std::string(AGVSIM_EXPORT) + " " + args + " >/dev/null 2>" + err;
  const int raw = std::system(cmd.c_str());
  Exported r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ""};
  FILE* f = std::fopen(err.c_str(), "r");
  if (f) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.err.append(buf, n);
    std::fclose(f);
  }
  std::remove(err.c_str());
  return r;
}

int filesIn(const std::string& dir) {
  const std::string cmd = "ls -A " + dir + " | wc -l";
  FILE* p = popen(cmd.c_str(), "r");
  int n = -1;
  if (p && std::fscanf(p, "%d", &n) != 1) n = -1;
  if (p) pclose(p);
  return n;
}

// What the exporter cannot make is a wrong command line: status 2, the problem
// in one line, no file left; a good call writes the GIF under its name only.
TEST(MovieExport, BadInputExitsTwoAndAGoodCallWritesTheMovie) {
  const std::string dir = tempName("_dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::string run = "--path 1 --params 1,2,2 --fn 1 ";
  struct Case {
    const char* args;
    const char* problem;
  };
  const Case cases[] = {
      {"--path 1 --params 1,2,2 --fn 1,2 --movie m.gif", "one fn value"},
      {"--path 1 --params 1,2,2 --fn 1:2:0.5 --movie m.gif", "one fn value"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.mp4", "ending in .gif"},
      {"--path 1 --params 1,2,2 --fn 1 --movie .gif", "ending in .gif"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --movie-size 900x800", "--movie-size"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --movie-size 800", "--movie-size"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --movie-agv 4", "--movie-agv"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --movie-scheme X", "--movie-scheme"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --movie-scheme PP", "--movie-scheme"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --movie-speed 0", "--movie-speed"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --movie-speed 32", "--movie-speed"},
      {"--path 1 --params 1,2,2 --fn 1 --movie-agv 2", "go with --movie"},
      {"--path 1 --params 1,2,2 --fn 1 --movie-marks", "go with --movie"},
      {"--path 1 --params 1,2,2 --fn 1 --movie m.gif --samples m.gif", "name the same file"},
  };
  for (const Case& c : cases) {
    const Exported r = exportWith(c.args, dir);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(filesIn(dir), 0) << c.args;
  }
  const Exported good = exportWith(run + "--movie m.gif --movie-size 200x150 --movie-speed 8 --movie-scheme D", dir);
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(filesIn(dir), 1);
  Movie m;
  ASSERT_TRUE(readMovie(dir + "/m.gif", m));
  EXPECT_EQ(m.width, 200);
  EXPECT_EQ(m.height, 150);
  EXPECT_GT(m.frames.size(), 10u);
  std::remove((dir + "/m.gif").c_str());
  rmdir(dir.c_str());
}

}  // namespace

namespace {

// The raster target's text boxes of the frame the window shows at a step, drawn at width x height.
struct DrawnTexts {
  std::vector<RasterTextBox> boxes;
  int dropped = 0;
};

DrawnTexts textsAt(int mechanism, char scheme, int step, int width, int height) {
  showRun(mechanism, scheme, step);
  recordFrame(recorded, width, height);
  DrawnTexts t;
  {
    RasterTarget raster(width, height);
    EXPECT_TRUE(raster.ok());
    replayFrame(recorded, raster);
    for (int k = 0; k < raster.textCount(); k++) t.boxes.push_back(raster.textBox(k));
    t.dropped = raster.droppedTexts();
  }
  releaseRasterFonts();
  return t;
}

// The first pair of boxes that overlap, or of a box outside width x height, as a message; "" when none.
std::string clash(const DrawnTexts& t, int width, int height) {
  for (size_t i = 0; i < t.boxes.size(); i++) {
    const RasterTextBox& a = t.boxes[i];
    if (a.left < 0 || a.top < 0 || a.right > width || a.bottom > height) return std::string(a.text) + " leaves the frame";
    for (size_t j = i + 1; j < t.boxes.size(); j++) {
      const RasterTextBox& b = t.boxes[j];
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        return std::string(a.text) + " covers " + b.text;
    }
  }
  return "";
}

}  // namespace

// From 320 pixels up every text of the frame is drawn, inside the frame and
// clear of every other (at 640 "(3) CP motion" once ran into "I=1"): the
// legends of every scheme, at the start and at the end of the run (the lost
// path's message, a tracker's stop), square and not. Below 320 the texts that
// are drawn still fit, and the small ones are left out.
TEST(MovieText, TextsStayInsideTheFrameAndClearOfEachOther) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  struct Shown {
    int AGV;
    char scheme;
  };
  const Shown shown[] = {{1, 'P'}, {1, 'D'}, {2, 'd'}, {3, 'd'}, {1, 'u'}, {1, 'n'}, {3, 'n'}};
  struct Size {
    int width, height;
    bool everyText;
  };
  const Size sizes[] = {{800, 800, true}, {640, 640, true}, {560, 560, true}, {480, 480, true}, {400, 400, true},
                        {320, 320, true}, {320, 800, true}, {800, 320, true}, {500, 350, true}, {800, 380, true},
                        {319, 319, false},
                        {200, 200, false}, {100, 100, false}, {800, 150, false}};
  for (const Shown& s : shown) {
    const int a = s.AGV - 1, mode = schememode(s.scheme);
    const int last = store.count[a][mode] > disp.refCount[a] ? store.count[a][mode] : disp.refCount[a];
    for (const int step : {0, last}) {
      const DrawnTexts full = textsAt(s.AGV, s.scheme, step, 800, 800);
      for (const Size& z : sizes) {
        const DrawnTexts t = textsAt(s.AGV, s.scheme, step, z.width, z.height);
        const std::string where = std::to_string(s.AGV) + s.scheme + " step " + std::to_string(step) + " at " +
                                  std::to_string(z.width) + "x" + std::to_string(z.height);
        EXPECT_EQ(clash(t, z.width, z.height), "") << where;
        if (z.everyText) {
          EXPECT_EQ(t.dropped, 0) << where;
          EXPECT_EQ(t.boxes.size(), full.boxes.size()) << where;
        } else {
          EXPECT_GT(t.dropped, 0) << where;
          EXPECT_GE(t.boxes.size(), full.boxes.size() / 2) << where << ": the legend's texts stay";
        }
      }
    }
  }
}

// --movie-marks: the movie's frames are the window's with 'g' on, the points
// the law steers by over the run; without it they are as they were.
TEST(Movie, WithMarksItsFramesAreTheWindowsWithTheLawsPoints) {
  ASSERT_TRUE(computeInProcess(1, 1, 2, 2, 1));
  for (const char scheme : {'u', 'n', 'P'}) {
    MovieSettings s;
    s.AGV = 2;
    s.scheme = scheme;
    s.speed = 16.0;
    s.width = 400;
    s.height = 400;
    s.marks = true;
    Movie m;
    ASSERT_TRUE(movieOf(s, m)) << scheme;
    EXPECT_FALSE(view.marks) << "the movie leaves the window's choice as it found it";
    const int a = 1, mode = schememode(scheme);
    const int last = store.count[a][mode] > disp.refCount[a] ? store.count[a][mode] : disp.refCount[a];
    view.marks = true;
    const std::vector<unsigned char> first = rasterAt(2, scheme, 0, 400, 400);
    const std::vector<unsigned char> end = rasterAt(2, scheme, last, 400, 400);
    view.marks = false;
    EXPECT_TRUE(m.frames.front() == first) << scheme;
    EXPECT_TRUE(m.frames.back() == end) << scheme;
    EXPECT_FALSE(m.frames.front() == rasterAt(2, scheme, 0, 400, 400)) << scheme << ": the marks show";
  }
}
