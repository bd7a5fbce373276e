#include "base/fineprint.h"

#include <cmath>
#include <cstring>

// 1 when text holds no digit but 0: the number it shows is zero.
static bool showszero(const char* text) {
  for (const char* c = text; *c; ++c)
    if (*c >= '1' && *c <= '9') return false;
  return true;
}

bool finefmt(const char* fmt, const double values[], int n, char* buf, int size) {
  // a rewritten conversion is never longer than it was
  if (std::strlen(fmt) >= static_cast<size_t>(size)) return false;
  int out = 0, place = 0;
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      buf[out++] = *p++;
      continue;
    }
    if (p[1] == '%') {
      buf[out++] = *p++;
      buf[out++] = *p++;
      continue;
    }
    // one conversion: %, flags, width, precision, length, letter
    const char* start = p++;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    const char* precision = p;
    if (*p == '.')
      for (++p; *p >= '0' && *p <= '9'; ++p) {
      }
    while (*p && std::strchr("hlLqjzt", *p)) ++p;
    if (!*p) break;
    const char letter = *p++;
    const size_t convLength = static_cast<size_t>(p - start);
    bool hides = false;
    if (letter == 'f' && place < n && values[place] != 0.0 && std::isfinite(values[place]) && convLength < 32) {
      char conv[32], shown[400];
      std::memcpy(conv, start, convLength);
      conv[convLength] = '\0';
      std::snprintf(shown, sizeof shown, conv, values[place]);
      hides = showszero(shown);
    }
    if (hides) {
      // the flags and width, no precision: %g's six significant digits
      const size_t kept = static_cast<size_t>(precision - start);
      std::memcpy(buf + out, start, kept);
      out += static_cast<int>(kept);
      buf[out++] = 'g';
    } else {
      std::memcpy(buf + out, start, convLength);
      out += static_cast<int>(convLength);
    }
    ++place;
  }
  buf[out] = '\0';
  return true;
}
