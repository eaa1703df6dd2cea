// velkor._core: the engine of include/velkor/ as a Python extension.
//
// This is the thin layer under the package velkor (src/python/velkor/): it
// turns numpy arrays into the engine's values and back and loops over arrays
// in C++, and nothing else. Every number comes from the engine's functions;
// the checks of the arguments and the messages for users are in the Python
// part of the package, so that they read like the rest of the surface.
//
// The loops release the interpreter lock: the engine's functions are pure.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compare_values.h"
#include "fit_run.h"
#include "fit_workers.h"
#include "interruptible.h"
#include "pickling.h"
#include "velkor/velkor.h"
#include "worker_pool.h"

namespace py = pybind11;

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// ---------------------------------------------------------------- data points

using velkor::python::Points;

const double* column(const Array& a) { return a.size() > 0 ? a.data() : nullptr; }

// Points from columns of equal length (checked by the caller); a column that
// is None reads as 0. For cell edges the volume and its sigma are formed from
// the edge and its sigma as READ forms them. The columns are read in place:
// the points are the only copy.
Points pointsFromColumns(const Array& p, const Array& v, const py::object& sp, const py::object& sv,
                         const py::object& t, const py::object& st, bool edges) {
  const std::size_t n = static_cast<std::size_t>(p.size());
  // Each optional column held as an array while it is read (a cast may convert it).
  auto optional = [](const py::object& o) { return o.is_none() ? Array() : o.cast<Array>(); };
  const Array sigP = optional(sp), sigV = optional(sv), temp = optional(t), sigT = optional(st);
  auto reader = [](const py::object& o, const Array& a) -> const double* { return o.is_none() ? nullptr : column(a); };
  const double* sigPs = reader(sp, sigP);
  const double* sigVs = reader(sv, sigV);
  const double* temps = reader(t, temp);
  const double* sigTs = reader(st, sigT);
  auto at = [](const double* c, std::size_t i) { return c != nullptr ? c[i] : 0.0; };
  std::vector<velkor::DataPoint> points(n);
  const double* pp = column(p);
  const double* vv = column(v);
  for (std::size_t i = 0; i < n; ++i) {
    velkor::DataPoint& d = points[i];
    const double sigPi = at(sigPs, i), sigVi = at(sigVs, i), tempi = at(temps, i), sigTi = at(sigTs, i);
    d.pressure = pp[i];
    d.temperature = tempi;
    d.sigmaP = sigPi;
    d.sigmaT = sigTi;
    if (edges) {
      const velkor::ValueSigma volume =
          velkor::linearVolumeConvert(vv[i], sigVi, velkor::LinearConversion::kEdgeToVolume);
      d.volume = volume.value;
      d.sigmaV = volume.sigma;
    } else {
      d.volume = vv[i];
      d.sigmaV = sigVi;
    }
    d.readTemperature = tempi;
    d.readVolume = vv[i];
    d.readSigmaV = sigVi;
  }
  Points out = Points::owning(std::move(points));
  out.linear = edges;
  out.hasTemperatures = !t.is_none();
  out.sigmaPresent = {!sp.is_none(), !st.is_none(), !sv.is_none()};
  return out;
}

// One column of the points as an array: the six quantities as read (0..5),
// or the working volume (6) and its sigma (7). A view of the points, not a
// copy: it keeps their storage alive.
py::array_t<double> pointColumn(const Points& points, int which) {
  const std::size_t n = points.size();
  if (n == 0) return py::array_t<double>(0);
  const velkor::DataPoint& first = points.points[0];
  const double* const fields[] = {&first.pressure, &first.readTemperature, &first.readVolume, &first.sigmaP,
                                  &first.sigmaT,   &first.readSigmaV,      &first.volume,     &first.sigmaV};
  const double* start = fields[which];
  auto* owner = new std::shared_ptr<std::vector<velkor::DataPoint>>(points.storage);
  py::capsule keep(owner, [](void* o) { delete static_cast<std::shared_ptr<std::vector<velkor::DataPoint>>*>(o); });
  return py::array_t<double>({static_cast<py::ssize_t>(n)}, {static_cast<py::ssize_t>(sizeof(velkor::DataPoint))},
                             start, keep);
}

// READ's reading of a file: the points, or the refusal with READ's words.
py::dict readFile(const std::string& path) {
  velkor::DataFile file = velkor::readDataFile(path);
  py::dict out;
  out["error"] = static_cast<int>(file.error);
  out["reason"] = std::string(velkor::dataFileErrorName(file.error));
  out["words"] = velkor::dataFileWords(file);
  out["line"] = file.line;
  out["message"] = velkor::dataFileMessage(file);
  if (file.error == velkor::DataFileError::kNone) {
    auto points = std::make_unique<Points>(Points::owning(std::move(file.points)));
    points->linear = file.linear;
    points->hasTemperatures = file.hasTemperatures;
    points->sigmaPresent = file.sigmaPresent;
    out["points"] = py::cast(std::move(points));
  }
  return out;
}

// ------------------------------------------------------------- the tables

// The family of a code from Python, checked.
velkor::EosFamily familyOfCode(long code) {
  const std::optional<velkor::EosFamily> family = velkor::familyOfCode(code);
  if (!family) throw py::value_error("no EoS family has the code " + std::to_string(code) + " (the codes are 1 to 4)");
  return *family;
}

int codeOf(velkor::EosFamily family) { return static_cast<int>(family); }

// The family table (velkor/families.h), one dictionary per family in the
// order of the codes.
py::list familyTable() {
  py::list out;
  for (const velkor::FamilyInfo& f : velkor::families()) {
    py::dict d;
    d["code"] = codeOf(f.family);
    d["name"] = std::string(f.name);
    d["has_order"] = f.hasOrder;
    d["orders"] = std::vector<int>(f.orders.begin(), f.orders.end());
    py::list names;
    for (const std::string_view name : f.shortNames) names.append(std::string(name));
    d["short_names"] = names;
    d["has_strain"] = f.hasStrain;
    out.append(d);
  }
  return out;
}

// The seven parameters: name, console label, description, display scale.
py::list parameterTable() {
  py::list out;
  for (const velkor::ParameterInfo& p : velkor::kParameters) {
    py::dict d;
    d["name"] = std::string(p.name);
    d["label"] = std::string(p.label);
    d["description"] = std::string(p.description);
    d["display_scale"] = p.displayScale;
    out.append(d);
  }
  return out;
}

// ------------------------------------------------------------ vectorised calls

// Runs body(begin, end) over slices of [0, n) on the module's worker threads
// when the elements are worth them (each slice writes only its own part of
// the result; the engine's functions are pure, so the values are the same as
// in one loop). The pool times the first elements and shares the rest out
// only when their work pays for waking threads (worker_pool.h).
template <class Body>
void parallelFor(py::ssize_t n, Body body) {
  velkor::python::WorkerPool::shared().run(
      static_cast<std::size_t>(n), [&](std::size_t begin, std::size_t end) {
        body(static_cast<py::ssize_t>(begin), static_cast<py::ssize_t>(end));
      });
}

// Elements of a vectorised call are computed in pieces of this many, between
// which the request to stop of Ctrl-C is read (interruptible.h).
constexpr py::ssize_t kPiece = 1024;
// A call whose elements take this long (ns) or more, as its first piece
// shows, runs on a thread of its own while the caller waits for Ctrl-C:
// some 400 times what starting and joining that thread costs.
constexpr double kWorkWorthAWatcher = 10e6;

// parallelFor over [0, n) for a call that Ctrl-C stops. The first piece runs
// on the caller and is timed; the rest, in pieces, on a thread of its own
// (the caller waiting for signals) when the whole call is worth one.
template <class Body>
void interruptibleFor(py::ssize_t n, Body body) {
  const py::ssize_t first = std::min(n, kPiece);
  const auto started = std::chrono::steady_clock::now();
  {
    py::gil_scoped_release unlocked;
    body(py::ssize_t{0}, first);
  }
  if (first == n) return;
  const double spent = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - started).count();
  const double work = spent * static_cast<double>(n) / static_cast<double>(first);
  velkor::python::interruptible(
      [&](const velkor::CancelFlag* cancel) {
        parallelFor(n - first, [&](py::ssize_t begin, py::ssize_t end) {
          for (py::ssize_t piece = first + begin; piece < first + end; piece += kPiece) {
            if (cancel->load(std::memory_order_relaxed)) return;
            body(piece, std::min(first + end, piece + kPiece));
          }
        });
      },
      work >= kWorkWorthAWatcher);
}

// Applies fn(eos, x, t) to every x, with t one value or an array of the same
// size (the Python side broadcasts).
template <class Fn>
py::array_t<double> each(const velkor::Eos& eos, const Array& x, const py::object& t, Fn fn) {
  const py::ssize_t n = x.size();
  py::array_t<double> out(n);
  double* o = out.mutable_data();
  const double* xs = x.data();
  if (py::isinstance<py::float_>(t) || py::isinstance<py::int_>(t)) {
    const double tt = t.cast<double>();
    interruptibleFor(n, [&](py::ssize_t begin, py::ssize_t end) {
      for (py::ssize_t i = begin; i < end; ++i) o[i] = fn(eos, xs[i], tt);
    });
  } else {
    Array ts = t.cast<Array>();
    if (ts.size() != n) throw py::value_error("temperatures and values differ in number");
    const double* tp = ts.data();
    interruptibleFor(n, [&](py::ssize_t begin, py::ssize_t end) {
      for (py::ssize_t i = begin; i < end; ++i) o[i] = fn(eos, xs[i], tp[i]);
    });
  }
  return out;
}

// A volume argument of a cell-edge EoS is an edge: its cube is the volume.
double volumeOf(const velkor::Eos& eos, double x) {
  if (!eos.linear) return x;
  return velkor::linearVolumeConvert(x, 0.0, velkor::LinearConversion::kEdgeToVolume).value;
}
// A volume result of a cell-edge EoS is shown as the edge, with its sigma.
velkor::ValueSigma shownVolume(const velkor::Eos& eos, double v, double sigma) {
  if (!eos.linear) return {v, sigma};
  return velkor::linearVolumeConvert(v, sigma, velkor::LinearConversion::kVolumeToEdge);
}

double pressure(const velkor::Eos& eos, double x, double t) {
  return velkor::pressureAt(eos, volumeOf(eos, x), t);
}
double volume(const velkor::Eos& eos, double p, double t) {
  return shownVolume(eos, velkor::volumeAt(eos, p, t), 0.0).value;
}
double bulkModulusAtVolume(const velkor::Eos& eos, double x, double t) {
  return velkor::bulkModulusAt(eos, volumeOf(eos, x), t);
}
double primeAtVolume(const velkor::Eos& eos, double x, double t) {
  return velkor::bulkModulusPrimeAt(eos, volumeOf(eos, x), t);
}
double secondAtVolume(const velkor::Eos& eos, double x, double t) {
  return velkor::bulkModulusSecondAt(eos, volumeOf(eos, x), t);
}
// At a pressure, as KCAL and PVCAL evaluate them: the volume there, then K,
// K' or K'' at that volume.
double bulkModulusAtPressure(const velkor::Eos& eos, double p, double t) {
  return velkor::stateAtPressure(eos, p, t).k;
}
double primeAtPressure(const velkor::Eos& eos, double p, double t) {
  return velkor::stateAtPressure(eos, p, t).kp;
}
double secondAtPressure(const velkor::Eos& eos, double p, double t) {
  return velkor::stateAtPressure(eos, p, t).kpp;
}
// The strain of a volume against the parameter V0, as PVCAL, FCAL and FFCAL take it.
double strain(const velkor::Eos& eos, double x, double) {
  return velkor::strainFromCompression(eos.family, volumeOf(eos, x) / eos.params[velkor::kV0]);
}

// sigma(P) at volumes, propagated from the 7 x 7 covariance (raw units).
py::array_t<double> pressureSigma(const velkor::Eos& eos, const velkor::Matrix7& c, const Array& x,
                                  const py::object& t) {
  return each(eos, x, t, [&c](const velkor::Eos& e, double xi, double ti) {
    return velkor::pressureSigma(e, c, volumeOf(e, xi), ti);
  });
}

// The temperature of each of n pressures: t one value for all, or an array of n.
std::vector<double> temperaturesAt(const py::object& t, py::ssize_t n) {
  if (py::isinstance<py::float_>(t) || py::isinstance<py::int_>(t)) {
    return std::vector<double>(static_cast<std::size_t>(n), t.cast<double>());
  }
  Array a = t.cast<Array>();
  if (a.size() != n) throw py::value_error("temperatures and pressures differ in number");
  return {a.data(), a.data() + n};
}

// An array of shape (n, ...dims): n blocks of `width` values each.
py::array_t<double> blocks(py::ssize_t n, std::vector<py::ssize_t> dims, py::ssize_t& width) {
  width = 1;
  for (py::ssize_t d : dims) width *= d;
  dims.insert(dims.begin(), n);
  return py::array_t<double>(dims);
}

// For every pressure the variance-covariance of V, K and K'
// (derivedQuantityCovariance), handed to write(block, m, p, t), which fills
// that pressure's block of `width` values in an array of shape (n, ...dims).
template <class Write>
py::array_t<double> eachCovariance(const velkor::Eos& eos, const velkor::Matrix7& c, const Array& p,
                                   const py::object& t, std::vector<py::ssize_t> dims, Write write) {
  const py::ssize_t n = p.size();
  const std::vector<double> ts = temperaturesAt(t, n);
  py::ssize_t width = 0;
  py::array_t<double> out = blocks(n, std::move(dims), width);
  double* o = out.mutable_data();
  const double* ps = p.data();
  interruptibleFor(n, [&](py::ssize_t begin, py::ssize_t end) {
    for (py::ssize_t i = begin; i < end; ++i) {
      const double pi = ps[i], ti = ts[static_cast<std::size_t>(i)];
      write(o + width * i, velkor::derivedQuantityCovariance(eos, c, pi, ti), pi, ti);
    }
  });
  return out;
}

// The variance-covariance of V, K and K' at every pressure, as ESD shows it:
// an array (n, 3, 3).
py::array_t<double> covarianceAt(const velkor::Eos& eos, const velkor::Matrix7& c, const Array& p,
                                 const py::object& t) {
  return eachCovariance(eos, c, p, t, {3, 3}, [](double* block, const velkor::Matrix7& m, double, double) {
    for (int r = 0; r < 3; ++r)
      for (int s = 0; s < 3; ++s) block[3 * r + s] = m[r][s];
  });
}

// sigma of V (edge), K and K' at every pressure: square roots of the diagonal
// of derivedQuantityCovariance, as VCAL and PVCAL take them; an array (n, 3).
py::array_t<double> sigmasAt(const velkor::Eos& eos, const velkor::Matrix7& c, const Array& p,
                             const py::object& t) {
  return eachCovariance(eos, c, p, t, {3}, [&eos](double* row, const velkor::Matrix7& m, double pi, double ti) {
    double sv = std::sqrt(m[0][0]);
    if (eos.linear) sv = shownVolume(eos, velkor::volumeAt(eos, pi, ti), sv).sigma;
    row[0] = sv;
    row[1] = std::sqrt(m[1][1]);
    row[2] = std::sqrt(m[2][2]);
  });
}

// The integral of V dP from 0 to every P, with the number of refinements; t
// one temperature for all, or an array of one per pressure.
std::pair<py::array_t<double>, py::array_t<int>> integralWithCounts(const velkor::Eos& eos,
                                                                    const Array& p,
                                                                    const py::object& t) {
  const py::ssize_t n = p.size();
  const std::vector<double> ts = temperaturesAt(t, n);
  py::array_t<double> values(n);
  py::array_t<int> counts(n);
  double* v = values.mutable_data();
  int* c = counts.mutable_data();
  const double* ps = p.data();
  interruptibleFor(n, [&](py::ssize_t begin, py::ssize_t end) {
    for (py::ssize_t i = begin; i < end; ++i) {
      const velkor::VolumeIntegral r = velkor::integralOfVolume(eos, ps[i], ts[static_cast<std::size_t>(i)]);
      v[i] = r.value;
      c[i] = r.refinements;
    }
  });
  return {values, counts};
}


// ------------------------------------------- uncertainties with the argument's sigma

// Each element's argument and its own sigma as a volume: a cell edge and its
// sigma become a^3 and (3 a) a sigma(a).
velkor::ValueSigma argumentVolume(const velkor::Eos& eos, double x, double sx) {
  if (!eos.linear) return {x, sx};
  return velkor::linearVolumeConvert(x, sx, velkor::LinearConversion::kEdgeToVolume);
}

// Applies fn(eos, x, sx, t) to every x with its sigma sx (an array of the same
// size) and t one value or an array of the same size, writing `width` values
// per element into an array of shape (n, ...dims).
template <class Fn>
py::array_t<double> eachWithSigma(const velkor::Eos& eos, const Array& x, const Array& sx, const py::object& t,
                                  std::vector<py::ssize_t> dims, Fn fn) {
  const py::ssize_t n = x.size();
  if (sx.size() != n) throw py::value_error("sigmas and values differ in number");
  const std::vector<double> ts = temperaturesAt(t, n);
  py::ssize_t width = 0;
  py::array_t<double> out = blocks(n, std::move(dims), width);
  double* o = out.mutable_data();
  const double* xs = x.data();
  const double* ss = sx.data();
  interruptibleFor(n, [&](py::ssize_t begin, py::ssize_t end) {
    for (py::ssize_t i = begin; i < end; ++i) fn(o + width * i, eos, xs[i], ss[i], ts[static_cast<std::size_t>(i)]);
  });
  return out;
}

// sigma(P) at volumes with their own sigmas (pressureSigmaWithVolumeSigma).
py::array_t<double> pressureSigmaWithVolume(const velkor::Eos& eos, const velkor::Matrix7& c, const Array& x,
                                            const Array& sx, const py::object& t) {
  return eachWithSigma(eos, x, sx, t, {}, [&c](double* o, const velkor::Eos& e, double xi, double si, double ti) {
    const velkor::ValueSigma v = argumentVolume(e, xi, si);
    *o = velkor::pressureSigmaWithVolumeSigma(e, c, v.value, v.sigma, ti);
  });
}

// The variance-covariance of P, K, K', K'' at every volume (volumeQuantityCovariance):
// an array (n, 4, 4).
py::array_t<double> covarianceAtVolume(const velkor::Eos& eos, const velkor::Matrix7& c, const Array& x,
                                       const Array& sx, const py::object& t) {
  return eachWithSigma(eos, x, sx, t, {4, 4}, [&c](double* o, const velkor::Eos& e, double xi, double si, double ti) {
    const velkor::ValueSigma v = argumentVolume(e, xi, si);
    const velkor::Matrix7 m = velkor::volumeQuantityCovariance(e, c, v.value, v.sigma, ti);
    for (int r = 0; r < 4; ++r)
      for (int s = 0; s < 4; ++s) o[4 * r + s] = m[r][s];
  });
}

// The variance-covariance of V, K, K', K'' at every pressure with its own sigma
// (pressureQuantityCovariance): an array (n, 4, 4) in volume units; and, as
// `edgeSigma` asks, the sigmas (n, 4) with that of V shown as the edge's for a
// cell-edge EoS.
py::array_t<double> covarianceAtPressure(const velkor::Eos& eos, const velkor::Matrix7& c, const Array& p,
                                         const Array& sp, const py::object& t, bool sigmasOnly) {
  std::vector<py::ssize_t> dims = sigmasOnly ? std::vector<py::ssize_t>{4} : std::vector<py::ssize_t>{4, 4};
  return eachWithSigma(eos, p, sp, t, dims, [&c, sigmasOnly](double* o, const velkor::Eos& e, double pi, double si,
                                                             double ti) {
    const velkor::Matrix7 m = velkor::pressureQuantityCovariance(e, c, pi, si, ti);
    if (!sigmasOnly) {
      for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 4; ++s) o[4 * r + s] = m[r][s];
      return;
    }
    double sv = std::sqrt(m[0][0]);
    if (e.linear) sv = shownVolume(e, velkor::volumeAt(e, pi, ti), sv).sigma;
    o[0] = sv;
    for (int r = 1; r < 4; ++r) o[r] = std::sqrt(m[r][r]);
  });
}

// The volume to the precision of the numbers (volumeAtPrecise), shown as the
// edge for a cell-edge EoS.
double preciseVolume(const velkor::Eos& eos, double p, double t) {
  return shownVolume(eos, velkor::volumeAtPrecise(eos, p, t), 0.0).value;
}


// --------------------------------------------------------------------- the fit

using velkor::python::FitRun;

// A fit of this many data or more runs on a thread of its own while the
// caller waits for Ctrl-C (interruptible.h): some 2 ms of work and more.
constexpr std::size_t kDataWorthAThread = 2048;
// A fit's result with its ESDs scaled by another rule (0 the console's, 1
// always by chi2w, 2 never), the problem and points shared.
std::unique_ptr<FitRun> withEsdScaling(const FitRun& run, int rule) {
  auto out = std::make_unique<FitRun>();
  out->points = run.points;
  out->problem = run.problem;
  out->name = run.name;
  const velkor::EsdScaling rules[] = {velkor::EsdScaling::kConsole, velkor::EsdScaling::kAlways,
                                      velkor::EsdScaling::kNever};
  if (rule < 0 || rule > 2) throw py::value_error("no rule of ESD scaling has the code " + std::to_string(rule));
  out->result = velkor::withEsdScaling(run.result, rules[rule]);
  return out;
}

// The fit of the points (temperatures settled), its cycles on the module's
// workers when they are worth them (fit_workers.h).
std::unique_ptr<FitRun> runFit(const Points& data, const velkor::Eos& start,
                               std::array<bool, velkor::kParamCount> refine,
                               std::array<bool, 3> sigmas, const std::string& name) {
  std::unique_ptr<FitRun> run = velkor::python::fitRun(data, start, refine, sigmas, name);
  FitRun& r = *run;
  const velkor::ParallelFor parallel =
      velkor::python::fitParallelFor(r.problem, velkor::python::WorkerPool::shared());
  velkor::python::interruptible(
      [&r, &parallel](const velkor::CancelFlag* cancel) { r.result = velkor::fit(r.problem, parallel, cancel); },
      data.size() >= kDataWorthAThread);
  return run;
}

py::array_t<double> matrix(const velkor::Matrix7& m, int n) {
  py::array_t<double> out({py::ssize_t{n}, py::ssize_t{n}});
  double* o = out.mutable_data();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) o[n * i + j] = m[i][j];
  return out;
}

py::array_t<double> full(const velkor::Matrix7& m) { return matrix(m, velkor::kParamCount); }

velkor::Matrix7 toMatrix(const py::object& o) {
  py::array_t<double, py::array::c_style | py::array::forcecast> a =
      o.cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
  if (a.ndim() != 2 || a.shape(0) != velkor::kParamCount || a.shape(1) != velkor::kParamCount)
    throw py::value_error("a covariance over the seven parameters is a 7 x 7 array");
  velkor::Matrix7 m{};
  for (int i = 0; i < velkor::kParamCount; ++i)
    for (int j = 0; j < velkor::kParamCount; ++j) m[i][j] = a.at(i, j);
  return m;
}

// One field of each datum of a result as an array: a view of the result,
// which keeps `owner` (the Python object that holds it) alive.
py::array_t<double> datumColumn(const py::object& owner, const std::vector<velkor::DatumFit>& data,
                                double velkor::DatumFit::*field) {
  if (data.empty()) return py::array_t<double>(0);
  return py::array_t<double>({static_cast<py::ssize_t>(data.size())},
                             {static_cast<py::ssize_t>(sizeof(velkor::DatumFit))}, &(data[0].*field), owner);
}

// Everything of a fit the package shows, in one dictionary: the values and
// ESDs of the final table as shown with scale 1 (raw units, the edge a0 for
// cell edges).
py::dict fitSummary(const py::object& self) {
  const FitRun& run = self.cast<const FitRun&>();
  const velkor::FitResult& r = run.result;
  py::dict out;
  out["end"] = std::string(velkor::fitEndName(r.end));
  out["completed"] = r.completed();
  out["cycles"] = r.cycles;
  out["end_words"] = velkor::endWords(r);
  out["message"] = velkor::stopMessage(r);
  out["fault"] = r.fault != nullptr ? std::string(r.fault) : std::string();
  out["refined"] = r.refined;
  out["shown"] = r.shown;
  out["n"] = r.n;
  std::vector<int> packed(r.packed.begin(), r.packed.begin() + r.n);
  out["packed"] = packed;
  out["eos"] = r.eos;
  if (r.cycles > 0) {
    const velkor::CycleTable& last = r.last();
    std::vector<std::array<double, 2>> rows;
    for (int i = 0; i < velkor::kParamCount; ++i) {
      const velkor::ShownRow row = velkor::shownRow(r, last, i, 1.0);
      rows.push_back({row.value, row.esd});
    }
    out["rows"] = rows;
    out["rescaled"] = last.rescaled;
  }
  out["p_calc"] = datumColumn(self, r.data, &velkor::DatumFit::calc);
  out["weight"] = datumColumn(self, r.data, &velkor::DatumFit::weight);
  out["residual"] = datumColumn(self, r.data, &velkor::DatumFit::residual);
  if (r.completed()) {
    out["statistics"] = velkor::python::statisticsOf(r.statistics);
    velkor::EosParams ones;
    ones.fill(1.0);
    out["covariance"] = matrix(velkor::shownCovariance(r, ones).block, r.n);
    out["correlation"] = matrix(r.correlation.block, r.n);
    out["covariance7"] = full(velkor::fullCovariance(r));
  }
  return out;
}

// The levels of the joint confidence ellipses of the fit (ellipseLevels).
py::list ellipseLevels(const FitRun& run) {
  py::list out;
  for (const velkor::EllipseLevel& level : velkor::ellipseLevels(run.result)) {
    py::dict d;
    d["probability"] = level.probability;
    d["delta_chi2"] = level.deltaChiSquared;
    d["kind"] = level.quantile == velkor::EllipseQuantile::kTwiceF ? "2F" : "chi2";
    d["freedom"] = level.freedom;
    out.append(d);
  }
  return out;
}

// A fit's problem (but its points) and result as bytes (pickling.h).
py::bytes runState(const FitRun& run) {
  velkor::python::Writer w;
  velkor::python::eosFields(w, run.problem.start);
  w.raw(run.problem.refine);
  w.raw(run.problem.sigmaInWeights);
  velkor::python::fitResultFields(w, run.result);
  w.text(run.name);
  return py::bytes(w.bytes());
}

// The fit of runState's bytes over `points`, settled as the fit took them:
// the same problem and result, nothing fitted again.
std::unique_ptr<FitRun> restoredRun(const py::bytes& state, const Points& points) {
  velkor::python::Reader r(static_cast<std::string_view>(state));
  auto run = std::make_unique<FitRun>();
  velkor::python::eosFields(r, run->problem.start);
  r.raw(run->problem.refine);
  r.raw(run->problem.sigmaInWeights);
  velkor::python::fitResultFields(r, run->result);
  run->name = r.text();
  r.end();
  run->points = points;
  run->points.settle(run->problem.start.thermal, run->problem.start.tref);
  run->problem.data = run->points.points;
  run->result.fault = velkor::problemFault(run->problem);
  return run;
}

// The points as a pickle holds them: every field of every point (an array
// of n x 12), what was read of them and how they are settled.
constexpr py::ssize_t kPointFields = sizeof(velkor::DataPoint) / sizeof(double);
static_assert(sizeof(velkor::DataPoint) == kPointFields * sizeof(double));

py::tuple pointsState(const Points& p) {
  py::array_t<double> fields({static_cast<py::ssize_t>(p.size()), kPointFields});
  if (p.size() > 0) std::memcpy(fields.mutable_data(), p.points.data(), p.size() * sizeof(velkor::DataPoint));
  return py::make_tuple(fields, p.linear, p.hasTemperatures, p.sigmaPresent, p.settled, p.pvt, p.tref);
}

Points pointsOfState(const py::tuple& s) {
  const Array fields = s[0].cast<Array>();
  if (fields.ndim() != 2 || fields.shape(1) != kPointFields) throw py::value_error("not a pickle of velkor points");
  std::vector<velkor::DataPoint> points(static_cast<std::size_t>(fields.shape(0)));
  if (!points.empty()) std::memcpy(static_cast<void*>(points.data()), fields.data(), points.size() * sizeof(velkor::DataPoint));
  Points p = Points::owning(std::move(points));
  p.linear = s[1].cast<bool>();
  p.hasTemperatures = s[2].cast<bool>();
  p.sigmaPresent = s[3].cast<std::array<bool, 3>>();
  p.settled = s[4].cast<bool>();
  p.pvt = s[5].cast<bool>();
  p.tref = s[6].cast<double>();
  return p;
}

py::tuple fitTexts(const FitRun& run) {
  const velkor::FitTexts texts = velkor::fitTexts(run.problem, run.result, run.name);
  return py::make_tuple(py::bytes(texts.console), py::bytes(texts.log));
}

}  // namespace

// velkor.compare's part of the module (compare.cpp).
void bindCompare(py::module_& m);
// velkor.fit_many's part (batch.cpp).
void bindBatch(py::module_& m);
// velkor.read_columns's part, and the answers velkor-data's sessions give (columns.cpp).
void bindColumns(py::module_& m);
// velkor.fit_energy's, velkor.compare_energy's and the E-V curves' part (energy.cpp).
void bindEnergy(py::module_& m);
// Fit.warnings's part (warnings.cpp).
void bindWarnings(py::module_& m);

PYBIND11_MODULE(_core, m) {
  m.doc() = "The VELKOR engine, bound for the package velkor (use velkor, not this module).";
  // The project's version, as CMakeLists.txt's project() gives it.
  m.attr("version") = VELKOR_VERSION;
  bindColumns(m);

  py::class_<velkor::Eos>(m, "EosValue", "An equation of state as the engine holds it (raw units).")
      .def(py::init<>())
      .def_property(
          "family", [](const velkor::Eos& e) { return codeOf(e.family); },
          [](velkor::Eos& e, long code) { e.family = familyOfCode(code); }, "The family's code, 1 to 4.")
      .def_readwrite("order", &velkor::Eos::order)
      .def_readwrite("params", &velkor::Eos::params)
      .def_readwrite("tref", &velkor::Eos::tref)
      .def_readwrite("thermal", &velkor::Eos::thermal)
      .def_readwrite("linear", &velkor::Eos::linear)
      .def_readwrite("kpp_refined", &velkor::Eos::kppRefined)
      .def(py::pickle(
          [](const velkor::Eos& e) {
            return py::make_tuple(codeOf(e.family), e.order, e.params, e.tref, e.thermal, e.linear,
                                  e.kppRefined);
          },
          [](const py::tuple& s) {
            velkor::Eos e;
            e.family = familyOfCode(s[0].cast<long>());
            e.order = s[1].cast<int>();
            e.params = s[2].cast<velkor::EosParams>();
            e.tref = s[3].cast<double>();
            e.thermal = s[4].cast<bool>();
            e.linear = s[5].cast<bool>();
            e.kppRefined = s[6].cast<bool>();
            return e;
          }));

  py::class_<Points>(m, "Points", "Data points as the engine holds them.")
      .def("__len__", [](const Points& p) { return p.size(); })
      .def_readonly("linear", &Points::linear)
      .def_readonly("has_temperatures", &Points::hasTemperatures)
      .def_readonly("sigma_present", &Points::sigmaPresent)
      .def("column", &pointColumn)
      .def(py::pickle(&pointsState, &pointsOfState));

  // The sigma columns that can weigh a fit (P, T, V) and the warning of each
  // column present and left out (sigmasForWeights, sigmaLeftOutWarning).
  m.def("sigmas_for_weights", [](const Points& p) {
    const std::array<bool, 3> usable = velkor::sigmasForWeights(p.points, p.sigmaPresent);
    std::vector<std::string> warnings;
    for (int i = 0; i < 3; ++i) {
      if (p.sigmaPresent[i] && !usable[i]) warnings.push_back(velkor::sigmaLeftOutWarning(i, p.linear));
    }
    return py::make_tuple(usable, warnings);
  });
  m.def("points_from_columns", &pointsFromColumns);
  m.def("read_file", &readFile);
  m.def("is_pvt", [](const Points& p, double tref) {
    return velkor::isPvtData(p.points, p.hasTemperatures, tref);
  });
  // Settles the temperatures of the points for a fit at tref, in place or on
  // a copy only when they are settled otherwise (Points::settle).
  m.def("settle", [](Points& p, bool pvt, double tref) { p.settle(pvt, tref); });

  m.def("parameters_valid", &velkor::parametersValid);
  // Why the console refuses an EoS, "" for one it accepts (parametersRefusal).
  m.def("parameters_refusal", &velkor::parametersRefusal);
  m.def("apply_implied_kpp", &velkor::withImpliedValues);
  m.def("refinable", &velkor::refinableParameters);
  // (values, implied, listed), or None for an order the family does not have.
  m.def("parameters_of_order", [](long family, int order) -> py::object {
    const std::optional<velkor::OrderParameters> o = velkor::parametersOfOrder(familyOfCode(family), order);
    if (!o) return py::none();
    return py::make_tuple(o->values, o->implied, o->listed);
  });
  m.def("families", &familyTable);
  m.def("parameters", &parameterTable);
  // The codes of the families, by name, for the package's rules that differ by family.
  m.attr("MURNAGHAN") = codeOf(velkor::EosFamily::kMurnaghan);
  m.attr("BIRCH_MURNAGHAN") = codeOf(velkor::EosFamily::kBirchMurnaghan);
  m.attr("VINET") = codeOf(velkor::EosFamily::kVinet);
  m.attr("NATURAL_STRAIN") = codeOf(velkor::EosFamily::kNaturalStrain);
  m.attr("EDGE_LABEL") = std::string(velkor::kEdgeLabel);
  m.attr("VALIDITY_LIMIT") = velkor::kValidityLimit;
  m.attr("DEFAULT_TREF") = velkor::kDefaultTref;
  m.attr("MAX_FILE_POINTS") = velkor::kMaxFilePoints;
  m.def("report_pauses", [](std::size_t count) { return velkor::reportPauses(count); });
  m.def("starting_eos", [](const Points& p, const velkor::Eos& shape) {
    return velkor::startingEos(p.points, shape);
  });
  // The mean temperatures of the isotherms of P-V-T data, coldest first.
  m.def("isotherm_temperatures", [](const std::vector<double>& t) {
    std::vector<double> out;
    for (const velkor::IsothermGroup& i : velkor::isothermsOf(t)) out.push_back(i.temperature);
    return out;
  });
  // The points of a confidence ellipse (ellipsePoints), as two arrays.
  m.def("ellipse_points", [](double a, double b, double c, double cx, double cy, double level, int count) {
    velkor::EllipsePoints e = velkor::ellipsePoints(a, b, c, cx, cy, level, count);
    return py::make_tuple(py::array_t<double>(static_cast<py::ssize_t>(e.x.size()), e.x.data()),
                          py::array_t<double>(static_cast<py::ssize_t>(e.y.size()), e.y.data()));
  });
  m.def("edge_to_volume", [](double a) {
    return velkor::linearVolumeConvert(a, 0.0, velkor::LinearConversion::kEdgeToVolume).value;
  });
  // dV/da of a cell edge: the factor (a 3) a that carries a sigma of the edge to the volume.
  m.def("edge_sigma_factor", [](double a) {
    return velkor::linearVolumeConvert(a, 1.0, velkor::LinearConversion::kEdgeToVolume).sigma;
  });
  m.def("volume_to_edge", [](double v) {
    return velkor::linearVolumeConvert(v, 0.0, velkor::LinearConversion::kVolumeToEdge).value;
  });

  m.def("pressure", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, pressure);
  });
  m.def("volume", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, volume);
  });
  m.def("bulk_modulus_v", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, bulkModulusAtVolume);
  });
  m.def("kprime_v", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, primeAtVolume);
  });
  m.def("kprime2_v", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, secondAtVolume);
  });
  m.def("bulk_modulus_p", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, bulkModulusAtPressure);
  });
  m.def("kprime_p", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, primeAtPressure);
  });
  m.def("kprime2_p", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, secondAtPressure);
  });
  m.def("strain", [](const velkor::Eos& e, const Array& x) {
    return each(e, x, py::float_(e.tref), strain);
  });
  m.def("normalized_pressure", [](const velkor::Eos& e, const Array& f, const Array& p) {
    if (f.size() != p.size()) throw py::value_error("strains and pressures differ in number");
    const py::ssize_t n = f.size();
    py::array_t<double> out(n);
    double* o = out.mutable_data();
    const double* fs = f.data();
    const double* ps = p.data();
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n; ++i) o[i] = velkor::normalizedPressure(e.family, fs[i], ps[i]);
    return out;
  });
  // Why each point of an f-F plot is not drawn (velkor/strain_points.h): 0
  // drawn, 1 near zero strain, 2 F undefined, 3 its bar of F too wide, 4 no
  // strain.
  m.def("strain_left_out", [](const Array& f, const Array& normal, const Array& bars, double zero) {
    if (f.size() != normal.size() || f.size() != bars.size()) throw py::value_error("the arrays differ in length");
    const std::size_t n = static_cast<std::size_t>(f.size());
    const std::vector<velkor::StrainLeftOut> why = velkor::strainPointsLeftOut(
        {f.data(), n}, {normal.data(), n}, {bars.data(), n}, zero);
    py::array_t<std::uint8_t> out(static_cast<py::ssize_t>(n));
    for (std::size_t i = 0; i < n; ++i) out.mutable_data()[i] = static_cast<std::uint8_t>(why[i]);
    return out;
  });
  // Where a family's strain is zero: f of no compression, V = V0 (Vinet's
  // eta is 1 there).
  m.def("zero_strain", [](long code) { return velkor::strainFromCompression(familyOfCode(code), 1.0); });
  m.attr("MIN_STRAIN") = velkor::kMinStrain;
  m.attr("WIDE_BARS") = velkor::kWideBars;
  m.def("normalized_pressure_model", [](const velkor::Eos& e, const Array& f) {
    return each(e, f, py::float_(e.tref),
                [](const velkor::Eos& eos, double fi, double) {
                  return velkor::normalizedPressureModel(eos, fi);
                });
  });
  m.def("integral", &integralWithCounts);
  m.def("pressure_sigma", [](const velkor::Eos& e, const py::object& c, const Array& x,
                             const py::object& t) { return pressureSigma(e, toMatrix(c), x, t); });
  m.def("sigmas_at", [](const velkor::Eos& e, const py::object& c, const Array& p,
                        const py::object& t) { return sigmasAt(e, toMatrix(c), p, t); });
  m.def("covariance_at", [](const velkor::Eos& e, const py::object& c, const Array& p,
                            const py::object& t) { return covarianceAt(e, toMatrix(c), p, t); });

  // The module's threads (worker_pool.h): the setting (0: as many as the
  // calling thread has CPUs) and the number a call may use now.
  m.attr("MOST_THREADS") = velkor::python::WorkerPool::kMostThreads;
  // The work of a call (s) from which it is shared out.
  m.attr("THREADS_PAY_FROM") = velkor::python::WorkerPool::kShareFrom * 1e-9;
  // A fit of fewer data never uses threads.
  m.attr("FEWEST_DATA_FOR_THREADS") = velkor::python::kFewestDataForThreads;
  m.def("set_threads", [](unsigned n) {
    py::gil_scoped_release unlocked;  // waits for a call of another thread that has the workers
    velkor::python::WorkerPool::shared().setThreads(n);
  });
  m.def("thread_setting", [] { return velkor::python::WorkerPool::shared().setting(); });
  m.def("threads", [] { return velkor::python::WorkerPool::shared().threads(); });

  py::class_<FitRun>(m, "FitRun", "A fit: its points, its problem and the engine's result.")
      .def("summary", &fitSummary)
      .def("start", [](const FitRun& run) { return run.problem.start; })
      .def("state", &runState)
      .def(py::pickle([](const FitRun& run) { return py::make_tuple(run.points, runState(run)); },
                      [](const py::tuple& s) { return restoredRun(s[1].cast<py::bytes>(), s[0].cast<const Points&>()); }))
      .def("ellipse_levels", &ellipseLevels)
      .def("information_criteria",
           [](const FitRun& run) {
             const velkor::InformationCriteria c = velkor::informationCriteria(run.result);
             return py::make_tuple(c.aic, c.bic);
           })
      .def("texts", &fitTexts);
  m.def("fit", &runFit);
  m.def("restore_run", &restoredRun);
  m.def("with_esd_scaling", &withEsdScaling);
  m.def("weights_of", [](const FitRun& run) { return run.problem.sigmaInWeights; });
  m.attr("CONVERGENCE_LIMIT") = velkor::kConvergenceLimit;
  // How a fit stopped, beyond its end: the datum of a sigma stop (from 1, 0 for
  // none) and whether its weight was 1/sigma^2 of the pressure alone.
  m.def("stop_details", [](const FitRun& run) {
    return py::make_tuple(run.result.sigmaDatum, run.result.sigmaFromPressureOnly);
  });
  m.def("pressure_sigma_with_volume_sigma", [](const velkor::Eos& e, const py::object& c, const Array& x,
                                               const Array& sx, const py::object& t) {
    return pressureSigmaWithVolume(e, toMatrix(c), x, sx, t);
  });
  m.def("covariance_at_volume", [](const velkor::Eos& e, const py::object& c, const Array& x, const Array& sx,
                                   const py::object& t) { return covarianceAtVolume(e, toMatrix(c), x, sx, t); });
  m.def("covariance_at_pressure", [](const velkor::Eos& e, const py::object& c, const Array& p, const Array& sp,
                                     const py::object& t) {
    return covarianceAtPressure(e, toMatrix(c), p, sp, t, false);
  });
  m.def("sigmas_at_pressure", [](const velkor::Eos& e, const py::object& c, const Array& p, const Array& sp,
                                 const py::object& t) { return covarianceAtPressure(e, toMatrix(c), p, sp, t, true); });
  m.def("volume_precise", [](const velkor::Eos& e, const Array& x, const py::object& t) {
    return each(e, x, t, preciseVolume);
  });
  m.def("student_t_quantile", &velkor::studentTQuantile);
  m.def("normal_level", &velkor::normalLevel);
  m.def("normal_quantile", &velkor::normalQuantile);
  bindCompare(m);
  bindBatch(m);
  bindEnergy(m);
  bindWarnings(m);
}
