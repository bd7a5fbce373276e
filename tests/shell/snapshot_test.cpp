// Pictures of the window: a PNG that holds exactly the given pixels, never
// written over an existing file, and a clear message where none can be written.
#include "shell/snapshot.h"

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

TEST_F(SavePicture, WritesThePixelsAndNumbersLaterPicturesInsteadOfOverwriting) {
  const int w = 13, h = 7;
  const std::vector<unsigned char> first = pattern(w, h);
  std::vector<unsigned char> second = first;
  second[5] ^= 0xFF;
  char name[maxPictureName];
  ASSERT_EQ(savePicture("agvsim-I1-AGV2-d-214", first.data(), w, h, name), 1);
  EXPECT_STREQ(name, "agvsim-I1-AGV2-d-214.png");
  ASSERT_EQ(savePicture("agvsim-I1-AGV2-d-214", second.data(), w, h, name), 1);
  EXPECT_STREQ(name, "agvsim-I1-AGV2-d-214-2.png");
  ASSERT_EQ(savePicture("agvsim-I1-AGV2-d-214", first.data(), w, h, name), 1);
  EXPECT_STREQ(name, "agvsim-I1-AGV2-d-214-3.png");

  int rw = 0, rh = 0;
  EXPECT_EQ(readPng("agvsim-I1-AGV2-d-214.png", rw, rh), first);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  EXPECT_EQ(readPng("agvsim-I1-AGV2-d-214-2.png", rw, rh), second);
  EXPECT_EQ(consoleOf(console),
            "\n画面を保存した agvsim-I1-AGV2-d-214.png\n画面を保存した agvsim-I1-AGV2-d-214-2.png"
            "\n画面を保存した agvsim-I1-AGV2-d-214-3.png");
}

// A working directory that has gone away (root may write anywhere else) refuses
// the file: the message names it and the reason, and nothing is left.
TEST_F(SavePicture, AnUnwritableDirectoryGivesAClearMessage) {
  const std::vector<unsigned char> rgb = pattern(4, 4);
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  char name[maxPictureName];
  EXPECT_EQ(savePicture("agvsim-I1-AGV1-P-0", rgb.data(), 4, 4, name), 0);
  EXPECT_EQ(consoleOf(console), "\n画面を保存できない agvsim-I1-AGV1-P-0.png : No such file or directory");
}

// A link in the way (to a device, say) is never written through: the picture
// takes the next free name.
TEST_F(SavePicture, AnExistingLinkIsNeverWrittenThrough) {
  ASSERT_EQ(symlink("/dev/full", "full.png"), 0);
  const std::vector<unsigned char> rgb = pattern(64, 64);
  char name[maxPictureName];
  ASSERT_EQ(savePicture("full", rgb.data(), 64, 64, name), 1);
  EXPECT_STREQ(name, "full-2.png");
  int w = 0, h = 0;
  EXPECT_EQ(readPng("full-2.png", w, h), rgb);
}

}  // namespace
