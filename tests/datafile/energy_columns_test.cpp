// The reader of E-V column files through its public header: a table of files
// with the columns each gives (the values the doubles nearest the decimals
// written) or the refusal, word for word.
#include "velkor/energy_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

// Every case reads under the name ev.dat, which is why each expected refusal message begins with
// it. The unit words are filled in even when no unit is passed; they show up in a message only
// where the header's unit and the given one disagree, as with Ry in the header and kHartree here.
EnergyColumnOptions options(std::string_view columns, std::optional<EnergyUnit> unit) {
  EnergyColumnOptions o;
  o.name = "ev.dat";
  o.columns = columns;
  o.unit = unit;
  o.unitWords = "unit='Ha'";
  return o;
}

struct ReadCase {
  const char* name;
  std::string text;
  std::string_view columns;
  std::vector<double> v, e, sigma;
  // With no unit in the header and none in the options, the expected unit is the electronvolt.
  EnergyUnit unit;
  // What follows the unit's slash: "Ry/atom" gives "atom". In "E/Ha" the slash introduces the unit
  // itself, so this stays empty.
  std::string per;
  int headerLine;
};

const ReadCase kReadCases[] = {
    {"no header", "10 -1.5\n11 -1.75\n12 -1.6\n", "", {10, 11, 12}, {-1.5, -1.75, -1.6}, {}, EnergyUnit::kElectronVolt,
     "", 0},
    {"header with units", "# from a DFT code\nV (A^3/atom), E (Ry/atom)\n10, -1.5\n11, -1.75D0\n", "", {10, 11},
     {-1.5, -1.75}, {}, EnergyUnit::kRydberg, "atom", 2},
    {"columns reordered, sigma, one left out", "energy;sigma_E;k;volume\n-2.5;0.01;3;20\n-2.25;0.02;3;21\n", "",
     {20, 21}, {-2.5, -2.25}, {0.01, 0.02}, EnergyUnit::kElectronVolt, "", 1},
    {"names given", "1 10 -1.5\n2 11 -1.75\n", "_,V,E", {10, 11}, {-1.5, -1.75}, {}, EnergyUnit::kElectronVolt, "", 0},
    {"Hartree after a slash, Angstrom sign", "V/\u212B\u00B3  E/Ha\n10 -1e-1\n", "", {10}, {-0.1}, {},
     EnergyUnit::kHartree, "", 1},
};

TEST(EnergyColumns, ReadsTheColumns) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    const EnergyColumnFile f = readEnergyColumnText(c.text, options(c.columns, std::nullopt));
    // A refusal ends the whole test here, so the cases after it do not run.
    ASSERT_FALSE(f.refusal) << f.refusal->message;
    // Exact comparison, without a tolerance: -1.75D0 has to give the very double that -1.75 does,
    // and the rows keep the file's order.
    EXPECT_EQ(f.volumes, c.v);
    EXPECT_EQ(f.energies, c.e);
    EXPECT_EQ(f.sigmas, c.sigma);
    EXPECT_EQ(f.unit, c.unit);
    EXPECT_EQ(f.per, c.per);
    EXPECT_EQ(f.headerLine, c.headerLine);
  }
}

struct RefusalCase {
  std::string text;
  std::string_view columns;
  std::optional<EnergyUnit> unit;
  std::string message;
};

// A message names a line when one line is at fault, and only the file when the columns option or
// the lack of data is. "V,Vol,E" has no data lines either, yet its repeated column is what gets
// reported. Numbers are quoted as written (-0, -1e-3), and a field holding an apostrophe goes in
// double quotes.
const RefusalCase kRefusals[] = {
    {"V,E\n1,2\n", "V,E", std::nullopt,
     "ev.dat, line 1: a header line 'V,E', and columns= names the columns of a file without one"},
    {"V E\n1 2\n1 2 3\n", "", std::nullopt, "ev.dat, line 3: 3 fields, and the header has 2"},
    {"1 2\n1\n", "", std::nullopt, "ev.dat, line 2: 1 fields, and the first data line has 2"},
    {"# nothing\n\n", "", std::nullopt, "ev.dat: no data lines"},
    {"V,Vol,E\n", "", std::nullopt, "ev.dat, line 1: two columns name V"},
    {"V,E (kcal)\n1,2\n", "", std::nullopt, "ev.dat, line 1: the energy unit 'kcal' is not one of eV, Ry, Ha, kJ/mol"},
    {"V (bohr^3),E\n1,2\n", "", std::nullopt,
     "ev.dat, line 1: volumes in 'bohr^3': the volumes must be in cubic angstroms (A^3); convert them first"},
    {"P,V\n1,2\n", "", std::nullopt, "ev.dat, line 1: no column of energies (E): the header names P, V"},
    {"1 2\n", "E,x", std::nullopt, "ev.dat: no column of volumes (V): the columns= option names E, x"},
    {"V,E\n", "", std::nullopt, "ev.dat: a header and no data lines"},
    {"V,E (Ry)\n1,2\n", "", EnergyUnit::kHartree, "ev.dat, line 1: the header gives energies in Ry, and unit='Ha'"},
    {"E,V\nx,0\n", "", std::nullopt, "ev.dat, line 2: field 1 ('x') is not a number"},
    {"V E\n1e999 2\n", "", std::nullopt, "ev.dat, line 2: field 1 ('1e999') is too large for a number"},
    {"V E\n-0 2\n", "", std::nullopt, "ev.dat, line 2: the volume -0 is not above 0"},
    {"V E sigE\n1 2 -1e-3\n", "", std::nullopt, "ev.dat, line 2: the sigma -1e-3 is negative"},
    {"V,E\n1,nan\n", "", std::nullopt, "ev.dat, line 2: field 2 ('nan') is not a number"},
    {"V,E\n1,it's\n", "", std::nullopt, "ev.dat, line 2: field 2 (\"it's\") is not a number"},
};

TEST(EnergyColumns, RefusesWordForWord) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.text);
    const EnergyColumnFile f =
        readEnergyColumnText(c.text, options(c.columns, c.unit));
    // The next line dereferences the refusal, so an accepted file must stop the test here.
    ASSERT_TRUE(f.refusal);
    EXPECT_EQ(f.refusal->message, c.message);
  }
}

TEST(EnergyColumns, ClipsALongFieldItQuotes) {
  const EnergyColumnFile f = readEnergyColumnText("V,E\n1," + std::string(300, 'x') + "\n", options("", std::nullopt));
  ASSERT_TRUE(f.refusal);
  EXPECT_EQ(f.refusal->reason, "field 2 ('" + std::string(200, 'x') + "' (the first 200 of 300 characters)) is not a number");
}

}  // namespace
}  // namespace velkor
