// The command-line reader and the one grammar of the numbers in options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// The whole text must be a number: an optional sign, digits with an optional point, and an
// optional exponent that has digits of its own. Blanks, hexadecimal, inf and nan, which strtod
// would accept, are refused. A number too large for a double is still well formed and reads as
// plus or minus HUGE_VAL, and one too small reads as 0, so range checks are a separate matter.
TEST(Options, DecimalNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1", true, 1},          {"+1", true, 1},         {"-2.5", true, -2.5},   {".5", true, 0.5},
      {"5.", true, 5},         {"1e3", true, 1000},     {"1E-3", true, 0.001},  {"-1.5e+2", true, -150},
      {"007", true, 7},        {"1e999", true, HUGE_VAL}, {"-1e999", true, -HUGE_VAL}, {"1e-999", true, 0},
      {"", false, 0},          {" 1", false, 0},        {"1 ", false, 0},       {"+", false, 0},
      {"-", false, 0},         {".", false, 0},         {"e5", false, 0},       {"1e", false, 0},
      {"1e+", false, 0},       {"1.2.3", false, 0},     {"++1", false, 0},      {"0x10", false, 0},
      {"0x1p-2", false, 0},    {"inf", false, 0},       {"-infinity", false, 0}, {"nan", false, 0},
      {"1,5", false, 0},       {"1\t", false, 0},       {"\n1", false, 0},      {"1f", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so an accepted text whose value was never stored fails the comparison
    // below.
    double v = -99.0;
    EXPECT_EQ(readdecimal(c.text, v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << "'" << c.text << "'";
    }
  }
  // -0 is the zero it stands for, so that it is refused and printed as 0
  for (const char* zero : {"-0", "-0.0", "-0e7", "-.0"}) {
    double v = 1.0;
    ASSERT_TRUE(readdecimal(zero, v)) << zero;
    EXPECT_EQ(v, 0.0) << zero;
    // -0.0 == 0.0 is true in floating point, so the comparison above cannot tell them apart; only
    // the sign bit can.
    EXPECT_FALSE(std::signbit(v)) << zero;
  }
}

TEST(Options, WholeNumbersInTheirRange) {
  // The range 0 to 16 includes both ends: 16 is accepted and 17 refused. The value counts, not the
  // spelling, so "3.0" and "1e1" are whole while "1e-1", being 0.1, is not. "1e999" passes
  // readdecimal as HUGE_VAL but is refused here.
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"3", true, 3},     {"+3", true, 3},    {"3.0", true, 3},   {"1e1", true, 10},  {"-0", true, 0},
      {"16", true, 16},   {"17", false, 0},   {"-1", false, 0},   {"2.5", false, 0},  {"1e-1", false, 0},
      {"0x3", false, 0},  {"1e999", false, 0}, {" 3", false, 0},
  };
  for (const Case& c : cases) {
    int v = -99;
    EXPECT_EQ(readwhole(c.text, 0, 16, v), c.ok) << "'" << c.text << "'";
    // A refused text must leave the variable untouched, hence the -99, which lies outside the
    // range.
    EXPECT_EQ(v, c.ok ? c.value : -99) << "'" << c.text << "'";
  }
}

// A table of two options, a flag that ends the reading (the help) and one
// that does not, read as a program reads it; a value absent is "(none)".
struct Read {
  std::string a, b;
  bool help = false;
  bool marks = false;
  OptionsResult result = optionsRead;
  std::string why;
};

Read readargs(std::vector<std::string> args) {
  const char* a = nullptr;
  const char* b = nullptr;
  Read r;
  const OptionRow rows[] = {{"--a", &a, nullptr},
                            {"--bee", &b, nullptr},
                            {"--help", nullptr, &r.help, nullptr, true},
                            {"--marks", nullptr, &r.marks}};
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  char why[256] = "";
  r.result = readoptions(static_cast<int>(args.size()), argv.data(), rows, 4, why, sizeof why);
  r.why = why;
  r.a = a ? a : "(none)";
  r.b = b ? b : "(none)";
  return r;
}

// Reading stops at the first flag or error, so order matters: "--help --nonsense" succeeds with
// help set, while "--nonsense --help" fails with help still false. Only the first '=' separates
// name from value, so "--bee=x=y" gives "x=y".
TEST(Options, ReadOnceLeftToRight) {
  struct Case {
    std::vector<std::string> args;
    OptionsResult result;
    const char* a;
    const char* b;
    bool help;
    const char* why;
  } cases[] = {
      {{}, optionsRead, "(none)", "(none)", false, ""},
      {{"--a", "1", "--bee", "2"}, optionsRead, "1", "2", false, ""},
      {{"--a=1", "--bee=x=y"}, optionsRead, "1", "x=y", false, ""},
      {{"--a="}, optionsRead, "", "(none)", false, ""},  // an empty value is a value (its reader refuses it)
      {{"--a", "--bee"}, optionsRead, "--bee", "(none)", false, ""},  // the next argument is the value
      {{"--a", "--help"}, optionsRead, "--help", "(none)", false, ""},
      {{"--help", "--nonsense"}, optionsRead, "(none)", "(none)", true, ""},  // a flag ends the reading
      {{"--a", "1", "--help"}, optionsRead, "1", "(none)", true, ""},
      {{"--nonsense", "--help"}, optionsWrong, "(none)", "(none)", false, "unknown argument '--nonsense'"},
      {{"--a"}, optionsWrong, "(none)", "(none)", false, "--a needs a value"},
      {{"--a", "1", "--a=2"}, optionsWrong, "1", "(none)", false, "--a given twice"},
      {{"--help=1"}, optionsWrong, "(none)", "(none)", false, "--help takes no value"},
      {{"--be", "1"}, optionsWrong, "(none)", "(none)", false, "unknown argument '--be'"},  // no abbreviations
      {{"--bees=1"}, optionsWrong, "(none)", "(none)", false, "unknown argument '--bees=1'"},
      {{"-a", "1"}, optionsWrong, "(none)", "(none)", false, "unknown argument '-a'"},
      {{"1"}, optionsWrong, "(none)", "(none)", false, "unknown argument '1'"},
  };
  for (const Case& c : cases) {
    const Read r = readargs(c.args);
    std::string shown;
    for (const std::string& s : c.args) shown += s + " ";
    EXPECT_EQ(r.result, c.result) << shown;
    EXPECT_EQ(r.why, c.why) << shown;
    // The values are compared for failed reads too: what was read before the error stays, so "--a
    // 1 --a=2" fails and still leaves "1".
    EXPECT_EQ(r.a, c.a) << shown;
    EXPECT_EQ(r.b, c.b) << shown;
    EXPECT_EQ(r.help, c.help) << shown;
  }
}

// Any flag but the help is one option among the others: what follows it is
// read as if it stood first (an option after it must not be lost), and it is
// given once.
TEST(Options, AnOrdinaryFlagLetsTheReadingGoOn) {
  struct Case {
    std::vector<std::string> args;
    OptionsResult result;
    const char* a;
    bool marks;
    bool help;
    const char* why;
  } cases[] = {
      {{"--marks", "--a", "1"}, optionsRead, "1", true, false, ""},
      {{"--a", "1", "--marks"}, optionsRead, "1", true, false, ""},
      {{"--marks", "--help", "--nonsense"}, optionsRead, "(none)", true, true, ""},
      {{"--marks", "--nonsense"}, optionsWrong, "(none)", true, false, "unknown argument '--nonsense'"},
      {{"--marks", "--a"}, optionsWrong, "(none)", true, false, "--a needs a value"},
      {{"--marks", "--marks"}, optionsWrong, "(none)", true, false, "--marks given twice"},
      {{"--marks=1"}, optionsWrong, "(none)", false, false, "--marks takes no value"},
  };
  for (const Case& c : cases) {
    const Read r = readargs(c.args);
    std::string shown;
    for (const std::string& s : c.args) shown += s + " ";
    EXPECT_EQ(r.result, c.result) << shown;
    EXPECT_EQ(r.why, c.why) << shown;
    EXPECT_EQ(r.a, c.a) << shown;
    EXPECT_EQ(r.marks, c.marks) << shown;
    EXPECT_EQ(r.help, c.help) << shown;
  }
}

// An option with a second slot (a grid's --study) takes a second value, and
// refuses a third; the others stay once-only beside it.
TEST(Options, ASecondSlotTakesOneMoreValue) {
  struct Case {
    std::vector<std::string> args;
    OptionsResult result;
    const char* first;
    const char* second;
    const char* why;
  } cases[] = {
      {{"--s", "x"}, optionsRead, "x", "(none)", ""},
      {{"--s", "x", "--s=y"}, optionsRead, "x", "y", ""},
      {{"--s=x", "--a", "1", "--s", "x"}, optionsRead, "x", "x", ""},  // the same text twice: its reader refuses it
      {{"--s", "x", "--s", "y", "--s", "z"}, optionsWrong, "x", "y", "--s given three times"},
      {{"--s", "x", "--a", "1", "--a", "2"}, optionsWrong, "x", "(none)", "--a given twice"},
  };
  for (const Case& c : cases) {
    const char* a = nullptr;
    const char* first = nullptr;
    const char* second = nullptr;
    const OptionRow rows[] = {{"--a", &a, nullptr}, {"--s", &first, nullptr, &second}};
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(&s[0]);
    char why[256] = "";
    const OptionsResult r = readoptions(static_cast<int>(args.size()), argv.data(), rows, 2, why, sizeof why);
    EXPECT_EQ(r, c.result) << c.args.size();
    EXPECT_STREQ(why, c.why);
    EXPECT_STREQ(first ? first : "(none)", c.first);
    EXPECT_STREQ(second ? second : "(none)", c.second);
  }
}

}  // namespace
