// Fixed-point conversions of the console texts: a value that is not zero but
// would print as zero is shown in %g; every other value prints as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/fineprint.h"

namespace {

template <typename... Values>
std::string printed(const char* fmt, Values... values) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  printfine(out, fmt, values...);
  std::fclose(out);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

TEST(FinePrint, OnlyAValueThatWouldPrintAsZeroChanges) {
  struct Case {
    const char* fmt;
    double a, b;
    const char* want;
  } cases[] = {
      {"fn=%4.2f[Hz]", 1e-6, 0, "fn=1e-06[Hz]"},
      {"fn=%4.2f[Hz]", 1.0, 0, "fn=1.00[Hz]"},
      {"fn=%4.2f[Hz]", 0.005, 0, "fn=0.01[Hz]"},       // rounds up: shows a digit
      {"fn=%4.2f[Hz]", 0.0049, 0, "fn=0.0049[Hz]"},
      {"A=%4.2f", -0.001, 0, "A=-0.001"},             // never "-0.00"
      {"A=%4.2f", 0.0, 0, "A=0.00"},                  // a true zero stays as it is
      {"A=%4.2f", -0.0, 0, "A=-0.00"},
      {"x=%6.3f y=%6.3f", 0.0004, 2.5, "x=0.0004 y= 2.500"},
      {"x=%6.3f y=%6.3f", 2.5, -2e-9, "x= 2.500 y=-2e-09"},
      {"Kd=%6.3f", 2.96088132e-11, 0, "Kd=2.96088e-11"},
      {"%5.2f[m] 100%%", 1e-3, 0, "0.001[m] 100%"},
      {"%%%4.2f", 1e-3, 0, "%0.001"},
      {"v=%4.2f", HUGE_VAL, 0, "v= inf"},  // not finite: as it was
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printed(c.fmt, c.a, c.b), c.want) << c.fmt << " " << c.a << " " << c.b;
  }
  // an int for a %d conversion is passed as it is and never rewritten
  EXPECT_EQ(printed("A=%4.2f n=1/%d", 1e-4, 2), "A=0.0001 n=1/2");
  EXPECT_EQ(printed("A=%4.2f n=%d", 1.5, 0), "A=1.50 n=0");
  // a text with no conversion at all
  EXPECT_EQ(printed("plain"), "plain");
}

}  // namespace
