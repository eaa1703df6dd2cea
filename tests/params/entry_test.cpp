// The parameter entry as a state machine: what each path of answers leaves in
// the run state. The console text of these paths is checked by the input_*
// transcripts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "params/params.h"

namespace velkor {
namespace {

// What one run of the dialogue leaves behind: the state, the console text it produced, and whether
// the answers ran out before it returned.
struct Outcome {
  RunState state;
  std::string out;
  bool endedInput = false;
};

// Runs enterParameters on a state prepared by setup, with answers as the whole console input.
// EndOfInput is caught here, so a test can still inspect what had been stored when the script ran
// dry; other exceptions go on to the test framework.
Outcome enter(const std::function<void(RunState&)>& setup, const std::string& answers) {
  Outcome o;
  setup(o.state);
  std::istringstream in(answers);
  std::ostringstream out;
  Console console(in, out);
  try {
    enterParameters(o.state, console);
  } catch (const EndOfInput&) {
    o.endedInput = true;
  }
  o.out = out.str();
  return o;
}

// A valid Vinet set, accepted earlier, with a kept fit.
void loadedVinet(RunState& s) {
  s.eos.family = EosFamily::kVinet;
  s.eos.order = 3;
  s.eos.params = {100.0, 50.0, 4.0, 0.0, 0.0, 0.0, 0.0};
  s.paramsLoaded = 1;
  s.covarianceValid = 1;
}
void fresh(RunState&) {}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each hit, so overlapping occurrences count too.
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// One scripted path: the starting state, the typed lines, and the values and flags expected when
// the dialogue returns.
struct EntryCase {
  const char* name;
  void (*setup)(RunState&);
  const char* answers;
  EosParams params;
  int eosType, eosOrder, paramsLoaded, covarianceValid, linearMode;
};

// Answers run in the order y/n (if loaded), linear mode, family, order (families with a choice),
// values, then a closing n. In the order case 1, 5 and 2.0 are all refused and 4 is taken, so 10
// becomes V0. After a failed check the dialogue resumes at the family question, not at the mode.
// In the restart case abc sends it back to V0, where the empty line keeps the 70 already stored
// and 60 goes to K0.
const EntryCase kEntryCases[] = {
    {"first entry", fresh, "0\n3\n100\n50\n4\nn\n", {100, 50, 4, 0, 0, 0, 0}, 3, 3, 1, 0, 0},
    {"no keeps all and the fit", loadedVinet, "n\n", {100, 50, 4, 0, 0, 0, 0}, 3, 3, 1, 1, 0},
    {"yes drops the fit; empty lines keep", loadedVinet, "y\n0\n3\n\n\n\nn\n", {100, 50, 4, 0, 0, 0, 0}, 3, 3, 1, 0, 0},
    {"zero keeps Kp", loadedVinet, "y\n0\n3\n\n\n0\nn\n", {100, 50, 4, 0, 0, 0, 0}, 3, 3, 1, 0, 0},
    {"family 0 leaves", loadedVinet, "y\n\n0\n", {100, 50, 4, 0, 0, 0, 0}, 3, 3, 1, 0, 0},
    {"family 7 asked again", fresh, "0\n7\n1\n10\n20\n5\nn\n", {10, 20, 5, 0, 0, 0, 0}, 1, 3, 1, 0, 0},
    {"order asked until 2 to 4", fresh, "0\n4\n1\n5\n2.0\n4\n10\n20\n5\n-0.5\nn\n", {10, 20, 5, -0.5, 0, 0, 0}, 4, 4, 1, 0, 0},
    {"Murnaghan keeps order 3", loadedVinet, "y\n0\n1\n\n\n\nn\n", {100, 50, 4, 0, 0, 0, 0}, 1, 3, 1, 0, 0},
    {"edge stores its cube", fresh, "1\n3\n5\n50\n4\nn\n", {125, 50, 4, 0, 0, 0, 0}, 3, 3, 1, 0, 1},
    {"negative K0 then family 0", loadedVinet, "y\n0\n3\n\n-1\n\nn\n0\n", {100, -1, 4, 0, 0, 0, 0}, 3, 3, 0, 0, 0},
    {"not valid, then mended", fresh, "0\n3\n\n\n\nn\n3\n0.00001\n0.00001\n\nn\n", {1e-5, 1e-5, 0, 0, 0, 0, 0}, 3, 3, 1, 0, 0},
    {"bad value restarts, earlier stores stay", fresh, "0\n3\n70\nabc\n\n60\n4\nn\n", {70, 60, 4, 0, 0, 0, 0}, 3, 3, 1, 0, 0},
    // Murnaghan divides by K': K' = 0 (the value at start, kept by an empty line) is not valid.
    {"Murnaghan K' 0 not valid, family 0", fresh, "0\n1\n100\n160\n\nn\n0\n", {100, 160, 0, 0, 0, 0, 0}, 1, 3, 0, 0, 0},
    {"Murnaghan K' 0, then mended", fresh, "0\n1\n100\n160\n\nn\n1\n\n\n4\nn\n", {100, 160, 4, 0, 0, 0, 0}, 1, 3, 1, 0, 0},
    {"Vinet K' 0 valid", fresh, "0\n3\n100\n160\n\nn\n", {100, 160, 0, 0, 0, 0, 0}, 3, 3, 1, 0, 0},
};

TEST(EnterParameters, PathsLeaveTheStateTheirStepsSay) {
  for (const EntryCase& e : kEntryCases) {
    const Outcome o = enter(e.setup, e.answers);
    EXPECT_FALSE(o.endedInput) << e.name;
    for (int i = 0; i < kParamCount; ++i) EXPECT_EQ(o.state.eos.params[i], e.params[i]) << e.name << " param " << i;
    EXPECT_EQ(static_cast<int>(o.state.eos.family), e.eosType) << e.name;
    EXPECT_EQ(o.state.eos.order, e.eosOrder) << e.name;
    EXPECT_EQ(o.state.paramsLoaded, e.paramsLoaded) << e.name;
    EXPECT_EQ(o.state.covarianceValid, e.covarianceValid) << e.name;
    EXPECT_EQ(o.state.eos.linear, e.linearMode) << e.name;
    EXPECT_EQ(o.state.entryChoseEdge, e.linearMode == 1) << e.name;
    EXPECT_EQ(o.state.label(kV0), e.linearMode == 1 ? "ao   " : "Vo   ") << e.name;
    // Nothing is shown under the label of the other kind: V0 is "ao" for a P-a EoS.
    EXPECT_EQ(count(o.out, e.linearMode == 1 ? "VALUE OF Vo   " : "VALUE OF ao   "), 0u) << e.name;
  }
}

TEST(EnterParameters, ThermalValuesHaveANoChangeBand) {
  struct ThermalCase {
    const char* typed;
    int index;
    double stored;
  };
  const ThermalCase cases[] = {
      {"0.00005", kAlpha0, 7e-5}, {"0.0001", kAlpha0, 7e-5},   {"-0.0001", kDKdT, -0.5},
      {"3.0", kAlpha0, 0.00003},  {"0.00011", kAlpha1, 1.1e-12}, {"-0.02", kDKdT, -0.02},
  };
  for (const ThermalCase& t : cases) {
    std::string answers = "y\n0\n3\n\n\n\n";
    for (int i = kAlpha0; i <= kDKdT; ++i) answers += (i == t.index ? std::string(t.typed) : std::string()) + "\n";
    answers += "n\n";
    const Outcome o = enter(
        [](RunState& s) {
          loadedVinet(s);
          s.eos.thermal = 1;
          s.eos.params[kAlpha0] = 7e-5;
          s.eos.params[kAlpha1] = 0.0;
          s.eos.params[kDKdT] = -0.5;
        },
        answers);
    EXPECT_DOUBLE_EQ(o.state.eos.params[t.index], t.stored) << t.typed;
  }
}

TEST(EnterParameters, AThermalValueThatCannotBeReadRestartsAtV0) {
  const Outcome o = enter(
      [](RunState& s) {
        loadedVinet(s);
        s.eos.thermal = 1;
      },
      "y\n0\n3\n90\n\n\n2\nx\n\n\n\n\n\n\nn\n");
  EXPECT_EQ(count(o.out, "*** Error on reading value, start again"), 1u);
  EXPECT_EQ(count(o.out, "VALUE OF Vo    (   100.000):"), 2u);  // the value of before the pass, twice
  EXPECT_EQ(o.state.eos.params[kV0], 90.0);
  EXPECT_DOUBLE_EQ(o.state.eos.params[kAlpha0], 2e-5);
  EXPECT_EQ(o.state.paramsLoaded, 1);
}

TEST(EnterParameters, NotANumberV0OrK0IsNotValid) {
  for (int index : {kV0, kK0}) {
    const Outcome o = enter(
        [index](RunState& s) {
          loadedVinet(s);
          s.eos.params[index] = std::numeric_limits<double>::quiet_NaN();
        },
        "n\n0\n");
    EXPECT_EQ(o.state.paramsLoaded, 0) << index;
    EXPECT_EQ(count(o.out, "The EOS parameter values are not valid!"), 1u) << index;
  }
}

TEST(EnterParameters, MurnaghanWithKpZeroIsNotValid) {
  // Loaded and declined, as a command's parameter entry meets it: the message,
  // then the family question (0 leaves, nothing loaded); K' = -0.5 is valid.
  struct KpCase {
    double kp;
    int loaded;
    std::size_t messages;
  };
  for (const KpCase k : {KpCase{0.0, 0, 1}, KpCase{-0.0, 0, 1}, KpCase{-0.5, 1, 0}, KpCase{1e-300, 1, 0}}) {
    const Outcome o = enter(
        [k](RunState& s) {
          loadedVinet(s);
          s.eos.family = EosFamily::kMurnaghan;
          s.eos.params[kKp] = k.kp;
        },
        "n\n0\n");
    EXPECT_EQ(o.state.paramsLoaded, k.loaded) << k.kp;
    EXPECT_EQ(count(o.out, "The EOS parameter values are not valid!"), k.messages) << k.kp;
  }
}

TEST(EnterParameters, ValuesOfferedAfterAFailedCheckAreThoseOfTheStart) {
  // Loaded, declined at once, found not valid (a fit made K0 negative): the value
  // prompts offer the display values the dialogue began with.
  const Outcome o = enter(
      [](RunState& s) {
        loadedVinet(s);
        s.eos.params[kK0] = -2.0;
      },
      "n\n3\n\n60\n\nn\n");
  EXPECT_EQ(count(o.out, "VALUE OF Ko    (    -2.000):"), 1u);
  EXPECT_EQ(o.state.eos.params[kK0], 60.0);
  EXPECT_EQ(o.state.paramsLoaded, 1);
}

// Only the kind question labels V0: where the dialogue reaches the value
// prompts without it (declined, then not valid), V0 is asked under the label
// the last entry chose, whatever a READ made of the cell-edge flag since: a
// file of edges after a P-V entry ("Vo", the value the edge 100^(1/3)), a file
// of volumes after a P-a entry ("ao", the value the volume).
TEST(EnterParameters, ValuesAskedWithoutTheKindKeepTheLabelOfTheLastEntry) {
  struct LabelCase {
    bool linear, entryChoseEdge;
    const char* prompt;
  };
  const LabelCase cases[] = {
      {true, false, "VALUE OF Vo    (     4.642):"},
      {false, true, "VALUE OF ao    (   100.000):"},
  };
  for (const LabelCase& c : cases) {
    const Outcome o = enter(
        [&c](RunState& s) {
          loadedVinet(s);
          s.eos.linear = c.linear;
          s.entryChoseEdge = c.entryChoseEdge;
          s.eos.params[kK0] = -2.0;
        },
        "n\n3\n\n60\n\nn\n");
    EXPECT_EQ(count(o.out, c.prompt), 1u) << c.prompt << o.out;
    EXPECT_EQ(count(o.out, "VALUE OF ao   "), c.entryChoseEdge ? 2u : 0u) << c.prompt;  // the listing, the prompt
    EXPECT_EQ(o.state.entryChoseEdge, c.entryChoseEdge) << c.prompt;
    EXPECT_EQ(o.state.eos.linear, c.linear) << c.prompt;
    EXPECT_EQ(o.state.paramsLoaded, 1) << c.prompt;
  }
}

TEST(EnterParameters, EndOfInputLeavesTheOrderAsItWas) {
  const Outcome o = enter(loadedVinet, "y\n0\n2\n7\n");
  EXPECT_TRUE(o.endedInput);
  EXPECT_EQ(o.state.eos.family, EosFamily::kBirchMurnaghan);
  EXPECT_EQ(o.state.eos.order, 3);  // 7 was refused, never stored
}

}  // namespace
}  // namespace velkor
