// The page's own to_chars and from_chars against the native library's, on
// the values where two ways of writing a double part (powers of two and
// ten, subnormals, integers past 2^53, the largest and least doubles, the
// edges of a change of form), on readings and figures such as a bench
// gives, and on random doubles of every magnitude: the same bytes, the same
// end and the same error for every form and precision.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "web/portable_chars.hpp"

namespace {

// Gathers hand-picked doubles, then the powers of two and ten with their neighbours. Repeats,
// zeros among them, are harmless, since each value is checked on its own.
std::vector<double> edge_values() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                0.3,
                                2.675,
                                1e-5,
                                1e-4,
                                1e-3,
                                123456.0,
                                1e15,
                                1e16,
                                1e17,
                                1e21,
                                1e22,
                                1e23,
                                9.5e21,
                                5e-324,
                                -5e-324,
                                2.2250738585072014e-308,
                                2.225073858507201e-308,
                                1.7976931348623157e308,
                                4.35,
                                0.600,
                                1.6982,
                                0.675,
                                0.1588,
                                2.8614622013684476,
                                123456789012345680000.0,
                                9007199254740992.0,
                                9007199254740993.0,
                                18014398509481984.0,
                                0.5,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // From the least subnormal, 2^-1074, to the largest finite power of two. A power of two has a
  // gap below it that is half the gap above it in the normal range, so the span of texts that read
  // back as it is lopsided. At -1074 the lower neighbour is 0; at 1023 the bound 2 * p is
  // infinity, yet nextafter still steps to a finite double.
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)});
  }
  // 10^-325 and 10^-324 lie below half the least double and give 0, so the first useful power is
  // 10^-323.
  for (int e = -325; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)});
  }
  return values;
}

// Returns three values for each count. The fixed seed makes a failure repeat from run to run with
// the same library.
std::vector<double> random_values(std::size_t count) {
  std::mt19937_64 random(42);
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_real_distribution<double> bench(-100, 100);
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) {
    // Random bits spread the exponents evenly over the whole range, and now and then give a
    // subnormal, an infinity or a NaN.
    values.push_back(std::bit_cast<double>(random()));  // any bits
    values.push_back(std::round(bench(random) * std::pow(10, decimals(random))) / std::pow(10, decimals(random)));
    // The shift of 0 to 63 varies the integer's length in bits, and the factor adds trailing
    // zeros, where the choice of form turns: 1000 stays fixed, being shorter than 1e+03, but
    // 100000 becomes 1e+05.
    values.push_back(static_cast<double>(random() >> (random() % 64)) * 1000);  // integers, past 2^53 too
  }
  return values;
}

// Both ways' text, end and error, or where they part.
std::string parting(double value, const std::to_chars_result& native, const char* native_text,
                    const std::to_chars_result& own, const char* own_text) {
  // After a failure the buffer's contents are unspecified, so unless both calls succeed neither
  // text is read and only the error codes decide.
  const bool ok = native.ec == std::errc() && own.ec == std::errc();
  const std::string a = ok ? std::string(native_text, static_cast<const char*>(native.ptr)) : "(no room)";
  const std::string b = ok ? std::string(own_text, static_cast<const char*>(own.ptr)) : "(no room)";
  // The strings are cut at each call's end pointer, so equal strings also mean equal ends.
  if (a == b && native.ec == own.ec) return "";
  char bits[32];
  // The bits name the value exactly, telling -0 from 0 and one NaN from another.
  std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return std::string(bits) + ": native '" + a + "', page '" + b + "'";
}

// 400 characters hold the longest text asked for here: the shortest fixed form of a tiny negative
// double takes up to 327, as in -0.000 and so on down to its 17th digit.
void expect_same_text(double value) {
  char a[400], b[400];
  {
    const auto n = std::to_chars(a, a + sizeof a, value);
    const auto o = taper::portable::to_chars(b, b + sizeof b, value);
    EXPECT_EQ(parting(value, n, a, o, b), "") << "shortest";
  }
  for (const std::chars_format form : {std::chars_format::fixed, std::chars_format::scientific}) {
    const auto n = std::to_chars(a, a + sizeof a, value, form);
    const auto o = taper::portable::to_chars(b, b + sizeof b, value, form);
    EXPECT_EQ(parting(value, n, a, o, b), "") << "shortest in form " << static_cast<int>(form);
  }
  // Infinities stop here too, but a NaN compares false and goes on to the precisions.
  if (std::fabs(value) > 1e30) return;  // the fixed text of a large value under a precision is printf's, below
  for (const std::chars_format form :
       {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
    // The digits must come from the exact binary value: 2.675 lies just below its decimal, so
    // fixed with precision 2 gives 2.67, and 25 asks for more digits than the 17 that identify a
    // double.
    for (const int precision : {0, 1, 2, 4, 6, 10, 17, 25}) {
      const auto n = std::to_chars(a, a + sizeof a, value, form, precision);
      const auto o = taper::portable::to_chars(b, b + sizeof b, value, form, precision);
      EXPECT_EQ(parting(value, n, a, o, b), "") << "form " << static_cast<int>(form) << ", precision " << precision;
    }
  }
}

// Both results start at -7, so a reading that fails must leave that same number in each. Comparing
// bits tells -0 from 0 and lets a NaN match itself.
void expect_same_reading(const std::string& text) {
  double native = -7, own = -7;
  const auto n = std::from_chars(text.data(), text.data() + text.size(), native);
  const auto o = taper::portable::from_chars(text.data(), text.data() + text.size(), own);
  EXPECT_EQ(o.ptr - text.data(), n.ptr - text.data()) << "'" << text << "'";
  EXPECT_EQ(o.ec, n.ec) << "'" << text << "'";
  EXPECT_EQ(std::bit_cast<std::uint64_t>(own), std::bit_cast<std::uint64_t>(native)) << "'" << text << "'";
}

TEST(PortableChars, WritesTheNativeTextOfEveryEdge) {
  for (const double value : edge_values()) expect_same_text(value);
}

TEST(PortableChars, WritesTheNativeTextOfRandomDoubles) {
  for (const double value : random_values(30000)) expect_same_text(value);
}

// Only 2.8614622013684476 overruns the 8 characters; -5e-324 fills 7, as no terminator is written.
// On failure the end pointer is the end of the buffer, offset 8.
TEST(PortableChars, RefusesRoomTooSmallAsNativeDoes) {
  char a[8], b[8];
  for (const double value : {2.8614622013684476, 1e300, -5e-324, 0.5}) {
    const auto n = std::to_chars(a, a + sizeof a, value);
    const auto o = taper::portable::to_chars(b, b + sizeof b, value);
    EXPECT_EQ(o.ec, n.ec);
    EXPECT_EQ(o.ptr - b, n.ptr - a);
  }
}

TEST(PortableChars, ReadsAsNativeDoes) {
  // The pair at 2.47e-324 straddles half the least double, so one rounds up to it and the other
  // down to 0. The long integer, three literals joined, sits just under the point where rounding
  // overflows.
  const char* kTexts[] = {
      "0.600",
      "1.6982",
      "-0",
      "0",
      ".5",
      "5.",
      "1e5",
      "1e",
      "1e+",
      "1e-",
      "1E-3x",
      "6e-1",
      "0x10",  // hex: the 0
      "+1",
      " 1",
      "",
      "-",
      ".",
      "-.",
      "inf",
      "-inf",
      "INFINITY",
      "infinit",
      "nan",
      "nan(1)",
      "-nan(x_2)",
      "-nan",
      "nan(",
      "1e999",
      "-1e999",
      "1e-400",
      "5e-324",
      "2.4703282292062328e-324",
      "2.4703282292062327e-324",
      "1e-320",
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096"
      "330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730"
      "270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791",
      "0.1000000000000000055511151231257827021181583404541015625",
      "12abc",
      "1,234",
      "1.5.5"};
  for (const char* text : kTexts) expect_same_reading(text);
  char text[40];
  for (const double value : random_values(3000)) {
    // to_chars writes no terminator, so the string is built up to the returned end, and it copies
    // the text before the buffer is reused.
    expect_same_reading(std::string(text, std::to_chars(text, text + sizeof text, value).ptr));
    // 21 significant digits are more than a double needs, so the reader has to round.
    std::snprintf(text, sizeof text, "%.20e", value);
    expect_same_reading(text);
  }
}

}  // namespace
