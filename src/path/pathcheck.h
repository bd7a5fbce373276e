// Acceptance of the constants a user types for a path family: the one rule
// that the console dialogue and the exporter both apply (fn: control/gains.h).
#pragma once

#include "path/families.h"  // maxFamilyConstants, the rows the rule reads

// Verdict on one typed value.
enum ConstantVerdict {
  constOk = 0,         // accepted
  constNegative = 1,   // below zero
  constNotFinite = 2,  // nan or infinite
  constZero = 3,       // zero where it collapses or divides the path
};


// number of constants the path dialogue asks for family I (0 if I is no family).
int pathconstantcount(int I);
// the field of pathParams holding the j-th asked constant (0-based) of family I, or nullptr.
double* pathconstant(int I, int j);
// the name the dialogue's prompt gives that constant ("A", "L", "n", "B", "R"), or "".
const char* pathconstantname(int I, int j);
// verdict on the j-th asked constant of family I as it stands in pathParams.
ConstantVerdict pathconstantverdict(int I, int j);
// 1 if every asked constant of family I in pathParams is accepted, 0 if one is refused.
int pathconstantsvalid(int I);
// a short English reason for a verdict ("" for constOk).
const char* verdicttext(ConstantVerdict v);
