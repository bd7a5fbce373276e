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
  double ds, dth;
  if (AGV == 1) {
    ds = V;
    dth = wc;
    // The caster turns towards the direction of its own velocity within one step.
    der[iPHI] = (std::atan(Lw * dth / ds) - phi) / h;
  } else if (AGV == 2) {
    // One pair call for the sine and cosine of the steering angle.
    double sphi, cphi;
    ::sincos(phi, &sphi, &cphi);
    ds = V * cphi;
    dth = V * sphi / Lw;
    der[iPHI] = dphi;
  } else {
    ds = V;
    dth = V * std::tan(phi) / Lw;
    der[iPHI] = dphi;
  }
  planarmotion(mt, th, ds, dth, der);
}

// Motion along the path itself: the 2DW1C turns at V kappa; the steered
// mechanisms steer at the feed-forward rate, slowed where it would exceed dPhiFF.
static void cpmotion(MemoTables& mt, double h, int I, int AGV, int m, VehicleState& st,
                     double der[7], ReferencePoint& ref) {
  const double V0 = (m == 1) ? V2 : V1;
  const double th = st.v[iTH];
  const double phi = st.v[iPHI];
  const double kappa = st.v[iKAPPA];
  double ds, dth;
  if (AGV == 1) {
    ds = V0;
    dth = V0 * kappa;
    der[iPHI] = (matan(mt, Lw * dth / ds) - phi) / h;
  } else {
    // On the path phi is atan(Lw kappa) of the reference point, the same
    // angle stage after stage where the curvature is constant.
    // The 1FDW1FS also turns with sin phi: both from one call.
    double s = 0.0, c;
    if (AGV == 2) {
      msincosboth(mt, phi, s, c);
    } else {
      c = mcos(mt, phi);
    }
    const double q = steerfactor(AGV, curvslope(mt, st.v[iU], I), c);
    double V, ff;
    cpspeed(q, V0, V, ff);
    der[iPHI] = ff;
    if (AGV == 2) {
      ds = V * c;
      dth = V * s / Lw;
    } else {
      ds = V;
      dth = V * kappa;
    }
  }
  planarmotion(mt, th, ds, dth, der);
  for (int j = 0; j < 7; ++j) ref.v[j] = st.v[j];
  ref.v[iD] = 0.0;
}

void calderiv(MemoTables& mt, double /*t*/, double h, int I, int AGV, int m,
              VehicleState states[NMODE], double derivs[NMODE][7], ReferencePoint refs[NMODE],
              const FeedbackErrors& errors) {
  if (m <= 1) {
    cpmotion(mt, h, I, AGV, m, states[m], derivs[m], refs[m]);
    return;
  }
  const VehicleState& st = states[m];
  const ReferencePoint& rf = refs[m];
  const double th = st.v[iTH];
  const double phi = st.v[iPHI];
  const double thRef = rf.v[iTH];
  const double phiRef = rf.v[iPHI];
  const double dr = rf.v[iD];

  if (AGV == 1) {
    double V, wc;
    if (m == 3) {
      // Simple FBC: PD on the plain heading difference, at constant speed.
      V = V2;
      wc = -Kd1 * dr - Kth1 * (th - thRef);
    } else {
      V = V1;
      wc = piyawrate(m, errors);
    }
    kinematicmodel(mt, AGV, h, V, wc, 0.0, th, phi, derivs[m]);
    return;
  }

  double V, dphi;
  if (m == 3) {
    // Steer towards the angle that turns at the PI law's yaw rate, within one step.
    const double phiDes = phidesired(AGV, Lw * piyawrate(m, errors) / V2);
    dphi = clamprate((phiDes - phi) / h);
    V = V2;
  } else {
    const double Kd = (AGV == 2) ? Kd2 : Kd3;
    const double Kth = (AGV == 2) ? Kth2 : Kth3;
    const double Kfi = (AGV == 2) ? Kfi2 : Kfi3;
    const double uphi = -Kd * dr - Kth * (th - thRef) - Kfi * (phi - phiRef);
    const double q = steerfactor(AGV, curvslope(mt, rf.v[iU], I), mcos(mt, phiRef));
    if (m == 2) {
      dphi = clamprate(uphi);
      V = speedP(q);
    } else {
      double ff;
      speedD(q, V, ff);
      dphi = clamprate(ff + uphi);
    }
  }
  kinematicmodel(mt, AGV, h, V, 0.0, dphi, th, phi, derivs[m]);
}

void calderiv(double t, double h, int I, int AGV, int m, VehicleState states[NMODE],
              double derivs[NMODE][7], ReferencePoint refs[NMODE], const FeedbackErrors& errors) {
  calderiv(mainMemo, t, h, I, AGV, m, states, derivs, refs, errors);
}
