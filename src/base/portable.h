// The few things the C++ standard has no word for, in one place: a sine and
// cosine from one library call, a forced inline for the hot curve routines,
// and dropping what a stream has buffered. With the GNU C library (and GCC or
// clang) they are the library's own; elsewhere a plain form with the same results.
// The browser build's C library (musl) has the buffer purge too.
#pragma once

#include <cmath>
#include <cstdio>

#if defined(__GLIBC__) || defined(__EMSCRIPTEN__)
#include <stdio_ext.h>
#endif

// Forces inlining of a small routine called in the innermost loop (no effect
// on its results; the compiler may otherwise keep a call there).
#if defined(__GNUC__)
#define AGVSIM_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define AGVSIM_ALWAYS_INLINE inline
#endif

// s = sin(x), c = cos(x) [x in rad]: one call of the GNU library, which returns
// the very doubles sin and cos return; two calls elsewhere.
inline void sincospair(double x, double& s, double& c) {
#if defined(__GLIBC__)
  ::sincos(x, &s, &c);
#else
  s = std::sin(x);
  c = std::cos(x);
#endif
}

// drops what f has read ahead and not yet handed out (nothing where the C
// library offers no way; the key reader then sees that type-ahead too).
inline void dropbuffered(FILE* f) {
#if defined(__GLIBC__) || defined(__EMSCRIPTEN__)
  __fpurge(f);
#else
  (void)f;
#endif
}
