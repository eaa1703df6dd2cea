// An exact reference for the decimal conversions, independent of every library
// converter: a double is m 2^e with integers m and e, and a decimal number is
// D 10^E, so rounding either into the other is a comparison of big integers.
// Slow and simple: unsigned integers of 32-bit limbs, least significant first.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::exact {

class BigInt {
 public:
  BigInt() = default;
  explicit BigInt(std::uint64_t v) {
    while (v != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }
  static BigInt fromDigits(std::string_view digits) {
    BigInt n;
    for (char c : digits) {
      n.multiplySmall(10);
      n.addSmall(static_cast<std::uint32_t>(c - '0'));
    }
    return n;
  }

  bool isZero() const { return limbs_.empty(); }
  bool isOdd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }

  void multiplySmall(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (auto& l : limbs_) {
      const std::uint64_t p = static_cast<std::uint64_t>(l) * f + carry;
      l = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }
  void addSmall(std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const std::uint64_t s = static_cast<std::uint64_t>(limbs_[i]) + carry;
      limbs_[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
  }
  void multiplyPowerOfTen(long k) {
    for (; k >= 9; k -= 9) multiplySmall(1000000000);
    for (; k > 0; --k) multiplySmall(10);
  }
  void shiftLeft(long bits) {
    if (isZero() || bits <= 0) return;
    const auto words = static_cast<std::size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    limbs_.insert(limbs_.begin(), words, 0);
    if (rest != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = words; i < limbs_.size(); ++i) {
        const std::uint32_t l = limbs_[i];
        limbs_[i] = (l << rest) | carry;
        carry = l >> (32 - rest);
      }
      if (carry != 0) limbs_.push_back(carry);
    }
  }
  // Shifts right by bits and returns how the bits shifted out compare with
  // half of 2^bits: -1 below, 0 exactly half, +1 above.
  int shiftRightComparingHalf(long bits) {
    if (bits <= 0) return -1;
    // The bits shifted out: bit bits-1 is the half, the ones below it decide.
    const bool half = bit(bits - 1);
    bool below = false;
    const long low = bits - 1;  // bits 0 .. low-1
    for (std::size_t w = 0; w < limbs_.size() && static_cast<long>(w) * 32 < low && !below; ++w) {
      const long inWord = std::min<long>(32, low - static_cast<long>(w) * 32);
      const std::uint32_t mask = inWord == 32 ? 0xffffffffu : (std::uint32_t{1} << inWord) - 1;
      below = (limbs_[w] & mask) != 0;
    }
    const auto words = static_cast<std::size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    if (words >= limbs_.size()) {
      limbs_.clear();
    } else {
      limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(words));
      if (rest != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
          const std::uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
          limbs_[i] = (limbs_[i] >> rest) | (next << (32 - rest));
        }
      }
      trim();
    }
    return !half ? -1 : below ? 1 : 0;
  }
  // Divides by f and returns the remainder.
  std::uint32_t divideSmall(std::uint32_t f) {
    std::uint64_t rem = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(cur / f);
      rem = cur % f;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
  }
  std::string decimal() const {
    if (isZero()) return "0";
    BigInt n = *this;
    std::string out;
    while (!n.isZero()) {
      std::uint32_t chunk = n.divideSmall(1000000000);
      for (int i = 0; i < 9; ++i) {
        out.push_back(static_cast<char>('0' + chunk % 10));
        chunk /= 10;
      }
    }
    while (out.size() > 1 && out.back() == '0') out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
  }
  friend int compare(const BigInt& a, const BigInt& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  bool bit(long b) const {
    const auto w = static_cast<std::size_t>(b / 32);
    return w < limbs_.size() && ((limbs_[w] >> (b % 32)) & 1) != 0;
  }
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// A finite double >= 0 as m 2^e.
struct Binary {
  std::uint64_t m;
  int e;
};
inline Binary binaryOf(double a) {
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// The digits of a (finite, >= 0) rounded to nearest at d decimals, an exact tie
// to even, in the form "12.340", "0.500", "3" (d = 0).
inline std::string fixedDigits(double a, int d) {
  const Binary b = binaryOf(a);
  BigInt n(b.m);
  n.multiplyPowerOfTen(d);  // a 10^d = m 10^d 2^e
  if (b.e >= 0) {
    n.shiftLeft(b.e);
  } else {
    const int cut = n.shiftRightComparingHalf(-b.e);
    if (cut > 0 || (cut == 0 && n.isOdd())) n.addSmall(1);
  }
  std::string digits = n.decimal();
  if (d == 0) return digits;
  if (digits.size() < static_cast<std::size_t>(d) + 1) digits.insert(0, static_cast<std::size_t>(d) + 1 - digits.size(), '0');
  digits.insert(digits.size() - static_cast<std::size_t>(d), 1, '.');
  return digits;
}

// How D 10^E compares with M 2^F: -1, 0 or +1.
inline int compareDecimalWithBinary(const BigInt& d, long e, const BigInt& m, long f) {
  BigInt left = d, right = m;
  if (e >= 0) left.multiplyPowerOfTen(e); else right.multiplyPowerOfTen(-e);
  if (f >= 0) right.shiftLeft(f); else left.shiftLeft(-f);
  return compare(left, right);
}

// Whether x is the double nearest digits x 10^exponent (an exact tie to the
// even one), +infinity beyond the largest double, 0 below the smallest denormal.
inline bool isNearestDouble(double x, std::string_view digits, long exponent) {
  if (std::isnan(x) || std::signbit(x)) return false;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return x == 0.0;
  const BigInt d = BigInt::fromDigits(digits.substr(first));
  const long magnitude = static_cast<long>(digits.size() - 1 - first) + exponent;  // 10^magnitude <= value
  // (2^54 - 1) 2^970: from here on the value rounds to infinity.
  const BigInt overflowM((std::uint64_t{1} << 54) - 1);
  if (magnitude >= 309) return std::isinf(x);
  if (magnitude <= -325) return x == 0.0;  // below 10^-324, under half the smallest denormal
  const bool beyond = compareDecimalWithBinary(d, exponent, overflowM, 970) >= 0;
  if (std::isinf(x) || beyond) return std::isinf(x) && beyond;
  const Binary b = binaryOf(x);
  // The midpoints to the neighbours below and above, as M 2^F; below a power
  // of two the neighbour below is half as far.
  const BigInt upper(2 * b.m + 1);
  const int above = compareDecimalWithBinary(d, exponent, upper, b.e - 1);
  if (above > 0 || (above == 0 && (b.m & 1) != 0)) return false;
  if (b.m == 0) return true;  // x = 0: nothing below
  const bool powerOfTwo = b.m == (std::uint64_t{1} << 52) && b.e > -1074;
  const BigInt lower(powerOfTwo ? 4 * b.m - 1 : 2 * b.m - 1);
  const int below = compareDecimalWithBinary(d, exponent, lower, powerOfTwo ? b.e - 2 : b.e - 1);
  return below > 0 || (below == 0 && (b.m & 1) == 0);
}

// The exact decimal value of a (finite, >= 0), as digits and the power of ten
// of the last one.
struct Decimal {
  std::string digits;
  long exponent;
};
inline Decimal exactDecimal(std::uint64_t m, int e) {
  BigInt n(m);
  if (e >= 0) {
    n.shiftLeft(e);
    return {n.decimal(), 0};
  }
  for (int i = 0; i < -e; ++i) n.multiplySmall(5);  // m 2^e = m 5^-e 10^e
  return {n.decimal(), e};
}

}  // namespace velkor::exact
