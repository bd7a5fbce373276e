/*
 * Wraps the caller's steering function: a failure becomes a message in the thread's ownFailure and
 * a zero angle, a finite result is clamped. The other functions feed the observation's values to
 * the path queries and the trackers' laws.
 */
#include "control/ownlaw.h"

#include <cmath>
#include <cstdio>

#include "control/trackers.h"
#include "path/arclength.h"
#include "path/curves.h"

OwnLaw ownLaw = {nullptr, nullptr};
thread_local OwnFailure ownFailure = {false, {0}};

double ownphi(const OwnObservation& obs) {
  // The first failure latches: later stages skip the law and its message is kept.
  if (ownFailure.failed) return 0.0;
  if (!ownLaw.f) {
    ownFailure.failed = true;
    std::snprintf(ownFailure.why, sizeof ownFailure.why, "no own law was given");
    return 0.0;
  }
  double phiDes = 0.0;
  char why[ownWhyMax];
  why[0] = '\0';
  const int code = ownLaw.f(obs, ownLaw.context, phiDes, why);
  // Ends the text even if the law filled the whole buffer, since it is printed with %s below.
  why[ownWhyMax - 1] = '\0';
  if (code != 0) {
    ownFailure.failed = true;
    if (why[0]) std::snprintf(ownFailure.why, sizeof ownFailure.why, "%s", why);
    else std::snprintf(ownFailure.why, sizeof ownFailure.why, "the own law failed with code %d", code);
    return 0.0;
  }
  // Must precede the clamp: a NaN would slip through both comparisons, and an infinity would
  // become an ordinary limit angle.
  if (!std::isfinite(phiDes)) {
    ownFailure.failed = true;
    std::snprintf(ownFailure.why, sizeof ownFailure.why, "the own law returned %g, not a finite number", phiDes);
    return 0.0;
  }
  if (phiDes > obs.phiMax) return obs.phiMax;
  if (phiDes < -obs.phiMax) return -obs.phiMax;
  return phiDes;
}

void ownpathpoint(const OwnObservation& obs, double u, double pose[3]) { pathpoint(*obs.memo, u, obs.I, pose); }

double ownpathcurv(const OwnObservation& obs, double u) { return pathcurv(*obs.memo, u, obs.I); }

double ownarclength(const OwnObservation& obs, double u) { return arclength(*obs.memo, 0.0, u, obs.I); }

int ownstanley(const OwnObservation& obs, void*, double& phiDes, char*) {
  phiDes = stanleyphi(obs.AGV, obs.theta, obs.eF, obs.thetaF, obs.stanleyGain);
  return 0;
}

// A look-ahead that is not positive and finite gives a NaN goal and so a NaN angle, which ownphi
// records as the failure.
int ownpursuit(const OwnObservation& obs, void*, double& phiDes, char*) {
  double goal[2];
  pursuitgoal(*obs.memo, obs.I, obs.x, obs.y, obs.uR, obs.d, obs.lookAhead, goal);
  phiDes = pursuitphi(*obs.memo, obs.AGV, obs.x, obs.y, obs.theta, goal, obs.lookAhead);
  return 0;
}
