// Arc length along the path by composite Simpson in the path parameter.
#include "path/arclength.h"

#include <cmath>

#include "path/curves.h"

namespace {

constexpr double panelWidth = 0.002;  // nominal Simpson panel width in u
constexpr double stepMin = 1e-4;      // intervals shorter than this get no steps
constexpr double equalLimits = 1e-8;  // limits this close give zero length

}  // namespace

// pathspeed is defined with the curve families (curves.cpp), whose y' and r, r'
// it reads directly.

void divstep(double delta, double h0, double& h, int& n) {
  const double a = std::fabs(delta);
  if (a < stepMin) {
    n = 0;
    h = 0.0;
    return;
  }
  n = static_cast<int>((a + stepMin) / h0);  // truncation towards zero
  if (n == 0) {
    h = delta;
    n = 1;
  } else {
    h = delta / n;
  }
}

// Simpson's rule from u0 to u1 over the speed |dP/du| that speed(u) gives.
template <typename Speed>
static double simpson(double u0, double u1, Speed speed) {
  if (std::fabs(u1 - u0) < equalLimits) return 0.0;
  double h;
  int n;
  divstep(u1 - u0, panelWidth, h, n);
  if (n == 0) {  // shorter than stepMin: one panel over the whole interval
    h = u1 - u0;
    n = 1;
  }
  h = h / 2.0;  // half-panel width

  // The end of a panel, u + h + h, is the next panel's start: its speed is
  // evaluated once and used for both.
  double sum = 0.0;
  double u = u0;
  double f0 = speed(u);
  for (int i = 0; i < n; i++) {
    const double f2 = speed(u + h + h);
    sum += f0 + 4.0 * speed(u + h) + f2;
    u = u + h + h;
    f0 = f2;
  }
  return sum * h / 3.0;
}

double arclength(MemoTables& mt, double u0, double u1, int I) {
  return simpson(u0, u1, [&mt, I](double u) { return pathspeed(mt, u, I); });
}

double arclength(const PathCopy& c, MemoTables& mt, double u0, double u1) {
  return simpson(u0, u1, [&c, &mt](double u) { return pathspeed(c, mt, u); });
}

double arclength(double u0, double u1, int I) { return arclength(mainMemo, u0, u1, I); }
