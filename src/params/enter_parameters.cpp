// The parameter entry dialogue, a small state machine:
//
//   start ──(none loaded)──> kind ──> family ──> order ──> values ──> implied ─┐
//     │                        ^        ^  │ (0 or less: leave)               │
//     └─(loaded)─> show-and-ask┼────────┼──┼──────────────────────────────────┘
//                    │ yes ────┘        │
//                    └ no ─> validate ──┘ (V0 or K0 below 1e-5, Murnaghan K' = 0: not valid)
//                               └ valid: loaded, leave
//
// The value prompts offer the "shown values": the display values taken at the
// kind question of this call (or, when the dialogue reaches the prompts without
// asking it, the display values as they stood when the call began). They are not
// updated while a pass stores new values, so a pass restarted after a bad answer
// offers the values from before the pass.
#include <cmath>

#include "velkor/eos.h"
#include "eos/family.h"
#include "params/params.h"
#include "console/ask.h"

namespace velkor {

namespace {

constexpr std::string_view kEntryTag = "INPUT-EOS> ";

constexpr Layout kAskChange{"TR10,'***Do you want to change these values or the ','EOS type <Y/N>?',$"};
constexpr Layout kAskKind{"/A11,' INPUT 0 FOR P-V, 1 FOR P-a EOS:',$"};
constexpr Layout kAskOrder{"/A11,'INPUT ORDER OF EOS (2,3, OR 4):',$"};
constexpr Layout kValuesHeading{"/A11,'INPUT EOS PARAMETERS, <CR> FOR NO CHANGE:'"};
// The tag is cut to its first ten characters, so the prompt loses its final blank.
constexpr Layout kAskValue{"A10,'VALUE OF ',A5,' (',F10.3,'):',$"};
constexpr Layout kValueError{"TR10,'*** Error on reading value, start again'"};
// The tab after the three asterisks is a character of the message itself.
constexpr Layout kNotValid{"TR10,'***\tThe EOS parameter values are not valid!'/TR10,'    Please Re-input.'/"};

// Thermal values of magnitude up to this (display units) mean "no change".
constexpr double kThermalNoChange = 0.0001;

enum class Step { ShowAndAsk, Validate, Kind, Family, Order, Values, Ended };

// One pass of value prompts. False when an answer could not be read; the values
// stored before it stay stored.
bool typeValues(RunState& s, Console& c, const EosParams& shown) {
  c.write(kValuesHeading, kEntryTag);
  // The entry sets only orders the family has.
  const int values = parametersOfOrder(s.eos.family, s.eos.order).value().values;
  for (int i = 0; i < values; ++i) {
    const auto typed = askRealOnce(c, kAskValue, kEntryTag, s.label(i), shown[i]);
    if (!typed) {
      c.write(kValueError);
      return false;
    }
    // An empty line reads as exactly 0.0 and keeps the parameter.
    if (*typed != 0.0) s.eos.params[i] = storedValue(s.eos, i, *typed);
  }
  if (!s.eos.thermal) return true;
  for (int i = kAlpha0; i <= kDKdT; ++i) {
    const auto typed = askRealOnce(c, kAskValue, kEntryTag, s.label(i), shown[i]);
    if (!typed) {
      c.write(kValueError);
      return false;
    }
    if (std::fabs(*typed) > kThermalNoChange) s.eos.params[i] = storedValue(s.eos, i, *typed);
  }
  return true;
}

}  // namespace

std::optional<EosFamily> askFamily(Console& c, std::string_view tag) {
  constexpr Layout kAskFamily{"/A11,' INPUT EOS TYPE: 1=MURN 2=BIRCH-MURN, 3=VINET, ','4=NATURAL STRAIN :',$"};
  for (;;) {
    const long code = askInteger(c, kAskFamily, tag);
    if (code <= 0) return std::nullopt;
    if (const std::optional<EosFamily> family = familyOfCode(code)) return family;
  }
}

void enterParameters(RunState& s, Console& c) {
  EosParams shown = displayValues(s.eos);
  Step step = Step::Kind;
  if (s.paramsLoaded) {
    step = Step::ShowAndAsk;
  } else {
    s.covarianceValid = false;
  }
  while (step != Step::Ended) {
    switch (step) {
      case Step::ShowAndAsk:
        showParameters(s, c);
        if (askYes(c, kAskChange)) {
          // A fitted covariance belongs to the parameters it was fitted with.
          s.covarianceValid = false;
          step = Step::Kind;
        } else {
          step = Step::Validate;
        }
        break;
      case Step::Validate:
        s.paramsLoaded = false;
        if (parametersValid(s.eos)) {
          s.paramsLoaded = true;
          step = Step::Ended;
        } else {
          c.write(kNotValid);
          step = Step::Family;
        }
        break;
      case Step::Kind:
        s.eos.linear = askInteger(c, kAskKind, kEntryTag) == 1;
        s.entryChoseEdge = s.eos.linear;
        shown = displayValues(s.eos);
        step = Step::Family;
        break;
      case Step::Family: {
        const std::optional<EosFamily> family = askFamily(c, kEntryTag);
        if (!family) {
          step = Step::Ended;
        } else {
          s.eos.family = *family;
          s.eos.order = 3;
          step = familyOf(s.eos.family).hasOrder ? Step::Order : Step::Values;
        }
        break;
      }
      case Step::Order: {
        const long order = askInteger(c, kAskOrder, kEntryTag);
        if (order >= 2 && order <= 4) {
          s.eos.order = static_cast<int>(order);
          step = Step::Values;
        }
        break;
      }
      case Step::Values:
        if (typeValues(s, c, shown)) {
          s.eos = withImpliedValues(s.eos);
          step = Step::ShowAndAsk;
        }
        break;
      case Step::Ended:
        break;
    }
  }
}

void runInput(RunState& s, Console& c) { enterParameters(s, c); }

}  // namespace velkor
