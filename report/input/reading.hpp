// Strict readings for taper-report: a reply or a field is a reading only
// when the whole of it is one finite decimal number, so that a typo is
// refused instead of becoming a default.
#ifndef REPORT_INPUT_READING_HPP
#define REPORT_INPUT_READING_HPP

#include <string>
#include <string_view>

namespace taper {

enum class ReadingKind {
  number,      // one finite decimal number, in `value`
  empty,       // nothing but blanks
  not_number,  // anything else: letters, a comma, hexadecimal, inf, nan, 1e999, 1e-400
};

struct Reading {
  ReadingKind kind;
  double value;
};

// Reads `text` as a reading: after leading and trailing
// blanks, an optional sign, digits with an optional '.', at least one digit,
// and an optional exponent, converted as strtod converts it. "+0.5", ".5" and
// "6e-1" are numbers; "12abc", "1,234", "0x10", "inf", "nan" and "1e999" are
// not, nor is a number too small for a normal double ("1e-400", "1e-310":
// it would read as 0 or lose digits), nor a text that holds a NUL.
Reading parse_reading(std::string_view text);

// `text` without its leading and trailing blanks (space, tab, CR, FF, VT):
// a reading as entered.
std::string_view trim_blanks(std::string_view text);

// The same with the decimal separator of a reading given: with
// `decimal_comma` a reading writes "0,600" for 0.6, and a point makes it no
// number (in such a file "1.234" may be a thousands group).
Reading parse_reading(std::string_view text, bool decimal_comma);

}  // namespace taper

#endif  // REPORT_INPUT_READING_HPP
