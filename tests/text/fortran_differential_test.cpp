// Differential check of the field primitives and the numeric reader against
// gfortran's formatted I/O, whose Fw.d, ESw.d, Iw and Aw these fields follow.
// Skipped where gfortran is not installed. Settled differences: a value that
// rounds to zero prints without a minus sign here, an exponent of three
// digits is written after its 'E' (Fortran leaves the 'E' out: 1.0-100), so
// ESw.d is compared for exponents of two digits, and the accepted numeric
// syntax is stricter (only inputs valid here are sent).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "text/format.h"
#include "text/input.h"

namespace velkor {
namespace {

constexpr const char* kProgram = R"(program fields
  implicit none
  integer :: kind, w, d, ios, tlen
  integer(8) :: bits, n
  real(8) :: x
  character(len=64) :: fmt
  character(len=80) :: text
  character(len=200) :: field
  open(10, file='cases.txt', status='old')
  do
    read(10, *, iostat=ios) kind, w, d
    if (ios /= 0) exit
    if (kind == 1) then
      read(10, *) bits
      x = transfer(bits, x)
      write(fmt, '(A,I0,A,I0,A)') '(F', w, '.', d, ')'
      write(*, fmt) x
    else if (kind == 2) then
      read(10, *) n
      write(fmt, '(A,I0,A)') '(I', w, ')'
      write(*, fmt) n
    else if (kind == 5) then
      read(10, *) bits
      x = transfer(bits, x)
      write(fmt, '(A,I0,A,I0,A)') '(ES', w, '.', d, ')'
      write(*, fmt) x
    else if (kind == 3) then
      read(10, '(A)') text
      tlen = d
      write(fmt, '(A,I0,A)') '(A', w, ')'
      write(*, fmt) text(1:tlen)
    else
      read(10, '(A)') field
      write(fmt, '(A,I0,A,I0,A)') '(F', w, '.', d, ')'
      read(field, fmt, iostat=ios) x
      if (ios /= 0) then
        write(*, '(A)') 'FAIL'
      else
        write(*, '(I0)') transfer(x, bits)
      end if
    end if
  end do
end program
)";

bool haveGfortran() { return std::system("command -v gfortran >/dev/null 2>&1") == 0; }

struct Case {
  int kind, w, d;
  double x = 0;
  long n = 0;
  std::string text;
};

std::int64_t bitsOf(double x) {
  std::int64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// The cases of each kind: a few thousand by default; VELKOR_DIFFERENTIAL_CASES=N
// (a count of Fw.d writes, the other kinds in proportion) makes the long run.
int scaledCount(int base) {
  const char* env = std::getenv("VELKOR_DIFFERENTIAL_CASES");
  if (env == nullptr || *env == '\0') return base;
  const long total = std::atol(env);
  return total > 0 ? static_cast<int>(static_cast<double>(base) * static_cast<double>(total) / 4000.0) : base;
}

std::vector<Case> makeCases() {
  std::mt19937_64 rng(20261222);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Case> cases;
  const int writes = scaledCount(4000);
  for (int k = 0; k < writes; ++k) {
    Case c{1, uniform(1, 20), 0, 0.0, 0, {}};
    c.d = uniform(0, std::min(c.w - 1, 9));
    const double mantissa = std::uniform_real_distribution<double>(0.0, 10.0)(rng);
    double x = mantissa * std::pow(10.0, uniform(-7, 9));
    if (k % 5 == 0) x = std::round(x * 8.0) / 8.0;  // exact binary ties such as 2.5, 0.125
    if (k % 7 == 0) x = std::round(x);
    if (k % 11 == 0) {
      // Any finite double: huge, tiny and denormal values too.
      do {
        const std::uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);
      } while (!std::isfinite(x));
    }
    if (uniform(0, 1)) x = -x;
    c.x = x;
    cases.push_back(c);
  }
  // ESw.d: widths to 24 and up to 12 decimals, values of exponents -99 to 99
  // (Fortran writes three digits without the 'E'), exact binary ties among them.
  const int scientific = scaledCount(2000);
  for (int k = 0; k < scientific; ++k) {
    Case c{5, uniform(1, 24), 0, 0.0, 0, {}};
    c.d = uniform(0, std::min(c.w - 1, 12));
    double x = std::uniform_real_distribution<double>(1.0, 10.0)(rng) * std::pow(10.0, uniform(-98, 98));
    if (k % 5 == 0) {
      const int shift = uniform(0, 40);  // a few binary digits: exact ties at some d
      x = std::ldexp(std::round(std::ldexp(x, -shift)), shift);
    }
    if (k % 13 == 0) x = 0.0;
    if (uniform(0, 1) && x != 0.0) x = -x;
    c.x = x;
    cases.push_back(c);
  }
  const int integers = scaledCount(1000);
  for (int k = 0; k < integers; ++k) {
    Case c{2, uniform(1, 8), 0, 0.0, 0, {}};
    c.n = std::uniform_int_distribution<long>(-2000000, 2000000)(rng) / static_cast<long>(std::pow(10, uniform(0, 6)));
    cases.push_back(c);
  }
  const int texts = scaledCount(500);
  for (int k = 0; k < texts; ++k) {
    Case c{3, uniform(1, 12), 0, 0.0, 0, {}};
    const int len = uniform(1, 12);
    for (int i = 0; i < len; ++i) c.text.push_back(static_cast<char>('A' + uniform(0, 25)));
    c.d = len;
    cases.push_back(c);
  }
  // Reads: mostly F10.0 and F10.3, the rest of any width up to 30 and up to 9
  // decimals, with up to 20 digits and exponents up to 330 either way.
  const int reads = scaledCount(3000);
  for (int k = 0; k < reads; ++k) {
    const bool wide = k % 3 == 0;
    Case c{4, wide ? uniform(2, 30) : 10, 0, 0.0, 0, {}};
    c.d = wide ? uniform(0, 9) : (uniform(0, 1) ? 3 : 0);
    const int maxLength = c.w - 1;
    std::string s;
    if (uniform(0, 2) == 0) s.push_back(uniform(0, 1) ? '-' : '+');
    const int digits = uniform(1, wide ? 20 : 6);
    const int point = uniform(-1, digits);  // -1: no point
    for (int i = 0; i < digits; ++i) {
      if (i == point) s.push_back('.');
      s.push_back(static_cast<char>('0' + uniform(0, 9)));
    }
    if (point == digits) s.push_back('.');
    if (uniform(0, 3) == 0) {
      s.push_back("EeDd"[uniform(0, 3)]);
      if (uniform(0, 1)) s.push_back(uniform(0, 1) ? '-' : '+');
      s += std::to_string(wide && uniform(0, 1) ? uniform(280, 330) : uniform(0, 30));
    }
    if (static_cast<int>(s.size()) > maxLength) s.resize(static_cast<std::size_t>(maxLength));
    if (s.back() == 'E' || s.back() == 'e' || s.back() == 'D' || s.back() == 'd' || s.back() == '+' ||
        s.back() == '-')
      s.pop_back();
    if (s.empty() || !parseRealField(s, c.d)) continue;  // only inputs valid here are compared
    // Blanks in front of and inside the number (a comma ending a field is this
    // reader's own rule and is not compared).
    const int lead = uniform(0, c.w - static_cast<int>(s.size()));
    s.insert(0, static_cast<std::size_t>(lead), ' ');
    if (static_cast<int>(s.size()) < c.w && uniform(0, 2) == 0)
      s.insert(static_cast<std::size_t>(uniform(0, static_cast<int>(s.size()))), 1, ' ');
    c.text = s;
    cases.push_back(c);
  }
  return cases;
}

TEST(FortranDifferential, FieldsAgreeWithGfortran) {
  if (!haveGfortran()) GTEST_SKIP() << "gfortran is not installed";
  const auto dir = std::filesystem::temp_directory_path() / ("velkor_fortran_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "fields.f90") << kProgram;
  const auto cases = makeCases();
  {
    std::ofstream in(dir / "cases.txt");
    for (const Case& c : cases) {
      in << c.kind << ' ' << c.w << ' ' << c.d << '\n';
      if (c.kind == 1 || c.kind == 5) in << bitsOf(c.x) << '\n';
      if (c.kind == 2) in << c.n << '\n';
      if (c.kind == 3 || c.kind == 4) in << c.text << '\n';
    }
  }
  const std::string build = "cd '" + dir.string() + "' && gfortran -O0 fields.f90 -o fields && ./fields > out.txt";
  ASSERT_EQ(std::system(build.c_str()), 0);
  std::ifstream out(dir / "out.txt");
  std::string line;
  int compared = 0, negativeZeros = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(std::getline(out, line));
    std::string ours;
    if (c.kind == 1) {
      fixedField(ours, c.x, c.w, c.d);
      char digits[400];
      std::snprintf(digits, sizeof digits, "%.*f", c.d, std::fabs(c.x));
      if (std::signbit(c.x) && std::strpbrk(digits, "123456789") == nullptr) {
        // gfortran keeps the minus sign of a value rounded to zero (and may then
        // overflow the field); here the field is that of the positive value.
        ++negativeZeros;
        std::string positive;
        fixedField(positive, std::fabs(c.x), c.w, c.d);
        EXPECT_EQ(ours, positive);
        continue;
      }
      EXPECT_EQ(ours, line) << "F" << c.w << "." << c.d << " of " << c.x;
    } else if (c.kind == 5) {
      scientificField(ours, c.x, c.w, c.d);
      EXPECT_EQ(ours, line) << "ES" << c.w << "." << c.d << " of " << c.x;
    } else if (c.kind == 2) {
      integerField(ours, c.n, c.w);
      EXPECT_EQ(ours, line) << "I" << c.w << " of " << c.n;
    } else if (c.kind == 3) {
      alphaField(ours, c.text, c.w);
      EXPECT_EQ(ours, line) << "A" << c.w << " of " << c.text;
    } else {
      FieldReader reader(c.text);
      const auto value = reader.real(c.w, c.d);
      ASSERT_TRUE(value) << c.text;
      EXPECT_EQ(std::to_string(bitsOf(*value)), line)
          << "'" << c.text << "' F" << c.w << "." << c.d << " read as " << *value;
    }
    ++compared;
  }
  EXPECT_GT(compared, scaledCount(9000));
  EXPECT_GT(negativeZeros, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velkor
