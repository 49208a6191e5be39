// valueio: prompt for and display one console value of any of ten kinds.
//
// A caller names the kind of its variable with a printf-style conversion
// specification such as "lf". The type code that the specification names
// decides the variable's type:
//   0 char           'c'          5 std::uint16_t  'u'
//   1 char[40]       's'          6 std::int32_t   'ld', 'li'
//   2 std::int8_t    'hd', 'hi'   7 std::uint32_t  'lu'
//   3 std::uint8_t   'hu'         8 float          'f', 'e', 'g' ...
//   4 std::int16_t   'd', 'i'     9 double         'lf', 'le', 'Lg' ...
// Every letter counts wherever it stands, trailing words included:
// 'lf sec' names a char (its 'c').
//
// The routines write to stdout and read stdin, keep nothing between calls and
// allocate nothing.
#ifndef VALUEIO_VALUEIO_HPP
#define VALUEIO_VALUEIO_HPP

#include <cstdint>

// The four routines are the library's whole interface: a shared valueio
// exports them and nothing else.
#if defined(__GNUC__)
#define VALUEIO_EXPORT __attribute__((visibility("default")))
#else
#define VALUEIO_EXPORT
#endif

namespace valueio {

// Returns the type code, 0 to 9, that a conversion specification names, or -1
// after writing the line "cf ERROR" when it names none: cf("lf") == 9.
VALUEIO_EXPORT std::int8_t cf(const char* spec);

// Returns the fewest decimals, 0 to 9, with which the float (code 8) or double
// (any other code) at `value`, formatted with the specification's conversion
// letter, reads back within 1e-9 of it; 10 when no count does.
// ndp(&half, "lf") == 1 for double half = 0.5.
VALUEIO_EXPORT std::int16_t ndp(const void* value, const char* spec);

// Writes `name` and " = " (when the name is not empty), then the value at
// `value` in its display form: floating values with the fewest decimals that
// reproduce them, exponent forms in engineering notation, integer digits in
// groups of three. A double 1234.5 under "lf" shows as "1,234.5".
// Returns the count of characters written after the name (-1 when stdout
// refuses them), or writes the line "vpr ERROR" and returns 0 for a
// specification that it cannot display.
VALUEIO_EXPORT int vpr(const char* name, const void* value, const char* spec);

// Prompts "name [default units] ? " and reads one line of stdin into the
// variable, storing the default instead when the reply does not convert (an
// empty line, letters, end of input). For a text (code 1) the prompt shows
// the variable's current text, which an empty reply keeps.
VALUEIO_EXPORT void vin(const char* name, void* variable, const char* spec, double def, const char* units);

}  // namespace valueio

#endif  // VALUEIO_VALUEIO_HPP
