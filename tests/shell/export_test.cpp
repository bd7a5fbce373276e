// The exporter as a user runs it: output format, the reference numbers of the
// cosine path, and what it does with refused input and paths that cannot be stored.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
  int status;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// runs the exporter with args; env, when given, is put before the command (VAR=value ...).
Result runexport(const std::string& args, const std::string& env = "") {
  // ctest runs the tests of this file in parallel processes: names of their own.
  static int calls = 0;
  const std::string dir = testing::TempDir() + "export_" + std::to_string(getpid()) + "_" +
                          std::to_string(calls++);
  const std::string out = dir + "_out.txt", err = dir + "_err.txt";
  const std::string cmd = (env.empty() ? "" : env + " ") + std::string(AGVSIM_EXPORT) + " " + args +
                          " >" + out + " 2>" + err;
  const int raw = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> v;
  std::stringstream ss(s);
  std::string l;
  while (std::getline(ss, l)) v.push_back(l);
  return v;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> v;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, ',')) v.push_back(f);
  if (!line.empty() && line.back() == ',') v.push_back("");
  return v;
}

bool near(double got, double want) {
  return std::fabs(got - want) <= 1e-9 * std::fabs(want) + 1e-15;
}

// The fifteen runs of the cosine path with its defaults at fn = 1.
const char* const cosineTable[] = {
    "1,0,185,9.219603091,1.01117636e-05,0,0",
    "1,1,369,18.43919524,6.0867942e-06,0,0",
    "1,2,192,9.556164101,0.03988059672,0.05960732243,0.02495881246",
    "1,3,378,18.88815532,0.02581463881,0.04412870732,0.01945524777",
    "1,4,192,9.556164101,0.03988059672,0.05960732243,0.02495881246",
    "2,0,327,16.38828372,9.156043483e-06,0,0",
    "2,1,650,32.56918869,9.215980927e-06,0,0",
    "2,2,329,16.46083851,0.003458308015,0.005139609526,0.003074175409",
    "2,3,214,10.745,3.904495988,0.7149429934,0.3369374249",
    "2,4,327,16.39085508,9.226150169e-05,0.0002186892675,0.000105939631",
    "3,0,208,10.3708737,5.655730702e-07,0,0",
    "3,1,369,18.43919524,6.0867942e-06,0,0",
    "3,2,209,10.40232072,0.004588823809,0.005802764105,0.00328044951",
    "3,3,33,1.685,3.936048263,0.5512709207,0.1833572981",
    "3,4,208,10.37103174,9.851182222e-05,0.0002477689488,0.0001338300524",
};

TEST(Export, CosineDefaultsReproduceTheReferenceTable) {
  const Result r = runexport("--path 1 --params 1,2,2 --fn 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> l = lines(r.out);
  ASSERT_EQ(l.size(), 18u) << r.out;
  EXPECT_EQ(l[0].rfind("# path I=1 uf=4 sf=9.219570645 x0=0 y0=0 th0=0 xe=4 ye=0 the=0", 0), 0u)
      << l[0];
  EXPECT_EQ(l[1],
            "# gains Kd1=29.6088132 Kth1=14.13716694 KI1=2.094395102 Kd2=248.0502134 "
            "Kth2=118.4352528 Kfi2=18.84955592 Kd3=248.0502134 Kth3=118.4352528 Kfi3=18.84955592");
  EXPECT_EQ(l[2], "agv,mode,count,end_time,end_dist,max_abs_d,rms_d");
  for (int i = 0; i < 15; ++i) {
    const std::vector<std::string> got = fields(l[3 + i]), want = fields(cosineTable[i]);
    ASSERT_EQ(got.size(), 7u) << l[3 + i];
    for (int j = 0; j < 3; ++j) EXPECT_EQ(got[j], want[j]) << "row " << cosineTable[i];
    for (int j = 3; j < 7; ++j)
      EXPECT_PRED2(near, std::stod(got[j]), std::stod(want[j])) << "row " << cosineTable[i];
  }
  // Progress of the batch goes to standard error.
  EXPECT_NE(r.err.find("AGV=1 計算終わり 次はAGV=2を計算"), std::string::npos);
  EXPECT_NE(r.err.find("AGV=2 計算終わり 次はAGV=3を計算"), std::string::npos);
}

TEST(Export, SamplesFileHoldsEveryRecordedSample) {
  const std::string file = testing::TempDir() + "export_samples_" + std::to_string(getpid()) + ".csv";
  std::remove(file.c_str());
  const Result r = runexport("--path 1 --params 1,2,2 --fn 1 --samples " + file);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> l = lines(slurp(file));
  std::remove(file.c_str());
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], "agv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d");
  // counts from the reference table: samples 0..count of every run
  int expected = 0;
  for (const char* row : cosineTable) expected += std::stoi(fields(row)[2]) + 1;
  ASSERT_EQ(static_cast<int>(l.size()), 1 + expected);

  int reference = 0, feedback = 0;
  for (size_t i = 1; i < l.size(); ++i) {
    const std::vector<std::string> f = fields(l[i]);
    ASSERT_EQ(f.size(), 19u) << l[i];
    const int mode = std::stoi(f[1]);
    if (mode < 2) {
      ++reference;
      for (int j = 11; j < 19; ++j) EXPECT_EQ(f[j], "") << l[i];
    } else {
      ++feedback;
      EXPECT_NE(f[18], "") << l[i];
    }
  }
  EXPECT_GT(reference, 0);
  EXPECT_GT(feedback, 0);
  // Sample 1 of a run is at dt; the last sample of run 3 of the 1RDW1FS at its end time 1.685.
  bool sawStart = false, sawEnd = false;
  for (size_t i = 1; i < l.size(); ++i) {
    const std::vector<std::string> f = fields(l[i]);
    if (f[0] == "1" && f[1] == "0" && f[2] == "1") {
      EXPECT_EQ(f[3], "0.05");
      sawStart = true;
    }
    if (f[0] == "3" && f[1] == "3" && f[2] == "33") {
      EXPECT_EQ(f[3], "1.685");
      sawEnd = true;
    }
    // run 3 starts with straight steering on a path whose start curvature is pi^2
    if (f[0] == "2" && f[1] == "3" && f[2] == "0") {
      EXPECT_PRED2(near, std::stod(f[15]), -std::atan(9.869604401));
    }
  }
  EXPECT_TRUE(sawStart);
  EXPECT_TRUE(sawEnd);
}

TEST(Export, OverflowingPathPrintsBothMessagesAndNothingOnStandardOutput) {
  const std::string file = testing::TempDir() + "export_overflow_" + std::to_string(getpid()) + ".csv";
  std::remove(file.c_str());
  const Result r = runexport("--path 15 --params 12,1.1 --fn 1 --samples " + file);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("\ncaltraj() I=15 AGV=1 刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し"
                       "\n経路長=82.938 長過ぎる．経路パラメータ設定し直し"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("計算終わり"), std::string::npos);
  EXPECT_FALSE(std::ifstream(file).good());
}

TEST(Export, TooLongPathPrintsTheLengthMessageOnce) {
  const Result r = runexport("--path 15 --params 20,1.2 --fn 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::string msg = "\n経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し";
  const size_t at = r.err.find(msg);
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(msg, at + 1), std::string::npos);
}

// Values the console dialogue refuses are refused here too, with one line naming them.
TEST(Export, RefusedValuesExitWithStatusTwoAndOneLine) {
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"--path 1 --params 1,-2,2 --fn 1", "L=-2"},
      {"--path 1 --params 1,0,2 --fn 1", "L=0"},
      {"--path 1 --params 1,2,nan --fn 1", "n=nan"},
      {"--path 11 --params 2,0 --fn 1", "B=0"},
      {"--path 13 --params inf --fn 1", "A=inf"},
      {"--path 15 --params 0,1 --fn 1", "R=0"},
      {"--path 1 --params 1,2,2 --fn 0", "fn=0"},
      {"--path 1 --params 1,2,2 --fn -1", "fn=-1"},
      {"--path 1 --params 1,2,2 --fn nan", "fn=nan"},
      {"--path 1 --params 1,2,2 --fn 1e200", "fn=1e+200 refused: its feedback gains overflow"},
      {"--path 1 --params 1,2,2 --fn 1e-300", "fn=1e-300 refused: its feedback gains underflow to 0"},
  };
  for (const Case& c : cases) {
    const Result r = runexport(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(lines(r.err).size(), 1u) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
  }
}

TEST(Export, ZeroAmplitudesStayAllowed) {
  // A straight line along x and a plain circle.
  EXPECT_EQ(runexport("--path 1 --params 0,2,1 --fn 1").status, 0);
  EXPECT_EQ(runexport("--path 16 --params 0,0 --fn 1").status, 0);
}

TEST(Export, WrongCommandLinePrintsUsageOnStandardError) {
  const char* cases[] = {
      "",
      "--path 1 --params 1,2,2",
      "--path 1 --fn 1",
      "--path 5 --params 1,2 --fn 1",
      "--path x --params 1,2,2 --fn 1",
      "--path 1 --params 1,2 --fn 1",
      "--path 1 --params 1,2,2,3 --fn 1",
      "--path 1 --params 1,two,2 --fn 1",
      "--path 1 --params 1,2,2 --fn 1Hz",
      "--path 1 --params 1,2,2 --fn 1 --speed 3",
      "--path 1 --params 1,2,2 --fn",
      "--path 1 --path 1 --params 1,2,2 --fn 1",
  };
  for (const char* args : cases) {
    const Result r = runexport(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find("usage: agvsim-export --path I --params a[,b[,c]] --fn F"), std::string::npos)
        << args;
  }
}

// One worker and the default number print the same bytes: every family with
// its defaults, a path that overflows, runs that stop being numbers, and the
// samples file.
TEST(Export, OneWorkerAndTheDefaultPrintTheSameBytes) {
  const char* cases[] = {
      "--path 1 --params 1,2,2 --fn 1",   "--path 2 --params 2,2 --fn 1",
      "--path 3 --params 1,1 --fn 1",     "--path 4 --params 1,2 --fn 1",
      "--path 11 --params 2,1 --fn 1",    "--path 12 --params 1,2 --fn 1",
      "--path 13 --params 1 --fn 1",      "--path 14 --params 1,3 --fn 1",
      "--path 15 --params 1,1 --fn 1",    "--path 16 --params 0.2,4 --fn 1",
      "--path 15 --params 12,1.1 --fn 1", "--path 14 --params 1,3 --fn 50",
  };
  for (const char* args : cases) {
    const Result one = runexport(std::string(args) + " --threads 1");
    const Result many = runexport(args);
    EXPECT_EQ(many.status, one.status) << args;
    EXPECT_EQ(many.out, one.out) << args;
    EXPECT_EQ(many.err, one.err) << args;
  }
  const std::string file = testing::TempDir() + "export_workers_" + std::to_string(getpid());
  ASSERT_EQ(runexport("--path 11 --params 2,1 --fn 2 --threads 1 --samples " + file + "_1.csv").status, 0);
  ASSERT_EQ(runexport("--path 11 --params 2,1 --fn 2 --samples " + file + "_n.csv").status, 0);
  const std::string samples = slurp(file + "_1.csv");
  EXPECT_GT(samples.size(), 100000u);
  EXPECT_TRUE(samples == slurp(file + "_n.csv"));
  std::remove((file + "_1.csv").c_str());
  std::remove((file + "_n.csv").c_str());
}

TEST(Export, WorkerCountMustBeAWholeNumberFromOne) {
  const std::string path = "--path 3 --params 1,1 --fn 1";
  // The option: a wrong value is a wrong command line.
  for (const char* bad : {"0", "-2", "2.5", "x", "3x", "''"}) {
    const Result r = runexport(path + " --threads " + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_NE(r.err.find("--threads needs a whole number >= 1"), std::string::npos) << bad << r.err;
    EXPECT_NE(r.err.find("usage: agvsim-export"), std::string::npos) << bad;
  }
  // The variable: one line naming it.
  for (const char* bad : {"0", "abc", "''", "1.5"}) {
    const Result r = runexport(path, std::string("AGVSIM_THREADS=") + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_EQ(lines(r.err).size(), 1u) << bad << ": " << r.err;
    EXPECT_EQ(r.err.rfind("agvsim-export: AGVSIM_THREADS=", 0), 0u) << bad << ": " << r.err;
  }
  // The option wins over the variable; a large count is capped, not refused.
  const Result base = runexport(path + " --threads 1");
  ASSERT_EQ(base.status, 0) << base.err;
  EXPECT_EQ(runexport(path + " --threads 2", "AGVSIM_THREADS=abc").out, base.out);
  EXPECT_EQ(runexport(path + " --threads 1000", "").out, base.out);
  EXPECT_EQ(runexport(path, "AGVSIM_THREADS=64").out, base.out);
}

// --lang en (or AGVSIM_LANG=en): the computation's messages in English, the
// extra English line of the Japanese messages left out, the tables the same.
TEST(Export, EnglishMessagesTakeThePlaceOfTheExtraLine) {
  struct Case {
    const char* args;
    const char* japanese;  // the message in Japanese, followed by the extra line
    const char* english;   // the same message in English, alone
  } cases[] = {
      {"--path 15 --params 20,1.2 --fn 1",
       "\n経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し\n"
       "agvsim-export: path 15 is 150.8 m long",
       "\npath number I=15 path length sf=150.7964>150.0000=smax is beyond the limit. set the path again\n"},
      {"--path 15 --params 12,1.1 --fn 1",
       "\n経路長=82.938 長過ぎる．経路パラメータ設定し直し\nagvsim-export: a run on path 15 needs more than 3000 samples",
       "\ncaltraj() I=15 AGV=1 sample count NN=3000>=3000=MAX path too long. set the path again"
       "\npath length=82.938 too long. set the path parameters again\n"},
  };
  for (const Case& c : cases) {
    const Result ja = runexport(c.args);
    EXPECT_EQ(ja.status, 2) << c.args;
    EXPECT_NE(ja.err.find(c.japanese), std::string::npos) << ja.err;
    for (const char* env : {"", "AGVSIM_LANG=en"}) {
      const Result en = runexport(std::string(c.args) + (*env ? "" : " --lang en"), env);
      EXPECT_EQ(en.status, 2) << c.args;
      EXPECT_EQ(en.out, "") << c.args;
      // the English message ends the output: no extra line after it
      ASSERT_GE(en.err.size(), std::string(c.english).size()) << en.err;
      EXPECT_EQ(en.err.substr(en.err.size() - std::string(c.english).size()), c.english) << en.err;
      EXPECT_EQ(en.err.find("agvsim-export:"), std::string::npos) << en.err;
    }
  }
  const Result ja = runexport("--path 1 --params 1,2,2 --fn 1");
  const Result en = runexport("--path 1 --params 1,2,2 --fn 1 --lang en");
  EXPECT_EQ(en.status, 0);
  EXPECT_EQ(en.out, ja.out);
  EXPECT_NE(en.err.find("AGV=1 finished, next AGV=2 is computed"), std::string::npos) << en.err;
  // the exporter's own English lines stay as they are
  EXPECT_EQ(runexport("--path 1 --params 1,2,2 --fn 0 --lang en").err, runexport("--path 1 --params 1,2,2 --fn 0").err);
}

TEST(Export, UnknownLanguageExitsWithStatusTwo) {
  const Result r = runexport("--path 1 --params 1,2,2 --fn 1 --lang fr");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "agvsim-export: --lang fr is no language; the languages are: ja en\n");
  EXPECT_EQ(runexport("--path 1 --params 1,2,2 --fn 1", "AGVSIM_LANG=xx").status, 2);
}

TEST(Export, HelpPrintsUsageOnStandardOutput) {
  const Result r = runexport("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: agvsim-export --path I --params a[,b[,c]] --fn F", 0), 0u);
  EXPECT_EQ(r.err, "");
}

TEST(Export, HelpNamesTheLanguageOption) {
  EXPECT_NE(runexport("--help").out.find("--lang L"), std::string::npos);
}

}  // namespace

namespace {

// The table rows of a run's output (lines after the header), and the lines of a
// study's output split into its blocks: each block's '# gains' line and rows.
struct StudyBlock {
  std::string gains;
  std::vector<std::string> rows;
};

std::vector<StudyBlock> studyblocks(const std::vector<std::string>& l) {
  std::vector<StudyBlock> blocks;
  for (size_t i = 1; i < l.size(); ++i) {
    if (l[i].rfind("# gains ", 0) == 0) {
      blocks.push_back({l[i], {}});
    } else if (!blocks.empty() && l[i].rfind("fn,agv,", 0) != 0) {
      blocks.back().rows.push_back(l[i]);
    }
  }
  return blocks;
}

// a row without its leading fn field
std::string withoutfn(const std::string& row) { return row.substr(row.find(',') + 1); }

std::string tempname(const std::string& what) {
  static int calls = 0;
  return testing::TempDir() + "export_" + what + "_" + std::to_string(getpid()) + "_" +
         std::to_string(calls++);
}

}  // namespace

// Each block of a study, without its fn column, is the single run of that value.
TEST(ExportStudy, EveryBlockEqualsTheSingleRunOfItsValue) {
  const char* const values[] = {"0.5", "2"};
  const std::string studySamples = tempname("study") + ".csv";
  const Result study = runexport("--path 1 --params 1,2,2 --fn 0.5,2 --samples " + studySamples);
  ASSERT_EQ(study.status, 0) << study.err;
  const std::vector<std::string> sl = lines(study.out);
  ASSERT_EQ(sl.size(), 1u + 2u * 16u + 1u) << study.out;
  EXPECT_EQ(sl[2], "fn,agv,mode,count,end_time,end_dist,max_abs_d,rms_d");
  const std::vector<StudyBlock> blocks = studyblocks(sl);
  ASSERT_EQ(blocks.size(), 2u);
  const std::vector<std::string> samples = lines(slurp(studySamples));
  std::remove(studySamples.c_str());
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples[0], "fn,agv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d");

  size_t at = 1;  // next study sample line
  for (int v = 0; v < 2; ++v) {
    const std::string singleSamples = tempname("single") + ".csv";
    const Result single =
        runexport(std::string("--path 1 --params 1,2,2 --fn ") + values[v] + " --samples " + singleSamples);
    ASSERT_EQ(single.status, 0) << single.err;
    const std::vector<std::string> l = lines(single.out);
    ASSERT_EQ(l.size(), 18u);
    EXPECT_EQ(sl[0], l[0]);
    EXPECT_EQ(blocks[v].gains, l[1]);
    ASSERT_EQ(blocks[v].rows.size(), 15u);
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(blocks[v].rows[i].substr(0, blocks[v].rows[i].find(',')), values[v]);
      EXPECT_EQ(withoutfn(blocks[v].rows[i]), l[3 + i]) << "fn " << values[v];
    }
    const std::vector<std::string> one = lines(slurp(singleSamples));
    std::remove(singleSamples.c_str());
    ASSERT_GT(one.size(), 1u);
    ASSERT_LE(at + one.size() - 1, samples.size());
    for (size_t k = 1; k < one.size(); ++k, ++at) {
      ASSERT_EQ(samples[at].substr(0, samples[at].find(',')), values[v]);
      ASSERT_EQ(withoutfn(samples[at]), one[k]) << "fn " << values[v] << " sample line " << k;
    }
  }
  EXPECT_EQ(at, samples.size());
}

// a:b:c runs a + i c for i = 0 .. floor((b - a)/c + 1e-9); one value is a plain run.
TEST(ExportStudy, RangesGiveTheirValuesAndOneValueIsAPlainRun) {
  struct Case {
    const char* fn;
    std::vector<std::string> values;
  } cases[] = {
      {"0.5:4:0.5", {"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4"}},
      {"0.1:0.3:0.1", {"0.1", "0.2", "0.3"}},
      {"1:1.9:0.5", {"1", "1.5"}},
      {"3,1", {"3", "1"}},
  };
  for (const Case& c : cases) {
    const Result r = runexport(std::string("--path 11 --params 2,1 --fn ") + c.fn);
    ASSERT_EQ(r.status, 0) << c.fn << ": " << r.err;
    const std::vector<StudyBlock> blocks = studyblocks(lines(r.out));
    ASSERT_EQ(blocks.size(), c.values.size()) << c.fn;
    for (size_t v = 0; v < blocks.size(); ++v) {
      ASSERT_EQ(blocks[v].rows.size(), 15u) << c.fn;
      for (const std::string& row : blocks[v].rows) EXPECT_EQ(fields(row)[0], c.values[v]) << c.fn;
    }
  }
  const Result range = runexport("--path 11 --params 2,1 --fn 1:1.4:0.5");
  const Result single = runexport("--path 11 --params 2,1 --fn 1");
  ASSERT_EQ(single.status, 0);
  EXPECT_EQ(range.status, 0);
  EXPECT_EQ(range.out, single.out);
}

// A refused value anywhere in the list stops everything before the first batch.
TEST(ExportStudy, RefusedValueStopsBeforeAnythingIsComputed) {
  struct Case {
    const char* fn;
    const char* named;
  } cases[] = {
      {"1,0", "fn=0"},       {"1,2,-1", "fn=-1"},     {"0.5,nan", "fn=nan"},
      {"2,inf", "fn=inf"},   {"1,1e200", "fn=1e+200"}, {"-1:1:0.5", "fn=-1"},
  };
  for (const Case& c : cases) {
    const std::string file = tempname("refused") + ".csv";
    const Result r = runexport(std::string("--path 1 --params 1,2,2 --fn ") + c.fn + " --samples " + file);
    EXPECT_EQ(r.status, 2) << c.fn;
    EXPECT_EQ(r.out, "") << c.fn;
    EXPECT_EQ(lines(r.err).size(), 1u) << c.fn << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.fn << ": " << r.err;
    EXPECT_FALSE(std::ifstream(file).good()) << c.fn;
  }
  // A positive, finite fn that is refused says why: its gains overflow.
  EXPECT_NE(runexport("--path 1 --params 1,2,2 --fn 1e200").err.find("gains overflow"), std::string::npos);
}

TEST(ExportStudy, MalformedListsAndRangesPrintUsage) {
  const char* cases[] = {"1,,2", "1,", ",1", "1:2", "1:2:3:4", "1:0:1", "1:2:0", "1:2:-1",
                         "1:2:nan", "1:inf:1", "0.001:4:0.001", "1,2:3:1", "a:b:c"};
  for (const char* fn : cases) {
    const Result r = runexport(std::string("--path 1 --params 1,2,2 --fn ") + fn);
    EXPECT_EQ(r.status, 2) << fn;
    EXPECT_EQ(r.out, "") << fn;
    EXPECT_NE(r.err.find("usage: agvsim-export"), std::string::npos) << fn;
    EXPECT_EQ(r.err.find("計算終わり"), std::string::npos) << fn;
  }
}

// A path that cannot be computed: the Japanese message, then one English line
// saying what to change; standard error ends with a line break.
TEST(ExportFailure, EnglishLineFollowsTheMessage) {
  struct Case {
    const char* args;
    const char* japanese;
    const char* english;
  } cases[] = {
      {"--path 15 --params 20,1.2 --fn 1", "smax限界を超えている．経路設定し直し\n",
       "agvsim-export: path 15 is 150.8 m long, longer than the 150 m a run can store: choose smaller "
       "constants for a shorter path.\n"},
      {"--path 15 --params 12,1.1 --fn 1", "経路長=82.938 長過ぎる．経路パラメータ設定し直し\n",
       "agvsim-export: a run on path 15 needs more than 3000 samples"},
      {"--path 14 --params 1,3 --fn 50", "計算値が数値でない．fnか経路の定数が極端．経路とfnを設定し直し",
       "agvsim-export: a run on path 14 at fn=50 Hz stopped being a finite number"},
      {"--path 1 --params 1,1e-320,2 --fn 1", "経路長sf=0 が正の有限値でない．経路設定し直し\n",
       "agvsim-export: path 1 has a length of 0 m, nothing a run can follow"},
  };
  for (const Case& c : cases) {
    const Result r = runexport(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    const size_t jp = r.err.find(c.japanese);
    ASSERT_NE(jp, std::string::npos) << c.args << ": " << r.err;
    const size_t en = r.err.find(c.english);
    ASSERT_NE(en, std::string::npos) << c.args << ": " << r.err;
    EXPECT_LT(jp, en) << c.args;
    // the English line is the last line
    EXPECT_EQ(r.err.find('\n', en), r.err.size() - 1) << c.args;
    EXPECT_EQ(r.err.back(), '\n') << c.args;
  }
}

// A later value of a study that cannot be computed leaves no table and no files.
TEST(ExportFailure, StudyThatFailsLateWritesNothing) {
  const std::string samples = tempname("late") + ".csv", plot = tempname("late") + ".svg";
  const Result r =
      runexport("--path 14 --params 1,3 --fn 1,50 --samples " + samples + " --plot " + plot);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("AGV=2 計算終わり"), std::string::npos) << r.err;  // the first value ran
  EXPECT_NE(r.err.find("fn=50 Hz stopped being a finite number"), std::string::npos) << r.err;
  EXPECT_FALSE(std::ifstream(samples).good());
  EXPECT_FALSE(std::ifstream(plot).good());
}

namespace {

// The scenario options: values out of their limits are refused with one line
// naming the option and the limit, values that are no numbers with the usage.
TEST(ExportScenario, OutOfRangeValuesAreRefusedWithTheLimitNamed) {
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"--offset 0.6,0", "--offset 0.6,0 refused on path 3: |d0| must be at most 0.5 m"},
      {"--offset 0.1,40", "|psi0| must be at most 30 deg"},
      {"--offset 0.2,-5", "give psi0 the sign of d0"},
      {"--offset nan,0", "not a finite number"},
      {"--steer-max 0.1", "--steer-max 0.1 refused: it must be from 0.5 to 89.9 deg"},
      {"--steer-max 90", "--steer-max 90 refused"},
      {"--steer-rate-max 0", "--steer-rate-max 0 refused: it must be from 1 to 10000 deg/s"},
  };
  for (const Case& c : cases) {
    const std::string args = std::string("--path 3 --params 0,6 --fn 1 ") + c.args;
    const Result r = runexport(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(lines(r.err).size(), 1u) << args << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << args << ": " << r.err;
  }
  // the ellipse 3 x 1.5 starts with a radius of 0.75 m
  const Result r = runexport("--path 11 --params 3,1.5 --fn 1 --offset 0.4,0");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("half the smallest radius of curvature"), std::string::npos) << r.err;
  for (const char* bad : {"--offset 0.1", "--offset 0.1,2,3", "--offset a,b", "--steer-max x", "--steer-rate-max 1deg"}) {
    const Result u = runexport(std::string("--path 3 --params 0,6 --fn 1 ") + bad);
    EXPECT_EQ(u.status, 2) << bad;
    EXPECT_NE(u.err.find("usage: agvsim-export"), std::string::npos) << bad;
  }
}

// An offset moves the feedback runs only: the CP rows stay as they are, and
// every feedback run starts 0.2 m beside the path (its max |d|) and ends.
TEST(ExportScenario, OffsetMovesTheFeedbackRunsOnly) {
  const Result plain = runexport("--path 1 --params 0,6,1 --fn 0.5");
  const Result moved = runexport("--path 1 --params 0,6,1 --fn 0.5 --offset 0.2,0");
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(moved.status, 0) << moved.err;
  const std::vector<std::string> a = lines(plain.out), b = lines(moved.out);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& row = b[i];
    if (row[0] == '#' || row[0] == 'a') continue;
    const int mode = row[2] - '0';
    if (mode <= 1) {
      EXPECT_EQ(row, a[i]);
      continue;
    }
    // agv,mode,count,end_time,end_dist,max_abs_d,rms_d
    double v[7];
    ASSERT_EQ(std::sscanf(row.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 7);
    EXPECT_NEAR(v[5], 0.2, 1e-9) << row;
    EXPECT_LT(v[4], 0.05) << row;
  }
}

}  // namespace
