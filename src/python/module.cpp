// The Python module's engine, _agvsim: the simulation interface (api/simulation.h)
// called with Python's values, its results copied into numpy arrays that the
// results own. The package agvsim (agvsim/__init__.py) builds on it.
//
// One computation at a time (the engine's state is global), never from inside
// a law, on a thread of its own while the caller's thread watches Python's
// signals, so that Ctrl-C ends it promptly.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/simulation.h"
#include "base/catalogue.h"  // copytext
#include "base/mechanisms.h"
#include "control/ownlaw.h"
#include "path/arclength.h"
#include "path/curves.h"  // PathCopy
#include "sim/batch.h"    // threadsMax

namespace py = pybind11;

namespace {

// --- one computation at a time, never from inside a law ---------------------------

// Held for the whole of a computation (owner: this module's entries).
std::mutex engineLock;
// This thread is inside a callback of a computation: a law's call, or the taker
// of a value's samples. The engine is busy with that computation there.
thread_local bool insideEngine = false;

// marks this thread inside a callback for as long as it lives.
struct InsideEngine {
  InsideEngine() { insideEngine = true; }
  ~InsideEngine() { insideEngine = false; }
  InsideEngine(const InsideEngine&) = delete;
  InsideEngine& operator=(const InsideEngine&) = delete;
};

// refuses an entry called from inside a law (the computation it would
// overwrite is the one calling the law), then waits for any other thread's
// computation to end, the GIL released meanwhile.
std::unique_lock<std::mutex> enterengine(const char* who) {
  if (insideEngine) throw std::runtime_error(std::string(who) + " cannot be called from inside a law");
  std::unique_lock<std::mutex> held(engineLock, std::try_to_lock);
  if (!held) {
    py::gil_scoped_release free;
    held.lock();
  }
  return held;
}

// a C++ text as a Python str, a stray byte that is no UTF-8 shown as U+FFFD.
py::str textpy(const std::string& t) {
  PyObject* o = PyUnicode_DecodeUTF8(t.data(), static_cast<Py_ssize_t>(t.size()), "replace");
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

// --- the watched computation ------------------------------------------------------

// How often the caller's thread looks for a signal while the engine computes:
// Ctrl-C ends a call within this, the GIL's switch interval and one sample.
constexpr auto signalWatch = std::chrono::milliseconds(50);

// A Python exception of a callback that ends the whole call (a law's
// KeyboardInterrupt or SystemExit, a failure of the taker), raised by the
// caller's thread once the computation has ended. Touched under the GIL.
struct Raised {
  std::optional<py::error_already_set> e;
};

// keeps the Python exception being handled (the GIL held) to end the call, and
// stops the runs.
void raiselater(Raised& r, py::error_already_set& e) {
  if (!r.e) r.e = std::move(e);
  simstop();
}

// runs compute() on a thread of its own, the GIL released, while this thread
// (the caller's) checks Python's signals: an interrupt stops the runs
// (simstop) and is raised here once the computation's thread has ended, so
// that nothing of the call goes on after it. Then raises what a callback kept
// in raised, or what compute threw.
void watched(const std::function<void()>& compute, Raised& raised) {
  simclearstop();
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::exception_ptr failure;
  std::thread engine([&] {
    // the thread's Python state, kept for the law's and the taker's calls
    const PyGILState_STATE g = PyGILState_Ensure();
    PyThreadState* state = PyEval_SaveThread();
    try {
      compute();
    } catch (...) {
      failure = std::current_exception();
    }
    PyEval_RestoreThread(state);
    PyGILState_Release(g);
    {
      std::lock_guard<std::mutex> held(m);
      done = true;
    }
    cv.notify_all();
  });
  bool interrupted = false;
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  {
    py::gil_scoped_release free;
    std::unique_lock<std::mutex> held(m);
    while (!cv.wait_for(held, signalWatch, [&] { return done; })) {
      if (interrupted) continue;
      held.unlock();
      {
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) {
          PyErr_Fetch(&type, &value, &trace);
          interrupted = true;
          simstop();
        }
      }
      held.lock();
    }
  }
  engine.join();
  simclearstop();
  if (interrupted) {
    PyErr_Restore(type, value, trace);
    throw py::error_already_set();
  }
  if (raised.e) {
    py::error_already_set e = std::move(*raised.e);
    raised.e.reset();
    throw e;
  }
  if (failure) std::rethrow_exception(failure);
}

// --- the own law ------------------------------------------------------------------

// An observation as Python sees it: a copy of the stage's, every field frozen
// as it was at the call; the path's queries only while the law's call lasts
// (they read the run's tables, which live only that long).
struct PyObservation {
  OwnObservation o;
  double uf;  // the path's end parameter
  // Set when pylaw builds the observation and cleared once the callable has returned. Only point,
  // curvature and arclength look at it; the plain properties do not.
  bool live;
};

// Must come first in each query that goes to the path's tables. A law that stores its observation
// and calls point on it later gets a ValueError instead of a read of tables that may be gone.
void needlive(const PyObservation& p) {
  if (!p.live) throw py::value_error("the path queries of an observation hold only during the law's call");
}

// What the law's calls need: the callable, their count, and an exception that
// ends the whole call.
struct PyLaw {
  py::object f;
  long calls;
  Raised* raised;
  py::object reset;  // the law's reset(obs), or None
};

// "a str", "an int": how a message names a value's type.
std::string typenamed(py::handle v) {
  if (v.is_none()) return "None";
  const std::string name = py::str(py::type::handle_of(v).attr("__name__")).cast<std::string>();
  const bool vowel = !name.empty() && std::strchr("aeiouAEIOU", name[0]) != nullptr;
  return (vowel ? "an " : "a ") + name;
}

// phi_des from what a law returned: an int, a float, or a numpy scalar or
// 0-d array of a real type (an integer or a floating-point one). A bool, a
// text, any other object is no angle. 1 with phi, or 0 with why.
int lawvalue(py::handle r, double& phi, std::string& why) {
  PyObject* o = r.ptr();
  if (PyBool_Check(o)) {
    why = "the law returned a bool, not a number";
    return 0;
  }
  if (PyFloat_Check(o)) {  // numpy's float64 too
    phi = PyFloat_AsDouble(o);
    return 1;
  }
  if (PyLong_Check(o)) {
    phi = PyLong_AsDouble(o);
    if (phi == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      why = "the law returned an int beyond the range of a double";
      return 0;
    }
    return 1;
  }
  // numpy's scalars and arrays (numpy is loaded: the module's arrays are its)
  static PyObject* const generic = py::object(py::module_::import("numpy").attr("generic")).release().ptr();
  const bool scalar = PyObject_IsInstance(o, generic) == 1;
  const bool array = !scalar && py::isinstance<py::array>(r);
  if (scalar || (array && py::reinterpret_borrow<py::array>(r).ndim() == 0)) {
    const char kind = r.attr("dtype").attr("kind").cast<std::string>()[0];
    if (kind == 'i' || kind == 'u' || kind == 'f') {
      phi = py::float_(py::reinterpret_borrow<py::object>(r)).cast<double>();
      return 1;
    }
    why = "the law returned a numpy " + py::str(r.attr("dtype")).cast<std::string>() + ", not a number";
    return 0;
  }
  if (array) {
    why = "the law returned an array of shape " +
          py::str(r.attr("shape")).cast<std::string>() + ", not a number";
    return 0;
  }
  why = "the law returned " + typenamed(r) + ", not a number";
  return 0;
}

// "Type: text" of the exception being handled, without the traceback; a text
// that cannot be had (its __str__ raises) is said so.
std::string exceptiontext(py::error_already_set& e) {
  const std::string type = py::str(e.type().attr("__name__")).cast<std::string>();
  try {
    return type + ": " + py::str(e.value()).cast<std::string>();
  } catch (py::error_already_set& inner) {
    const std::string why = py::str(inner.type().attr("__name__")).cast<std::string>();
    return type + " (its text cannot be shown: str() raised " + why + ")";
  } catch (py::cast_error&) {
    return type + " (its text cannot be shown)";
  }
}

// the start hook: the law's reset(obs) before the run's first call.
int pystart(const OwnObservation& obs, void* context, char* why) {
  if (simstopping()) {
    copytext(why, ownWhyMax, "stopped");
    return 1;
  }
  PyLaw& law = *static_cast<PyLaw*>(context);
  py::gil_scoped_acquire gil;
  auto holder = std::make_unique<PyObservation>(PyObservation{obs, pathRecord[obs.I].uf, true});
  PyObservation* raw = holder.get();
  std::string failed;
  try {
    py::object arg = py::cast(std::move(holder));
    {
      InsideEngine inside;
      law.reset(arg);
    }
    raw->live = false;
    return 0;
  } catch (py::error_already_set& e) {
    raw->live = false;
    failed = exceptiontext(e);
    if (e.matches(PyExc_KeyboardInterrupt) || e.matches(PyExc_SystemExit)) raiselater(*law.raised, e);
  }
  copytext(why, ownWhyMax, failed.c_str());
  return 1;
}

int pylaw(const OwnObservation& obs, void* context, double& phiDes, char* why) {
  if (simstopping()) {
    copytext(why, ownWhyMax, "stopped");
    return 1;
  }
  PyLaw& law = *static_cast<PyLaw*>(context);
  py::gil_scoped_acquire gil;
  ++law.calls;
  auto holder = std::make_unique<PyObservation>(PyObservation{obs, pathRecord[obs.I].uf, true});
  PyObservation* raw = holder.get();
  std::string failed;
  try {
    py::object arg = py::cast(std::move(holder));
    py::object r;
    {
      InsideEngine inside;
      r = law.f(arg);
    }
    raw->live = false;
    if (lawvalue(r, phiDes, failed)) return 0;
  } catch (py::error_already_set& e) {
    raw->live = false;
    failed = exceptiontext(e);
    // an interrupt or an exit ends the whole call, not only the law's run
    if (e.matches(PyExc_KeyboardInterrupt) || e.matches(PyExc_SystemExit)) raiselater(*law.raised, e);
  } catch (py::cast_error& e) {
    raw->live = false;
    failed = std::string("the law's value cannot be read: ") + e.what();
  }
  copytext(why, ownWhyMax, failed.c_str());
  return 1;
}

// Also the order of the keys in each samples dict, as Python dicts keep insertion order. A new
// column has to be listed here too: the array's size follows colCount, and an entry left out would
// silently become the column of value 0.
SimColumn columnsOrder[colCount] = {colT,  colS,     colTheta, colX,  colY,  colPhi, colKappa, colU, colDs,
                                    colDtheta, colDx, colDy, colDphi, colDkappa, colDu, colD, colEF};

// What the taker keeps of each value: every shown run's columns.
struct Taken {
  unsigned schemes;
  py::list values;  // filled by the taker: one dict of samples per value, keyed (agv, mode)
  Raised* raised;   // what failed in the taker, ending the call
  bool keep = true;  // the samples are kept; else each value's entry is None (a study that keeps its table)
};

int takesamples(int /*v*/, void* context) {
  Taken& t = *static_cast<Taken*>(context);
  py::gil_scoped_acquire gil;
  InsideEngine inside;  // the arrays' memory may run a collector's finalizers
  try {
    if (!t.keep) {
      t.values.append(py::none());
      return 1;
    }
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
  } catch (py::error_already_set& e) {
    raiselater(*t.raised, e);  // a MemoryError: the call ends with it
    return 0;
  }
}

// Both branches are turned into py::object because the conditional needs one common type.
py::object orNone(bool has, double v) { return has ? py::object(py::float_(v)) : py::object(py::none()); }

// The settings from the package's keyword values (already checked for types).
struct Call {
  SimSettings s;
  std::vector<double> fn;
  std::vector<double> values;  // a study's values of a setting other than fn
  std::vector<double> values2;  // a grid's second setting's values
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
    // compared as a Python int: one beyond 64 bits is refused too, never wrapped
    if (seed.attr("__lt__")(0).cast<bool>() || seed.attr("__gt__")(seedMax).cast<bool>())
      throw py::value_error("agvsim: seed needs a whole number from 0 to 2^53");
    s.seed = seed.cast<std::uint64_t>();
  }
  if (threads < 0) throw py::value_error("agvsim: threads needs a whole number >= 1");
  s.threads = threads;
}

// Cuts newlines and spaces from the end but only newlines from the start, so an indented first
// line keeps its indent: "\n  no path \n" becomes "  no path".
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
      warned.append(textpy(line));
    at = end + 1;
  }
  return warned;
}

// raises ValueError with the engine's message.
[[noreturn]] void refuse(const SimMessages& said) {
  PyErr_SetObject(PyExc_ValueError, textpy(stripped(said)).ptr());
  throw py::error_already_set();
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
  const bool grid = s.study2 != simStudyFn;  // a grid's second setting beside it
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
      if (grid) row[simstudyname(s.study2)] = v.second;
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
      row["message"] = textpy((m == modeOwn) ? std::string(v.lawMessage[a]) : std::string());
      table.append(row);
    }
  py::dict d;
  d["fn"] = fn;
  d["setting"] = simstudyname(s.study);
  d["value"] = v.point.fn;
  d["setting2"] = grid ? py::object(py::str(simstudyname(s.study2))) : py::object(py::none());
  d["value2"] = grid ? py::object(py::float_(v.second)) : py::object(py::none());
  d["failed"] = v.failed;
  d["gains"] = gains;
  d["table"] = table;
  return d;
}

// A result's own copy of its path, for its queries: they read nothing of the
// engine, so they answer inside a law and after any later computation.
struct PyPath {
  PathCopy path;
};
static_assert(std::is_trivially_copyable<PathCopy>::value, "a path's copy is its bytes");

// x, y, theta, kappa and s at every u of an array, each an array of u's shape.
py::dict pathquerypy(const PyPath& p, py::array_t<double, py::array::c_style | py::array::forcecast> u) {
  std::vector<py::ssize_t> shape(u.shape(), u.shape() + u.ndim());
  py::array_t<double> x(shape), y(shape), th(shape), k(shape), s(shape);
  const double* in = u.data();
  double *px = x.mutable_data(), *py_ = y.mutable_data(), *pt = th.mutable_data(), *pk = k.mutable_data(),
         *ps = s.mutable_data();
  {
    py::gil_scoped_release free;
    static constexpr MemoTables fresh = memofilled();
    auto memo = std::make_unique<MemoTables>(fresh);
    for (py::ssize_t i = 0; i < u.size(); ++i) {
      double pose[3];
      pathpoint(p.path, *memo, in[i], pose);
      px[i] = pose[0];
      py_[i] = pose[1];
      pt[i] = pose[2];
      pk[i] = pathcurv(p.path, *memo, in[i]);
      ps[i] = arclength(p.path, *memo, 0.0, in[i]);
    }
  }
  py::dict d;
  d["x"] = x;
  d["y"] = y;
  d["theta"] = th;
  d["kappa"] = k;
  d["s"] = s;
  return d;
}

// The values of one computation (owner: the computation, under engineLock).
std::vector<SimValue> callValues;

// computes the settings of c with the law (none: no own law in Python; then
// builtin, when it has one) and returns a
// dict of the path record, the path's copy, one dict per value (its gains,
// table and samples), the law's calls and the messages. Refusals and failures
// raise ValueError; Ctrl-C during it raises KeyboardInterrupt.
py::dict computepy(Call& c, py::object law, OwnLaw builtin, const char* who, py::object period = py::none(),
                   bool keep = true) {
  std::unique_lock<std::mutex> held = enterengine(who);
  const size_t n1 = c.s.study == simStudyFn ? c.fn.size() : c.values.size();
  if (n1 > static_cast<size_t>(simValuesMax) || c.values2.size() > static_cast<size_t>(simValuesMax)) {
    // refused before anything is sized by it
    SimMessages said{};
    const bool second = n1 <= static_cast<size_t>(simValuesMax);
    said.length = std::snprintf(said.text, sizeof said.text, "%s: a study has 1 to %d %s values, not %zu",
                                c.s.program, simValuesMax, simstudyname(second ? c.s.study2 : c.s.study),
                                second ? c.values2.size() : n1);
    refuse(said);
  }
  const size_t n = c.s.study2 != simStudyFn ? n1 * c.values2.size() : n1;
  if (n > static_cast<size_t>(simGridMax)) {
    SimMessages said{};
    said.length = std::snprintf(said.text, sizeof said.text, "%s: a grid has at most %d values in all, not %zu x %zu",
                                c.s.program, simGridMax, n1, c.values2.size());
    refuse(said);
  }
  Raised raised;
  PyLaw pl{law, 0, &raised, py::none()};
  if (!law.is_none()) {
    c.s.law = {pylaw, &pl};
    if (py::hasattr(law, "reset")) {
      pl.reset = law.attr("reset");
      c.s.law.start = pystart;
    }
  } else if (builtin.f) {
    c.s.law = builtin;
  }
  if (!period.is_none()) {
    c.s.lawPeriod = period.cast<double>();
    // 0 is the interface's "every stage"; asked for, it is a period like any other and refused
    if (c.s.lawPeriod == 0.0)
      throw py::value_error("agvsim: period 0 s refused: a law's period must be a multiple of the 5 ms step "
                            "from 0.005 to 1 s");
  }
  callValues.assign(n ? n : 1, SimValue{});
  Taken taken{c.s.schemes, py::list(), &raised, keep};
  SimMessages said;
  SimStatus st = simOk;
  watched([&] { st = simulate(c.s, callValues.data(), takesamples, &taken, said); }, raised);
  if (st != simOk) refuse(said);
  py::dict out;
  out["path_record"] = pathrecorddict(c.s.I);
  auto path = std::make_unique<PyPath>();
  copypath(path->path);
  out["path"] = py::cast(std::move(path));
  py::list vals;
  for (size_t v = 0; v < n; ++v) {
    py::dict d = valuedict(callValues[v], c.s);
    d["samples"] = taken.values[v];
    vals.append(d);
  }
  out["values"] = vals;
  out["law_calls"] = pl.calls;
  out["messages"] = textpy(std::string(said.text, said.length));
  SimMessages warned{};
  simfnwarning(c.s, warned);
  out["warning"] = textpy(stripped(warned));
  out["failed"] = failedwarnings(said);
  // a large study's results are Python's now: the engine's copy goes
  callValues.clear();
  callValues.shrink_to_fit();
  return out;
}

// One computation from the package's keyword values.
py::dict simulatepy(int path, const std::vector<double>& params, const std::vector<double>& fn, unsigned schemes,
                    py::object offset, py::object steerMax, py::object steerRate, py::object lookahead,
                    py::object gain, py::object law, int threads, const std::string& lang, py::object wheelbase,
                    py::object speeds, py::object points, py::object delay, py::object noise, py::object seed,
                    const std::string& setting, const std::vector<double>& settingValues, py::object period,
                    const std::string& setting2, const std::vector<double>& settingValues2, bool keep) {
  if (insideEngine) throw std::runtime_error("_agvsim.simulate cannot be called from inside a law");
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
  if (!setting2.empty()) {
    // a grid: its second setting's values for every value of the first
    if (!simstudyof(setting2.c_str(), c.s.study2) || c.s.study2 == simStudyFn)
      throw py::value_error("agvsim: no setting '" + setting2 + "' for a grid's second");
    c.values2 = settingValues2;
    c.s.values2 = c.values2.data();
    c.s.valueCount2 = static_cast<int>(c.values2.size());
  }
  return computepy(c, law, OwnLaw{nullptr, nullptr}, "_agvsim.simulate", period, keep);
}

// The C++ hook the tests may use: the classic trackers' own phi_des through
// the own-law slot, by name ("stanley", "pursuit").
py::dict simulatehook(const std::string& name, int path, const std::vector<double>& params,
                      const std::vector<double>& fn, unsigned schemes, int threads) {
  if (insideEngine) throw std::runtime_error("_agvsim.simulate_hook cannot be called from inside a law");
  Call c;
  fill(c, path, params, fn, schemes, py::none(), py::none(), py::none(), py::none(), py::none(), threads, "en",
       py::none(), py::none(), py::none());
  OwnLaw builtin;
  if (name == "stanley") builtin = {ownstanley, nullptr};
  else if (name == "pursuit") builtin = {ownpursuit, nullptr};
  else throw py::value_error("agvsim: no built-in law named " + name);
  return computepy(c, py::none(), builtin, "_agvsim.simulate_hook");
}

}  // namespace

PYBIND11_MODULE(_agvsim, m) {
  m.doc() = "agvsim's engine for the package agvsim; call agvsim.run and agvsim.study instead.";
  py::class_<PyObservation>(m, "Observation",
                            "What an own law sees at one integrator stage: lengths in m, angles in rad, time in s.\n"
                            "Its fields are a copy, frozen as they were at the call: an observation kept after\n"
                            "the call still reads them. Its path queries hold only during the call.")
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
      .def_property_readonly("uf", [](const PyObservation& p) { return p.uf; }, "the path's end parameter")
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
  py::class_<PyPath>(m, "Path", "A result's own copy of its path, for its queries.")
      .def("query", &pathquerypy, "x, y, theta [m, m, rad], kappa [1/m] and s [m] at an array of u")
      // a copy travels whole (plain numbers), to a cluster's worker and back
      .def(py::pickle([](const PyPath& p) { return py::bytes(reinterpret_cast<const char*>(&p.path), sizeof p.path); },
                      [](const py::bytes& b) {
                        const std::string raw = b;
                        if (raw.size() != sizeof(PathCopy)) throw py::value_error("agvsim: not a path of this build");
                        PyPath p;
                        std::memcpy(&p.path, raw.data(), sizeof p.path);
                        return p;
                      }));
  // simulate: one study of one setting; simulate_study: a grid's second setting and what is kept too
  m.def("simulate", [](int path, const std::vector<double>& params, const std::vector<double>& fn, unsigned schemes,
                       py::object offset, py::object steerMax, py::object steerRate, py::object lookahead,
                       py::object gain, py::object law, int threads, const std::string& lang, py::object wheelbase,
                       py::object speeds, py::object points, py::object delay, py::object noise, py::object seed,
                       const std::string& setting, const std::vector<double>& settingValues, py::object period) {
    return simulatepy(path, params, fn, schemes, offset, steerMax, steerRate, lookahead, gain, law, threads, lang,
                      wheelbase, speeds, points, delay, noise, seed, setting, settingValues, period, "", {}, true);
  });
  m.def("simulate_study", &simulatepy);
  m.def("simulate_hook", &simulatehook);
  m.def("inside_law", [] { return insideEngine; }, "True on the thread of a law's call");
  m.attr("mode_own") = static_cast<int>(modeOwn);
  m.attr("threads_max") = threadsMax;
}
