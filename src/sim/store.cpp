// Result store of all fifteen runs and the display set of the shown scheme.
#include "sim/store.h"

#include <cstring>

ResultStore store;
DisplaySet disp;

void recordsample(int m, const VehicleState& state, const ReferencePoint& refpt,
                  TrajectorySample& ts, DeviationSample* ds) {
  for (int j = 0; j < 7; ++j) ts.v[j] = state.v[j];
  if (iscprun(runmodeof(m))) return;
  // Deviation of a feedback run: plain entry-by-entry differences, d copied as is.
  for (int j = 0; j < 7; ++j) ds->v[j] = ts.v[j] - refpt.v[j];
  ds->v[iD] = refpt.v[iD];
}

void savetraj(int a, int k, int m, const VehicleState& state, const ReferencePoint& refpt) {
  recordsample(m, state, refpt, store.traj[m][a][k], iscprun(runmodeof(m)) ? nullptr : &store.dev[m - 2][a][k]);
}

void setdisp(int mode) {
  // Clear entries 0..6 of the feedback samples, so nothing of an earlier scheme
  // shows beyond the copied run.
  for (int a = 0; a < NAGV; ++a) {
    for (int k = 0; k < MAX; ++k) {
      for (int j = 0; j < 7; ++j) {
        disp.fb[a][k].v[j] = 0.0;
        disp.fbDev[a][k].v[j] = 0.0;
      }
    }
  }
  const int r = refmode(mode);
  for (int a = 0; a < NAGV; ++a) {
    const int nr = store.count[a][r];
    const int nf = store.count[a][mode];
    disp.refCount[a] = nr;
    std::memcpy(disp.ref[a], store.traj[r][a], sizeof(TrajectorySample) * (nr + 1));
    std::memcpy(disp.fb[a], store.traj[mode][a], sizeof(TrajectorySample) * (nf + 1));
    std::memcpy(disp.fbDev[a], store.dev[mode - 2][a], sizeof(DeviationSample) * (nf + 1));
    disp.dispCount[a] = nr;
    disp.dispTime[a] = store.endTime[a][r];
    if (nr < nf) {
      disp.dispCount[a] = nf;
      disp.dispTime[a] = store.endTime[a][mode];
    }
  }
}
