// The line sensor of the feedback runs: how late it reports and how much its
// readings of the lateral deviation d and of the heading error jitter, and the
// portable draws of that jitter.
//
// The draws must be the same doubles on every build (the desktop's C++ and
// maths libraries, the browser's, any thread count), so they use integer
// arithmetic, +, -, *, / and sqrt (correctly rounded everywhere) and exact
// operations (frexp) only: no library log, exp or cos, whose last bits differ
// between libraries, and no standard-library distribution, whose algorithm
// differs between library versions.
#pragma once

#include <cstdint>

// The integration step the delay counts in [ms], and the longest delay.
constexpr double delayStepMs = 5.0;
constexpr double delayMsMax = 1000.0;
constexpr int delayStepsMax = 200;  // delayMsMax / delayStepMs

// The largest noise a sensor may have: sigma d [m] and sigma psi [deg]. A line
// sensor whose d is off by a metre at one sigma no longer sees the line a
// vehicle follows within a few centimetres, and a heading error of 90 deg is
// a vehicle driving across it: beyond these the feedback steers by the noise
// alone, its command stands at the steering limits, and huge sigmas only make
// the runs overflow or stop being numbers.
constexpr double noiseDMax = 1.0;
constexpr double noisePsiDegMax = 90.0;

// The largest seed of the draws a user may give: every whole number up to it
// is a double exactly, so a seed passed on as a number (the figures' titles,
// a spreadsheet, a script) stays the seed it was.
constexpr std::uint64_t seedMax = 1ull << 53;

// What the feedback laws' sensor does. With delaySteps = 0 and both sigmas 0
// it is the perfect sensor: every run is the one computed without a sensor
// model, double for double.
struct SensorModel {
  int delaySteps;      // k: every stage of step n reads the measurement taken at the start of
                       // step n - k (before the run has k steps, the one at its start)
  double sigmaD;       // standard deviation of the noise added to the measured d [m]
  double sigmaPsi;     // of the noise added to the measured heading [rad]
  double sigmaPsiDeg;  // the same as typed [deg]
  std::uint64_t seed;  // of the draws: one pair per run and step
};

// The sensor nothing is set for: no delay, no noise, seed 0.
constexpr SensorModel perfectSensor{0, 0.0, 0.0, 0.0, 0};

// true when the sensor is late or noisy (the laws then read a sensor view).
inline bool sensoractive(const SensorModel& s) { return s.delaySteps > 0 || s.sigmaD > 0.0 || s.sigmaPsi > 0.0; }
// true when it is noisy.
inline bool sensornoisy(const SensorModel& s) { return s.sigmaD > 0.0 || s.sigmaPsi > 0.0; }

// Verdict on a sensor a user typed.
enum SensorVerdict {
  sensorOk = 0,
  sensorDelayRange = 1,     // the delay is not a number from 0 to delayMsMax
  sensorDelayStep = 2,      // the delay is not a whole multiple of delayStepMs
  sensorNoiseNegative = 3,  // a sigma is below 0
  sensorNoiseNotFinite = 4, // a sigma is no finite number
  sensorNoiseLarge = 5,     // sigma d is above noiseDMax or sigma psi above noisePsiDegMax
};
// verdict on a delay [ms] and the two sigmas [m], [deg].
SensorVerdict sensorverdict(double delayMs, double sigmaD, double sigmaPsiDeg);
// a short English reason for a verdict ("" for sensorOk).
const char* sensorverdicttext(SensorVerdict v);
// sets s's delay [ms] (a multiple of delayStepMs) and sigmas [m], [deg]; no check (sensorverdict does it).
void setsensor(SensorModel& s, double delayMs, double sigmaD, double sigmaPsiDeg);
// the delay of s [ms].
inline double sensordelayms(const SensorModel& s) { return s.delaySteps * delayStepMs; }

// --- the draws -------------------------------------------------------------------

// 64 well-mixed bits for draw i of step `step` of run `run` under seed: the
// splitmix64 finaliser applied to each of the four numbers in turn, each
// folded into the state before it is mixed again.
std::uint64_t sensorbits(std::uint64_t seed, std::uint64_t run, std::uint64_t step, std::uint64_t i);
// the natural logarithm of x > 0 from +, -, *, / and frexp only: x = m 2^e with
// m in [sqrt 1/2, sqrt 2), ln m = 2 atanh z, z = (m - 1)/(m + 1) (|z| < 0.172),
// from its series up to z^25 (error below 1e-19), plus e ln 2. Within a few
// units in the last place of the library's log.
double portablelog(double x);
// two independent standard normal numbers for step `step` of run `run`:
// Marsaglia's polar method on pairs of uniforms u = 2 (bits >> 11) 2^-53 - 1,
// the first pair inside the unit circle (0 < s < 1) taken; z = u sqrt(-2 ln s / s).
void sensornormals(std::uint64_t seed, std::uint64_t run, std::uint64_t step, double& z1, double& z2);
