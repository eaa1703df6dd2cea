// READ: loads a data file into the data set. The steps: the file name, the
// header (comment lines, then the column line), the data lines (at most 500),
// the working values (cell edges cubed for linear data), and the decision
// whether the data are P-V-T data. The previous data set is unusable from the
// first step on, whatever happens; the file is closed on every way out.
#include <algorithm>
#include <fstream>
#include <optional>

#include "console/ask.h"
#include "console/file_name.h"
#include "data/data.h"
#include "datafile/reader.h"
#include "report/data_messages.h"

namespace velkor {

namespace {

constexpr std::string_view kReadTag = " READDATA> ";

constexpr Layout kAskFileName{"/A11,'INPUT FILENAME FOR DATA FILE: ',$"};
constexpr Layout kLayoutEcho{"//' INPUT DATA FORMAT IS: ',A50"};
constexpr Layout kCountRead{"/A11,I5,' DATA READ FROM FILE'"};
constexpr Layout kLinearRead{"/A11,'LINEAR DATA READ IN '"};
constexpr Layout kVolumeRead{"/A11,'VOLUME DATA READ IN '"};
constexpr Layout kTrefShown{"'  P-V-T DATA: T(ref) = ',F8.2"};
constexpr Layout kAskTref{"'  P-V-T DATA: INPUT T(REF)',$"};

bool isExitAnswer(const FileNameAnswer& answer) {
  const std::string_view first4 = answer.view().substr(0, 4);
  return first4 == "EXIT" || first4 == "exit";
}

// Every name that does not open is answered by the one error message.
void openFailed(Console& c, std::string_view tag, const FileNameAnswer& answer, std::string_view) {
  writeOpenError(c, tag, answer.view());
}

// Asks for names until a file opens; nullopt when the user types EXIT.
std::optional<FileNameAnswer> askDataFile(Console& c, std::ifstream& file) {
  return askFileUntilOpen(
      c, kAskFileName, kReadTag,
      [&file](const std::string& name) { return openDataFile(name, file) ? kOpened : Refusal{""}; },
      FileQuestion{isExitAnswer, openFailed});
}

// P-V-T data keep their temperatures and, when thermal mode is off, ask for
// Tref and switch it on; isothermal data are at Tref and switch it off.
void settleTemperatures(RunState& s, Console& c, bool hasTemperatures) {
  const std::span<DataPoint> points(s.data.point.data(), static_cast<std::size_t>(s.data.count));
  const bool pvt = isPvtData(points, hasTemperatures, s.eos.tref);
  if (!pvt) s.eos.thermal = false;
  if (pvt && s.eos.thermal) c.write(kTrefShown, s.eos.tref);
  if (pvt && !s.eos.thermal) {
    s.eos.tref = askReal(c, kAskTref);
    s.eos.thermal = true;
  }
  settleTemperatures(points, pvt, s.eos.tref);
}

}  // namespace

void runRead(RunState& s, Console& c) {
  s.dataLoaded = false;
  s.data.fileName = std::string(kFileNameWidth, ' ');
  std::ifstream stream;
  const std::optional<FileNameAnswer> answer = askDataFile(c, stream);
  if (!answer) return;

  const DataFile file = readDataStream(stream.rdbuf());
  stream.close();
  if (file.error != DataFileError::kHeader) {
    // Once the column line is read the layout is known, whatever follows.
    c.write(kLayoutEcho, file.layoutEcho);
    s.eos.linear = file.linear;
    s.data.sigmaPresent = file.sigmaPresent;
  }
  if (file.error != DataFileError::kNone) {
    writeRefusal(c, kReadTag, file);
    return;
  }

  s.dataLoaded = true;
  s.data.count = static_cast<int>(file.points.size());
  std::copy(file.points.begin(), file.points.end(), s.data.point.begin());
  s.data.fileName = std::string(answer->view());
  c.write(kCountRead, kReadTag, s.data.count);
  c.write(file.linear ? kLinearRead : kVolumeRead, kReadTag);
  settleTemperatures(s, c, file.hasTemperatures);
}

}  // namespace velkor
