// Console texts whose fixed-point numbers never hide a value: a number that
// is not zero but would print as one at its conversion's precision (fn = 1e-6
// as "0.00", a constant -0.001 as "-0.00") is printed with %g instead, in the
// same width; every other number prints exactly as the text says.
#pragma once

#include <cstdio>

#include "base/catalogue.h"

// Longest text the rewritten conversions are built in [bytes].
constexpr int fineTextMax = 1024;

// copies fmt (printf conversions without '*') into buf (size bytes), each
// %...f conversion whose value hides (values[i], i its place among fmt's
// conversions; n values) turned into %...g with its flags and width; false,
// buf untouched, when fmt does not fit.
bool finefmt(const char* fmt, const double values[], int n, char* buf, int size);

// prints fmt on out as printf does, a hiding value in %g (finefmt); values are
// numbers (an int passes for a %d conversion and is never rewritten).
template <typename... Values>
void printfine(FILE* out, const char* fmt, Values... values) {
  const double v[] = {static_cast<double>(values)...};
  char buf[fineTextMax];
  const bool rewritten = finefmt(fmt, v, static_cast<int>(sizeof...(values)), buf, sizeof buf);
  std::fprintf(out, rewritten ? buf : fmt, values...);
}
// say (catalogue.h) with a hiding value in %g.
template <typename... Values>
void sayfine(FILE* out, TextId id, Values... values) {
  printfine(out, text(id), values...);
}
template <typename... Values>
void sayfine(FILE* out, const Bilingual& b, Values... values) {
  printfine(out, pick(b), values...);
}
