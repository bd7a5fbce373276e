// The derivative function of the equations of motion: the CP reference runs
// (m = 0, 1) and the feedback laws of schemes 'P', 'd', 'D' (m = 2, 3, 4), each
// ending in the kinematic model of its mechanism.
//
//   2DW1C   : s' = V,         theta' = w_c,            phi' = (atan(Lw theta'/s') - phi)/h
//   1FDW1FS : s' = V cos phi, theta' = V sin phi / Lw, phi' from the law
//   1RDW1FS : s' = V,         theta' = V tan phi / Lw, phi' from the law
//   and for all three x' = s' cos theta, y' = s' sin theta.
#include "control/kinematics.h"

#include <cmath>

#include "control/gains.h"
#include "control/laws.h"
#include "control/ownlaw.h"
#include "control/scenario.h"  // steerratelimit
#include "control/sensor.h"    // sensordelayms
#include "control/trackers.h"
#include "path/pathquery.h"
#include "path/trigmemo.h"

// Entries 0..3 of the derivative: travel and turn rate as given, the position
// moving along the heading. The heading is the one caldd measured the stage's
// pose with: its sine and cosine are remembered from there.
static void planarmotion(MemoTables& mt, double th, double ds, double dth, double der[7]) {
  double sth, cth;
  msincos(mt, th, sth, cth);
  der[iS] = ds;
  der[iTH] = dth;
  der[iX] = ds * cth;
  der[iY] = ds * sth;
}

// writes entries 0..4 of der from drive speed V, yaw-rate command wc (2DW1C
// only) and steering rate dphi (steered only), for the heading th and angle phi.
static void kinematicmodel(MemoTables& mt, int AGV, double h, double V, double wc, double dphi,
                           double th, double phi, double der[7]) {
  double ds = 0.0, dth = 0.0;
  switch (mechanismof(AGV)) {
    case mech2DW1C:
      ds = V;
      dth = wc;
      // The caster turns towards the direction of its own velocity within one
      // step. Remembered: at a drive speed that is a power of two (the default
      // V2), stageangle's Lw (theta'/s') after the stage is this very argument.
      der[iPHI] = (matan(mt, Lw * dth / ds) - phi) / h;
      break;
    case mech1FDW1FS: {
      // One pair call for the sine and cosine of the steering angle; an angle
      // held at its limit stage after stage is looked up.
      double sphi, cphi;
      msincosboth(mt, phi, sphi, cphi);
      ds = V * cphi;
      dth = V * sphi / Lw;
      der[iPHI] = dphi;
      break;
    }
    case mech1RDW1FS:
      ds = V;
      dth = V * std::tan(phi) / Lw;
      der[iPHI] = dphi;
      break;
  }
  planarmotion(mt, th, ds, dth, der);
}

// Motion along the path itself: the 2DW1C turns at V kappa; the steered
// mechanisms steer at the feed-forward rate, slowed where it would exceed dPhiFF.
static void cpmotion(MemoTables& mt, double h, int I, int AGV, int m, VehicleState& st,
                     double der[7], ReferencePoint& ref) {
  const double V0 = (runmodeof(m) == modeCPV2) ? V2 : V1;
  const double th = st.v[iTH];
  const double phi = st.v[iPHI];
  const double kappa = st.v[iKAPPA];
  double ds = 0.0, dth = 0.0;
  // On the path a steered mechanism's phi is atan(Lw kappa) of the reference
  // point, the same angle stage after stage where the curvature is constant.
  switch (mechanismof(AGV)) {
    case mech2DW1C:
      ds = V0;
      dth = V0 * kappa;
      der[iPHI] = (matan(mt, Lw * dth / ds) - phi) / h;
      break;
    case mech1FDW1FS: {
      // it turns with sin phi too: both from one call
      double s = 0.0, c;
      msincosboth(mt, phi, s, c);
      const double q = steerfactor(AGV, curvslope(mt, st.v[iU], I), c);
      double V, ff;
      cpspeed(q, V0, V, ff);
      der[iPHI] = ff;
      ds = V * c;
      dth = V * s / Lw;
      break;
    }
    case mech1RDW1FS: {
      const double c = mcos(mt, phi);
      const double q = steerfactor(AGV, curvslope(mt, st.v[iU], I), c);
      double V, ff;
      cpspeed(q, V0, V, ff);
      der[iPHI] = ff;
      ds = V;
      dth = V * kappa;
      break;
    }
  }
  planarmotion(mt, th, ds, dth, der);
  for (int j = 0; j < 7; ++j) ref.v[j] = st.v[j];
  ref.v[iD] = 0.0;
}

// A classic tracker at V2: its law's desired angle, followed as scheme 'd'
// follows its own: the steered mechanisms steer towards it within one step at
// no more than dPhiMax, the 2DW1C turns at the yaw rate V2 tan(phi_des) / Lw.
// The law reads the pose, reference point and errors of the sensor's view;
// the vehicle moves from its own heading th and steering angle phi.
static void trackermotion(MemoTables& mt, const LoopTuning& tune, double t, double h, int I, int AGV, int m,
                          const VehicleState& st, double der[7], const SensorView& view) {
  const VehicleState& seen = *view.st;
  const ReferencePoint& rf = *view.ref;
  const FeedbackErrors& errors = *view.err;
  const double x = seen.v[iX], y = seen.v[iY], thSeen = seen.v[iTH];
  const double th = st.v[iTH], phi = st.v[iPHI];
  double phiDes = 0.0;
  switch (runmodeof(m)) {
    case modePursuit: {
      double goal[2];
      pursuitgoal(mt, I, x, y, rf.v[iU], rf.v[iS], rf.v[iD], tune.lookAhead, goal, &errors.goalArc[m]);
      phiDes = pursuitphi(mt, AGV, x, y, thSeen, goal, tune.lookAhead);
      break;
    }
    case modeStanley: phiDes = stanleyphi(AGV, thSeen, errors.eF[m], errors.thF[m], tune.stanleyGain); break;
    case modeOwn: {
      const OwnObservation obs{t, AGV, x, y, thSeen, phi, st.v[iS], rf.v[iD], errors.eth[m], rf.v[iU], rf.v[iX],
                               rf.v[iY], rf.v[iTH], rf.v[iKAPPA], V2, Lw, h, tune.lookAhead, tune.stanleyGain,
                               errors.eF[m], errors.thF[m], trackerphimax(AGV),
                               ownperiod(ownLaw.periodSteps, dt / NSUB),
                               sensordelayms(tune.sensor) / 1000.0, steerratelimit(), rf.v[iS], I, &mt};
      phiDes = view.hold ? ownphi(obs, *view.hold) : ownphi(obs);
      break;
    }
    case modeCPV1:
    case modeCPV2:
    case modeKnown:
    case modeUnknown:
    case modeEstimated: break;  // not a tracker: calderiv does not come here
  }
  switch (mechanismof(AGV)) {
    case mech2DW1C:
      kinematicmodel(mt, AGV, h, V2, V2 * std::tan(phiDes) / Lw, 0.0, th, phi, der);
      return;
    case mech1FDW1FS:
    case mech1RDW1FS:
      kinematicmodel(mt, AGV, h, V2, 0.0, clamprate((phiDes - phi) / h), th, phi, der);
      return;
  }
}

void calderiv(MemoTables& mt, const LoopTuning& tune, double t, double h, int I, int AGV, int m,
              VehicleState states[NRUN], double derivs[NRUN][7], ReferencePoint refs[NRUN],
              const FeedbackErrors& errors) {
  const SensorView own{&states[m], &refs[m], &errors, nullptr};
  calderiv(mt, tune, t, h, I, AGV, m, states, derivs, refs, own);
}

void calderiv(MemoTables& mt, const LoopTuning& tune, double t, double h, int I, int AGV, int m,
              VehicleState states[NRUN], double derivs[NRUN][7], ReferencePoint refs[NRUN],
              const SensorView& view) {
  const RunMode mode = runmodeof(m);
  if (iscprun(mode)) {
    cpmotion(mt, h, I, AGV, m, states[m], derivs[m], refs[m]);
    return;
  }
  if (isclassicrun(mode)) {
    trackermotion(mt, tune, t, h, I, AGV, m, states[m], derivs[m], view);
    return;
  }
  // The laws read the sensor's view; the vehicle moves from its own heading
  // and steering angle (the law knows its own steering angle).
  const VehicleState& st = states[m];
  const ReferencePoint& rf = *view.ref;
  const FeedbackErrors& errors = *view.err;
  const double th = view.st->v[iTH];
  const double thTrue = st.v[iTH];
  const double phi = st.v[iPHI];
  const double thRef = rf.v[iTH];
  const double phiRef = rf.v[iPHI];
  const double dr = rf.v[iD];

  switch (mechanismof(AGV)) {
    case mech2DW1C: {
      double V, wc;
      if (mode == modeUnknown) {
        // Simple FBC: PD on the plain heading difference, at constant speed.
        V = V2;
        const MechanismGains& g = tune.gains[mech2DW1C - 1];
        wc = -g.Kd * dr - g.Kth * (th - thRef);
      } else {
        V = V1;
        wc = piyawrate(tune.gains[mech2DW1C - 1], m, errors);
      }
      kinematicmodel(mt, AGV, h, V, wc, 0.0, thTrue, phi, derivs[m]);
      return;
    }
    case mech1FDW1FS:
    case mech1RDW1FS: break;
  }

  double V = V1, dphi = 0.0;
  switch (mode) {
    case modeUnknown: {
      // Steer towards the angle that turns at the PI law's yaw rate, within one step.
      const double phiDes = phidesired(AGV, Lw * piyawrate(tune.gains[mech2DW1C - 1], m, errors) / V2);
      dphi = clamprate((phiDes - phi) / h);
      V = V2;
      break;
    }
    case modeKnown:
    case modeEstimated: {
      const MechanismGains& g = tune.gains[AGV - 1];
      const double uphi = -g.Kd * dr - g.Kth * (th - thRef) - g.K3 * (phi - phiRef);
      const double q = steerfactor(AGV, curvslope(mt, rf.v[iU], I), mcos(mt, phiRef));
      if (mode == modeKnown) {
        dphi = clamprate(uphi);
        V = speedP(q);
      } else {
        double ff;
        speedD(q, V, ff);
        dphi = clamprate(ff + uphi);
      }
      break;
    }
    case modeCPV1:
    case modeCPV2: break;  // moved along the path by cpmotion above
    case modePursuit:
    case modeStanley:
    case modeOwn: break;  // steered by trackermotion above
  }
  kinematicmodel(mt, AGV, h, V, 0.0, dphi, thTrue, phi, derivs[m]);
}

void stageangle(MemoTables& mt, int AGV, int m, const double der[7], double kappaRef, double& phi) {
  switch (mechanismof(AGV)) {
    case mech2DW1C: {
      // The caster trails the curvature the vehicle follows: the path's at the
      // reference point, or in the runs at the constant speed V2 (the simple
      // FBC and the classic trackers, whose yaw rate is no path curvature's)
      // the vehicle's own theta'/s'.
      const RunMode mode = runmodeof(m);
      const bool own = mode == modeUnknown || isclassicrun(mode);
      const double kStar = own ? der[iTH] / der[iS] : kappaRef;
      phi = matan(mt, Lw * kStar);
      break;
    }
    case mech1FDW1FS:
    case mech1RDW1FS: break;  // the steering angle is integrated
  }
}

void calderiv(double t, double h, int I, int AGV, int m, VehicleState states[NRUN],
              double derivs[NRUN][7], ReferencePoint refs[NRUN], const FeedbackErrors& errors) {
  calderiv(mainMemo, loopTuning, t, h, I, AGV, m, states, derivs, refs, errors);
}
