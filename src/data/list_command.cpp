// LIST: the loaded data as read from the file, in pages of 20 points. With
// parameters loaded every point also gets the model pressure at its volume
// (the cube of its cell edge for linear data) and temperature, and the
// difference observed minus model.
#include <algorithm>

#include "data/data.h"
#include "eos/units.h"
#include "velkor/eos.h"
#include "console/ask.h"

namespace velkor {

namespace {

constexpr Layout kNoData{"/TR11,'THERE ARE NO DATA LOADED - USE \"READ\"'"};
constexpr Layout kCountLine{"/TR11,'THE ',I3,' LOADED DATA ARE AS FOLLOWS:'"};
constexpr Layout kHeading{
    "/'PAGE ',I2/'    PRESSURE   ',A9,'    SIGMA(P)    SIGMA(',A1,')       PCALC','     DELTA-P'"};
constexpr Layout kThermalHeading{
    "/'PAGE ',I2/' PRESSURE   TEMP ',A9,'  SIGMA(P) SIGMA(T)',' SIGMA(',A1,')    PCALC     DELTA-P'"};
constexpr Layout kRow{"2(F12.3,F12.5),2F12.3"};                 // P, X, sP, sX, Pcalc, dP
constexpr Layout kThermalRow{"2(F9.3,F7.1,TR2,F9.5),2F9.3"};   // P, T, X, sP, sT, sX, Pcalc, dP
constexpr Layout kRowNoModel{"2(F12.3,F12.5)"};                 // P, X, sP, sX
constexpr Layout kThermalRowNoModel{"2(F9.3,F7.1,TR2,F9.5)"};   // P, T, X, sP, sT, sX
constexpr Layout kPause{"TR50,'INPUT <cr> TO CONTINUE',$"};

constexpr int kPageSize = 20;

void listPoint(const RunState& s, Console& c, const DataPoint& point) {
  const double p = point.pressure, t = point.readTemperature, x = point.readVolume;
  const double sp = point.sigmaP, st = point.sigmaT, sx = point.readSigmaV;
  const bool thermal = s.eos.thermal;
  if (!s.paramsLoaded) {
    if (thermal) {
      c.write(kThermalRowNoModel, p, t, x, sp, st, sx);
    } else {
      c.write(kRowNoModel, p, x, sp, sx);
    }
    return;
  }
  // The model takes volumes: a cell edge read is cubed first.
  const double v = s.eos.linear ? volumeOfEdge(x) : x;
  const double pcalc = pressureAt(s.eos, v, t);
  const double dp = p - pcalc;
  if (thermal) {
    c.write(kThermalRow, p, t, x, sp, st, sx, pcalc, dp);
  } else {
    c.write(kRow, p, x, sp, sx, pcalc, dp);
  }
}

}  // namespace

void runList(RunState& s, Console& c) {
  if (!s.dataLoaded) {
    c.write(kNoData);
    return;
  }
  const int count = s.data.count;
  c.write(kCountLine, count);
  const std::string_view label = s.eos.linear ? "CELL-EDGE" : "VOLUME   ";
  const int pages = (count + kPageSize - 1) / kPageSize;
  for (int page = 1; page <= pages; ++page) {
    c.write(s.eos.thermal ? kThermalHeading : kHeading, page, label, label);
    const int last = std::min(page * kPageSize, count);
    for (int i = (page - 1) * kPageSize; i < last; ++i) listPoint(s, c, s.data.point[static_cast<std::size_t>(i)]);
    if (page < pages) pause(c, kPause);
  }
}

}  // namespace velkor
