// Put before every source of the page's WebAssembly build (-include): the
// parts of <charconv> and <bit> that the native library has and
// emscripten's libc++ lacks, as the native library declares them, over the
// page's own to_chars and from_chars (portable_chars.hpp), so that the
// sources compile unchanged and write the native build's bytes.
#ifndef WEB_STD_CHARS_HPP
#define WEB_STD_CHARS_HPP

#include <bit>
#include <charconv>

#include "web/portable_chars.hpp"

// NOLINTBEGIN(cert-dcl58-cpp): only where the library has none of its own
namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value) {
  return taper::portable::to_chars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format form) {
  return taper::portable::to_chars(first, last, value, form);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format form, int precision) {
  return taper::portable::to_chars(first, last, value, form, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return taper::portable::from_chars(first, last, value);
}

}  // namespace std
// NOLINTEND(cert-dcl58-cpp)

#endif  // WEB_STD_CHARS_HPP
