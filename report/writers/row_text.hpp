// A machine row's text, built in a buffer on the stack and appended to the
// writer's output at once, and the numbers of a run that stay the same
// from row to row, formatted once.
#ifndef REPORT_WRITERS_ROW_TEXT_HPP
#define REPORT_WRITERS_ROW_TEXT_HPP

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "report/escape.hpp"

namespace taper {

// The shortest text of each field's number, by the field's place in the
// row, kept until the field holds another value: the unit's uncertainties,
// the coverage and most readings repeat over a batch.
class NumberMemo {
 public:
  // The text of `x` as to_chars writes it, into `to` (room for 32 bytes);
  // returns its end.
  char* write(std::size_t place, double x, char* to) {
    if (place >= kPlaces) return std::to_chars(to, to + 32, x).ptr;
    Entry& e = entries_[place];
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (e.length == 0 || e.bits != bits) {
      e.bits = bits;
      e.length = static_cast<std::uint8_t>(std::to_chars(e.text, e.text + sizeof e.text, x).ptr - e.text);
    }
    std::memcpy(to, e.text, sizeof e.text);  // the whole entry: one fixed copy
    return to + e.length;
  }

 private:
  static constexpr std::size_t kPlaces = 128;
  struct Entry {
    std::uint64_t bits = 0;
    std::uint8_t length = 0;  // 0: none kept yet
    char text[31];            // the longest shortest double is 24 bytes
  };
  std::array<Entry, kPlaces> entries_{};
};

// Text for `out`, gathered first in a buffer of its own and appended when
// the buffer fills and at the end: one append per row for the string's
// checks of every field.
class RowText {
 public:
  explicit RowText(std::string& out, NumberMemo* memo = nullptr) : out_(out), memo_(memo) {}
  ~RowText() { flush(); }
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;

  void put(char c) {
    if (used_ == kSize) flush();
    buffer_[used_++] = c;
  }
  void put(std::string_view text) {
    if (text.size() > kSize - used_) {
      flush();
      if (text.size() > kSize) {
        out_.append(text);
        return;
      }
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  RowText& operator+=(char c) {
    put(c);
    return *this;
  }
  RowText& operator+=(std::string_view text) {
    put(text);
    return *this;
  }
  // The last byte put, or NUL before the first.
  char back() const { return used_ > 0 ? buffer_[used_ - 1] : out_.empty() ? '\0' : out_.back(); }
  void boolean(bool b) { put(b ? std::string_view("true") : std::string_view("false")); }
  // The shortest text that reads back as `x`; the row's numbers are counted
  // so that each place keeps its own memo.
  void number(double x) {
    if (kSize - used_ < 32) flush();
    char* at = buffer_ + used_;
    char* end = memo_ != nullptr ? memo_->write(place_++, x, at) : std::to_chars(at, at + 32, x).ptr;
    used_ += static_cast<std::size_t>(end - at);
  }
  // A text as a JSON string; one without quotes, backslashes, controls or
  // bytes beyond ASCII as it is.
  void json_string(std::string_view text) {
    if (plain_ascii(text, "\"\\")) {
      put('"');
      put(text);
      put('"');
    } else {
      append_json_string(flushed(), text);
    }
  }
  // A text as a CSV field.
  void csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
      put(text);
    } else {
      append_csv_field(flushed(), text);
    }
  }
  // The output with all that was put before, for a writer's own appender.
  std::string& flushed() {
    flush();
    return out_;
  }

 private:
  static bool plain_ascii(std::string_view text, const char* also) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte > 0x7e || c == also[0] || c == also[1]) return false;
    }
    return true;
  }
  void flush() {
    if (used_ == 0) return;
    out_.append(buffer_, used_);
    used_ = 0;
  }

  static constexpr std::size_t kSize = 4096;
  std::string& out_;
  NumberMemo* memo_;
  std::size_t place_ = 0;
  std::size_t used_ = 0;
  char buffer_[kSize];
};

}  // namespace taper

#endif  // REPORT_WRITERS_ROW_TEXT_HPP
