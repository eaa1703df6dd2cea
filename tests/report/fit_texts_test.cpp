// The texts of a fit for a caller without a console: for the fits of the
// examples (P-V, P-V-T, cell edges) the console text is the part of a real
// session's output from the engine's report to the update question, and the log
// text is the log file that session writes; the message of every stop.
#include "velkor/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/session.h"
#include "support/stopped_fit.h"
#include "velkor/data.h"
#include "velkor/fit.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

struct ExampleFit {
  const char* name;
  const char* file;     // examples/<file>
  const char* answers;  // READ, FIT and its log, the entry, refine and weighting answers
  int pauses;           // after the final table, every 20 residual rows and the last
  std::string lastQuestion;  // the console's last words before the report
  // The problem the answers set: the start in raw units (alpha0 typed x1e5,
  // alpha1 x1e8, a cell edge cubed), refine and weighting as answered.
  Eos start;
  std::array<bool, kParamCount> refine;
  std::array<bool, 3> sigmas;
};

// The weighting line is ended on the console when sigmas are used: TR1/ writes
// a blank, ends the line and writes an empty one.
const std::string kSigmaVQuestion = "     SIGMAS FOR V PRESENT, USE IN WEIGHTS <Y/N>? \n\n";
const std::string kUpdateQuestion = "\n\n  FITTING>  UPDATE EOS PARAMETERS (Y/N)? ";

std::vector<ExampleFit> exampleFits() {
  Eos pv{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {74.5, 150.0, 4.5, 0.0, 0.0, 0.0, 0.0}};
  pv = withImpliedValues(pv);
  Eos pvt{.family = EosFamily::kBirchMurnaghan, .order = 3,
          .params = {289.5, 120.0, 4.5, 0.0, 2.5 / 100000.0, 0.5 / 100000000.0, -0.01}, .tref = 298.0,
          .thermal = true};
  pvt = withImpliedValues(pvt);
  const Eos edges{.family = EosFamily::kVinet, .order = 3, .params = {8.07 * 8.07 * 8.07, 180.0, 4.0, 0.0, 0.0, 0.0, 0.0},
                  .linear = true};
  return {
      {"P-V, third-order Birch-Murnaghan", "pv/pv.dat",
       "READ\npv.dat\nFIT\nfit.log\n0\n2\n3\n74.5\n150\n4.5\nn\ny\ny\ny\ny\ny\n", 2, kSigmaVQuestion, pv,
       {true, true, true, false, false, false, false}, {true, false, true}},
      {"P-V-T, thermal Birch-Murnaghan", "pvt/pvt.dat",
       "READ\npvt.dat\n298\nFIT\nfit.log\n0\n2\n3\n289.5\n120\n4.5\n2.5\n0.5\n-0.01\nn\ny\ny\ny\ny\ny\ny\ny\ny\ny\n", 3,
       kSigmaVQuestion, pvt, {true, true, true, false, true, true, true}, {true, true, true}},
      {"cell edges, Vinet, unit weights", "edges/edges.dat", "READ\nedges.dat\nFIT\nfit.log\n1\n3\n8.07\n180\n4\nn\ny\ny\ny\nn\nn\n",
       2, "     SIGMAS FOR V PRESENT, USE IN WEIGHTS <Y/N>?", edges, {true, true, true, false, false, false, false},
       {false, false, false}},
  };
}

// The points READ loads from the file: as read, temperatures settled against Tref.
std::vector<DataPoint> loaded(const std::string& path, const Eos& eos) {
  DataFile file = readDataFile(path);
  EXPECT_EQ(file.error, DataFileError::kNone) << path;
  settleTemperatures(file.points, isPvtData(file.points, file.hasTemperatures, eos.tref), eos.tref);
  return file.points;
}

class FitTexts : public testing::ScratchFolder {};

TEST_F(FitTexts, AreTheSessionsReportAndLog) {
  for (const ExampleFit& c : exampleFits()) {
    SCOPED_TRACE(c.name);
    const fs::path source = fs::path(VELKOR_TEST_DIR "/../examples") / c.file;
    fs::copy_file(source, source.filename(), fs::copy_options::overwrite_existing);
    fs::remove("fit.log");
    // Keep the fit, no further calculations, and leave.
    const std::string input = std::string(c.answers) + std::string(static_cast<std::size_t>(c.pauses), '\n') + "y\nn\nEXIT\n";
    const testing::SessionResult run = testing::runInMemory(input);
    ASSERT_EQ(run.status, 0);

    const std::vector<DataPoint> data = loaded(source.filename().string(), c.start);
    const FitProblem problem{.data = data, .start = c.start, .refine = c.refine, .sigmaInWeights = c.sigmas};
    const FitResult result = fit(problem);
    ASSERT_TRUE(result.completed());
    const velkor::FitTexts texts = fitTexts(problem, result, source.filename().string());

    EXPECT_NE(texts.console.find("RESULTS AFTER FINAL REFINEMENT CYCLE"), std::string::npos);
    EXPECT_NE(texts.console.find(c.start.linear ? "Aobs" : "Vobs"), std::string::npos);
    EXPECT_NE(texts.log.find("   RESULTS FROM CYCLE  1\n"), std::string::npos);
    // The console text sits in the session between the last weighting question and the update question.
    EXPECT_EQ(testing::countOf(run.out, c.lastQuestion + texts.console + kUpdateQuestion), 1u) << run.out << "\n----\n"
                                                                                           << texts.console;
    EXPECT_EQ(texts.log, testing::fileText("fit.log"));
  }
}

// The file name in the log heading is the first 30 characters of the one given.
TEST_F(FitTexts, TheLogHeadingShowsThirtyCharactersOfTheName) {
  const ExampleFit c = exampleFits()[0];
  const std::vector<DataPoint> data = loaded(VELKOR_TEST_DIR "/../examples/pv/pv.dat", c.start);
  const FitProblem problem{.data = data, .start = c.start, .refine = c.refine, .sigmaInWeights = c.sigmas};
  const FitResult result = fit(problem);
  const std::string name(40, 'n');
  const std::string log = fitTexts(problem, result, name).log;
  EXPECT_NE(log.find(std::string(30, 'n')), std::string::npos);
  EXPECT_EQ(log.find(std::string(31, 'n')), std::string::npos);
  EXPECT_EQ(fitTexts(problem, result, "pv.dat").log, fitTexts(problem, result, "pv.dat" + std::string(24, ' ')).log);
}

using testing::stopped;

// Each stop in the console's words, from the layouts of its message: each line
// without the blanks that place it, the leading empty line dropped.
TEST(StopMessage, EveryStopInTheConsolesWords) {
  struct Case {
    const char* name;
    FitResult result;
    std::string message;
  };
  std::vector<Case> cases;
  FitResult sigma = stopped(FitEnd::kSigmaError);
  sigma.sigmaDatum = 7;
  sigma.sigmaFromPressureOnly = true;
  // /' ***** ERROR IN DATAFILE: SIGMA FOR DATA POINT ',I3,' IS TOO SMALL OR ZERO'/' ***** LEAST-SQUARES CANNOT BE EXECUTED'
  const std::string sigmaText =
      "***** ERROR IN DATAFILE: SIGMA FOR DATA POINT   7 IS TOO SMALL OR ZERO\n***** LEAST-SQUARES CANNOT BE EXECUTED";
  cases.push_back({"sigma P", sigma, sigmaText});
  sigma.sigmaFromPressureOnly = false;
  cases.push_back({"effective variance", sigma, sigmaText});
  sigma.sigmaDatum = 123;
  cases.push_back({"datum 123", sigma,
                   "***** ERROR IN DATAFILE: SIGMA FOR DATA POINT 123 IS TOO SMALL OR ZERO\n"
                   "***** LEAST-SQUARES CANNOT BE EXECUTED"});
  FitResult pivot = stopped(FitEnd::kCholeskiError);
  pivot.choleski = CholeskiStatus::kNegativeSquareRoot;
  // TR1,'NEGATIVE SQUARE ROOT' then ' ****ERROR FROM SUBROUTINE CHOLESKI '
  cases.push_back({"negative pivot", pivot, "NEGATIVE SQUARE ROOT\n****ERROR FROM SUBROUTINE CHOLESKI"});
  pivot.choleski = CholeskiStatus::kZeroDiagonal;
  cases.push_back({"zero diagonal", pivot, "ZERO DIAGONAL ELEMENT\n****ERROR FROM SUBROUTINE CHOLESKI"});
  cases.push_back({"too few data", stopped(FitEnd::kTooFewData),
                   "***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS\n***** LEAST-SQUARES CANNOT BE EXECUTED"});
  FitResult diverged = stopped(FitEnd::kDiverged);
  diverged.cycles = 3;
  // /' ***** REFINEMENT DIVERGED IN CYCLE ',I2,': V0 OR K0 NOT POSITIVE OR NOT A NUMBER'/' ***** TRY OTHER STARTING VALUES'
  cases.push_back({"diverged in cycle 3", diverged,
                   "***** REFINEMENT DIVERGED IN CYCLE  3: V0 OR K0 NOT POSITIVE OR NOT A NUMBER\n"
                   "***** TRY OTHER STARTING VALUES"});
  diverged.cycles = 12;
  cases.push_back({"diverged in cycle 12", diverged,
                   "***** REFINEMENT DIVERGED IN CYCLE 12: V0 OR K0 NOT POSITIVE OR NOT A NUMBER\n"
                   "***** TRY OTHER STARTING VALUES"});
  cases.push_back({"converged", stopped(FitEnd::kConverged), ""});
  cases.push_back({"not converged", stopped(FitEnd::kNotConverged), ""});
  for (const Case& c : cases) EXPECT_EQ(stopMessage(c.result), c.message) << c.name;

  // A problem the engine does not define: the fault in its own words.
  const FitProblem bad{.data = {}, .start = Eos{.family = EosFamily{9}}, .refine = {}, .sigmaInWeights = {}};
  const FitResult invalid = fit(bad);
  ASSERT_EQ(invalid.end, FitEnd::kInvalidProblem);
  EXPECT_EQ(stopMessage(invalid), std::string(problemFault(bad)));
  EXPECT_FALSE(stopMessage(invalid).empty());
  // A result that no fit made, as compareEos keeps for a start that is not
  // valid: no fault, no words (and no string made of a null pointer).
  EXPECT_EQ(stopMessage(FitResult{}), "");
}

TEST(EndWords, OneLineForEveryEnd) {
  struct Case {
    FitEnd end;
    int cycles;
    int sigmaDatum;
    std::string words;
  };
  const std::vector<Case> cases{
      {FitEnd::kConverged, 1, 0, "converged in 1 cycle"},
      {FitEnd::kConverged, 5, 0, "converged in 5 cycles"},
      {FitEnd::kNotConverged, 15, 0,
       "not converged: the sum of |shift/ESD| did not fall below 1e-05 in 15 cycles; the values are those of "
       "the last cycle"},
      {FitEnd::kSigmaError, 0, 7, "sigma error: the sigma (or effective variance) of datum 7 is too small or zero "
                                  "for a weight"},
      // The stop came in the cycle after the last one with a table.
      {FitEnd::kCholeskiError, 2, 0,
       "CHOLESKI error: the normal matrix is not positive definite in cycle 3 (a parameter the data do not "
       "determine, or starting values far off)"},
      {FitEnd::kTooFewData, 0, 0, "too few data: a fit needs more data than refined parameters"},
      {FitEnd::kDiverged, 4, 0,
       "diverged in cycle 4: V0 or K0 not positive or a parameter not a number; the values are those before "
       "that cycle (try other starting values)"},
      {FitEnd::kCancelled, 3, 0, "stopped on request after 3 cycles: the result is not to be used"},
  };
  for (const Case& c : cases) {
    FitResult r = stopped(c.end);
    r.cycles = c.cycles;
    r.sigmaDatum = c.sigmaDatum;
    EXPECT_EQ(endWords(r), c.words) << c.words;
  }
  // A problem the engine does not define: its fault; a result no fit made: nothing.
  const FitProblem bad{.data = {}, .start = Eos{.family = EosFamily{9}}, .refine = {}, .sigmaInWeights = {}};
  EXPECT_EQ(endWords(fit(bad)), std::string(problemFault(bad)));
  EXPECT_EQ(endWords(FitResult{}), "");
}

}  // namespace
}  // namespace velkor
