// Building blocks of the feedback laws and of the CP reference motion.
#include "control/laws.h"

#include <cmath>

#include "control/gains.h"
#include "control/scenario.h"
#include "path/curves.h"

double headingerror(double th, double thRef) {
  double e = th - thRef;
  if (e > PI) e -= TWO_PI;
  if (e < -PI) e += TWO_PI;
  return e;
}

double clamprate(double rate) {
  const double limit = steerratelimit();
  if (rate > limit) return limit;
  if (rate < -limit) return -limit;
  return rate;
}

double piyawrate(const MechanismGains& g, int m, const FeedbackErrors& e) {
  return -g.Kd * e.d[m] - g.Kth * e.eth[m] - g.K3 * (g.Kd * e.intd[m] + g.Kth * e.inteth[m]);
}

double piyawrate(int m, const FeedbackErrors& e) { return piyawrate(loopTuning.gains[mech2DW1C - 1], m, e); }

// q V is the steering rate that keeps tan(phi) = Lw kappa while the reference
// point runs along the path at speed V.
double steerfactor(int AGV, double kslope, double c) {
  switch (mechanismof(AGV)) {
    case mech1FDW1FS: return Lw * kslope * c * c * c;
    case mech2DW1C:
    case mech1RDW1FS: return Lw * kslope * c * c;
  }
  return Lw * kslope * c * c;
}

void cpspeed(double q, double V0, double& V, double& ff) {
  const double budget = feedforwardbudget();
  V = V0;
  ff = q * V0;
  if (std::fabs(ff) > budget) {
    ff = (ff > 0) ? budget : -budget;
    V = budget / std::fabs(q);
  }
}

double speedP(double q) {
  if (std::fabs(q) <= qMinP) return V1;
  const double V = std::fabs(feedforwardbudget() / q);
  return (V > V1) ? V1 : V;
}

void speedD(double q, double& V, double& ff) {
  const double budget = feedforwardbudget();
  if (std::fabs(q) < switchthreshold()) {
    ff = q * V1;
    V = V1;
  } else {
    ff = (q > 0) ? budget : -budget;
    V = std::fabs(budget / q);
  }
}

// The angle of the law, then held inside a steering limit the user set (by
// default the 1FDW1FS's sine bound and the stage's clamp to phiLimit do).
static double steerbound(double phi) {
  if (!scenario.steerMaxSet) return phi;
  if (phi > scenario.phiMax) return scenario.phiMax;
  if (phi < -scenario.phiMax) return -scenario.phiMax;
  return phi;
}

double phidesired(int AGV, double r) {
  switch (mechanismof(AGV)) {
    case mech1FDW1FS:
      if (r > sinDesMax) r = sinDesMax;
      if (r < -sinDesMax) r = -sinDesMax;
      return steerbound(std::asin(r));
    case mech2DW1C:
    case mech1RDW1FS: return steerbound(std::atan(r));
  }
  return std::atan(r);
}

double desiredlimit(int AGV) {
  double limit = phiLimit;
  switch (mechanismof(AGV)) {
    case mech1FDW1FS: limit = std::asin(sinDesMax); break;
    // The caster is no steered wheel: it swivels to follow the motion, and a
    // steering limit does not bound it.
    case mech2DW1C: return limit;
    case mech1RDW1FS: break;
  }
  return (scenario.steerMaxSet && scenario.phiMax < limit) ? scenario.phiMax : limit;
}
