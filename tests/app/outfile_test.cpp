// Output files written whole or not at all: which names are one file, and
// what a directory holds after each step of writing one.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/outfile.h"
#include "testdirs.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Two spellings of one file are one output, however they reach it.
TEST(OutFile, TwoNamesOfOneFileAreTheSame) {
  const std::string dir = freshdir("outfile", "same");
  ASSERT_EQ(std::system(("cd '" + dir + "' && echo old >a.csv && ln a.csv hard.csv && ln -s a.csv link.csv && "
                         "ln -s new.csv dangling.csv && mkdir d").c_str()), 0);
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"a.csv", "a.csv", true},        {"./a.csv", "a.csv", true},    {"d/../a.csv", "a.csv", true},
      {"d/.././a.csv", "a.csv", true}, {"link.csv", "a.csv", true},   {"hard.csv", "a.csv", true},
      {"new.csv", "new.csv", true},    {"dangling.csv", "new.csv", true}, {"d/../new.csv", "new.csv", true},
      {"a.csv", "b.csv", false},       {"d/a.csv", "a.csv", false},   {"new.csv", "a.csv", false},
  };
  for (const Case& c : cases) {
    OutFile a, b;
    const std::string nameA = dir + "/" + c.a, nameB = dir + "/" + c.b;
    ASSERT_EQ(outprepare(a, nameA.c_str()), 1) << c.a;
    ASSERT_EQ(outprepare(b, nameB.c_str()), 1) << c.b;
    EXPECT_EQ(outsame(a, b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(outsame(b, a), c.same) << c.b << " and " << c.a;
  }
  // an output not given, and a device written in place, are never the same as another
  OutFile none, a, nul1, nul2;
  const std::string nameA = dir + "/a.csv";
  ASSERT_EQ(outprepare(none, nullptr), 1);
  ASSERT_EQ(outprepare(a, nameA.c_str()), 1);
  ASSERT_EQ(outprepare(nul1, "/dev/null"), 1);
  ASSERT_EQ(outprepare(nul2, "/dev/null"), 1);
  EXPECT_FALSE(outsame(none, none));
  EXPECT_FALSE(outsame(none, a));
  EXPECT_FALSE(outsame(nul1, nul2));
  std::system(("rm -rf '" + dir + "'").c_str());
}

// The temporary file sits beside the target until the commit; a dropped
// output leaves nothing, and the earlier file stays as it was.
TEST(OutFile, NothingTakesTheNameBeforeTheCommit) {
  const std::string dir = freshdir("outfile", "steps");
  const std::string name = dir + "/out.csv";
  std::ofstream(name) << "old\n";
  for (const bool commit : {false, true}) {
    OutFile o;
    ASSERT_EQ(outprepare(o, name.c_str()), 1);
    EXPECT_EQ(direntries(dir), std::vector<std::string>{"out.csv"});
    ASSERT_EQ(outopen(o), 1);
    ASSERT_NE(o.f, nullptr);
    std::fputs("new\n", o.f);
    const std::vector<std::string> open = direntries(dir);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].rfind(".agvsim-", 0), 0u) << open[0];
    EXPECT_EQ(open[0].size(), std::strlen(".agvsim-XXXXXX")) << open[0];
    ASSERT_EQ(outfinish(o), 1);
    EXPECT_EQ(slurp(name), "old\n");
    if (commit) {
      ASSERT_EQ(outcommit(o), 1);
      outdrop(o);  // after the commit: nothing left to drop
      EXPECT_EQ(slurp(name), "new\n");
    } else {
      outdrop(o);
      EXPECT_EQ(slurp(name), "old\n");
    }
    EXPECT_EQ(direntries(dir), std::vector<std::string>{"out.csv"}) << (commit ? "committed" : "dropped");
  }
  // a missing directory: refused at the opening, nothing made
  OutFile missing;
  const std::string missingName = dir + "/no/out.csv";  // o keeps the name, not a copy
  ASSERT_EQ(outprepare(missing, missingName.c_str()), 1);
  EXPECT_EQ(outopen(missing), 0);
  EXPECT_EQ(missing.f, nullptr);
  EXPECT_EQ(direntries(dir), std::vector<std::string>{"out.csv"});
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
