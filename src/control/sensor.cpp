// The sensor's settings and its portable draws (sensor.h).
#include "control/sensor.h"

#include <cmath>

SensorVerdict sensorverdict(double delayMs, double sigmaD, double sigmaPsiDeg) {
  if (!(delayMs >= 0.0 && delayMs <= delayMsMax)) return sensorDelayRange;
  const double k = delayMs / delayStepMs;
  if (k != std::floor(k)) return sensorDelayStep;
  if (!std::isfinite(sigmaD) || !std::isfinite(sigmaPsiDeg)) return sensorNoiseNotFinite;
  if (sigmaD < 0.0 || sigmaPsiDeg < 0.0) return sensorNoiseNegative;
  if (sigmaD > noiseDMax || sigmaPsiDeg > noisePsiDegMax) return sensorNoiseLarge;
  return sensorOk;
}

const char* sensorverdicttext(SensorVerdict v) {
  switch (v) {
    case sensorOk: return "";
    case sensorDelayRange: return "the delay must be from 0 to 1000 ms";
    case sensorDelayStep: return "the delay must be a multiple of the 5 ms step";
    case sensorNoiseNegative: return "a standard deviation must not be negative";
    case sensorNoiseNotFinite: return "a standard deviation must be a finite number";
    case sensorNoiseLarge: return "the noise on d must be at most 1 m and on the heading at most 90 deg";
  }
  return "";
}

void setsensor(SensorModel& s, double delayMs, double sigmaD, double sigmaPsiDeg) {
  s.delaySteps = static_cast<int>(delayMs / delayStepMs);
  s.sigmaD = sigmaD;
  s.sigmaPsiDeg = sigmaPsiDeg;
  // the program's own degrees: 57.2957795 per radian, as every printed angle
  s.sigmaPsi = sigmaPsiDeg / 57.2957795;
}

namespace {

// splitmix64's finaliser: a bijection of 64-bit words that mixes every input bit into every output bit.
std::uint64_t mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ull;  // 2^64 / the golden ratio, splitmix64's increment

// a uniform double in [-1, 1): the top 53 bits as a fraction of 2^53, doubled, less 1 (all exact).
double signeduniform(std::uint64_t bits) { return 2.0 * (static_cast<double>(bits >> 11) * 0x1.0p-53) - 1.0; }

constexpr double ln2 = 0.6931471805599453;       // ln 2 rounded to the nearest double
constexpr double sqrtHalf = 0.7071067811865476;  // sqrt(1/2) rounded

}  // namespace

std::uint64_t sensorbits(std::uint64_t seed, std::uint64_t run, std::uint64_t step, std::uint64_t i) {
  std::uint64_t x = mix64(seed + golden);
  x = mix64(x ^ (run + 1) * golden);
  x = mix64(x ^ (step + 1) * golden);
  return mix64(x ^ (i + 1) * golden);
}

double portablelog(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // x = m 2^e, m in [1/2, 1): exact
  if (m < sqrtHalf) {
    m *= 2.0;  // exact
    --e;
  }
  const double z = (m - 1.0) / (m + 1.0);
  const double z2 = z * z;
  // 2 atanh z = 2 (z + z^3/3 + z^5/5 + ... + z^25/25), Horner in z^2
  double s = 1.0 / 25.0;
  for (int k = 23; k >= 1; k -= 2) s = s * z2 + 1.0 / k;
  return 2.0 * z * s + e * ln2;
}

void sensornormals(std::uint64_t seed, std::uint64_t run, std::uint64_t step, double& z1, double& z2) {
  // A pair lies inside the unit circle with probability pi/4: 64 tries all
  // failing has a probability below 1e-43; the draw is then 0, 0.
  for (std::uint64_t i = 0; i < 128; i += 2) {
    const double u1 = signeduniform(sensorbits(seed, run, step, i));
    const double u2 = signeduniform(sensorbits(seed, run, step, i + 1));
    const double s = u1 * u1 + u2 * u2;
    if (!(s > 0.0 && s < 1.0)) continue;
    const double f = std::sqrt(-2.0 * portablelog(s) / s);
    z1 = u1 * f;
    z2 = u2 * f;
    return;
  }
  z1 = 0.0;
  z2 = 0.0;
}
