/*
 * Writes the lines that open a fit's log: the data file, the EoS family, the weighting scheme and
 * the starting values. The functions keep no state, so the order of the calls is the order of the
 * log. All text goes to the log, except that the end of the weighting line also goes to the
 * console.
 */
#include "report/fit_log.h"

#include <optional>

#include "eos/family.h"
#include "report/item_list.h"
#include "velkor/families.h"

namespace velkor {

namespace {

constexpr Layout kLogHeading{
    "///80('*')//TR20,'OUTPUT FROM LEAST-SQUARES',' PORTION OF VELKOR'//'     P-V DATA FROM FILE: ',A30"};
constexpr Layout kLogFamily{"//TR5,A30"};
constexpr Layout kLogLinear{"TR5,'FITTED TO LINEAR DATA '"};
constexpr Layout kLogUnitWeights{"'    EQUATION FITTED WITH UNIT WEIGHTS FOR ALL DATA'"};
// The closing $ leaves the line open, so the sigma entries follow on it until kEndWeightLine.
constexpr Layout kLogWeightsFrom{"'    EQUATION FITTED WITH WEIGHTS DERIVED FROM',$"};
constexpr Layout kLogWeightSigma{"'\tSIGMA(',A1,') ',$"};  // a tab opens each entry
constexpr Layout kEndWeightLine{"TR1/"};
constexpr Layout kLogInitialValues{"//TR10,'INITIAL VALUES OF PARAMETERS:'//4(TR10,A5,F10.4,TR5,A45/)"};
constexpr Layout kLogThermalValues{"4(TR10,A5,F10.4,TR5,A45/)"};

}  // namespace

void logHeading(Sink& sink, std::string_view fileName) { sink.write(To::kLog, kLogHeading, fileName); }

void logFamily(Sink& sink, const FitProblem& problem) {
  sink.write(To::kLog, kLogFamily, familyName(problem.start.family));
  if (problem.start.linear) sink.write(To::kLog, kLogLinear);
}

void logWeighting(Sink& sink, const FitProblem& problem) {
  if (problem.sigmaInWeights == std::array<bool, 3>{false, false, false}) {
    sink.write(To::kLog, kLogUnitWeights);
    return;
  }
  sink.write(To::kLog, kLogWeightsFrom);
  for (int k = kSigP; k <= kSigV; ++k) {
    if (problem.sigmaInWeights[k]) sink.write(To::kLog, kLogWeightSigma, kSigmaLetter[k]);
  }
  sink.write(To::kConsoleThenLog, kEndWeightLine);  // ends the open log line
}

// The parameters of the order and the implied one of a truncated EoS (at most
// four), then the thermal ones. For a cell-edge EoS V0 is listed as the edge.
void logInitialValues(Sink& sink, const FitProblem& problem, bool edgeLabel) {
  const Eos& eos = problem.start;
  // A family and order without a parameter set list nothing, but the heading is still written.
  const std::optional<OrderParameters> used = parametersOfOrder(eos.family, eos.order);
  const int listed = used ? used->listed : 0;
  ItemList items;
  // Each parameter adds three items, label, value and description, matching one group of the
  // layout. Four parameters fill the 12 places of ItemList, which ignores further items.
  auto add = [&](int i) {
    items.add(parameterLabel(i, edgeLabel));
    items.add(displayValue(eos, i));
    items.add(kParameters[i].description);
  };
  for (int i = 0; i < listed; ++i) add(i);
  sink.writeItems(To::kLog, kLogInitialValues, items.view());
  if (eos.thermal) {
    // Without this the first list would be printed again and could leave no room for the thermal
    // parameters.
    items.clear();
    for (int i = kAlpha0; i <= kDKdT; ++i) add(i);
    sink.writeItems(To::kLog, kLogThermalValues, items.view());
  }
}

}  // namespace velkor
