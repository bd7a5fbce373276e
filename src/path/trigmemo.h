// Remembered values of the transcendental functions the computation asks for
// again and again with the same argument: the sine and cosine of a path
// parameter (a reference point's parameter is measured, then its speed, its
// curvature and its arc length are wanted at it), of a heading (measured by
// caldd, then driven by calderiv), and the arc tangent of a steering angle.
// A value is looked up by the exact bits of its argument in a small table, so
// it is always the very double the library function returns.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Entries per table (a power of two): enough that the values of one stage
// survive until the next stage asks for them.
constexpr int trigMemoSize = 64;

struct TrigMemo {
  std::uint64_t key[trigMemoSize];  // bits of the argument
  double value[trigMemoSize];       // f(argument)
};

// Tables of the remembered values; each starts filled with f(0).
extern TrigMemo sinMemo, cosMemo, atanMemo, pow15Memo;

inline std::uint64_t trigmemobits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline int trigmemoslot(std::uint64_t b) {
  return static_cast<int>((b * 0x9E3779B97F4A7C15ULL) >> 58);  // top 6 bits: 64 slots
}

// f(x) from table t when its argument's bits are there, else computed and kept.
template <typename F>
inline double memoized(TrigMemo& t, double x, F f) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  if (t.key[i] == b) return t.value[i];
  const double v = f(x);
  t.key[i] = b;
  t.value[i] = v;
  return v;
}

// sin(x) [x in rad], remembered.
inline double msin(double x) { return memoized(sinMemo, x, [](double a) { return std::sin(a); }); }
// cos(x) [x in rad], remembered.
inline double mcos(double x) { return memoized(cosMemo, x, [](double a) { return std::cos(a); }); }
// atan(x) [rad], remembered.
inline double matan(double x) { return memoized(atanMemo, x, [](double a) { return std::atan(a); }); }
// pow(x, 1.5), remembered (the curvature denominators).
inline double mpow15(double x) { return memoized(pow15Memo, x, [](double a) { return std::pow(a, 1.5); }); }

// sin(x) and cos(x) together (one library call when neither is remembered;
// the pair call returns the same doubles as the single ones).
inline void msincos(double x, double& s, double& c) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  if (sinMemo.key[i] == b && cosMemo.key[i] == b) {
    s = sinMemo.value[i];
    c = cosMemo.value[i];
    return;
  }
  ::sincos(x, &s, &c);
  sinMemo.key[i] = cosMemo.key[i] = b;
  sinMemo.value[i] = s;
  cosMemo.value[i] = c;
}

// sin(x) and cos(x) where both are wanted and either may be remembered on
// its own: a remembered one is reused, the other computed alone; when neither
// is, one pair call finds both.
inline void msincosboth(double x, double& s, double& c) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  const bool haveS = sinMemo.key[i] == b, haveC = cosMemo.key[i] == b;
  if (haveS && haveC) {
    s = sinMemo.value[i];
    c = cosMemo.value[i];
    return;
  }
  if (haveS) {
    s = sinMemo.value[i];
    c = std::cos(x);
  } else if (haveC) {
    s = std::sin(x);
    c = cosMemo.value[i];
  } else {
    ::sincos(x, &s, &c);
  }
  sinMemo.key[i] = cosMemo.key[i] = b;
  sinMemo.value[i] = s;
  cosMemo.value[i] = c;
}

// f(x) computed and kept in table t without looking first: for arguments known
// to be new (the points of a root search).
template <typename F>
inline double memoizednew(TrigMemo& t, double x, F f) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  const double v = f(x);
  t.key[i] = b;
  t.value[i] = v;
  return v;
}

inline double msinnew(double x) { return memoizednew(sinMemo, x, [](double a) { return std::sin(a); }); }
inline double mcosnew(double x) { return memoizednew(cosMemo, x, [](double a) { return std::cos(a); }); }

inline void msincosnew(double x, double& s, double& c) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  ::sincos(x, &s, &c);
  sinMemo.key[i] = cosMemo.key[i] = b;
  sinMemo.value[i] = s;
  cosMemo.value[i] = c;
}
