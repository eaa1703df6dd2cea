/*
 * Writes the tables that follow the final parameters of a fit: the residuals of each datum, the
 * statistics and the two matrices. Both matrices go through writeMatrix, which takes its layouts
 * and values from the caller and labels rows and columns through o.packed. The correlations are
 * computed here from the inverse matrix, while the covariances come from shownCovariance in
 * display units. The residual table pauses as it goes, and reportPauses counts on that pattern.
 */
#include "report/report_tables.h"

#include <cmath>

#include "eos/units.h"
#include "report/item_list.h"
#include "velkor/families.h"
#include "velkor/report.h"

namespace velkor {

namespace {

constexpr Layout kResidualHeading{"/TR7,A4,TR8,'Pobs',TR8,'Pcalc',TR7,'delP',TR10,'WT'"};
constexpr Layout kThermalResidualHeading{"/TR7,A4,TR6,'Temp',TR8,'Pobs',TR8,'Pcalc',TR7,'delP',TR10,'WT'"};
constexpr Layout kResidualRow{"TR2,F10.4,3F12.4,F14.2"};
constexpr Layout kThermalResidualRow{"TR2,F10.4,F10.1,3F12.4,F14.2"};
// The Mega layouts take a weight already divided by a million: 2500000, if it reaches kMegaWeight,
// prints as 2.50x10^6.
constexpr Layout kResidualRowMega{"TR2,F10.4,3F12.4,F14.2,'x10^6'"};
constexpr Layout kThermalResidualRowMega{"TR2,F10.4,F10.1,3F12.4,F14.2,'x10^6'"};

constexpr Layout kStatistics{
    "/'  FITTING STATISTICS FOR ',I1,' PARAMETERS FITTED TO ',I3,' DATA:'//"
    "'      Ru= ',F7.4,'%    Rw= ',F7.4,'%'/"
    "'      CHI^2 (NON-WEIGHTED)= ',F7.4,'    CHI^2 (WEIGHTED)= ',F8.4/"
    "'      SUM(NON-W DIFFS^2)=',F10.5,'    SUM(W-DIFFS^2)=',F10.4/"
    "'      MAXIMUM DELTA-PRESSURE=',F6.3"};

// Six entries per line; with seven refined parameters the heading continues by
// reversion and each row puts its seventh value on a line of its own, under the
// seventh label.
constexpr Layout kCorrelationRowOfSeven{"TR4,A5,':',6F10.2/F10.2"};
constexpr Layout kCovarianceHeading{"//TR3,'VARIANCE-COVARIANCE MATRIX ',A15/'  VARIABLE',6(TR5,A5)"};
constexpr Layout kCovarianceRow{"TR4,A5,':',6F10.5"};
constexpr Layout kCovarianceRowOfSeven{"TR4,A5,':',6F10.5/F10.5"};

// Both titles are padded to 15 characters, the width of the A15 field in kCovarianceHeading.
constexpr std::string_view kRescaledTitle = "RESCALED       ";
constexpr std::string_view kNotRescaledTitle = "NOT RESCALED   ";

void writeResidualRow(Sink& sink, const FitResult& o, const DataPoint& p, const DatumFit& fit) {
  const double volume = o.eos.linear ? shownEdge(p.volume) : p.volume;
  // The same flag selects the divisor and the layout; they must change together or the printed
  // weight is wrong by a factor of a million.
  const bool mega = fit.weight >= kMegaWeight;
  const double weight = mega ? fit.weight / 1000000.0 : fit.weight;
  if (o.eos.thermal) {
    sink.write(To::kConsoleThenLog, mega ? kThermalResidualRowMega : kThermalResidualRow, volume, p.temperature,
               p.pressure, fit.calc, fit.residual, weight);
  } else {
    sink.write(To::kConsoleThenLog, mega ? kResidualRowMega : kResidualRow, volume, p.pressure, fit.calc,
               fit.residual, weight);
  }
}

// One matrix: its heading and a row per refined parameter, the section `name`.
void writeMatrix(Sink& sink, const FitResult& o, bool edgeLabel, std::string_view name, const Layout& heading,
                 const Layout& row, const Layout& rowOfSeven, std::string_view title, const RefinedMatrix& value) {
  const int n = o.n;
  ItemList items;
  // A title is added only for a heading with a field for it; an empty item would take the place of
  // the first label.
  if (!title.empty()) items.add(title);
  // packed maps a matrix index to a parameter index: if it holds 0, 1 and 3, the third row and
  // column carry the label of parameter 3.
  for (int m = 0; m < n; ++m) items.add(parameterLabel(o.packed[m], edgeLabel));
  sink.writeItems(To::kConsoleThenLog, heading, items.view());
  sink.section(name);
  for (int i = 0; i < n; ++i) {
    items.clear();
    items.add(parameterLabel(o.packed[i], edgeLabel));
    for (int j = 0; j < n; ++j) items.add(value(i, j));
    sink.writeItems(To::kConsoleThenLog, n == kParamCount ? rowOfSeven : row, items.view());
  }
  sink.section({});
}

}  // namespace

RefinedMatrix percentCorrelation(const Refinement& o) {
  const RefinedMatrix& a = o.inverse;
  RefinedMatrix m{o.n};
  for (int i = 0; i < o.n; ++i) {
    // With variances 4 and 9 and a covariance of 3 this gives 100 * 3 / 2 / 3 = 50 percent; the
    // diagonal gives 100. The diagonal elements must be positive.
    for (int j = 0; j < o.n; ++j) m(i, j) = 100.0 * a(i, j) / std::sqrt(a(i, i)) / std::sqrt(a(j, j));
  }
  return m;
}

void writeResidualTable(Sink& sink, std::span<const DataPoint> data, const FitResult& o) {
  const std::string_view column = o.eos.linear ? "Aobs" : "Vobs";
  const Layout& heading = o.eos.thermal ? kThermalResidualHeading : kResidualHeading;
  sink.write(To::kLogThenConsole, heading, column);
  sink.section("residuals");
  int onPage = 0;
  for (std::size_t k = 0; k < data.size(); ++k) {
    // o.data must hold one entry per datum in the order of data, as both are read with the same
    // index.
    writeResidualRow(sink, o, data[k], o.data[k]);
    // With pages of 20, 45 data pause after rows 20 and 40 and once more after the table. With the
    // pause after the final parameters that makes 4, as reportPauses(45) gives; a change here must
    // be made there too.
    if (++onPage == kResidualPage) {
      sink.pause(kFitPause);
      onPage = 0;
    }
  }
  sink.section({});
  sink.pause(kFitPause);
}

void writeStatistics(Sink& sink, const FitResult& o) {
  const FitStatistics& st = o.statistics;
  sink.section("statistics");
  sink.write(To::kConsoleThenLog, kStatistics, o.n, static_cast<int>(o.data.size()), st.ru, st.rw, st.chiSquared,
             st.weightedChiSquared, st.sumSquares, st.weightedSumSquares, st.maxDelta);
  sink.section({});
}

void writeMatrices(Sink& sink, const FitResult& o, bool edgeLabel) {
  // No display scale is needed for correlations: positive scale factors of the parameters cancel
  // in the quotient.
  writeMatrix(sink, o, edgeLabel, "correlation", kCorrelationHeading, kCorrelationRow, kCorrelationRowOfSeven, {},
              percentCorrelation(o));
  // The title follows the last cycle's flag, so it agrees with the scale note under the final
  // table.
  writeMatrix(sink, o, edgeLabel, "covariance", kCovarianceHeading, kCovarianceRow, kCovarianceRowOfSeven,
              o.last().rescaled ? kRescaledTitle : kNotRescaledTitle, shownCovariance(o, kDisplayScale));
}

}  // namespace velkor
