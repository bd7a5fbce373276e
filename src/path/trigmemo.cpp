// Tables of remembered transcendental values. Every slot starts with the key
// +0.0 and the function's exact value there, so a lookup is right from the start.
#include "path/trigmemo.h"

namespace {

constexpr TrigMemo filled(double valueAtZero) {
  TrigMemo t{};
  for (int i = 0; i < trigMemoSize; ++i) {
    t.key[i] = 0;  // the bits of +0.0
    t.value[i] = valueAtZero;
  }
  return t;
}

}  // namespace

TrigMemo sinMemo = filled(0.0);    // sin(+0) = +0
TrigMemo cosMemo = filled(1.0);    // cos(+0) = 1
TrigMemo atanMemo = filled(0.0);   // atan(+0) = +0
TrigMemo pow15Memo = filled(0.0);  // pow(+0, 1.5) = +0
