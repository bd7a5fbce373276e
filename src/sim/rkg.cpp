// Runge-Kutta-Gill integrator. Each of the four stages evaluates the
// derivative, advances s, theta, x, y, phi, measures the new pose against the
// path (caldd), and advances the error integrals with the same Gill stage.
// What a run carries from one step to the next (the stage buffers, the errors,
// the remembered values) is in the run's own StepData, so runs may be
// integrated at the same time.
#include "sim/rkg.h"

#include <cmath>
#include <cstdint>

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

namespace {

// Slots of the ring of readings: the latest and the delayStepsMax before it.
constexpr int readingSlots = delayStepsMax + 1;

// What a run's laws read this step through its sensor: the reading they see
// (built again for every stage when the sensor is not late), its noise.
struct SensorStep {
  bool late;          // a delay: the view is one reading for the whole step
  double nd, npsi;    // this step's draw of the noise on d [m] and on the heading [rad]
  VehicleState st;    // the view's pose
  ReferencePoint ref; // its reference point
  FeedbackErrors err; // its errors (the run's entries replaced, the others as they are)
};

// the run's identity in the draws: mechanism index and run mode.
std::uint64_t runkey(int AGV, int m) { return static_cast<std::uint64_t>((AGV - 1) * NRUN + m); }

// what the sensor reads of a state st, reference point ref and errors e of run
// m now, with the draws nd, npsi and the noise integrals of sd.
SensorReading readsensor(const StepData& sd, int m, const VehicleState& st, const ReferencePoint& ref,
                         const FeedbackErrors& e, double nd, double npsi) {
  SensorReading r;
  r.st = st;
  r.ref = ref;
  r.d = e.d[m];
  r.intd = e.intd[m];
  r.eth = e.eth[m];
  r.inteth = e.inteth[m];
  r.eF = e.eF[m];
  r.thF = e.thF[m];
  if (sensornoisy(sd.tune->sensor)) {
    r.st.v[iTH] += npsi;
    r.ref.v[iD] += nd;
    r.d += nd;
    r.intd += sd.noiseIntD;
    r.eth += npsi;
    r.inteth += sd.noiseIntEth;
    r.eF += nd;
  }
  return r;
}

// sets the view of run m in ss from reading r, the errors of the other runs from e.
void viewof(SensorStep& ss, int m, const SensorReading& r, const FeedbackErrors& e) {
  ss.st = r.st;
  ss.ref = r.ref;
  ss.err = e;
  ss.err.d[m] = r.d;
  ss.err.intd[m] = r.intd;
  ss.err.eth[m] = r.eth;
  ss.err.inteth[m] = r.inteth;
  ss.err.eF[m] = r.eF;
  ss.err.thF[m] = r.thF;
}

// starts the step of run m for its sensor: draws its noise, keeps the reading
// of the step's start, and for a late sensor sets the view of the step.
void startsensor(StepData& sd, SensorStep& ss, int n, int AGV, int m, const VehicleState& st,
                 const ReferencePoint& ref) {
  const SensorModel& sensor = sd.tune->sensor;
  if (n == 0) {
    sd.sensorStep = 0;
    sd.noiseIntD = 0.0;
    sd.noiseIntEth = 0.0;
  }
  const int step = sd.sensorStep;
  ss.nd = 0.0;
  ss.npsi = 0.0;
  if (sensornoisy(sensor)) {
    double z1, z2;
    sensornormals(sensor.seed, runkey(AGV, m), static_cast<std::uint64_t>(step), z1, z2);
    ss.nd = sensor.sigmaD * z1;
    ss.npsi = sensor.sigmaPsi * z2;
  }
  ss.late = sensor.delaySteps > 0;
  if (!ss.late) return;
  sd.readings[step % readingSlots] = readsensor(sd, m, st, ref, sd.fbErrors, ss.nd, ss.npsi);
  const int seen = step >= sensor.delaySteps ? step - sensor.delaySteps : 0;
  viewof(ss, m, sd.readings[seen % readingSlots], sd.fbErrors);
}

// ends the step of length h: the noise read through it enters its integrals.
void endsensor(StepData& sd, const SensorStep& ss, double h) {
  sd.noiseIntD += h * ss.nd;
  sd.noiseIntEth += h * ss.npsi;
  ++sd.sensorStep;
}

}  // namespace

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
      err.goalArc[i].held = false;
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
    sd.ownHold.step = 0;
    sd.ownHold.phiDes = 0.0;
  } else {
    older = &stageR[2][m];
  }

  // a late or noisy sensor between a feedback run's laws and its state
  const bool sensed = sensoractive(sd.tune->sensor) && !iscprun(runmodeof(m));
  SensorStep ss;
  if (sensed) startsensor(sd, ss, n, AGV, m, yy[m], ref[m]);
  // the own law's hold: a period starts at every k-th step of the run
  OwnHold* hold = runmodeof(m) == modeOwn ? &sd.ownHold : nullptr;
  const bool periodStarts = hold && ownLaw.periodSteps > 0 && sd.ownHold.step % ownLaw.periodSteps == 0;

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

    if (hold) hold->call = periodStarts && j == 1;
    if (!sensed) {
      const SensorView view{&E[m], &F[m], &err, hold};
      calderiv(sd.memo, *sd.tune, t + stageTime[j - 1] * h, h, I, AGV, m, E, deriv, F, view);
    } else {
      // a sensor that is not late reads every stage, with the step's draw
      if (!ss.late) viewof(ss, m, readsensor(sd, m, E[m], F[m], err, ss.nd, ss.npsi), err);
      const SensorView view{&ss.st, &ss.ref, &ss.err, hold};
      calderiv(sd.memo, *sd.tune, t + stageTime[j - 1] * h, h, I, AGV, m, E, deriv, F, view);
    }

    VehicleState& o = O[m];
    for (int i = 0; i < 5; ++i) o.v[i] = rkgstage(j, h, c, E[m].v[i], deriv[m][i], qs[i], qs[i]);

    ReferencePoint& qr = Q[m];
    caldd(sd.memo, I, o.v[iX], o.v[iY], o.v[iTH], E[m].v[iU] - searchBack, *older, F[m], qr,
          letter, sd.roots);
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
  if (sensed) endsensor(sd, ss, h);
  ++sd.ownHold.step;
}

void rkg(int n, double t, double h, int I, int AGV, int m, VehicleState yy[NRUN],
         VehicleState yyn[NRUN], ReferencePoint ref[NRUN], ReferencePoint refn[NRUN]) {
  rkg(loneStep, n, t, h, I, AGV, m, yy, yyn, ref, refn);
}
