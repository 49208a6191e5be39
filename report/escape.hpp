// A user's text made safe for where it is shown: a terminal, a JSON
// string, a CSV field, XML. Each byte that is not part of valid UTF-8 is
// escaped or replaced, never passed on.
#ifndef REPORT_ESCAPE_HPP
#define REPORT_ESCAPE_HPP

#include <cstddef>
#include <string>
#include <string_view>

namespace taper {

// The length, 1 to 4, of the valid UTF-8 sequence at text[at], or 0 when
// the byte there starts none (a stray continuation byte, an overlong form,
// a surrogate, a code point above U+10FFFF, a cut sequence).
// Inline: JSON and XML escaping call it for every byte.
inline std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xbf;  // the bounds of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong form
    if (lead == 0xed) high = 0x9f;  // no surrogate
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;   // no overlong form
    if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (left < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

// A user's text as a terminal may show it: control codes, DEL, bytes that
// are not UTF-8 and the backslash are written as C escapes ("\x1b", "\\"),
// so the text can never move the cursor or change the terminal it is shown
// on. A text longer than `most` bytes is cut there and marked "...".
std::string printable(std::string_view text, std::size_t most);

// The text between single quotes, as a message shows it: printable, at most
// 60 bytes.
std::string quoted(std::string_view text);

// `text` as a JSON string, quotes included: quotes, backslashes and control
// characters escaped, and each byte that is not part of valid UTF-8 written
// as U+FFFD.
void append_json_string(std::string& out, std::string_view text);

// `text` as a CSV field, quoted where it holds a comma, a quote or a line
// break.
void append_csv_field(std::string& out, std::string_view text);

// `text` with '&', '<', '>', '"' and '\'' as XML entities, and each byte
// that is not part of valid UTF-8 or not allowed in XML as U+FFFD.
std::string xml_escaped(std::string_view text);

}  // namespace taper

#endif  // REPORT_ESCAPE_HPP
