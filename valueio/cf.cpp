#include <cstdio>
#include <cstring>

#include "valueio/type_codes.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace detail {

namespace {
bool holds_any(const char* spec, const char* letters) { return std::strpbrk(spec, letters) != nullptr; }
}  // namespace

std::int8_t type_code(const char* spec) {
  if (holds_any(spec, "c")) return kChar;
  if (holds_any(spec, "s")) return kText;
  std::int8_t code = kNoKind;
  if (holds_any(spec, "di")) code = kInt;
  if (holds_any(spec, "u")) code = kUnsigned;
  if (holds_any(spec, "eEfFgG")) code = kFloat;
  if (code == kNoKind) return kNoKind;  // length modifiers alone name nothing
  // 'h' lowers every code by two, so 'hf' is a long; 'l' or 'L' raises a
  // float to a double and every other code by two, so 'h' and 'l' cancel.
  if (holds_any(spec, "h")) code = static_cast<std::int8_t>(code - 2);
  if (holds_any(spec, "lL")) code = static_cast<std::int8_t>(code == kFloat ? code + 1 : code + 2);
  return code;
}

const char* conversion_letter(const char* spec) { return std::strpbrk(spec, "eEfFgG"); }

}  // namespace detail

std::int8_t cf(const char* spec) {
  const std::int8_t code = detail::type_code(spec);
  if (code == detail::kNoKind) std::puts("cf ERROR");
  return code;
}

}  // namespace valueio
