// FIT: the dialogue around the refinement engine. Per pass: the parameter entry
// for the starting values, the refine and weighting questions, the family,
// weighting and initial values in the log, the engine and its report, and the
// choice to keep or discard the refined parameters.
#include <cmath>

#include "eos/eos.h"
#include "eos/family.h"
#include "fit/engine.h"
#include "fit/fit.h"
#include "fit/item_list.h"
#include "fit/report.h"
#include "params/params.h"
#include "console/ask.h"
#include "console/log_file.h"

namespace velkor {

namespace {

constexpr std::string_view kFitTag = "  FITTING> ";

constexpr Layout kNoData{"/A11,' THERE ARE NO DATA LOADED - USE \"READ\"'"};
constexpr Layout kDataCount{"/A11,' THERE ARE ',I3,' DATA LOADED FROM FILE ',A30"};
constexpr Layout kMustOpenLog{"/A11,' YOU MUST OPEN A LOG FILE FOR LEAST-SQUARES'"};
constexpr Layout kLogHeading{
    "///80('*')//TR20,'OUTPUT FROM LEAST-SQUARES',' PORTION OF VELKOR'//'     P-V DATA FROM FILE: ',A30"};

constexpr Layout kSetRefined{"/A11,' SET REFINED PARAMETERS: '"};
constexpr Layout kAskRefine{"TR11,'REFINE ',A5,' (y/n)?',$"};
constexpr Layout kSelectWeighting{"/A11,' SELECT WEIGHTING SCHEME: '"};
constexpr Layout kAskSigma{"TR5,'SIGMAS FOR ',A1,' PRESENT, USE IN WEIGHTS <Y/N>?',$"};
constexpr std::array<std::string_view, 3> kSigmaLetter{"P", "T", "V"};

constexpr Layout kLogFamily{"//TR5,A30"};
constexpr Layout kLogLinear{"TR5,'FITTED TO LINEAR DATA '"};
constexpr Layout kLogUnitWeights{"'    EQUATION FITTED WITH UNIT WEIGHTS FOR ALL DATA'"};
constexpr Layout kLogWeightsFrom{"'    EQUATION FITTED WITH WEIGHTS DERIVED FROM',$"};
constexpr Layout kLogWeightSigma{"'\tSIGMA(',A1,') ',$"};  // a tab opens each entry
constexpr Layout kEndWeightLine{"TR1/"};
constexpr Layout kLogInitialValues{"//TR10,'INITIAL VALUES OF PARAMETERS:'//4(TR10,A5,F10.4,TR5,A45/)"};
constexpr Layout kLogThermalValues{"4(TR10,A5,F10.4,TR5,A45/)"};

constexpr Layout kAskUpdate{"//A11,' UPDATE EOS PARAMETERS (Y/N)? ',$"};
constexpr Layout kAskFurther{"/TR50,' FURTHER CALCULATIONS (Y/N)? ',$"};

// Shown are the parameters of the order (V0, K0, then K' and K''), and in
// thermal mode the three thermal ones; each shown one may be refined.
void askRefinedParameters(RunState& s, Console& c) {
  s.refined.fill(0);
  s.shown.fill(false);
  for (int i = 0; i < parametersOfOrder(s.eosType, s.eosOrder).values; ++i) s.shown[i] = true;
  if (s.thermalMode) s.shown[kAlpha0] = s.shown[kAlpha1] = s.shown[kDKdT] = true;
  c.write(kSetRefined, kFitTag);
  for (int i = 0; i < kParamCount; ++i) {
    if (s.shown[i]) s.refined[i] = askYesOrNo(c, kAskRefine, s.paramLabel[i]) ? 1 : 0;
  }
}

// Only the sigmas that the data file has are offered.
void askWeighting(RunState& s, Console& c) {
  c.write(kSelectWeighting, kFitTag);
  for (int k = kSigP; k <= kSigV; ++k) {
    s.sigmaInWeights[k] = s.data.sigmaPresent[k] && askYesOrNo(c, kAskSigma, kSigmaLetter[k]);
  }
}

void logWeighting(RunState& s, Console& c) {
  if (s.sigmaInWeights == std::array<bool, 3>{false, false, false}) {
    c.write(To::kLog, kLogUnitWeights);
    return;
  }
  c.write(To::kLog, kLogWeightsFrom);
  for (int k = kSigP; k <= kSigV; ++k) {
    if (s.sigmaInWeights[k]) c.write(To::kLog, kLogWeightSigma, kSigmaLetter[k]);
  }
  c.write(To::kConsoleThenLog, kEndWeightLine);  // ends the open log line
}

// The starting values with their meaning and unit: the parameters of the order
// and the implied one of a truncated EoS (at most four), then the thermal ones.
// In linear mode V0 is listed as the cell edge; the stored V0 stays as it is.
void logInitialValues(const RunState& s, Console& c) {
  const int listed = parametersOfOrder(s.eosType, s.eosOrder).listed;
  ItemList items;
  auto add = [&](int i) {
    items.add(s.paramLabel[i]);
    items.add(displayValue(s, i));
    items.add(RunState::paramDescription[i]);
  };
  for (int i = 0; i < listed; ++i) add(i);
  c.writeItems(To::kLog, kLogInitialValues, items.view());
  if (s.thermalMode) {
    items.clear();
    for (int i = kAlpha0; i <= kDKdT; ++i) add(i);
    c.writeItems(To::kLog, kLogThermalValues, items.view());
  }
}

// One fit from the parameter entry to the update question. False when no
// parameters are loaded after the entry: FIT then returns to the prompt.
bool runPass(RunState& s, Console& c) {
  if (!parametersReady(s, c)) return false;
  const EosParams saved = s.params;
  askRefinedParameters(s, c);
  c.write(To::kLog, kLogFamily, s.currentFamilyName());
  if (s.linearMode) c.write(To::kLog, kLogLinear);
  askWeighting(s, c);
  logWeighting(s, c);
  logInitialValues(s, c);

  const FitOutcome outcome = refineParameters(s);
  writeFitReport(s, c, outcome);

  // A kept fit makes its covariance valid; after an error stop there is none
  // for these parameters, so it is never marked valid.
  if (askYes(c, kAskUpdate, kFitTag)) {
    s.covarianceValid = outcome.completed();
  } else {
    s.params = saved;
    s.covarianceValid = false;
  }
  return true;
}

}  // namespace

void runFit(RunState& s, Console& c) {
  if (!s.dataLoaded) {
    c.write(kNoData, kFitTag);
    return;
  }
  c.write(kDataCount, kFitTag, s.data.count, s.data.fileName);
  if (!s.logOpen) {
    c.write(kMustOpenLog, kFitTag);
    openLogFile(c);
    s.logOpen = true;
  }
  c.write(To::kLog, kLogHeading, s.data.fileName);
  do {
    if (!runPass(s, c)) return;
  } while (askYes(c, kAskFurther));
}

}  // namespace velkor
