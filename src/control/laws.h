// Building blocks of the feedback laws and of the CP reference motion: the
// error signals, the yaw-rate and steering-rate laws, the speed rules.
#pragma once

#include "control/feedback.h"
#include "control/gains.h"  // MechanismGains

// Below this |q| scheme 'P' keeps the nominal speed (and never divides by q) [rad/m].
constexpr double qMinP = 0.001;
// Scheme 'd' of the 1FDW1FS holds sin(phi_des) inside this bound so asin stays defined.
constexpr double sinDesMax = 0.99;

// heading error th - thRef brought towards [-pi, pi] by one 2 pi correction each way [rad].
double headingerror(double th, double thRef);
// clamps a commanded steering rate to +- the steering rate limit (dPhiMax unless set) [rad/s].
double clamprate(double rate);
// PI yaw-rate law with the 2DW1C gains g on the errors of run mode m [rad/s].
double piyawrate(const MechanismGains& g, int m, const FeedbackErrors& e);
// the same with the 2DW1C gains of loopTuning.
double piyawrate(int m, const FeedbackErrors& e);
// steering-rate factor q = Lw kappa' c^3 (AGV 2) or c^2 (AGV 3), c = cos phi [rad/m].
double steerfactor(int AGV, double kslope, double c);
// CP motion: speed V [m/s] and feed-forward rate ff [rad/s] for q at base speed V0
// (the rate held within min(dPhiFF, the steering rate limit)).
void cpspeed(double q, double V0, double& V, double& ff);
// scheme 'P': drive speed [m/s] for the steering-rate factor q.
double speedP(double q);
// scheme 'D': speed V [m/s] and feed-forward steering rate ff [rad/s] for q.
void speedD(double q, double& V, double& ff);
// scheme 'd': steering angle [rad] at which mechanism AGV turns with Lw w / V2 = r,
// within the steering limit when one is set.
double phidesired(int AGV, double r);
// the bound of a desired steering angle of mechanism AGV [rad]: asin(sinDesMax)
// for the 1FDW1FS, phiLimit for the others, or for the steered ones the set
// steering limit if smaller (the 2DW1C's caster has none).
double desiredlimit(int AGV);
