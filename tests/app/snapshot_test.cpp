// Pictures of the window: a PNG that holds exactly the given pixels and the SVG
// document beside it, never written over an existing file, and a clear message
// where they cannot be written.
#include "app/snapshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/conio.h"

namespace {

// The pixels of a PNG file as 8-bit RGB, top row first; empty when it cannot be read.
std::vector<unsigned char> readPng(const std::string& path, int& width, int& height) {
  std::vector<unsigned char> rgb;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgb;
}

std::string fileText(const std::string& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "(missing)";
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string consoleOf(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

class SavePicture : public ::testing::Test {
 protected:
  std::string dir, oldDir;
  FILE* console = nullptr;
  void SetUp() override {
    char path[] = "/tmp/agvsim-snapshot-XXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    dir = path;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    console = std::tmpfile();
    conOut = console;
  }
  void TearDown() override {
    conOut = stdout;
    if (console != nullptr) std::fclose(console);
    if (chdir(oldDir.c_str()) != 0) return;
    std::system(("rm -rf " + dir).c_str());
  }
};

// A small picture with every byte different, so that a lost row or a swapped
// channel shows.
std::vector<unsigned char> pattern(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<unsigned char>((i * 37 + i / 7) & 255);
  return rgb;
}

const char svgA[] = "<svg>first</svg>\n";
const char svgB[] = "<svg>second</svg>\n";

TEST_F(SavePicture, WritesThePixelsAndTheDrawingAndNumbersLaterPairsInsteadOfOverwriting) {
  const int w = 13, h = 7;
  const std::vector<unsigned char> first = pattern(w, h);
  std::vector<unsigned char> second = first;
  second[5] ^= 0xFF;
  char png[maxPictureName], svg[maxPictureName];
  const char* base = "agvsim-I1-AGV2-d-214";
  ASSERT_EQ(savePicture(base, first.data(), w, h, svgA, sizeof svgA - 1, png, svg), 1);
  EXPECT_STREQ(png, "agvsim-I1-AGV2-d-214.png");
  EXPECT_STREQ(svg, "agvsim-I1-AGV2-d-214.svg");
  ASSERT_EQ(savePicture(base, second.data(), w, h, svgB, sizeof svgB - 1, png, svg), 1);
  EXPECT_STREQ(png, "agvsim-I1-AGV2-d-214-2.png");
  EXPECT_STREQ(svg, "agvsim-I1-AGV2-d-214-2.svg");
  ASSERT_EQ(savePicture(base, first.data(), w, h, svgA, sizeof svgA - 1, png, svg), 1);
  EXPECT_STREQ(png, "agvsim-I1-AGV2-d-214-3.png");

  int rw = 0, rh = 0;
  EXPECT_EQ(readPng("agvsim-I1-AGV2-d-214.png", rw, rh), first);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  EXPECT_EQ(readPng("agvsim-I1-AGV2-d-214-2.png", rw, rh), second);
  EXPECT_EQ(fileText("agvsim-I1-AGV2-d-214.svg"), svgA);
  EXPECT_EQ(fileText("agvsim-I1-AGV2-d-214-2.svg"), svgB);
  EXPECT_EQ(consoleOf(console),
            "\n画面を保存した agvsim-I1-AGV2-d-214.png , agvsim-I1-AGV2-d-214.svg"
            "\n画面を保存した agvsim-I1-AGV2-d-214-2.png , agvsim-I1-AGV2-d-214-2.svg"
            "\n画面を保存した agvsim-I1-AGV2-d-214-3.png , agvsim-I1-AGV2-d-214-3.svg");
}

// The suffix is the first for which neither file of the pair exists; a file
// in the way of either is left as it was.
TEST_F(SavePicture, EitherFileOfAPairInTheWayMovesBothToTheNextSuffix) {
  struct Case {
    std::vector<std::string> present;
    const char* png;
    const char* svg;
  };
  const Case cases[] = {
      {{"p.svg"}, "p-2.png", "p-2.svg"},
      {{"p.png"}, "p-2.png", "p-2.svg"},
      {{"p.png", "p-2.svg", "p-3.png"}, "p-4.png", "p-4.svg"},
  };
  const std::vector<unsigned char> rgb = pattern(3, 3);
  for (const Case& c : cases) {
    std::system("rm -f p*.png p*.svg");
    for (const std::string& f : c.present) {
      FILE* out = std::fopen(f.c_str(), "w");
      ASSERT_NE(out, nullptr);
      std::fputs("kept", out);
      std::fclose(out);
    }
    char png[maxPictureName], svg[maxPictureName];
    ASSERT_EQ(savePicture("p", rgb.data(), 3, 3, svgA, sizeof svgA - 1, png, svg), 1) << c.png;
    EXPECT_STREQ(png, c.png);
    EXPECT_STREQ(svg, c.svg);
    for (const std::string& f : c.present) EXPECT_EQ(fileText(f), "kept") << f;
    // A name tried and given up leaves no file behind.
    for (const char* tried : {"p.png", "p.svg", "p-2.png", "p-2.svg", "p-3.png", "p-3.svg"}) {
      bool expected = std::string(tried) == c.png || std::string(tried) == c.svg;
      for (const std::string& f : c.present) expected = expected || f == tried;
      EXPECT_EQ(exists(tried), expected) << tried << " with " << c.png;
    }
  }
}

// A working directory that has gone away (root may write anywhere else) refuses
// the file: the message names it and the reason, and nothing is left.
TEST_F(SavePicture, AnUnwritableDirectoryGivesAClearMessage) {
  const std::vector<unsigned char> rgb = pattern(4, 4);
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  char png[maxPictureName], svg[maxPictureName];
  EXPECT_EQ(savePicture("agvsim-I1-AGV1-P-0", rgb.data(), 4, 4, svgA, sizeof svgA - 1, png, svg), 0);
  EXPECT_EQ(consoleOf(console), "\n画面を保存できない agvsim-I1-AGV1-P-0.png : No such file or directory");
}

// A link in the way (to a device, say) is never written through: the picture
// and its drawing take the next free name.
TEST_F(SavePicture, AnExistingLinkIsNeverWrittenThrough) {
  ASSERT_EQ(symlink("/dev/full", "full.png"), 0);
  ASSERT_EQ(symlink("/dev/full", "full-2.svg"), 0);
  const std::vector<unsigned char> rgb = pattern(64, 64);
  char png[maxPictureName], svg[maxPictureName];
  ASSERT_EQ(savePicture("full", rgb.data(), 64, 64, svgB, sizeof svgB - 1, png, svg), 1);
  EXPECT_STREQ(png, "full-3.png");
  EXPECT_STREQ(svg, "full-3.svg");
  int w = 0, h = 0;
  EXPECT_EQ(readPng("full-3.png", w, h), rgb);
  EXPECT_EQ(fileText("full-3.svg"), svgB);
  EXPECT_FALSE(exists("full-2.png"));
}

}  // namespace
