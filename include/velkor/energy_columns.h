// Column files of energy-volume data, read into volumes, energies and their
// sigmas: the one reader of such files for every door (velkor.read_energy,
// velkor-ev and the page).
//
// The file
// --------
// UTF-8 text, lines ending as str.splitlines() ends them. `#` starts a comment
// to the end of its line; a line empty without its comment is skipped. The
// first line with content sets the separator: a comma, else a semicolon, when
// it has one, else runs of white space; fields are stripped of white space.
// A number is an optional sign, digits with an optional decimal point (at
// least one digit), an optional exponent of E or D (as Fortran writes it) with
// an optional sign; a digit is any Unicode decimal digit. "nan", "inf" and
// underscores are not numbers. The value is the double nearest the decimal.
//
// A first line with a field that is not a number is the header, naming the
// columns: V (also "vol", "volume"), E ("en", "energy", "etot", "etotal",
// "totalenergy") and sigE ("sigmaE", "esdE", "dE", "σE", "errorE"), compared
// after lower-casing with every character but letters and digits dropped; a
// unit stands in brackets or after a slash ("V (A^3)", "E (eV/atom)",
// "energy [Ry]"). Columns of other names, and those named "_", are left out.
// Energies may be in eV, Ry (Rydberg), Ha (Hartree, Eh) or kJ/mol, per atom,
// cell or formula unit ("/atom", "per cell", "/f.u."); volumes in A^3 only
// (A^3, Å³, ang^3 and the like). Without a header the first column is V and
// the second E, or the columns are as options.columns names them.
//
// The refusals, in the order they are looked for: a header line when the
// columns are named in the options; a line with another number of fields than
// the header's (or the first data line's); no line with content; in the
// header's order, a name given twice, a unit of energy not known, volumes not
// in A^3; no V or no E; a header and no data lines; a header's unit of energy
// that is not the one given in the options; then column by column in the
// header's order and line by line, a field that is not a number, one too large
// for a double, a volume not above 0, a negative sigma. A field or line quoted
// is quoted as Python's repr() quotes a string, clipped to its first
// kQuotedLength characters (velkor/columns.h), and the refusal says so.
//
// Contract: readEnergyColumnText is pure, never throws and never stops.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velkor/energy.h"

namespace velkor {

struct EnergyColumnOptions {
  std::string_view name;     // the file's name as given, for the messages
  // For a file without a header: its columns' names, comma-separated, "_" for
  // one to leave out ("_,V,E"); empty: V, then E, the rest left out.
  std::string_view columns;
  // The unit of the energies given by the user; nullopt: the header's, else eV.
  std::optional<EnergyUnit> unit;
  // How the door names the columns it was given, in a refusal: "columns=",
  // "the column names chosen"; and the unit given: "unit='Ry'".
  std::string_view columnsWords = "columns=";
  std::string_view unitWords = "the unit given";
};

struct EnergyColumnRefusal {
  int line = 0;         // the file line, from 1; 0 for the file as a whole
  std::string reason;   // what is wrong, without the place
  std::string message;  // "NAME, line 3: reason" or "NAME: reason"
};

struct EnergyColumnFile {
  std::optional<EnergyColumnRefusal> refusal;  // nothing below holds when set
  std::vector<double> volumes;   // A^3
  std::vector<double> energies;  // in `unit`
  std::vector<double> sigmas;    // sigma E in `unit`; empty without a sigE column
  std::vector<int> lines;        // the file line of each point
  EnergyUnit unit = EnergyUnit::kElectronVolt;
  bool unitFromHeader = false;   // the header gave the unit
  std::string per;               // "atom", "cell", "formula unit" as the header says; empty: none
  int headerLine = 0;            // the header's line; 0: no header
  std::vector<std::string> names;  // the header's fields (or the names given), as written
};

EnergyColumnFile readEnergyColumnText(std::string_view text, const EnergyColumnOptions& options);

}  // namespace velkor
