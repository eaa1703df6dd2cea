// What the core gives of E-V data, for the module's tests to hold its numbers
// and texts to, bit for bit: a C++ program on velkor::core alone.
//
//   velkor_energy_values FILE UNIT [WEIGHTS]
//
// FILE holds one point per line, "V E" or "V E SIGMA" (numbers as
// Python's repr writes them), UNIT is the code of the energy unit (its place
// in kEnergyUnits), WEIGHTS "sigma" weighs by the sigmas. For each of the
// eight forms the program fits the data from their start (energyFitProblem,
// fitEnergy) and prints, numbers as C's %a writes them:
//   fit NAME END CYCLES N           (END the engine's name, spaces as '_')
//   values NAME x5                  the final table's values by EnergyParamIndex
//   esds NAME x5                    and ESDs (the console's rule)
//   never NAME x5                   the ESDs of withEsdScaling(kNever)
//   statistics NAME ru rw chi2 chi2w ssq wssq maxDelta
//   criteria NAME aic bic           informationCriteria
//   covariance NAME x(n*n)          over the refined parameters, in order
//   eoscov NAME x16                 eosCovariance, V0..K'' rows and columns
//   at NAME V E P sigmaP sigmaE     at each volume of AT below
//   measures NAME delta epsilon nu  against the form's BM3 fit
//   warning NAME TEXT               each of dominantWeight's note and sampledRangeNote
//   report NAME LINES               then LINES lines of energyFitReport
// or, where the data give no start,
//   refusal NAME TEXT
// and last "table LINES" and the lines of the comparison's text table
// (compareEnergyEos, compareTable with the name "data").
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velkor/velkor.h"

namespace {

using namespace velkor;

constexpr double kAt[] = {19.5, 20.45, 21.5};

struct Form {
  const char* name;
  EosFamily family;
  int order;
};
constexpr Form kForms[] = {
    {"M", EosFamily::kMurnaghan, 3},      {"BM2", EosFamily::kBirchMurnaghan, 2},
    {"BM3", EosFamily::kBirchMurnaghan, 3}, {"BM4", EosFamily::kBirchMurnaghan, 4},
    {"V", EosFamily::kVinet, 3},          {"NS2", EosFamily::kNaturalStrain, 2},
    {"NS3", EosFamily::kNaturalStrain, 3}, {"NS4", EosFamily::kNaturalStrain, 4},
};

void numbers(const char* key, const char* name, const double* x, int n) {
  std::printf("%s %s", key, name);
  for (int i = 0; i < n; ++i) std::printf(" %a", x[i]);
  std::printf("\n");
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

void block(const char* key, const char* name, const std::string& text) {
  const std::vector<std::string> all = lines(text);
  std::printf("%s %s %zu\n", key, name, all.size());
  for (const std::string& l : all) std::printf("%s\n", l.c_str());
}

std::string words(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velkor_energy_values FILE UNIT [sigma]\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<EnergyPoint> points;
  std::vector<double> sigmas;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    EnergyPoint p{};
    double s = 0.0;
    if (!(fields >> p.v >> p.e)) continue;
    if (fields >> s) sigmas.push_back(s);
    points.push_back(p);
  }
  const EnergyUnit unit = kEnergyUnits[static_cast<std::size_t>(std::stoi(argv[2]))].unit;
  const bool weighted = argc > 3 && std::string(argv[3]) == "sigma";

  std::vector<EnergyFitResult> results;
  for (const Form& form : kForms) {
    EnergyFitSetup setup = energyFitProblem(points, form.family, form.order, unit);
    setup.problem.sigmaInWeights = weighted;
    setup.problem.sigmaE = sigmas;
    if (!setup.refusal.empty()) {
      std::printf("refusal %s %s\n", form.name, setup.refusal.c_str());
      results.emplace_back();
      continue;
    }
    const EnergyFitResult r = fitEnergy(setup.problem);
    results.push_back(r);
    std::printf("fit %s %s %d %d\n", form.name, words(fitEndName(r.end)).c_str(), r.cycles, r.n);
    if (!r.completed()) {
      block("report", form.name, energyFitReport(setup.problem, r));
      continue;
    }
    double values[kEnergyParamCount], esds[kEnergyParamCount], never[kEnergyParamCount];
    const EnergyFitResult unscaled = withEsdScaling(r, EsdScaling::kNever);
    for (int i = 0; i < kEnergyParamCount; ++i) {
      values[i] = r.last().rows[i].value;
      esds[i] = r.last().rows[i].esd;
      never[i] = unscaled.last().rows[i].esd;
    }
    numbers("values", form.name, values, kEnergyParamCount);
    numbers("esds", form.name, esds, kEnergyParamCount);
    numbers("never", form.name, never, kEnergyParamCount);
    const FitStatistics& s = r.statistics;
    const double st[] = {s.ru, s.rw, s.chiSquared, s.weightedChiSquared, s.sumSquares, s.weightedSumSquares,
                         s.maxDelta};
    numbers("statistics", form.name, st, 7);
    const InformationCriteria ic = informationCriteria(r);
    const double criteria[] = {ic.aic, ic.bic};
    numbers("criteria", form.name, criteria, 2);
    std::vector<double> c;
    for (int i = 0; i < r.n; ++i)
      for (int j = 0; j < r.n; ++j) c.push_back(r.covariance(i, j));
    numbers("covariance", form.name, c.data(), static_cast<int>(c.size()));
    std::vector<double> e;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) e.push_back(r.eosCovariance[i][j]);
    numbers("eoscov", form.name, e.data(), 16);
    const EnergyCurve curve = energyCurveOf(r);
    for (const double v : kAt) {
      const double at[] = {v, energyAt(curve, v), pressureAt(r.eos, v, r.eos.tref),
                           pressureSigma(r.eos, r.eosCovariance, v, r.eos.tref), energySigmaAt(r, v)};
      numbers("at", form.name, at, 5);
    }
    const DominantWeight d = dominantWeight(points, r);
    if (d.found) std::printf("warning %s %s\n", form.name, d.note.c_str());
    const std::string range = sampledRangeNote(r);
    if (!range.empty()) std::printf("warning %s %s\n", form.name, range.c_str());
    block("report", form.name, energyFitReport(setup.problem, r));
  }
  // The measures of each form's curve against BM3's, both in eV.
  const EnergyFitResult& bm3 = results[2];
  for (std::size_t k = 0; k < results.size(); ++k) {
    const EnergyFitResult& r = results[k];
    if (!r.completed() || !bm3.completed()) continue;
    const auto inEv = [](const EnergyFitResult& x) {
      return energyCurveOf(x.eos, energyToEv(x.e0, x.unit), EnergyUnit::kElectronVolt);
    };
    const double m[] = {deltaGauge(inEv(r), inEv(bm3)), epsilonMeasure(inEv(r), inEv(bm3)),
                        nuMeasure(inEv(r), inEv(bm3))};
    numbers("measures", kForms[k].name, m, 3);
  }
  EnergyCompareProblem problem;
  problem.data = points;
  problem.unit = unit;
  problem.sigmaInWeights = weighted;
  problem.sigmaE = sigmas;
  block("table", "data", renderTable(compareTable(compareEnergyEos(problem), "data"), TableForm::kText));
  return 0;
}
