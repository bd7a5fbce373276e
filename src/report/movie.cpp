#include "report/movie.h"

#include <gif_lib.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/mechanisms.h"
#include "app/options.h"
#include "app/playback.h"  // the window's playback speeds
#include "app/session.h"
#include "sim/shown.h"
#include "sim/store.h"
#include "view/display.h"
#include "render/rastertarget.h"
#include "view/recording.h"
#include "view/viewstate.h"

namespace {

// One frame's pixels and the previous frame's, 8-bit RGB, top row first.
unsigned char frameRgb[maxMovieWidth * maxMovieHeight * 3];
unsigned char shownRgb[maxMovieWidth * maxMovieHeight * 3];
GifByteType indices[maxMovieWidth * maxMovieHeight];
RecordedFrame recorded;

int writeToFile(GifFileType* gif, const GifByteType* bytes, int n) {
  FILE* f = static_cast<FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(n), f));
}

// The palette of one sub-image: its colours, as they come (a frame of the scene
// has a few dozen; past 256, a colour takes the nearest one held).
struct Palette {
  int n = 0;
  GifColorType c[256];
  int indexOf(const unsigned char* p) {
    for (int k = 0; k < n; k++)
      if (c[k].Red == p[0] && c[k].Green == p[1] && c[k].Blue == p[2]) return k;
    if (n < 256) {
      c[n] = {p[0], p[1], p[2]};
      return n++;
    }
    int best = 0;
    long bestD = -1;
    for (int k = 0; k < n; k++) {
      const long dr = c[k].Red - p[0], dg = c[k].Green - p[1], db = c[k].Blue - p[2];
      const long d = dr * dr + dg * dg + db * db;
      if (bestD < 0 || d < bestD) bestD = d, best = k;
    }
    return best;
  }
};

// The smallest box holding every pixel in which a and b differ; false when none does.
bool changedBox(const unsigned char* a, const unsigned char* b, int width, int height, int& left, int& top,
                int& right, int& bottom) {
  left = width;
  top = height;
  right = -1;
  bottom = -1;
  for (int r = 0; r < height; r++) {
    const unsigned char* pa = a + static_cast<long>(r) * width * 3;
    const unsigned char* pb = b + static_cast<long>(r) * width * 3;
    if (std::memcmp(pa, pb, static_cast<size_t>(width) * 3) == 0) continue;
    if (top == height) top = r;
    bottom = r;
    for (int c = 0; c < width; c++)
      if (std::memcmp(pa + 3 * c, pb + 3 * c, 3) != 0) {
        if (c < left) left = c;
        if (c > right) right = c;
      }
  }
  return right >= 0;
}

// Writes the box [left, right] x [top, bottom] of frameRgb as one image of the GIF, after its delay.
bool putImage(GifFileType* gif, int width, int left, int top, int right, int bottom) {
  GraphicsControlBlock gcb;
  gcb.DisposalMode = DISPOSE_DO_NOT;  // the next frame draws over this one
  gcb.UserInputFlag = false;
  gcb.DelayTime = movieDelayCs;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK) return false;
  const int w = right - left + 1, h = bottom - top + 1;
  Palette palette;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++)
      indices[static_cast<long>(r) * w + c] = static_cast<GifByteType>(
          palette.indexOf(frameRgb + (static_cast<long>(top + r) * width + left + c) * 3));
  int bits = 1;
  while ((1 << bits) < palette.n) bits++;
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  if (map == nullptr) return false;
  for (int k = 0; k < palette.n; k++) map->Colors[k] = palette.c[k];
  const bool put = EGifPutImageDesc(gif, left, top, w, h, false, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!put) return false;
  for (int r = 0; r < h; r++)
    if (EGifPutLine(gif, indices + static_cast<long>(r) * w, w) != GIF_OK) return false;
  return true;
}

// The loop extension: the movie plays over and over.
bool putLoop(GifFileType* gif) {
  static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType loop[] = {1, 0, 0};  // sub-block 1: loop count 0, for ever
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

const char* movieoptions(MovieSettings& s, const char* file, const char* agv, const char* schemeKey,
                         const char* speed, const char* size, bool marks, int nfn, const char* setting) {
  if (!file)
    return agv || schemeKey || speed || size || marks
               ? "--movie-agv, --movie-scheme, --movie-speed, --movie-size and --movie-marks go with --movie"
               : nullptr;
  s.marks = marks;
  const size_t n = std::strlen(file);
  if (n < 5 || strcasecmp(file + n - 4, ".gif") != 0) return "--movie needs a file name ending in .gif";
  if (nfn != 1) {
    static char why[128];
    std::snprintf(why, sizeof why, "--movie shows the runs of one %.40s value, not a list or a range", setting);
    return why;
  }
  if (agv && !readwhole(agv, 1, NAGV, s.AGV)) return "--movie-agv needs a mechanism 1 to 3";
  if (schemeKey) {
    if (schemeKey[0] == '\0' || schemeKey[1] != '\0' || schememode(schemeKey[0]) == 0)
      return "--movie-scheme needs a scheme key: P, d, D, u or n";
    s.scheme = schemeKey[0];
  }
  if (speed && (!readdecimal(speed, s.speed) || !(s.speed >= minPlaySpeed) || !(s.speed <= maxPlaySpeed)))
    return "--movie-speed needs a number from 0.125 to 16";
  if (size && !parsemoviesize(size, s.width, s.height))
    return "--movie-size needs WxH, whole numbers from 100x100 to 800x800";
  return nullptr;
}

// reads the digits of one side of WxH at p, up to stop; -1 when it is empty,
// holds anything but digits (a blank, a sign, a point) or is far too large.
static long movieside(const char* p, const char* stop) {
  if (p == stop || stop - p > 9) return -1;
  long v = 0;
  for (; p < stop; ++p) {
    if (*p < '0' || *p > '9') return -1;
    v = 10 * v + (*p - '0');
  }
  return v;
}

bool parsemoviesize(const char* text, int& width, int& height) {
  if (text == nullptr) return false;
  const char* x = std::strpbrk(text, "xX");
  if (x == nullptr) return false;
  const long w = movieside(text, x), h = movieside(x + 1, x + std::strlen(x));
  if (w < minMovieSide || w > maxMovieWidth || h < minMovieSide || h > maxMovieHeight) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

int moviestep(int frame, int last, double speed) {
  // the window's playedStep at frame * dt seconds, without the rounding of dt
  const double advance = std::floor(frame * speed + 1e-9);
  return advance < last ? static_cast<int>(advance) : last;
}

int movieframecount(int refLast, int runLast, double speed) {
  const int last = refLast > runLast ? refLast : runLast;
  int frames = static_cast<int>(std::ceil(last / speed - 1e-9)) + 1;
  while (frames > 1 && moviestep(frames - 2, last, speed) == last) frames--;  // the first frame at the end is the last
  return frames;
}

void showmovierun(const MovieSettings& s) {
  setViewDefaults();
  view.zoom = baseScale;
  view.compare = false;
  view.keyHelp = false;
  view.marks = s.marks;
  AGV = s.AGV;
  scheme = s.scheme;
  shownMode = schememode(scheme);
  setextents();
  setdisp(shownMode);
  view.refStep = 0;
  view.runStep = 0;
}

namespace {

bool drawmovie(FILE* f, const MovieSettings& s) {
  RasterTarget raster(s.width, s.height);
  if (!raster.ok()) return false;
  int error = 0;
  GifFileType* gif = EGifOpen(f, writeToFile, &error);
  if (gif == nullptr) return false;
  EGifSetGifVersion(gif, true);
  bool good = EGifPutScreenDesc(gif, s.width, s.height, 8, 0, nullptr) == GIF_OK && putLoop(gif);
  const int a = AGV - 1;
  const int refLast = disp.refCount[a], runLast = store.count[a][shownMode];
  const int frames = movieframecount(refLast, runLast, s.speed);
  for (int k = 0; good && k < frames; k++) {
    view.refStep = moviestep(k, refLast, s.speed);
    view.runStep = moviestep(k, runLast, s.speed);
    recordFrame(recorded, s.width, s.height);
    if (recorded.overflow) {
      good = false;
      break;
    }
    replayFrame(recorded, raster);
    int w = 0, h = 0;
    if (!raster.readPixels(frameRgb, sizeof frameRgb, w, h)) {
      good = false;
      break;
    }
    int left = 0, top = 0, right = s.width - 1, bottom = s.height - 1;
    // A frame that shows nothing new is still a frame: one pixel keeps its time.
    if (k > 0 && !changedBox(shownRgb, frameRgb, s.width, s.height, left, top, right, bottom))
      left = right = top = bottom = 0;
    good = putImage(gif, s.width, left, top, right, bottom);
    std::memcpy(shownRgb, frameRgb, static_cast<size_t>(s.width) * s.height * 3);
  }
  view.refStep = 0;
  view.runStep = 0;
  view.marks = false;
  return EGifCloseFile(gif, &error) == GIF_OK && good;
}

}  // namespace

bool writemovie(FILE* f, const MovieSettings& s) {
  const bool written = drawmovie(f, s);
  releaseRasterFonts();  // its image is gone
  return written;
}
