// The E-V fit through its public header: it gives back the parameters that
// made the data (every form, from the data's start and from one off by a few
// per cent), stays within a few ESDs of them on noisy data, is the exact
// least-squares third-order Birch-Murnaghan curve of realistic data sets with
// the ESDs of its Jacobian (mpmath, energy_fit_reference_values.py), weighs by
// sigma E and scales its ESDs by the rules of a P-V fit, stops as a P-V fit
// does and in its words, refuses what it cannot fit, says when its minimum
// leaves the volumes sampled, and leaves an EoS in GPa whose pressures,
// volumes, K and K' with their propagated ESDs are those of an independent
// propagation. No call writes its problem.
#include "velkor/energy_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/energy_data.h"
#include "engine/energy_fit_reference_values.h"
#include "velkor/report.h"

namespace velkor {
namespace {

namespace ref = test::energy_fit_reference;
using test::energyCurve;
using test::energyData;

constexpr EnergyUnit kEv = EnergyUnit::kElectronVolt;

// A silicon-like curve per atom: V0 20.45 A^3, K0 0.55 eV/A^3 (88.1 GPa), K'
// 4.3, K'' -9.5 A^3/eV (-0.059 /GPa, away from what a third order implies).
constexpr EosParams kParams{20.45, 0.55, 4.3, -9.5, 0.0, 0.0, 0.0};
constexpr double kE0 = -5.4239;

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

// The true parameters in the units of the result: V0, K0 in GPa, K', K'' in 1/GPa.
EosParams inGpa(const EnergyCurve& curve, EnergyUnit unit = kEv) {
  EosParams p = curve.eos.params;
  p[kK0] = bulkModulusToGpa(p[kK0], unit);
  p[kKpp] = bulkModulusFromGpa(p[kKpp], unit);
  return p;
}

// The problem's start in the units of the result, with what its truncation
// implies formed in those units.
Eos startInGpa(const EnergyFitProblem& problem) {
  Eos eos = problem.start.eos;
  eos.params = inGpa(problem.start, problem.unit);
  eos.kppRefined = problem.refine[kEnergyKpp];
  return withImpliedValues(eos);
}

// The parameters of the form (E0 as index -1 apart): V0, K0 and up to the order K', K''.
int formValues(const Eos& eos) { return parametersOfOrder(eos.family, eos.order)->values; }

// fitEnergy(), checking that the problem it was given comes back bit for bit.
EnergyFitResult fitUnwritten(const EnergyFitProblem& problem, const ParallelFor& parallel = nullptr) {
  const std::vector<EnergyPoint> data(problem.data.begin(), problem.data.end());
  const std::vector<double> sigmas(problem.sigmaE.begin(), problem.sigmaE.end());
  const EnergyFitProblem before = problem;
  const EnergyFitResult result = fitEnergy(problem, parallel);
  EXPECT_EQ(problem.data.data(), before.data.data());
  EXPECT_EQ(problem.sigmaE.data(), before.sigmaE.data());
  if (!data.empty()) {
    EXPECT_EQ(std::memcmp(data.data(), problem.data.data(), data.size() * sizeof(EnergyPoint)), 0);
  }
  if (!sigmas.empty()) {
    EXPECT_EQ(std::memcmp(sigmas.data(), problem.sigmaE.data(), sigmas.size() * sizeof(double)), 0);
  }
  EXPECT_EQ(std::memcmp(&problem.start.eos.params, &before.start.eos.params, sizeof(EosParams)), 0);
  EXPECT_EQ(std::memcmp(&problem.start.e0, &before.start.e0, sizeof(double)), 0);
  EXPECT_EQ(problem.refine, before.refine);
  return result;
}

// The ESD of a parameter of the result by EnergyParamIndex.
double esdOf(const EnergyFitResult& r, int parameter) { return r.last().rows[parameter].esd; }

// Exact data at 11 volumes within 6 %, weights of sigma E 0.1 meV (far above
// the rounding, so chi2w is below 1 and the ESDs are not rescaled: the shifts
// meet the limit once the parameters are found). From the data's start and
// from one off by 1 % in V0, 5 % in K0, K' and K'', 1 meV in E0.
TEST(EnergyFit, RecoversTheParametersThatMadeTheData) {
  for (const Form& form : kForms) {
    for (const bool offStart : {false, true}) {
      SCOPED_TRACE(std::string(form.name) + (offStart ? ", start off" : ", start from the data"));
      const EnergyCurve truth = energyCurve(form.family, form.order, kParams, kE0);
      const std::vector<EnergyPoint> data = energyData(truth, 11);
      const std::vector<double> sigmas(data.size(), 1e-4);
      EnergyFitSetup setup = energyFitProblem(data, form.family, form.order);
      ASSERT_EQ(setup.refusal, "");
      EnergyFitProblem& problem = setup.problem;
      problem.sigmaInWeights = true;
      problem.sigmaE = sigmas;
      if (offStart) {
        problem.start = truth;
        problem.start.e0 += 0.001;
        problem.start.eos.params[kV0] *= 1.01;
        for (int i : {kK0, kKp, kKpp}) problem.start.eos.params[i] *= 1.05;
      }
      const EnergyFitResult o = fitUnwritten(problem);
      ASSERT_EQ(o.end, FitEnd::kConverged);
      const int values = formValues(truth.eos);
      EXPECT_EQ(o.n, values + 1);
      EXPECT_EQ(o.eos.kppRefined, form.order == 4);
      EXPECT_NEAR(o.e0, kE0, 1e-12 * std::fabs(kE0));
      const EosParams expected = inGpa(truth);
      for (int i = 0; i < values; ++i) EXPECT_NEAR(o.eos.params[i], expected[i], 1e-9 * std::fabs(expected[i])) << i;
      // What the truncation implies comes with the refined values.
      const Eos implied = withImpliedValues(o.eos);
      EXPECT_EQ(o.eos.params, implied.params);
      EXPECT_TRUE(o.minimumSampled);
      EXPECT_EQ(sampledRangeNote(o), "");
    }
  }
}

// Eleven volumes within 6 % with noise of up to 0.05 meV (a fixed pattern),
// unit weights: every parameter of every form within three of its ESDs of the
// value that made the data.
TEST(EnergyFit, NoisyDataGiveTheParametersWithinAFewEsds) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const EnergyCurve truth = energyCurve(form.family, form.order, kParams, kE0);
    const std::vector<EnergyPoint> data = energyData(truth, 11, 0.06, 5e-5);
    const EnergyFitSetup setup = energyFitProblem(data, form.family, form.order);
    ASSERT_EQ(setup.refusal, "");
    const EnergyFitResult o = fitUnwritten(setup.problem);
    ASSERT_EQ(o.end, FitEnd::kConverged);
    EXPECT_TRUE(o.unitWeights);
    EXPECT_TRUE(o.last().rescaled);
    EXPECT_LE(std::fabs(o.e0 - kE0), 3.0 * esdOf(o, kEnergyE0));
    const EosParams expected = inGpa(truth);
    for (int i = 0; i < formValues(truth.eos); ++i) {
      const double esd = esdOf(o, i + kEnergyV0);
      EXPECT_GT(esd, 0.0) << i;
      EXPECT_LE(std::fabs(o.eos.params[i] - expected[i]), 3.0 * esd) << i;
    }
  }
}

struct ReferenceCase {
  const char* name;
  std::span<const ref::EnergyDatum> data;
  EnergyUnit unit;
  const ref::Minimum& minimum;
  std::span<const double> sigmas;  // empty: unit weights
  bool rescaled;
};

std::vector<EnergyPoint> pointsOf(std::span<const ref::EnergyDatum> data) {
  std::vector<EnergyPoint> points;
  for (const ref::EnergyDatum& d : data) points.push_back({d.v, d.e});
  return points;
}

// The third-order Birch-Murnaghan fit of realistic data sets (a Vinet curve
// with noise, per atom in eV and per cell in Ry near -7868 Ry) is their exact
// least-squares curve, with the ESDs of its Jacobian: unweighted (the ESDs
// scaled by chi-squared), and with sigmas below the scatter (chi2w 9.7, scaled)
// and above it (chi2w 0.15, not scaled). From the data's start (the
// least-squares cubic itself, a cycle away) and from the Vinet fit's result
// off by 1 % in V0 and 10 % in K0 and K'.
TEST(EnergyFit, ThirdOrderBirchMurnaghanIsTheExactLeastSquaresCurve) {
  const ReferenceCase cases[] = {
      {"per atom, eV, unit weights", ref::kPerAtom, kEv, ref::kPerAtomUnweighted, {}, true},
      {"per cell, Ry, unit weights", ref::kPerCell, EnergyUnit::kRydberg, ref::kPerCellUnweighted, {}, true},
      {"per atom, sigmas below the scatter", ref::kPerAtom, kEv, ref::kSmallSigmasWeighted, ref::kSmallSigmas, true},
      {"per atom, sigmas above the scatter", ref::kPerAtom, kEv, ref::kLargeSigmasWeighted, ref::kLargeSigmas, false},
  };
  for (const ReferenceCase& c : cases) {
    for (const bool fromVinet : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromVinet ? ", from the Vinet fit" : ", from the data"));
      const std::vector<EnergyPoint> data = pointsOf(c.data);
      EnergyFitSetup setup = energyFitProblem(data, EosFamily::kBirchMurnaghan, 3, c.unit);
      ASSERT_EQ(setup.refusal, "");
      EnergyFitProblem& problem = setup.problem;
      problem.sigmaInWeights = !c.sigmas.empty();
      problem.sigmaE = c.sigmas;
      if (fromVinet) {
        const EnergyFitSetup vinet = energyFitProblem(data, EosFamily::kVinet, 3, c.unit);
        const EnergyFitResult v = fitEnergy(vinet.problem);
        ASSERT_EQ(v.end, FitEnd::kConverged);
        problem.start = energyCurveOf(v);
        problem.start.eos.family = EosFamily::kBirchMurnaghan;
        problem.start.eos.params[kV0] *= 1.01;
        problem.start.eos.params[kK0] *= 0.9;
        problem.start.eos.params[kKp] *= 1.1;
      }
      const EnergyFitResult o = fitUnwritten(problem);
      ASSERT_EQ(o.end, FitEnd::kConverged);
      if (fromVinet) {
        EXPECT_GT(o.cycles, 2);
      }
      EXPECT_EQ(o.last().rescaled, c.rescaled);
      EXPECT_EQ(o.fitScale, c.rescaled ? o.statistics.weightedChiSquared : 1.0);
      const ref::Minimum& m = c.minimum;
      EXPECT_NEAR(o.eos.params[kV0], m.v0, 1e-8 * m.v0);
      EXPECT_NEAR(o.eos.params[kK0], m.k0, 1e-7 * m.k0);
      EXPECT_NEAR(o.eos.params[kKp], m.kp, 1e-6 * m.kp);
      // E0 to a millionth of its ESD, or to the rounding of a total energy.
      EXPECT_NEAR(o.e0, m.e0, 1e-6 * m.sE0 + std::ldexp(std::fabs(m.e0), -50));
      const double esds[] = {m.sE0, m.sV0, m.sK0, m.sKp};
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(esdOf(o, i), esds[i], 1e-6 * esds[i]) << i;
      for (std::size_t k = 0; k < data.size(); ++k) {
        EXPECT_EQ(o.data[k].weight, c.sigmas.empty() ? 1.0 : 1.0 / (c.sigmas[k] * c.sigmas[k])) << k;
      }
    }
  }
}

// What the result holds of a completed fit: E0 in the tables as the data count
// energies, the residuals and statistics over the energies counted from the
// lowest, the covariance of the EoS's parameters, the rows shown.
TEST(EnergyFit, TheResultOfACompletedFit) {
  const std::vector<EnergyPoint> data = pointsOf(ref::kPerCell);
  const EnergyFitSetup setup = energyFitProblem(data, EosFamily::kBirchMurnaghan, 3, EnergyUnit::kRydberg);
  const EnergyFitResult o = fitUnwritten(setup.problem);
  ASSERT_EQ(o.end, FitEnd::kConverged);
  EXPECT_EQ(o.unit, EnergyUnit::kRydberg);
  double lowest = data[0].e;
  for (const EnergyPoint& p : data) lowest = std::min(lowest, p.e);
  EXPECT_EQ(o.energyOrigin, lowest);
  EXPECT_EQ(o.last().rows[kEnergyE0].value, o.e0);
  EXPECT_EQ(o.volumeLow, data.front().v);
  EXPECT_EQ(o.volumeHigh, data.back().v);
  // The rows: E0, V0, K0, K' refined, K'' shown as the order implies it.
  EXPECT_EQ(o.shown, (std::array<bool, kParamCount>{true, true, true, true, true, false, false}));
  EXPECT_EQ(o.refined, (std::array<bool, kParamCount>{true, true, true, true, false, false, false}));
  EXPECT_EQ(o.packed[0], kEnergyE0);
  double sumAbs = 0.0, sumAbsRise = 0.0, sumSquares = 0.0;
  for (std::size_t k = 0; k < data.size(); ++k) {
    // The residual is formed from the rise above the lowest energy: within a
    // rounding of the total energy of E - calc.
    EXPECT_NEAR(o.data[k].residual, data[k].e - o.data[k].calc, 2e-12 * std::fabs(data[k].e)) << k;
    sumAbs += std::fabs(o.data[k].residual);
    sumAbsRise += std::fabs(data[k].e - lowest);
    sumSquares += o.data[k].residual * o.data[k].residual;
  }
  EXPECT_DOUBLE_EQ(o.statistics.ru, 100.0 * sumAbs / sumAbsRise);
  EXPECT_DOUBLE_EQ(o.statistics.sumSquares, sumSquares);
  EXPECT_DOUBLE_EQ(o.statistics.chiSquared, sumSquares / 5.0);
  EXPECT_EQ(o.statistics.weightedChiSquared, o.statistics.chiSquared);
  // The refinement's matrices are over the refined parameters in the order of
  // packed; eosCovariance holds the covariance of the form's by ParamIndex.
  ASSERT_EQ(o.covariance.n, o.n);
  ASSERT_EQ(o.correlation.n, o.n);
  const auto position = [&o](int parameter) {
    return static_cast<int>(std::find(o.packed.begin(), o.packed.begin() + o.n, parameter) - o.packed.begin());
  };
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) {
      const bool form = i <= kKpp && j <= kKpp;
      EXPECT_EQ(o.eosCovariance[i][j], form ? o.covariance(position(i + kEnergyV0), position(j + kEnergyV0)) : 0.0)
          << i << "," << j;
    }
  }
  for (int m = 0; m < o.n; ++m) {
    const int i = o.packed[m];
    EXPECT_NEAR(esdOf(o, i), std::sqrt(o.covariance(m, m)), 1e-12 * esdOf(o, i)) << i;
    EXPECT_DOUBLE_EQ(o.correlation(m, m), 1.0);
  }
  // The curve in the data's units gives the model energies of the final parameters.
  const EnergyCurve curve = energyCurveOf(o);
  EXPECT_EQ(curve.e0, o.e0);
  EXPECT_DOUBLE_EQ(curve.eos.params[kK0], bulkModulusFromGpa(o.eos.params[kK0], EnergyUnit::kRydberg));
  for (std::size_t k = 0; k < data.size(); ++k) EXPECT_NEAR(energyAt(curve, data[k].v), o.data[k].calc, 1e-9) << k;
}

// The same energies in eV, Ry, Ha and kJ/mol give the same curve: V0, K0 in
// GPa, K' as they are, E0 in each unit.
TEST(EnergyFit, EveryEnergyUnitGivesTheSameCurve) {
  const std::vector<EnergyPoint> ev = pointsOf(ref::kPerAtom);
  const EnergyFitResult base = fitEnergy(energyFitProblem(ev, EosFamily::kVinet, 3).problem);
  ASSERT_EQ(base.end, FitEnd::kConverged);
  for (const EnergyUnitName& unit : kEnergyUnits) {
    SCOPED_TRACE(unit.name);
    std::vector<EnergyPoint> data = ev;
    for (EnergyPoint& p : data) p.e = energyFromEv(p.e, unit.unit);
    const EnergyFitResult o = fitEnergy(energyFitProblem(data, EosFamily::kVinet, 3, unit.unit).problem);
    ASSERT_EQ(o.end, FitEnd::kConverged);
    EXPECT_NEAR(o.e0, energyFromEv(base.e0, unit.unit), 1e-12 * std::fabs(o.e0));
    for (int i : {kV0, kK0, kKp}) EXPECT_NEAR(o.eos.params[i], base.eos.params[i], 1e-9 * base.eos.params[i]) << i;
    EXPECT_NEAR(esdOf(o, kEnergyK0), esdOf(base, kEnergyK0), 1e-6 * esdOf(base, kEnergyK0));
  }
}

TEST(EnergyFit, EvaluationsOnThreadsGiveTheSameResult) {
  const ParallelFor onThreads = [](std::size_t count, const std::function<void(std::size_t)>& task) {
    std::vector<std::thread> threads;
    for (std::size_t part = 0; part < 3; ++part) {
      threads.emplace_back([&, part] {
        for (std::size_t i = count; i-- > 0;)
          if (i % 3 == part) task(i);
      });
    }
    for (std::thread& t : threads) t.join();
  };
  const EnergyCurve truth = energyCurve(EosFamily::kNaturalStrain, 4, kParams, kE0);
  std::vector<EnergyPoint> data = energyData(truth, 40, 0.1, 2e-5);
  std::vector<double> sigmas(data.size(), 3e-5);
  EnergyFitProblem problem = energyFitProblem(data, EosFamily::kNaturalStrain, 4).problem;
  problem.sigmaInWeights = true;
  problem.sigmaE = sigmas;
  problem.start.eos.params[kK0] *= 1.1;
  const auto same = [](const EnergyFitResult& a, const EnergyFitResult& b) {
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.cycles, b.cycles);
    EXPECT_EQ(a.sigmaDatum, b.sigmaDatum);
    EXPECT_EQ(std::memcmp(a.eos.params.data(), b.eos.params.data(), sizeof a.eos.params), 0);
    EXPECT_EQ(std::memcmp(&a.e0, &b.e0, sizeof a.e0), 0);
    EXPECT_EQ(a.covariance.n, b.covariance.n);
    EXPECT_EQ(std::memcmp(&a.covariance.block, &b.covariance.block, sizeof a.covariance.block), 0);
    EXPECT_EQ(std::memcmp(&a.statistics, &b.statistics, sizeof a.statistics), 0);
    ASSERT_EQ(a.data.size(), b.data.size());
    EXPECT_EQ(std::memcmp(a.data.data(), b.data.data(), a.data.size() * sizeof(DatumFit)), 0);
  };
  const EnergyFitResult plain = fitEnergy(problem);
  ASSERT_EQ(plain.end, FitEnd::kConverged);
  same(fitUnwritten(problem, onThreads), plain);
  sigmas[12] = sigmas[30] = 0.0;
  const EnergyFitResult stopped = fitEnergy(problem);
  ASSERT_EQ(stopped.end, FitEnd::kSigmaError);
  EXPECT_EQ(stopped.sigmaDatum, 13);
  same(fitUnwritten(problem, onThreads), stopped);
}

// Exact data with unit weights: chi-squared is rounding, the ESDs with it, and
// the shifts are of their size; the fit runs fifteen cycles and is reported
// like a converged one.
TEST(EnergyFit, StopsAfterFifteenCyclesWithoutConvergence) {
  const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 3, kParams, kE0);
  const std::vector<EnergyPoint> data = energyData(truth, 9);
  const EnergyFitResult o = fitUnwritten(energyFitProblem(data, EosFamily::kBirchMurnaghan, 3).problem);
  EXPECT_EQ(o.end, FitEnd::kNotConverged);
  EXPECT_TRUE(o.completed());
  EXPECT_EQ(o.cycles, kMaxCycles);
  EXPECT_EQ(stopMessage(o), "");
  EXPECT_DOUBLE_EQ(o.statistics.chiSquared, o.statistics.sumSquares / 5.0);
}

struct StopCase {
  const char* name;
  void (*setUp)(std::vector<EnergyPoint>&, std::vector<double>&, EnergyFitProblem&);
  FitEnd end;
  int cycles;  // the tables kept
  int datum;   // sigma errors: the point named
  CholeskiStatus choleski;
  const char* message;  // stopMessage: the P-V fit's words
};

// Each stop of a P-V fit, on E-V data: the result says how, keeps the
// starting values (a diverged cycle's table kept, its shifts undone), has no
// statistics and no matrices, and its message is a P-V fit's. The words, from
// the layouts:
//   /' ***** ERROR IN DATAFILE: SIGMA FOR DATA POINT ',I3,' IS TOO SMALL OR ZERO'/' ***** LEAST-SQUARES CANNOT BE EXECUTED'
//   /' ***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS'/' ***** LEAST-SQUARES CANNOT BE EXECUTED'
//   TR1,'ZERO DIAGONAL ELEMENT' and TR1,'NEGATIVE SQUARE ROOT', then ' ****ERROR FROM SUBROUTINE CHOLESKI '
//   /' ***** REFINEMENT DIVERGED IN CYCLE ',I2,': V0 OR K0 NOT POSITIVE OR NOT A NUMBER'/' ***** TRY OTHER STARTING VALUES'
TEST(EnergyFit, StopsAsAPressureFitDoesAndInItsWords) {
  const StopCase cases[] = {
      {"sigma E of 0",
       [](std::vector<EnergyPoint>&, std::vector<double>& s, EnergyFitProblem&) { s[2] = 0.0; },
       FitEnd::kSigmaError, 0, 3, CholeskiStatus::kInverted,
       "***** ERROR IN DATAFILE: SIGMA FOR DATA POINT   3 IS TOO SMALL OR ZERO\n"
       "***** LEAST-SQUARES CANNOT BE EXECUTED"},
      {"sigma E the largest double below 1e-9",
       [](std::vector<EnergyPoint>&, std::vector<double>& s, EnergyFitProblem&) { s[8] = std::nextafter(1e-9, 0.0); },
       FitEnd::kSigmaError, 0, 9, CholeskiStatus::kInverted,
       "***** ERROR IN DATAFILE: SIGMA FOR DATA POINT   9 IS TOO SMALL OR ZERO\n"
       "***** LEAST-SQUARES CANNOT BE EXECUTED"},
      {"as many refined parameters as points",
       [](std::vector<EnergyPoint>& d, std::vector<double>& s, EnergyFitProblem&) {
         d.resize(4);
         s.resize(4);
       },
       FitEnd::kTooFewData, 0, 0, CholeskiStatus::kInverted,
       "***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS\n***** LEAST-SQUARES CANNOT BE EXECUTED"},
      {"no points",
       [](std::vector<EnergyPoint>& d, std::vector<double>& s, EnergyFitProblem&) {
         d.clear();
         s.clear();
       },
       FitEnd::kTooFewData, 0, 0, CholeskiStatus::kInverted,
       "***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS\n***** LEAST-SQUARES CANNOT BE EXECUTED"},
      // At V = V0 the strain is 0 and so is dE/dK' = (9/2) K0 V0 f^3.
      {"every point at V0, K' refined",
       [](std::vector<EnergyPoint>& d, std::vector<double>&, EnergyFitProblem& p) {
         for (std::size_t k = 0; k < d.size(); ++k) d[k] = {kParams[kV0], kE0 + 1e-4 * static_cast<double>(k)};
         p.refine = {true, false, false, true, false};
       },
       FitEnd::kCholeskiError, 0, 0, CholeskiStatus::kZeroDiagonal,
       "ZERO DIAGONAL ELEMENT\n****ERROR FROM SUBROUTINE CHOLESKI"},
      // A volume that is not a number gives an energy and derivatives that are not.
      {"a volume that is not a number",
       [](std::vector<EnergyPoint>& d, std::vector<double>&, EnergyFitProblem&) { d[4].v = NAN; },
       FitEnd::kCholeskiError, 0, 0, CholeskiStatus::kNegativeSquareRoot,
       "NEGATIVE SQUARE ROOT\n****ERROR FROM SUBROUTINE CHOLESKI"},
      // An energy that is not a number gives shifts that are not.
      {"an energy that is not a number",
       [](std::vector<EnergyPoint>& d, std::vector<double>&, EnergyFitProblem&) { d[6].e = NAN; },
       FitEnd::kDiverged, 1, 0, CholeskiStatus::kInverted,
       "***** REFINEMENT DIVERGED IN CYCLE  1: V0 OR K0 NOT POSITIVE OR NOT A NUMBER\n"
       "***** TRY OTHER STARTING VALUES"},
      // V0 above every volume sampled and K0 a tenth of the data's: the first
      // shifts take K0 below 0.
      {"a start far from the data",
       [](std::vector<EnergyPoint>&, std::vector<double>&, EnergyFitProblem& p) {
         p.start.eos.params[kV0] = 24.0;
         p.start.eos.params[kK0] = 0.05;
       },
       FitEnd::kDiverged, 1, 0, CholeskiStatus::kInverted,
       "***** REFINEMENT DIVERGED IN CYCLE  1: V0 OR K0 NOT POSITIVE OR NOT A NUMBER\n"
       "***** TRY OTHER STARTING VALUES"},
      {"a start that diverges in cycle 3",
       [](std::vector<EnergyPoint>&, std::vector<double>&, EnergyFitProblem& p) {
         p.start.eos.params[kV0] = 17.0;
         p.start.eos.params[kK0] = 0.2;
         p.start.eos.params[kKp] = 1.0;
       },
       FitEnd::kDiverged, 3, 0, CholeskiStatus::kInverted,
       "***** REFINEMENT DIVERGED IN CYCLE  3: V0 OR K0 NOT POSITIVE OR NOT A NUMBER\n"
       "***** TRY OTHER STARTING VALUES"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 3, kParams, kE0);
    std::vector<EnergyPoint> data = energyData(truth, 9, 0.06, 5e-5);
    std::vector<double> sigmas(data.size(), 1e-4);
    EnergyFitProblem problem;
    problem.start = truth;
    problem.refine = refinableEnergyParameters(EosFamily::kBirchMurnaghan, 3);
    problem.sigmaInWeights = true;
    c.setUp(data, sigmas, problem);
    problem.data = data;
    problem.sigmaE = sigmas;
    const EnergyFitResult o = fitUnwritten(problem);
    EXPECT_EQ(o.end, c.end);
    EXPECT_FALSE(o.completed());
    EXPECT_EQ(o.cycles, c.cycles);
    EXPECT_EQ(o.sigmaDatum, c.datum);
    EXPECT_EQ(o.sigmaFromPressureOnly, c.end == FitEnd::kSigmaError);
    EXPECT_EQ(o.choleski, c.choleski);
    EXPECT_EQ(o.fault, nullptr);
    EXPECT_EQ(stopMessage(o), c.message);
    // The parameters of the last completed cycle: the start before any, else
    // those the diverged cycle started from.
    if (o.cycles <= 1) {
      EXPECT_EQ(o.eos.params, startInGpa(problem).params);
      EXPECT_EQ(o.e0, problem.start.e0);
    }
    if (o.cycles > 0) {
      const CycleTable& diverged = o.last();
      EXPECT_EQ(o.e0, diverged.rows[kEnergyE0].before);
      for (int i = kV0; i <= kKpp; ++i) EXPECT_EQ(o.eos.params[i], diverged.rows[i + kEnergyV0].before) << i;
    }
    EXPECT_EQ(o.covariance, RefinedMatrix{});
    EXPECT_EQ(o.eosCovariance, Matrix7{});
    EXPECT_EQ(o.statistics.sumSquares, 0.0);
    EXPECT_FALSE(o.minimumSampled);
  }
}

struct FaultCase {
  const char* name;
  void (*setUp)(EnergyFitProblem&);
  const char* fault;
};

// Problems the fit does not define: nothing is computed, the result holds the
// start (in GPa), and energyProblemFault names the fault.
TEST(EnergyFit, InvalidProblemsAreRefusedBeforeAnyCycle) {
  const FaultCase cases[] = {
      {"family 5", [](EnergyFitProblem& p) { p.start.eos.family = static_cast<EosFamily>(5); },
       "the family code is not 1 to 4"},
      {"Vinet of order 4", [](EnergyFitProblem& p) { p.start.eos.family = EosFamily::kVinet; p.start.eos.order = 4; },
       "the order is not one the family has"},
      {"K'' refined at order 3", [](EnergyFitProblem& p) { p.refine[kEnergyKpp] = true; },
       "a refined parameter is not one the E(V) form has"},
      {"K' refined at order 2", [](EnergyFitProblem& p) { p.start.eos.order = 2; },
       "a refined parameter is not one the E(V) form has"},
      {"energy unit 9", [](EnergyFitProblem& p) { p.unit = static_cast<EnergyUnit>(9); },
       "the energy unit is not one of eV, Ry, Ha, kJ/mol"},
      {"sigmas of fewer points", [](EnergyFitProblem& p) { p.sigmaInWeights = true; p.sigmaE = p.sigmaE.first(8); },
       "sigma E is not given for every point"},
      {"K0 of 0", [](EnergyFitProblem& p) { p.start.eos.params[kK0] = 0.0; },
       "the start is not a minimum: V0 and K0 are not positive numbers"},
      {"K0 below 0: a maximum", [](EnergyFitProblem& p) { p.start.eos.params[kK0] = -0.55; },
       "the start is not a minimum: V0 and K0 are not positive numbers"},
      {"V0 not a number", [](EnergyFitProblem& p) { p.start.eos.params[kV0] = NAN; },
       "the start is not a minimum: V0 and K0 are not positive numbers"},
      {"K' infinite", [](EnergyFitProblem& p) { p.start.eos.params[kKp] = INFINITY; },
       "a starting value is not a number"},
      {"E0 not a number", [](EnergyFitProblem& p) { p.start.e0 = NAN; }, "a starting value is not a number"},
  };
  const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 3, kParams, kE0);
  const std::vector<EnergyPoint> data = energyData(truth, 9, 0.06, 5e-5);
  const std::vector<double> sigmas(data.size(), 1e-4);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    EnergyFitProblem problem{.data = data, .start = truth, .refine = {true, true, true, true, false}, .sigmaE = sigmas};
    c.setUp(problem);
    ASSERT_NE(energyProblemFault(problem), nullptr);
    EXPECT_EQ(std::string(energyProblemFault(problem)), c.fault);
    const EnergyFitResult o = fitUnwritten(problem);
    EXPECT_EQ(o.end, FitEnd::kInvalidProblem);
    EXPECT_EQ(o.fault, energyProblemFault(problem));
    EXPECT_EQ(stopMessage(o), c.fault);
    EXPECT_EQ(o.cycles, 0);
    EXPECT_TRUE(o.data.empty());
    EXPECT_EQ(std::memcmp(&o.e0, &problem.start.e0, sizeof o.e0), 0);
    const Eos start = startInGpa(problem);
    EXPECT_EQ(std::memcmp(&o.eos.params, &start.params, sizeof(EosParams)), 0);
  }
  EnergyFitProblem valid{.data = data, .start = truth, .refine = {true, true, true, true, false}, .sigmaE = {}};
  EXPECT_EQ(energyProblemFault(valid), nullptr);
}

struct RefusalCase {
  const char* name;
  std::vector<EnergyPoint> data;
  EosFamily family;
  int order;
  const char* refusal;
};

// The data give no start: energyFitProblem says why in energyStart's words,
// and the problem's start (not-a-number) is refused by the fit.
TEST(EnergyFit, DataThatGiveNoStartAreRefusedInEnergyStartsWords) {
  const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 3, kParams, kE0);
  std::vector<EnergyPoint> rising = energyData(truth, 9, 0.06);
  for (EnergyPoint& p : rising) p.e = -p.v;  // falls all the way: no point of zero slope
  // Nine volumes from 0.80 to 0.92 V0: the energies fall all the way, their
  // cubic has its minimum beyond them.
  std::vector<EnergyPoint> oneSide;
  for (int k = 0; k < 9; ++k) {
    const double v = kParams[kV0] * (0.80 + 0.015 * k);
    oneSide.push_back({v, energyAt(truth, v)});
  }
  const RefusalCase cases[] = {
      {"three points for four parameters", energyData(truth, 3), EosFamily::kBirchMurnaghan, 3,
       "too few points for the E(V) of Birch-Murnaghan order 3: 3 given, and its 4 parameters (E0, V0, K0, K') need "
       "at least 4"},
      {"energies with no minimum", rising, EosFamily::kVinet, 3,
       "the energies have no minimum: the least-squares cubic in V^(-2/3) has no point of zero slope and positive "
       "curvature"},
      {"a minimum outside the volumes sampled", oneSide, EosFamily::kBirchMurnaghan, 4, nullptr},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EnergyFitSetup setup = energyFitProblem(c.data, c.family, c.order);
    Eos shape;
    shape.family = c.family;
    shape.order = c.order;
    EXPECT_EQ(setup.refusal, energyStart(c.data, shape).refusal);
    if (c.refusal != nullptr) {
      EXPECT_EQ(setup.refusal, c.refusal);
    } else {
      EXPECT_TRUE(setup.refusal.starts_with("the minimum of the least-squares cubic in V^(-2/3) lies at V = "))
          << setup.refusal;
      EXPECT_TRUE(setup.refusal.ends_with(", outside the volumes sampled (16.36 to 18.814)")) << setup.refusal;
    }
    const EnergyFitResult o = fitEnergy(setup.problem);
    EXPECT_EQ(o.end, FitEnd::kInvalidProblem);
    EXPECT_EQ(std::string(o.fault), "the start is not a minimum: V0 and K0 are not positive numbers");
  }
}

// A fit from a given start whose minimum lies beyond the volumes sampled is
// made and said: minimumSampled false, and the note with V0 and the range.
TEST(EnergyFit, AMinimumOutsideTheVolumesSampledIsSaid) {
  const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 3, kParams, kE0);
  std::vector<EnergyPoint> data;
  std::vector<double> sigmas;
  for (int k = 0; k < 9; ++k) {
    const double v = kParams[kV0] * (0.80 + 0.015 * k);
    data.push_back({v, energyAt(truth, v)});
    sigmas.push_back(1e-4);
  }
  EnergyFitProblem problem{.data = data,
                           .start = truth,
                           .refine = refinableEnergyParameters(EosFamily::kBirchMurnaghan, 3),
                           .sigmaInWeights = true,
                           .sigmaE = sigmas};
  problem.start.eos.params[kK0] *= 1.05;
  const EnergyFitResult o = fitUnwritten(problem);
  ASSERT_EQ(o.end, FitEnd::kConverged);
  EXPECT_NEAR(o.eos.params[kV0], kParams[kV0], 1e-9 * kParams[kV0]);
  EXPECT_FALSE(o.minimumSampled);
  EXPECT_EQ(o.volumeLow, data.front().v);
  EXPECT_EQ(o.volumeHigh, data.back().v);
  EXPECT_EQ(sampledRangeNote(o),
            "the minimum of the fitted curve lies at V0 = 20.45, outside the volumes sampled (16.36 to 18.814): V0, "
            "K0 and the rest are an extrapolation of the curve beyond the data");
}

// The EoS a fit leaves gives pressures in GPa: P = -dE/dV of the fitted curve
// (a central difference of the energies, converted), and the propagated sigma
// of P is that of the gradient formed by central differences of P in V0, K0,
// K', K'' with the fit's covariance.
TEST(EnergyFit, PressuresAndTheirSigmasFromTheFittedEos) {
  const std::vector<EnergyPoint> data = pointsOf(ref::kPerAtom);
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const EnergyFitResult o = fitEnergy(energyFitProblem(data, form.family, form.order).problem);
    ASSERT_EQ(o.end, FitEnd::kConverged);
    const EnergyCurve curve = energyCurveOf(o);
    for (const double v : {14.0, 15.5288, 16.52, 17.5112}) {
      SCOPED_TRACE(v);
      const double h = 1e-4 * v;
      const double slope = (energyAt(curve, v + h) - energyAt(curve, v - h)) / (2.0 * h);
      const double p = pressureAt(o.eos, v, o.eos.tref);
      EXPECT_NEAR(p, -bulkModulusToGpa(slope, kEv), 1e-6 * std::max(1.0, std::fabs(p)));
      std::array<double, kParamCount> g{};
      for (int i = 0; i < formValues(o.eos); ++i) {
        Eos plus = o.eos, minus = o.eos;
        const double step = 1e-6 * std::fabs(o.eos.params[i]);
        plus.params[i] += step;
        minus.params[i] -= step;
        g[i] = (pressureAt(plus, v, plus.tref) - pressureAt(minus, v, minus.tref)) / (2.0 * step);
      }
      double variance = 0.0;
      for (int i = 0; i < kParamCount; ++i)
        for (int j = 0; j < kParamCount; ++j) variance += g[i] * o.eosCovariance[i][j] * g[j];
      const double sigma = pressureSigma(o.eos, o.eosCovariance, v, o.eos.tref);
      EXPECT_NEAR(sigma, std::sqrt(variance), 1e-5 * std::sqrt(variance));
    }
  }
}

// The volume, K and K' at a pressure with the covariance of V0, K0 and K'
// propagated (derivedQuantityCovariance) against an independent propagation:
// at constant P, dV/dq = -(dP/dq) / (dP/dV) with both derivatives central
// differences of P(V), and dK/dq = (dK/dq at V) + (dK/dV) dV/dq, dK' alike.
// Two errors of derivedQuantityCovariance's differences bound the agreement:
// its volume search stops at a pressure residual of 1e-5 P (at P = 0 the
// volume is V0 itself), and K' without a closed form (Vinet, Natural Strain)
// is a central difference of K. The sigmas agree to 1e-3 at a few GPa (3e-4
// is the largest difference here, K' of Vinet at 6 GPa) and to 5e-6 at P = 0.
TEST(EnergyFit, VolumesAndModuliAtAPressureWithTheirSigmas) {
  const std::vector<EnergyPoint> data = pointsOf(ref::kPerAtom);
  for (const Form& form : {kForms[0], kForms[2], kForms[4], kForms[6]}) {
    SCOPED_TRACE(form.name);
    const EnergyFitResult o = fitEnergy(energyFitProblem(data, form.family, form.order).problem);
    ASSERT_EQ(o.end, FitEnd::kConverged);
    const double t = o.eos.tref;
    for (const double pressure : {0.0, 2.0, 6.0}) {
      SCOPED_TRACE(pressure);
      const double v = volumeAt(o.eos, pressure, t);
      const auto at = [&](const Eos& e, double volume) {
        return std::array<double, 3>{pressureAt(e, volume, t), bulkModulusAt(e, volume, t),
                                     bulkModulusPrimeAt(e, volume, t)};
      };
      const double hv = 1e-5 * v;
      const std::array<double, 3> up = at(o.eos, v + hv), down = at(o.eos, v - hv);
      std::array<std::array<double, kParamCount>, 3> d{};
      for (int j = kV0; j <= kKp; ++j) {
        Eos plus = o.eos, minus = o.eos;
        const double step = 1e-6 * o.eos.params[j];
        plus.params[j] += step;
        minus.params[j] -= step;
        const std::array<double, 3> a = at(plus, v), b = at(minus, v);
        const double dvdq = -((a[0] - b[0]) / (2.0 * step)) / ((up[0] - down[0]) / (2.0 * hv));
        d[0][j] = dvdq;
        for (int q = 1; q < 3; ++q) d[q][j] = (a[q] - b[q]) / (2.0 * step) + (up[q] - down[q]) / (2.0 * hv) * dvdq;
      }
      const Matrix7 c = derivedQuantityCovariance(o.eos, o.eosCovariance, pressure, t);
      const double tolerance = pressure == 0.0 ? 5e-6 : 1e-3;
      for (int q = 0; q < 3; ++q) {
        double variance = 0.0;
        for (int i = 0; i < kParamCount; ++i)
          for (int j = 0; j < kParamCount; ++j) variance += d[q][i] * o.eosCovariance[i][j] * d[q][j];
        EXPECT_NEAR(std::sqrt(c[q][q]), std::sqrt(variance), tolerance * std::sqrt(variance)) << q;
      }
    }
  }
}

}  // namespace
}  // namespace velkor
