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

// The commit of several outputs: a target that became a directory (or no
// longer a file the user may replace) is found before the first rename, so
// every earlier file stays; a rename that fails anyway (here: its temporary
// file taken away) keeps what was renamed before it. Either way one line names
// what was replaced and what was not.
TEST(OutFile, AFailedCommitNeverTakesAnEarlierFileAway) {
  struct Case {
    const char* what;
    const char* spoil;      // shell command run in the directory after the outputs are finished
    int spoiled;            // the output whose temporary file is taken away (-1: none)
    const char* contents[3];  // a.csv, b.svg, c.gif after the commit ("<dir>", "<fifo>": no file)
    const char* message;
  } cases[] = {
      {"the last target became a directory", "rm c.gif && mkdir c.gif && touch c.gif/x", -1, {"old\n", "old\n", "<dir>"},
       "cannot write DIR/c.gif: Is a directory\nagvsim-test: not replaced: DIR/a.csv, DIR/b.svg, DIR/c.gif\n"},
      {"the first target became a directory", "rm a.csv && mkdir a.csv", -1, {"<dir>", "old\n", "old\n"},
       "cannot write DIR/a.csv: Is a directory\nagvsim-test: not replaced: DIR/a.csv, DIR/b.svg, DIR/c.gif\n"},
      {"a target became a pipe", "rm b.svg && mkfifo b.svg", -1, {"old\n", "<fifo>", "old\n"},
       "cannot write DIR/b.svg: it is no longer a regular file\n"},
      {"a rename fails after the first", "", 1, {"new a.csv\n", "old\n", "old\n"},
       "agvsim-test: replaced: DIR/a.csv; not replaced: DIR/b.svg, DIR/c.gif\n"},
      {"nothing spoilt", "", -1, {"new a.csv\n", "new b.svg\n", "new c.gif\n"}, ""},
  };
  outstart("agvsim-test");
  const char* const names[] = {"a.csv", "b.svg", "c.gif"};
  for (const Case& c : cases) {
    const std::string dir = freshdir("outfile", "commit");
    std::string paths[3];
    OutFile outs[3];
    for (int i = 0; i < 3; ++i) {
      paths[i] = dir + "/" + names[i];
      std::ofstream(paths[i]) << "old\n";
      ASSERT_EQ(outprepare(outs[i], paths[i].c_str()), 1) << c.what;
      ASSERT_EQ(outopen(outs[i]), 1) << c.what;
      std::fprintf(outs[i].f, "new %s\n", names[i]);
      ASSERT_EQ(outfinish(outs[i]), 1) << c.what;
    }
    if (*c.spoil) {
      ASSERT_EQ(std::system(("cd '" + dir + "' && " + c.spoil).c_str()), 0) << c.what;
    }
    if (c.spoiled >= 0) {
      // the temporary file of that output is the one holding its text
      std::string temp;
      for (const std::string& n : direntries(dir))
        if (n.rfind(".agvsim-", 0) == 0 && slurp(dir + "/" + n) == std::string("new ") + names[c.spoiled] + "\n")
          temp = dir + "/" + n;
      ASSERT_FALSE(temp.empty()) << c.what;
      ASSERT_EQ(std::remove(temp.c_str()), 0) << c.what;
    }
    testing::internal::CaptureStderr();
    const int done = outcommitall(outs, 3);
    std::string err = testing::internal::GetCapturedStderr();
    for (size_t at; (at = err.find(dir)) != std::string::npos;) err.replace(at, dir.size(), "DIR");
    for (OutFile& o : outs) outdrop(o);
    EXPECT_EQ(done, *c.message ? 0 : 1) << c.what;
    if (*c.message) {
      EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    } else {
      EXPECT_EQ(err, "") << c.what;
    }
    std::vector<std::string> left = direntries(dir);
    EXPECT_EQ(left, (std::vector<std::string>{"a.csv", "b.svg", "c.gif"})) << c.what << ": nothing else left";
    for (int i = 0; i < 3; ++i) {
      struct stat st;
      ASSERT_EQ(lstat(paths[i].c_str(), &st), 0) << c.what << ": " << names[i];
      const std::string want = c.contents[i];
      if (want == "<dir>")
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what << ": " << names[i];
      else if (want == "<fifo>")
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.what << ": " << names[i];
      else
        EXPECT_EQ(slurp(paths[i]), want) << c.what << ": " << names[i];
    }
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  outstart("agvsim");  // the name the other tests' messages carry
}

// An output that names the file a call reads, however spelt, is that file;
// another file, a new one or a device is not.
TEST(OutFile, AnOutputNamingAnInputIsTheInput) {
  const std::string dir = freshdir("outfile", "input");
  ASSERT_EQ(std::system(("cd '" + dir + "' && echo 0,0 >in.csv && ln in.csv hard.csv && ln -s in.csv link.csv && "
                         "echo 0,0 >other.csv && mkdir d").c_str()), 0);
  const struct Case {
    const char* output;
    bool same;
  } cases[] = {
      {"in.csv", true},     {"./in.csv", true},    {"d/../in.csv", true}, {"link.csv", true},
      {"hard.csv", true},   {"other.csv", false},  {"new.csv", false},    {"d/in.csv", false},
  };
  const std::string input = dir + "/in.csv";
  for (const Case& c : cases) {
    OutFile o;
    const std::string name = dir + "/" + c.output;
    ASSERT_EQ(outprepare(o, name.c_str()), 1) << c.output;
    EXPECT_EQ(outisinput(o, input.c_str()), c.same) << c.output;
  }
  OutFile none, nul;
  ASSERT_EQ(outprepare(none, nullptr), 1);
  ASSERT_EQ(outprepare(nul, "/dev/null"), 1);
  EXPECT_FALSE(outisinput(none, input.c_str()));
  EXPECT_FALSE(outisinput(nul, "/dev/null"));  // a device is written in place, never replaced
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
