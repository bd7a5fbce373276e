// Trajectory runs: the five runs of one mechanism, each from the path's start
// state to its end, sampled every NSUB integration steps into the store.
#include "sim/caltraj.h"

#include <cmath>
#include <cstdio>

#include "console/conio.h"
#include "control/gains.h"
#include "path/pathsetup.h"
#include "sim/rkg.h"
#include "sim/store.h"

// true when the integrated entries of the state or any entry of the reference
// point is not a finite number.
static bool notfinite(const VehicleState& st, const ReferencePoint& rf) {
  for (int i = 0; i < 5; ++i)
    if (!std::isfinite(st.v[i])) return true;
  for (int i = 0; i < 8; ++i)
    if (!std::isfinite(rf.v[i])) return true;
  return false;
}

double rkglast(int I, int a, int m, double h, double t, double uOld, double uNew, double uf,
               VehicleState yy[NMODE], VehicleState yyn[NMODE], ReferencePoint ref[NMODE],
               ReferencePoint refn[NMODE]) {
  // With no progress in the last step there is nothing to extrapolate from.
  if (uNew == uOld) return 0.0;
  // The step that carries the reference parameter linearly onto uf.
  const double hf = (uf - uNew) / (uNew - uOld) * h;
  // Already on uf: integrating a zero step would divide by it in calderiv.
  if (hf == 0.0) return 0.0;
  rkg(1, t, hf, I, a + 1, m, yy, yyn, ref, refn);
  return hf;
}

// prints the message of a run that cannot be stored and gives caltraj's failure result.
static int overflow(int I, int a, int k) {
  std::fprintf(conOut, "\ncaltraj() I=%d AGV=%d 刻み数NN=%d>=%d=MAX 経路長長過ぎる．経路設定し直し",
               I, a + 1, k, MAX);
  return MAX;
}

// prints the message of a run whose state is no longer a finite number: with
// a finite path and sound gains that comes from an extreme fn (a loop too fast
// for the integration step) or extreme path constants, not from the length.
static int notnumber(int I, int a) {
  std::fprintf(conOut, "\ncaltraj() I=%d AGV=%d 計算値が数値でない．fnか経路の定数が極端．経路とfnを設定し直し", I,
               a + 1);
  return resultNotFinite;
}

int caltraj(int a, int I) {
  const PathRecord& pr = pathRecord[I];
  const double h = dt / NSUB;
  double t = 0.0;
  VehicleState yy[NMODE], yyn[NMODE];
  ReferencePoint ref[NMODE], refn[NMODE];
  double uOld[NMODE], uNew[NMODE];

  for (int m = 0; m < NMODE; ++m) {
    yyn[m] = pr.startState;
    for (int i = 0; i < 7; ++i) ref[m].v[i] = pr.startState.v[i];
    ref[m].v[iD] = 0.0;
    refn[m] = ref[m];
    yy[m] = pr.startState;
    uOld[m] = uNew[m] = 0.0;
  }
  // The simple FBC run starts with straight steering, whatever the path's curvature.
  yy[3].v[iPHI] = 0.0;
  yyn[3].v[iPHI] = 0.0;
  for (int m = 0; m < NMODE; ++m) savetraj(a, 0, m, yy[m], ref[m]);

  for (int m = 0; m < NMODE; ++m) {
    // End window in arc length: one step's travel at the run's base speed.
    const double margin = ((m == 3) ? V2 : V1) * h;
    int k = 0, n = 0;
    bool finalStep;
    for (;;) {
      rkg(n, t, h, I, a + 1, m, yy, yyn, ref, refn);
      ++n;
      uNew[m] = yyn[m].v[iU];
      t += h;
      if (notfinite(yyn[m], refn[m])) return notnumber(I, a);
      if (n % NSUB == 0) {
        ++k;
        if (k >= MAX) return overflow(I, a, k);
        savetraj(a, k, m, yyn[m], refn[m]);
      }
      yy[m] = yyn[m];
      ref[m] = refn[m];
      const double u = refn[m].v[iU], s = refn[m].v[iS];
      if (u >= pr.uf) {
        finalStep = true;
        break;
      }
      if (u < 0) {
        finalStep = false;
        break;
      }
      if (pr.sf - margin < s && s < pr.sf) {
        finalStep = true;
        break;
      }
      uOld[m] = uNew[m];
    }
    if (finalStep && uNew[m] == uOld[m]) finalStep = false;
    if (finalStep) {
      // The final sample needs one index more than the loop's last one.
      if (k + 1 >= MAX) return overflow(I, a, k + 1);
      const double hf = rkglast(I, a, m, h, t, uOld[m], uNew[m], pr.uf, yy, yyn, ref, refn);
      if (notfinite(yyn[m], refn[m])) return notnumber(I, a);
      ++k;
      store.count[a][m] = k;
      store.endTime[a][m] = n * h + hf;
    } else {
      store.count[a][m] = k;
      store.endTime[a][m] = n * h;
    }
    const int kEnd = store.count[a][m];
    savetraj(a, kEnd, m, yyn[m], refn[m]);
    const double ex = yyn[m].v[iX] - pr.xe, ey = yyn[m].v[iY] - pr.ye;
    store.endDist[a][m] = std::sqrt(ex * ex + ey * ey);
  }
  return store.count[a][4];
}
