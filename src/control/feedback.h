// The error signals of the feedback laws, one set per run mode.
#pragma once

#include "base/model.h"  // NMODE

// Error signals of every run mode, kept and integrated by rkg.
struct FeedbackErrors {
  double d[NMODE];      // lateral deviation of the latest reference point [m]
  double intd[NMODE];   // its time integral [m s]
  double eth[NMODE];    // heading error theta - theta_ref in [-pi, pi] [rad]
  double inteth[NMODE]; // its time integral [rad s]
};
