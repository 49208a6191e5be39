#include "report/writers/wording.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "report/escape.hpp"

namespace taper {

// The arguments must match the format, and none may point into `out`, which can move when it grows
// for the second pass. If formatting fails, `out` stays as it was.
void append_format(std::string& out, const char* format, ...) {
  char line[512];  // most lines hold a number or two of the report
  std::va_list args;
  va_start(args, format);
  // Started on the line above: the analyzer, reading another file in the
  // same run, takes it for unstarted.
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  // The length leaves out the terminating null, so 511 characters still fit and 512 do not.
  if (static_cast<std::size_t>(length) < sizeof line) {
    out.append(line, static_cast<std::size_t>(length));
    return;
  }
  // A long text or a figure of hundreds of digits: format again at its length.
  const std::size_t start = out.size();
  // One extra byte gives vsnprintf room for its terminating null; the last resize takes it off
  // again.
  out.resize(start + static_cast<std::size_t>(length) + 1);
  // The first pass used up the argument list, so it has to be started afresh.
  va_start(args, format);
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): as above
  std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, args);
  va_end(args);
  out.resize(start + static_cast<std::size_t>(length));
}

void append_reading(std::string& out, const char* label, std::string_view text, const Unit& unit, bool defaulted) {
  append_format(out, "%-21s %s %s%s\n", label, printable(text, 200).c_str(), unit.name, defaulted ? " (default)" : "");
}

void append_boolean(std::string& out, bool b) { out += b ? "true" : "false"; }

// Tries more decimals until the text reads back as exactly x: 0.25 fails as "0" and with one
// decimal, then stops at "0.25". If none of them does, the text with 15 decimals stands.
std::string plain(double x) {
  char text[64];
  for (int decimals = 0; decimals <= 15; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    if (std::strtod(text, nullptr) == x) break;
  }
  return text;
}

namespace {

// x as printf's "%.*f" or "%.*g" writes it, with "%+" where `sign` asks,
// by to_chars, which gives the same digits without printf's machinery.
std::string printed(double x, std::chars_format format, int precision, bool sign) {
  char text[512];  // the widest: "-" and 309 digits, a point and the decimals the report asks (a few)
  char* at = text;
  if (sign && !std::signbit(x)) *at++ = '+';
  const auto [end, error] = std::to_chars(at, text + sizeof text, x, format, precision);
  if (error != std::errc{}) {  // never at the report's precisions: printf's own, then
    std::string out;
    append_format(out, format == std::chars_format::fixed ? (sign ? "%+.*f" : "%.*f") : (sign ? "%+.*g" : "%.*g"),
                  precision, x);
    return out;
  }
  return std::string(text, static_cast<std::size_t>(end - text));
}

}  // namespace

std::string fixed(double x, int decimals, bool sign) {
  return printed(x + 0.0, std::chars_format::fixed, decimals, sign);
}

double shown_zero(double x, int decimals) { return std::fabs(x) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : x; }

// Counts the tenfold steps up to 1: a step of 0.001 gives 3. Comparing with 0.999 absorbs rounding
// in the repeated products, and the cap of 9 ends the loop for a step of zero.
int length_decimals(const Unit& unit) {
  int decimals = 0;
  for (double step = unit.step; step < 0.999 && decimals < 9; step *= 10) ++decimals;
  return decimals;
}

std::string length(double x, const Unit& unit) { return fixed(x, length_decimals(unit)) + " " + unit.name; }

std::string general(double x, int digits, bool sign) {
  return printed(x + 0.0, std::chars_format::general, digits, sign);
}

std::string seconds(double arcsec, const char* mark) { return fixed(arcsec, 1, true) + mark; }

std::string tolerance_text(const Criteria& c, const Phrasing& phrasing) {
  return seconds(c.low, phrasing.second) + " to " + seconds(c.high, phrasing.second);
}

namespace {

// The columns a text takes: its bytes, less UTF-8's continuation bytes.
std::size_t columns(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}

}  // namespace

// Takes the first line to be already filled up to `indent`, as after a label. A clause ending in a
// semicolon moves to a new line whole if it does not fit the rest of this one: at indent 4 and
// width 20, "one two; three four" breaks after the semicolon, since 12 + 1 + 10 exceeds 20.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string out;
  std::size_t column = indent;
  bool line_start = true;
  const auto next_line = [&] {
    out += '\n';
    out.append(indent, ' ');
    column = indent;
    line_start = true;
  };
  const auto put = [&](std::string_view word) {
    // A word wider than the line is still placed at a line's start and runs over, so no empty line
    // comes before it.
    if (!line_start && column + 1 + columns(word) > width) next_line();
    if (!line_start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += columns(word);
    line_start = false;
  };
  while (!text.empty()) {
    const std::size_t pause = text.find("; ");
    // The semicolon stays with its clause, and the space after it is dropped.
    const std::string_view clause = text.substr(0, pause == std::string_view::npos ? pause : pause + 1);
    text = pause == std::string_view::npos ? std::string_view() : text.substr(pause + 2);
    if (!line_start && column + 1 + columns(clause) > width) next_line();
    for (std::size_t start = 0; start < clause.size();) {
      const std::size_t space = std::min(clause.find(' ', start), clause.size());
      if (space > start) put(clause.substr(start, space - start));
      start = space + 1;
    }
  }
  return out;
}

std::string verdict_sentence(double deviation, double U, const Judgement& j, const Criteria& c,
                             const Phrasing& phrasing) {
  if (!j.reason.empty()) return j.reason;
  const std::string measured = seconds(deviation, phrasing.second) + " \u00b1 " + fixed(U, 1) + phrasing.second;
  switch (j.verdict) {
    case Verdict::conforms:
      return measured + " lies within " + tolerance_text(c, phrasing);
    case Verdict::does_not_conform: {
      const bool upper = deviation > c.high;
      return measured + " lies beyond the " + (upper ? "upper" : "lower") + " limit " +
             seconds(upper ? c.high : c.low, phrasing.second);
    }
    case Verdict::in_doubt:
      return measured + " straddles the " + (j.upper ? "upper" : "lower") + " limit " +
             seconds(j.limit, phrasing.second) + phrasing.pause + "U would have to shrink by " + fixed(j.shrink, 1) +
             phrasing.second + " to decide";
    case Verdict::none:
      break;
  }
  return "";
}

}  // namespace taper
