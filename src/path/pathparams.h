// The constants of the ten curve families, as the user typed them and as
// setpath derives from them. Owner: the path dialogue and the exporter's
// --params (typed constants), pathdefaults and setpath (defaults, derived ones).
#pragma once

// The rose's petal rule: n14 from roseWholeFrom up is read as a whole petal
// number N14 = floor(n14 + rosePetalRound); below it as a reciprocal 1/N14 with
// N14 = floor(roseReciprocalRound / n14). The roundings let a typed 2.999 or
// 0.333 count as 3 or 1/3; 0.99 <= n14 < 1 is read both ways.
constexpr double roseWholeFrom = 0.99;
constexpr double rosePetalRound = 0.01;
constexpr double roseReciprocalRound = 1.01;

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

extern PathParameters pathParams;
