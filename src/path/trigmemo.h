// Remembered values of the transcendental functions the computation asks for
// again and again with the same argument: the sine and cosine of a path
// parameter (a reference point's parameter is measured, then its speed, its
// curvature and its arc length are wanted at it), of a heading (measured by
// caldd, then driven by calderiv), and the arc tangent of a steering angle.
// A value is looked up by the exact bits of its argument in a small table, so
// it is always the very double the library function returns, whatever the
// table held before.
//
// Every run keeps tables of its own (in its RunData), so that runs computed at
// the same time share nothing they write; the path queries made outside the
// runs (path set-up, the tests) use mainMemo.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/portable.h"  // sincospair

// Entries per table (a power of two): enough that the values of one stage
// survive until the next stage asks for them. Every point of a reference-point
// search (some six a stage) takes a slot of the cosine or sine table, so with
// 64 slots about one remembered heading or parameter in six was pushed out
// before it was asked for again; with 256 about one in forty. The tables of a
// run are then 16 kB.
constexpr int trigMemoSize = 256;

struct TrigMemo {
  std::uint64_t key[trigMemoSize];  // bits of the argument
  double value[trigMemoSize];       // f(argument)
};

// The four tables of one computation. sin and cos are kept slot by slot for
// the same argument, so a pair call fills both.
struct MemoTables {
  TrigMemo sin, cos, atan, pow15;
};

// Tables whose every slot holds the key +0.0 with the function's exact value
// there, so that a lookup is right from the start.
constexpr MemoTables memofilled() {
  MemoTables mt{};
  for (int i = 0; i < trigMemoSize; ++i) {
    mt.sin.key[i] = mt.cos.key[i] = mt.atan.key[i] = mt.pow15.key[i] = 0;  // the bits of +0.0
    mt.sin.value[i] = 0.0;    // sin(+0) = +0
    mt.cos.value[i] = 1.0;    // cos(+0) = 1
    mt.atan.value[i] = 0.0;   // atan(+0) = +0
    mt.pow15.value[i] = 0.0;  // pow(+0, 1.5) = +0
  }
  return mt;
}

// The tables of the path queries made on the main thread outside the runs
// (owner: whoever calls a path function without tables of its own; never a
// worker of the batch).
extern MemoTables mainMemo;

inline std::uint64_t trigmemobits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline int trigmemoslot(std::uint64_t b) {
  static_assert(trigMemoSize == 256, "the slot is the top 8 bits of the hash");
  return static_cast<int>((b * 0x9E3779B97F4A7C15ULL) >> 56);  // top 8 bits: 256 slots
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

// sin(x) [x in rad], remembered in mt.
inline double msin(MemoTables& mt, double x) {
  return memoized(mt.sin, x, [](double a) { return std::sin(a); });
}
// cos(x) [x in rad], remembered in mt.
inline double mcos(MemoTables& mt, double x) {
  return memoized(mt.cos, x, [](double a) { return std::cos(a); });
}
// atan(x) [rad], remembered in mt.
inline double matan(MemoTables& mt, double x) {
  return memoized(mt.atan, x, [](double a) { return std::atan(a); });
}
// pow(x, 1.5), remembered in mt (the curvature denominators).
inline double mpow15(MemoTables& mt, double x) {
  return memoized(mt.pow15, x, [](double a) { return std::pow(a, 1.5); });
}

// sin(x) and cos(x) together (one library call when neither is remembered;
// the pair call returns the same doubles as the single ones).
inline void msincos(MemoTables& mt, double x, double& s, double& c) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  if (mt.sin.key[i] == b && mt.cos.key[i] == b) {
    s = mt.sin.value[i];
    c = mt.cos.value[i];
    return;
  }
  sincospair(x, s, c);
  mt.sin.key[i] = mt.cos.key[i] = b;
  mt.sin.value[i] = s;
  mt.cos.value[i] = c;
}

// sin(x) and cos(x) where both are wanted and either may be remembered on
// its own: a remembered one is reused, the other computed alone; when neither
// is, one pair call finds both.
inline void msincosboth(MemoTables& mt, double x, double& s, double& c) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  const bool haveS = mt.sin.key[i] == b, haveC = mt.cos.key[i] == b;
  if (haveS && haveC) {
    s = mt.sin.value[i];
    c = mt.cos.value[i];
    return;
  }
  if (haveS) {
    s = mt.sin.value[i];
    c = std::cos(x);
  } else if (haveC) {
    s = std::sin(x);
    c = mt.cos.value[i];
  } else {
    sincospair(x, s, c);
  }
  mt.sin.key[i] = mt.cos.key[i] = b;
  mt.sin.value[i] = s;
  mt.cos.value[i] = c;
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

inline double msinnew(MemoTables& mt, double x) {
  return memoizednew(mt.sin, x, [](double a) { return std::sin(a); });
}
inline double mcosnew(MemoTables& mt, double x) {
  return memoizednew(mt.cos, x, [](double a) { return std::cos(a); });
}

inline void msincosnew(MemoTables& mt, double x, double& s, double& c) {
  const std::uint64_t b = trigmemobits(x);
  const int i = trigmemoslot(b);
  sincospair(x, s, c);
  mt.sin.key[i] = mt.cos.key[i] = b;
  mt.sin.value[i] = s;
  mt.cos.value[i] = c;
}

// The same on mainMemo, for callers on the main thread outside the runs.
inline double msin(double x) { return msin(mainMemo, x); }
inline double mcos(double x) { return mcos(mainMemo, x); }
inline double matan(double x) { return matan(mainMemo, x); }
inline double mpow15(double x) { return mpow15(mainMemo, x); }
inline void msincos(double x, double& s, double& c) { msincos(mainMemo, x, s, c); }
inline double msinnew(double x) { return msinnew(mainMemo, x); }
inline double mcosnew(double x) { return mcosnew(mainMemo, x); }
