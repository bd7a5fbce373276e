// Batch run: the five runs of each of the three mechanisms, in order, stopping
// at the first mechanism whose runs cannot be stored.
#include "sim/batch.h"

#include <cstdio>

#include "console/conio.h"
#include "path/pathsetup.h"
#include "sim/caltraj.h"
#include "sim/store.h"

int calall(int I) {
  int r = 0;
  for (int a = 0; a < NAGV; ++a) {
    r = caltraj(a, I);
    if (r >= MAX) {
      // a run that stopped being a number has said why; the path is not too long
      if (r != resultNotFinite)
        std::fprintf(conOut, "\n経路長=%6.3f 長過ぎる．経路パラメータ設定し直し", pathRecord[I].sf);
      return r;
    }
    if (a < NAGV - 1)
      std::fprintf(conOut, "\n\n          AGV=%d 計算終わり 次はAGV=%dを計算\n", a + 1, a + 2);
  }
  return r;
}
