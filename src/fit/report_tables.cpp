#include "fit/report_tables.h"

#include <cmath>

#include "eos/eos.h"
#include "fit/item_list.h"
#include "console/ask.h"

namespace velkor {

namespace {

constexpr Layout kResidualHeading{"/TR7,A4,TR8,'Pobs',TR8,'Pcalc',TR7,'delP',TR10,'WT'"};
constexpr Layout kThermalResidualHeading{"/TR7,A4,TR6,'Temp',TR8,'Pobs',TR8,'Pcalc',TR7,'delP',TR10,'WT'"};
constexpr Layout kResidualRow{"TR2,F10.4,3F12.4,F14.2"};
constexpr Layout kThermalResidualRow{"TR2,F10.4,F10.1,3F12.4,F14.2"};
constexpr Layout kResidualRowMega{"TR2,F10.4,3F12.4,F14.2,'x10^6'"};
constexpr Layout kThermalResidualRowMega{"TR2,F10.4,F10.1,3F12.4,F14.2,'x10^6'"};
// Weights of 1e9 and more print in millions.
constexpr double kMegaWeight = 1e9;

constexpr Layout kStatistics{
    "/'  FITTING STATISTICS FOR ',I1,' PARAMETERS FITTED TO ',I3,' DATA:'//"
    "'      Ru= ',F7.4,'%    Rw= ',F7.4,'%'/"
    "'      CHI^2 (NON-WEIGHTED)= ',F7.4,'    CHI^2 (WEIGHTED)= ',F8.4/"
    "'      SUM(NON-W DIFFS^2)=',F10.5,'    SUM(W-DIFFS^2)=',F10.4/"
    "'      MAXIMUM DELTA-PRESSURE=',F6.3"};

// Six entries per line; with seven refined parameters the heading continues by
// reversion and each row puts its seventh value on a line of its own, under the
// seventh label.
constexpr Layout kCorrelationHeading{"//TR3,'CORRELATION COEFFICIENTS (IN %)'/'  VARIABLE',6(TR5,A5)"};
constexpr Layout kCorrelationRow{"TR4,A5,':',6F10.2"};
constexpr Layout kCorrelationRowOfSeven{"TR4,A5,':',6F10.2/F10.2"};
constexpr Layout kCovarianceHeading{"//TR3,'VARIANCE-COVARIANCE MATRIX ',A15/'  VARIABLE',6(TR5,A5)"};
constexpr Layout kCovarianceRow{"TR4,A5,':',6F10.5"};
constexpr Layout kCovarianceRowOfSeven{"TR4,A5,':',6F10.5/F10.5"};

// Both titles are padded to the 15 characters of the A15 field in the covariance heading, so
// either one fills it and starts in the same column.
constexpr std::string_view kRescaledTitle = "RESCALED       ";
constexpr std::string_view kNotRescaledTitle = "NOT RESCALED   ";

}  // namespace

ShownRow shownRow(const RunState& s, const ParameterRow& row, int i) {
  const double scale = s.paramScale[i];
  ShownRow r{row.value * scale, row.shift * scale, row.esd * scale, row.ratio, false};
  r.tooLarge = r.esd > kTooLargeEsd;
  if (i == kV0 && s.linearMode) {
    const ValueSigma edge = linearVolumeConvert(r.value, r.esd, LinearConversion::kVolumeToEdge);
    r.shift = edge.value - shownEdge(row.before * scale);
    r.value = edge.value;
    r.esd = edge.sigma;
    r.ratio = s.refined[kV0] == 1 ? r.shift / r.esd : 0.0;
  }
  return r;
}

namespace {

void writeResidualRow(const RunState& s, Console& c, const DataPoint& p) {
  const double volume = s.linearMode ? linearVolumeConvert(p.volume, 0.0, LinearConversion::kVolumeToEdge).value : p.volume;
  const double delta = p.pressure - p.pcalc;
  const bool mega = p.weight >= kMegaWeight;
  const double weight = mega ? p.weight / 1000000.0 : p.weight;
  if (s.thermalMode) {
    c.write(To::kConsoleThenLog, mega ? kThermalResidualRowMega : kThermalResidualRow, volume, p.temperature,
                        p.pressure, p.pcalc, delta, weight);
  } else {
    c.write(To::kConsoleThenLog, mega ? kResidualRowMega : kResidualRow, volume, p.pressure, p.pcalc, delta,
                        weight);
  }
}

// One matrix: its heading and a row per refined parameter, value(i, j) on packed positions.
template <class Value>
void writeMatrix(const RunState& s, Console& c, const FitOutcome& o, const Layout& heading, const Layout& row,
                 const Layout& rowOfSeven, std::string_view title, Value value) {
  const int n = o.n;
  ItemList items;
  if (!title.empty()) items.add(title);
  for (int m = 0; m < n; ++m) items.add(s.paramLabel[o.packed[m]]);
  c.writeItems(To::kConsoleThenLog, heading, items.view());
  for (int i = 0; i < n; ++i) {
    items.clear();
    items.add(s.paramLabel[o.packed[i]]);
    for (int j = 0; j < n; ++j) items.add(value(i, j));
    c.writeItems(To::kConsoleThenLog, n == kParamCount ? rowOfSeven : row, items.view());
  }
}

}  // namespace

void writeResidualTable(const RunState& s, Console& c) {
  const std::string_view column = s.linearMode ? "Aobs" : "Vobs";
  const Layout& heading = s.thermalMode ? kThermalResidualHeading : kResidualHeading;
  c.write(To::kLogThenConsole, heading, column);
  int onPage = 0;
  for (int k = 0; k < s.data.count; ++k) {
    writeResidualRow(s, c, s.data.point[k]);
    if (++onPage == kResidualPage) {
      pause(c, kFitPause);
      onPage = 0;
    }
  }
  pause(c, kFitPause);
}

void writeStatistics(const RunState& s, Console& c, int n, const FitStatistics& st) {
  c.write(To::kConsoleThenLog, kStatistics, n, s.data.count, st.ru, st.rw, st.chiSquared, st.weightedChiSquared,
                      st.sumSquares, st.weightedSumSquares, st.maxDelta);
}

void writeMatrices(const RunState& s, Console& c, const FitOutcome& o, double scale, bool rescaled) {
  const Matrix7& a = o.inverse;
  writeMatrix(s, c, o, kCorrelationHeading, kCorrelationRow, kCorrelationRowOfSeven, {},
              [&a](int i, int j) { return 100.0 * a[i][j] / std::sqrt(a[i][i]) / std::sqrt(a[j][j]); });
  // In display units: alpha0 x1e5, alpha1 x1e8 on both sides. In linear mode
  // the V0 row and column are those of the edge "ao": since dV = 3 a0^2 da, each
  // of their elements is divided by d = 3 a0^2 (the diagonal element by d twice),
  // with a0 the edge of the final table. The stored matrix stays in volume units.
  const double d = s.linearMode ? volumePerEdge(shownRow(s, o.last().rows[kV0], kV0).value) : 1.0;
  writeMatrix(s, c, o, kCovarianceHeading, kCovarianceRow, kCovarianceRowOfSeven,
              rescaled ? kRescaledTitle : kNotRescaledTitle, [&](int i, int j) {
                double x = scale * a[i][j] * s.paramScale[o.packed[i]] * s.paramScale[o.packed[j]];
                if (s.linearMode && o.packed[i] == kV0) x = x / d;
                if (s.linearMode && o.packed[j] == kV0) x = x / d;
                return x;
              });
}

}  // namespace velkor
