// The tests between the orders of a series family: the extra-sum-of-squares F
// test of each pair, the closeness of the added parameter to the value the
// lower order implies, and the order the tests choose. Of the rows of a P-V
// comparison (CompareRow) or an E-V one (EnergyCompareRow): each reads a
// row's refinement, its EoS and the covariance of that EoS's parameters.
#pragma once

#include <vector>

#include "velkor/compare.h"
#include "velkor/energy_compare.h"

namespace velkor {

// The test of rows[lower] against rows[higher] (same family, higher order),
// without its verdict's words.
template <class Row>
OrderTest orderTest(const std::vector<Row>& rows, int lower, int higher, bool thermal);

// The order of a family from its rows (orders 2, 3, 4 in that order) and all
// tests, by closed testing (see OrderChoice): the lowest converged order whose
// Bonferroni test of its tests to the higher orders does not reject it, each
// reached only once every lower converged order is rejected. Without the
// verdict's words.
template <class Row>
OrderChoice chooseOrder(const std::vector<Row>& rows, const std::vector<OrderTest>& tests,
                        const std::vector<int>& familyRows);

// The covariance of a fit's EoS parameters by ParamIndex, raw units: that of a
// P-V fit over all seven (fullCovariance), and eosCovariance of an E-V fit.
inline Matrix7 eosCovarianceOf(const FitResult& result) { return fullCovariance(result); }
inline const Matrix7& eosCovarianceOf(const EnergyFitResult& result) { return result.eosCovariance; }

}  // namespace velkor
