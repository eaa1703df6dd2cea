// What the sources of the page's binding read alike from a request (embind's
// emscripten::val) and write alike into an answer: a family code, checked; an
// EoS, as the page sends it,
//   {family, order, params: [7 raw values], tref, thermal, linear, kppRefined};
// and a data set, the points a reader of the engine gave the page, as typed
// arrays that the page hands back with every request (dataSetValue, load).
// Like every source of this folder it sees the public headers alone.
#pragma once

#include <emscripten/val.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "velkor/velkor.h"

namespace velkor::page {

// A family code from the page, checked: a code outside the table is an error
// thrown to the page. The engine is built without C++ exceptions, so the
// frames of the request are not unwound (what they hold stays allocated); the
// page sends only codes the engine's table gave it.
inline EosFamily familyCode(const emscripten::val& code) {
  const std::optional<EosFamily> family = familyOfCode(code.as<int>());
  if (!family) {
    emscripten::val::global("Error")
        .new_(emscripten::val("no EoS family has the code " + std::to_string(code.as<int>())))
        .throw_();
  }
  return *family;
}

inline Eos eosOf(const emscripten::val& v) {
  Eos eos;
  eos.family = familyCode(v["family"]);
  eos.order = v["order"].as<int>();
  for (int i = 0; i < kParamCount; ++i) eos.params[i] = v["params"][i].as<double>();
  eos.tref = v["tref"].as<double>();
  eos.thermal = v["thermal"].as<bool>();
  eos.linear = v["linear"].as<bool>();
  eos.kppRefined = v["kppRefined"].as<bool>();
  return eos;
}

// --- Numbers across the door -------------------------------------------------

// A Float64Array of its own (a copy: a view on the engine's memory would move
// when that memory grows).
inline emscripten::val float64Array(std::span<const double> values) {
  return emscripten::val::global("Float64Array")
      .new_(emscripten::typed_memory_view(values.size(), values.data()));
}

inline emscripten::val int32Array(std::span<const int> values) {
  return emscripten::val::global("Int32Array").new_(emscripten::typed_memory_view(values.size(), values.data()));
}
inline emscripten::val uint8Array(std::span<const std::uint8_t> values) {
  return emscripten::val::global("Uint8Array").new_(emscripten::typed_memory_view(values.size(), values.data()));
}

// The numbers of a typed array (or an array) from the page.
inline std::vector<double> doublesOf(const emscripten::val& v) {
  return emscripten::convertJSArrayToNumberVector<double>(v);
}

template <class T>
emscripten::val array(std::span<const T> values) {
  emscripten::val out = emscripten::val::array();
  for (std::size_t i = 0; i < values.size(); ++i) out.set(i, values[i]);
  return out;
}
template <class T, std::size_t N>
emscripten::val array(const std::array<T, N>& values) {
  return array(std::span<const T>(values));
}

// The report's cells, a comparison's table and an EoS as binding.cpp sends
// them to the page (its cellsValue, tableValue and eosValue).
emscripten::val reportCellsValue(const ReportCells& cells);
emscripten::val compareTableValue(const CompareTable& table);
emscripten::val eosAnswer(const Eos& eos);

// --- A data set --------------------------------------------------------------

// The points a reader gave (readDataText of a VELKOR data file, readColumnText
// of a column file) and what the file said of them,
//   {count, linear, hasTemperatures, sigmaPresent: [P, T, V], points,
//    pressure, temperature, volume, sigmaP, sigmaT, sigmaV: Float64Array,
//    read: [6 Float64Arrays, the quantities as read in DataColumn order]}:
// `points` the DataPoints themselves, their twelve doubles each as the engine
// holds them (for the engine to read back: the page does not look inside), and
// each quantity a column of its own for the page, the working values as the
// reader formed them (temperatures as read, before T(ref) settles them). The
// page keeps it and hands it back as it is: the engine reads no file twice,
// and the points are the reader's to the bit.
struct DataSet {
  std::vector<DataPoint> points;
  bool linear = false;
  bool hasTemperatures = false;
  std::array<bool, 3> sigmaPresent{};
};

inline constexpr std::array<double DataPoint::*, 6> kWorkingValues{
    &DataPoint::pressure, &DataPoint::temperature, &DataPoint::volume,
    &DataPoint::sigmaP,   &DataPoint::sigmaT,      &DataPoint::sigmaV};
inline constexpr std::array<const char*, 6> kWorkingNames{"pressure", "temperature", "volume",
                                                          "sigmaP",   "sigmaT",      "sigmaV"};

// A DataPoint is nine doubles, copied as they are into `points` and back.
inline constexpr std::size_t kPointDoubles = 9;
static_assert(sizeof(DataPoint) == kPointDoubles * sizeof(double) && std::is_trivially_copyable_v<DataPoint>);

inline emscripten::val dataSetValue(std::span<const DataPoint> points, bool linear, bool hasTemperatures,
                                    const std::array<bool, 3>& sigmaPresent) {
  emscripten::val out = emscripten::val::object();
  out.set("count", static_cast<int>(points.size()));
  std::vector<double> packed(points.size() * kPointDoubles);
  if (!points.empty()) std::memcpy(packed.data(), points.data(), packed.size() * sizeof(double));
  out.set("points", float64Array(packed));
  out.set("linear", linear);
  out.set("hasTemperatures", hasTemperatures);
  out.set("sigmaPresent", array(sigmaPresent));
  std::vector<double> column(points.size());
  for (std::size_t q = 0; q < kWorkingValues.size(); ++q) {
    for (std::size_t i = 0; i < points.size(); ++i) column[i] = points[i].*kWorkingValues[q];
    out.set(kWorkingNames[q], float64Array(column));
  }
  emscripten::val read = emscripten::val::array();
  for (std::size_t c = 0; c < 6; ++c) {
    for (std::size_t i = 0; i < points.size(); ++i) column[i] = readValue(points[i], c);
    read.set(c, float64Array(column));
  }
  out.set("read", read);
  return out;
}

inline DataSet dataSetOf(const emscripten::val& v) {
  DataSet d;
  const std::vector<double> packed = doublesOf(v["points"]);
  d.points.resize(packed.size() / kPointDoubles);
  if (!d.points.empty()) std::memcpy(d.points.data(), packed.data(), d.points.size() * sizeof(DataPoint));
  d.linear = v["linear"].as<bool>();
  d.hasTemperatures = v["hasTemperatures"].as<bool>();
  for (int i = 0; i < 3; ++i) d.sigmaPresent[i] = v["sigmaPresent"][i].as<bool>();
  return d;
}

// The data set of a request, {data, tref}, with each point's temperature
// settled as READ settles it (T(ref) for isothermal data) and whether they are
// P-V-T data.
struct Loaded {
  DataSet set;
  bool pvt = false;
  double tref = kDefaultTref;
  std::span<const DataPoint> points() const { return set.points; }
};

inline Loaded load(const emscripten::val& request) {
  Loaded d;
  d.set = dataSetOf(request["data"]);
  d.tref = request["tref"].as<double>();
  d.pvt = isPvtData(d.set.points, d.set.hasTemperatures, d.tref);
  settleTemperatures(d.set.points, d.pvt, d.tref);
  return d;
}

}  // namespace velkor::page
