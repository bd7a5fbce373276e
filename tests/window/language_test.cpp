// agvsim --lang en under Xvfb, used as a person would: the window's title is
// the English key summary, and every console line, from the first dialogue to
// the lines of the window's keys and a dialogue started from the window, is
// English.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/catalogue.h"
#include "session.h"

namespace {

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// waits until part shows n times in the console output; false on time-out.
bool waitOutput(const Session& s, const std::string& part, size_t n) {
  for (int i = 0; i < 400; i++) {
    if (count(programOutput(s), part) >= n) return true;
    sleepFor(0.05);
  }
  return false;
}

// The first byte of a kana, kanji or full-width character in UTF-8
// (U+3000..U+9FFF and U+FF00..U+FFEF); npos when there is none.
size_t firstJapanese(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); i++) {
    const unsigned char c = text[i], d = text[i + 1];
    if ((c >= 0xE3 && c <= 0xE9) || (c == 0xEF && d >= 0xBC && d <= 0xBF)) return i;
  }
  return std::string::npos;
}

class EnglishWindow : public ::testing::Test {
 protected:
  Session s;
  std::string dir;

  void SetUp() override {
    char path[] = "/tmp/agvsim-english-XXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    dir = path;
    s.workDir = dir;
    s.extraArgs = {"--lang", "en"};
    s.title = textin(txWindowTitle, langEn);
    ASSERT_TRUE(startSession(s, "1\n1 2 2\n1\n\n"));
    Frame first;
    ASSERT_TRUE(waitFirstFrame(s, first)) << programOutput(s);
  }

  void TearDown() override {
    stopSession(s);
    if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
  }
};

TEST_F(EnglishWindow, TitleIsTheEnglishKeySummary) {
  for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
    std::string type;
    EXPECT_EQ(windowProperty(s, name, type), textin(txWindowTitle, langEn)) << name;
  }
}

TEST_F(EnglishWindow, ConsoleStaysEnglishThroughTheWindowsKeysAndAnotherDialogue) {
  EXPECT_EQ(count(programOutput(s), textin(txAnyKey, langEn)), 1u);
  sendKeys(s, {"plus"});
  EXPECT_TRUE(waitOutput(s, "\nplayback speed 2x", 1)) << programOutput(s);
  sendKeys(s, {"ctrl+s"});
  EXPECT_TRUE(waitOutput(s, "\nsaved the window as agvsim-I1-AGV1-P-0.png , agvsim-I1-AGV1-P-0.svg", 1)) << programOutput(s);
  // 'f': the title block and the fn prompt on the console, then back to the window
  sendKeys(s, {"f"});
  EXPECT_TRUE(waitOutput(s, textin(txFnPrompt, langEn), 2)) << programOutput(s);
  answer(s, "2\n\n");
  EXPECT_TRUE(waitOutput(s, textin(txAnyKey, langEn), 2)) << programOutput(s);
  const std::string out = programOutput(s);
  EXPECT_NE(out.find("natural frequency fn=2.00[Hz]"), std::string::npos);
  const size_t at = firstJapanese(out);
  EXPECT_EQ(at, std::string::npos) << out.substr(at == std::string::npos ? 0 : at, 60);
}

}  // namespace
