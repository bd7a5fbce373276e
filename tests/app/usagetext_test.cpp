// The usage texts: terminal widths, filled lists, and both programs' --help in
// English and in Japanese, asked for in every way and in any order.
#include "app/usagetext.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(UsageText, DisplayWidthCountsEastAsianWideCharactersTwice) {
  const struct {
    const char* text;
    int columns;
  } cases[] = {
      {"", 0},
      {"fn [Hz]", 7},
      {"経路", 4},                    // kanji
      {"サイクロイド", 12},            // katakana
      {"（既定 1）", 10},              // fullwidth parentheses, a blank and a digit
      {"0.2～5 [m]", 10},              // the fullwidth tilde
      {"，．、", 6},                   // the dialogue's punctuation
      {"ψ0=5° ζ=1.0 √ π", 15},        // Greek and symbols: one column each
      {"\xff""a", 2},                  // a byte that starts no character counts one
      {"\xe7\xb5", 2},                 // a character cut short: its bytes one each
  };
  for (const auto& c : cases) EXPECT_EQ(displaywidth(c.text), c.columns) << c.text;
  EXPECT_EQ(displaywidthof("経路ずれ d", 6), 4);  // the first two characters
}

std::string filled(const char* lead, const char* sep, std::initializer_list<const char*> items) {
  char* buf = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buf, &size);
  std::vector<const char*> v(items);
  printfilled(f, lead, 4, sep, v.data(), static_cast<int>(v.size()));
  std::fclose(f);
  std::string s(buf, size);
  std::free(buf);
  return s;
}

// A line is filled by columns, not bytes, and the mark a break leaves (the
// Japanese "、" takes two) stays within the width.
TEST(UsageText, FilledListsKeepEveryLineWithinTheWidthByColumns) {
  // 13 items of 6 columns (18 bytes) apart by "、": 8 per line of at most 80
  const char* w = "余弦関数 ";  // 4 kanji and a blank: 9 columns
  const std::string s = filled("xx", "、", {w, w, w, w, w, w, w, w, w, w, w, w, w});
  std::istringstream lines(s);
  int n = 0;
  for (std::string line; std::getline(lines, line); ++n) EXPECT_LE(displaywidth(line.c_str()), usageWidth) << line;
  EXPECT_EQ(n, 2) << s;
  // an item that ends exactly at the width stays there when it is the last
  const std::string last = filled(std::string(70, 'a').c_str(), ", ", {"bb", "cccccc"});
  EXPECT_EQ(last, std::string(70, 'a') + "bb, cccccc\n");
}

struct Help {
  int status;
  std::string out;
};

Help runhelp(const std::string& program, const std::string& args, const std::string& env) {
  const std::string out = testing::TempDir() + "help_" + std::to_string(getpid()) + ".txt";
  const std::string cmd = "env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANG -u AGVSIM_LANG " + env + " " + program +
                          " " + args + " </dev/null >" + out + " 2>&1";
  const int raw = std::system(cmd.c_str());
  std::ifstream f(out);
  std::stringstream text;
  text << f.rdbuf();
  std::remove(out.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// The help is English unless Japanese is asked for: --lang ja before or after
// --help, AGVSIM_LANG=ja, and for the exporter a Japanese locale, as its
// messages follow; --lang en wins over both, an unknown name gives English.
TEST(UsageText, TheHelpIsJapaneseWhenAskedForInAnyOrder) {
  const std::string agvsim = AGVSIM_BIN, exporter = AGVSIM_EXPORT;
  const struct {
    const std::string& program;
    const char* args;
    const char* env;
    bool japanese;
  } cases[] = {
      {agvsim, "--help", "", false},
      {agvsim, "--help --lang ja", "", true},
      {agvsim, "--lang ja --help", "", true},
      {agvsim, "-h --lang=ja", "", true},
      {agvsim, "-geometry 800x800 --help --lang ja", "", true},
      {agvsim, "--help", "AGVSIM_LANG=ja", true},
      {agvsim, "--help --lang en", "AGVSIM_LANG=ja", false},
      {agvsim, "--help", "LANG=ja_JP.UTF-8", false},  // the window program's help asks, its locale does not
      {agvsim, "--help --lang xx", "", false},
      {exporter, "--help", "", false},
      {exporter, "--help --lang ja", "", true},
      {exporter, "--path 1 --help --lang=ja --bogus", "", true},
      {exporter, "--lang ja --help", "", true},
      {exporter, "--help", "AGVSIM_LANG=ja", true},
      {exporter, "--help", "LANG=ja_JP.UTF-8", true},
      {exporter, "--help --lang en", "LANG=ja_JP.UTF-8", false},
      {exporter, "--help", "AGVSIM_LANG=en LANG=ja_JP.UTF-8", false},
  };
  for (const auto& c : cases) {
    const Help h = runhelp(c.program, c.args, c.env);
    const std::string what = c.program + " " + c.args + " " + c.env;
    EXPECT_EQ(h.status, 0) << what;
    EXPECT_EQ(h.out.rfind(c.japanese ? "使い方: agvsim" : "usage: agvsim", 0), 0u) << what << "\n" << h.out;
  }
}

// every "--option" the text names, and the window keys of its key column
std::set<std::string> optionsnamed(const std::string& text) {
  std::set<std::string> names;
  const std::regex option("--[a-z][a-z-]*[a-z]");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

// The Japanese help of each program fits 80 terminal columns, names every
// option the English one names, and has every line of keys the English has.
TEST(UsageText, TheJapaneseHelpFitsTheTerminalAndNamesWhatTheEnglishNames) {
  for (const std::string program : {AGVSIM_BIN, AGVSIM_EXPORT}) {
    const std::string en = runhelp(program, "--help", "").out, ja = runhelp(program, "--help --lang ja", "").out;
    std::istringstream lines(ja);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(displaywidth(line.c_str()), usageWidth) << program << ": " << line;
    EXPECT_EQ(optionsnamed(ja), optionsnamed(en)) << program;
    std::istringstream enlines(en);
    for (std::string line; std::getline(enlines, line);) {
      // a key's line: two blanks, the keys, blanks to column 15 ("  P d D        show ...")
      if (line.size() > 15 && line.compare(0, 2, "  ") == 0 && line[2] != ' ' && line[2] != '-' &&
          line.compare(13, 2, "  ") == 0 && line.find("Input") == std::string::npos) {
        const std::string keys = line.substr(0, 15);
        if (keys == "  any key      ") continue;  // "任意キー" in Japanese
        EXPECT_NE(ja.find("\n" + keys), std::string::npos) << program << ": " << keys;
      }
    }
  }
}

}  // namespace
