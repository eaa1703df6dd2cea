// The module's results as bytes, for pickle and copy.deepcopy: a fit's
// problem and result, a comparison whole, so that what comes back is the
// result itself, bit for bit, and nothing is fitted again on loading (Dask
// and multiprocessing ship results back from their workers this way).
//
// The format is the module's own: each field in a fixed order as its bytes
// in the machine's layout (numbers keep every bit), vectors and strings with
// their lengths before them, led by a tag that names the format, so that
// bytes of another version of the module are refused rather than misread.
// Records with padding between their fields are written field by field, so
// that equal results give equal bytes (a cache may key on them).
// The pointers of a result (FitResult::fault, a static text of the engine)
// are not written: the reader sets them from the problem again.
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "velkor/velkor.h"

namespace velkor::python {

// The format's tag: a change of any record written below changes it.
inline constexpr std::string_view kPickleFormat = "velkor-pickle-2";

class Writer {
 public:
  Writer() { text(std::string(kPickleFormat)); }
  template <class T>
  void raw(const T& x) {
    static_assert(std::is_trivially_copyable_v<T>);
    out_.append(reinterpret_cast<const char*>(&x), sizeof x);
  }
  void text(const std::string& s) {
    raw(s.size());
    out_.append(s);
  }
  template <class T>
  void rawVector(const std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    raw(v.size());
    out_.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  }
  void texts(const std::vector<std::string>& v) {
    raw(v.size());
    for (const std::string& s : v) text(s);
  }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {
    if (text() != kPickleFormat) throw std::invalid_argument("not a pickle of this version of velkor");
  }
  template <class T>
  void raw(T& x) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(&x, take(sizeof x), sizeof x);
  }
  template <class T>
  T raw() {
    T x;
    raw(x);
    return x;
  }
  std::string text() {
    const auto n = raw<std::size_t>();
    return std::string(take(n), n);
  }
  template <class T>
  void rawVector(std::vector<T>& v) {
    const auto n = raw<std::size_t>();
    if (n > in_.size() / sizeof(T) + 1) throw std::invalid_argument("a damaged velkor pickle");
    v.resize(n);
    if (n > 0) std::memcpy(v.data(), take(n * sizeof(T)), n * sizeof(T));
  }
  void texts(std::vector<std::string>& v) {
    const auto n = raw<std::size_t>();
    if (n > in_.size()) throw std::invalid_argument("a damaged velkor pickle");
    v.resize(n);
    for (std::string& s : v) s = text();
  }
  void end() const {
    if (at_ != in_.size()) throw std::invalid_argument("a damaged velkor pickle");
  }

 private:
  const char* take(std::size_t n) {
    if (n > in_.size() - at_) throw std::invalid_argument("a damaged velkor pickle");
    const char* p = in_.data() + at_;
    at_ += n;
    return p;
  }
  std::string_view in_;
  std::size_t at_ = 0;
};

// The records with padding, field by field.
template <class IO, class E>
void eosFields(IO& io, E& e) {
  io.raw(e.family);
  io.raw(e.order);
  io.raw(e.params);
  io.raw(e.tref);
  io.raw(e.thermal);
  io.raw(e.linear);
  io.raw(e.kppRefined);
}

template <class IO, class M>
void matrixFields(IO& io, M& m) {
  io.raw(m.n);
  io.raw(m.block);
}

template <class IO, class C>
void closenessFields(IO& io, C& c) {
  io.raw(c.made);
  io.raw(c.parameter);
  io.raw(c.value);
  io.raw(c.implied);
  io.raw(c.esd);
  io.raw(c.distance);
  io.raw(c.withinOneEsd);
  io.raw(c.tableEsd);
  io.raw(c.tableDistance);
}

// Every field of a refinement but `fault`, in the order of its declaration.
template <class IO, class R>
void refinementFields(IO& io, R& o) {
  io.raw(o.end);
  io.raw(o.refined);
  io.raw(o.shown);
  io.raw(o.n);
  io.raw(o.packed);
  io.raw(o.unitWeights);
  io.raw(o.cycles);
  for (auto& table : o.tables) {
    io.raw(table.rows);
    io.raw(table.rescaled);
  }
  io.rawVector(o.data);
  io.raw(o.statistics);
  io.raw(o.fitScale);
  matrixFields(io, o.inverse);
  matrixFields(io, o.covariance);
  matrixFields(io, o.correlation);
  io.raw(o.sigmaDatum);
  io.raw(o.sigmaFromPressureOnly);
  io.raw(o.choleski);
}

template <class IO, class R>
void fitResultFields(IO& io, R& o) {
  refinementFields(io, o);
  eosFields(io, o.eos);
}

// Every field of an E-V fit's result but `fault`.
template <class IO, class R>
void energyFitResultFields(IO& io, R& o) {
  refinementFields(io, o);
  eosFields(io, o.eos);
  io.raw(o.e0);
  io.raw(o.unit);
  io.raw(o.energyOrigin);
  io.raw(o.eosCovariance);
  io.raw(o.volumeLow);
  io.raw(o.volumeHigh);
  io.raw(o.minimumSampled);
}

// An E-V fit's problem but its views of the points (data, sigmaE).
template <class IO, class P>
void energyProblemFields(IO& io, P& p) {
  io.raw(p.unit);
  eosFields(io, p.start.eos);
  io.raw(p.start.e0);
  io.raw(p.refine);
  io.raw(p.sigmaInWeights);
}

// A string field, written or read.
inline void textField(Writer& w, const std::string& s) { w.text(s); }
inline void textField(Reader& r, std::string& s) { s = r.text(); }
inline void textsField(Writer& w, const std::vector<std::string>& v) { w.texts(v); }
inline void textsField(Reader& r, std::vector<std::string>& v) { r.texts(v); }

template <class IO, class Runs>
void runsFields(IO& io, Runs& r) {
  io.raw(r.made);
  io.raw(r.runs);
  io.raw(r.positive);
  io.raw(r.negative);
  io.raw(r.sequences);
  io.raw(r.expected);
  io.raw(r.p);
  io.raw(r.significant);
  textField(io, r.note);
}

template <class IO, class Row>
void rowFields(IO& io, Row& row) {
  textField(io, row.name);
  textField(io, row.family);
  io.raw(row.order);
  eosFields(io, row.start);
  io.raw(row.refine);
  textField(io, row.startFrom);
  io.raw(row.startValid);
  fitResultFields(io, row.result);
  textField(io, row.end);
  io.raw(row.aicc);
  io.raw(row.deltaAicc);
  io.raw(row.scatter.verdict);
  io.raw(row.scatter.lowerTail);
  io.raw(row.scatter.upperTail);
  textField(io, row.scatter.note);
  runsFields(io, row.runs);
}

template <class IO, class Test>
void testFields(IO& io, Test& t) {
  textField(io, t.family);
  io.raw(t.lower);
  io.raw(t.higher);
  textField(io, t.name);
  textField(io, t.added);
  io.raw(t.status);
  io.raw(t.f);
  io.raw(t.df1);
  io.raw(t.df2);
  io.raw(t.p);
  io.raw(t.significant);
  closenessFields(io, t.closeness);
  textField(io, t.verdict);
}

template <class IO, class Choice>
void choiceFields(IO& io, Choice& c) {
  textField(io, c.family);
  io.raw(c.order);
  io.raw(c.row);
  if constexpr (std::is_same_v<IO, Writer>) {
    io.raw(c.steps.size());
  } else {
    c.steps.resize(io.template raw<std::size_t>());
  }
  for (auto& s : c.steps) {
    io.raw(s.row);
    io.rawVector(s.tests);
    io.raw(s.level);
    io.raw(s.rejected);
  }
  io.rawVector(c.decidedBy);
  textField(io, c.verdict);
}

template <class IO, class Scatter>
void scatterFields(IO& io, Scatter& s) {
  io.raw(s.verdict);
  io.raw(s.lowerTail);
  io.raw(s.upperTail);
  textField(io, s.note);
}

// A vector of records, its length first, each record by `fields`.
template <class IO, class V, class Fields>
void eachField(IO& io, V& v, Fields fields) {
  if constexpr (std::is_same_v<IO, Writer>) {
    io.raw(v.size());
  } else {
    v.resize(io.template raw<std::size_t>());
  }
  for (auto& x : v) fields(io, x);
}

template <class IO, class Row>
void energyRowFields(IO& io, Row& row) {
  textField(io, row.name);
  textField(io, row.family);
  io.raw(row.order);
  eosFields(io, row.start.eos);
  io.raw(row.start.e0);
  io.raw(row.refine);
  textField(io, row.startFrom);
  io.raw(row.startValid);
  textField(io, row.startRefusal);
  energyFitResultFields(io, row.result);
  textField(io, row.end);
  io.raw(row.aicc);
  io.raw(row.deltaAicc);
  scatterFields(io, row.scatter);
  runsFields(io, row.runs);
  textField(io, row.rangeNote);
}

// Every field of an E-V comparison, the rows whole.
template <class IO, class C>
void energyComparisonFields(IO& io, C& c) {
  io.raw(c.count);
  io.raw(c.unit);
  io.raw(c.sigmaInWeights);
  eachField(io, c.rows, [](IO& i, auto& row) { energyRowFields(i, row); });
  eachField(io, c.tests, [](IO& i, auto& t) { testFields(i, t); });
  eachField(io, c.choices, [](IO& i, auto& ch) { choiceFields(i, ch); });
  io.raw(c.sigmaRow);
  scatterFields(io, c.sigmas);
  io.raw(c.aiccForm);
  io.raw(c.bestByAicc);
  textField(io, c.aiccVerdict);
  textField(io, c.aiccRule);
  textsField(io, c.notes);
  io.raw(c.cancelled);
}

// Every field of a comparison, the rows whole.
template <class IO, class C>
void comparisonFields(IO& io, C& c) {
  io.raw(c.count);
  io.raw(c.isotherms);
  io.raw(c.thermal);
  io.raw(c.linear);
  io.raw(c.tref);
  io.raw(c.sigmaInWeights);
  const auto each = [&io](auto& v, auto fields) {
    if constexpr (std::is_same_v<IO, Writer>) {
      io.raw(v.size());
    } else {
      v.resize(io.template raw<std::size_t>());
    }
    for (auto& x : v) fields(io, x);
  };
  each(c.rows, [](IO& i, auto& row) { rowFields(i, row); });
  each(c.tests, [](IO& i, auto& t) { testFields(i, t); });
  each(c.choices, [](IO& i, auto& ch) { choiceFields(i, ch); });
  io.raw(c.sigmaRow);
  io.raw(c.sigmas.verdict);
  io.raw(c.sigmas.lowerTail);
  io.raw(c.sigmas.upperTail);
  textField(io, c.sigmas.note);
  io.raw(c.aiccForm);
  io.raw(c.bestByAicc);
  textField(io, c.aiccVerdict);
  textField(io, c.aiccRule);
  textsField(io, c.notes);
  io.raw(c.cancelled);
}

}  // namespace velkor::python
