// Runge-Kutta-Gill integrator. Each of the four stages evaluates the
// derivative, advances s, theta, x, y, phi, measures the new pose against the
// path (caldd), and advances the error integrals with the same Gill stage.
// What a run carries from one step to the next (the stage buffers, the errors,
// the remembered values) is in the run's own StepData, so runs may be
// integrated at the same time.
#include "sim/rkg.h"

#include <cmath>

#include "control/gains.h"
#include "control/laws.h"
#include "control/scenario.h"
#include "path/trigmemo.h"
#include "sim/caldd.h"

StepData loneStep = stepfresh();
FeedbackErrors& fbErrors = loneStep.fbErrors;

double rkgstage(int j, double h, double c, double y, double f, double q, double& qout) {
  const double k = h * f;
  const double r = (j == 4) ? c * (k - 2.0 * q) : c * (k - q);
  qout = q + 3.0 * r - c * k;
  return y + r;
}

void rkg(StepData& sd, int n, double t, double h, int I, int AGV, int m, VehicleState yy[NRUN],
         VehicleState yyn[NRUN], ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]) {
  FeedbackErrors& err = sd.fbErrors;
  VehicleState (&stageS)[3][NRUN] = sd.stageS;
  ReferencePoint (&stageR)[3][NRUN] = sd.stageR;
  double (&deriv)[NRUN][7] = sd.deriv;
  // The CP runs, 'P' and the classic trackers know the path; 'd' and 'D'
  // estimate its curvature.
  const char letter = knowspath(runmodeof(m)) ? 'K' : 'N';
  // Stanley steers by its front point; the own law sees it too.
  const bool front = runmodeof(m) == modeStanley || runmodeof(m) == modeOwn;
  double uFront = 0.0;  // the front point's root after a stage
  const ReferencePoint* older;
  if (n == 0) {
    for (int i = 0; i < NRUN; ++i) {
      err.d[i] = 0.0;
      err.intd[i] = 0.0;
      err.eth[i] = 0.0;
      err.inteth[i] = 0.0;
      err.eF[i] = 0.0;
      err.thF[i] = 0.0;
      err.uF[i] = 0.0;
    }
    if (front) {
      const VehicleState& s0 = yy[m];
      calfront(sd.memo, I, s0.v[iX], s0.v[iY], s0.v[iTH], ref[m].v[iU], err.eF[m], err.thF[m],
               err.uF[m]);
    }
    // The first stage sees the errors the run starts with: 0 on the path's
    // start, the measured ones when a feedback run starts beside it.
    err.d[m] = ref[m].v[iD];
    err.eth[m] = headingerror(yy[m].v[iTH], ref[m].v[iTH]);
    older = &ref[m];
  } else {
    older = &stageR[2][m];
  }

  // the steering limit of a steered wheel in a feedback run, phiLimit otherwise
  const double angleMax = anglelimit(AGV, m);
  double qs[5] = {0, 0, 0, 0, 0};  // Gill carries of s, theta, x, y, phi
  double qd = 0.0, qe = 0.0;       // carries of the two error integrals
  static constexpr double stageTime[4] = {0.0, 0.5, 0.5, 1.0};

  for (int j = 1; j <= 4; ++j) {
    VehicleState* E = (j == 1) ? yy : stageS[j - 2];
    ReferencePoint* F = (j == 1) ? ref : stageR[j - 2];
    VehicleState* O = (j == 4) ? yyn : stageS[j - 1];
    ReferencePoint* Q = (j == 4) ? refn : stageR[j - 1];
    const double c = gillC[j - 1];

    calderiv(sd.memo, *sd.tune, t + stageTime[j - 1] * h, h, I, AGV, m, E, deriv, F, err);

    VehicleState& o = O[m];
    for (int i = 0; i < 5; ++i) o.v[i] = rkgstage(j, h, c, E[m].v[i], deriv[m][i], qs[i], qs[i]);

    ReferencePoint& qr = Q[m];
    caldd(sd.memo, I, o.v[iX], o.v[iY], o.v[iTH], E[m].v[iU] - searchBack, *older, F[m], qr,
          letter);
    older = &F[m];

    stageangle(sd.memo, AGV, m, deriv[m], qr.v[iKAPPA], o.v[iPHI]);
    o.v[iKAPPA] = qr.v[iKAPPA];
    o.v[iU] = qr.v[iU];
    if (iscprun(runmodeof(m))) {
      // The reference runs stand on their reference point after every stage.
      for (int i = 0; i < 7; ++i) o.v[i] = qr.v[i];
    }

    if (front) calfront(sd.memo, I, o.v[iX], o.v[iY], o.v[iTH], err.uF[m], err.eF[m], err.thF[m], uFront);
    err.d[m] = qr.v[iD];
    err.eth[m] = headingerror(o.v[iTH], qr.v[iTH]);
    err.intd[m] = rkgstage(j, h, c, err.intd[m], err.d[m], qd, qd);
    err.inteth[m] = rkgstage(j, h, c, err.inteth[m], err.eth[m], qe, qe);

    if (o.v[iPHI] >= angleMax) o.v[iPHI] = angleMax;
    if (o.v[iPHI] <= -angleMax) o.v[iPHI] = -angleMax;
  }
  if (front) err.uF[m] = uFront;
}

void rkg(int n, double t, double h, int I, int AGV, int m, VehicleState yy[NRUN],
         VehicleState yyn[NRUN], ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]) {
  rkg(loneStep, n, t, h, I, AGV, m, yy, yyn, ref, refn);
}
