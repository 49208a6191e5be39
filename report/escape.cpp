/*
 * The printable, JSON and XML forms walk the text by utf8_length: a valid sequence is handled
 * whole, and a byte that starts none is handled alone, so reading resumes at the very next byte.
 * The CSV form looks for ASCII characters only, which never occur inside a longer sequence.
 */
#include "report/escape.hpp"

#include <cstdio>

namespace taper {

// The cut counts bytes of input and may split a sequence: 0xc3 0xa9 with `most` 1 gives "\xc3...".
std::string printable(std::string_view text, std::size_t most) {
  const std::string_view shown = text.substr(0, most);
  std::string out;
  for (std::size_t i = 0; i < shown.size();) {
    const std::size_t length = utf8_length(shown, i);
    const std::size_t step = length == 0 ? 1 : length;
    const auto byte = static_cast<unsigned char>(shown[i]);
    // U+0080 to U+009F are encoded as 0xc2 0x80 to 0xc2 0x9f; testing the length first keeps i + 1
    // within the text.
    const bool c1_control = byte == 0xc2 && length == 2 && static_cast<unsigned char>(shown[i + 1]) < 0xa0;
    if (byte == '\\') {
      out += "\\\\";
    } else if (length == 0 || byte < 0x20 || byte == 0x7f || c1_control) {
      // Escaped byte by byte: a terminal acts on control codes, and a byte
      // that is not UTF-8 could start one.
      for (std::size_t j = i; j < i + step; ++j) {
        char escape[sizeof "\\xff"];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(shown[j]));
        out += escape;
      }
    } else {
      out += shown.substr(i, length);
    }
    i += step;
  }
  if (text.size() > most) out += "...";
  return out;
}

// The limit holds before escaping: 60 control codes become 240 characters, 245 with the dots and
// quotes of a longer text.
std::string quoted(std::string_view text) {
  std::string out = printable(text, 60);
  out.insert(out.begin(), '\'');
  out += '\'';
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_length(text, i);
    const auto byte = static_cast<unsigned char>(text[i]);
    if (length == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD, in place of a byte that is not UTF-8
      ++i;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20) {
      // The array's size counts the terminating null that snprintf writes.
      char escape[sizeof "\\u001f"];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += '"';
}

// Appends to what `out` holds. A quote inside is doubled, so a"b becomes "a""b".
void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string xml_escaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_length(text, i);
    const auto byte = static_cast<unsigned char>(text[i]);
    // Tab, line feed and carriage return are the only controls below 0x20 that XML 1.0 allows.
    if (length == 0 || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')) {
      out += "\xef\xbf\xbd";  // U+FFFD: XML holds neither these bytes nor these controls
      ++i;
      continue;
    }
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace taper
