// Which typed path constants are refused. Negative and not-finite values never
// make a path. Zero is refused wherever it collapses the path to a point or
// divides by zero (lengths, turns, waves, petal parameter, radii, semi-axes);
// it stays allowed for the amplitudes of the Cartesian curves (a straight line
// along x) and for the wave of the wavy circle (a plain circle).
#include "path/pathcheck.h"

#include <cmath>

#include "path/families.h"
#include "path/pathsetup.h"

namespace {

const FamilyConstant* constant(int I, int j) {
  const PathFamily* f = pathfamily(I);
  if (!f || j < 0 || j >= f->count) return nullptr;
  return &f->c[j];
}

}  // namespace

int pathconstantcount(int I) {
  const PathFamily* f = pathfamily(I);
  return f ? f->count : 0;
}

double* pathconstant(int I, int j) {
  const FamilyConstant* c = constant(I, j);
  return c ? &(pathParams.*(c->field)) : nullptr;
}

const char* pathconstantname(int I, int j) {
  const FamilyConstant* c = constant(I, j);
  return c ? c->name : "";
}

ConstantVerdict pathconstantverdict(int I, int j) {
  const FamilyConstant* c = constant(I, j);
  if (!c) return constOk;
  const double v = pathParams.*(c->field);
  if (!std::isfinite(v)) return constNotFinite;
  if (v < 0.0) return constNegative;
  if (v == 0.0 && !c->zeroOk) return constZero;
  return constOk;
}

int pathconstantsvalid(int I) {
  for (int j = 0; j < pathconstantcount(I); ++j)
    if (pathconstantverdict(I, j) != constOk) return 0;
  return 1;
}

const char* verdicttext(ConstantVerdict v) {
  switch (v) {
    case constNegative:
      return "negative values are refused";
    case constNotFinite:
      return "not a finite number";
    case constZero:
      return "zero makes this path degenerate";
    default:
      return "";
  }
}
