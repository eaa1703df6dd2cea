// FIT: the dialogue around the refinement engine. Per pass: the parameter entry
// for the starting values, the refine and weighting questions (which make the
// fit's problem), the family, weighting and initial values in the log, the
// engine and its report, and the choice to keep the result: only a kept fit
// reaches the run state.
#include "console/ask.h"
#include "console/log_file.h"
#include "fit/fit.h"
#include "params/params.h"
#include "report/fit_log.h"
#include "report/fit_report.h"

namespace velkor {

namespace {

constexpr std::string_view kFitTag = "  FITTING> ";

constexpr Layout kNoData{"/A11,' THERE ARE NO DATA LOADED - USE \"READ\"'"};
constexpr Layout kDataCount{"/A11,' THERE ARE ',I3,' DATA LOADED FROM FILE ',A30"};
constexpr Layout kMustOpenLog{"/A11,' YOU MUST OPEN A LOG FILE FOR LEAST-SQUARES'"};

constexpr Layout kSetRefined{"/A11,' SET REFINED PARAMETERS: '"};
constexpr Layout kAskRefine{"TR11,'REFINE ',A5,' (y/n)?',$"};
constexpr Layout kSelectWeighting{"/A11,' SELECT WEIGHTING SCHEME: '"};
constexpr Layout kAskSigma{"TR5,'SIGMAS FOR ',A1,' PRESENT, USE IN WEIGHTS <Y/N>?',$"};

constexpr Layout kAskUpdate{"//A11,' UPDATE EOS PARAMETERS (Y/N)? ',$"};
constexpr Layout kAskFurther{"/TR50,' FURTHER CALCULATIONS (Y/N)? ',$"};

// Each parameter the EoS can refine (those of its order and, in thermal mode,
// the three thermal ones) is offered; the answers say which are refined.
std::array<bool, kParamCount> askRefinedParameters(const RunState& s, Console& c) {
  const std::array<bool, kParamCount> refinable = refinableParameters(s.eos);
  std::array<bool, kParamCount> refine{};
  c.write(kSetRefined, kFitTag);
  for (int i = 0; i < kParamCount; ++i) {
    if (refinable[i]) refine[i] = askYesOrNo(c, kAskRefine, s.label(i));
  }
  return refine;
}

// Only the sigmas that the data file has are offered.
std::array<bool, 3> askWeighting(const RunState& s, Console& c) {
  std::array<bool, 3> use{};
  c.write(kSelectWeighting, kFitTag);
  for (int k = kSigP; k <= kSigV; ++k) use[k] = s.data.sigmaPresent[k] && askYesOrNo(c, kAskSigma, kSigmaLetter[k]);
  return use;
}

// A kept fit makes its covariance valid; after an error stop there is none
// for these parameters, so it is never marked valid (and the matrix of the
// last kept fit stays as it was, unused).
void keepFit(RunState& s, const FitProblem& problem, const FitResult& result) {
  s.eos = result.eos;
  s.refined = result.refined;
  s.shown = result.shown;
  s.sigmaInWeights = problem.sigmaInWeights;
  s.covarianceValid = result.completed();
  if (result.completed()) s.covariance = fullCovariance(result);
}

// One fit from the parameter entry to the update question. False when no
// parameters are loaded after the entry: FIT then returns to the prompt.
bool runPass(RunState& s, Console& c) {
  if (!parametersReady(s, c)) return false;
  FitProblem problem{.data = s.points(), .start = s.eos};
  problem.refine = askRefinedParameters(s, c);
  logFamily(c, problem);
  problem.sigmaInWeights = askWeighting(s, c);
  logWeighting(c, problem);
  logInitialValues(c, problem, s.entryChoseEdge);

  const FitResult result = fit(problem);
  writeFitReport(c, problem.data, result, s.entryChoseEdge);
  if (askYes(c, kAskUpdate, kFitTag)) {
    keepFit(s, problem, result);
  } else {
    s.covarianceValid = false;  // a discarded fit leaves no matrix for these parameters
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
  if (!c.logIsOpen()) {
    c.write(kMustOpenLog, kFitTag);
    openLogFile(c);
  }
  logHeading(c, s.data.fileName);
  do {
    if (!runPass(s, c)) return;
  } while (askYes(c, kAskFurther));
}

}  // namespace velkor
