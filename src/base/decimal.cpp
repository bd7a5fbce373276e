#include "base/decimal.h"

#include <cstdio>
#include <cstdlib>

static bool isdigitchar(char c) { return c >= '0' && c <= '9'; }

bool isdecimal(const char* text) {
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  for (; isdigitchar(*p); ++p) ++digits;
  if (*p == '.')
    for (++p; isdigitchar(*p); ++p) ++digits;
  // "5." and ".5" pass; a lone sign or point fails here.
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isdigitchar(*p)) return false;
    while (isdigitchar(*p)) ++p;
  }
  return *p == '\0';
}

const char* shortestdecimal(double v, char* buf) {
  for (int digits = 6; digits <= 17; ++digits) {  // as %g prints it, when that reads back
    std::snprintf(buf, shortestMax, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

bool decimalunderflows(const char* text) {
  if (!isdecimal(text)) return false;
  bool nonzero = false;  // a digit of the significand other than 0
  for (const char* p = text; *p != '\0' && *p != 'e' && *p != 'E'; ++p) nonzero = nonzero || (*p >= '1' && *p <= '9');
  return nonzero && std::strtod(text, nullptr) == 0.0;
}
