// Arc length along the path by composite Simpson in the path parameter.
#include "path/arclength.h"

#include <cmath>

#include "path/curves.h"

namespace {

constexpr double panelWidth = 0.002;  // nominal Simpson panel width in u
constexpr double stepMin = 1e-4;      // intervals shorter than this get no steps
constexpr double equalLimits = 1e-8;  // limits this close give zero length

}  // namespace

double pathspeed(double u, int I) {
  double pose[3], d1[3];
  if (I <= 10) {  // Cartesian: ds/dx = sqrt(1 + y'^2)
    const double y1 = pathderiv1(u, I, d1);
    return std::sqrt(1.0 + y1 * y1);
  }
  // polar: ds/dbeta = sqrt(r^2 + r'^2)
  const double r = pathpoint(u, I, pose);
  const double r1 = pathderiv1(u, I, d1);
  return std::sqrt(r * r + r1 * r1);
}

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

double arclength(double u0, double u1, int I) {
  if (std::fabs(u1 - u0) < equalLimits) return 0.0;
  double h;
  int n;
  divstep(u1 - u0, panelWidth, h, n);
  if (n == 0) {  // shorter than stepMin: one panel over the whole interval
    h = u1 - u0;
    n = 1;
  }
  h = h / 2.0;  // half-panel width

  double sum = 0.0;
  double u = u0;
  for (int i = 0; i < n; i++) {
    sum += pathspeed(u, I) + 4.0 * pathspeed(u + h, I) + pathspeed(u + h + h, I);
    u = u + h + h;
  }
  return sum * h / 3.0;
}
