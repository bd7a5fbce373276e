// agvsim's worker count from AGVSIM_THREADS: one worker and many give the same
// console bytes, and a value that is not a whole number is reported on
// standard error while the default is used. The dialogue is fed from a pipe
// and the program is run without a display, so it ends where the window
// would open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Result {
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// runs agvsim on the dialogue answers in input with AGVSIM_THREADS set to threads.
Result runagvsim(const std::string& input, const std::string& threads) {
  static int calls = 0;
  const std::string base = testing::TempDir() + "agvsim_" + std::to_string(getpid()) + "_" +
                           std::to_string(calls++);
  const std::string in = base + "_in.txt", out = base + "_out.txt", err = base + "_err.txt";
  std::ofstream(in) << input;
  const std::string cmd = "env -u DISPLAY AGVSIM_THREADS='" + threads + "' " + AGVSIM_BIN + " <" + in +
                          " >" + out + " 2>" + err;
  std::system(cmd.c_str());
  Result r{slurp(out), slurp(err)};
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

}  // namespace
