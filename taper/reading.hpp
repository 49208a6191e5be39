// Strict readings for taper-report: a reply or a field is a reading only
// when the whole of it is one finite decimal number, so that a typo is
// refused instead of becoming a default.
#ifndef TAPER_READING_HPP
#define TAPER_READING_HPP

#include <string>
#include <string_view>

namespace taper {

enum class ReadingKind {
  number,      // one finite decimal number, in `value`
  empty,       // nothing but blanks
  not_number,  // anything else: letters, a comma, hexadecimal, inf, nan, 1e999
};

struct Reading {
  ReadingKind kind;
  double value;
};

// Reads `text` as a reading: after leading and trailing
// blanks, an optional sign, digits with an optional '.', at least one digit,
// and an optional exponent, converted as strtod converts it. "+0.5", ".5" and
// "6e-1" are numbers; "12abc", "1,234", "0x10", "inf", "nan" and "1e999" are
// not, and neither is a text that holds a NUL.
Reading parse_reading(std::string_view text);

// A user's text as a terminal may show it: control codes, DEL, bytes that
// are not UTF-8 and the backslash are written as C escapes ("\x1b", "\\"),
// so the text can never move the cursor or change the terminal it is shown
// on. A text longer than `most` bytes is cut there and marked "...".
std::string printable(std::string_view text, std::size_t most);

// The text between single quotes, as a message shows it: printable, at most
// 60 bytes.
std::string quoted(std::string_view text);

}  // namespace taper

#endif  // TAPER_READING_HPP
