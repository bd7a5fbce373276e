// agvsim --help: the usage with every key, exit 0, and neither dialogue nor window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string out;
};

// Runs agvsim with the arguments, no display and an empty standard input.
Outcome runAgvsim(const std::string& args) {
  const std::string out = testing::TempDir() + "usage_" + std::to_string(getpid()) + ".txt";
  const std::string cmd = "env -u DISPLAY " + std::string(AGVSIM_BIN) + " " + args + " </dev/null >" + out + " 2>&1";
  const int raw = std::system(cmd.c_str());
  std::ifstream f(out);
  std::stringstream text;
  text << f.rdbuf();
  std::remove(out.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(Usage, HelpPrintsTheOptionsAndEveryKeyWithoutDialogue) {
  for (const char* args : {"--help", "-h", "-geometry 800x800 --help"}) {
    const Outcome r = runAgvsim(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out.rfind("usage: agvsim", 0), 0u) << args;
    for (const char* key : {"--help", "1 2 3", "P d D", "u n", "  v ", "  s ", "Space", "+ -", "  0 ", "x X y Y", "w W", "  a ",
                            "Ctrl+S", "  c ", "  f ", "Esc", "wheel", "dragging"})
      EXPECT_NE(r.out.find(key), std::string::npos) << args << ": " << key;
    // No dialogue: its title never shows, nor the end-of-input message.
    EXPECT_EQ(r.out.find("移動ロボット"), std::string::npos) << args;
    EXPECT_EQ(r.out.find("入力が終了した"), std::string::npos) << args;
  }
}

TEST(Usage, HelpNamesTheLanguageOptionAndItsVariable) {
  const Outcome r = runAgvsim("--help");
  for (const char* part : {"--lang ja|en", "--lang L", "AGVSIM_LANG", "English with --lang en"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

// The line of the mechanism keys stands in the column of the other keys, between
// the heading and the scheme keys, and lists every mechanism.
TEST(Usage, TheMechanismKeysLineListsEveryMechanismInTheKeyColumn) {
  const Outcome r = runAgvsim("--help");
  EXPECT_NE(r.out.find("Window keys:\n"
                       "  1 2 3        show the 2DW1C, 1FDW1FS, 1RDW1FS\n"
                       "  P d D        show scheme P"),
            std::string::npos)
      << r.out;
}


// The dialogue's path entry lists every family of the path table, filled into
// lines of at most 80 characters, its constants after the last.
TEST(Usage, ThePathEntryListsEveryFamilyWithinTheLineWidth) {
  const Outcome r = runAgvsim("--help");
  EXPECT_NE(r.out.find("  Input I=     path: 1 cosine, 2 cycloid, 3 quadratic, 4 cubic, 11 ellipse,\n"
                       "               12 Archimedes spiral, 13 cardioid, 14 rose, 15 circular arc,\n"
                       "               16 wavy circle; then the family's constants\n"
                       "  fn=  "),
            std::string::npos)
      << r.out;
  const size_t from = r.out.find("  Input I="), to = r.out.find("  fn=");
  ASSERT_LT(from, to);
  std::istringstream lines(r.out.substr(from, to - from));
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
