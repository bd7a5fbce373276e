// Which typed path constants are refused. Negative and not-finite values never
// make a path. Zero is refused wherever it collapses the path to a point or
// divides by zero (lengths, turns, waves, petal parameter, radii, semi-axes);
// it stays allowed for the amplitudes of the Cartesian curves (a straight line
// along x) and for the wave of the wavy circle (a plain circle).
#include "path/pathcheck.h"

#include <cmath>

#include "path/pathsetup.h"

namespace {

struct FamilyConstant {
  double PathParameters::*field;
  const char* name;
  bool zeroOk;
};

struct Family {
  int I;
  int count;
  FamilyConstant c[maxFamilyConstants];
};

// The constants in the order the dialogue asks them.
constexpr Family families[] = {
    {1, 3, {{&PathParameters::A1, "A", true}, {&PathParameters::L1, "L", false},
            {&PathParameters::n1, "n", false}}},
    {2, 2, {{&PathParameters::A2, "A", true}, {&PathParameters::L2, "L", false}, {}}},
    {3, 2, {{&PathParameters::A3, "A", true}, {&PathParameters::L3, "L", false}, {}}},
    {4, 2, {{&PathParameters::A4, "A", true}, {&PathParameters::L4, "L", false}, {}}},
    {11, 2, {{&PathParameters::A11, "A", false}, {&PathParameters::B11, "B", false}, {}}},
    {12, 2, {{&PathParameters::A12, "A", false}, {&PathParameters::n12, "n", false}, {}}},
    {13, 1, {{&PathParameters::A13, "A", false}, {}, {}}},
    {14, 2, {{&PathParameters::A14, "A", false}, {&PathParameters::n14, "n", false}, {}}},
    {15, 2, {{&PathParameters::R15, "R", false}, {&PathParameters::n15, "n", false}, {}}},
    {16, 2, {{&PathParameters::A16, "A", true}, {&PathParameters::n16, "n", true}, {}}},
};

const Family* family(int I) {
  for (const Family& f : families)
    if (f.I == I) return &f;
  return nullptr;
}

const FamilyConstant* constant(int I, int j) {
  const Family* f = family(I);
  if (!f || j < 0 || j >= f->count) return nullptr;
  return &f->c[j];
}

}  // namespace

int pathconstantcount(int I) {
  const Family* f = family(I);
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
