// The simulation interface against the exporter's outputs, its refusals with
// the exporter's messages, and calls that must not depend on the calls before.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/simulation.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct Exported {
  int status;
  std::string table, samples, err;
};

// runs the exporter in English with args and --samples into a file of its own.
Exported runexport(const std::string& args) {
  static int calls = 0;
  const std::string base = testing::TempDir() + "api_" + std::to_string(getpid()) + "_" + std::to_string(calls++);
  const std::string out = base + "_out.txt", err = base + "_err.txt", csv = base + "_samples.csv";
  const std::string cmd = "env -u LC_ALL -u LC_MESSAGES -u LANG -u AGVSIM_LANG " + std::string(AGVSIM_EXPORT) +
                          " " + args + " --samples " + csv + " >" + out + " 2>" + err;
  const int raw = std::system(cmd.c_str());
  Exported e{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(csv), slurp(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  std::remove(csv.c_str());
  return e;
}

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// the table one fn value gives, as the exporter prints it.
std::string tabletext(const SimSettings& s, const SimValue& v) {
  const PathRecord& pr = simpathrecord();
  std::string t = format("# path I=%d uf=%.10g sf=%.10g x0=%.10g y0=%.10g th0=%.10g xe=%.10g ye=%.10g the=%.10g\n",
                         s.I, pr.uf, pr.sf, pr.x0, pr.y0, pr.th0, pr.xe, pr.ye, pr.the);
  t += "# gains";
  for (int a = 0; a < NAGV; ++a) {
    const MechanismGains& g = v.tune.gains[a];
    const char* const* name = mechanismTable[a].gainNames;
    t += format(" %s=%.10g %s=%.10g %s=%.10g", name[0], g.Kd, name[1], g.Kth, name[2], g.K3);
  }
  const bool outcome = (s.schemes & ~plotOwnSchemes) != 0;
  t += outcome ? "\nagv,mode,count,end_time,end_dist,max_abs_d,rms_d,outcome\n"
               : "\nagv,mode,count,end_time,end_dist,max_abs_d,rms_d\n";
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NRUN; ++m) {
      if (!simshown(s.schemes, m)) continue;
      const RunSummary& r = v.point.run[a][m];
      t += format("%d,%d,%d,%.10g,%.10g,%.10g,%.10g", a + 1, m, r.count, r.endTime, r.endDist, r.maxAbsD, r.rmsD);
      if (outcome) t += std::string(",") + simoutcomeword(v.outcome[a][m]);
      t += "\n";
    }
  return t;
}

// the samples file the store gives through the column arrays.
std::string samplestext(unsigned schemes) {
  const bool front = (schemes >> modeStanley) & 1u;
  std::string t = "agv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d";
  t += front ? ",e_F\n" : "\n";
  std::vector<double> col[colCount];
  for (int agv = 1; agv <= NAGV; ++agv)
    for (int m = 0; m < NRUN; ++m) {
      if (!simshown(schemes, m)) continue;
      const int n = simsamplecount(agv, m);
      for (int c = 0; c < colCount; ++c) {
        col[c].assign(n, 0.0);
        const int got = simcolumn(agv, m, static_cast<SimColumn>(c), col[c].data());
        EXPECT_EQ(got, simhascolumn(m, static_cast<SimColumn>(c)) ? n : 0);
      }
      for (int k = 0; k < n; ++k) {
        t += format("%d,%d,%d", agv, m, k);
        for (int c = colT; c <= colD; ++c) {
          if (simhascolumn(m, static_cast<SimColumn>(c))) t += format(",%.10g", col[c][k]);
          else t += ",";
        }
        if (front) t += simhascolumn(m, colEF) ? format(",%.10g", col[colEF][k]) : std::string(",");
        t += "\n";
      }
    }
  return t;
}

struct Case {
  const char* args;  // the exporter's options of the same computation
  int I;
  std::vector<double> params;
  double fn;
  unsigned schemes;
  bool offset;
  double d0, psi0;
  double steerMax;  // 0: none
  double lookahead, stanleyGain;
};

SimSettings settingsof(const Case& c, const double* fn) {
  SimSettings s;
  s.program = "agvsim-export";
  s.I = c.I;
  s.paramCount = static_cast<int>(c.params.size());
  for (int j = 0; j < s.paramCount; ++j) s.params[j] = c.params[j];
  s.fn = fn;
  s.fnCount = 1;
  s.schemes = c.schemes;
  s.offsetSet = c.offset;
  s.d0 = c.d0;
  s.psi0Deg = c.psi0;
  s.steerMaxSet = c.steerMax > 0.0;
  s.steerMaxDeg = c.steerMax;
  s.lookahead = c.lookahead;
  s.stanleyGain = c.stanleyGain;
  s.threads = 4;
  return s;
}

SimValue values[4];

// Each computation through the interface gives the exporter's table and
// samples file, byte for byte, whatever was computed before it.
TEST(SimulationTable, GivesTheExportersTableAndSamples) {
  const Case cases[] = {
      {"--path 1 --params 1,2,2 --fn 1", 1, {1, 2, 2}, 1.0, plotOwnSchemes, false, 0, 0, 0, 0, 0},
      {"--path 11 --params 3,1.5 --fn 1 --schemes all --offset 0.3,10", 11, {3, 1.5}, 1.0, plotAllSchemes, true,
       0.3, 10, 0, 0, 0},
      {"--path 15 --params 2,1 --fn 2 --schemes all --steer-max 10 --lookahead 0.4 --stanley-gain 3", 15, {2, 1},
       2.0, plotAllSchemes, false, 0, 0, 10, 0.4, 3},
      {"--path 1 --params 1,2,2 --fn 0.5 --schemes P,stanley", 1, {1, 2, 2}, 0.5,
       (1u << modeKnown) | (1u << modeStanley), false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Exported e = runexport(c.args);
    ASSERT_EQ(e.status, 0) << e.err;
    const double fn[1] = {c.fn};
    const SimSettings s = settingsof(c, fn);
    SimMessages said;
    ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk) << said.text;
    EXPECT_EQ(said.length, 0);
    EXPECT_EQ(tabletext(s, values[0]), e.table);
    EXPECT_EQ(samplestext(s.schemes), e.samples);
  }
}

// A refused setting gives the exporter's message and status.
TEST(SimulationTable, RefusesWithTheExportersMessage) {
  struct Refusal {
    const char* args;
    Case c;
    SimStatus status;
  } refusals[] = {
      {"--path 1 --params -1,2,2 --fn 1", {"", 1, {-1, 2, 2}, 1.0, plotOwnSchemes, false, 0, 0, 0, 0, 0}, simRefused},
      {"--path 1 --params 1,2,2 --fn 0", {"", 1, {1, 2, 2}, 0.0, plotOwnSchemes, false, 0, 0, 0, 0, 0}, simRefused},
      {"--path 1 --params 1,2,2 --fn 1 --steer-max 100",
       {"", 1, {1, 2, 2}, 1.0, plotOwnSchemes, false, 0, 0, 100, 0, 0}, simRefused},
      {"--path 1 --params 1,2,2 --fn 1 --offset 0.9,0",
       {"", 1, {1, 2, 2}, 1.0, plotOwnSchemes, true, 0.9, 0, 0, 0, 0}, simRefused},
      {"--path 1 --params 100,2,200 --fn 1", {"", 1, {100, 2, 200}, 1.0, plotOwnSchemes, false, 0, 0, 0, 0, 0},
       simFailed},
      {"--path 13 --params 0.01 --fn 1", {"", 13, {0.01}, 1.0, plotOwnSchemes, false, 0, 0, 0, 0, 0}, simFailed},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.args);
    const Exported e = runexport(r.args);
    ASSERT_EQ(e.status, 2);
    const double fn[1] = {r.c.fn};
    SimMessages said;
    EXPECT_EQ(simulate(settingsof(r.c, fn), values, nullptr, nullptr, said), r.status);
    EXPECT_EQ(std::string(said.text, said.length), e.err);
  }
}

// Settings the exporter's command line cannot give are refused with a message too.
TEST(SimulationTable, RefusesSettingsNoCommandLineGives) {
  const double fn[1] = {1.0};
  const Case good{"", 1, {1, 2, 2}, 1.0, plotOwnSchemes, false, 0, 0, 0, 0, 0};
  struct Bad {
    void (*spoil)(SimSettings&);
    const char* text;
  } bad[] = {
      {[](SimSettings& s) { s.I = 7; }, "agvsim-export: path 7 is not a path number\n"},
      {[](SimSettings& s) { s.I = 99; }, "agvsim-export: path 99 is not a path number\n"},
      {[](SimSettings& s) { s.paramCount = 2; }, "agvsim-export: path 1 needs 3 constants, not 2\n"},
      {[](SimSettings& s) { s.fnCount = 0; }, "agvsim-export: a study has 1 to 1000 fn values, not 0\n"},
      {[](SimSettings& s) { s.schemes = 1u << modeCPV1; },
       "agvsim-export: the schemes need a list of P,d,D,pursuit,stanley,own, or all\n"},
      {[](SimSettings& s) { s.lookahead = -1.0; }, "agvsim-export: the look-ahead needs a distance above 0 [m]\n"},
      {[](SimSettings& s) { s.I = 5; }, "agvsim-export: path 5 needs a points file: its points are the path\n"},
  };
  for (const Bad& b : bad) {
    SimSettings s = settingsof(good, fn);
    b.spoil(s);
    SimMessages said;
    EXPECT_EQ(simulate(s, values, nullptr, nullptr, said), simRefused);
    EXPECT_EQ(std::string(said.text, said.length), b.text);
  }
}

// the two values' summaries and outcomes are the same doubles, bit for bit.
bool samesummaries(const SimValue& x, const SimValue& y) {
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NRUN; ++m) {
      const RunSummary &p = x.point.run[a][m], &q = y.point.run[a][m];
      const double dp[] = {p.endTime, p.endDist, p.maxAbsD, p.rmsD, p.limitTime, p.settleTime};
      const double dq[] = {q.endTime, q.endDist, q.maxAbsD, q.rmsD, q.limitTime, q.settleTime};
      if (p.count != q.count || p.lost != q.lost || std::memcmp(dp, dq, sizeof dp) != 0) return false;
      if (x.outcome[a][m] != y.outcome[a][m]) return false;
    }
  return true;
}

// A call sets everything it reads: an offset, a steering limit or a tracker's
// tuning of the call before it leaves no trace; a taker may end a study.
TEST(SimulationCalls, DependOnTheirOwnSettingsAlone) {
  const double fn[3] = {2.0, 3.0, 4.0};
  const Case plain{"", 1, {1, 2, 2}, 1.0, plotAllSchemes, false, 0, 0, 0, 0, 0};
  const Case other{"", 1, {1, 2, 2}, 1.0, plotAllSchemes, true, 0.05, 5, 20, 0.5, 4};
  SimMessages said;
  SimSettings s = settingsof(plain, fn);
  s.fnCount = 3;
  ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk);
  const SimValue first = values[2];
  SimSettings o = settingsof(other, fn);
  ASSERT_EQ(simulate(o, values, nullptr, nullptr, said), simOk);
  EXPECT_FALSE(samesummaries(values[0], first));
  s.threads = 2;
  ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk);
  EXPECT_TRUE(samesummaries(values[2], first));

  // the taker sees each value in the store and ends the study after the second
  static int taken;
  taken = 0;
  auto take = [](int v, void*) { return ++taken, v < 1 ? 1 : 0; };
  EXPECT_EQ(simulate(s, values, take, nullptr, said), simStopped);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(said.length, 0);
}

// A stop asked while a study runs (here by its taker, as a caller's other
// thread would) ends every run in flight and takes no more values; the next
// call, the stop cleared, computes as if none had been asked.
TEST(SimulationCalls, AStopEndsTheStudyAndTheNextCallIsWhole) {
  static double fn[200];
  for (double& f : fn) f = 1.0;
  const Case plain{"", 1, {1, 2, 2}, 1.0, plotAllSchemes, false, 0, 0, 0, 0, 0};
  SimMessages said;
  SimSettings s = settingsof(plain, fn);
  ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk);
  const SimValue alone = values[0];
  s.fnCount = 200;
  std::vector<SimValue> study(200);
  for (const int threads : {1, 4}) {
    s.threads = threads;
    static int taken;
    taken = 0;
    auto take = [](int, void*) {
      ++taken;
      simstop();
      return 1;
    };
    EXPECT_EQ(simulate(s, study.data(), take, nullptr, said), simStopped) << threads;
    EXPECT_EQ(taken, 1) << threads;
    EXPECT_EQ(said.length, 0);
    EXPECT_EQ(simulate(s, study.data(), nullptr, nullptr, said), simStopped);  // it holds until cleared
    simclearstop();
  }
  s.fnCount = 1;
  ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk);
  EXPECT_TRUE(samesummaries(values[0], alone));
}

// The path's queries: its start and end as the path record gives them, the
// arc length from the start, the tangent and curvature of a circle.
TEST(SimulationCalls, QueriesThePathSetUp) {
  const double fn[1] = {1.0};
  SimMessages said;
  for (const Case& c : {Case{"", 1, {1, 2, 2}, 1, plotOwnSchemes, false, 0, 0, 0, 0, 0},
                        Case{"", 15, {2, 1}, 1, plotOwnSchemes, false, 0, 0, 0, 0, 0}}) {
    ASSERT_EQ(simulate(settingsof(c, fn), values, nullptr, nullptr, said), simOk);
    const PathRecord& pr = simpathrecord();
    SimPathQuery q0, qf;
    simpathat(0.0, q0);
    simpathat(pr.uf, qf);
    EXPECT_EQ(q0.x, pr.x0);
    EXPECT_EQ(q0.y, pr.y0);
    EXPECT_EQ(q0.theta, pr.th0);
    EXPECT_EQ(q0.s, 0.0);
    EXPECT_EQ(qf.x, pr.xe);
    EXPECT_EQ(qf.y, pr.ye);
    EXPECT_NEAR(qf.s, pr.sf, 1e-9);
  }
  // path 15 is an arc of the circle of radius R = 2 about the origin: kappa 1/R, s = R u
  SimPathQuery q;
  simpathat(1.0, q);
  EXPECT_NEAR(q.kappa, 0.5, 1e-12);
  EXPECT_NEAR(q.s, 2.0, 1e-9);
  EXPECT_NEAR(q.x * q.x + q.y * q.y, 4.0, 1e-12);
}

}  // namespace

namespace {

// the columns of run m of mechanism agv in the store, all but e_F, one vector each.
std::vector<std::vector<double>> runcolumns(int agv, int m) {
  std::vector<std::vector<double>> cols;
  const int n = simsamplecount(agv, m);
  for (int c = colT; c <= colD; ++c) {
    std::vector<double> v(n);
    simcolumn(agv, m, static_cast<SimColumn>(c), v.data());
    cols.push_back(v);
  }
  return cols;
}

bool samebits(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& y) {
  if (x.size() != y.size()) return false;
  for (size_t c = 0; c < x.size(); ++c)
    if (x[c].size() != y[c].size() || std::memcmp(x[c].data(), y[c].data(), x[c].size() * sizeof(double)) != 0)
      return false;
  return true;
}

// An own law that returns a classic tracker's desired angle from the
// observation is that tracker, sample for sample and bit for bit: the hook
// follows phi_des exactly as the trackers do.
TEST(OwnLaw, ATrackersDesiredAngleGivesThatTrackersRunBitForBit) {
  const Case cases[] = {
      {"", 1, {1, 2, 2}, 1.0, 0, false, 0, 0, 0, 0, 0},
      {"", 15, {2, 1}, 2.0, 0, false, 0, 0, 10, 0, 0},
      {"", 11, {3, 1.5}, 1.0, 0, true, 0.3, 10, 0, 0.4, 3},
      {"", 1, {1, 2, 2}, 3.0, 0, false, 0, 0, 0, 0, 0},
  };
  const struct {
    OwnLawFunction f;
    int m;
  } laws[] = {{ownstanley, modeStanley}, {ownpursuit, modePursuit}};
  for (const Case& c : cases)
    for (const auto& law : laws) {
      SCOPED_TRACE(std::to_string(c.I) + " fn " + std::to_string(c.fn) + " mode " + std::to_string(law.m));
      const double fn[1] = {c.fn};
      SimSettings s = settingsof(c, fn);
      s.schemes = (1u << law.m) | runsOwnLaw;
      s.law = {law.f, nullptr};
      SimMessages said;
      ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk) << said.text;
      for (int agv = 1; agv <= NAGV; ++agv) {
        EXPECT_TRUE(samebits(runcolumns(agv, law.m), runcolumns(agv, modeOwn))) << "AGV " << agv;
        EXPECT_EQ(values[0].outcome[agv - 1][modeOwn], values[0].outcome[agv - 1][law.m]);
        const RunSummary &t = values[0].point.run[agv - 1][law.m], &o = values[0].point.run[agv - 1][modeOwn];
        EXPECT_EQ(o.count, t.count);
        EXPECT_EQ(o.endTime, t.endTime);
        EXPECT_EQ(o.limitTime, t.limitTime);
      }
    }
}

// what the failing laws below are given: which mechanism fails, and how
struct Failing {
  int AGV;
  int how;  // 0: an error code with a message, 1: nan, 2: an error code without a message
};

int failinglaw(const OwnObservation& obs, void* context, double& phiDes, char* why) {
  const Failing& f = *static_cast<const Failing*>(context);
  ownstanley(obs, nullptr, phiDes, why);
  if (obs.AGV != f.AGV || obs.t < 1.0) return 0;
  switch (f.how) {
    case 0: std::snprintf(why, ownWhyMax, "the vehicle is too far from the path"); return 3;
    case 1: phiDes = std::nan(""); return 0;
    default: return 5;
  }
}

// A law that fails ends its own run there, with the outcome error and its
// message; the other mechanisms' own runs and every other run go on as without it.
TEST(OwnLaw, AFailingLawEndsOnlyItsRun) {
  const double fn[1] = {1.0};
  const Case c{"", 1, {1, 2, 2}, 1.0, 0, false, 0, 0, 0, 0, 0};
  SimSettings s = settingsof(c, fn);
  s.schemes = plotAllSchemes | runsOwnLaw;
  s.law = {ownstanley, nullptr};
  SimMessages said;
  ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk);
  const SimValue sound = values[0];
  const struct {
    Failing f;
    const char* message;
  } cases[] = {
      {{2, 0}, "the vehicle is too far from the path"},
      {{3, 1}, "the own law returned nan, not a finite number"},
      {{2, 2}, "the own law failed with code 5"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.message);
    Failing f = k.f;
    s.law = {failinglaw, &f};
    ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk) << said.text;
    EXPECT_EQ(said.length, 0);
    const SimValue& v = values[0];
    for (int a = 0; a < NAGV; ++a)
      for (int m = 0; m < NRUN; ++m) {
        if (a + 1 == f.AGV && m == modeOwn) continue;
        EXPECT_EQ(v.outcome[a][m], sound.outcome[a][m]);
        EXPECT_EQ(v.point.run[a][m].count, sound.point.run[a][m].count);
        EXPECT_EQ(v.point.run[a][m].rmsD, sound.point.run[a][m].rmsD);
      }
    EXPECT_EQ(v.outcome[f.AGV - 1][modeOwn], runError);
    EXPECT_STREQ(v.lawMessage[f.AGV - 1], k.message);
    EXPECT_STREQ(simoutcomeword(runError), "error");
    // its samples stay up to the step the law failed in, whose stage at t = 1 s
    // comes before sample 20 is recorded
    EXPECT_EQ(v.point.run[f.AGV - 1][modeOwn].count, 19);
  }
  // without a law the own scheme is refused
  s.law = {nullptr, nullptr};
  EXPECT_EQ(simulate(s, values, nullptr, nullptr, said), simRefused);
  EXPECT_STREQ(said.text, "agvsim-export: the scheme own needs a law\n");
}

// What the law with a period below sees of its runs, one entry per mechanism.
struct Periodic {
  int calls[NAGV];
  int starts[NAGV];
  bool startedFirst[NAGV];  // the start hook came before the first call
  double firstT[NAGV], lastT[NAGV];
  bool onGrid;              // every call at t = i T, one period after the one before
  double T;                 // the period asked [s]
  double period, delay, rateMax;  // what the observation said
  double uAtErr;            // the worst |arclength(u_at(s)) - s| [m]
};

int periodicstart(const OwnObservation& obs, void* context, char*) {
  Periodic& p = *static_cast<Periodic*>(context);
  p.starts[obs.AGV - 1]++;
  p.startedFirst[obs.AGV - 1] = p.calls[obs.AGV - 1] == 0;
  return 0;
}

int periodiclaw(const OwnObservation& obs, void* context, double& phiDes, char* why) {
  Periodic& p = *static_cast<Periodic*>(context);
  const int a = obs.AGV - 1;
  const double expected = p.calls[a] == 0 ? 0.0 : p.lastT[a] + p.T;
  if (std::fabs(obs.t - expected) > 1e-9) p.onGrid = false;
  if (p.calls[a] == 0) p.firstT[a] = obs.t;
  p.lastT[a] = obs.t;
  p.calls[a]++;
  p.period = obs.period;
  p.delay = obs.delay;
  p.rateMax = obs.phiRateMax;
  // the path parameter at an arc length, from R and from 0.3 m ahead of it
  for (const double ahead : {0.0, 0.3}) {
    const double s = obs.sR + ahead;
    if (s >= simpathrecord().sf) {
      // past the end: the end
      if (ownuat(obs, s) != simpathrecord().uf) p.uAtErr = INFINITY;
      continue;
    }
    p.uAtErr = std::fmax(p.uAtErr, std::fabs(ownarclength(obs, ownuat(obs, s)) - s));
  }
  return ownstanley(obs, nullptr, phiDes, why);
}

// A law with a period T is called once at the start of every period of its
// run (t = 0, T, 2T, ... through the final step), after its start hook, and
// its angle is held in between: the caster turns at a constant yaw rate
// through each period, so its heading is a straight line in t there.
TEST(OwnLaw, WithAPeriodTheLawIsCalledOncePerPeriodAndItsAngleHeld) {
  // a line 5 m long, started 4 cm beside it
  const Case c{"", 3, {0, 5}, 1.0, 0, true, 0.04, 0, 0, 0, 0};
  const struct {
    double T;
    double delayMs;
  } cases[] = {{0.05, 0.0}, {0.1, 40.0}, {0.005, 0.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE("period " + std::to_string(k.T));
    const double fn[1] = {c.fn};
    SimSettings s = settingsof(c, fn);
    s.schemes = runsOwnLaw;
    Periodic p{};
    p.onGrid = true;
    p.T = k.T;
    s.law = {periodiclaw, &p};
    s.law.start = periodicstart;
    s.lawPeriod = k.T;
    s.delayMs = k.delayMs;
    SimMessages said;
    ASSERT_EQ(simulate(s, values, nullptr, nullptr, said), simOk) << said.text;
    EXPECT_TRUE(p.onGrid);
    EXPECT_EQ(p.period, k.T);
    EXPECT_EQ(p.delay, k.delayMs / 1000.0);
    EXPECT_EQ(p.rateMax, dPhiMax);
    EXPECT_LT(p.uAtErr, 1e-8);
    for (int a = 0; a < NAGV; ++a) {
      SCOPED_TRACE("AGV " + std::to_string(a + 1));
      EXPECT_EQ(values[0].outcome[a][modeOwn], runReached);
      EXPECT_EQ(p.starts[a], 1);
      EXPECT_TRUE(p.startedFirst[a]);
      EXPECT_EQ(p.firstT[a], 0.0);
      // called through the whole run: the last period starts within one of the end
      const double end = values[0].point.run[a][modeOwn].endTime;
      EXPECT_GT(p.lastT[a], end - k.T - 1e-9);
      EXPECT_LE(p.lastT[a], end);
      EXPECT_EQ(p.calls[a], static_cast<int>(std::lround(p.lastT[a] / k.T)) + 1);
    }
    if (k.T < 2 * dt) continue;
    // the caster's heading at the samples within one period lies on one line
    const int per = static_cast<int>(std::lround(k.T / dt));
    const int n = simsamplecount(1, modeOwn);
    std::vector<double> th(n);
    simcolumn(1, modeOwn, colTheta, th.data());
    double worst = 0.0, turned = 0.0;
    for (int j = 0; (j + 1) * per < n - 1; ++j) {
      const int k0 = j * per;
      for (int i = 1; i < per; ++i) worst = std::fmax(worst, std::fabs(th[k0 + i + 1] - 2 * th[k0 + i] + th[k0 + i - 1]));
      turned = std::fmax(turned, std::fabs(th[k0 + per] - th[k0]));
    }
    EXPECT_GT(turned, 1e-3);
    EXPECT_LT(worst, 1e-12);
  }
}

// A law's period outside 5 ms .. 1 s, or not a whole number of 5 ms steps, is
// refused naming it; so is a period without a law.
TEST(OwnLaw, APeriodOffTheStepsIsRefusedNamingIt) {
  const Case c{"", 1, {1, 2, 2}, 1.0, 0, false, 0, 0, 0, 0, 0};
  const double fn[1] = {c.fn};
  const char* const off = "a law's period must be a multiple of the 5 ms step from 0.005 to 1 s\n";
  const struct {
    double T;
    bool law;
    std::string message;  // "" accepted
  } cases[] = {
      {0.007, true, std::string("agvsim-export: period 0.007 s refused: ") + off},
      {1.005, true, std::string("agvsim-export: period 1.005 s refused: ") + off},
      {-0.05, true, std::string("agvsim-export: period -0.05 s refused: ") + off},
      {NAN, true, std::string("agvsim-export: period nan s refused: ") + off},
      {0.05, false, "agvsim-export: period 0.05 s refused: the period is the own law's, and no law is given\n"},
      {0.005, true, ""},
      {1.0, true, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.T);
    SimSettings s = settingsof(c, fn);
    s.schemes = 1u << modeKnown;
    if (k.law) s.law = {ownstanley, nullptr};
    s.lawPeriod = k.T;
    SimMessages said;
    const SimStatus st = simcheck(s, said);
    if (k.message.empty()) {
      EXPECT_EQ(st, simOk) << said.text;
    } else {
      EXPECT_EQ(st, simRefused);
      EXPECT_EQ(std::string(said.text, said.length), k.message);
    }
  }
}

}  // namespace
