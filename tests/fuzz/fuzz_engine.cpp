// Fuzz target: the engine through its public interface alone (velkor/velkor.h).
// The bytes choose a data set (up to 64 points, every value a double from the
// input: any bit pattern, infinities and not-a-numbers included), an EoS
// (family and order codes, in and outside the ranges the engine defines),
// starting values, which parameters are refined and which sigmas weigh; the fit
// runs, its texts are formatted, and the EoS it leaves is evaluated by every
// operation, tables and the integral included. Every call must return (a
// result or a stop), the result must keep the header's contract, and no call
// may take longer than a minute (the searches of one answer are bounded).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "answer_clock.h"
#include "velkor/velkor.h"

namespace velkor::fuzz {
namespace {

// Hands out the input's bytes as the values the target needs; zeros once spent.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  bool flag() { return (byte() & 1u) != 0; }
  // A double: either a raw bit pattern or a "plausible" value scaled from two bytes.
  double real() {
    const std::uint8_t kind = byte();
    if ((kind & 3u) == 0) {
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
      double x;
      std::memcpy(&x, &bits, sizeof x);
      return x;
    }
    const double unit = static_cast<double>((byte() << 8) | byte()) / 65535.0;
    const double scales[] = {0.0, 1.0, 200.0, 1e-3};
    return ((kind & 4u) ? -1.0 : 1.0) * unit * scales[kind & 3u];
  }
  bool spent() const { return next_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// The header's contract of a result.
void checkResult(const FitProblem& problem, const FitResult& r) {
  check(r.cycles >= 0 && r.cycles <= kMaxCycles);
  check(r.n >= 0 && r.n <= kParamCount);
  if (r.end == FitEnd::kInvalidProblem) {
    check(r.fault != nullptr && r.cycles == 0);
    return;
  }
  check(problemFault(problem) == nullptr);
  if (r.completed()) {
    check(r.cycles >= 1 && r.data.size() == problem.data.size());
  } else {
    check(r.covariance.n == 0 && r.correlation.n == 0);
    for (const auto& row : fullCovariance(r))
      for (const double x : row) check(x == 0.0);
  }
  if (r.end == FitEnd::kSigmaError) check(r.sigmaDatum >= 1 && r.sigmaDatum <= static_cast<int>(problem.data.size()));
}

// Every operation on the EoS the fit leaves, at values from the input.
void evaluate(const Eos& eos, const Matrix7& covariance, Bytes& in) {
  const double v = in.real();
  const double p = in.real();
  const double t = in.real();
  (void)volumeZeroAt(eos, t);
  (void)pressureAt(eos, v, t);
  SearchWork work{kAnswerEvaluations};
  (void)volumeAt(eos, p, t, &work);
  (void)bulkModulusAt(eos, v, t);
  (void)bulkModulusPrimeAt(eos, v, t);
  (void)bulkModulusSecondAt(eos, v, t);
  (void)stateAtPressure(eos, p, t, &work);
  const double f = strainFromCompression(eos.family, v);
  (void)normalizedPressure(eos.family, f, p);
  (void)normalizedPressureModel(eos, f);
  (void)pressureSigma(eos, covariance, v, t);
  (void)derivedQuantityCovariance(eos, covariance, p, t, &work);
  (void)linearVolumeConvert(v, p, in.flag() ? LinearConversion::kEdgeToVolume : LinearConversion::kVolumeToEdge);
  const TableRange range{in.real(), in.real()};
  (void)pvTable(eos, in.flag() ? &covariance : nullptr, range, t);
  (void)ffTableByStrain(eos, range);
  (void)ffTableByPressure(eos, range);
  if (in.byte() == 0x5a) (void)integralOfVolume(eos, p, t);  // the slowest answer: now and then
}

}  // namespace
}  // namespace velkor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  using namespace velkor::fuzz;
  AnswerClock& clock = AnswerClock::instance(std::chrono::seconds(60));
  Bytes in(data, size);
  FitProblem problem;
  Eos& start = problem.start;
  start.family = static_cast<EosFamily>(in.byte() % 6);  // 0 and 5 are outside the families
  start.order = static_cast<int>(in.byte() % 6);
  start.thermal = in.flag();
  start.linear = in.flag();
  start.tref = in.flag() ? in.real() : 298.0;
  for (double& x : start.params) x = in.real();
  if (in.flag()) start = withImpliedValues(start);
  for (bool& r : problem.refine) r = in.flag();
  for (bool& w : problem.sigmaInWeights) w = in.flag();
  std::vector<DataPoint> points(in.byte() % 65);
  for (DataPoint& q : points) {
    for (double* x : {&q.pressure, &q.temperature, &q.volume, &q.sigmaP, &q.sigmaT, &q.sigmaV}) *x = in.real();
  }
  problem.data = points;
  const std::vector<DataPoint> before = points;

  clock.sessionStarts();
  const FitResult result = fit(problem);
  clock.lineTaken();
  checkResult(problem, result);
  check(points.empty() || std::memcmp(before.data(), points.data(), points.size() * sizeof(DataPoint)) == 0);
  const FitTexts texts = fitTexts(problem, result, "fuzz.dat");
  check(result.completed() == stopMessage(result).empty());
  check(!texts.log.empty());
  (void)startingEos(points, start);
  clock.lineTaken();
  evaluate(result.eos, fullCovariance(result), in);
  clock.sessionEnds();
  return 0;
}
