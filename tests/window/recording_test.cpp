// The frame as data, against the window's pixels: the font table is the bitmap
// fonts' own widths, a recorded frame replayed into the OpenGL target gives the
// pixels of the frame drawn directly, and its SVG, rasterised, shows the same
// red, green and black where no text stands. Draws in a GLUT window of its own.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/selection.h"
#include "sim/store.h"
#include "view/display.h"
#include "view/fonts.h"
#include "render/gltarget.h"
#include "view/recording.h"
#include "render/svg.h"
#include "view/viewstate.h"

#include "glwindow.h"
#include "inprocess.h"

namespace {

// Holds one scene at a time: each recordFrame call below refills it, so replayFrame, writeSvg and
// textBoxes must have finished with a scene before the next one is recorded.
RecordedFrame recorded;

class FrameAsData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openTestWindow());
    // The size must agree with the literal 800s further down: the pixel buffer, the recordings,
    // the PNG size check and the column and row arithmetic all count on it.
    ASSERT_TRUE(sizeTestWindow(800, 800));
  }
};

// The frames the window tests look at: the cosine defaults (the lost path of
// mechanism 2 under 'd' at its end) and the 138 s arc with its thinned ticks.
struct Scene {
  int I;
  double a, b;
  int mechanism;
  char scheme;
  int step;
};
const Scene scenes[] = {
    {1, 1, 2, 1, 'P', 0},    {1, 1, 2, 1, 'P', 100}, {1, 1, 2, 2, 'd', 5000}, {1, 1, 2, 3, 'D', 300},
    {15, 10, 1.1, 2, 'd', 0}, {15, 10, 1.1, 2, 'd', 1000}, {15, 10, 1.1, 2, 'd', 2760},
};

// The leading std::string makes every + a string append, so the scheme goes in as its letter; the
// first scene reads "I=1 mechanism 1 scheme P step 0".
std::string nameOf(const Scene& s) {
  return "I=" + std::to_string(s.I) + " mechanism " + std::to_string(s.mechanism) + " scheme " + s.scheme +
         " step " + std::to_string(s.step);
}

// Runs the scene's path with the last two arguments fixed at 2 and 1, and selects mechanism,
// scheme and step only once the runs exist. On false the callers stop the test, since the state on
// show would not be the scene's.
bool compute(const Scene& s) {
  if (!computeInProcess(s.I, s.a, s.b, 2, 1)) return false;
  showRun(s.mechanism, s.scheme, s.step);
  return true;
}

TEST_F(FrameAsData, TheFontTableHoldsTheBitmapFontsAdvanceWidths) {
  struct Face {
    BitmapFont font;
    void* glut;
  };
  const Face faces[] = {{fontHelvetica12, GLUT_BITMAP_HELVETICA_12}, {fontHelvetica18, GLUT_BITMAP_HELVETICA_18}};
  for (const Face& f : faces)
    for (int ch = firstFontChar; ch <= lastFontChar; ch++)
      EXPECT_EQ(fontAdvance(f.font, static_cast<unsigned char>(ch)), glutBitmapWidth(f.glut, ch))
          << "font " << f.font << " character " << ch << " '" << static_cast<char>(ch) << "'";
}

TEST_F(FrameAsData, ReplayingARecordedFrameGivesThePixelsOfTheFrameDrawnDirectly) {
  // Static because 800 * 800 * 3 is 1,920,000 bytes, a lot for the stack.
  static unsigned char rgb[800 * 800 * 3];
  for (const Scene& s : scenes) {
    ASSERT_TRUE(compute(s)) << nameOf(s);
    const std::vector<unsigned char> direct = frameNow();
    ASSERT_FALSE(direct.empty());
    recordFrame(recorded, 800, 800);
    // An overflowed recording would lack part of the frame, and the pixel comparison would then
    // say nothing about replaying.
    ASSERT_FALSE(recorded.overflow) << nameOf(s);
    replayFrame(recorded, openGLTarget());
    int w = 0, h = 0;
    // The read stands between the replay and endFrame, so the pixels are those the replay has just
    // drawn.
    ASSERT_TRUE(readFrame(rgb, sizeof rgb, w, h));
    endFrame();
    const std::vector<unsigned char> replayed(rgb, rgb + static_cast<size_t>(w) * h * 3);
    size_t first = 0;
    while (first < direct.size() && direct[first] == replayed[first]) first++;
    // The index reaches the full size only when no byte differs. Byte 2405, for example, is
    // reported as pixel 801, column 1, row 1.
    EXPECT_EQ(first, direct.size()) << nameOf(s) << ": differs first at pixel " << first / 3 << " (column "
                                    << first / 3 % 800 << ", row " << first / 3 / 800 << ")";
  }
}

// --- the SVG against the window ----------------------------------------------

std::vector<unsigned char> readPngRgb(const std::string& path, int& width, int& height) {
  std::vector<unsigned char> rgb;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On failure here the caller's width and height stay as they were, so zeros passed in make its
  // size check fail.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  // The output format has no alpha, so libpng blends transparent parts onto this white.
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) rgb.clear();
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgb;
}

// The first three values index classNames in the SVG test, so both lists must keep the same order.
enum ColourClass { classRed, classGreen, classBlack, classNone };

// The ranges leave wide gaps so that blended edge pixels belong to no class: (200, 40, 40) is red,
// but (128, 128, 128) and white are classNone.
ColourClass classOf(const unsigned char* p) {
  const int r = p[0], g = p[1], b = p[2];
  if (r > 190 && g < 80 && b < 80) return classRed;
  if (g > 190 && r < 80 && b < 80) return classGreen;
  if (r < 60 && g < 60 && b < 60) return classBlack;
  return classNone;
}

// Pixels of the texts' boxes: bitmap width with room for a wider outline face.
std::vector<bool> textBoxes(const RecordedFrame& f, int width, int height) {
  std::vector<bool> inBox(static_cast<size_t>(width) * height, false);
  RecordedCommand c;
  // nextCommand fills c and returns the position to go on from; a negative position ends the walk.
  for (long at = nextCommand(f, 0, c); at >= 0; at = nextCommand(f, at, c)) {
    if (c.op != opText) continue;
    const BitmapFont font = static_cast<BitmapFont>(static_cast<int>(c.arg[2]));
    int advance = 0;
    for (long k = 0; k < static_cast<long>(c.arg[7]); k++)
      advance += fontAdvance(font, static_cast<unsigned char>(c.arg[8 + k]));
    // Scene coordinates run from -1 to 1 with y upwards, pixel rows downwards. At width 800 a text
    // at x = 0 with an advance of 100 covers columns 398 to 532: 2 pixels of margin on the left,
    // 30% more width and 4 pixels on the right.
    const int x0 = static_cast<int>((c.arg[0] + 1.0) * width / 2.0) - 2;
    const int base = static_cast<int>((1.0 - c.arg[1]) * height / 2.0);
    const int x1 = x0 + advance * 13 / 10 + 4;
    for (int r = base - fontAscent(font) - 2; r <= base + fontDescent(font) + 2; r++)
      for (int col = x0; col <= x1; col++)
        if (r >= 0 && r < height && col >= 0 && col < width) inBox[static_cast<size_t>(r) * width + col] = true;
  }
  return inBox;
}

// Share of the pixels of class k in a (outside the boxes) with one of class k within 1 pixel in b.
double matched(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, const std::vector<bool>& box,
               int width, int height, ColourClass k, int& count) {
  int found = 0;
  count = 0;
  for (int r = 0; r < height; r++)
    for (int c = 0; c < width; c++) {
      const size_t i = static_cast<size_t>(r) * width + c;
      // Only a's pixel is held against the boxes; its match in b may lie inside one.
      if (box[i] || classOf(&a[3 * i]) != k) continue;
      count++;
      bool near = false;
      for (int dr = -1; dr <= 1 && !near; dr++)
        for (int dc = -1; dc <= 1 && !near; dc++) {
          const int rr = r + dr, cc = c + dc;
          if (rr < 0 || rr >= height || cc < 0 || cc >= width) continue;
          near = classOf(&b[3 * (static_cast<size_t>(rr) * width + cc)]) == k;
        }
      if (near) found++;
    }
  // A colour absent from a counts as fully matched; if b does show it, the call with the images
  // swapped finds that.
  return count == 0 ? 1.0 : static_cast<double>(found) / count;
}

TEST_F(FrameAsData, TheSvgRasterisedShowsTheWindowsColoursOutsideTheTexts) {
  static char svg[maxSvgBytes];
  char dir[] = "/tmp/agvsim-svg-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string svgPath = std::string(dir) + "/frame.svg", pngPath = std::string(dir) + "/frame.png";
  const char* const classNames[] = {"red", "green", "black"};
  for (const Scene& s : scenes) {
    ASSERT_TRUE(compute(s)) << nameOf(s);
    const std::vector<unsigned char> window = frameNow();
    recordFrame(recorded, 800, 800);
    // The length is checked before use, because fwrite takes it as an unsigned size.
    const long bytes = writeSvg(recorded, svg, sizeof svg);
    ASSERT_GT(bytes, 0) << nameOf(s);
    FILE* f = std::fopen(svgPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(svg, 1, static_cast<size_t>(bytes), f), static_cast<size_t>(bytes));
    // Closing flushes the buffered text, which rsvg-convert must find complete on disk.
    std::fclose(f);
    ASSERT_EQ(std::system(("rsvg-convert -o " + pngPath + " " + svgPath).c_str()), 0) << "rsvg-convert (librsvg2-bin)";
    int w = 0, h = 0;
    const std::vector<unsigned char> raster = readPngRgb(pngPath, w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 800);
    // The pictures are kept before the comparison, so a scene that fails it leaves them too. The
    // scene's index in the table, &s - scenes, numbers the files.
    if (const char* keep = std::getenv("AGVSIM_SHOT_DIR")) {
      std::system(("cp " + pngPath + " " + keep + "/svg-" + std::to_string(&s - scenes) + ".png").c_str());
      std::system(("cp " + svgPath + " " + keep + "/svg-" + std::to_string(&s - scenes) + ".svg").c_str());
      png_image out{};
      out.version = PNG_IMAGE_VERSION;
      out.width = 800;
      out.height = 800;
      out.format = PNG_FORMAT_RGB;
      const std::string windowPath = std::string(keep) + "/window-" + std::to_string(&s - scenes) + ".png";
      png_image_write_to_file(&out, windowPath.c_str(), 0, window.data(), 0, nullptr);
    }
    const std::vector<bool> boxes = textBoxes(recorded, 800, 800);
    for (ColourClass k : {classRed, classGreen, classBlack}) {
      int n = 0, m = 0;
      // Both directions are needed: the first finds window pixels the SVG lacks, the second finds
      // SVG pixels the window lacks. The 1-pixel tolerance absorbs edges rounded differently, and
      // 0.97 lets 3 of 100 pixels go unmatched.
      const double windowInRaster = matched(window, raster, boxes, 800, 800, k, n);
      const double rasterInWindow = matched(raster, window, boxes, 800, 800, k, m);
      EXPECT_GE(windowInRaster, 0.97) << nameOf(s) << ": " << classNames[k] << " of the window (" << n << " pixels)";
      EXPECT_GE(rasterInWindow, 0.97) << nameOf(s) << ": " << classNames[k] << " of the SVG (" << m << " pixels)";
    }
  }
  std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
