// A fit's rows and matrix in the units a reader sees: the display factors of
// the parameters, and for a cell-edge fit the edge a0 in place of V0.
#include "eos/units.h"
#include "velkor/report.h"

namespace velkor {

namespace {

// A shown ESD above this prints as TOO LARGE in the cycle tables.
constexpr double kTooLargeEsd = 100000.0;

}  // namespace

ShownRow shownRow(const FitResult& result, const CycleTable& table, int i, double scale) {
  const ParameterRow& row = table.rows[i];
  ShownRow r{row.value * scale, row.shift * scale, row.esd * scale, row.ratio, false};
  r.tooLarge = r.esd > kTooLargeEsd;
  if (i == kV0 && result.eos.linear) {
    const ValueSigma edge = linearVolumeConvert(r.value, r.esd, LinearConversion::kVolumeToEdge);
    r.shift = edge.value - shownEdge(row.before * scale);
    r.value = edge.value;
    r.esd = edge.sigma;
    r.ratio = result.refined[kV0] ? r.shift / r.esd : 0.0;
  }
  return r;
}

RefinedMatrix shownCovariance(const FitResult& result, const EosParams& scale) {
  // In the units of the shown rows on both sides. For a cell-edge fit the V0 row
  // and column are those of the edge: since dV = 3 a0^2 da, each of their
  // elements is divided by d = 3 a0^2 (the diagonal element by d twice), with a0
  // the edge of the final table.
  const RefinedMatrix& a = result.inverse;
  const bool linear = result.eos.linear;
  const double d = linear ? volumePerEdge(shownRow(result, result.last(), kV0, scale[kV0]).value) : 1.0;
  RefinedMatrix m{result.n};
  for (int i = 0; i < result.n; ++i) {
    for (int j = 0; j < result.n; ++j) {
      const int pi = result.packed[i];
      const int pj = result.packed[j];
      double x = result.fitScale * a(i, j) * scale[pi] * scale[pj];
      if (linear && pi == kV0) x = x / d;
      if (linear && pj == kV0) x = x / d;
      m(i, j) = x;
    }
  }
  return m;
}

}  // namespace velkor
