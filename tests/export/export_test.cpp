// The exporter as a user runs it: output format, the reference numbers of the
// cosine path, and what it does with refused input, paths that cannot be
// stored or followed, and fn values outside the loop's design range.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../app/testdirs.h"

#include "runexport.h"

namespace {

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

// The fifteen runs of the cosine path with its defaults at fn = 1. Row 2,1
// ends with a final step of 0.099 s, longer than one sampling interval and
// well within finalStepMax: it lands as the linear rule lands it.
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
    // lost: its metrics end before its reference point jumped behind the start
    "3,3,33,1.685,3.936048263,0.2865391511,0.1594666233",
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
  // Standard error, a file here, gets warnings and errors only: none.
  EXPECT_EQ(r.err, "");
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
  const Result r = runexport("--path 15 --params 12,1.1 --fn 1 --lang ja --samples " + file);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // the engine's messages without the line break the dialogue prints them after
  EXPECT_EQ(r.err.rfind("caltraj() I=15 AGV=1 刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し"
                        "\n経路長=82.938 長過ぎる．経路パラメータ設定し直し",
                        0),
            0u)
      << r.err;
  EXPECT_EQ(r.err.find("計算終わり"), std::string::npos);
  EXPECT_FALSE(std::ifstream(file).good());
}

TEST(Export, TooLongPathPrintsTheLengthMessageOnce) {
  const Result r = runexport("--path 15 --params 20,1.2 --fn 1 --lang ja");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::string msg = "経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し";
  const size_t at = r.err.find(msg);
  ASSERT_EQ(at, 0u) << r.err;
  EXPECT_EQ(r.err.find(msg, at + 1), std::string::npos);
}

// Values the console dialogue refuses are refused here too, with one line
// naming them as typed; -0 is refused as 0, and a decimal number beyond the
// doubles as the infinity it reads as, named as typed.
TEST(Export, RefusedValuesExitWithStatusTwoAndOneLine) {
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"--path 1 --params 1,-2,2 --fn 1", "L=-2"},
      {"--path 1 --params 1,0,2 --fn 1", "L=0"},
      {"--path 1 --params 1,2,1e999 --fn 1", "n=1e999 refused"},
      {"--path 1 --params 1,-0,2 --fn 1", "L=-0 refused"},
      {"--path 11 --params 2,0 --fn 1", "B=0"},
      {"--path 13 --params 1e400 --fn 1", "A=1e400 refused"},
      {"--path 15 --params 0,1 --fn 1", "R=0"},
      {"--path 1 --params 1,2,2 --fn 0", "fn=0"},
      {"--path 1 --params 1,2,2 --fn -1", "fn=-1"},
      {"--path 1 --params 1,2,2 --fn -1e999", "fn=-1e999 refused"},
      {"--path 1 --params 1,2,2 --fn -0", "fn=-0 refused"},
      {"--path 1 --params 1,2,2 --fn -0.0e3", "fn=-0.0e3 refused"},
      {"--path 1 --params 1,2,2 --fn 1e200", "fn=1e200 refused: its feedback gains overflow"},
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
  const Result line = runexport("--path 1 --params 0,2,1 --fn 1");
  EXPECT_EQ(line.status, 0);
  EXPECT_EQ(runexport("--path 16 --params 0,0 --fn 1").status, 0);
  // -0 is the same zero: the same table, no "-0" in it
  const Result minus = runexport("--path 1 --params -0,2,1 --fn 1");
  EXPECT_EQ(minus.status, 0);
  EXPECT_EQ(minus.out, line.out);
}

// A wrong command line: one line saying what is wrong, one saying where the
// usage is; never the whole usage.
TEST(Export, WrongCommandLinePrintsOneLineAndWhereTheUsageIs) {
  const char* cases[] = {
      "",
      "--path 1 --params 1,2,2",
      "--path 5 --fn 1",  // path 5 has no start-up constants: its points come from a file
      "--path 5 --params 1,2 --fn 1",
      "--path x --params 1,2,2 --fn 1",
      "--path 1 --params 1,2 --fn 1",
      "--path 1 --params 1,2,2,3 --fn 1",
      "--path 1 --params 1,two,2 --fn 1",
      "--path 1 --params 1,2,2 --fn 1Hz",
      "--path 1 --params 1,2,2 --fn 1 --speed 3",
      "--path 1 --params 1,2,2 --fn",
      "--path 1 --path 1 --params 1,2,2 --fn 1",
      "--path=1 --path 1 --params 1,2,2 --fn 1",
      "--path 1 --params 1,2,2 --fn 1 --help=yes",
      "--path 1 --params 1,2,2 --fn 1 --samples",
      // one grammar of numbers: decimal digits, an optional sign, point and exponent
      "--path 1 --params 1,2,2 --fn 0x1p-2",
      "--path 1 --params 0x1p0,2,2 --fn 1",
      "--path 0x1 --params 1,2,2 --fn 1",
      "--path 1 --params 1,2,2 --fn 1 --threads 0x2",
      "--path ' 1' --params 1,2,2 --fn 1",
      "--path 1 --params '1, 2,2' --fn 1",
      "--path 1 --params 1,2,2 --fn ' 1'",
      "--path 1 --params 1,2,2 --fn '1 '",
      "--path 1 --params 1,2,nan --fn 1",
      "--path 13 --params inf --fn 1",
      "--path 1 --params 1,2,2 --fn nan",
      "--path 1 --params 1,2,2 --fn infinity",
      "--path 1 --params 1,2,2 --fn .",
      "--path 1 --params 1,2,2 --fn 1e",
      "--path 1 --params 1,2,2 --fn 1e+",
      "--path 1 --params 1,2,2 --fn ++1",
      "--path 1.5 --params 1,2,2 --fn 1",
      "--path 1 --params 1,2,2 --fn ''",
      // a value is the next argument whatever it looks like: --fn takes "--lang"
      "--path 1 --params 1,2,2 --fn --lang en",
  };
  for (const char* args : cases) {
    const Result r = runexport(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    const std::vector<std::string> l = lines(r.err);
    ASSERT_EQ(l.size(), 2u) << args << ": " << r.err;
    EXPECT_EQ(l[0].rfind("agvsim-export: ", 0), 0u) << args;
    EXPECT_EQ(l[1], "try 'agvsim-export --help'") << args;
  }
}

// Every option takes --opt value and --opt=value, and every number the same
// decimal grammar: these spellings all give the table of the plain one.
TEST(Export, EveryOptionTakesBothSpellingsAndEveryDecimalForm) {
  const Result plain = runexport("--path 11 --params 2,1 --fn 1");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const char* cases[] = {
      "--path=11 --params=2,1 --fn=1",
      "--fn=1 --params 2,1 --path=11 --threads=2 --lang=en",
      "--path +11 --params +2,+1 --fn +1",
      "--path 11.0 --params 2.,1.000 --fn 1e0",
      "--path 1.1e1 --params 20e-1,0.1E1 --fn 100E-2",
      "--path 11 --params 2,1 --fn .1e1:1.5:1",
      "--path 11 --params 2,1 --fn 1:1:1e300",
      "--path 11 --params 2,1 --fn 1 --threads +3",
      "--path 11 --params 2,1 --fn 1 --threads 2.0",
      "--path 11 --params 2,1 --fn 1 --threads 1e3",
  };
  for (const char* args : cases) {
    const Result r = runexport(args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    EXPECT_EQ(r.out, plain.out) << args;
  }
  // --help anywhere before a wrong argument prints the usage; --lang's value is read where it stands
  EXPECT_EQ(runexport("--path 1 --help --bogus").status, 0);
  EXPECT_EQ(runexport("--path 11 --params 2,1 --fn 1 --lang=en").err,
            runexport("--path 11 --params 2,1 --fn 1 --lang en").err);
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
  for (const char* bad : {"0", "-2", "2.5", "x", "3x", "''", "-0", "0x2", "' 2'", "1e-1", "inf"}) {
    const Result r = runexport(path + " --threads " + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_NE(r.err.find("--threads needs a whole number >= 1"), std::string::npos) << bad << r.err;
    EXPECT_NE(r.err.find("try 'agvsim-export --help'"), std::string::npos) << bad;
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

// English messages (--lang en, AGVSIM_LANG=en, or no Japanese locale): they
// say what to change themselves, the extra English line of the Japanese
// messages is left out, and the tables are the same.
TEST(Export, EnglishMessagesTakeThePlaceOfTheExtraLine) {
  struct Case {
    const char* args;
    const char* japanese;  // the message in Japanese, followed by the extra line
    const char* english;   // the same message in English, alone
  } cases[] = {
      {"--path 15 --params 20,1.2 --fn 1",
       "経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている．経路設定し直し\n"
       "agvsim-export: path 15 is 150.8 m long",
       "path number I=15 path length sf=150.7964>150.0000=smax is beyond the limit: choose smaller constants "
       "for a shorter path\n"},
      {"--path 15 --params 12,1.1 --fn 1",
       "\n経路長=82.938 長過ぎる．経路パラメータ設定し直し\nagvsim-export: a run on path 15 needs more than 3000 samples",
       "caltraj() I=15 AGV=1 sample count NN=3000>=3000=MAX: the path is too long for the store"
       "\npath length=82.938 too long: choose smaller constants for a shorter path\n"},
      {"--path 3 --params 1,0.2 --fn 1",
       "caltraj() I=3 AGV=1 経路が5msの刻みには急過ぎる．経路を長くするか緩やかにして設定し直し\n"
       "agvsim-export: path 3 is too sharp for the 5 ms step: make it longer or gentler.\n",
       "caltraj() I=3 AGV=1 the path is too sharp for the 5 ms step: make it longer or gentler\n"},
      // 1.02 m, some 40 samples at 0.5 m/s: not too long, a run never reached the end
      {"--path 4 --params 1,0.1 --fn 1",
       "\n経路長= 1.021 長過ぎる．経路パラメータ設定し直し\nagvsim-export: a run on path 4 (1.02 m long) did not "
       "reach the end within 3000 samples: the vehicle lost the path.\n",
       "caltraj() I=4 AGV=2 sample count NN=3000>=3000=MAX: the run did not reach the end"
       "\npath length= 1.021 is not too long: a run did not reach the end within 3000 samples, because the "
       "vehicle lost the path or fn is far outside 0.2-4 Hz. set the path or fn again\n"},
      // a steering rate of 1 deg/s cannot follow the cosine's bends: the set
      // limit, not the path or fn, holds the vehicle back
      {"--path 1 --params 1,2,2 --fn 1 --steer-rate-max 1",
       "\ncaltraj() I=1 AGV=2 操舵速度が設定限界1 deg/sに走行の61%（150.00 s中）張り付いた．限界を広げて設定し直し"
       "\n経路長= 9.220 長過ぎない．設定した操舵限界のため終点に届かない\n"
       "agvsim-export: a set steering limit held a run on path 1 back: set a wider limit.\n",
       "caltraj() I=1 AGV=2 sample count NN=3000>=3000=MAX: the run did not reach the end"
       "\ncaltraj() I=1 AGV=2 the steering rate stood at its set limit of 1 deg/s for 61% of the run's 150.00 s: "
       "set a wider limit"
       "\npath length= 9.220 is not too long: a run did not reach the end within 3000 samples, because a set "
       "steering limit held the vehicle back\n"},
  };
  // the ways to English: the option, the variable, no locale, a locale that is not Japanese
  const struct {
    const char* option;
    const char* env;
  } english[] = {{" --lang en", ""}, {"", "AGVSIM_LANG=en"}, {"", ""}, {"", "LANG=en_US.UTF-8"}};
  for (const Case& c : cases) {
    const Result ja = runexport(std::string(c.args) + " --lang ja");
    EXPECT_EQ(ja.status, 2) << c.args;
    EXPECT_NE(ja.err.find(c.japanese), std::string::npos) << ja.err;
    for (const auto& way : english) {
      const Result en = runexport(std::string(c.args) + way.option, way.env);
      EXPECT_EQ(en.status, 2) << c.args << way.option << " " << way.env;
      EXPECT_EQ(en.out, "") << c.args;
      // the English message ends the output: no extra line after it; it
      // starts its first line at once, without the dialogue's line break
      ASSERT_GE(en.err.size(), std::string(c.english).size()) << en.err;
      EXPECT_NE(en.err[0], '\n') << en.err;
      EXPECT_EQ(en.err.substr(en.err.size() - std::string(c.english).size()), c.english) << en.err;
      EXPECT_EQ(en.err.find("agvsim-export:"), std::string::npos) << en.err;
    }
  }
  const Result ja = runexport("--path 1 --params 1,2,2 --fn 1 --lang ja");
  const Result en = runexport("--path 1 --params 1,2,2 --fn 1 --lang en");
  EXPECT_EQ(en.status, 0);
  EXPECT_EQ(en.out, ja.out);
  EXPECT_EQ(en.err, "");
  EXPECT_EQ(ja.err, "");
  // the exporter's own English lines stay as they are
  EXPECT_EQ(runexport("--path 1 --params 1,2,2 --fn 0 --lang en").err,
            runexport("--path 1 --params 1,2,2 --fn 0 --lang ja").err);
}

// Paths too sharp or too short for the 5 ms step, once computed as if
// followed: status 2, the too-sharp message, and neither output file.
TEST(Export, PathTooSharpForTheStepExitsTwoAndWritesNoFile) {
  const char* const cases[] = {
      "--path 3 --params 1,0.2 --fn 1",      // CP runs stopped at sample 0, 0.98 m from the end
      "--path 3 --params 1,0.001 --fn 1",    // a reference point 900 km along a 1 m path
      "--path 1 --params 1,2,1e-5 --fn 1",   // a 20 um path ended 0.14 m off
      "--path 1 --params 0.001,0.01,1 --fn 1",  // the second mechanism's final step leaps
  };
  const std::string base = testing::TempDir() + "export_sharp_" + std::to_string(getpid());
  const std::string samples = base + ".csv", plot = base + ".svg";
  for (const char* args : cases) {
    std::remove(samples.c_str());
    std::remove(plot.c_str());
    const Result r = runexport(std::string(args) + " --lang ja --samples " + samples + " --plot " + plot);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find("経路が5msの刻みには急過ぎる．経路を長くするか緩やかにして設定し直し\nagvsim-export: path "),
              std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(r.err.find("長過ぎる"), std::string::npos) << args << ": " << r.err;
    EXPECT_FALSE(std::ifstream(samples).good()) << args;
    EXPECT_FALSE(std::ifstream(plot).good()) << args;
  }
}

// An fn outside the loop's design range is computed, with one warning line
// per call however many of the values lie outside; the results are unchanged.
TEST(Export, FnOutsideTheDesignRangeWarnsOncePerCall) {
  struct Case {
    const char* fn;
    const char* warning;  // the line, or nullptr for none
  } cases[] = {
      {"1", nullptr},
      {"0.2,4", nullptr},
      {"0.1", "agvsim-export: warning: fn=0.1 Hz is outside 0.2-4 Hz, the range the loop is designed for\n"},
      {"4.5", "agvsim-export: warning: fn=4.5 Hz is outside 0.2-4 Hz, the range the loop is designed for\n"},
      {"0.1,1,5", "agvsim-export: warning: 2 of the 3 fn values (the first fn=0.1 Hz) are outside 0.2-4 Hz, "
                  "the range the loop is designed for\n"},
      // just outside: the fn with the digits that put it there, never the "4" of the range's end
      {"4.0000001", "agvsim-export: warning: fn=4.0000001 Hz is outside 0.2-4 Hz, the range the loop is designed for\n"},
      {"1,0.1999999999", "agvsim-export: warning: 1 of the 2 fn values (the first fn=0.1999999999 Hz) are outside "
                         "0.2-4 Hz, the range the loop is designed for\n"},
  };
  for (const Case& c : cases) {
    const Result r = runexport(std::string("--path 15 --params 1,1 --fn ") + c.fn);
    EXPECT_EQ(r.status, 0) << c.fn << ": " << r.err;
    const size_t at = r.err.find("warning");
    if (c.warning == nullptr) {
      EXPECT_EQ(at, std::string::npos) << c.fn << ": " << r.err;
      continue;
    }
    EXPECT_EQ(r.err.find(c.warning), 0u) << c.fn << ": " << r.err;
    EXPECT_EQ(r.err.find("warning", at + 1), std::string::npos) << c.fn << ": " << r.err;
  }
  // the exporter's own line, in English whatever the messages' language
  const Result en = runexport("--path 15 --params 1,1 --fn 0.1 --lang en");
  EXPECT_EQ(en.err.find("agvsim-export: warning: fn=0.1 Hz"), 0u) << en.err;
}

// The cosine defaults at fn = 1000 Hz: a run of the 1FDW1FS never reaches the
// end of the 9.2 m path; the extra line says so and names the far-off fn.
TEST(Export, ARunThatNeverReachesTheEndOfAShortPathSaysSo) {
  const Result r = runexport("--path 1 --params 1,2,2 --fn 1000 --lang ja");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("\ncaltraj() I=1 AGV=2 刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し"
                       "\n経路長= 9.220 長過ぎる．経路パラメータ設定し直し\n"
                       "agvsim-export: a run on path 1 (9.22 m long) did not reach the end within 3000 samples: "
                       "the vehicle lost the path, or fn=1000 Hz is far outside 0.2-4 Hz.\n"),
            std::string::npos)
      << r.err;
}

// The small cardioids: the 1FDW1FS under 'D' crawls at the end of the path
// (the linear final step would last 11 s, and 614 s), where it once ran into
// the store's end. It is lost where it stands, and the call succeeds.
TEST(Export, AFeedbackRunThatCrawlsAtTheEndIsLostAndTheCallSucceeds) {
  for (const char* params : {"0.19", "0.3"}) {
    const Result r = runexport(std::string("--path 13 --params ") + params + " --fn 1 --schemes D --metrics extended");
    ASSERT_EQ(r.status, 0) << params << ": " << r.err;
    EXPECT_EQ(r.err, "") << params;
    bool saw = false;
    for (const std::string& row : lines(r.out)) {
      if (row.rfind("2,4,", 0) != 0) continue;
      saw = true;
      EXPECT_EQ(fields(row).back(), "lost") << params << ": " << row;
      EXPECT_LT(std::stod(fields(row)[4]), 0.01) << params << ": " << row;  // close to the end
    }
    EXPECT_TRUE(saw) << params << ": " << r.out;
  }
}

TEST(Export, UnknownLanguageExitsWithStatusTwo) {
  const Result r = runexport("--path 1 --params 1,2,2 --fn 1 --lang fr");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "agvsim-export: unknown language 'fr' (ja, en)\n");
  EXPECT_EQ(runexport("--path 1 --params 1,2,2 --fn 1", "AGVSIM_LANG=xx").status, 2);
}

// The messages' language: --lang, else AGVSIM_LANG (not empty), else the
// locale (LC_ALL, LC_MESSAGES, LANG: the first set and not empty), English
// unless that is Japanese. The length message of a path too long shows it.
TEST(Export, LanguageFollowsOptionThenVariableThenLocale) {
  const std::string tooLong = "--path 15 --params 20,1.2 --fn 1";
  const char* const ja = "経路番号I=15 経路長sf=150.7964>150.0000=smax限界を超えている";
  const char* const en = "path number I=15 path length sf=150.7964>150.0000=smax is beyond the limit";
  const struct {
    const char* option;
    const char* env;
    bool japanese;
  } cases[] = {
      {"", "", false},                                      // no locale: English, as --help
      {"", "LANG=C.UTF-8", false},
      {"", "LANG=en_US.UTF-8", false},
      {"", "LANG=ja_JP.UTF-8", true},
      {"", "LANG=ja", true},
      {"", "LC_ALL=C LANG=ja_JP.UTF-8", false},             // LC_ALL first
      {"", "LC_ALL= LANG=ja_JP.UTF-8", true},               // an empty one is not set
      {"", "LC_MESSAGES=ja_JP.UTF-8 LANG=C", true},         // then LC_MESSAGES
      {"", "LC_ALL=ja_JP.eucJP LC_MESSAGES=C", true},
      {"", "AGVSIM_LANG=en LANG=ja_JP.UTF-8", false},       // the variable before the locale
      {"", "AGVSIM_LANG=ja LANG=C", true},
      {"", "AGVSIM_LANG= LANG=ja_JP.UTF-8", true},
      {"--lang en", "AGVSIM_LANG=ja LANG=ja_JP.UTF-8", false},  // the option wins
      {"--lang ja", "AGVSIM_LANG=en LANG=C", true},
  };
  for (const auto& c : cases) {
    const Result r = runexport(tooLong + " " + c.option, c.env);
    const std::string what = std::string(c.option) + " " + c.env + ": " + r.err;
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_NE(r.err.find(c.japanese ? ja : en), std::string::npos) << what;
    EXPECT_EQ(r.err.find(c.japanese ? en : ja), std::string::npos) << what;
  }
  // a name the variable gives that is no language is refused before the locale is asked
  const Result bad = runexport(tooLong, "AGVSIM_LANG=xx LANG=ja_JP.UTF-8");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "agvsim-export: AGVSIM_LANG: unknown language 'xx' (ja, en)\n");
}

namespace {

// runs the exporter with standard error on a pseudo-terminal and standard
// output to a file; what the terminal received, the table and the status.
Result runatterminal(const std::vector<std::string>& args) {
  Result r{-1, "", ""};
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return r;
  const std::string slave = ptsname(master);
  const std::string out = testing::TempDir() + "export_tty_" + std::to_string(getpid()) + ".txt";
  std::vector<char*> argv;
  std::vector<std::string> all = {AGVSIM_EXPORT};
  all.insert(all.end(), args.begin(), args.end());
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int tty = open(slave.c_str(), O_RDWR | O_NOCTTY);
    const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (tty < 0 || file < 0) _exit(127);
    dup2(tty, 2);
    dup2(file, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    unsetenv("AGVSIM_LANG");
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Read until the last writer of the terminal has gone (EIO), then reap.
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    r.err.append(buf, static_cast<size_t>(n));
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  close(master);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  std::remove(out.c_str());
  return r;
}

}  // namespace

// At a terminal the progress of a computation is one line, rewritten in place
// as each value starts and wiped at the end; the table is the same as without.
TEST(Export, ProgressAtATerminalIsOneLineRewrittenInPlace) {
  const Result r = runatterminal({"--path", "1", "--params", "1,2,2", "--fn", "0.5,1,2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, runexport("--path 1 --params 1,2,2 --fn 0.5,1,2").out);
  size_t at = 0;
  for (const char* step : {"\rfn 0.50 Hz: 1 of 3", "\rfn 1.00 Hz: 2 of 3", "\rfn 2.00 Hz: 3 of 3"}) {
    const size_t found = r.err.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " in " << ::testing::PrintToString(r.err);
    at = found + 1;
  }
  EXPECT_EQ(r.err.find('\n'), std::string::npos) << ::testing::PrintToString(r.err);
  EXPECT_EQ(r.err.find("AGV"), std::string::npos) << ::testing::PrintToString(r.err);
  // wiped: blanks from the last carriage return but one
  ASSERT_GE(r.err.size(), 2u);
  EXPECT_EQ(r.err.back(), '\r');
  const size_t wipe = r.err.rfind('\r', r.err.size() - 2);
  EXPECT_EQ(r.err.find_first_not_of(' ', wipe + 1), r.err.size() - 1) << ::testing::PrintToString(r.err);

  // a value that fails: the study goes on, and the warning that names it
  // stands after its line, wiped first
  const Result late = runatterminal({"--path", "14", "--params", "1,3", "--fn", "1,50"});
  EXPECT_EQ(late.status, 0) << late.err;
  EXPECT_EQ(late.out, runexport("--path 14 --params 1,3 --fn 1,50").out);
  const size_t second = late.err.find("\rfn 50.00 Hz: 2 of 2");
  ASSERT_NE(second, std::string::npos) << ::testing::PrintToString(late.err);
  const size_t named = late.err.find("\ragvsim-export: warning: fn=50 Hz could not be computed", second);
  EXPECT_NE(named, std::string::npos) << ::testing::PrintToString(late.err);
  EXPECT_EQ(late.err.find("caltraj()"), std::string::npos) << ::testing::PrintToString(late.err);
}

// A full standard error fails a call only when it has something to say there.
TEST(Export, FullStandardErrorFailsTheCallThatWarns) {
  const std::string samples = testing::TempDir() + "export_fullerr_" + std::to_string(getpid()) + ".csv";
  std::remove(samples.c_str());
  const std::string cmd = std::string(AGVSIM_EXPORT) + " --path 1 --params 1,2,2 --fn 0.1 --samples " + samples +
                          " >/dev/null 2>/dev/full";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);  // the warning could not be written
  EXPECT_FALSE(std::ifstream(samples).good());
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

const std::string laneChange = std::string(AGVSIM_EXAMPLES) + "/lane-change.csv";

// The example points file as path 5: its path record is the points' own (from
// the first point to the last), and every run follows it to its end.
TEST(Export, ThePointsFileIsPathFiveEndToEnd) {
  const Result r = runexport("--path 5 --points " + laneChange + " --fn 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> l = lines(r.out);
  ASSERT_EQ(l.size(), 18u) << r.out;
  EXPECT_EQ(l[0].rfind("# path I=5 uf=8 sf=8.14673", 0), 0u) << l[0];
  EXPECT_NE(l[0].find(" x0=0 y0=0 "), std::string::npos) << l[0];
  EXPECT_NE(l[0].find(" xe=8 ye=1 "), std::string::npos) << l[0];
  for (int i = 3; i < 18; ++i) {
    const std::vector<std::string> f = fields(l[i]);
    ASSERT_EQ(f.size(), 7u) << l[i];
    EXPECT_LT(std::stod(f[4]), 0.01) << "ends at the last point: " << l[i];
    EXPECT_LT(std::stod(f[5]), 0.01) << "stays on the path: " << l[i];
  }
}

// Without --params a family runs with its start-up constants, the ones the
// dialogue offers: the table is byte for byte that of the constants typed.
TEST(Export, WithoutParamsTheFamilysStartUpConstantsAreRun) {
  const struct {
    const char* path;
    const char* params;
  } cases[] = {{"1", "1,2,2"}, {"11", "2,1"}, {"15", "1,1"}};
  for (const auto& c : cases) {
    const Result implicit = runexport(std::string("--path ") + c.path + " --fn 1");
    const Result typed = runexport(std::string("--path ") + c.path + " --params " + c.params + " --fn 1");
    ASSERT_EQ(implicit.status, 0) << c.path << ": " << implicit.err;
    ASSERT_EQ(typed.status, 0) << c.path;
    EXPECT_EQ(implicit.out, typed.out) << c.path;
  }
}

// --points belongs to path 5 and replaces --params; a refused file is exit
// status 2 with the message naming the file and the line, and nothing written.
TEST(Export, ThePointsOptionIsRefusedWhereItDoesNotBelong) {
  const std::string bad = testing::TempDir() + "export_bad_points_" + std::to_string(getpid()) + ".csv";
  std::ofstream(bad) << "x,y\n0,0\n1,inf\n2,0\n";
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--path 5 --points " + laneChange + " --params 1,2 --fn 1",
       "agvsim-export: --params is refused with --points: the file's points are the path\n"},
      {"--path 3 --points " + laneChange + " --fn 1", "agvsim-export: --points goes with --path 5\n"},
      {"--path 5 --params 1,2 --fn 1", "agvsim-export: --path 5 is not a path number\n"},
      {"--path 5 --fn 1", "agvsim-export: --path 5 needs --points FILE: the file's points are the path\n"},
      {"--path 5 --points " + bad + " --fn 1", bad + ":3: \"inf\" is not a finite number\n"},
  };
  for (const Case& c : cases) {
    const Result r = runexport("--lang en " + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << ": " << r.err;
  }
  std::remove(bad.c_str());
}

// A points path that cannot be run gets a points file's advice, on lines of
// their own (no empty line first), in either language; a study of several
// values goes on past each and warns of it (ExportFailure).
TEST(Export, APointsPathThatCannotBeRunIsToldWhatToChangeInTheFile) {
  const std::string base = testing::TempDir() + "export_points_advice_" + std::to_string(getpid());
  std::string wide = "x,y\n", sharp = "x,y\n";
  for (int i = 0; i < 300; ++i) wide += std::to_string(i * 10) + ",0\n";
  for (int i = 0; i < 40; ++i) sharp += std::to_string(i * 0.05) + "," + (i % 2 ? "0.3" : "0") + "\n";
  std::ofstream(base + "_wide.csv") << wide;
  std::ofstream(base + "_sharp.csv") << sharp;
  struct Case {
    std::string args;
    std::vector<std::string> said;  // in this order on standard error
  } cases[] = {
      {"--points " + base + "_wide.csv --fn 1",
       {base + "_wide.csv: the points span 2990 m in x, more than the 2000 m a path may: give fewer points"}},
      {"--lang ja --points " + base + "_wide.csv --fn 1", {"give fewer points, over a shorter stretch of x."}},
      {"--points " + base + "_sharp.csv --fn 1",
       {"caltraj() I=5 AGV=1 the path is too sharp", "bends too sharply for the 5 ms step: give fewer or gentler "
        "points, or a longer spacing."}},
  };
  for (const Case& c : cases) {
    const Result r = runexport("--path 5 " + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    ASSERT_FALSE(r.err.empty()) << c.args;
    EXPECT_NE(r.err[0], '\n') << c.args << ": " << r.err;
    EXPECT_EQ(r.err.find("\n\n"), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.find("set the path"), std::string::npos) << c.args << ": " << r.err;
    size_t at = 0;
    for (const std::string& part : c.said) {
      at = r.err.find(part, at);
      ASSERT_NE(at, std::string::npos) << c.args << ": '" << part << "' in " << r.err;
    }
  }
  std::remove((base + "_wide.csv").c_str());
  std::remove((base + "_sharp.csv").c_str());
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

// A study's values share one pool of workers: the table, the samples and the
// figure are the same bytes for one worker (the values one after another) and
// for many, with the trackers, their overrides and the extended columns too.
TEST(ExportStudy, OneWorkerAndManyWriteTheSameBytes) {
  const struct {
    const char* args;
    const char* figure;
  } cases[] = {
      {"--path 1 --params 1,2,2 --fn 0.2:4:0.3", ".svg"},
      {"--path 11 --params 3,1.5 --fn 0.5,3,1,0.25,2 --schemes all --metrics extended --lookahead 0.4", ".svg"},
      {"--path 15 --params 2,1 --fn 1,0.5,2 --schemes pursuit,stanley --stanley-gain 3", ".png"},  // a PDF holds its date
  };
  for (const auto& c : cases) {
    std::string first[3];
    for (const char* threads : {"1", "2", "15"}) {
      const std::string samples = tempname("pool") + ".csv", figure = tempname("pool") + c.figure;
      const Result r = runexport(std::string(c.args) + " --threads " + threads + " --samples " + samples +
                                 " --plot " + figure);
      ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
      EXPECT_EQ(r.err, "") << c.args;
      const std::string got[3] = {r.out, slurp(samples), slurp(figure)};
      std::remove(samples.c_str());
      std::remove(figure.c_str());
      if (first[0].empty()) {
        for (int i = 0; i < 3; ++i) first[i] = got[i];
        ASSERT_FALSE(first[1].empty());
        continue;
      }
      EXPECT_EQ(got[0], first[0]) << c.args << ", " << threads << " workers: the table";
      EXPECT_TRUE(got[1] == first[1]) << c.args << ", " << threads << " workers: the samples";
      EXPECT_TRUE(got[2] == first[2]) << c.args << ", " << threads << " workers: the figure";
    }
  }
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
      {"1,0", "fn=0"},       {"1,2,-1", "fn=-1"},     {"0.5,-1e999", "fn=-1e999 refused"},
      {"2,1e999", "fn=1e999 refused"}, {"1,1e200", "fn=1e200 refused"}, {"-1:1:0.5", "fn=-1"},
      {"1,-0", "fn=-0 refused"}, {"-0:1:0.5", "fn=-0 refused"},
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

TEST(ExportStudy, MalformedListsAndRangesAreAWrongCommandLine) {
  const char* cases[] = {"1,,2", "1,", ",1", "1:2", "1:2:3:4", "1:0:1", "1:2:0", "1:2:-1",
                         "1:2:nan", "1:inf:1", "0.001:4:0.001", "1,2:3:1", "a:b:c",
                         "1:2:0x1p-1", "1:1e999:1", "1:2:-0", "'1, 2'", "1:2: 1"};
  for (const char* fn : cases) {
    const Result r = runexport(std::string("--path 1 --params 1,2,2 --fn ") + fn);
    EXPECT_EQ(r.status, 2) << fn;
    EXPECT_EQ(r.out, "") << fn;
    EXPECT_EQ(lines(r.err).size(), 2u) << fn << ": " << r.err;
    EXPECT_NE(r.err.find("try 'agvsim-export --help'"), std::string::npos) << fn;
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
    const Result r = runexport(std::string(c.args) + " --lang ja");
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
// A study exists to find where runs fail: a value whose runs cannot be
// computed becomes rows with their outcome, the others are computed, a
// warning names each failed value and why, and the call succeeds with every
// file. One value that fails is a failure, as it always was.
TEST(ExportFailure, StudyGoesOnPastAValueThatFails) {
  const std::string samples = tempname("late") + ".csv", plot = tempname("late") + ".svg";
  struct Case {
    std::string args;
    std::string warning;  // on standard error, whole
    std::string failedRow;  // the start of a failed run's row of the failed value
    std::string outcome;    // that row's outcome
  } cases[] = {
      {"--path 14 --params 1,3 --fn 1,50",
       "agvsim-export: warning: fn=50 Hz could not be computed: run 2 (P) of the 2DW1C stopped being a finite "
       "number; its rows have the outcome not_a_number\n",
       "\n50,1,2,", "not_a_number"},
      {"--path 1 --fn 1 --study delay=800,0 --threads 1",
       "agvsim-export: warning: delay=800 ms (fn=1 Hz) could not be computed: run 2 (P) of the 1FDW1FS did not "
       "reach the end within 3000 samples (150 s) (the settings may be the cause: delay τ=800[ms]); its rows have "
       "the outcome overflow\n",
       "\n800,2,2,2999,149.95,", "overflow"},
  };
  for (const Case& c : cases) {
    const Result r = runexport(c.args + " --samples " + samples + " --plot " + plot);
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.find("caltraj()"), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.out.find(",agv,mode,count,end_time,end_dist,max_abs_d,rms_d,outcome\n"), std::string::npos) << r.out;
    const size_t row = r.out.find(c.failedRow);
    ASSERT_NE(row, std::string::npos) << c.args << ": " << r.out;
    const std::string line = r.out.substr(row + 1, r.out.find('\n', row + 1) - row - 1);
    EXPECT_EQ(line.substr(line.rfind(',') + 1), c.outcome) << c.args << ": " << r.out;
    EXPECT_TRUE(std::ifstream(samples).good()) << c.args;
    EXPECT_TRUE(std::ifstream(plot).good()) << c.args;
    std::remove(samples.c_str());
    std::remove(plot.c_str());
  }
  // one value that fails stays a failure
  const Result one = runexport("--path 1 --fn 1 --delay 800 --samples " + samples);
  EXPECT_EQ(one.status, 2);
  EXPECT_EQ(one.out, "");
  // its messages start at once, and the set sensor is named as a possible cause after them
  EXPECT_EQ(one.err.rfind("caltraj() I=1 AGV=2", 0), 0u) << one.err;
  EXPECT_NE(one.err.find("\nthe settings may be the cause: delay τ=800[ms]\n"), std::string::npos) << one.err;
  EXPECT_FALSE(std::ifstream(samples).good());
}

extern char** environ;

namespace {

// What one entry of a directory is after a call.
struct Entry {
  std::string name;
  std::string link;     // the target of a symbolic link, "" for a regular file
  int mode;             // permission bits of a file; -1: the usual mode of a new file
  std::string content;  // "old\n" or "" exactly, "<svg>" / "<csv>": a figure / samples written
                        // now, "<dir>": a directory
};

mode_t usualmode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// checks that dir holds exactly the entries want, each as described and
// belonging to owner.
void expectentries(const std::string& dir, const std::vector<Entry>& want, const std::string& what,
                   uid_t owner = geteuid()) {
  std::vector<std::string> names;
  for (const Entry& e : want) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(direntries(dir), names) << what;
  for (const Entry& e : want) {
    const std::string path = dir + "/" + e.name;
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << what << ": " << e.name;
    EXPECT_EQ(st.st_uid, owner) << what << ": whose " << e.name << " is";
    if (!e.link.empty()) {
      ASSERT_TRUE(S_ISLNK(st.st_mode)) << what << ": " << e.name << " is still a link";
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
      ASSERT_GT(n, 0);
      EXPECT_EQ(std::string(target, n), e.link) << what << ": " << e.name;
      continue;
    }
    if (e.content == "<dir>") {
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << what << ": " << e.name;
      continue;
    }
    ASSERT_TRUE(S_ISREG(st.st_mode)) << what << ": " << e.name;
    EXPECT_EQ(st.st_mode & 07777, e.mode < 0 ? usualmode() : static_cast<mode_t>(e.mode))
        << what << ": " << e.name;
    const std::string text = slurp(path);
    if (e.content == "<svg>")
      EXPECT_EQ(text.rfind("<?xml", 0), 0u) << what << ": " << e.name;
    else if (e.content == "<csv>")
      EXPECT_EQ(text.rfind("agv,mode,k,", 0), 0u) << what << ": " << e.name;
    else
      EXPECT_EQ(text, e.content) << what << ": " << e.name;
  }
}

// Result of one call of the exporter inside a directory.
struct DirResult {
  int status;
  std::string err;
};

// runs, inside dir, setup and then the exporter on the cosine defaults with
// args (args that start with --path name the path and fn themselves); redirect sets standard output and error (ERR: the file read back as err).
DirResult runindir(const std::string& dir, const std::string& setup, const std::string& args,
                   const std::string& redirect) {
  const std::string errFile = dir + ".err";
  std::string red = redirect;
  const size_t at = red.find("ERR");
  if (at != std::string::npos) red.replace(at, 3, errFile);
  // a call that names its own path takes no defaults
  const char* defaults = args.rfind("--path", 0) == 0 ? " " : " --path 1 --params 1,2,2 --fn 1 ";
  const std::string cmd = "cd '" + dir + "' && " + (setup.empty() ? "" : setup + " && ") + AGVSIM_EXPORT +
                          defaults + args + " " + red;
  const int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
  DirResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(errFile)};
  std::remove(errFile.c_str());
  return r;
}

const std::string longName = std::string(246, 'a') + ".csv";  // 250 characters

}  // namespace

// Each call in a fresh directory: what it prints, and what the directory
// holds afterwards (every entry, temporary ones included), whose mode and
// content each has, and whether a link is still a link.
TEST(ExportFiles, EveryCallLeavesWhatItShould) {
  const char* const pointsText = "x,y\n0,0\n1,0.1\n2,0\n3,0.1\n";
  const std::string pointsSetup = std::string("printf '") + "x,y\\\\n0,0\\\\n1,0.1\\\\n2,0\\\\n3,0.1\\\\n" + "' >p.csv";
  struct Case {
    const char* what;
    std::string setup;
    std::string args;
    const char* redirect;
    int status;
    const char* message;  // a part of standard error, "" for none asked
    std::vector<Entry> after;
  } cases[] = {
      // a failed write to standard output, or a closed one: said, and nothing left
      {"full standard output", "", "--samples s.csv --plot f.svg", ">/dev/full 2>ERR", 2,
       "agvsim-export: cannot write standard output: No space left on device\n", {}},
      {"closed standard output", "", "--samples s.csv --plot f.svg", ">&- 2>ERR", 2,
       "agvsim-export: cannot write standard output: Bad file descriptor\n", {}},
      {"full standard output, earlier files", "echo old >s.csv && echo old >f.svg", "--samples s.csv --plot f.svg",
       ">/dev/full 2>ERR", 2, "cannot write standard output",
       {{"s.csv", "", -1, "old\n"}, {"f.svg", "", -1, "old\n"}}},
      // nothing to say on standard error: a full one is never written
      {"full standard error", "", "--samples s.csv --plot f.svg", ">/dev/null 2>/dev/full", 0, "",
       {{"s.csv", "", -1, "<csv>"}, {"f.svg", "", -1, "<svg>"}}},
      // a closed one fails only the call that has something to say there
      {"closed standard error", "", "--samples s.csv", ">/dev/null 2>&-", 0, "", {{"s.csv", "", -1, "<csv>"}}},
      {"closed standard error, a warning", "echo old >s.csv", "--samples s.csv --fn 10", ">/dev/null 2>&-", 2, "",
       {{"s.csv", "", -1, "old\n"}}},
      {"both written", "", "--samples s.csv --plot f.svg", ">/dev/null 2>ERR", 0, "",
       {{"s.csv", "", -1, "<csv>"}, {"f.svg", "", -1, "<svg>"}}},
      // a link is followed, along a chain too, and stays a link
      {"link", "ln -s real.svg link.svg", "--plot link.svg", ">/dev/null 2>ERR", 0, "",
       {{"link.svg", "real.svg", 0, ""}, {"real.svg", "", -1, "<svg>"}}},
      {"chain of links to an old file", "echo old >real.svg && chmod 600 real.svg && ln -s real.svg l2.svg && ln -s l2.svg l1.svg",
       "--plot l1.svg", ">/dev/null 2>ERR", 0, "",
       {{"l1.svg", "l2.svg", 0, ""}, {"l2.svg", "real.svg", 0, ""}, {"real.svg", "", 0600, "<svg>"}}},
      // a replaced file keeps its mode
      {"mode kept", "echo old >p.csv && chmod 640 p.csv", "--samples p.csv", ">/dev/null 2>ERR", 0, "",
       {{"p.csv", "", 0640, "<csv>"}}},
      // two outputs naming one file, however spelt, and the file standard output goes to
      {"same name", "", "--samples same.svg --plot same.svg", ">/dev/null 2>ERR", 2,
       "agvsim-export: --samples and --plot name the same file same.svg\n", {}},
      {"same file by another path", "mkdir d", "--samples d/../same.svg --plot ./same.svg", ">/dev/null 2>ERR", 2,
       "name the same file", {{"d", "", 0, "<dir>"}}},
      {"same file through a link", "ln -s f.svg l.svg", "--samples l.svg --plot f.svg", ">/dev/null 2>ERR", 2,
       "name the same file", {{"l.svg", "f.svg", 0, ""}}},
      {"same file by a hard link", "echo old >a.svg && ln a.svg b.svg", "--samples a.svg --plot b.svg",
       ">/dev/null 2>ERR", 2, "name the same file", {{"a.svg", "", -1, "old\n"}, {"b.svg", "", -1, "old\n"}}},
      {"the file of standard output", "", "--samples out.csv", ">out.csv 2>ERR", 2,
       "agvsim-export: --samples names the file standard output goes to, out.csv\n", {{"out.csv", "", -1, ""}}},
      // any name the file system takes: the temporary name is short
      {"250-character name", "", "--samples " + longName, ">/dev/null 2>ERR", 0, "",
       {{longName, "", -1, "<csv>"}}},
      {"missing directory", "", "--plot missing/f.svg", ">/dev/null 2>ERR", 2,
       "agvsim-export: cannot write missing/f.svg: No such file or directory\n", {}},
      // a value is the next argument: a file called --lang
      {"file called --lang", "", "--samples --lang", ">/dev/null 2>ERR", 0, "",
       {{"--lang", "", -1, "<csv>"}}},
      {"an empty name", "", "--samples=", ">/dev/null 2>ERR", 2,
       "agvsim-export: cannot write a file of no name: the name given is empty\n", {}},
      {"an empty points name", "", "--path 5 --points= --fn 1", ">/dev/null 2>ERR", 2,
       "the points file's name is empty\n", {}},
      {"--opt=value", "", "--samples=s.csv --plot=f.svg", ">/dev/null 2>ERR", 0, "",
       {{"s.csv", "", -1, "<csv>"}, {"f.svg", "", -1, "<svg>"}}},
      // an output that names the points file the call reads, however spelt
      {"the points file", pointsSetup, "--path 5 --points p.csv --fn 1 --samples p.csv", ">/dev/null 2>ERR", 2,
       "agvsim-export: --samples names the points file p.csv, which the call reads\n",
       {{"p.csv", "", -1, pointsText}}},
      {"the points file by another path", pointsSetup + std::string(" && mkdir d"),
       "--path 5 --points p.csv --fn 1 --plot d/../p.svg --samples ./p.csv", ">/dev/null 2>ERR", 2,
       "--samples names the points file ./p.csv", {{"p.csv", "", -1, pointsText}, {"d", "", 0, "<dir>"}}},
      {"the points file through a link", pointsSetup + std::string(" && ln -s p.csv l.csv"),
       "--path 5 --points l.csv --fn 1 --samples p.csv", ">/dev/null 2>ERR", 2, "names the points file",
       {{"p.csv", "", -1, pointsText}, {"l.csv", "p.csv", 0, ""}}},
      {"the points file by a hard link", pointsSetup + std::string(" && ln p.csv h.csv"),
       "--path 5 --points p.csv --fn 1 --plot h.svg --samples h.csv", ">/dev/null 2>ERR", 2, "names the points file",
       {{"p.csv", "", -1, pointsText}, {"h.csv", "", -1, pointsText}}},
      // a figure or movie that cannot be written says the system's reason
      {"plot to a full device", "ln -s /dev/full f.svg", "--plot f.svg", ">/dev/null 2>ERR", 2,
       "agvsim-export: cannot write f.svg: No space left on device\n", {{"f.svg", "/dev/full", 0, ""}}},
      {"movie to a full device", "ln -s /dev/full m.gif", "--movie m.gif --movie-size 100x100", ">/dev/null 2>ERR",
       2, "agvsim-export: cannot write m.gif: No space left on device\n", {{"m.gif", "/dev/full", 0, ""}}},
      {"no regular file: written in place", "", "--samples /dev/null", ">/dev/null 2>ERR", 0, "", {}},
      {"a link into /proc: written in place", "", "--samples /dev/stdout", ">/dev/null 2>ERR", 0, "", {}},
  };
  for (const Case& c : cases) {
    const std::string dir = freshdir("export", "files");
    const DirResult r = runindir(dir, c.setup, c.args, c.redirect);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    if (*c.message) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
    expectentries(dir, c.after, c.what);
    std::system(("rm -rf '" + dir + "'").c_str());
  }
}

// A file the user may not replace is refused before anything is computed,
// and stays as it was, whose it was: the user's own read-only file, another
// user's read-only file in a world-writable directory, and there another
// user's writable file too (the sticky bit forbids replacing it). The
// administrator may replace any file, so as root the exporter runs as nobody.
TEST(ExportFiles, AFileTheUserMayNotReplaceIsRefused) {
  const bool root = geteuid() == 0;
  if (root && std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
  const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const uid_t nobody = 65534;
  struct Case {
    const char* what;
    int mode;
    bool others;         // the file belongs to another user (needs root to set up)
    const char* reason;
  } cases[] = {
      {"own read-only file", 0444, false, "Permission denied"},
      {"another user's read-only file", 0444, true, "Permission denied"},
      {"another user's writable file, sticky directory", 0666, true, "Operation not permitted"},
  };
  for (const Case& c : cases) {
    if (c.others && !root) continue;  // no other user's file can be made
    const std::string dir = freshdir("export", "readonly");
    chmod(dir.c_str(), c.others ? 01777 : 0777);
    const std::string file = dir + "/p.csv";
    std::ofstream(file) << "old\n";
    chmod(file.c_str(), c.mode);
    const uid_t owner = !root ? geteuid() : c.others ? 0 : nobody;
    if (root) {
      ASSERT_EQ(chown(file.c_str(), owner, static_cast<gid_t>(-1)), 0);
    }
    const std::string errFile = dir + ".err";
    const std::string cmd = "cd '" + dir + "' && " + as + AGVSIM_EXPORT +
                            " --path 1 --params 1,2,2 --fn 1 --samples p.csv >/dev/null 2>" + errFile;
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << c.what;
    EXPECT_EQ(slurp(errFile), std::string("agvsim-export: cannot write p.csv: ") + c.reason + "\n") << c.what;
    expectentries(dir, {{"p.csv", "", c.mode, "old\n"}}, c.what, owner);
    std::remove(errFile.c_str());
    std::system(("rm -rf '" + dir + "'").c_str());
  }
}

// An ending signal during a long study removes every temporary file, leaves
// an earlier file of the name untouched, and the exporter ends by that signal;
// a reader of the table that went away (SIGPIPE) does the same.
TEST(ExportFiles, AnEndingSignalRemovesTheTemporaryFiles) {
  // the quit key's and the faults' default action dumps a core: none here
  struct rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGABRT,
                        SIGRTMIN + 1}) {
    const std::string dir = freshdir("export", "signal");
    std::ofstream(dir + "/int.csv") << "keep\n";
    const std::string samples = dir + "/int.csv", plot = dir + "/int.png";
    // SIGPIPE: one value only, with standard output a pipe nobody reads
    const std::string fn = sig == SIGPIPE ? "1" : "0.5:4:0.005";
    std::vector<std::string> args = {AGVSIM_EXPORT, "--path", "1",       "--params", "1,2,2", "--fn",
                                     fn,            "--samples", samples, "--plot",   plot};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (sig == SIGPIPE) {
      close(pipeFds[0]);
    } else {
      // wait until both temporary files, whatever their names, exist and the
      // samples are being written
      for (;;) {
        int temps = 0;
        bool writing = false;
        for (const std::string& n : direntries(dir)) {
          if (n == "int.csv") continue;
          ++temps;
          struct stat st;
          if (stat((dir + "/" + n).c_str(), &st) == 0 && st.st_size > 0) writing = true;
        }
        if (temps == 2 && writing) break;
        int status;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the study ended before the signal";
        usleep(10000);
      }
      kill(pid, sig);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (sig != SIGPIPE) close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ", status " << status;
    expectentries(dir, {{"int.csv", "", -1, "keep\n"}}, "signal " + std::to_string(sig));
    std::system(("rm -rf '" + dir + "'").c_str());
  }
}
// A target that turns into a directory while the study runs is found before
// any output takes its name: the earlier files of the others stay as they
// were, the call says which were not replaced, and exits 2.
TEST(ExportFiles, ATargetThatBecomesADirectoryLeavesEveryEarlierFile) {
  const std::string dir = freshdir("export", "becomes");
  std::ofstream(dir + "/keep.csv") << "OLD\n";
  std::ofstream(dir + "/keep.svg") << "OLD\n";
  const std::string err = dir + "/err.txt";
  std::vector<std::string> args = {AGVSIM_EXPORT, "--path", "1", "--params", "1,2,2", "--fn", "0.5:4:0.25",
                                   "--samples", dir + "/keep.csv", "--plot", dir + "/keep.svg"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // once both temporary files exist, the call is stopped while the plot's name becomes a directory
  for (;;) {
    int temps = 0;
    for (const std::string& n : direntries(dir)) temps += n.rfind(".agvsim-", 0) == 0;
    if (temps == 2) break;
    int status;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the study ended before its outputs were open";
    usleep(5000);
  }
  kill(pid, SIGSTOP);
  std::remove((dir + "/keep.svg").c_str());
  ASSERT_EQ(mkdir((dir + "/keep.svg").c_str(), 0755), 0);
  std::ofstream(dir + "/keep.svg/x") << "";
  kill(pid, SIGCONT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  const std::string said = slurp(err);
  EXPECT_NE(said.find("cannot write " + dir + "/keep.svg: Is a directory\n"), std::string::npos) << said;
  EXPECT_NE(said.find("agvsim-export: not replaced: " + dir + "/keep.csv, " + dir + "/keep.svg\n"),
            std::string::npos) << said;
  std::remove(err.c_str());
  expectentries(dir, {{"keep.csv", "", -1, "OLD\n"}, {"keep.svg", "", 0, "<dir>"}}, "a directory meanwhile");
  std::system(("rm -rf '" + dir + "'").c_str());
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
      {"--offset 1e999,0", "not a finite number"},
      {"--steer-max 0.1", "--steer-max 0.1 refused: it must be from 0.5 to 89.9 deg"},
      {"--steer-max 90", "--steer-max 90 refused"},
      {"--steer-rate-max 0", "--steer-rate-max 0 refused: it must be from 1 to 10000 deg/s"},
      // echoed as typed: rounded, they would seem to lie within the limits
      {"--steer-max 0.4999999", "--steer-max 0.4999999 refused: it must be from 0.5"},
      {"--steer-max 89.9000001", "--steer-max 89.9000001 refused"},
      {"--steer-rate-max 0.9999999", "--steer-rate-max 0.9999999 refused"},
      {"--steer-rate-max 10000.0001", "--steer-rate-max 10000.0001 refused"},
      {"--offset 0.50000001,0", "--offset 0.50000001,0 refused on path 3: |d0| must be at most 0.5 m"},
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
  for (const char* bad : {"--offset 0.1", "--offset 0.1,2,3", "--offset a,b", "--offset nan,0", "--steer-max x",
                          "--steer-rate-max 1deg"}) {
    const Result u = runexport(std::string("--path 3 --params 0,6 --fn 1 ") + bad);
    EXPECT_EQ(u.status, 2) << bad;
    EXPECT_NE(u.err.find("try 'agvsim-export --help'"), std::string::npos) << bad;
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
