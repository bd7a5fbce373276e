// Path data: the constants of the ten curve families (PathParameters) and one
// PathRecord per path number with everything fixed once a path is chosen.
// Owner: setpath / checklength (records), the path dialogue (constants).
#pragma once

#include "control/kinematics.h"

// Longest path accepted [m]: V1 * MAX * dt, the distance a run at the nominal
// speed covers in the sample capacity of the result store.
extern double smax;

// An end parameter above this is refused before integrating its length: more
// than a million Simpson panels, and divstep's panel count would overflow.
constexpr double ufLimit = 2000.0;

// Number of path-record slots: path numbers 0..16 index the table directly.
constexpr int NPATH = 17;

struct PathParameters {
  int I;  // chosen path number, 0 before the first choice

  // I = 1, cosine y = A1 (1 - cos(k1 x))
  double A1, L1, n1;  // amplitude [m], wavelength [m], number of waves
  double k1;          // 2 pi / L1 [1/m]
  // I = 2, cycloid y = A2 (x/L2 - sin(k2 x)/(2 pi))
  double A2, L2;  // rise [m], length [m]
  double k2;      // 2 pi / L2 [1/m]
  // I = 3, quadratic y = A3 (x/L3)^2
  double A3, L3;
  // I = 4, cubic y = A4 (x/L4)^3
  double A4, L4;
  // I = 11, ellipse: semi-axis A11 along x, B11 along y, and derived products
  double A11, B11;
  double A11sq, B11sq, A11B11, A11sqmB11sq;  // A^2, B^2, A B, A^2 - B^2
  // I = 12, Archimedes spiral r = c12 beta
  double A12, n12;  // growth per turn [m], number of turns
  double c12;       // A12 / (2 pi) [m/rad]
  // I = 13, cardioid r = A13 (B13 - cos beta)
  double A13, B13;  // B13 fixed at 1.2
  // I = 14, rose r = A14 sin(n14 beta)
  double A14, n14;  // petal length [m], petal parameter
  int N14;          // integer petal number (branch count limit)
  // I = 15, circular arc r = R15
  double R15, n15;  // radius [m], number of turns
  // I = 16, wavy circle r = R16 + A16 cos(n16 beta)
  double R16;       // fixed 2 m
  double A16, n16;  // wave amplitude [m], number of waves
};

struct PathRecord {
  double x0, y0, th0;  // start pose at u = 0 [m, m, rad]
  double xe, ye, the;  // end pose at u = uf
  double sf;           // path length from 0 to uf [m]
  double uf;           // end parameter (x [m] or beta [rad])
  double Um;           // uf + 1: upper limit of the reference-point search
  VehicleState startState;  // a vehicle standing on the start of the path
  ReferencePoint endRef;    // entries 0..6: reference point at the end (d unused)
};

extern PathParameters pathParams;
extern PathRecord pathRecord[NPATH];

// sets every family's start-up defaults, their derived constants and smax.
void pathdefaults();
// derives family I's constants and fills pathRecord[I] (calls checklength).
void setpath(int I);
// stores sf of path I; returns 1 if 0 < sf <= smax, 0 after printing why it is
// refused (an end parameter too large to measure, sf not a positive finite number, sf > smax).
int checklength(int I);
