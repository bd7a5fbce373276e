// agvsim-export: computes all fifteen runs of one path without dialogue or
// window and writes the results as CSV, for a spreadsheet or plotting tool.
//
//   agvsim-export --path I --params a[,b[,c]] --fn F [--samples FILE.csv] [--threads N]
//
// Standard output gets two comment lines (the path record and the gains) and
// one row per run; --samples writes every recorded sample. Progress and
// failure messages of the computation go to standard error. Exit status: 0 on
// success, 2 on a wrong command line, a refused value, or a path that cannot
// be computed (nothing is written then). The results do not depend on the
// number of worker threads (--threads, else AGVSIM_THREADS, else one per
// hardware thread, at most 15).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/conio.h"
#include "control/gains.h"
#include "path/curves.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/store.h"

static const char usageText[] =
    "usage: agvsim-export --path I --params a[,b[,c]] --fn F [--samples FILE.csv] [--threads N]\n"
    "  --path I        path number: 1 cosine, 2 cycloid, 3 quadratic, 4 cubic,\n"
    "                  11 ellipse, 12 Archimedes spiral, 13 cardioid, 14 rose,\n"
    "                  15 circular arc, 16 wavy circle\n"
    "  --params ...    the family's constants, comma-separated, in the dialogue's order:\n"
    "                  1: A,L,n  2: A,L  3: A,L  4: A,L  11: A,B  12: A,n  13: A\n"
    "                  14: A,n  15: R,n  16: A,n\n"
    "  --fn F          natural frequency of the feedback loop [Hz], above 0\n"
    "  --samples FILE  also write every recorded sample of the fifteen runs to FILE\n"
    "  --threads N     worker threads of the computation, a whole number >= 1 (more\n"
    "                  than 15 count as 15); default AGVSIM_THREADS, else the\n"
    "                  hardware threads; the results are the same for every N\n"
    "  --help          print this text\n"
    "Standard output: '# path' and '# gains' lines, then the CSV table\n"
    "agv,mode,count,end_time,end_dist,max_abs_d,rms_d (15 rows).\n";

// Exit status of every failure.
static constexpr int exitFail = 2;

static int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "agvsim-export: %s\n", problem);
  std::fputs(usageText, stderr);
  return exitFail;
}

// parses the whole of s as a double (nan and inf parse); 1 on success.
static int parsereal(const char* s, double& v) {
  if (*s == '\0') return 0;
  errno = 0;
  char* end;
  v = std::strtod(s, &end);
  return *end == '\0' && end != s;
}

// parses the whole of s as an int; 1 on success.
static int parseint(const char* s, int& v) {
  if (*s == '\0') return 0;
  errno = 0;
  char* end;
  const long x = std::strtol(s, &end, 10);
  if (*end != '\0' || errno == ERANGE || x < -2147483647L - 1 || x > 2147483647L) return 0;
  v = static_cast<int>(x);
  return 1;
}

// splits a comma-separated list into at most maxFamilyConstants reals; returns
// their number, or -1 when a field is not a number or there are too many.
static int parseparams(const char* s, double vals[maxFamilyConstants]) {
  char buf[512];
  if (std::strlen(s) >= sizeof buf) return -1;
  std::strcpy(buf, s);
  int n = 0;
  char* field = buf;
  for (;;) {
    char* comma = std::strchr(field, ',');
    if (comma) *comma = '\0';
    if (n >= maxFamilyConstants || !parsereal(field, vals[n])) return -1;
    ++n;
    if (!comma) break;
    field = comma + 1;
  }
  return n;
}

static int isfamily(int I) { return pathconstantcount(I) > 0; }

// max |d| and rms d over the recorded deviation samples 0..count of a feedback run.
static void deviationstats(int a, int m, double& maxAbs, double& rms) {
  maxAbs = 0.0;
  rms = 0.0;
  if (m < 2) return;
  const int c = store.count[a][m];
  double sum = 0.0;
  for (int k = 0; k <= c; ++k) {
    const double d = store.dev[m - 2][a][k].v[iD];
    if (std::fabs(d) > maxAbs) maxAbs = std::fabs(d);
    sum += d * d;
  }
  rms = std::sqrt(sum / (c + 1));
}

static int writesamples(FILE* f) {
  std::fprintf(f, "agv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d\n");
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NMODE; ++m) {
      const int c = store.count[a][m];
      for (int k = 0; k <= c; ++k) {
        const double t = (k == c) ? store.endTime[a][m] : k * dt;
        std::fprintf(f, "%d,%d,%d,%.10g", a + 1, m, k, t);
        const TrajectorySample& ts = store.traj[m][a][k];
        for (int j = 0; j < 7; ++j) std::fprintf(f, ",%.10g", ts.v[j]);
        if (m >= 2) {
          const DeviationSample& ds = store.dev[m - 2][a][k];
          for (int j = 0; j < 8; ++j) std::fprintf(f, ",%.10g", ds.v[j]);
        } else {
          std::fputs(",,,,,,,,", f);
        }
        std::fputc('\n', f);
      }
    }
  }
  return std::ferror(f) ? 0 : 1;
}

int main(int argc, char** argv) {
  const char* pathArg = nullptr;
  const char* paramsArg = nullptr;
  const char* fnArg = nullptr;
  const char* samplesArg = nullptr;
  const char* threadsArg = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* opt = argv[i];
    if (std::strcmp(opt, "--help") == 0 || std::strcmp(opt, "-h") == 0) {
      std::fputs(usageText, stdout);
      return 0;
    }
    const char** slot = nullptr;
    if (std::strcmp(opt, "--path") == 0) slot = &pathArg;
    else if (std::strcmp(opt, "--params") == 0) slot = &paramsArg;
    else if (std::strcmp(opt, "--fn") == 0) slot = &fnArg;
    else if (std::strcmp(opt, "--samples") == 0) slot = &samplesArg;
    else if (std::strcmp(opt, "--threads") == 0) slot = &threadsArg;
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
  double fn;
  if (!parsereal(fnArg, fn)) return usage("--fn needs a number");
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
  if (!fnvalid(fn)) {
    std::fprintf(stderr, "agvsim-export: fn=%g refused: %s\n", fn,
                 std::isfinite(fn) ? "fn must be greater than 0" : "not a finite number");
    return exitFail;
  }

  // Everything the computation prints goes to standard error; standard output
  // carries the result only.
  conOut = stderr;
  // setpath measures the path too; its verdict is printed once, by the check below.
  FILE* quiet = std::fopen("/dev/null", "w");
  if (quiet) conOut = quiet;
  setpath(I);
  conOut = stderr;
  if (quiet) std::fclose(quiet);
  if (!checklength(I)) {
    std::fputc('\n', stderr);
    return exitFail;
  }
  omegaN = TWO_PI * fn;
  zeta = 1.0;
  calgain();
  const int r = calall(I);
  std::fputc('\n', stderr);
  if (r >= MAX) return exitFail;

  if (samplesArg) {
    FILE* f = std::fopen(samplesArg, "w");
    if (!f) {
      std::fprintf(stderr, "agvsim-export: cannot write %s: %s\n", samplesArg, std::strerror(errno));
      return exitFail;
    }
    const int ok = writesamples(f);
    if (std::fclose(f) != 0 || !ok) {
      std::fprintf(stderr, "agvsim-export: writing %s failed\n", samplesArg);
      std::remove(samplesArg);
      return exitFail;
    }
  }

  const PathRecord& pr = pathRecord[I];
  std::printf("# path I=%d uf=%.10g sf=%.10g x0=%.10g y0=%.10g th0=%.10g xe=%.10g ye=%.10g the=%.10g\n",
              I, pr.uf, pr.sf, pr.x0, pr.y0, pr.th0, pr.xe, pr.ye, pr.the);
  std::printf("# gains Kd1=%.10g Kth1=%.10g KI1=%.10g Kd2=%.10g Kth2=%.10g Kfi2=%.10g Kd3=%.10g "
              "Kth3=%.10g Kfi3=%.10g\n",
              Kd1, Kth1, KI1, Kd2, Kth2, Kfi2, Kd3, Kth3, Kfi3);
  std::printf("agv,mode,count,end_time,end_dist,max_abs_d,rms_d\n");
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NMODE; ++m) {
      double maxAbs, rms;
      deviationstats(a, m, maxAbs, rms);
      std::printf("%d,%d,%d,%.10g,%.10g,%.10g,%.10g\n", a + 1, m, store.count[a][m],
                  store.endTime[a][m], store.endDist[a][m], maxAbs, rms);
    }
  }
  if (std::fflush(stdout) != 0) return exitFail;
  return 0;
}
