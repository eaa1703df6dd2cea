#include <cmath>

#include "console/ask.h"
#include "app/prompt.h"
#include "app/commands.h"

namespace velkor {

namespace {
constexpr Layout kAskThermal{"A11,' T-DEPENDENT CALCULATIONS?',$"};
constexpr Layout kAskTref{
    "A11,' T-DEPENDENT EOS CALCULATIONS'/TR12,'CURRENT REFERENCE TEMPERATURE IS:',F8.3/"
    "TR12,'INPUT NEW VALUE OR <cr> FOR NO CHANGE:',$"};
}  // namespace

void runTemp(RunState& s, Console& c) {
  if (!askYes(c, kAskThermal, kMainTag)) {
    s.eos.thermal = false;
    return;
  }
  const double t = askReal(c, kAskTref, kMainTag, s.eos.tref);
  // Values within 0.1 of zero (an empty line among them) keep the old Tref.
  if (std::fabs(t) > 0.1) s.eos.tref = t;
  s.eos.thermal = true;
}

}  // namespace velkor
