#include "compare/order_tests.h"

#include <algorithm>
#include <cmath>

#include "eos/family.h"
#include "velkor/distributions.h"

namespace velkor {

namespace {

// g' C g over the parameters of the gradient.
double quadraticForm(const Matrix7& c, const std::array<double, kParamCount>& g) {
  double sum = 0.0;
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) sum += g[i] * c[i][j] * g[j];
  }
  return sum;
}

// The covariance of the refined parameters (raw units) scaled by s^2 = S/(N - n)
// whatever VELKOR's rule for its ESDs: the fit stores s A^-1 with its own s.
Matrix7 scaledCovariance(const FitResult& r) {
  const double factor = r.statistics.weightedChiSquared / r.fitScale;
  Matrix7 c = fullCovariance(r);
  for (auto& row : c) {
    for (double& x : row) x *= factor;
  }
  return c;
}

// The ESD of value - implied from the F test's scale and from the matrix the
// table's ESDs come from (VELKOR's own s A^-1).
void setEsds(Closeness& c, const FitResult& high, const std::array<double, kParamCount>& gradient) {
  c.esd = std::sqrt(quadraticForm(scaledCovariance(high), gradient));
  c.tableEsd = std::sqrt(quadraticForm(fullCovariance(high), gradient));
}

// K' of order 3 against the K' that order 2 fixes: a constant.
Closeness kpCloseness(const FitResult& high, const Family& family) {
  Closeness c;
  c.made = true;
  c.parameter = kKp;
  c.value = high.eos.params[kKp];
  c.implied = family.orderTwoKp;
  std::array<double, kParamCount> gradient{};
  gradient[kKp] = 1.0;
  setEsds(c, high, gradient);
  return c;
}

// K'' of order 4 against g(K0, K'), the K'' the third-order truncation implies
// at the fourth-order K0 and K'. The difference d = K'' - g(K0, K') has the
// gradient (-dg/dK0, -dg/dK', 1); its derivatives come from central
// differences of the family's own g (exact for g quadratic in K' up to
// rounding; of relative error about 1e-10 in K0).
Closeness kppCloseness(const FitResult& high, const Family& family) {
  const double k0 = high.eos.params[kK0];
  const double kp = high.eos.params[kKp];
  const double hk0 = 1e-6 * k0;
  const double hkp = 1e-3;
  std::array<double, kParamCount> gradient{};
  gradient[kK0] = -(family.impliedKpp(kp, k0 + hk0) - family.impliedKpp(kp, k0 - hk0)) / (2.0 * hk0);
  gradient[kKp] = -(family.impliedKpp(kp + hkp, k0) - family.impliedKpp(kp - hkp, k0)) / (2.0 * hkp);
  gradient[kKpp] = 1.0;
  Closeness c;
  c.made = true;
  c.parameter = kKpp;
  c.value = high.eos.params[kKpp];
  c.implied = family.impliedKpp(kp, k0);
  setEsds(c, high, gradient);
  return c;
}

}  // namespace

OrderTest orderTest(const std::vector<CompareRow>& rows, int lower, int higher, bool thermal) {
  const CompareRow& low = rows[lower];
  const CompareRow& high = rows[higher];
  OrderTest t;
  t.family = low.family;
  t.lower = lower;
  t.higher = higher;
  t.name = low.name + " -> " + high.name;
  t.added = high.order - low.order == 2 ? "K' and K''" : high.order == 3 ? "K'" : "K''";
  if (thermal && high.order == 4) {
    t.status = TestStatus::kNotNested;
    return t;
  }
  const FitResult& lo = low.result;
  const FitResult& hi = high.result;
  if (lo.end != FitEnd::kConverged || hi.end != FitEnd::kConverged) return t;
  t.df1 = hi.n - lo.n;
  t.df2 = static_cast<int>(hi.data.size()) - hi.n;
  if (t.df1 <= 0 || t.df2 <= 0) return t;
  const double sLow = lo.statistics.weightedSumSquares;
  const double sHigh = hi.statistics.weightedSumSquares;
  const double f = (sLow - sHigh) / t.df1 / (sHigh / t.df2);
  if (std::isnan(f)) return t;  // both sums 0: the data fix neither
  t.f = f;
  t.status = TestStatus::kMade;
  t.p = fUpperTail(t.f, t.df1, t.df2);
  t.significant = t.p < kSignificance;
  if (high.order - low.order == 1) {
    const Family& family = familyOf(high.start.family);
    t.closeness = high.order == 3 ? kpCloseness(hi, family) : kppCloseness(hi, family);
    t.closeness.distance = (t.closeness.value - t.closeness.implied) / t.closeness.esd;
    t.closeness.tableDistance = (t.closeness.value - t.closeness.implied) / t.closeness.tableEsd;
    t.closeness.withinOneEsd = std::fabs(t.closeness.distance) <= 1.0;
  }
  return t;
}

// Closed testing on the nested hypotheses H(k), "order k suffices": H(j)
// implies H(k) for j < k, so every intersection of them is the H of its lowest
// order, and H(k) is rejected when the local tests of H(k) and of every lower
// H reject. Walking up the converged orders, each order's local test is the
// Bonferroni test of its F tests to the higher orders; the first order it does
// not reject is chosen. An order without a test made from it (the highest, or
// one whose higher fits failed or are not nested) is chosen when reached.
OrderChoice chooseOrder(const std::vector<CompareRow>& rows, const std::vector<OrderTest>& tests,
                        const std::vector<int>& familyRows) {
  OrderChoice choice;
  choice.family = rows[familyRows.front()].family;
  for (const int r : familyRows) {
    if (rows[r].result.end != FitEnd::kConverged) continue;
    OrderStep step;
    step.row = r;
    for (std::size_t i = 0; i < tests.size(); ++i) {
      if (tests[i].lower == r && tests[i].status == TestStatus::kMade) step.tests.push_back(static_cast<int>(i));
    }
    if (!step.tests.empty()) {
      step.level = kSignificance / static_cast<double>(step.tests.size());
      step.rejected = std::any_of(step.tests.begin(), step.tests.end(), [&](int i) { return tests[i].p < step.level; });
    }
    choice.decidedBy.insert(choice.decidedBy.end(), step.tests.begin(), step.tests.end());
    choice.steps.push_back(step);
    if (step.rejected) continue;
    choice.order = rows[r].order;
    choice.row = r;
    return choice;
  }
  return choice;
}

}  // namespace velkor
