// agvsim's worker count from AGVSIM_THREADS: one worker and many give the same
// console bytes, and a value that is not a whole number is reported on
// standard error while the default is used. The dialogue is fed from a pipe
// and the program is run without a display, so it ends where the window
// would open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Result {
  std::string out, err;
  int status;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// runs agvsim on the dialogue answers in input with AGVSIM_THREADS set to
// threads, the arguments args and the further variables env (VAR=value ...).
Result runagvsim(const std::string& input, const std::string& threads, const std::string& args = "",
                 const std::string& env = "") {
  static int calls = 0;
  const std::string base = testing::TempDir() + "agvsim_" + std::to_string(getpid()) + "_" +
                           std::to_string(calls++);
  const std::string in = base + "_in.txt", out = base + "_out.txt", err = base + "_err.txt";
  std::ofstream(in) << input;
  const std::string cmd = "env -u DISPLAY -u AGVSIM_LANG AGVSIM_THREADS='" + threads + "' " + env + " " +
                          AGVSIM_BIN + " " + args + " <" + in + " >" + out + " 2>" + err;
  const int raw = std::system(cmd.c_str());
  Result r{slurp(out), slurp(err), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

TEST(Main, WorkerCountChangesNoConsoleByte) {
  struct Case {
    const char* input;
    const char* printed;  // shows that the case took its path
  } cases[] = {
      {"1\n1 2 2\n1\n", "AGV=2 計算終わり 次はAGV=3を計算"},
      // a circle that overflows the store, then the cosine
      {"15\n12 1.1\n1\n1\n1 2 2\n1\n", "AGV=1 刻み数NN=3000>=3000=MAX"},
  };
  for (const Case& c : cases) {
    const Result one = runagvsim(c.input, "1");
    EXPECT_NE(one.out.find(c.printed), std::string::npos) << one.out;
    for (const char* many : {"8", "15", "40"}) {
      const Result r = runagvsim(c.input, many);
      EXPECT_EQ(r.out, one.out) << many;
      EXPECT_EQ(r.err, one.err) << many;
    }
  }
}

TEST(Main, WorkerCountThatIsNoWholeNumberIsReportedAndTheDefaultUsed) {
  const Result one = runagvsim("1\n1 2 2\n1\n", "1");
  for (const char* bad : {"0", "abc", "", "-4", "2.0"}) {
    const Result r = runagvsim("1\n1 2 2\n1\n", bad);
    EXPECT_EQ(r.out, one.out) << "'" << bad << "'";
    const std::string message = std::string("agvsim: AGVSIM_THREADS=") + bad + " is not a whole number >= 1";
    EXPECT_EQ(r.err.rfind(message, 0), 0u) << "'" << bad << "': " << r.err;
  }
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

// A first pass (up to where the window would open) in the language the option
// or else the variable names; Japanese output is the default's, byte for byte.
TEST(Main, LanguageFromTheOptionElseTheVariable) {
  const char* const input = "1\n1 2 2\n1\n";
  const Result japanese = runagvsim(input, "1");
  ASSERT_EQ(japanese.out.rfind("\n\n移動ロボット(AGV)の走行のフィードバック制御", 0), 0u) << japanese.out;
  struct Case {
    const char* args;
    const char* env;
    bool english;
  } cases[] = {
      {"--lang en", "", true},
      {"--lang=en", "", true},
      {"", "AGVSIM_LANG=en", true},
      {"--lang en", "AGVSIM_LANG=ja", true},
      {"--lang ja", "AGVSIM_LANG=en", false},
      {"", "AGVSIM_LANG=ja", false},
      {"", "AGVSIM_LANG=", false},
      // the dialogue stays Japanese whatever the locale
      {"", "LANG=en_US.UTF-8", false},
      {"", "LC_ALL=C LC_MESSAGES=C LANG=C", false},
  };
  const Result english = runagvsim(input, "1", "--lang en");
  EXPECT_EQ(english.out.rfind("\n\nFeedback control of the motion of mobile robots (AGV)", 0), 0u) << english.out;
  const size_t at = firstJapanese(english.out);
  EXPECT_EQ(at, std::string::npos) << english.out.substr(at == std::string::npos ? 0 : at, 80);
  // the same lines: the same count of line breaks
  EXPECT_EQ(std::count(english.out.begin(), english.out.end(), '\n'),
            std::count(japanese.out.begin(), japanese.out.end(), '\n'));
  for (const Case& c : cases) {
    const Result r = runagvsim(input, "1", c.args, c.env);
    const std::string what = std::string(c.args) + " " + c.env;
    EXPECT_EQ(r.out, c.english ? english.out : japanese.out) << what;
    EXPECT_EQ(r.err, japanese.err) << what;
  }
}

TEST(Main, UnknownLanguageEndsWithStatusTwoBeforeTheDialogue) {
  struct Case {
    const char* args;
    const char* env;
    const char* message;
  } cases[] = {
      {"--lang fr", "", "agvsim: unknown language 'fr' (ja, en)\n"},
      {"--lang=de", "AGVSIM_LANG=en", "agvsim: unknown language 'de' (ja, en)\n"},
      {"", "AGVSIM_LANG=fr", "agvsim: AGVSIM_LANG: unknown language 'fr' (ja, en)\n"},
      {"--lang", "", "agvsim: --lang needs a language (ja, en)\n"},
  };
  for (const Case& c : cases) {
    const Result r = runagvsim("1\n1 2 2\n1\n", "1", c.args, c.env);
    const std::string what = std::string(c.args) + " " + c.env;
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(r.err, c.message) << what;
  }
}

const std::string laneChange = std::string(AGVSIM_EXAMPLES) + "/lane-change.csv";

// With --points the menu offers path 5; choosing it shows the file and its
// points and goes on to fn, and the runs are computed. Without it, 5 is no path.
TEST(Main, APointsFileOffersPathFiveWhichGoesStraightOnToFn) {
  const Result r = runagvsim("5\n1\n", "1", "--lang en --points " + laneChange);
  const std::string chosen = "\n I=5  : spline through points y(x) chosen  points file " + laneChange + " points 9"
                             "\n(3) P:path known/FBC";
  EXPECT_NE(r.out.find("\n I=4  : cubic y=A*(x/L)^3 \n I=5  : spline through points y(x) \n I=11 : ellipse"),
            std::string::npos)
      << r.out;
  const size_t at = r.out.find(chosen);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_LT(at, r.out.find("(4) natural frequency [Hz] of the FBC loop"));
  EXPECT_NE(r.out.find(" (3-5)  spline through points y(x) " + laneChange + " points 9"), std::string::npos);
  EXPECT_NE(r.out.find("computation finished"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("try again"), std::string::npos);
  const Result without = runagvsim("5\n1\n1 2 2\n1\n", "1", "--lang en");
  EXPECT_NE(without.out.find("\n I=5  try again"), std::string::npos) << without.out;
  EXPECT_EQ(without.out.find("spline"), std::string::npos);
}

TEST(Main, ARefusedPointsFileEndsWithStatusTwoBeforeTheDialogue) {
  const std::string bad = testing::TempDir() + "bad_points_" + std::to_string(getpid()) + ".csv";
  std::ofstream(bad) << "x,y\n0,0\n1,1\n1,2\n";
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--points " + bad,
       bad + ":4: x=1 is not greater than the previous point's x=1; x must increase strictly\n"},
      {"--points=" + bad,
       bad + ":4: x=1 is not greater than the previous point's x=1; x must increase strictly\n"},
      {"--points", "agvsim: --points needs a file name\n"},
      {"--points " + laneChange + " --points " + laneChange, "agvsim: --points given twice\n"},
  };
  for (const Case& c : cases) {
    const Result r = runagvsim("5\n1\n", "1", "--lang en " + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
  }
  std::remove(bad.c_str());
}

}  // namespace
