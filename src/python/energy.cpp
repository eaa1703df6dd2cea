// velkor._core, the part for E-V data: the points of velkor.EnergyData, the
// E-V fit of velkor.fit_energy (velkor/energy_fit.h) from the data's start or
// a given one, the fits of many curves in one call, each fit's summary, its
// ESDs by another rule, the console-style report (velkor/energy_report.h),
// the energy of a curve at volumes, the Delta, epsilon and nu of two curves
// (velkor/energy.h), and the energy units. Every number and every sentence is
// the engine's; the package (src/python/velkor/_energy.py) checks the
// arguments and says what is wrong.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "compare_values.h"
#include "energy_run.h"
#include "fit_workers.h"
#include "interruptible.h"
#include "pickling.h"
#include "velkor/batch.h"
#include "velkor/velkor.h"
#include "worker_pool.h"

namespace py = pybind11;

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
using velkor::python::EnergyFitRun;
using velkor::python::EnergyPoints;
using velkor::python::SharedEnergyPoints;

// ------------------------------------------------------------- the units

// An energy unit by its position in kEnergyUnits (the package's code).
velkor::EnergyUnit unitOfCode(int code) {
  if (code < 0 || code >= static_cast<int>(velkor::kEnergyUnits.size()))
    throw py::value_error("no energy unit has the code " + std::to_string(code));
  return velkor::kEnergyUnits[static_cast<std::size_t>(code)].unit;
}

int codeOfUnit(velkor::EnergyUnit unit) {
  for (std::size_t i = 0; i < velkor::kEnergyUnits.size(); ++i) {
    if (velkor::kEnergyUnits[i].unit == unit) return static_cast<int>(i);
  }
  return -1;
}

velkor::EosFamily familyOfCode(long code) {
  const std::optional<velkor::EosFamily> family = velkor::familyOfCode(code);
  if (!family) throw py::value_error("no EoS family has the code " + std::to_string(code) + " (the codes are 1 to 4)");
  return *family;
}

// ------------------------------------------------------------- the points

// The first value of the points a fit cannot use, as (code, index): a volume
// that is not a finite number (0), an energy (1), a volume not above 0 (2), a
// sigma that is not a finite number (3) or is negative (4); None when there is
// none.
py::object pointFault(const EnergyPoints& p) {
  const std::size_t n = p.points.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(p.points[i].v)) return py::make_tuple(0, i);
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(p.points[i].e)) return py::make_tuple(1, i);
  for (std::size_t i = 0; i < n; ++i)
    if (!(p.points[i].v > 0.0)) return py::make_tuple(2, i);
  for (std::size_t i = 0; i < p.sigmaE.size(); ++i)
    if (!std::isfinite(p.sigmaE[i])) return py::make_tuple(3, i);
  for (std::size_t i = 0; i < p.sigmaE.size(); ++i)
    if (!(p.sigmaE[i] >= 0.0)) return py::make_tuple(4, i);
  return py::none();
}

// The points of arrays of equal length (checked by the caller), and the
// first fault of their values (pointFault).
py::tuple energyPoints(const Array& v, const Array& e, const py::object& sigma, int unit) {
  if (v.size() != e.size()) throw py::value_error("volumes and energies differ in number");
  auto out = std::make_shared<EnergyPoints>();
  out->unit = unitOfCode(unit);
  const std::size_t n = static_cast<std::size_t>(v.size());
  out->points.resize(n);
  const double* vs = v.data();
  const double* es = e.data();
  for (std::size_t i = 0; i < n; ++i) out->points[i] = {vs[i], es[i]};
  if (!sigma.is_none()) {
    const Array s = sigma.cast<Array>();
    if (static_cast<std::size_t>(s.size()) != n) throw py::value_error("sigmas and energies differ in number");
    out->sigmaE.assign(s.data(), s.data() + n);
  }
  py::object fault = pointFault(*out);
  return py::make_tuple(std::move(out), fault);
}

// The points of many curves of equal length: row i of v and of e (arrays of
// shape (curves, points), checked by the caller), each curve's points.
std::vector<std::shared_ptr<EnergyPoints>> pointsOfRows(const Array& v, const Array& e, int unit) {
  if (v.ndim() != 2 || e.ndim() != 2 || v.shape(0) != e.shape(0) || v.shape(1) != e.shape(1))
    throw py::value_error("volumes and energies of many curves are two arrays of one shape (curves, points)");
  const velkor::EnergyUnit u = unitOfCode(unit);
  const std::size_t curves = static_cast<std::size_t>(v.shape(0));
  const std::size_t points = static_cast<std::size_t>(v.shape(1));
  std::vector<std::shared_ptr<EnergyPoints>> out;
  out.reserve(curves);
  const double* vs = v.data();
  const double* es = e.data();
  for (std::size_t c = 0; c < curves; ++c) {
    auto p = std::make_shared<EnergyPoints>();
    p->unit = u;
    p->points.resize(points);
    for (std::size_t k = 0; k < points; ++k) p->points[k] = {vs[c * points + k], es[c * points + k]};
    out.push_back(std::move(p));
  }
  return out;
}

// --------------------------------------------------------- the fit

// The evaluations of a fit's cycles on the module's workers, for data sets
// large enough to pay for them (as a P-V fit's, fit_workers.h); the pool
// itself keeps to the calling thread where sharing the work would not pay.
velkor::ParallelFor fitWorkers(std::size_t points) {
  velkor::python::WorkerPool& pool = velkor::python::WorkerPool::shared();
  if (pool.setting() == 1 || points < velkor::python::kFewestDataForThreads) return nullptr;
  return [&pool](std::size_t count, const std::function<void(std::size_t)>& task) {
    pool.run(count, [&task](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) task(i);
    });
  };
}

// What the package gives of a fit's problem: the form, the refined
// parameters and the weights; the start from the data (energyStart) unless
// one is given in A^3 and GPa with E0 in the data's unit.
struct Request {
  velkor::EosFamily family;
  int order;
  std::array<bool, velkor::kEnergyParamCount> refine;
  bool sigmas;
};

// A fit ready to be made, or the sentence of energyStart where the data give
// no start and none was given.
struct Prepared {
  std::unique_ptr<EnergyFitRun> run;
  std::string refusal;
};

Prepared prepare(const std::shared_ptr<EnergyPoints>& points, const Request& r, const velkor::Eos* start,
                 double e0) {
  Prepared out;
  velkor::EnergyCurve curve;
  if (start != nullptr) {
    velkor::Eos shape = *start;
    shape.family = r.family;
    shape.order = r.order;
    curve = velkor::energyCurveOf(shape, e0, points->unit);
  } else {
    velkor::EnergyFitSetup setup = velkor::energyFitProblem(points->points, r.family, r.order, points->unit);
    curve = setup.problem.start;
    out.refusal = std::move(setup.refusal);
  }
  out.run = velkor::python::energyFitRun(points, curve, r.refine, r.sigmas);
  return out;
}

// Fits whose data add up to this many points or more run on a thread of
// their own while the caller waits for Ctrl-C (interruptible.h): some 2 ms
// of work and more.
constexpr std::size_t kDataWorthAThread = 2048;

// The fits of the prepared problems that have a start, by the core's batch
// (velkor/batch.h) on the module's workers with the interpreter free: each
// result the one fitEnergy makes of its problem alone, bit for bit; the one
// place the module makes E-V fits. A single fit spreads its own evaluations
// over the workers when they are worth it.
void fitAll(std::vector<Prepared>& prepared) {
  velkor::python::WorkerPool& pool = velkor::python::WorkerPool::shared();
  std::vector<velkor::EnergyFitProblem> problems;
  std::vector<std::size_t> fitted;
  std::size_t points = 0;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (!prepared[i].refusal.empty()) continue;
    problems.push_back(prepared[i].run->problem);
    fitted.push_back(i);
    points += prepared[i].run->problem.data.size();
  }
  if (problems.empty()) return;
  if (problems.size() == 1) {
    EnergyFitRun& run = *prepared[fitted.front()].run;
    const velkor::ParallelFor parallel = fitWorkers(points);
    velkor::python::interruptible(
        [&](const velkor::CancelFlag* cancel) { run.result = velkor::fitEnergy(run.problem, parallel, cancel); },
        points >= kDataWorthAThread);
    return;
  }
  velkor::BatchResults<velkor::EnergyFitResult> results;
  velkor::python::interruptible(
      [&](const velkor::CancelFlag* cancel) {
        results = velkor::fitEnergyBatch(problems, velkor::python::batchParallelFor(pool), cancel);
      },
      points >= kDataWorthAThread);
  for (std::size_t k = 0; k < fitted.size(); ++k) prepared[fitted[k]].run->result = std::move(results[k]);
}

Request requestOf(long family, int order, const std::array<bool, velkor::kEnergyParamCount>& refine, bool sigmas) {
  return {familyOfCode(family), order, refine, sigmas};
}

// One fit: (run, refusal); the run is None where the data gave no start.
py::tuple fitOne(const std::shared_ptr<EnergyPoints>& points, long family, int order,
                 std::array<bool, velkor::kEnergyParamCount> refine, bool sigmas, const py::object& start, double e0) {
  std::vector<Prepared> prepared;
  velkor::Eos given;
  if (!start.is_none()) given = start.cast<velkor::Eos>();
  prepared.push_back(prepare(points, requestOf(family, order, refine, sigmas), start.is_none() ? nullptr : &given, e0));
  fitAll(prepared);
  Prepared& p = prepared.front();
  if (!p.refusal.empty()) return py::make_tuple(py::none(), p.refusal);
  return py::make_tuple(py::cast(std::move(p.run)), std::string());
}

// Many fits of one form, each from its data's start, every parameter of the
// form refined: a list of (run, refusal) as fitOne gives them.
py::list fitMany(const std::vector<std::shared_ptr<EnergyPoints>>& sets, long family, int order,
                 const std::vector<bool>& sigmas) {
  if (sigmas.size() != sets.size()) throw py::value_error("one weighting per data set");
  const velkor::EosFamily f = familyOfCode(family);
  const std::array<bool, velkor::kEnergyParamCount> refine = velkor::refinableEnergyParameters(f, order);
  // Each curve's start from its data (energyStart: some as much work as its
  // fit) on the module's workers too, each written to its own place.
  std::vector<Prepared> prepared(sets.size());
  {
    py::gil_scoped_release unlocked;
    velkor::python::WorkerPool::shared().run(sets.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) prepared[i] = prepare(sets[i], {f, order, refine, sigmas[i]}, nullptr, 0.0);
    });
  }
  fitAll(prepared);
  py::list out;
  for (Prepared& p : prepared) {
    if (!p.refusal.empty()) {
      out.append(py::make_tuple(py::none(), p.refusal));
    } else {
      out.append(py::make_tuple(py::cast(std::move(p.run)), std::string()));
    }
  }
  return out;
}

// The starting curve a fit of the data would take, in A^3 and GPa with what
// the truncation implies, E0, and energyStart's sentence ("" when found).
py::tuple startOf(const std::shared_ptr<EnergyPoints>& points, long family, int order) {
  const velkor::EnergyFitSetup setup =
      velkor::energyFitProblem(points->points, familyOfCode(family), order, points->unit);
  velkor::Eos eos = velkor::energyEosInGpa(setup.problem.start, points->unit);
  if (setup.refusal.empty()) eos = velkor::withImpliedValues(eos);
  return py::make_tuple(eos, setup.problem.start.e0, setup.refusal);
}

py::array_t<double> matrix(const velkor::RefinedMatrix& m) {
  py::array_t<double> out({py::ssize_t{m.n}, py::ssize_t{m.n}});
  double* o = out.mutable_data();
  for (int i = 0; i < m.n; ++i)
    for (int j = 0; j < m.n; ++j) o[m.n * i + j] = m(i, j);
  return out;
}

py::array_t<double> full(const velkor::Matrix7& m) {
  py::array_t<double> out({py::ssize_t{velkor::kParamCount}, py::ssize_t{velkor::kParamCount}});
  double* o = out.mutable_data();
  for (int i = 0; i < velkor::kParamCount; ++i)
    for (int j = 0; j < velkor::kParamCount; ++j) o[velkor::kParamCount * i + j] = m[i][j];
  return out;
}

py::array_t<double> perDatum(const velkor::EnergyFitResult& r, double velkor::DatumFit::*field) {
  py::array_t<double> out(static_cast<py::ssize_t>(r.data.size()));
  double* o = out.mutable_data();
  for (std::size_t k = 0; k < r.data.size(); ++k) o[k] = r.data[k].*field;
  return out;
}

// Everything of a fit the package shows, in one dictionary: the values and
// ESDs of the final table by EnergyParamIndex (E0 in the data's unit, V0 in
// A^3, K0 in GPa, K', K'' in 1/GPa).
py::dict summaryOf(const EnergyFitRun& run) {
  const velkor::EnergyFitResult& r = run.result;
  py::dict out;
  out["end"] = std::string(velkor::fitEndName(r.end));
  out["completed"] = r.completed();
  out["cycles"] = r.cycles;
  out["end_words"] = velkor::endWords(r);
  out["fault"] = r.fault != nullptr ? std::string(r.fault) : std::string();
  out["refined"] = r.refined;
  out["shown"] = r.shown;
  out["n"] = r.n;
  out["packed"] = std::vector<int>(r.packed.begin(), r.packed.begin() + r.n);
  out["eos"] = r.eos;
  out["e0"] = r.e0;
  out["start"] = velkor::energyEosInGpa(run.problem.start, run.problem.unit);
  out["start_e0"] = run.problem.start.e0;
  if (r.cycles > 0) {
    std::vector<std::array<double, 2>> rows;
    for (int i = 0; i < velkor::kEnergyParamCount; ++i) rows.push_back({r.last().rows[i].value, r.last().rows[i].esd});
    out["rows"] = rows;
    out["rescaled"] = r.last().rescaled;
  }
  out["e_calc"] = perDatum(r, &velkor::DatumFit::calc);
  out["weight"] = perDatum(r, &velkor::DatumFit::weight);
  out["residual"] = perDatum(r, &velkor::DatumFit::residual);
  out["volume_range"] = py::make_tuple(r.volumeLow, r.volumeHigh);
  out["minimum_sampled"] = r.minimumSampled;
  out["energy_origin"] = r.energyOrigin;
  if (r.completed()) {
    out["statistics"] = velkor::python::statisticsOf(r.statistics);
    out["covariance"] = matrix(r.covariance);
    out["correlation"] = matrix(r.correlation);
    out["covariance7"] = full(r.eosCovariance);
  }
  return out;
}

// The parameters and ESDs of the final table of many fits at once, by
// EnergyParamIndex: arrays (n, 5) of values and of ESDs (NaN for a fit that
// did not complete or was not made, 0 for a parameter not refined), and the
// names of their ends.
py::tuple tableOfMany(const py::list& runs) {
  const py::ssize_t n = static_cast<py::ssize_t>(runs.size());
  py::array_t<double> values({n, py::ssize_t{velkor::kEnergyParamCount}});
  py::array_t<double> esds({n, py::ssize_t{velkor::kEnergyParamCount}});
  double* v = values.mutable_data();
  double* s = esds.mutable_data();
  py::list ends;
  for (py::ssize_t i = 0; i < n; ++i) {
    const py::handle item = runs[static_cast<std::size_t>(i)];
    const EnergyFitRun* run = item.is_none() ? nullptr : item.cast<const EnergyFitRun*>();
    const bool done = run != nullptr && run->result.completed();
    for (int k = 0; k < velkor::kEnergyParamCount; ++k) {
      v[i * velkor::kEnergyParamCount + k] = done ? run->result.last().rows[k].value : NAN;
      s[i * velkor::kEnergyParamCount + k] = done ? run->result.last().rows[k].esd : NAN;
    }
    ends.append(run == nullptr ? std::string("start not valid") : std::string(velkor::fitEndName(run->result.end)));
  }
  return py::make_tuple(values, esds, ends);
}

// A fit's result with its ESDs scaled by another rule (0 the console's, 1
// always by chi2w, 2 never), the problem and points shared.
std::unique_ptr<EnergyFitRun> withEsdScaling(const EnergyFitRun& run, int rule) {
  const velkor::EsdScaling rules[] = {velkor::EsdScaling::kConsole, velkor::EsdScaling::kAlways,
                                      velkor::EsdScaling::kNever};
  if (rule < 0 || rule > 2) throw py::value_error("no rule of ESD scaling has the code " + std::to_string(rule));
  auto out = std::make_unique<EnergyFitRun>();
  out->points = run.points;
  out->problem = run.problem;
  out->result = velkor::withEsdScaling(run.result, rules[rule]);
  return out;
}

// The core's warnings of a completed fit: a datum that carries most of the
// weight (dominantWeight), a minimum outside the volumes sampled
// (sampledRangeNote).
std::vector<std::string> warningsOf(const EnergyFitRun& run) {
  std::vector<std::string> out;
  const velkor::DominantWeight d = velkor::dominantWeight(run.points->points, run.result);
  if (d.found) out.push_back(d.note);
  std::string range = velkor::sampledRangeNote(run.result);
  if (!range.empty()) out.push_back(std::move(range));
  return out;
}

// ---------------------------------------------------------- the curves

// The E(V) of an EoS in A^3 and GPa with E0 in `unit`, at every volume.
py::array_t<double> energyAt(const velkor::Eos& eos, double e0, int unit, const Array& v) {
  const velkor::EnergyCurve curve = velkor::energyCurveOf(eos, e0, unitOfCode(unit));
  const py::ssize_t n = v.size();
  py::array_t<double> out(n);
  double* o = out.mutable_data();
  const double* vs = v.data();
  py::gil_scoped_release unlocked;
  for (py::ssize_t i = 0; i < n; ++i) o[i] = velkor::energyAt(curve, vs[i]);
  return out;
}

// A curve in eV, as the measures of two curves take it.
velkor::EnergyCurve inEv(const velkor::Eos& eos, double e0, int unit) {
  return velkor::energyCurveOf(eos, velkor::energyToEv(e0, unitOfCode(unit)), velkor::EnergyUnit::kElectronVolt);
}

template <double (*measure)(const velkor::EnergyCurve&, const velkor::EnergyCurve&)>
double between(const velkor::Eos& a, double e0a, int unitA, const velkor::Eos& b, double e0b, int unitB) {
  return measure(inEv(a, e0a, unitA), inEv(b, e0b, unitB));
}

// The columns of an E-V column file (velkor/energy_columns.h) read from its
// text: {v, e, sigma (None without a column), unit (code), unit_from_header,
// per, lines} or {line, reason} of its refusal. `unit` is a code, or -1 for
// the header's; `unit_words` how the refusal names the unit given.
py::dict readEnergyColumns(const std::string& text, const std::string& name, const std::string& columns, int unit,
                           const std::string& unitWords) {
  velkor::EnergyColumnOptions o;
  o.name = name;
  o.columns = columns;
  if (unit >= 0) o.unit = unitOfCode(unit);
  o.unitWords = unitWords;
  const velkor::EnergyColumnFile f = velkor::readEnergyColumnText(text, o);
  py::dict out;
  if (f.refusal) {
    out["line"] = f.refusal->line;
    out["reason"] = f.refusal->reason;
    return out;
  }
  out["v"] = f.volumes;
  out["e"] = f.energies;
  out["sigma"] = f.sigmas.empty() ? py::object(py::none()) : py::cast(f.sigmas);
  out["unit"] = codeOfUnit(f.unit);
  out["unit_from_header"] = f.unitFromHeader;
  out["per"] = f.per;
  out["lines"] = f.lines;
  return out;
}

py::list unitTable() {
  py::list out;
  for (const velkor::EnergyUnitName& u : velkor::kEnergyUnits) {
    py::dict d;
    d["name"] = std::string(u.name);
    d["milli"] = std::string(velkor::milliEnergyUnitName(u.unit));
    d["ev"] = velkor::energyToEv(1.0, u.unit);
    out.append(d);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------- pickling

static_assert(std::is_trivially_copyable_v<velkor::EnergyPoint>);

// The points as a pickle holds them (pickling.h): every bit of each V and E,
// the sigmas of E, the unit.
py::bytes pointsState(const EnergyPoints& p) {
  velkor::python::Writer w;
  w.rawVector(p.points);
  w.rawVector(p.sigmaE);
  w.raw(p.unit);
  return py::bytes(w.bytes());
}

std::shared_ptr<EnergyPoints> restoredPoints(const py::bytes& state) {
  velkor::python::Reader r(static_cast<std::string_view>(state));
  auto p = std::make_shared<EnergyPoints>();
  r.rawVector(p->points);
  r.rawVector(p->sigmaE);
  r.raw(p->unit);
  r.end();
  unitOfCode(codeOfUnit(p->unit));  // a unit the engine knows
  return p;
}

// An E-V fit's problem and result as bytes, without its points (the
// EnergyData carries them once).
py::bytes runState(const EnergyFitRun& run) {
  velkor::python::Writer w;
  velkor::python::energyProblemFields(w, run.problem);
  velkor::python::energyFitResultFields(w, run.result);
  return py::bytes(w.bytes());
}

// The fit of runState's bytes over `points`: the same problem and result,
// nothing fitted again.
std::unique_ptr<EnergyFitRun> restoredRun(const py::bytes& state, const std::shared_ptr<EnergyPoints>& points) {
  velkor::python::Reader r(static_cast<std::string_view>(state));
  velkor::EnergyFitProblem problem;
  velkor::python::energyProblemFields(r, problem);
  std::unique_ptr<EnergyFitRun> run = velkor::python::energyFitRun(points, problem.start, problem.refine,
                                                                   problem.sigmaInWeights);
  run->problem.unit = problem.unit;
  velkor::python::energyFitResultFields(r, run->result);
  r.end();
  run->result.fault = velkor::energyProblemFault(run->problem);
  return run;
}

// velkor.compare_energy's part (energy_compare.cpp).
void bindEnergyCompare(py::module_& m);

// Called by the module's init function (binding.cpp).
void bindEnergy(py::module_& m) {
  py::class_<EnergyPoints, std::shared_ptr<EnergyPoints>>(m, "EnergyPoints", "E-V points as the engine holds them.")
      .def("__len__", [](const EnergyPoints& p) { return p.points.size(); })
      .def_property_readonly("unit", [](const EnergyPoints& p) { return codeOfUnit(p.unit); })
      .def(py::pickle(&pointsState, &restoredPoints));
  m.def("energy_points", &energyPoints);
  m.def("read_energy_columns", &readEnergyColumns);
  m.def("energy_points_of_rows", &pointsOfRows);

  py::class_<EnergyFitRun>(m, "EnergyFitRun", "An E-V fit: its points, its problem and the engine's result.")
      .def("summary", &summaryOf)
      .def("state", &runState)
      .def("report", [](const EnergyFitRun& run) { return py::bytes(velkor::energyFitReport(run.problem, run.result)); })
      .def("message", [](const EnergyFitRun& run) { return velkor::stopMessage(run.result); })
      .def("warnings", &warningsOf)
      .def("weights", [](const EnergyFitRun& run) { return run.problem.sigmaInWeights; })
      .def("information_criteria",
           [](const EnergyFitRun& run) {
             const velkor::InformationCriteria c = velkor::informationCriteria(run.result);
             return py::make_tuple(c.aic, c.bic);
           })
      .def("stop_details", [](const EnergyFitRun& run) { return run.result.sigmaDatum; })
      .def("energy_sigma", [](const EnergyFitRun& run, const Array& v) {
        const py::ssize_t n = v.size();
        py::array_t<double> out(n);
        double* o = out.mutable_data();
        const double* vs = v.data();
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < n; ++i) o[i] = velkor::energySigmaAt(run.result, vs[i]);
        return out;
      });
  m.def("restore_energy_run", &restoredRun);
  m.def("fit_energy", &fitOne);
  m.def("fit_energy_many", &fitMany);
  m.def("energy_table_of_many", &tableOfMany);
  m.def("energy_start", &startOf);
  m.def("energy_with_esd_scaling", &withEsdScaling);
  m.def("refinable_energy", [](long family, int order) {
    return velkor::refinableEnergyParameters(familyOfCode(family), order);
  });
  m.def("energy_at", &energyAt);
  m.def("delta_gauge", &between<velkor::deltaGauge>);
  m.def("epsilon_measure", &between<velkor::epsilonMeasure>);
  m.def("nu_measure", &between<velkor::nuMeasure>);
  m.def("energy_units", &unitTable);
  m.attr("ENERGY_E0_LABEL") = std::string(velkor::kEnergyE0Label);
  bindEnergyCompare(m);
}
