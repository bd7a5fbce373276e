// agvsim-export: computes all runs of one path (the fifteen of the program's
// own schemes and the six of the classic trackers) without dialogue or window
// and writes the results as CSV, for a spreadsheet or plotting tool.
//
//   agvsim-export --path I --params a[,b[,c]] --fn F [--samples FILE.csv] [--plot FIG]
//                 [--schemes LIST] [--metrics extended] [--lookahead Ld] [--stanley-gain k]
//                 [--threads N] [--lang ja|en]
//
// Standard output gets two comment lines (the path record and the gains) and
// one row per run; --samples writes every recorded sample, --plot a figure
// (SVG, PDF or PNG). --fn may name several values, a list F1,F2,... or a range
// a:b:c; the values are computed one after another (the gains and the result
// store are single), and every table gets a leading fn column with one block
// per value. Progress and failure messages of the computation go to standard
// error, in Japanese or, with --lang en (or AGVSIM_LANG=en), in English. Exit
// status: 0 on success, 2 on a wrong command line, a refused value, or a path
// that cannot be computed (nothing is written then: files are written under a
// temporary name and renamed once everything succeeded).
// The results do not depend on the number of worker threads of each batch
// (--threads, else AGVSIM_THREADS, else one per hardware thread, at most 15).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/catalogue.h"
#include "base/mechanisms.h"
#include "console/conio.h"
#include "control/gains.h"
#include "control/trackers.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/caltraj.h"
#include "sim/store.h"
#include "shell/language.h"
#include "shell/plot.h"
#include "shell/usagetext.h"
#include "view/viewstate.h"  // lostPathDist

static const char usageHead[] =
    "usage: agvsim-export --path I --params a[,b[,c]] --fn F [--samples FILE.csv] [--plot FIG]\n"
    "                     [--schemes LIST] [--metrics extended] [--lookahead Ld]\n"
    "                     [--stanley-gain k] [--threads N] [--lang ja|en]\n";

static const char usageTail[] =
    "  --fn F          natural frequency of the feedback loop [Hz], above 0; a study of\n"
    "                  several values: a list F1,F2,... or a range a:b:c (a, a+c, ... up to b)\n"
    "  --samples FILE  also write every recorded sample of the table's runs to FILE\n"
    "  --plot FIG      also draw a figure, FIG.svg, FIG.pdf or FIG.png: the plan view and\n"
    "                  d(t) of every mechanism, or for several fn max |d| and RMS d against fn\n"
    "  --schemes LIST  the feedback runs in the table, the samples and the figure: a list\n"
    "                  of P,d,D,pursuit,stanley, or all; default P,d,D. With pursuit or\n"
    "                  stanley the table gets an outcome column (ended, overflow,\n"
    "                  not_a_number), and with stanley the samples an e_F column\n"
    "  --metrics M     extended: two more columns, limit_time (time the steering angle\n"
    "                  stood at its limit [s], empty for the 2DW1C) and settle_time (time\n"
    "                  after which |d| stays under 5 cm [s], empty where it never does\n"
    "                  or the run lost the path)\n"
    "  --lookahead Ld  pure pursuit's look-ahead [m] for every fn, instead of sqrt2 V2/wn\n"
    "  --stanley-gain k  Stanley's gain [1/s] for every fn, instead of wn = 2 pi fn\n"
    "  --threads N     worker threads of the computation, a whole number >= 1 (more\n"
    "                  than 15 count as 15); default AGVSIM_THREADS, else the\n"
    "                  hardware threads; the results are the same for every N\n"
    "  --lang L        language of the computation's messages: ja (the default) or en;\n"
    "                  AGVSIM_LANG=L does the same, the option wins\n"
    "  --help          print this text\n"
    "Standard output: '# path' and '# gains' lines, then the CSV table\n"
    "agv,mode,count,end_time,end_dist,max_abs_d,rms_d (15 rows, 21 with --schemes all).\n"
    "With several fn values the table has a leading fn column and one block of rows\n"
    "per value, each after its own '# gains' line.\n";

// the whole usage text, its --path and --params lines from the family table.
static void printusage(FILE* f) {
  constexpr int indent = 18;  // the column the options' texts start in
  std::fputs(usageHead, f);
  static char params[NFAMILY][64];
  const char* paramItems[NFAMILY];
  for (int i = 0; i < NFAMILY; ++i) {
    const PathFamily& fam = pathFamilies[i];
    int len = std::snprintf(params[i], sizeof params[i], "%d:", fam.I);
    for (int j = 0; j < fam.count; ++j)
      len += std::snprintf(params[i] + len, sizeof params[i] - len, "%s%s", j ? "," : " ", fam.c[j].name);
    paramItems[i] = params[i];
  }
  printfamilies(f, "  --path I        path number: ", indent, "");
  std::fputs("  --params ...    the family's constants, comma-separated, in the dialogue's order:\n", f);
  printfilled(f, "                  ", indent, "  ", paramItems, NFAMILY);
  std::fputs(usageTail, f);
}

// Exit status of every failure.
static constexpr int exitFail = 2;

static int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "agvsim-export: %s\n", problem);
  printusage(stderr);
  return exitFail;
}


// reads one real of a list at p up to the separator sep or the end (the whole
// field, as the dialogue reads a token) and advances p past both; 2 when a
// separator followed, 1 at the end, 0 when the field is no number.
static int parsefield(const char*& p, char sep, double& v) {
  const char* stop = std::strchr(p, sep);
  const std::string field = stop ? std::string(p, stop) : std::string(p);
  if (!parsereal(field.c_str(), v)) return 0;
  p = stop ? stop + 1 : p + field.size();
  return stop ? 2 : 1;
}

// splits a comma-separated list into at most maxFamilyConstants reals; returns
// their number, or -1 when a field is not a number or there are too many.
static int parseparams(const char* s, double vals[maxFamilyConstants]) {
  if (std::strlen(s) >= 512) return -1;  // no list of three numbers is that long
  const char* p = s;
  for (int n = 0; n < maxFamilyConstants; ++n) {
    const int got = parsefield(p, ',', vals[n]);
    if (got == 0) return -1;
    if (got == 1) return n + 1;
  }
  return -1;
}

static int isfamily(int I) { return pathconstantcount(I) > 0; }

// The feedback runs the outputs show (bits 1 << m) and the columns they add.
static unsigned shownSchemes = plotOwnSchemes;
static bool extendedMetrics = false;  // --metrics extended
// the outputs show run m: the CP runs always, a feedback run when asked
static bool shownrun(int m) { return iscprun(runmodeof(m)) || ((shownSchemes >> m) & 1u); }
// a classic tracker is shown: the table gets the outcome column
static bool trackersshown() { return (shownSchemes & ~plotOwnSchemes) != 0; }

// parses --schemes: P, d, D, pursuit, stanley comma-separated, or all; 0 if any is none of them.
static unsigned parseschemes(const char* s) {
  if (std::strcmp(s, "all") == 0) return plotAllSchemes;
  static const struct {
    const char* name;
    RunMode m;
  } names[] = {{"P", modeKnown}, {"d", modeUnknown}, {"D", modeEstimated},
               {"pursuit", modePursuit}, {"stanley", modeStanley}};
  unsigned mask = 0;
  const char* p = s;
  for (;;) {
    const char* stop = std::strchr(p, ',');
    const std::string item = stop ? std::string(p, stop) : std::string(p);
    unsigned bit = 0;
    for (const auto& n : names)
      if (item == n.name) bit = 1u << n.m;
    if (bit == 0) return 0;
    mask |= bit;
    if (!stop) return mask;
    p = stop + 1;
  }
}

// reads a tuning override: a positive finite number; false for any other text.
static bool parsetuning(const char* s, double& v) { return parsereal(s, v) && std::isfinite(v) && v > 0.0; }

// Most values of one fn study: each costs a whole batch (up to a few tenths of
// a second), so a longer list is almost surely a mistyped range step.
constexpr int maxStudyValues = 1000;

// Slack of a range's count: (b - a)/c of decimal fractions such as 0.5:4:0.1
// lands a hair below the whole number it stands for.
constexpr double rangeSlack = 1e-9;

// Results of parsefnlist below zero.
constexpr int fnNotNumber = 0, fnBadRange = -1, fnTooMany = -2;

// parses --fn: one number, a list F1,F2,... or a range a:b:c, the values
// a + i c for i = 0 .. floor((b - a)/c + rangeSlack); returns the number of
// values, or fnNotNumber, fnBadRange (a, b or c not finite, c <= 0, b < a) or fnTooMany.
static int parsefnlist(const char* s, double values[maxStudyValues]) {
  const char* p = s;
  if (std::strchr(s, ':')) {
    double r[3];
    for (int j = 0; j < 3; ++j) {
      const int got = parsefield(p, ':', r[j]);
      if (got == 0 || (got == 2) != (j < 2)) return fnNotNumber;
    }
    const double a = r[0], b = r[1], c = r[2];
    if (!(std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && c > 0.0)) return fnBadRange;
    const double last = std::floor((b - a) / c + rangeSlack);
    if (!(last >= 0.0)) return fnBadRange;
    if (last + 1.0 > maxStudyValues) return fnTooMany;
    const int n = static_cast<int>(last) + 1;
    for (int i = 0; i < n; ++i) values[i] = a + i * c;
    return n;
  }
  int n = 0;
  for (;;) {
    if (n >= maxStudyValues) return fnTooMany;
    const int got = parsefield(p, ',', values[n]);
    if (got == 0) return fnNotNumber;
    ++n;
    if (got == 1) return n;
  }
}

// An output file written under a temporary name beside the one asked for and
// renamed onto it once everything succeeded, so that a failure leaves nothing
// half-written behind. A name that exists and is no regular file (a terminal,
// a pipe, /dev/stdout) is written directly, since a rename would replace it.
struct OutputFile {
  const char* name;  // the name asked for, nullptr when the option was not given
  char temp[4096];   // the temporary name, "" when written directly
  FILE* f;           // open from openoutput to closeoutput or dropoutput
};

// opens o for name (nothing for nullptr); 1 on success, 0 after printing why.
static int openoutput(OutputFile& o, const char* name) {
  o.name = name;
  o.temp[0] = '\0';
  o.f = nullptr;
  if (!name) return 1;
  struct stat st;
  if (stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    o.f = std::fopen(name, "w");
  } else if (std::snprintf(o.temp, sizeof o.temp, "%s.XXXXXX", name) < static_cast<int>(sizeof o.temp)) {
    const int fd = mkstemp(o.temp);
    if (fd >= 0) {
      // mkstemp makes the file private; the result gets the usual mode.
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd, 0666 & ~mask);
      o.f = fdopen(fd, "w");
      if (!o.f) close(fd);
    }
    if (!o.f) o.temp[0] = '\0';
  } else {
    errno = ENAMETOOLONG;
    o.temp[0] = '\0';
  }
  if (!o.f) {
    std::fprintf(stderr, "agvsim-export: cannot write %s: %s\n", name, std::strerror(errno));
    return 0;
  }
  return 1;
}

// closes o and removes its temporary file: nothing of it is left.
static void dropoutput(OutputFile& o) {
  if (o.f) std::fclose(o.f);
  o.f = nullptr;
  if (o.temp[0]) std::remove(o.temp);
  o.temp[0] = '\0';
}

// closes o with everything written; 1 on success, 0 after printing why.
static int finishoutput(OutputFile& o) {
  if (!o.f) return 1;
  const int ok = !std::ferror(o.f);
  const int closed = std::fclose(o.f) == 0;
  o.f = nullptr;
  if (ok && closed) return 1;
  std::fprintf(stderr, "agvsim-export: writing %s failed\n", o.name);
  return 0;
}

// gives the finished temporary file of o its name; 1 on success, 0 after printing why.
static int commitoutput(OutputFile& o) {
  if (!o.temp[0]) return 1;
  if (std::rename(o.temp, o.name) == 0) {
    o.temp[0] = '\0';
    return 1;
  }
  std::fprintf(stderr, "agvsim-export: cannot write %s: %s\n", o.name, std::strerror(errno));
  return 0;
}

// Why a path could not be computed.
enum Failure {
  failTooLong = 0,    // refused by the length check
  failOverflow = 1,   // a run needs more samples than the store holds
  failNotFinite = 2,  // a run's state stopped being a finite number
};

// prints, after the Japanese message, one English line saying what to change;
// nothing when the messages are in English already.
static void explain(Failure why, int I, double fn) {
  if (language == langEn) return;
  const PathRecord& pr = pathRecord[I];
  switch (why) {
    case failTooLong:
      if (!(std::fabs(pr.uf) <= ufLimit))
        std::fprintf(stderr, "agvsim-export: path %d ends at the parameter %g, beyond %g: choose fewer "
                     "turns or waves, or smaller constants, for a shorter path.\n", I, pr.uf, ufLimit);
      else if (std::isfinite(pr.sf) && pr.sf > 0.0)
        std::fprintf(stderr, "agvsim-export: path %d is %.1f m long, longer than the %g m a run can store: "
                     "choose smaller constants for a shorter path.\n", I, pr.sf, smax);
      else if (std::isfinite(pr.sf))
        std::fprintf(stderr, "agvsim-export: path %d has a length of %g m, nothing a run can follow: "
                     "choose larger lengths, turns or waves.\n", I, pr.sf);
      else
        std::fprintf(stderr, "agvsim-export: the length of path %d is not a finite number: choose other "
                     "constants.\n", I);
      return;
    case failOverflow:
      std::fprintf(stderr, "agvsim-export: a run on path %d needs more than %d samples (%g s; at 0.5 m/s "
                   "that is %g m): choose smaller constants for a shorter path.\n", I, MAX, MAX * dt,
                   MAX * dt * V2);
      return;
    case failNotFinite:
      std::fprintf(stderr, "agvsim-export: a run on path %d at fn=%g Hz stopped being a finite number: "
                   "choose an fn nearer 0.2 to 4 Hz, or other path constants.\n", I, fn);
      return;
  }
}

// max |d| and rms d over the recorded deviation samples 0..count of a feedback run.
static void deviationstats(int a, int m, double& maxAbs, double& rms) {
  maxAbs = 0.0;
  rms = 0.0;
  if (iscprun(runmodeof(m))) return;
  const int c = store.count[a][m];
  double sum = 0.0;
  for (int k = 0; k <= c; ++k) {
    const double d = store.dev[m - 2][a][k].v[iD];
    if (std::fabs(d) > maxAbs) maxAbs = std::fabs(d);
    sum += d * d;
  }
  rms = std::sqrt(sum / (c + 1));
}

// |d| under this counts as settled [m].
constexpr double settleBand = 0.05;

// the time after which |d| of a feedback run stays under settleBand: 0 when it
// always is, -1 when its last sample is not or the run lost the path (it
// ended off the path's end, its reference point before the start).
static double settletime(int a, int m) {
  if (iscprun(runmodeof(m)) || store.endDist[a][m] > lostPathDist) return -1.0;
  const int c = store.count[a][m];
  int last = -1;  // the last sample outside the band
  for (int k = 0; k <= c; ++k)
    if (!(std::fabs(store.dev[m - 2][a][k].v[iD]) < settleBand)) last = k;
  if (last == c) return -1.0;
  if (last < 0) return 0.0;
  return (last + 1 == c) ? store.endTime[a][m] : (last + 1) * dt;
}

// writes every recorded sample of the store to f, after the header line when
// header is set; in a study every row starts with its fn. 1 on success.
static int writesamples(FILE* f, bool header, bool withFn, double fn) {
  // Stanley's front offset is one more column, on its rows only.
  const bool front = (shownSchemes >> modeStanley) & 1u;
  if (header)
    std::fprintf(f, "%sagv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d%s\n",
                 withFn ? "fn," : "", front ? ",e_F" : "");
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NRUN; ++m) {
      if (!shownrun(m)) continue;
      const int c = store.count[a][m];
      for (int k = 0; k <= c; ++k) {
        const double t = (k == c) ? store.endTime[a][m] : k * dt;
        if (withFn) std::fprintf(f, "%.10g,", fn);
        std::fprintf(f, "%d,%d,%d,%.10g", a + 1, m, k, t);
        const TrajectorySample& ts = store.traj[m][a][k];
        for (int j = 0; j < 7; ++j) std::fprintf(f, ",%.10g", ts.v[j]);
        if (!iscprun(runmodeof(m))) {
          const DeviationSample& ds = store.dev[m - 2][a][k];
          for (int j = 0; j < 8; ++j) std::fprintf(f, ",%.10g", ds.v[j]);
        } else {
          std::fputs(",,,,,,,,", f);
        }
        if (front) {
          if (runmodeof(m) == modeStanley) std::fprintf(f, ",%.10g", store.frontOffset[a][k]);
          else std::fputc(',', f);
        }
        std::fputc('\n', f);
      }
    }
  }
  return std::ferror(f) ? 0 : 1;
}

// Results of every value of the study, written by main's study loop and read
// by the table and the figure once all values are computed.
static StudyPoint studyPoints[maxStudyValues];
static MechanismGains studyGains[maxStudyValues][NAGV];  // [v][a]
static RunOutcome studyOutcome[maxStudyValues][NAGV][NRUN];  // [v][a][m]

// the outcome column's word for a run's outcome
static const char* outcomeword(RunOutcome o) {
  switch (o) {
    case runEnded: return "ended";
    case runOverflow: return "overflow";
    case runNotNumber: return "not_a_number";
  }
  return "";
}

// computes the fifteen runs of path I at fn and keeps their summary and gains
// as value v of the study; the batch's messages go to standard error.
// 1 on success, 0 after the messages with why set.
// Overrides of the trackers' tuning (--lookahead, --stanley-gain), 0 for none.
static double lookaheadOverride = 0.0, stanleyOverride = 0.0;

static int runvalue(int I, double fn, int v, Failure& why) {
  setloop(fn);
  if (lookaheadOverride > 0.0) lookAhead = lookaheadOverride;
  if (stanleyOverride > 0.0) stanleyGain = stanleyOverride;
  const int r = calall(I);
  std::fputc('\n', stderr);
  if (r >= MAX) {
    why = (r == resultNotFinite) ? failNotFinite : failOverflow;
    return 0;
  }
  StudyPoint& p = studyPoints[v];
  p.fn = fn;
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NRUN; ++m) {
      RunSummary& rs = p.run[a][m];
      rs.count = store.count[a][m];
      rs.endTime = store.endTime[a][m];
      rs.endDist = store.endDist[a][m];
      deviationstats(a, m, rs.maxAbsD, rs.rmsD);
      rs.limitTime = store.limitTime[a][m];
      rs.settleTime = settletime(a, m);
      studyOutcome[v][a][m] = runOutcome[a][m];
    }
  }
  for (int a = 0; a < NAGV; ++a) studyGains[v][a] = gains[a];
  return 1;
}

// prints the table of the n values of the study: the '# gains' line of each
// value before its fifteen rows, the header once after the first; with more
// than one value every row starts with its fn.
static void printtable(int n) {
  const char* const row = "%d,%d,%d,%.10g,%.10g,%.10g,%.10g\n";
  for (int v = 0; v < n; ++v) {
    std::fputs("# gains", stdout);
    for (int a = 0; a < NAGV; ++a) {
      const MechanismGains& g = studyGains[v][a];
      const char* const* name = mechanismTable[a].gainNames;
      std::printf(" %s=%.10g %s=%.10g %s=%.10g", name[0], g.Kd, name[1], g.Kth, name[2], g.K3);
    }
    std::fputc('\n', stdout);
    if (v == 0)
      std::printf("%sagv,mode,count,end_time,end_dist,max_abs_d,rms_d%s%s\n", n > 1 ? "fn," : "",
                  extendedMetrics ? ",limit_time,settle_time" : "", trackersshown() ? ",outcome" : "");
    const StudyPoint& p = studyPoints[v];
    for (int a = 0; a < NAGV; ++a) {
      for (int m = 0; m < NRUN; ++m) {
        if (!shownrun(m)) continue;
        const RunSummary& rs = p.run[a][m];
        if (n > 1) std::printf("%.10g,", p.fn);
        if (!extendedMetrics && !trackersshown()) {
          std::printf(row, a + 1, m, rs.count, rs.endTime, rs.endDist, rs.maxAbsD, rs.rmsD);
          continue;
        }
        std::printf("%d,%d,%d,%.10g,%.10g,%.10g,%.10g", a + 1, m, rs.count, rs.endTime, rs.endDist,
                    rs.maxAbsD, rs.rmsD);
        if (extendedMetrics) {
          if (mechanismrow(a + 1).steered) std::printf(",%.10g", rs.limitTime);
          else std::fputc(',', stdout);
          if (rs.settleTime >= 0.0) std::printf(",%.10g", rs.settleTime);
          else std::fputc(',', stdout);
        }
        if (trackersshown()) std::printf(",%s", outcomeword(studyOutcome[v][a][m]));
        std::fputc('\n', stdout);
      }
    }
  }
}

// leaves nothing of the output files behind and gives the failure status.
static int abandon(OutputFile outs[2]) {
  dropoutput(outs[0]);
  dropoutput(outs[1]);
  return exitFail;
}

int main(int argc, char** argv) {
  const char* pathArg = nullptr;
  const char* paramsArg = nullptr;
  const char* fnArg = nullptr;
  const char* samplesArg = nullptr;
  const char* plotArg = nullptr;
  const char* threadsArg = nullptr;
  const char* schemesArg = nullptr;
  const char* metricsArg = nullptr;
  const char* lookaheadArg = nullptr;
  const char* stanleyArg = nullptr;
  if (takelanguage(&argc, argv, "agvsim-export") != languageChosen) return exitFail;
  for (int i = 1; i < argc; ++i) {
    const char* opt = argv[i];
    if (std::strcmp(opt, "--help") == 0 || std::strcmp(opt, "-h") == 0) {
      printusage(stdout);
      return 0;
    }
    const char** slot = nullptr;
    if (std::strcmp(opt, "--path") == 0) slot = &pathArg;
    else if (std::strcmp(opt, "--params") == 0) slot = &paramsArg;
    else if (std::strcmp(opt, "--fn") == 0) slot = &fnArg;
    else if (std::strcmp(opt, "--samples") == 0) slot = &samplesArg;
    else if (std::strcmp(opt, "--plot") == 0) slot = &plotArg;
    else if (std::strcmp(opt, "--threads") == 0) slot = &threadsArg;
    else if (std::strcmp(opt, "--schemes") == 0) slot = &schemesArg;
    else if (std::strcmp(opt, "--metrics") == 0) slot = &metricsArg;
    else if (std::strcmp(opt, "--lookahead") == 0) slot = &lookaheadArg;
    else if (std::strcmp(opt, "--stanley-gain") == 0) slot = &stanleyArg;
    if (!slot) {
      char msg[256];
      std::snprintf(msg, sizeof msg, "unknown argument '%.200s'", opt);
      return usage(msg);
    }
    if (i + 1 >= argc) {
      char msg[256];
      std::snprintf(msg, sizeof msg, "%s needs a value", opt);
      return usage(msg);
    }
    if (*slot) {
      char msg[256];
      std::snprintf(msg, sizeof msg, "%s given twice", opt);
      return usage(msg);
    }
    *slot = argv[++i];
  }
  if (!pathArg || !paramsArg || !fnArg) return usage("--path, --params and --fn are required");

  int I;
  if (!parseint(pathArg, I) || !isfamily(I)) {
    char msg[256];
    std::snprintf(msg, sizeof msg, "--path %.100s is not a path number", pathArg);
    return usage(msg);
  }
  double vals[maxFamilyConstants];
  const int nvals = parseparams(paramsArg, vals);
  if (nvals != pathconstantcount(I)) {
    char msg[256];
    std::snprintf(msg, sizeof msg, "--params needs %d comma-separated numbers for path %d",
                  pathconstantcount(I), I);
    return usage(msg);
  }
  static double fnValues[maxStudyValues];
  const int nfn = parsefnlist(fnArg, fnValues);
  if (nfn == fnBadRange) return usage("--fn a:b:c needs finite a <= b and a step c above 0");
  if (nfn == fnTooMany) {
    char msg[256];
    std::snprintf(msg, sizeof msg, "--fn names more than %d values", maxStudyValues);
    return usage(msg);
  }
  if (nfn <= 0) return usage("--fn needs a number, a list F1,F2,... or a range a:b:c");
  if (schemesArg && (shownSchemes = parseschemes(schemesArg)) == 0)
    return usage("--schemes needs a list of P,d,D,pursuit,stanley, or all");
  if (metricsArg && std::strcmp(metricsArg, "extended") != 0) return usage("--metrics takes extended");
  extendedMetrics = metricsArg != nullptr;
  if (lookaheadArg && !parsetuning(lookaheadArg, lookaheadOverride))
    return usage("--lookahead needs a look-ahead distance above 0 [m]");
  if (stanleyArg && !parsetuning(stanleyArg, stanleyOverride))
    return usage("--stanley-gain needs a gain above 0 [1/s]");
  const PlotFormat plotFormat = plotArg ? plotformat(plotArg) : plotUnknown;
  if (plotArg && plotFormat == plotUnknown) return usage("--plot needs a file name ending in .svg, .pdf or .png");
  // The option wins over the variable.
  if (threadsArg) {
    batchThreads = parsethreads(threadsArg);
    if (batchThreads == 0) return usage("--threads needs a whole number >= 1");
  } else if (const char* env = std::getenv("AGVSIM_THREADS")) {
    batchThreads = parsethreads(env);
    if (batchThreads == 0) {
      std::fprintf(stderr, "agvsim-export: AGVSIM_THREADS=%.100s is not a whole number >= 1\n", env);
      return exitFail;
    }
  }

  pathdefaults();
  pathParams.I = I;
  for (int j = 0; j < nvals; ++j) *pathconstant(I, j) = vals[j];
  for (int j = 0; j < nvals; ++j) {
    const ConstantVerdict v = pathconstantverdict(I, j);
    if (v != constOk) {
      std::fprintf(stderr, "agvsim-export: path %d constant %s=%g refused: %s\n", I,
                   pathconstantname(I, j), vals[j], verdicttext(v));
      return exitFail;
    }
  }
  // Every value is checked before the first is computed.
  for (int v = 0; v < nfn; ++v) {
    const double fn = fnValues[v];
    const FnVerdict fv = fnverdict(fn);
    if (fv != fnOk) {
      std::fprintf(stderr, "agvsim-export: fn=%g refused: %s\n", fn, fnverdicttext(fv));
      return exitFail;
    }
  }
  OutputFile outs[2];
  if (!openoutput(outs[0], samplesArg)) return exitFail;
  if (!openoutput(outs[1], plotArg)) return abandon(outs);

  // Everything the computation prints goes to standard error; standard output
  // carries the result only.
  conOut = stderr;
  // setpath measures the path quietly; its verdict is printed once, by the check below.
  setpath(I, lengthQuiet);
  if (!checklength(I)) {
    std::fputc('\n', stderr);
    explain(failTooLong, I, fnValues[0]);
    return abandon(outs);
  }
  // The values one after another: the gains and the result store are single.
  for (int v = 0; v < nfn; ++v) {
    Failure why;
    if (!runvalue(I, fnValues[v], v, why)) {
      explain(why, I, fnValues[v]);
      return abandon(outs);
    }
    if (outs[0].f && !writesamples(outs[0].f, v == 0, nfn > 1, fnValues[v])) {
      std::fprintf(stderr, "agvsim-export: writing %s failed\n", samplesArg);
      return abandon(outs);
    }
  }
  if (outs[1].f) {
    const int drawn = (nfn == 1) ? plotruns(outs[1].f, plotFormat, I, fnValues[0], shownSchemes)
                                 : plotstudy(outs[1].f, plotFormat, I, studyPoints, nfn);
    if (!drawn) {
      std::fprintf(stderr, "agvsim-export: drawing %s failed\n", plotArg);
      return abandon(outs);
    }
  }
  if (!finishoutput(outs[0]) || !finishoutput(outs[1])) return abandon(outs);
  const bool samplesRenamed = outs[0].temp[0] != '\0';
  if (!commitoutput(outs[0])) return abandon(outs);
  if (!commitoutput(outs[1])) {
    // The samples are in place, but the command as a whole failed.
    if (samplesRenamed) std::remove(samplesArg);
    return abandon(outs);
  }

  const PathRecord& pr = pathRecord[I];
  std::printf("# path I=%d uf=%.10g sf=%.10g x0=%.10g y0=%.10g th0=%.10g xe=%.10g ye=%.10g the=%.10g\n",
              I, pr.uf, pr.sf, pr.x0, pr.y0, pr.th0, pr.xe, pr.ye, pr.the);
  printtable(nfn);
  if (std::fflush(stdout) != 0) return exitFail;
  return 0;
}
