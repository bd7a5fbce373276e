// Fuzz target for the points file: arbitrary bytes as its content.
//
// The reader either refuses the bytes (its message is printed, formatted in
// both languages) or accepts points that keep its promises: 3 to 1000 of
// them, x finite and strictly increasing, y finite. An accepted file is then
// set up as path 5 (the spline's second derivatives, its ends) and its
// queries are asked inside, at and beyond its ends, so that the sanitizers
// watch the piece lookup too.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/catalogue.h"
#include "path/curves.h"
#include "path/families.h"
#include "path/pathpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* sink = std::fopen("/dev/null", "w");
  language = size % 2 == 1 ? langEn : langJa;
  // An empty input cannot be opened as a memory stream; read /dev/null instead.
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : std::fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  const PointsVerdict v = readpointsfrom(in, "fuzz.csv", pathPoints);
  std::fclose(in);
  saypointsproblem(sink, "fuzz.csv", v);
  if (v.problem != pointsOk) {
    if (pointsloaded()) std::abort();  // a refused file offers no path
    return 0;
  }
  const PathPoints& p = pathPoints;
  if (p.n < minPathPoints || p.n > maxPathPoints) std::abort();
  for (int i = 0; i < p.n; ++i) {
    if (!std::isfinite(p.x[i]) || !std::isfinite(p.y[i])) std::abort();
    if (i > 0 && !(p.x[i] > p.x[i - 1])) std::abort();
  }
  PathEnds e{};
  familyends(pointsFamilyI, e);
  for (int k = -2; k <= 10; ++k) {
    double pose[3], d1[3], d2[2];
    const double u = e.uf * k / 8.0;
    pathpoint(u, pointsFamilyI, pose);
    pathderiv1(u, pointsFamilyI, d1);
    pathderiv2(u, pointsFamilyI, d2);
    pathcurv(u, pointsFamilyI);
  }
  clearpoints();
  return 0;
}
