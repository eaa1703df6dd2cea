// The tests between the orders of a series family: the extra-sum-of-squares F
// test of each pair, the closeness of the added parameter to the value the
// lower order implies, and the order the tests choose.
#pragma once

#include <vector>

#include "velkor/compare.h"

namespace velkor {

// The test of rows[lower] against rows[higher] (same family, higher order),
// without its verdict's words.
OrderTest orderTest(const std::vector<CompareRow>& rows, int lower, int higher, bool thermal);

// The order of a family from its rows (orders 2, 3, 4 in that order) and all
// tests, by closed testing (see OrderChoice): the lowest converged order whose
// Bonferroni test of its tests to the higher orders does not reject it, each
// reached only once every lower converged order is rejected. Without the
// verdict's words.
OrderChoice chooseOrder(const std::vector<CompareRow>& rows, const std::vector<OrderTest>& tests,
                        const std::vector<int>& familyRows);

}  // namespace velkor
