// Far beyond V0/100 the volume search still follows the root: no step takes V
// to 0 or below, so VCAL prints the root and no row of a P-V table holds a
// volume of 0 or below (Birch-Murnaghan V0 100, K0 160, K' 4 tabulated to 1e7
// by 1e4 once ended in 147 negative ones). The roots are those solved in exact
// arithmetic in tests/eos/reference_values.h, rounded to the printed digits.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "calc/calc.h"
#include "support/scratch_folder.h"
#include "support/session.h"
#include "eos/eos_states.h"
#include "velkor/eos.h"

namespace velkor {
namespace {

using testing::fileText;
using testing::hasLine;
using testing::runCommand;

std::unique_ptr<RunState> withKpFour(test::FamilyOrder fo) {
  Eos e = test::makeEos(fo);
  e.params[kKp] = 4.0;
  e = withImpliedValues(e);
  return testing::stateWith(e);
}

class ExtremeCompression : public testing::ScratchFolder {};

TEST_F(ExtremeCompression, VcalPrintsTheRoot) {
  struct RootCase {
    test::FamilyOrder fo;
    const char* p;
    const char* volume;  // F10.5
  };
  constexpr RootCase kRoots[] = {
      {{EosFamily::kBirchMurnaghan, 3}, "1e7", "   1.02586"}, {{EosFamily::kBirchMurnaghan, 3}, "1e8", "   0.38626"},
      {{EosFamily::kNaturalStrain, 3}, "1e6", "   0.52494"},  {{EosFamily::kNaturalStrain, 3}, "1e7", "   0.08993"},
      {{EosFamily::kVinet, 3}, "1e6", "   0.27727"},         {{EosFamily::kVinet, 3}, "1e7", "   0.01781"},
      {{EosFamily::kVinet, 3}, "1e-9", " 100.00000"},
  };
  for (const RootCase& c : kRoots) {
    auto s = withKpFour(c.fo);
    const std::string out = runCommand(runVcal, *s, std::string("N\n") + c.p + "\n-1\n");
    EXPECT_TRUE(hasLine(out, std::string("              VOLUME IS ") + c.volume + "   ESD =    0.00000"))
        << test::describe(c.fo) << " P " << c.p << out;
  }
}

TEST_F(ExtremeCompression, PvcalToTenMillionHoldsNoVolumeOfZeroOrBelow) {
  auto s = withKpFour({EosFamily::kBirchMurnaghan, 3});
  runCommand(runPvcal, *s, "N\nbm.csv\n1e7,1e4\n");
  const auto rows = testing::linesOf(fileText("bm.csv"));
  ASSERT_EQ(rows.size(), 2u + 1001u);
  // Every volume given is positive and smaller than the one before it; a row
  // whose search meets its step bound has none (NaN), never a wrong one.
  double previous = std::numeric_limits<double>::infinity();
  int volumes = 0;
  for (std::size_t r = 2; r < rows.size(); ++r) {
    const std::string field = rows[r].substr(8, 9);
    if (field == "      NaN") continue;
    const double v = std::stod(field);
    EXPECT_GT(v, 0.0) << rows[r];
    EXPECT_LT(v, previous) << rows[r];
    previous = v;
    ++volumes;
  }
  EXPECT_GE(volumes, 990);
  // P = 1e6 and 1e7 (too wide for F7.3).
  EXPECT_EQ(rows[2 + 100].substr(0, 17), "*******,  2.69846");
  EXPECT_EQ(rows.back().substr(0, 17), "*******,  1.02586");
}

}  // namespace
}  // namespace velkor
