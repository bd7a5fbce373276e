// Mechanism constants and the feedback gains derived from the loop's natural
// frequency. Owner of the gains: calgain.
#pragma once

#include "base/model.h"  // Lw, V1, V2

// Mechanism constants (fixed; nothing changes them at run time).
constexpr double dPhiMax = 3.0;  // limit of the commanded steering rate in feedback runs [rad/s]
constexpr double dPhiFF = 2.0;   // steering-rate budget of the motion along the path [rad/s]
constexpr double qSwitch = 2.0;  // scheme 'D' switches to the rate budget above this q [rad/m]
constexpr double Vmax = 2.0;     // maximum drive speed, printed only [m/s]
constexpr double Ra = 1.0;       // minimum turning radius, printed only [m]

// Loop parameters, set by the dialogue at every entry of fn.
extern double omegaN;  // natural angular frequency 2 pi fn [rad/s]
extern double zeta;    // damping ratio (1.0)

// Gains, one set per mechanism (written by calgain).
extern double Kd1, Kth1, KI1;  // 2DW1C: deviation, heading, integral gain of the PI law
extern double Kd2, Kth2, Kfi2; // 1FDW1FS: deviation, heading, steering-angle error
extern double Kd3, Kth3, Kfi3; // 1RDW1FS: the same formulas, its own values

// derives all nine gains from omegaN, zeta, Lw and V1.
void calgain();
