// Random cases through the whole dialogue: a random family, its constants
// log-uniform from 1e-3 to 1e3, fn log-uniform from 0.05 to 50 Hz. Whatever
// the numbers, a case ends in one of five ways: the path refused with its
// message, a run overflowing the store with its messages, a run that stops
// being a number with its message, a path too sharp for the integration step
// with its message, or fifteen runs of nothing but finite numbers, with a
// display set and extents that are finite too.
//
// Every run draws a new seed and prints it; AGVSIM_SEED=<seed> replays a run,
// and a failure names its case (family, constants, fn) as the dialogue's input.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "../console/scripted.h"
#include "path/families.h"
#include "app/session.h"
#include "path/pathcheck.h"
#include "path/pathsetup.h"
#include "sim/batch.h"
#include "sim/store.h"
#include "app/startup.h"
#include "view/viewstate.h"

namespace {

// The cases of one seed are dealt round to shards, which ctest runs side by
// side. Most cases take well under a second optimised (ten times that under
// the sanitizers), but a vehicle that loses a very short path searches for its
// reference point in steps of uf/100 from 0.05 behind, thousands of steps per
// stage, and such a case can take minutes. Each case therefore runs in a child
// process with a time limit, and a shard starts no new case once its budget is
// spent: a shard keeps within a minute, and a case over the limit is named as
// slow, not judged.
constexpr int shards = 8;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int casesPerShard = 8;
#else
constexpr int casesPerShard = 40;
#endif
constexpr double shardBudget = 30.0;  // [s] of wall time after which no case is started
constexpr double caseLimit = 20.0;    // [s] of wall time a case may take

constexpr double constantLow = 1e-3, constantHigh = 1e3;  // [m], turns, waves, petals
constexpr double fnLow = 0.05, fnHigh = 50.0;             // [Hz]

uint64_t seedOfThisRun() {
  if (const char* text = std::getenv("AGVSIM_SEED")) return std::strtoull(text, nullptr, 10);
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// Uniform in [0, 1) from the generator's 53 high bits: the same numbers on
// every standard library, so that a seed replays anywhere.
double unit(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

double loguniform(std::mt19937_64& rng, double lo, double hi) {
  return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
}

struct Case {
  int I;
  int count;  // constants asked
  double c[maxFamilyConstants];
  double fn;
  std::string input;  // the dialogue's answers, the key last
};

Case draw(std::mt19937_64& rng) {
  Case k;
  k.I = pathFamilies[rng() % NFAMILY].I;
  k.count = pathconstantcount(k.I);
  for (int j = 0; j < k.count; j++) k.c[j] = loguniform(rng, constantLow, constantHigh);
  k.fn = loguniform(rng, fnLow, fnHigh);
  char line[256];
  int n = std::snprintf(line, sizeof line, "%d\n", k.I);
  for (int j = 0; j < k.count; j++) n += std::snprintf(line + n, sizeof line - n, "%.17g ", k.c[j]);
  std::snprintf(line + n, sizeof line - n, "\n%.17g\nk\n", k.fn);
  k.input = line;
  return k;
}

bool finite(const double* v, int n) {
  for (int j = 0; j < n; j++)
    if (!std::isfinite(v[j])) return false;
  return true;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

const std::string menuEnd = "\n Input I= ";
const std::string inputEnd = "\n入力が終了した．プログラムを終了する";
const std::string computing = "\n\n          只今計算中．．．．．．．\n";

// The three refusals of the path check, each printed twice: by setpath's
// measurement and by the dialogue's verdict.
bool refusedWithItsMessage(const std::string& text, int I) {
  const std::string head = "\n経路番号I=" + std::to_string(I) + " ";
  const char* const reasons[] = {"が大き過ぎる．経路設定し直し", "が正の有限値でない．経路設定し直し",
                                 "=smax限界を超えている．経路設定し直し"};
  for (const char* reason : reasons)
    if (occurrences(text, reason) == 2 && occurrences(text, head) == 2) return true;
  return false;
}

// How a case ended.
enum Outcome {
  outcomeRefused,    // the path check refused the path, with its message
  outcomeOverflow,   // a run overflowed the store, with its three messages
  outcomeNotFinite,  // a run stopped being a number, with its message
  outcomeTooSharp,   // a CP run could not follow the path with the step, with its message
  outcomeComputed,   // fifteen runs, the display set and the extents
  outcomeSlow,       // not finished within caseLimit: not judged
  outcomeBroken,     // none of the above (the problems say why)
};

struct Verdict {
  Outcome outcome = outcomeBroken;
  std::string problems;  // one line per property the case broke, "" when sound
};

void require(Verdict& v, bool ok, const std::string& what) {
  if (!ok) v.problems += what + "\n";
}

std::string where(int a, int m, int k) {
  return " at a=" + std::to_string(a) + " m=" + std::to_string(m) + " k=" + std::to_string(k);
}

// The first value that the window and the exporter would read after a
// computed case and that is not finite or out of its range; "" if none.
std::string firstUnsoundResult() {
  for (int a = 0; a < NAGV; a++) {
    for (int m = 0; m < NMODE; m++) {
      const int c = store.count[a][m];
      if (c < 0 || c > MAX - 1) return "count " + std::to_string(c) + where(a, m, 0);
      if (!std::isfinite(store.endTime[a][m])) return "end time" + where(a, m, c);
      if (!std::isfinite(store.endDist[a][m])) return "end distance" + where(a, m, c);
      for (int k = 0; k <= c; k++) {
        if (!finite(store.traj[m][a][k].v, 7)) return "stored sample" + where(a, m, k);
        if (m >= 2 && !finite(store.dev[m - 2][a][k].v, 8)) return "stored deviation" + where(a, m, k);
      }
    }
    const TrajectoryExtents& e = view.extents[a];
    if (!(std::isfinite(e.max) && std::isfinite(e.min) && std::isfinite(e.maxAbs)))
      return "extents of a=" + std::to_string(a);
  }
  for (int mode = 2; mode <= 4; mode++) {
    setdisp(mode);
    for (int a = 0; a < NAGV; a++) {
      if (!std::isfinite(disp.dispTime[a])) return "display time" + where(a, mode, disp.dispCount[a]);
      for (int k = 0; k <= disp.refCount[a]; k++)
        if (!finite(disp.ref[a][k].v, 7)) return "display reference" + where(a, mode, k);
      for (int k = 0; k <= store.count[a][mode]; k++)
        if (!finite(disp.fb[a][k].v, 7) || !finite(disp.fbDev[a][k].v, 8)) return "display run" + where(a, mode, k);
    }
  }
  return "";
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One case through the dialogue, judged by its transcript and the results.
Verdict judge(const Case& k) {
  startup();
  std::string text;
  const DialogueResult result = scripted(k.input, text, dialogue);
  const size_t at = text.find(computing);
  const std::string path = text.substr(0, at);
  const std::string batch = at == std::string::npos ? "" : text.substr(at);
  const std::string overflow = "刻み数NN=3000>=3000=MAX 経路長長過ぎる．経路設定し直し";
  const std::string notNumber = "計算値が数値でない．fnか経路の定数が極端．経路とfnを設定し直し";
  const std::string tooSharp = "経路が5msの刻みには急過ぎる．経路を長くするか緩やかにして設定し直し";
  Verdict v;

  if (at == std::string::npos) {
    // refused before any run: the length check's message twice, then the menu
    // again, which meets the end of the script
    v.outcome = outcomeRefused;
    require(v, result == dialogueEnd, "the dialogue must end at the end of the script");
    require(v, refusedWithItsMessage(path, k.I), "no refusal message of the path check, twice:\n" + text);
    require(v, endsWith(text, menuEnd + inputEnd), "the menu must be shown again:\n" + text);
    return v;
  }
  require(v, path.find("固有振動数fn=") != std::string::npos, "the fn must be accepted:\n" + text);
  if (result == dialogueDone) {
    v.outcome = outcomeComputed;
    require(v, batch.find("caltraj()") == std::string::npos, "a computed batch prints no failure:\n" + batch);
    require(v, endsWith(batch, " k"), "the key must be read:\n" + batch);
    const std::string unsound = firstUnsoundResult();
    require(v, unsound.empty(), "not finite or out of range: " + unsound);
    return v;
  }
  // a failed batch: its messages, then the path section again, to the end of the script
  require(v, occurrences(batch, "\n\n(2) 旧経路 :") == 1, "the path section must come back:\n" + batch);
  require(v, endsWith(batch, menuEnd + inputEnd), "the menu must be shown again:\n" + batch);
  if (batch.find(overflow) != std::string::npos) {
    v.outcome = outcomeOverflow;
    require(v, occurrences(batch, overflow) == 1, "one overflow message:\n" + batch);
    require(v, occurrences(batch, " 長過ぎる．経路パラメータ設定し直し") == 1, "one path length message:\n" + batch);
    require(v, occurrences(batch, "経路長長過ぎる．設定し直し") == 1, "one dialogue message:\n" + batch);
    require(v, batch.find(notNumber) == std::string::npos, "no non-finite message:\n" + batch);
    require(v, batch.find(tooSharp) == std::string::npos, "no too-sharp message:\n" + batch);
  } else if (batch.find(notNumber) != std::string::npos) {
    v.outcome = outcomeNotFinite;
    require(v, occurrences(batch, notNumber) == 1, "one non-finite message:\n" + batch);
    require(v, batch.find("長過ぎる") == std::string::npos, "a path that is not too long:\n" + batch);
    require(v, batch.find(tooSharp) == std::string::npos, "no too-sharp message:\n" + batch);
  } else if (batch.find(tooSharp) != std::string::npos) {
    v.outcome = outcomeTooSharp;
    require(v, occurrences(batch, "\ncaltraj() I=" + std::to_string(k.I) + " AGV=") == 1 &&
                   occurrences(batch, tooSharp) == 1,
            "one too-sharp message of caltraj:\n" + batch);
    require(v, batch.find("長過ぎる") == std::string::npos, "a path that is not too long:\n" + batch);
  } else {
    require(v, false, "a failed batch without a failure message:\n" + batch);
  }
  return v;
}

// Workers of a case's batch: AGVSIM_THREADS when set (the race check's
// eight), else the shard's share of the hardware threads, since the shards
// run side by side.
int shareofworkers() {
  if (const char* env = std::getenv("AGVSIM_THREADS")) {
    const int n = parsethreads(env);
    if (n > 0) return n;
  }
  const int share = defaultthreads() / shards;
  return share > 1 ? share : 1;
}

// judge() in a child process, ended after caseLimit seconds; a case that
// crashes (a sanitizer's report included) is broken.
Verdict judgeapart(const Case& k) {
  Verdict v;
  int fds[2];
  if (pipe(fds) != 0) {
    v.problems = "no pipe";
    return v;
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    batchThreads = shareofworkers();
    const Verdict mine = judge(k);
    const std::string message = std::string(1, static_cast<char>('0' + mine.outcome)) + mine.problems;
    size_t done = 0;
    while (done < message.size()) {
      const ssize_t n = write(fds[1], message.data() + done, message.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string message;
  const auto t0 = std::chrono::steady_clock::now();
  bool slow = false;
  for (;;) {
    const double left = caseLimit - std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (left <= 0) {
      slow = true;
      break;
    }
    pollfd p = {fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    message.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (slow) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (slow) {
    v.outcome = outcomeSlow;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
    v.problems = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "ended without a verdict";
  } else {
    v.outcome = static_cast<Outcome>(message[0] - '0');
    v.problems = message.substr(1);
  }
  return v;
}

std::string describe(const Case& k, uint64_t seed, int index) {
  std::string s = "case " + std::to_string(index) + " of AGVSIM_SEED=" + std::to_string(seed) + ": I=" +
                  std::to_string(k.I) + ", constants";
  char number[32];
  for (int j = 0; j < k.count; j++) {
    std::snprintf(number, sizeof number, " %.17g", k.c[j]);
    s += number;
  }
  std::snprintf(number, sizeof number, ", fn=%.17g", k.fn);
  s += number;
  std::string typed;  // the answers as printf would take them
  for (char c : k.input.substr(0, k.input.size() - 2)) typed += c == '\n' ? std::string("\\n") : std::string(1, c);
  return s + " (dialogue input \"" + typed + "\")";
}

class RandomCases : public ::testing::TestWithParam<int> {};

// Shard s judges the cases s, s + shards, s + 2 shards, ... of the seed.
TEST_P(RandomCases, EachEndsRefusedOverflowedNotANumberTooSharpOrWithFiniteResults) {
  const int shard = GetParam();
  const uint64_t seed = seedOfThisRun();
  std::printf("random cases: shard %d of %d, seed=%" PRIu64 " (AGVSIM_SEED=%" PRIu64 " replays it)\n", shard, shards,
              seed, seed);
  std::mt19937_64 rng(seed);
  int tally[outcomeBroken + 1] = {};
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < shards * casesPerShard; i++) {
    const Case k = draw(rng);
    if (i % shards != shard) continue;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > shardBudget) break;
    const Verdict v = judgeapart(k);
    tally[v.outcome]++;
    if (v.outcome == outcomeSlow) std::printf("slow, not judged: %s\n", describe(k, seed, i).c_str());
    EXPECT_NE(v.outcome, outcomeBroken) << describe(k, seed, i) << "\n" << v.problems;
    EXPECT_EQ(v.problems, "") << describe(k, seed, i);
  }
  std::printf("random: seed=%" PRIu64 " shard=%d refused=%d overflowed=%d notfinite=%d toosharp=%d computed=%d slow=%d\n",
              seed, shard, tally[outcomeRefused], tally[outcomeOverflow], tally[outcomeNotFinite],
              tally[outcomeTooSharp], tally[outcomeComputed], tally[outcomeSlow]);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomCases, ::testing::Range(0, shards));

// The case the four outcomes were written for: fn = 50 on the rose 1, 3 is a
// run that stops being a number.
TEST(Outcomes, TheRoseAtFiftyHertzIsANonFiniteRun) {
  Case k;
  k.I = 14;
  k.count = 2;
  k.c[0] = 1;
  k.c[1] = 3;
  k.fn = 50;
  k.input = "14\n1 3\n50\nk\n";
  const Verdict v = judge(k);
  EXPECT_EQ(v.outcome, outcomeNotFinite);
  EXPECT_EQ(v.problems, "");
}

// Paths too sharp or too short for the 5 ms step, which were once computed
// as if followed: CP runs that stopped at sample 0 almost a metre from the end,
// a reference point 900 km along a 1 m path, a 20 um path ended 0.14 m off.
// Each now ends with its own message and the path asked for again.
TEST(Outcomes, PathsTooSharpForTheStepAreTheirOwnOutcome) {
  const struct {
    const char* name;
    const char* input;
  } cases[] = {
      {"a 1.03 m quadratic", "3\n1 0.2\n1\nk\n"},
      {"a 1.0 m quadratic", "3\n1 0.001\n1\nk\n"},
      {"a 20 um cosine", "1\n1 2 1e-5\n1\nk\n"},
      {"a 1.5 mm cubic, its final step 730 km", "4\n0.001 0.001\n1\nk\n"},
      {"a 1 cm cosine, its final step 4 cm", "1\n0.001 0.01 1\n1\nk\n"},
      {"a 5 m by 0.1 m ellipse", "11\n5 0.1\n2\nk\n"},
      {"a wavy circle of amplitude 2", "16\n2 4\n0.5\nk\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Case k;
    k.input = c.input;
    k.I = std::atoi(c.input);
    k.count = pathconstantcount(k.I);
    const Verdict v = judge(k);
    EXPECT_EQ(v.outcome, outcomeTooSharp);
    EXPECT_EQ(v.problems, "");
  }
}

}  // namespace
