// The Python module's engine, _agvsim: the simulation interface (api/simulation.h)
// called with Python's values, its results copied into numpy arrays that the
// results own. The package agvsim (agvsim/__init__.py) builds on it and holds
// the lock that keeps one simulation at a time.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/simulation.h"
#include "base/mechanisms.h"
#include "control/ownlaw.h"
#include "sim/batch.h"  // threadsMax

namespace py = pybind11;

namespace {

// An observation as Python sees it: a copy of the stage's, with the path's
// queries while the law's call lasts (the run's tables live only that long).
struct PyObservation {
  OwnObservation o;
  bool live;
};

void needlive(const PyObservation& p) {
  if (!p.live) throw py::value_error("the path queries of an observation hold only during the law's call");
}

// What the law's calls need: the callable, and the error of the first failure.
struct PyLaw {
  py::object f;
  long calls;
  py::object reset;  // the law's reset(obs), or None
};

// the exception's type and text, without the traceback, into why.
void pyerror(py::error_already_set& e, char* why) {
  const std::string type = py::str(e.type().attr("__name__")).cast<std::string>();
  const std::string text = py::str(e.value()).cast<std::string>();
  std::snprintf(why, ownWhyMax, "%s: %s", type.c_str(), text.c_str());
}

// the start hook: the law's reset(obs) before the run's first call.
int pystart(const OwnObservation& obs, void* context, char* why) {
  PyLaw& law = *static_cast<PyLaw*>(context);
  py::gil_scoped_acquire gil;
  auto holder = std::make_unique<PyObservation>(PyObservation{obs, true});
  PyObservation* raw = holder.get();
  try {
    py::object arg = py::cast(std::move(holder));
    law.reset(arg);
    raw->live = false;
    return 0;
  } catch (py::error_already_set& e) {
    raw->live = false;
    pyerror(e, why);
    return 1;
  }
}

int pylaw(const OwnObservation& obs, void* context, double& phiDes, char* why) {
  PyLaw& law = *static_cast<PyLaw*>(context);
  py::gil_scoped_acquire gil;
  ++law.calls;
  auto holder = std::make_unique<PyObservation>(PyObservation{obs, true});
  PyObservation* raw = holder.get();
  try {
    py::object arg = py::cast(std::move(holder));
    py::object r = law.f(arg);
    raw->live = false;
    if (!PyFloat_Check(r.ptr()) && !PyLong_Check(r.ptr()) && !py::isinstance<py::float_>(r)) {
      // numpy scalars and other numbers convert through float()
      try {
        phiDes = py::float_(r).cast<double>();
        return 0;
      } catch (py::error_already_set& e) {
        std::snprintf(why, ownWhyMax, "the law returned %s, not a number",
                      py::str(py::type::of(r).attr("__name__")).cast<std::string>().c_str());
        return 1;
      }
    }
    phiDes = r.cast<double>();
    return 0;
  } catch (py::error_already_set& e) {
    raw->live = false;
    pyerror(e, why);
    return 1;
  }
}

SimColumn columnsOrder[colCount] = {colT,  colS,     colTheta, colX,  colY,  colPhi, colKappa, colU, colDs,
                                    colDtheta, colDx, colDy, colDphi, colDkappa, colDu, colD, colEF};

// What the taker keeps of each value: every shown run's columns.
struct Taken {
  unsigned schemes;
  py::list values;  // filled by the taker: one dict of samples per value, keyed (agv, mode)
};

int takesamples(int /*v*/, void* context) {
  Taken& t = *static_cast<Taken*>(context);
  py::gil_scoped_acquire gil;
  py::dict samples;
  for (int agv = 1; agv <= NAGV; ++agv)
    for (int m = 0; m < NRUN; ++m) {
      if (!simshown(t.schemes, m)) continue;
      const int n = simsamplecount(agv, m);
      py::dict cols;
      for (const SimColumn c : columnsOrder) {
        if (!simhascolumn(m, c)) continue;
        py::array_t<double> a(n);
        simcolumn(agv, m, c, a.mutable_data());
        cols[simcolumnname(c)] = a;
      }
      samples[py::make_tuple(agv, m)] = cols;
    }
  t.values.append(samples);
  return 1;
}

py::object orNone(bool has, double v) { return has ? py::object(py::float_(v)) : py::object(py::none()); }

// The settings from the package's keyword values (already checked for types).
struct Call {
  SimSettings s;
  std::vector<double> fn;
  std::vector<double> values;  // a study's values of a setting other than fn
  std::string points;
};

void fill(Call& c, int path, const std::vector<double>& params, const std::vector<double>& fn, unsigned schemes,
          py::object offset, py::object steerMax, py::object steerRate, py::object lookahead, py::object gain,
          int threads, const std::string& lang, py::object wheelbase, py::object speeds, py::object points,
          py::object delay = py::none(), py::object noise = py::none(), py::object seed = py::none()) {
  SimSettings& s = c.s;
  s.program = "agvsim";
  if (lang == "en") s.lang = langEn;
  else if (lang == "ja") s.lang = langJa;
  else throw py::value_error("agvsim: lang must be 'en' or 'ja', not '" + lang + "'");
  s.I = path;
  if (params.size() > static_cast<size_t>(maxFamilyConstants))
    throw py::value_error("agvsim: path " + std::to_string(path) + " takes at most 3 constants");
  s.paramCount = static_cast<int>(params.size());
  for (int j = 0; j < s.paramCount; ++j) s.params[j] = params[j];
  if (!points.is_none()) {
    c.points = points.cast<std::string>();
    s.pointsFile = c.points.c_str();
  }
  c.fn = fn;
  s.fn = c.fn.data();
  s.fnCount = static_cast<int>(c.fn.size());
  s.schemes = schemes;
  if (!offset.is_none()) {
    auto v = offset.cast<std::vector<double>>();
    if (v.size() != 2) throw py::value_error("agvsim: offset needs two numbers (d0, psi0)");
    s.offsetSet = true;
    s.d0 = v[0];
    s.psi0Deg = v[1];
  }
  if (!steerMax.is_none()) {
    s.steerMaxSet = true;
    s.steerMaxDeg = steerMax.cast<double>();
  }
  if (!steerRate.is_none()) {
    s.steerRateSet = true;
    s.steerRateDegPerS = steerRate.cast<double>();
  }
  if (!lookahead.is_none()) {
    s.lookahead = lookahead.cast<double>();
    if (!(s.lookahead > 0.0)) throw py::value_error("agvsim: the look-ahead needs a distance above 0 [m]");
  }
  if (!gain.is_none()) {
    s.stanleyGain = gain.cast<double>();
    if (!(s.stanleyGain > 0.0)) throw py::value_error("agvsim: Stanley's gain needs a value above 0 [1/s]");
  }
  if (!wheelbase.is_none()) s.vehicle.Lw = wheelbase.cast<double>();
  if (!speeds.is_none()) {
    auto v = speeds.cast<std::vector<double>>();
    if (v.size() != 2) throw py::value_error("agvsim: speeds needs two numbers (V1, V2)");
    s.vehicle.V1 = v[0];
    s.vehicle.V2 = v[1];
  }
  if (!delay.is_none()) s.delayMs = delay.cast<double>();
  if (!noise.is_none()) {
    auto v = noise.cast<std::vector<double>>();
    if (v.size() != 2) throw py::value_error("agvsim: noise needs two numbers (sigma_d [m], sigma_psi [deg])");
    s.sigmaD = v[0];
    s.sigmaPsiDeg = v[1];
  }
  if (!seed.is_none()) {
    const long long n = seed.cast<long long>();
    if (n < 0) throw py::value_error("agvsim: seed needs a whole number >= 0");
    s.seed = static_cast<std::uint64_t>(n);
  }
  if (threads < 0) throw py::value_error("agvsim: threads needs a whole number >= 1");
  s.threads = threads;
}

std::string stripped(const SimMessages& m) {
  std::string t(m.text, m.length);
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  while (!t.empty() && t.front() == '\n') t.erase(0, 1);
  return t;
}

// the warnings of a study's values that could not be computed, one text each,
// from the call's messages.
py::list failedwarnings(const SimMessages& m) {
  py::list warned;
  const std::string t(m.text, m.length);
  for (size_t at = 0; at < t.size();) {
    size_t end = t.find('\n', at);
    if (end == std::string::npos) end = t.size();
    const std::string line = t.substr(at, end - at);
    if (line.find(": warning: ") != std::string::npos && line.find(" could not be computed: ") != std::string::npos)
      warned.append(line);
    at = end + 1;
  }
  return warned;
}

py::dict pathrecorddict(int I) {
  const PathRecord& pr = simpathrecord();
  py::dict d;
  d["I"] = I;
  d["uf"] = pr.uf;
  d["sf"] = pr.sf;
  d["x0"] = pr.x0;
  d["y0"] = pr.y0;
  d["th0"] = pr.th0;
  d["xe"] = pr.xe;
  d["ye"] = pr.ye;
  d["the"] = pr.the;
  return d;
}

py::dict valuedict(const SimValue& v, const SimSettings& s) {
  const unsigned schemes = s.schemes;
  // a study of another setting: its value beside the one fn
  const bool other = s.study != simStudyFn;
  const double fn = other ? s.fn[0] : v.point.fn;
  py::dict gains;
  for (int a = 0; a < NAGV; ++a) {
    const MechanismGains& g = v.tune.gains[a];
    const char* const* name = mechanismTable[a].gainNames;
    gains[name[0]] = g.Kd;
    gains[name[1]] = g.Kth;
    gains[name[2]] = g.K3;
  }
  gains["lookahead"] = v.tune.lookAhead;
  gains["stanley_gain"] = v.tune.stanleyGain;
  py::list table;
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NRUN; ++m) {
      if (!simshown(schemes, m)) continue;
      const RunSummary& r = v.point.run[a][m];
      py::dict row;
      row["fn"] = fn;
      if (other) row[simstudyname(s.study)] = v.point.fn;
      row["agv"] = a + 1;
      row["mode"] = m;
      row["count"] = r.count;
      row["end_time"] = r.endTime;
      row["end_dist"] = r.endDist;
      row["max_abs_d"] = r.maxAbsD;
      row["rms_d"] = r.rmsD;
      row["limit_time"] = orNone(mechanismrow(a + 1).steered, r.limitTime);
      row["settle_time"] = orNone(r.settleTime >= 0.0, r.settleTime);
      row["outcome"] = simoutcomeword(v.outcome[a][m]);
      row["message"] = (m == modeOwn) ? std::string(v.lawMessage[a]) : std::string();
      table.append(row);
    }
  py::dict d;
  d["fn"] = fn;
  d["setting"] = simstudyname(s.study);
  d["value"] = v.point.fn;
  d["gains"] = gains;
  d["table"] = table;
  return d;
}

// One computation: a dict with the path record and one dict per value (its
// gains, table and samples). Refusals and failures raise ValueError.
py::dict simulatepy(int path, const std::vector<double>& params, const std::vector<double>& fn, unsigned schemes,
                    py::object offset, py::object steerMax, py::object steerRate, py::object lookahead,
                    py::object gain, py::object law, int threads, const std::string& lang, py::object wheelbase,
                    py::object speeds, py::object points, py::object delay, py::object noise, py::object seed,
                    const std::string& setting, const std::vector<double>& settingValues, py::object period) {
  Call c;
  fill(c, path, params, fn, schemes, offset, steerMax, steerRate, lookahead, gain, threads, lang, wheelbase, speeds,
       points, delay, noise, seed);
  if (setting != "fn") {
    if (!simstudyof(setting.c_str(), c.s.study))
      throw py::value_error("agvsim: no setting '" + setting + "' to study");
    c.values = settingValues;
    c.s.values = c.values.data();
    c.s.valueCount = static_cast<int>(c.values.size());
  }
  PyLaw pl{law, 0, py::none()};
  if (!law.is_none()) {
    c.s.law = {pylaw, &pl};
    if (py::hasattr(law, "reset")) {
      pl.reset = law.attr("reset");
      c.s.law.start = pystart;
    }
  }
  if (!period.is_none()) {
    c.s.lawPeriod = period.cast<double>();
    // 0 is the interface's "every stage"; asked for, it is a period like any other and refused
    if (c.s.lawPeriod == 0.0)
      throw py::value_error("agvsim: period 0 s refused: a law's period must be a multiple of the 5 ms step "
                            "from 0.005 to 1 s");
  }
  static std::vector<SimValue> values;  // owner: this call, under the package's lock
  const size_t n = c.s.study == simStudyFn ? c.fn.size() : c.values.size();
  values.resize(n ? n : 1);
  Taken taken{c.s.schemes, py::list()};
  SimMessages said;
  SimStatus st;
  {
    py::gil_scoped_release free;
    st = simulate(c.s, values.data(), takesamples, &taken, said);
  }
  if (st != simOk) throw py::value_error(stripped(said));
  py::dict out;
  out["path_record"] = pathrecorddict(path);
  py::list vals;
  for (size_t v = 0; v < n; ++v) {
    py::dict d = valuedict(values[v], c.s);
    d["samples"] = taken.values[v];
    vals.append(d);
  }
  out["values"] = vals;
  out["law_calls"] = pl.calls;
  out["messages"] = std::string(said.text, said.length);
  SimMessages warned{};
  simfnwarning(c.s, warned);
  out["warning"] = stripped(warned);
  out["failed"] = failedwarnings(said);
  return out;
}

// The path's queries at every u of an array: x, y, theta, kappa and s, each an
// array of u's shape; the path set up from its settings first.
py::dict pathquerypy(int path, const std::vector<double>& params, py::object points, py::object wheelbase,
                     py::object speeds, py::array_t<double, py::array::c_style | py::array::forcecast> u) {
  Call c;
  fill(c, path, params, {1.0}, plotOwnSchemes, py::none(), py::none(), py::none(), py::none(), py::none(), 0, "en",
       wheelbase, speeds, points);
  SimMessages said;
  SimStatus st = simloadpoints(c.s, said);
  if (st == simOk) st = simcheck(c.s, said);
  if (st == simOk) st = simsetpath(c.s, said);
  if (st != simOk) throw py::value_error(stripped(said));
  std::vector<py::ssize_t> shape(u.shape(), u.shape() + u.ndim());
  py::array_t<double> x(shape), y(shape), th(shape), k(shape), s(shape);
  const double* in = u.data();
  double *px = x.mutable_data(), *py_ = y.mutable_data(), *pt = th.mutable_data(), *pk = k.mutable_data(),
         *ps = s.mutable_data();
  for (py::ssize_t i = 0; i < u.size(); ++i) {
    SimPathQuery q;
    simpathat(in[i], q);
    px[i] = q.x;
    py_[i] = q.y;
    pt[i] = q.theta;
    pk[i] = q.kappa;
    ps[i] = q.s;
  }
  py::dict d;
  d["x"] = x;
  d["y"] = y;
  d["theta"] = th;
  d["kappa"] = k;
  d["s"] = s;
  return d;
}

// The C++ hook the tests may use: the classic trackers' own phi_des through
// the own-law slot, by name ("stanley", "pursuit").
py::dict simulatehook(const std::string& name, int path, const std::vector<double>& params,
                      const std::vector<double>& fn, unsigned schemes, int threads) {
  Call c;
  fill(c, path, params, fn, schemes, py::none(), py::none(), py::none(), py::none(), py::none(), threads, "en",
       py::none(), py::none(), py::none());
  if (name == "stanley") c.s.law = {ownstanley, nullptr};
  else if (name == "pursuit") c.s.law = {ownpursuit, nullptr};
  else throw py::value_error("agvsim: no built-in law named " + name);
  static std::vector<SimValue> values;
  values.resize(c.fn.size());
  Taken taken{c.s.schemes, py::list()};
  SimMessages said;
  SimStatus st;
  {
    py::gil_scoped_release free;
    st = simulate(c.s, values.data(), takesamples, &taken, said);
  }
  if (st != simOk) throw py::value_error(stripped(said));
  py::dict out;
  py::list vals;
  for (size_t v = 0; v < c.fn.size(); ++v) {
    py::dict d = valuedict(values[v], c.s);
    d["samples"] = taken.values[v];
    vals.append(d);
  }
  out["values"] = vals;
  return out;
}

}  // namespace

PYBIND11_MODULE(_agvsim, m) {
  m.doc() = "agvsim's engine for the package agvsim; call agvsim.run and agvsim.study instead.";
  py::class_<PyObservation>(m, "Observation",
                            "What an own law sees at one integrator stage: lengths in m, angles in rad, time in s.")
      .def_property_readonly("t", [](const PyObservation& p) { return p.o.t; }, "time since the run's start [s]")
      .def_property_readonly("agv", [](const PyObservation& p) { return p.o.AGV; }, "mechanism 1..3")
      .def_property_readonly("x", [](const PyObservation& p) { return p.o.x; }, "the vehicle's reference point [m]")
      .def_property_readonly("y", [](const PyObservation& p) { return p.o.y; }, "[m]")
      .def_property_readonly("theta", [](const PyObservation& p) { return p.o.theta; }, "heading [rad]")
      .def_property_readonly("phi", [](const PyObservation& p) { return p.o.phi; }, "steering or caster angle [rad]")
      .def_property_readonly("s", [](const PyObservation& p) { return p.o.s; }, "distance travelled [m]")
      .def_property_readonly("d", [](const PyObservation& p) { return p.o.d; },
                             "lateral deviation at R [m], + when the path lies to the right")
      .def_property_readonly("heading_error", [](const PyObservation& p) { return p.o.headingError; },
                             "theta - theta_R in [-pi, pi] [rad]")
      .def_property_readonly("u_r", [](const PyObservation& p) { return p.o.uR; }, "R's path parameter")
      .def_property_readonly("x_r", [](const PyObservation& p) { return p.o.xR; }, "R's point [m]")
      .def_property_readonly("y_r", [](const PyObservation& p) { return p.o.yR; }, "[m]")
      .def_property_readonly("theta_r", [](const PyObservation& p) { return p.o.thetaR; }, "R's tangent angle [rad]")
      .def_property_readonly("kappa_r", [](const PyObservation& p) { return p.o.kappaR; }, "curvature at R [1/m]")
      .def_property_readonly("V", [](const PyObservation& p) { return p.o.V; }, "drive speed V2 [m/s]")
      .def_property_readonly("Lw", [](const PyObservation& p) { return p.o.Lw; }, "wheel base [m]")
      .def_property_readonly("h", [](const PyObservation& p) { return p.o.h; }, "integration step [s]")
      .def_property_readonly("lookahead", [](const PyObservation& p) { return p.o.lookAhead; },
                             "pure pursuit's look-ahead Ld of this fn [m]")
      .def_property_readonly("stanley_gain", [](const PyObservation& p) { return p.o.stanleyGain; },
                             "Stanley's gain k of this fn [1/s]")
      .def_property_readonly("e_f", [](const PyObservation& p) { return p.o.eF; },
                             "the front point's offset from the path [m], signed as d")
      .def_property_readonly("theta_f", [](const PyObservation& p) { return p.o.thetaF; },
                             "the path's tangent angle at the front point's root [rad]")
      .def_property_readonly("phi_max", [](const PyObservation& p) { return p.o.phiMax; },
                             "the largest |phi_des| followed [rad]")
      .def_property_readonly("uf", [](const PyObservation&) { return simpathrecord().uf; }, "the path's end parameter")
      .def_property_readonly("period",
                             [](const PyObservation& p) { return p.o.period > 0.0 ? py::object(py::float_(p.o.period))
                                                                                 : py::object(py::none()); },
                             "the law's control period [s], None when it is called at every stage")
      .def_property_readonly("delay", [](const PyObservation& p) { return p.o.delay; },
                             "the sensor's delay [s]: what the law sees is this old")
      .def_property_readonly("phi_rate_max", [](const PyObservation& p) { return p.o.phiRateMax; },
                             "the steering rate limit the steered wheels turn at [rad/s]")
      .def_property_readonly("s_r", [](const PyObservation& p) { return p.o.sR; },
                             "R's arc length from the path's start [m]")
      .def("point",
           [](const PyObservation& p, double u) {
             needlive(p);
             double pose[3];
             ownpathpoint(p.o, u, pose);
             return py::make_tuple(pose[0], pose[1], pose[2]);
           },
           "(x, y, theta) of the path at parameter u [m, m, rad]")
      .def("curvature",
           [](const PyObservation& p, double u) {
             needlive(p);
             return ownpathcurv(p.o, u);
           },
           "the path's signed curvature at u [1/m]")
      .def("arclength",
           [](const PyObservation& p, double u) {
             needlive(p);
             return ownarclength(p.o, u);
           },
           "arc length from u = 0 to u [m]")
      .def("u_at",
           [](const PyObservation& p, double s) {
             needlive(p);
             return ownuat(p.o, s);
           },
           "the path parameter at arc length s from the path's start [m] (0 before it, uf past its end)");
  m.def("simulate", &simulatepy);
  m.def("pathquery", &pathquerypy);
  m.def("simulate_hook", &simulatehook);
  m.attr("mode_own") = static_cast<int>(modeOwn);
  m.attr("threads_max") = threadsMax;
}
