// The report of an E-V fit (velkor/energy_report.h): the console's final
// table, correlation heading and rows and notes (report/report_tables.h), with
// the lines an E-V fit needs of its own: the form and units at the top, E0's
// row in fields wide enough for a total energy, residuals and statistics of
// energies, and a variance-covariance matrix with E0's row and column in
// thousandths of the energy unit.
#include "velkor/energy_report.h"

#include <algorithm>

#include "eos/family.h"
#include "report/cells.h"
#include "report/fit_report.h"
#include "report/item_list.h"
#include "report/report_tables.h"
#include "text/sink.h"
#include "velkor/families.h"

namespace velkor {

namespace {

// The form, the data and the weights.
constexpr Layout kFamily{"/TR5,A20,'E(V), ORDER ',I1"};
constexpr Layout kFamilyWithoutOrder{"/TR5,A20,'E(V)'"};
constexpr Layout kUnits{"TR5,I3,' ENERGIES IN ',A,' AT VOLUMES IN A^3 (Ko IN GPa, Kpp IN 1/GPa, delE IN ',A,')'"};
constexpr Layout kUnitWeights{"TR5,'FITTED WITH UNIT WEIGHTS FOR ALL DATA'"};
constexpr Layout kSigmaWeights{"TR5,'FITTED WITH WEIGHTS FROM SIGMA(E)'"};

// E0's row of the final table: a total energy of some -1000 eV, its shift and
// ESD of some 1e-6 eV, in fields whose right edges are those of kParameterRow.
constexpr Layout kEnergyRow{"TR1,A5,TR3,I1,TR1,F15.8,2(TR2,F15.8),TR2,F15.6"};

// Volumes, the observed and the model energies, delE in thousandths of the
// unit, the weight (in millions from 1e9 on, as in the console's residuals).
constexpr Layout kResidualHeading{"/TR8,'Vobs',TR12,'Eobs',TR11,'Ecalc',TR10,'delE',TR12,'WT'"};
constexpr Layout kResidualRow{"TR2,F10.4,2F16.8,F14.5,F14.2"};
constexpr Layout kResidualRowMega{"TR2,F10.4,2F16.8,F14.5,F14.2,'x10^6'"};

// The statistics: sums and chi-squared in squares of thousandths of the unit,
// the weighted ones of weights from sigma E pure numbers.
constexpr Layout kStatistics{
    "/'  FITTING STATISTICS FOR ',I1,' PARAMETERS FITTED TO ',I3,' DATA:'//"
    "'      Ru= ',F7.4,'%    Rw= ',F7.4,'%'/"
    "'      CHI^2 (NON-WEIGHTED)=',F16.8,TR1,A/"
    "'      CHI^2 (WEIGHTED)=    ',F16.8,TR1,A/"
    "'      SUM(NON-W DIFFS^2)=  ',F16.8,TR1,A/"
    "'      SUM(W-DIFFS^2)=      ',F16.8,TR1,A/"
    "'      MAXIMUM DELTA-ENERGY=',F16.5,TR1,A"};
constexpr Layout kSigmaStatistics{
    "/'  FITTING STATISTICS FOR ',I1,' PARAMETERS FITTED TO ',I3,' DATA:'//"
    "'      Ru= ',F7.4,'%    Rw= ',F7.4,'%'/"
    "'      CHI^2 (NON-WEIGHTED)=',F16.8,TR1,A/"
    "'      CHI^2 (WEIGHTED)=    ',F16.8/"
    "'      SUM(NON-W DIFFS^2)=  ',F16.8,TR1,A/"
    "'      SUM(W-DIFFS^2)=      ',F16.8/"
    "'      MAXIMUM DELTA-ENERGY=',F16.5,TR1,A"};

// The variance-covariance matrix of at most five parameters, to 1e-10.
constexpr Layout kCovarianceHeading{
    "//TR3,'VARIANCE-COVARIANCE MATRIX ',A15/TR3,'(Eo IN ',A,')'/'  VARIABLE',5(TR9,A5)"};
constexpr Layout kCovarianceRow{"TR4,A5,':',5F14.10"};
constexpr std::string_view kRescaledTitle = "RESCALED       ";
constexpr std::string_view kNotRescaledTitle = "NOT RESCALED   ";

// Thousandths of the energy unit.
constexpr double kMilli = 1000.0;
constexpr double kMilliSquared = kMilli * kMilli;

struct MilliName {
  EnergyUnit unit;
  std::string_view name;
  std::string_view squared;
};
constexpr std::array<MilliName, 4> kMilliNames{{{EnergyUnit::kElectronVolt, "meV", "meV^2"},
                                               {EnergyUnit::kRydberg, "mRy", "mRy^2"},
                                               {EnergyUnit::kHartree, "mHa", "mHa^2"},
                                               {EnergyUnit::kKilojoulePerMole, "J/mol", "(J/mol)^2"}}};

const MilliName& milliOf(EnergyUnit unit) {
  const auto found =
      std::find_if(kMilliNames.begin(), kMilliNames.end(), [unit](const MilliName& m) { return m.unit == unit; });
  return found != kMilliNames.end() ? *found : kMilliNames[0];
}

std::string_view unitName(EnergyUnit unit) {
  const auto found =
      std::find_if(kEnergyUnits.begin(), kEnergyUnits.end(), [unit](const EnergyUnitName& u) { return u.unit == unit; });
  return found != kEnergyUnits.end() ? found->name : std::string_view("?");
}

// The label of a parameter by EnergyParamIndex.
std::string_view labelOf(int parameter) {
  return parameter == kEnergyE0 ? kEnergyE0Label : parameterLabel(parameter - kEnergyV0, false);
}

void writeHeading(Sink& sink, const EnergyFitProblem& problem, const EnergyFitResult& o) {
  const Family& family = familyOf(o.eos.family);
  if (family.hasOrder) {
    sink.write(kFamily, family.name, o.eos.order);
  } else {
    sink.write(kFamilyWithoutOrder, family.name);
  }
  sink.write(kUnits, static_cast<int>(problem.data.size()), unitName(o.unit), milliOf(o.unit).name);
  sink.write(problem.sigmaInWeights ? kSigmaWeights : kUnitWeights);
}

void writeFinalTable(Sink& sink, const EnergyFitResult& o) {
  const CycleTable& last = o.last();
  sink.write(kFinalHeading);
  sink.section("final");
  for (int i = 0; i < kEnergyParamCount; ++i) {
    if (!o.shown[i]) continue;
    const ParameterRow& r = last.rows[i];
    sink.write(i == kEnergyE0 ? kEnergyRow : kParameterRow, labelOf(i), o.refined[i] ? 1 : 0, r.value, r.shift, r.esd,
               r.ratio);
  }
  sink.section({});
  sink.write(scaleNote(last.rescaled));
}

void writeResiduals(Sink& sink, const EnergyFitProblem& problem, const EnergyFitResult& o) {
  sink.write(kResidualHeading);
  sink.section("residuals");
  for (std::size_t k = 0; k < o.data.size() && k < problem.data.size(); ++k) {
    const DatumFit& d = o.data[k];
    const bool mega = d.weight >= kMegaWeight;
    sink.write(mega ? kResidualRowMega : kResidualRow, problem.data[k].v, problem.data[k].e, d.calc,
               kMilli * d.residual, mega ? d.weight / 1000000.0 : d.weight);
  }
  sink.section({});
}

void writeStatistics(Sink& sink, const EnergyFitResult& o) {
  const FitStatistics& st = o.statistics;
  const MilliName& milli = milliOf(o.unit);
  const int n = o.n;
  const int count = static_cast<int>(o.data.size());
  sink.section("statistics");
  if (o.unitWeights) {
    sink.write(kStatistics, n, count, st.ru, st.rw, kMilliSquared * st.chiSquared, milli.squared,
               kMilliSquared * st.weightedChiSquared, milli.squared, kMilliSquared * st.sumSquares, milli.squared,
               kMilliSquared * st.weightedSumSquares, milli.squared, kMilli * st.maxDelta, milli.name);
  } else {
    sink.write(kSigmaStatistics, n, count, st.ru, st.rw, kMilliSquared * st.chiSquared, milli.squared,
               st.weightedChiSquared, kMilliSquared * st.sumSquares, milli.squared, st.weightedSumSquares,
               kMilli * st.maxDelta, milli.name);
  }
  sink.section({});
}

// One matrix: its heading items (a title, a unit) and labels, and a row per
// refined parameter.
void writeMatrix(Sink& sink, const EnergyFitResult& o, std::string_view name, const Layout& heading,
                 const Layout& row, std::span<const std::string_view> titles, const RefinedMatrix& value) {
  ItemList items;
  for (std::string_view title : titles) items.add(title);
  for (int m = 0; m < o.n; ++m) items.add(labelOf(o.packed[m]));
  sink.writeItems(heading, items.view());
  sink.section(name);
  for (int i = 0; i < o.n; ++i) {
    items.clear();
    items.add(labelOf(o.packed[i]));
    for (int j = 0; j < o.n; ++j) items.add(value(i, j));
    sink.writeItems(row, items.view());
  }
  sink.section({});
}

// The covariance with E0's row and column in thousandths of the unit (its
// diagonal element in their square).
RefinedMatrix milliCovariance(const EnergyFitResult& o) {
  RefinedMatrix m = o.covariance;
  for (int i = 0; i < o.n; ++i) {
    for (int j = 0; j < o.n; ++j) {
      if (o.packed[i] == kEnergyE0) m(i, j) = kMilli * m(i, j);
      if (o.packed[j] == kEnergyE0) m(i, j) = kMilli * m(i, j);
    }
  }
  return m;
}

void writeReport(Sink& sink, const EnergyFitProblem& problem, const EnergyFitResult& o) {
  writeHeading(sink, problem, o);
  if (!o.completed()) {
    writeErrorStop(sink, o);
    return;
  }
  if (o.end == FitEnd::kNotConverged) sink.write(kNoConvergence, kMaxCycles);
  writeFinalTable(sink, o);
  writeResiduals(sink, problem, o);
  writeStatistics(sink, o);
  if (o.n > 1) {
    writeMatrix(sink, o, "correlation", kCorrelationHeading, kCorrelationRow, {}, percentCorrelation(o));
    const std::array<std::string_view, 2> titles{o.last().rescaled ? kRescaledTitle : kNotRescaledTitle,
                                                 milliOf(o.unit).name};
    writeMatrix(sink, o, "covariance", kCovarianceHeading, kCovarianceRow, titles, milliCovariance(o));
  }
}

}  // namespace

std::string_view milliEnergyUnitName(EnergyUnit unit) { return milliOf(unit).name; }

std::string energyFitReport(const EnergyFitProblem& problem, const EnergyFitResult& result) {
  TextSink sink;
  writeReport(sink, problem, result);
  return std::move(sink.console);
}

ReportCells energyReportCells(const EnergyFitProblem& problem, const EnergyFitResult& result) {
  CellSink sink;
  writeReport(sink, problem, result);
  return std::move(sink.cells());
}

}  // namespace velkor
