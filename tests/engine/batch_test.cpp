// The batch (velkor/batch.h): every result equal to the same problem's made
// alone, field by field to the last bit, in the order given, with every
// ParallelFor (none, threads taking the tasks last first, one thread); the
// comparisons' chains on threads; a request to stop.
#include "velkor/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/energy_data.h"
#include "engine/synthetic_data.h"
#include "velkor/data.h"
#include "velkor/distributions.h"
#include "velkor/eos.h"

namespace velkor {
namespace {

using test::syntheticData;

// Compares the stored bytes, which is stricter than == for zeros (0.0 and -0.0 differ) and looser
// for NaN (two NaNs with the same bits are equal). Types with padding don't belong here, since
// padding bytes may differ between equal values.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A matrix over the refined parameters: its order and every element (the
// record has padding after `n`, which a byte comparison would read).
bool sameMatrix(const RefinedMatrix& a, const RefinedMatrix& b) { return a.n == b.n && sameBits(a.block, b.block); }

// Uses EXPECT throughout, so one run reports each field that differs. The parameters and tref go
// through sameBits, so even a difference in the last bit of a double fails.
void expectSameEos(const Eos& a, const Eos& b) {
  EXPECT_EQ(a.family, b.family);
  EXPECT_EQ(a.order, b.order);
  EXPECT_TRUE(sameBits(a.params, b.params));
  EXPECT_TRUE(sameBits(a.tref, b.tref));
  EXPECT_EQ(a.thermal, b.thermal);
  EXPECT_EQ(a.linear, b.linear);
  EXPECT_EQ(a.kppRefined, b.kppRefined);
}

// Every field of the refinement, the doubles compared as bits.
void expectSameRefinement(const Refinement& a, const Refinement& b) {
  EXPECT_EQ(a.end, b.end);
  EXPECT_EQ(a.refined, b.refined);
  EXPECT_EQ(a.shown, b.shown);
  EXPECT_EQ(a.n, b.n);
  EXPECT_EQ(a.packed, b.packed);
  EXPECT_EQ(a.unitWeights, b.unitWeights);
  EXPECT_EQ(a.cycles, b.cycles);
  // Runs to kMaxCycles and not to a.cycles, so the tables of cycles that were not made must match
  // too.
  for (int c = 0; c < kMaxCycles; ++c) {
    EXPECT_EQ(a.tables[c].rescaled, b.tables[c].rescaled);
    EXPECT_TRUE(sameBits(a.tables[c].rows, b.tables[c].rows)) << "cycle " << c + 1;
  }
  // A fatal check: it leaves this function before the memcmp below, which takes its length from
  // a.data and would read past the end of a shorter b.data. The caller still goes on to its own
  // checks.
  ASSERT_EQ(a.data.size(), b.data.size());
  // data() of an empty vector may be null, and memcmp must not be given a null pointer even for a
  // length of 0.
  if (!a.data.empty()) {
    EXPECT_EQ(std::memcmp(a.data.data(), b.data.data(), a.data.size() * sizeof(DatumFit)), 0);
  }
  EXPECT_TRUE(sameBits(a.statistics, b.statistics));
  EXPECT_TRUE(sameBits(a.fitScale, b.fitScale));
  EXPECT_TRUE(sameMatrix(a.inverse, b.inverse));
  EXPECT_TRUE(sameMatrix(a.covariance, b.covariance));
  EXPECT_TRUE(sameMatrix(a.correlation, b.correlation));
  EXPECT_EQ(a.fault, b.fault);
  EXPECT_EQ(a.sigmaDatum, b.sigmaDatum);
  EXPECT_EQ(a.sigmaFromPressureOnly, b.sigmaFromPressureOnly);
  EXPECT_EQ(a.choleski, b.choleski);
}

// The two overloads share one name so that expectSameComparison, a template, can call expectSame
// on a row's result and get the one that fits its type.
void expectSame(const FitResult& a, const FitResult& b) {
  expectSameRefinement(a, b);
  expectSameEos(a.eos, b.eos);
}

// Adds to the common refinement and EoS checks the fields an energy fit has of its own. A field
// added to EnergyFitResult needs a line here, or a difference in it goes unseen.
void expectSame(const EnergyFitResult& a, const EnergyFitResult& b) {
  expectSameRefinement(a, b);
  expectSameEos(a.eos, b.eos);
  EXPECT_TRUE(sameBits(a.e0, b.e0));
  EXPECT_EQ(a.unit, b.unit);
  EXPECT_TRUE(sameBits(a.energyOrigin, b.energyOrigin));
  EXPECT_TRUE(sameBits(a.eosCovariance, b.eosCovariance));
  EXPECT_TRUE(sameBits(a.volumeLow, b.volumeLow));
  EXPECT_TRUE(sameBits(a.volumeHigh, b.volumeHigh));
  EXPECT_EQ(a.minimumSampled, b.minimumSampled);
}

// The ParallelFors a batch is tried with: four threads that each take every
// fourth task from the last down, and one thread that takes them in order.
// Both count the calls made from inside one of their own tasks (the batch
// makes none).
struct Runners {
  // The calls now running, shared by both runners below. A call that finds it already above 0
  // began before an earlier one returned, and is counted in nested.
  std::atomic<int> depth{0};
  std::atomic<int> nested{0};
  ParallelFor none;
  // The lambda keeps this, so the Runners object must outlive each use of its runners and stay
  // where it is; the atomic members already rule out copying and moving it.
  ParallelFor reversed = [this](std::size_t count, const std::function<void(std::size_t)>& task) {
    if (depth.fetch_add(1) > 0) nested.fetch_add(1);
    std::vector<std::thread> threads;
    for (std::size_t part = 0; part < 4; ++part) {
      threads.emplace_back([&, part] {
        // Tests i before lowering it, so an unsigned i starts at count - 1, ends after 0 and does
        // nothing for a count of 0. With 10 tasks, part 1 takes 9, 5, 1 and part 3 takes 7, 3.
        for (std::size_t i = count; i-- > 0;)
          if (i % 4 == part) task(i);
      });
    }
    // The threads hold count and task by reference, so they have to end before this call returns.
    // Joining also keeps depth raised until the last task is done.
    for (std::thread& t : threads) t.join();
    depth.fetch_sub(1);
  };
  // Keeps the order of a plain loop but leaves the caller's thread, so a task that relied on
  // thread-local state of the caller would give itself away here.
  ParallelFor oneThread = [this](std::size_t count, const std::function<void(std::size_t)>& task) {
    if (depth.fetch_add(1) > 0) nested.fetch_add(1);
    std::thread t([&] {
      for (std::size_t i = 0; i < count; ++i) task(i);
    });
    t.join();
    depth.fetch_sub(1);
  };
};

Eos eosOf(EosFamily family, int order, const EosParams& params, bool thermal = false) {
  return {.family = family, .order = order, .params = params, .tref = 298.0, .thermal = thermal};
}

// The P-V data of the problems: each problem views one of these.
struct PressureSets {
  std::vector<DataPoint> bm3 = syntheticData(eosOf(EosFamily::kBirchMurnaghan, 3, {100.0, 160.0, 4.5}), 12, {}, 0.02);
  std::vector<DataPoint> thermal =
      syntheticData(eosOf(EosFamily::kBirchMurnaghan, 4, {100.0, 160.0, 4.5, -0.03, 3e-5, 1e-8, -0.02}, true), 40,
                    {300.0, 500.0, 700.0}, 0.02);
  std::vector<DataPoint> vinet = syntheticData(eosOf(EosFamily::kVinet, 3, {40.0, 90.0, 5.0}), 9, {}, 0.05);
  // Copies bm3, so it must be declared after it: members are initialized in the order of their
  // declaration.
  std::vector<DataPoint> zeroSigma = bm3;
  // Large enough to spread its evaluations over the ParallelFor.
  std::vector<DataPoint> large =
      syntheticData(eosOf(EosFamily::kNaturalStrain, 3, {60.0, 120.0, 5.5}), static_cast<int>(kSpreadData) + 5000, {},
                    0.01);
  // Runs after the sets are made. The thermal points get sigmas of T and V here, because the
  // thermal problem asks for all three columns in its weights.
  PressureSets() {
    for (DataPoint& p : thermal) {
      p.sigmaT = 2.0;
      p.sigmaV = 0.01;
    }
    // One zero among the points is enough: the problem that weighs this set by sigma P ends as
    // kSigmaError.
    zeroSigma[4].sigmaP = 0.0;
  }
};

// The problems view the vectors of s, so s must outlive the list. The tests pick problems by
// position (0, 1, 3, 4, 5 and 6), so a new one belongs at the end.
std::vector<FitProblem> pressureProblems(const PressureSets& s) {
  std::vector<FitProblem> problems;
  FitProblem bm3{.data = s.bm3, .start = eosOf(EosFamily::kBirchMurnaghan, 3, {99.0, 150.0, 4.0}),
                 .refine = {true, true, true}, .sigmaInWeights = {true, false, false}};
  problems.push_back(bm3);
  FitProblem thermal{.data = s.thermal,
                     .start = eosOf(EosFamily::kBirchMurnaghan, 4, {100.0, 150.0, 4.5, -0.03, 3e-5, 1e-8, -0.02}, true),
                     .sigmaInWeights = {true, true, true}};
  // Refines each parameter, unlike the other problems, which name at most three.
  thermal.refine.fill(true);
  problems.push_back(thermal);
  // Unit weights, K' held.
  problems.push_back({.data = s.vinet, .start = eosOf(EosFamily::kVinet, 3, {41.0, 80.0, 5.0}),
                      .refine = {true, true, false}, .sigmaInWeights = {}});
  // A sigma error, too few data and a problem the engine does not define.
  problems.push_back({.data = s.zeroSigma, .start = bm3.start, .refine = bm3.refine, .sigmaInWeights = {true}});
  // Three points against three refined parameters: this is the problem expected to end as
  // kTooFewData.
  problems.push_back({.data = std::span(s.bm3).first(3), .start = bm3.start, .refine = bm3.refine});
  problems.push_back({.data = s.bm3, .start = eosOf(EosFamily{9}, 3, {99.0, 150.0, 4.0}), .refine = bm3.refine});
  problems.push_back({.data = s.large, .start = eosOf(EosFamily::kNaturalStrain, 3, {61.0, 110.0, 5.0}),
                      .refine = {true, true, true}, .sigmaInWeights = {true}});
  // The first problem again, from another start: results follow the order given.
  problems.push_back(bm3);
  // Only K0 of the start changes, from 150 to 170, so a batch that swapped the first and last
  // results would differ in what each fit records on its way.
  problems.back().start.params[kK0] = 170.0;
  return problems;
}

struct EnergySets {
  std::vector<EnergyPoint> vinet =
      test::energyData(test::energyCurve(EosFamily::kVinet, 3, {20.45, 0.55, 4.3}, -5.42), 9, 0.06, 2e-5);
  std::vector<EnergyPoint> bm4 =
      test::energyData(test::energyCurve(EosFamily::kBirchMurnaghan, 4, {16.5, 0.6, 4.4, -7.0}, -10.8), 11, 0.08, 1e-5);
  // Parentheses matter: they give 11 values of 1e-5, matching the 11 asked for in bm4, where
  // braces would give a vector of the two values 11 and 1e-5.
  std::vector<double> sigmaE = std::vector<double>(11, 1e-5);
};

std::vector<EnergyFitProblem> energyProblems(const EnergySets& s) {
  std::vector<EnergyFitProblem> problems;
  problems.push_back(energyFitProblem(s.vinet, EosFamily::kVinet, 3).problem);
  problems.push_back(energyFitProblem(s.bm4, EosFamily::kBirchMurnaghan, 4, EnergyUnit::kRydberg).problem);
  problems.push_back(energyFitProblem(s.bm4, EosFamily::kNaturalStrain, 2).problem);
  // Weights and values go together, and sigmaE has the length of bm4, the data of the problem just
  // added; it would not match vinet, made with 9.
  problems.back().sigmaInWeights = true;
  problems.back().sigmaE = s.sigmaE;
  problems.push_back(energyFitProblem(s.vinet, EosFamily::kMurnaghan, 3).problem);
  problems.back().refine[kEnergyKp] = false;
  return problems;
}

TEST(Batch, EachPressureFitIsTheFitMadeAloneInTheOrderGiven) {
  const PressureSets sets;
  const std::vector<FitProblem> problems = pressureProblems(sets);
  std::vector<FitResult> alone;
  for (const FitProblem& p : problems) alone.push_back(fit(p));
  // Pins how the reference fits end. Without these checks the batch could still agree with them
  // if, say, each problem had become invalid, and the test would no longer cover what the list is
  // for.
  ASSERT_EQ(alone[0].end, FitEnd::kConverged);
  ASSERT_EQ(alone[3].end, FitEnd::kSigmaError);
  ASSERT_EQ(alone[4].end, FitEnd::kTooFewData);
  ASSERT_EQ(alone[5].end, FitEnd::kInvalidProblem);
  ASSERT_TRUE(alone[6].completed());
  Runners runners;
  // A flag that stays false must leave the results as they are when no flag is given, as in the
  // fits made alone.
  const CancelFlag never{false};
  for (const ParallelFor* parallel : {&runners.none, &runners.reversed, &runners.oneThread}) {
    const BatchResults<FitResult> batch = fitBatch(problems, *parallel, &never);
    ASSERT_EQ(batch.size(), problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
      SCOPED_TRACE("problem " + std::to_string(i));
      expectSame(batch[i], alone[i]);
    }
  }
  // The large problem spreads its own evaluations over the ParallelFor, so this fails if the batch
  // runs that fit inside one of its tasks. It covers the last two runners; the empty one counts
  // nothing.
  EXPECT_EQ(runners.nested.load(), 0);
}

TEST(Batch, EachEnergyFitIsTheFitMadeAlone) {
  const EnergySets sets;
  const std::vector<EnergyFitProblem> problems = energyProblems(sets);
  std::vector<EnergyFitResult> alone;
  for (const EnergyFitProblem& p : problems) alone.push_back(fitEnergy(p));
  // Equal results that had both stopped early would prove little, so each reference fit has to
  // complete first.
  for (const EnergyFitResult& r : alone) ASSERT_TRUE(r.completed());
  Runners runners;
  for (const ParallelFor* parallel : {&runners.none, &runners.reversed, &runners.oneThread}) {
    const BatchResults<EnergyFitResult> batch = fitEnergyBatch(problems, *parallel);
    ASSERT_EQ(batch.size(), problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
      SCOPED_TRACE("problem " + std::to_string(i));
      expectSame(batch[i], alone[i]);
    }
  }
}

// A list that mixes the two kinds gives each result in the kind of its problem.
TEST(Batch, MixedKindsKeepTheirKindAndOrder) {
  const PressureSets pressure;
  const EnergySets energy;
  const std::vector<FitProblem> pv = pressureProblems(pressure);
  const std::vector<EnergyFitProblem> ev = energyProblems(energy);
  // The kinds alternate, so results gathered by kind and not put back in place would land at the
  // wrong index. pv[6] is the large fit, which also uses the ParallelFor itself.
  std::vector<BatchProblem> problems{ev[0], pv[0], pv[1], ev[1], pv[6], ev[3]};
  Runners runners;
  const BatchResults<BatchResult> batch = fitBatch(std::span<const BatchProblem>(problems), runners.reversed);
  ASSERT_EQ(batch.size(), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    SCOPED_TRACE("problem " + std::to_string(i));
    // Fatal, because std::get below throws when the variant holds the other kind.
    ASSERT_EQ(batch[i].index(), problems[i].index());
    if (const auto* p = std::get_if<FitProblem>(&problems[i])) {
      expectSame(std::get<FitResult>(batch[i]), fit(*p));
    } else {
      expectSame(std::get<EnergyFitResult>(batch[i]), fitEnergy(std::get<EnergyFitProblem>(problems[i])));
    }
  }
}

// Covers what a row says about its fit; the fit itself is compared apart, by expectSame. The
// statistics go by bits, so a NaN on both sides does not count as a difference.
template <class Row>
void expectSameRowWords(const Row& a, const Row& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.startFrom, b.startFrom);
  EXPECT_EQ(a.startValid, b.startValid);
  EXPECT_EQ(a.refine, b.refine);
  EXPECT_EQ(a.end, b.end);
  EXPECT_TRUE(sameBits(a.aicc, b.aicc));
  EXPECT_TRUE(sameBits(a.deltaAicc, b.deltaAicc));
  EXPECT_EQ(a.scatter.verdict, b.scatter.verdict);
  EXPECT_TRUE(sameBits(a.scatter.lowerTail, b.scatter.lowerTail));
  EXPECT_TRUE(sameBits(a.scatter.upperTail, b.scatter.upperTail));
  EXPECT_EQ(a.scatter.note, b.scatter.note);
  EXPECT_EQ(a.runs.runs, b.runs.runs);
  EXPECT_TRUE(sameBits(a.runs.p, b.runs.p));
  EXPECT_EQ(a.runs.note, b.runs.note);
}

// The comparison's judgement and every word of it, through its table in all
// three forms, beside the rows compared field by field.
template <class Comparison>
void expectSameComparison(const Comparison& a, const Comparison& b) {
  // Only a is checked, the comparison made on threads; each caller passes the one made alone as b.
  EXPECT_FALSE(a.cancelled);
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (std::size_t i = 0; i < a.rows.size(); ++i) {
    SCOPED_TRACE(a.rows[i].name);
    expectSameRowWords(a.rows[i], b.rows[i]);
    expectSame(a.rows[i].result, b.rows[i].result);
  }
  ASSERT_EQ(a.tests.size(), b.tests.size());
  for (std::size_t i = 0; i < a.tests.size(); ++i) {
    EXPECT_TRUE(sameBits(a.tests[i].f, b.tests[i].f));
    EXPECT_TRUE(sameBits(a.tests[i].p, b.tests[i].p));
    EXPECT_EQ(a.tests[i].verdict, b.tests[i].verdict);
  }
  EXPECT_EQ(a.bestByAicc, b.bestByAicc);
  EXPECT_EQ(a.aiccVerdict, b.aiccVerdict);
  EXPECT_EQ(a.notes, b.notes);
  // Both tables get the same title, so a difference in the rendered text can come only from the
  // comparisons.
  for (const TableForm form : {TableForm::kText, TableForm::kCsv, TableForm::kMarkdown}) {
    EXPECT_EQ(renderTable(compareTable(a, "set"), form), renderTable(compareTable(b, "set"), form));
  }
}

TEST(Batch, ComparisonsAndTheirChainsOnThreadsAreTheComparisonsMadeAlone) {
  const PressureSets sets;
  std::vector<CompareProblem> problems;
  problems.push_back({.data = sets.bm3, .sigmaInWeights = {true, false, false}});
  problems.push_back({.data = sets.thermal, .thermal = true, .sigmaInWeights = {true, true, true}});
  problems.push_back({.data = sets.vinet});
  problems.push_back({.data = sets.large, .sigmaInWeights = {true, false, false}});
  std::vector<Comparison> alone;
  for (const CompareProblem& p : problems) alone.push_back(compareEos(p));
  Runners runners;
  // The empty runner is left out, since the reference comparisons are already made without a
  // ParallelFor.
  for (const ParallelFor* parallel : {&runners.reversed, &runners.oneThread}) {
    // The chains of one comparison on the ParallelFor.
    for (std::size_t i = 0; i < problems.size(); ++i) {
      SCOPED_TRACE("comparison alone on threads " + std::to_string(i));
      expectSameComparison(compareEos(problems[i], *parallel), alone[i]);
    }
    const BatchResults<Comparison> batch = compareBatch(problems, *parallel);
    ASSERT_EQ(batch.size(), problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
      SCOPED_TRACE("batch " + std::to_string(i));
      expectSameComparison(batch[i], alone[i]);
    }
  }
  // Holds for both uses above: the chains of a single comparison, and a batch whose comparisons
  // have chains of their own to spread.
  EXPECT_EQ(runners.nested.load(), 0);
}

TEST(Batch, EnergyComparisonsAreTheComparisonsMadeAlone) {
  const EnergySets sets;
  std::vector<EnergyCompareProblem> problems;
  problems.push_back({.data = sets.vinet});
  // Sets the flag and the values together, so that this comparison is weighted while the first one
  // is not.
  problems.push_back({.data = sets.bm4, .unit = EnergyUnit::kRydberg, .sigmaInWeights = true, .sigmaE = sets.sigmaE});
  std::vector<EnergyComparison> alone;
  for (const EnergyCompareProblem& p : problems) alone.push_back(compareEnergyEos(p));
  Runners runners;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    expectSameComparison(compareEnergyEos(problems[i], runners.reversed), alone[i]);
  }
  const BatchResults<EnergyComparison> batch = compareEnergyBatch(problems, runners.reversed);
  ASSERT_EQ(batch.size(), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) expectSameComparison(batch[i], alone[i]);
}

// A request made before the call stops every problem before it starts; one
// made while a large fit evaluates its first cycle stops that fit before it
// evaluates anything more.
TEST(Batch, ARequestToStopEndsTheCallAsCancelled) {
  const PressureSets sets;
  const std::vector<FitProblem> problems = pressureProblems(sets);
  const CancelFlag stop{true};
  // The list includes problems that would otherwise end as kSigmaError, kTooFewData or
  // kInvalidProblem; with the flag set, they too must report kCancelled.
  for (const FitResult& r : fitBatch(problems, nullptr, &stop)) EXPECT_EQ(r.end, FitEnd::kCancelled);
  EXPECT_EQ(fitEndName(FitEnd::kCancelled), "cancelled");
  const EnergySets energy;
  for (const EnergyFitResult& r : fitEnergyBatch(energyProblems(energy), nullptr, &stop))
    EXPECT_EQ(r.end, FitEnd::kCancelled);
  CompareProblem compare{.data = sets.bm3, .sigmaInWeights = {true, false, false}};
  EXPECT_TRUE(compareEos(compare, nullptr, &stop).cancelled);
  for (const Comparison& c : compareBatch(std::span(&compare, 1), nullptr, &stop)) EXPECT_TRUE(c.cancelled);

  // The exact runs distribution of P-V-T data, a convolution over the
  // isotherms, reads it too.
  const SignCounts isotherms[] = {{40, 38}, {35, 41}, {50, 47}};
  // Shows first that the same arguments give a positive number, so the NaN expected next can come
  // only from the flag.
  EXPECT_GT(runsSumLowerTail(120, isotherms), 0.0);
  EXPECT_TRUE(std::isnan(runsSumLowerTail(120, isotherms, &stop)));

  CancelFlag later{false};
  std::atomic<int> chunks{0};
  // Completes the whole first call on the caller's thread and only then sets the flag, so the fit
  // has that evaluation in hand when it next looks at the request.
  const ParallelFor stopAfterOneChunk = [&](std::size_t count, const std::function<void(std::size_t)>& task) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    chunks.fetch_add(1);
    later.store(true);
  };
  const FitProblem& large = problems[6];
  // A fit with fewer data might not use the ParallelFor; the flag would then stay false and the
  // fit would run to its usual end.
  ASSERT_GE(large.data.size(), kSpreadData);
  EXPECT_EQ(fit(large, stopAfterOneChunk, &later).end, FitEnd::kCancelled);
  // Exactly one call: 0 would mean that nothing was spread, and 2 or more that the fit went on
  // evaluating after the request.
  EXPECT_EQ(chunks.load(), 1);
}

}  // namespace
}  // namespace velkor
