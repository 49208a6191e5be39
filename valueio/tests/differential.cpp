// The fewest-decimals decision against the way the library first made it,
// kept here as the reference: printf's text for each count, read back with
// strtod. On a table of the values where the two could part (ties, a unit
// in the last place either side of k/10^d, the tolerance's edge, powers of
// two, 2^53, subnormals, zeros, the largest double, inf and nan) and then on
// random doubles of every magnitude, for every conversion letter and both
// widths, the decisions must agree; the text written with the fewest
// decimals under 'f' must be printf's; and to_chars under a precision must
// write printf's text in fixed, exponent and general form; and vpr's line
// under "lf\n" must be the name, " = ", printf's text with the fewest
// decimals, its integer digits in groups of three, and the line end, whether
// the name is short or longer than vpr's own line. Not a timed test: a fixed
// count, the first argument (1,000,000 by default).
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "valueio/decimals.hpp"
#include "valueio/tests/reference_decimals.hpp"
#include "valueio/valueio.hpp"

namespace {

long failures = 0;

void compare(double value) {
  for (const char letter : {'f', 'F', 'e', 'E', 'g', 'G'}) {
    for (const bool as_float : {false, true}) {
      const double v = as_float ? static_cast<double>(static_cast<float>(value)) : value;
      const std::int16_t now = valueio::detail::fewest_decimals(v, as_float, letter);
      const std::int16_t before = valueio::testing::reference_decimals(v, as_float, letter);
      if (now != before && ++failures <= 20) {
        std::printf("%a (%.17g) under %c%s: %d decimals, before %d\n", v, v, letter, as_float ? " as a float" : "", now,
                    before);
      }
    }
  }
  if (!std::isfinite(value)) return;
  // The display's number under 'f': printf's text with the reference's count.
  {
    char printed[600], written[valueio::detail::kGroupedSize];
    std::snprintf(printed, sizeof printed, "%.*f", valueio::testing::reference_decimals(value, false, 'f'), value);
    valueio::detail::write_fewest_fixed(value, written);
    if (std::strcmp(printed, written) != 0 && ++failures <= 20) {
      std::printf("%a with the fewest decimals: printf %s, written %s\n", value, printed, written);
    }
  }
  // The display's number: to_chars under a precision writes printf's text.
  for (int precision = 0; precision <= 10; ++precision) {
    char printed[3][600], written[600];
    std::snprintf(printed[0], sizeof printed[0], "%.*f", precision, value);
    std::snprintf(printed[1], sizeof printed[1], "%.*e", precision, value);
    std::snprintf(printed[2], sizeof printed[2], "%.*g", precision, value);
    const std::chars_format forms[] = {std::chars_format::fixed, std::chars_format::scientific,
                                       std::chars_format::general};
    for (int f = 0; f < 3; ++f) {
      const std::to_chars_result r = std::to_chars(written, written + sizeof written - 1, value, forms[f], precision);
      *r.ptr = '\0';
      if (std::strcmp(printed[f], written) != 0 && ++failures <= 20) {
        std::printf("%a at precision %d: printf %s, to_chars %s\n", value, precision, printed[f], written);
      }
    }
  }
}

std::vector<double> edge_values() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.125,
                                2.675,
                                2.5,
                                0.0625,
                                1.0000000005,
                                1e-9,
                                2e-9,
                                1.5e-9,
                                0.999999999,
                                12345.678901,
                                123456.789,
                                1.602176634e-19,
                                299792458,
                                1e300,
                                -1e-300,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                DBL_TRUE_MIN,
                                5e-324,
                                2.5e-310,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                9007199254740992.0,
                                9007199254740993.0,
                                999999.99999999,
                                999999.999999999,
                                1e6,
                                1e6 - 1e-10};
  // A unit in the last place either side of k / 10^d.
  for (int d = 0; d <= 10; ++d) {
    for (const long k : {1L, 5L, 15L, 25L, 125L, 999L, 12345L, 999999L, 1000001L}) {
      const double x = static_cast<double>(k) / std::pow(10.0, d);
      for (const double y : {x, -x}) {
        values.push_back(std::nextafter(y, 0.0));
        values.push_back(y);
        values.push_back(std::nextafter(y, 1e308));
      }
    }
  }
  // The tolerance's edge around integers and tenths.
  for (const double base : {0.0, 1.0, 0.1, 1000.0, 999999.0}) {
    for (int steps = -40; steps <= 40; ++steps) values.push_back(base + 1e-9 + steps * 1e-11);
  }
  // Every power of two, where the gap below is narrower than above, and its
  // neighbours.
  for (int e = -1074; e <= 1023; ++e) {
    for (const double p : {std::ldexp(1.0, e), -std::ldexp(1.0, e)}) {
      values.insert(values.end(), {std::nextafter(p, 0.0), p, std::nextafter(p, 2 * p)});
    }
  }
  // Carries through nines, and quarters where the gap between doubles is
  // wider than a tenth.
  for (const double x : {9.9999999996, 0.9999999996, 9.99999999951, 999999.9999999996, 99.95, 0.0999999999996}) {
    values.insert(values.end(), {x, -x, std::nextafter(x, 0.0), std::nextafter(x, 1e308)});
  }
  for (const double x : {1125899906842624.25, 1125899906842624.75, 2251799813685248.5, 562949953421312.125}) {
    values.insert(values.end(), {x, -x, std::nextafter(x, 0.0), std::nextafter(x, 1e308)});
  }
  for (int i = -3; i <= 3; ++i) values.push_back(9007199254740992.0 + i);  // 2^53 neighbours
  return values;
}

// vpr's line of a value under "lf\n", made the first way: printf's text with
// the reference's count, a comma before each group of three integer digits
// but never after the sign.
std::string reference_line(const std::string& name, double value) {
  char printed[600];
  std::snprintf(printed, sizeof printed, "%.*f", valueio::testing::reference_decimals(value, false, 'f'), value);
  std::string number = printed;
  const std::size_t first = number[0] == '-' ? 1 : 0;
  const std::size_t point = number.find('.');
  for (std::size_t at = point == std::string::npos ? number.size() : point; at > first + 3;) {
    at -= 3;
    number.insert(at, 1, ',');
  }
  std::string line = name;
  line += " = ";
  line += number;
  line += '\n';
  return line;
}

// The last 60 characters of a line, for a report.
const char* ending(const std::string& line) { return line.c_str() + (line.size() > 60 ? line.size() - 60 : 0); }

// Writes each value with vpr to a file in place of stdout, then reads the
// lines back against the reference's; every seventh name is longer than the
// line that vpr writes at once.
void compare_lines(const std::vector<double>& values) {
  const std::string names[] = {"Length", std::string(300, 'n')};
  std::vector<int> counts;
  counts.reserve(values.size());
  std::fflush(stdout);
  const int saved = ::dup(1);
  std::FILE* capture = std::tmpfile();
  if (saved < 0 || capture == nullptr || ::dup2(::fileno(capture), 1) < 0) std::abort();
  for (std::size_t i = 0; i < values.size(); ++i) {
    counts.push_back(valueio::vpr(names[i % 7 == 0].c_str(), &values[i], "lf\n"));
  }
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::rewind(capture);
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    line.clear();
    for (int c; (c = std::getc(capture)) != EOF;) {
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
    const std::string& name = names[i % 7 == 0];
    const std::string expected = reference_line(name, values[i]);
    const bool counted = counts[i] == static_cast<int>(expected.size() - name.size() - 3);
    if ((line != expected || !counted) && ++failures <= 20) {
      std::printf("%a: vpr wrote \"...%s\" and counted %d, the reference \"...%s\"\n", values[i], ending(line),
                  counts[i], ending(expected));
    }
  }
  if (std::getc(capture) != EOF && ++failures <= 20) std::printf("vpr wrote more than the lines\n");
  std::fclose(capture);
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
  const std::vector<double> edges = edge_values();
  for (const double v : edges) compare(v);
  std::vector<double> shown = edges;
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> decimals(0, 12), exponent(-30, 30);
  std::uniform_int_distribution<long> digits(0, 9999999999L);
  for (long i = 0; i < count; ++i) {
    double v;
    switch (i % 3) {
      case 0: {  // any finite bit pattern
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        break;
      }
      case 1:  // a short decimal, as a reading is
        v = static_cast<double>(digits(random) % 1000000) / std::pow(10.0, decimals(random));
        break;
      default:  // any magnitude a display meets
        v = std::ldexp(static_cast<double>(random() >> 11) / 9007199254740992.0, exponent(random));
        break;
    }
    compare(i % 2 == 0 ? v : -v);
    shown.push_back(i % 2 == 0 ? v : -v);
  }
  compare_lines(shown);
  std::printf("%zu edge values and %ld random values: %ld differences\n", edges.size(), count, failures);
  std::printf("%ld passed, %ld failed\n", failures == 0 ? 1L : 0L, failures == 0 ? 0L : 1L);
  return failures == 0 ? 0 : 1;
}
