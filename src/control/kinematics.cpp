// The derivative function of the equations of motion: the CP reference runs
// (m = 0, 1) and the feedback laws of schemes 'P', 'd', 'D' (m = 2, 3, 4), each
// ending in the kinematic model of its mechanism.
//
//   2DW1C   : s' = V,        theta' = w_c,            phi' = (atan(Lw theta'/s') - phi)/h
//   1FDW1FS : s' = V cos phi, theta' = V sin phi / Lw, phi' from the law
//   1RDW1FS : s' = V,        theta' = V tan phi / Lw, phi' from the law
//   and for all three x' = s' cos theta, y' = s' sin theta.
#include "control/kinematics.h"

#include <cmath>

#include "control/gains.h"
#include "path/pathquery.h"

// Below this |q| scheme 'P' does not slow down (and never divides by q) [rad/m].
static constexpr double qMinP = 0.001;
// Scheme 'd' of the 1FDW1FS: sin(phi_des) is held inside this bound so asin stays defined.
static constexpr double sinDesMax = 0.99;

// clamps a commanded steering rate to +-dPhiMax [rad/s].
static double clampRate(double r) {
  if (r > dPhiMax) return dPhiMax;
  if (r < -dPhiMax) return -dPhiMax;
  return r;
}

// PI yaw-rate law of the 2DW1C gains on the errors of run mode m [rad/s].
static double piYawRate(int m, const FeedbackErrors& e) {
  return -Kd1 * e.d[m] - Kth1 * e.eth[m] - KI1 * (Kd1 * e.intd[m] + Kth1 * e.inteth[m]);
}

// writes entries 0..4 of der from drive speed V, yaw-rate command wc (2DW1C
// only) and steering rate dphi (steered only), for the heading th and angle phi.
static void kinematicModel(int AGV, double h, double V, double wc, double dphi, double th,
                           double phi, double der[7]) {
  double ds, dth;
  if (AGV == 1) {
    ds = V;
    dth = wc;
    // The caster turns towards the direction of its own velocity within one step.
    der[iPHI] = (std::atan(Lw * dth / ds) - phi) / h;
  } else if (AGV == 2) {
    ds = V * std::cos(phi);
    dth = V * std::sin(phi) / Lw;
    der[iPHI] = dphi;
  } else {
    ds = V;
    dth = V * std::tan(phi) / Lw;
    der[iPHI] = dphi;
  }
  der[iS] = ds;
  der[iTH] = dth;
  der[iX] = ds * std::cos(th);
  der[iY] = ds * std::sin(th);
}

// Motion along the path itself: feed-forward steering rate q V that keeps
// tan(phi) = Lw kappa, with the speed lowered where that rate would exceed dPhiFF.
static void cpMotion(double h, int I, int AGV, int m, VehicleState& st, double der[7],
                     ReferencePoint& ref) {
  const double V0 = (m == 1) ? V2 : V1;
  const double th = st.v[iTH];
  const double phi = st.v[iPHI];
  const double kappa = st.v[iKAPPA];
  double V = V0;
  double ds, dth;
  if (AGV == 1) {
    ds = V;
    dth = V * kappa;
    der[iPHI] = (std::atan(Lw * dth / ds) - phi) / h;
  } else {
    const double ks = curvslope(st.v[iU], I);
    const double c = std::cos(phi);
    const double q = (AGV == 2) ? Lw * ks * c * c * c : Lw * ks * c * c;
    double ff = q * V0;
    if (std::fabs(ff) > dPhiFF) {
      ff = (ff > 0) ? dPhiFF : -dPhiFF;
      V = dPhiFF / std::fabs(q);
    }
    der[iPHI] = ff;
    if (AGV == 2) {
      ds = V * c;
      dth = V * std::sin(phi) / Lw;
    } else {
      ds = V;
      dth = V * kappa;
    }
  }
  der[iS] = ds;
  der[iTH] = dth;
  der[iX] = ds * std::cos(th);
  der[iY] = ds * std::sin(th);
  for (int j = 0; j < 7; ++j) ref.v[j] = st.v[j];
  ref.v[iD] = 0.0;
}

void calderiv(double /*t*/, double h, int I, int AGV, int m, VehicleState states[NMODE],
              double derivs[NMODE][7], ReferencePoint refs[NMODE], const FeedbackErrors& errors) {
  if (m <= 1) {
    cpMotion(h, I, AGV, m, states[m], derivs[m], refs[m]);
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
      wc = piYawRate(m, errors);
    }
    kinematicModel(AGV, h, V, wc, 0.0, th, phi, derivs[m]);
    return;
  }

  const double Kd = (AGV == 2) ? Kd2 : Kd3;
  const double Kth = (AGV == 2) ? Kth2 : Kth3;
  const double Kfi = (AGV == 2) ? Kfi2 : Kfi3;
  double V, dphi;
  if (m == 3) {
    // Steering angle at which the mechanism turns at the PI law's yaw rate,
    // reached within one step.
    const double r0 = Lw * piYawRate(m, errors) / V2;
    double phiDes;
    if (AGV == 2) {
      double r = r0;
      if (r > sinDesMax) r = sinDesMax;
      if (r < -sinDesMax) r = -sinDesMax;
      phiDes = std::asin(r);
    } else {
      phiDes = std::atan(r0);
    }
    dphi = clampRate((phiDes - phi) / h);
    V = V2;
  } else {
    const double uphi = -Kd * dr - Kth * (th - thRef) - Kfi * (phi - phiRef);
    const double ks = curvslope(rf.v[iU], I);
    const double c = std::cos(phiRef);
    const double q = (AGV == 2) ? Lw * ks * c * c * c : Lw * ks * c * c;
    if (m == 2) {
      dphi = clampRate(uphi);
      if (std::fabs(q) <= qMinP) {
        V = V1;
      } else {
        V = std::fabs(dPhiFF / q);
        if (V > V1) V = V1;
      }
    } else {
      double ff;
      if (std::fabs(q) < qSwitch) {
        ff = q * V1;
        V = V1;
      } else {
        ff = (q > 0) ? dPhiFF : -dPhiFF;
        V = std::fabs(dPhiFF / q);
      }
      dphi = clampRate(ff + uphi);
    }
  }
  kinematicModel(AGV, h, V, 0.0, dphi, th, phi, derivs[m]);
}
