// Fuzz target: the bytes are a column file. The first byte chooses the
// options: decimal commas (bit 0), names given for a file without a header
// (bit 1: "P,V"; bit 2: "P,sigP,a,siga,T"), a title (bit 3). The reader must
// neither crash nor hang, and what it gives must hold together: a refusal
// names a place and holds nothing else; otherwise the data file READ reads
// gives the reader's points bit for bit (and a refused data file means more
// than 500 points).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "velkor/columns.h"
#include "velkor/data.h"

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  if (size == 0) return 0;
  const unsigned s = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  ColumnOptions options;
  options.name = "f.csv";
  options.decimalComma = (s & 1u) != 0;
  options.columns = (s & 2u) != 0 ? "P,V" : (s & 4u) != 0 ? "P,sigP,a,siga,T" : "";
  options.title = (s & 8u) != 0 ? "fuzzed \xC3\xA9" : "";
  const ColumnFile f = readColumnText(text, options);
  if (f.refusal) {
    check(!f.refusal->message.empty() && f.points.empty() && f.dataFile.empty());
    check((f.refusal->place == ColumnPlace::kLine) == (f.refusal->line > 0));
    return 0;
  }
  check(!f.points.empty() && f.points.size() == f.lines.size());
  if (f.dataFileRefusal) {
    check(f.points.size() > static_cast<std::size_t>(kMaxFilePoints) && f.dataFile.empty());
    return 0;
  }
  for (char c : f.dataFile) check(static_cast<unsigned char>(c) < 0x80);
  const DataFile d = readDataText(f.dataFile);
  check(d.error == DataFileError::kNone && d.points.size() == f.points.size() && d.linear == f.linear);
  for (std::size_t i = 0; i < d.points.size(); ++i) {
    for (int k = 0; k < 6; ++k) check(sameBits(readValue(d.points[i], k), readValue(f.points[i], k)));
    check(sameBits(d.points[i].volume, f.points[i].volume) && sameBits(d.points[i].sigmaV, f.points[i].sigmaV));
  }
  return 0;
}
