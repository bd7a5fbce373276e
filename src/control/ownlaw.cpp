#include "control/ownlaw.h"

#include <cmath>
#include <cstdio>

#include "base/catalogue.h"  // copytext
#include "control/trackers.h"
#include "path/arclength.h"
#include "path/curves.h"
#include "path/pathsetup.h"

OwnLaw ownLaw = {nullptr, nullptr};
thread_local OwnFailure ownFailure = {false, false, {0}};

// records a failed call of the law or its start hook: code, and why it said.
static void failed(int code, char why[ownWhyMax]) {
  why[ownWhyMax - 1] = '\0';
  ownFailure.failed = true;
  if (why[0]) copytext(ownFailure.why, ownWhyMax, why);
  else std::snprintf(ownFailure.why, sizeof ownFailure.why, "the own law failed with code %d", code);
}

double ownphi(const OwnObservation& obs) {
  if (ownFailure.failed) return 0.0;
  if (!ownLaw.f) {
    ownFailure.failed = true;
    std::snprintf(ownFailure.why, sizeof ownFailure.why, "no own law was given");
    return 0.0;
  }
  char why[ownWhyMax];
  why[0] = '\0';
  if (!ownFailure.started) {
    // a law that keeps state starts it afresh here, never from an earlier run
    ownFailure.started = true;
    if (ownLaw.start) {
      const int code = ownLaw.start(obs, ownLaw.context, why);
      if (code != 0) {
        failed(code, why);
        return 0.0;
      }
    }
  }
  double phiDes = 0.0;
  const int code = ownLaw.f(obs, ownLaw.context, phiDes, why);
  if (code != 0) {
    failed(code, why);
    return 0.0;
  }
  if (!std::isfinite(phiDes)) {
    ownFailure.failed = true;
    std::snprintf(ownFailure.why, sizeof ownFailure.why, "the own law returned %g, not a finite number", phiDes);
    return 0.0;
  }
  if (phiDes > obs.phiMax) return obs.phiMax;
  if (phiDes < -obs.phiMax) return -obs.phiMax;
  return phiDes;
}

double ownphi(const OwnObservation& obs, OwnHold& hold) {
  if (ownLaw.periodSteps <= 0) return ownphi(obs);
  if (hold.call) hold.phiDes = ownphi(obs);
  return hold.phiDes;
}

int ownperiodsteps(double period, double h) {
  const double k = period / h;
  if (!(k > 0.5 && k < ownPeriodStepsMax + 0.5)) return 0;
  const double whole = std::round(k);
  if (std::fabs(k - whole) > 1e-9 * whole) return 0;
  return static_cast<int>(whole);
}

void ownpathpoint(const OwnObservation& obs, double u, double pose[3]) { pathpoint(*obs.memo, u, obs.I, pose); }

double ownpathcurv(const OwnObservation& obs, double u) { return pathcurv(*obs.memo, u, obs.I); }

double ownarclength(const OwnObservation& obs, double u) { return arclength(*obs.memo, 0.0, u, obs.I); }

// Newton's steps on the arc stop once within uAtTol [m] of it, or after uAtSteps.
static constexpr double uAtTol = 1e-9;
static constexpr int uAtSteps = 20;

double ownuat(const OwnObservation& obs, double s) {
  const PathRecord& pr = pathRecord[obs.I];
  if (!(s > 0.0)) return 0.0;
  if (s >= pr.sf) return pr.uf;
  MemoTables& mt = *obs.memo;
  // from R, whose arc the run knows: each step integrates only from R
  double u = obs.uR;
  for (int it = 0; it < uAtSteps; ++it) {
    const double gap = obs.sR + arclength(mt, obs.uR, u, obs.I) - s;
    if (std::fabs(gap) < uAtTol) break;
    const double sp = pathspeed(mt, u, obs.I);
    if (!(sp > 0.0)) break;
    u -= gap / sp;
    if (u < 0.0) u = 0.0;
    if (u > pr.uf) u = pr.uf;
  }
  return u;
}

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
