// Double to text and back as <charconv> does it, written over snprintf and
// strtod for a standard library that has no floating-point to_chars or
// from_chars (the page's WebAssembly build). Each writes the same bytes as
// the native library's: the shortest text that reads back as the value,
// fixed where that is no longer than scientific, and under a precision
// printf's text.
#ifndef WEB_PORTABLE_CHARS_HPP
#define WEB_PORTABLE_CHARS_HPP

#include <charconv>

namespace taper::portable {

// std::to_chars(first, last, value): the shortest text, fixed or scientific.
std::to_chars_result to_chars(char* first, char* last, double value);
// The shortest text in one form: fixed, scientific or general (hex is not
// written here: nothing asks for it).
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format form);
// printf's "%.*f", "%.*e" or "%.*g" text of the value.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format form, int precision);
// std::from_chars(first, last, value) in general form: the longest decimal,
// "inf", "infinity" or "nan" at `first` (no blanks, no plus, no hex),
// rounded as strtod does; out of range leaves `value` as it was.
std::from_chars_result from_chars(const char* first, const char* last, double& value);

}  // namespace taper::portable

#endif  // WEB_PORTABLE_CHARS_HPP
