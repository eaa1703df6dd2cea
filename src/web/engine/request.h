// What the sources of the page's binding read alike from a request (embind's
// emscripten::val): a family code, checked; an EoS, as the page sends it,
//   {family, order, params: [7 raw values], tref, thermal, linear, kppRefined};
// and the data file of a request, {data, tref}, read as READ reads it. Like
// every source of this folder it sees the public headers alone.
#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>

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

// The data file of a request and T(ref): the points READ loads from its text,
// whether they are P-V-T data, and each point's temperature settled as READ
// settles it (T(ref) for isothermal data).
struct Loaded {
  DataFile file;
  bool pvt = false;
  double tref = 298.0;
};

inline Loaded load(const emscripten::val& request) {
  Loaded d;
  d.file = readDataText(request["data"].as<std::string>());
  d.tref = request["tref"].as<double>();
  if (d.file.error == DataFileError::kNone) {
    d.pvt = isPvtData(d.file.points, d.file.hasTemperatures, d.tref);
    settleTemperatures(d.file.points, d.pvt, d.tref);
  }
  return d;
}

}  // namespace velkor::page
