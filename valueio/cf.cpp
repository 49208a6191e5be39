#include <array>
#include <cstdio>
#include <cstring>

#include "valueio/type_codes.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace detail {

namespace {

// The classes of the characters that the reading of a specification looks
// for, one bit each.
enum : std::uint8_t {
  kCharLetter = 1 << 0,      // 'c'
  kTextLetter = 1 << 1,      // 's'
  kIntLetter = 1 << 2,       // 'd', 'i'
  kUnsignedLetter = 1 << 3,  // 'u'
  kFloatLetter = 1 << 4,     // 'e', 'E', 'f', 'F', 'g', 'G'
  kShortLength = 1 << 5,     // 'h'
  kLongLength = 1 << 6,      // 'l', 'L'
  kPercentOrLineEnd = 1 << 7,
};

constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  const auto mark = [&classes](const char* letters, std::uint8_t bit) {
    for (; *letters != '\0'; ++letters) classes[static_cast<unsigned char>(*letters)] = bit;
  };
  mark("c", kCharLetter);
  mark("s", kTextLetter);
  mark("di", kIntLetter);
  mark("u", kUnsignedLetter);
  mark("eEfFgG", kFloatLetter);
  mark("h", kShortLength);
  mark("lL", kLongLength);
  mark("%\n", kPercentOrLineEnd);
  return classes;
}();

std::int8_t code_of(unsigned seen) {
  if (seen & kCharLetter) return kChar;
  if (seen & kTextLetter) return kText;
  std::int8_t code = kNoKind;
  if (seen & kIntLetter) code = kInt;
  if (seen & kUnsignedLetter) code = kUnsigned;
  if (seen & kFloatLetter) code = kFloat;
  if (code == kNoKind) return kNoKind;  // length modifiers alone name nothing
  // 'h' lowers every code by two, so 'hf' is a long; 'l' or 'L' raises a
  // float to a double and every other code by two, so 'h' and 'l' cancel.
  if (seen & kShortLength) code = static_cast<std::int8_t>(code - 2);
  if (seen & kLongLength) code = static_cast<std::int8_t>(code == kFloat ? code + 1 : code + 2);
  return code;
}

}  // namespace

Specification read_specification(const char* spec) {
  Specification s{};
  s.text = spec;
  unsigned seen = 0;
  const char* at = spec;
  for (; *at != '\0'; ++at) {
    const std::uint8_t c = kClasses[static_cast<unsigned char>(*at)];
    if (c == 0) continue;
    if (c == kFloatLetter && s.letter == nullptr) s.letter = at;
    if (c == kPercentOrLineEnd) (*at == '%' ? s.has_percent : s.has_line_end) = true;
    seen |= c;
  }
  s.size = static_cast<std::size_t>(at - spec);
  s.code = code_of(seen);
  return s;
}

std::int8_t type_code(const char* spec) { return read_specification(spec).code; }

const char* conversion_letter(const char* spec) { return std::strpbrk(spec, "eEfFgG"); }

std::int8_t checked_code(const Specification& spec) {
  if (spec.code == kNoKind) std::puts("cf ERROR");
  return spec.code;
}

}  // namespace detail

std::int8_t cf(const char* spec) { return detail::checked_code(detail::read_specification(spec)); }

}  // namespace valueio
