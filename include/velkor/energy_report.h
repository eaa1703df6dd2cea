// The report of an E-V fit (velkor/energy_fit.h) in the layouts of the
// console's fit report, for every door: the form and the units, then either
// the words of a stop (stopMessage's, velkor/report.h) or the final parameter
// table (E0 in the energy unit of the data, V0 in A^3, K0 in GPa, K', K'' in
// 1/GPa), the residuals, the statistics and, for more than one refined
// parameter, the correlation and variance-covariance matrices; the same lines
// as cells (velkor/report.h) for a door that lays them out itself.
//
// Energies of a curve are large numbers that differ in their last digits, so
// what is measured against the scatter is written in thousandths of the
// energy unit (meV of eV data, mRy, mHa, and J/mol of kJ/mol data): the
// residuals delE and the largest of them, the sums of squares and chi-squared
// (of unit weights, the weighted ones too) in their squares, and E0's row and
// column of the variance-covariance matrix. There is no pause: an E-V fit is
// made by a door, not by a dialogue.
//
// Contract: pure formatting of what the result holds (the only arithmetic is
// the factor 1000 of those thousandths, and its square); lines end with '\n'
// and fixed-width fields keep their blanks.
#pragma once

#include <string>
#include <string_view>

#include "velkor/energy.h"
#include "velkor/energy_fit.h"
#include "velkor/report.h"

namespace velkor {

// The console's label of E0 in the tables, beside those of velkor/families.h.
inline constexpr std::string_view kEnergyE0Label = "Eo   ";

// The thousandth of an energy unit the report writes residuals in: "meV",
// "mRy", "mHa", "J/mol".
std::string_view milliEnergyUnitName(EnergyUnit unit);

// The report of the result of fitting `problem`, as one text.
std::string energyFitReport(const EnergyFitProblem& problem, const EnergyFitResult& result);

// Its tables as cells, in the order written:
//   "final"        per shown parameter (E0, V0, K0, K', K''): label, refined
//                  (0 or 1), value, shift, ESD, shift/ESD
//   "residuals"    per datum: V, Eobs, Ecalc, delE (in thousandths), the weight
//   "statistics"   one row: n, N, Ru, Rw, chi2, chi2w, the two sums of
//                  squares, the largest delE, each value of energy with its
//                  unit as the next cell (none for the weighted values of
//                  weights from sigma E, which are pure numbers)
//   "correlation"  per refined parameter: its label and its correlations in
//                  per cent (more than one parameter refined)
//   "covariance"   the same with the variance-covariance matrix
// A stopped fit has no section (its message: stopMessage).
ReportCells energyReportCells(const EnergyFitProblem& problem, const EnergyFitResult& result);

}  // namespace velkor
