// Path data: start-up defaults of the curve families, the set-up of a chosen
// path (start and end, end parameter, length, start state, end reference
// point) and the length check against what a run can store.
#include "path/pathsetup.h"

#include <cmath>
#include <cstring>

#include "base/catalogue.h"
#include "base/model.h"
#include "path/arclength.h"
#include "path/curves.h"
#include "path/families.h"

double smax;
PathRecord pathRecord[NPATH];

// Family step of setpath: the family's derived constants, start pose, end pose and uf.
static void setfamily(int I, PathRecord& rec) {
  PathEnds e{rec.x0, rec.y0, rec.th0, rec.xe, rec.ye, rec.the, rec.uf};
  familyends(I, e);
  rec.x0 = e.x0;
  rec.y0 = e.y0;
  rec.th0 = e.th0;
  rec.xe = e.xe;
  rec.ye = e.ye;
  rec.the = e.the;
  rec.uf = e.uf;
}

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
