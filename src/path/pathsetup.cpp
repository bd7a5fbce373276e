// Path data: start-up defaults of the curve families, the set-up of a chosen
// path (start and end, end parameter, length, start state, end reference
// point) and the length check against what a run can store.
#include "path/pathsetup.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "base/catalogue.h"
#include "base/model.h"
#include "path/arclength.h"
#include "path/curves.h"
#include "path/families.h"

double smax;
PathRecord pathRecord[NPATH];

namespace {

// Tolerance of the end heading's rose branch count: the end parameter is an
// exact multiple of pi / n14, so it must not count the branch it closes on.
constexpr double roseEndEps = 0.01;

// Whole part of a petal count v >= 0, kept inside an int (n14 = 0 or a
// huge n14 gives an infinite or oversized count; such roses are refused by
// checklength through their end parameter or length).
int petalcount(double v) {
  if (!(v >= 1.0)) return 0;  // also when v is not a number
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

// Rose r = A14 sin(n14 beta): petal number N14, closing angle uf and the end
// heading. A whole n14 closes after pi (odd N14) or 2 pi (even); 1/n14 whole
// closes after pi/n14 or 2 pi/n14. n14 = roseWholeFrom exactly takes the first rule.
void setrose(PathRecord& rec) {
  PathParameters& p = pathParams;
  if (p.n14 < roseWholeFrom) {
    p.N14 = petalcount(roseReciprocalRound / p.n14);
    rec.uf = (p.N14 % 2 == 1) ? PI / p.n14 : TWO_PI / p.n14;
  } else {
    p.N14 = petalcount(p.n14 + rosePetalRound);
    rec.uf = (p.N14 % 2 == 1) ? PI : TWO_PI;
  }
  const double uf = rec.uf;
  const double r = p.A14 * std::sin(p.n14 * uf);
  const double r1 = p.A14 * p.n14 * std::cos(p.n14 * uf);
  int k = 0;
  if (p.n14 >= roseWholeFrom) k = oddmultiples(p.N14 * uf - roseEndEps, p.N14, oddPassed);
  if (p.n14 < 1.0 && uf - roseEndEps > PI / p.n14) k = 1;
  rec.x0 = rec.y0 = rec.th0 = 0.0;
  rec.xe = rec.ye = 0.0;
  rec.the = std::atan2(r, r1) + uf + TWO_PI * k;
}

// Family step of setpath: derived constants, start pose, end pose and uf.
void setfamily(int I, PathRecord& rec) {
  PathParameters& p = pathParams;
  switch (I) {
    case 1:  // cosine, n1 waves of length L1
      p.k1 = TWO_PI / p.L1;
      rec.x0 = rec.y0 = rec.th0 = 0.0;
      rec.uf = p.n1 * p.L1;
      if (std::floor(p.n1) == p.n1) {  // whole waves end level on the x axis
        rec.xe = p.n1 * p.L1;
        rec.ye = 0.0;
        rec.the = 0.0;
      } else {  // a part wave ends wherever the curve does
        double pose[3];
        pathpoint(rec.uf, 1, pose);
        rec.xe = pose[0];
        rec.ye = pose[1];
        rec.the = pose[2];
      }
      break;
    case 2:  // cycloid
      p.k2 = TWO_PI / p.L2;
      rec.x0 = rec.y0 = rec.th0 = 0.0;
      rec.xe = p.L2;
      rec.ye = p.A2;
      rec.the = 0.0;
      rec.uf = p.L2;
      break;
    case 3:  // quadratic
      rec.x0 = rec.y0 = rec.th0 = 0.0;
      rec.xe = p.L3;
      rec.ye = p.A3;
      rec.the = std::atan(2.0 * p.A3 / p.L3);
      rec.uf = p.L3;
      break;
    case 4:  // cubic
      rec.x0 = rec.y0 = rec.th0 = 0.0;
      rec.xe = p.L4;
      rec.ye = p.A4;
      rec.the = std::atan(3.0 * p.A4 / p.L4);
      rec.uf = p.L4;
      break;
    case 11:  // ellipse: once round, ending where it starts
      p.A11sq = p.A11 * p.A11;
      p.B11sq = p.B11 * p.B11;
      p.A11B11 = p.A11 * p.B11;
      p.A11sqmB11sq = p.A11sq - p.B11sq;
      rec.x0 = p.A11;
      rec.y0 = 0.0;
      rec.th0 = HALF_PI;
      rec.xe = rec.x0;
      rec.ye = rec.y0;
      rec.the = rec.th0;
      rec.uf = TWO_PI;
      break;
    case 12: {  // Archimedes spiral, n12 turns
      p.c12 = p.A12 / TWO_PI;
      const double betae = TWO_PI * p.n12;
      const double r = p.c12 * betae;
      rec.x0 = rec.y0 = rec.th0 = 0.0;
      rec.xe = r * std::cos(betae);
      rec.ye = r * std::sin(betae);
      rec.the = std::atan2(r, p.c12) + betae;
      rec.uf = betae;
      break;
    }
    case 13:  // cardioid: once round, ending where it starts
      rec.x0 = (p.B13 - 1.0) * p.A13;
      rec.y0 = 0.0;
      rec.th0 = HALF_PI;
      rec.xe = rec.x0;
      rec.ye = rec.y0;
      rec.the = rec.th0;
      rec.uf = TWO_PI;
      break;
    case 14:
      setrose(rec);
      break;
    case 15: {  // circular arc, n15 turns
      const double betae = TWO_PI * p.n15;
      rec.x0 = p.R15;
      rec.y0 = 0.0;
      rec.th0 = HALF_PI;
      rec.xe = p.R15 * std::cos(betae);
      rec.ye = p.R15 * std::sin(betae);
      rec.the = betae + HALF_PI;
      rec.uf = betae;
      break;
    }
    case 16: {  // wavy circle, once round
      const double r = p.R16 + p.A16 * std::cos(TWO_PI * p.n16);
      const double r1 = -p.A16 * p.n16 * std::sin(TWO_PI * p.n16);
      rec.x0 = p.R16 + p.A16;
      rec.y0 = 0.0;
      rec.th0 = HALF_PI;
      rec.xe = r;
      rec.ye = 0.0;
      rec.the = std::atan2(r, r1) + TWO_PI;
      rec.uf = TWO_PI;
      break;
    }
    default:
      break;
  }
}

}  // namespace

void pathdefaults() {
  PathParameters& p = pathParams;
  p.I = 0;
  for (const PathFamily& f : pathFamilies)
    for (int j = 0; j < f.count; ++j) p.*(f.c[j].field) = f.c[j].initial;
  // the fixed and derived constants
  p.k1 = TWO_PI / p.L1;
  p.k2 = 0.0;
  p.A11sq = p.A11 * p.A11;
  p.B11sq = p.B11 * p.B11;
  p.A11B11 = p.A11 * p.B11;
  p.A11sqmB11sq = p.A11sq - p.B11sq;
  p.A12 = 1.0;
  p.n12 = 2.0;
  p.c12 = p.A12 / TWO_PI;
  p.B13 = 1.2;
  p.N14 = 0;
  p.R16 = 2.0;
  std::memset(pathRecord, 0, sizeof pathRecord);
  smax = V1 * MAX * dt;
}

void setpath(int I, LengthMessages messages) {
  if (I < 0 || I >= NPATH) return;
  PathRecord& rec = pathRecord[I];
  setfamily(I, rec);

  // A vehicle standing on the start, steered along the path's curvature.
  const double kappa0 = pathcurv(0.0, I);
  rec.startState.v[iS] = 0.0;
  rec.startState.v[iTH] = rec.th0;
  rec.startState.v[iX] = rec.x0;
  rec.startState.v[iY] = rec.y0;
  rec.startState.v[iPHI] = std::atan(Lw * kappa0);
  rec.startState.v[iKAPPA] = kappa0;
  rec.startState.v[iU] = 0.0;

  switch (messages) {
    case lengthPrinted: checklength(I); break;
    case lengthQuiet: measurelength(I); break;
  }

  // The reference point at the end, where a run stops.
  const double kappae = pathcurv(rec.uf, I);
  rec.endRef.v[iS] = rec.sf;
  rec.endRef.v[iTH] = rec.the;
  rec.endRef.v[iX] = rec.xe;
  rec.endRef.v[iY] = rec.ye;
  rec.endRef.v[iPHI] = std::atan(Lw * kappae);
  rec.endRef.v[iKAPPA] = kappae;
  rec.endRef.v[iU] = rec.uf;
  rec.endRef.v[iD] = 0.0;

  rec.Um = rec.uf + 1.0;
}

LengthVerdict measurelength(int I) {
  PathRecord& rec = pathRecord[I];
  // Too many Simpson panels (or none that can be counted): refused unmeasured.
  if (!(std::fabs(rec.uf) <= ufLimit)) return lengthUfTooLarge;
  rec.sf = arclength(0.0, rec.uf, I);
  // A length of 0 (a zero or denormal constant) gives a run nothing to follow
  // and divides by zero on the way; nan or inf comes from overflowing arithmetic.
  if (!(rec.sf > 0.0 && std::isfinite(rec.sf))) return lengthNotPositive;
  if (rec.sf > smax) return lengthTooLong;
  return lengthOk;
}

int checklength(int I) {
  if (I < 0 || I >= NPATH) return 0;
  const PathRecord& rec = pathRecord[I];
  switch (measurelength(I)) {
    case lengthOk: return 1;
    case lengthUfTooLarge:
      say(conOut, txUfTooLarge, I, rec.uf);
      return 0;
    case lengthNotPositive:
      say(conOut, txLengthNotPositive, I, rec.sf);
      return 0;
    case lengthTooLong:
      say(conOut, txLengthLimit, I,
                   rec.sf, smax);
      return 0;
  }
  return 0;
}
