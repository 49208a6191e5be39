// Reads a batch file as CSV, one record at a time, in constant memory.
#ifndef REPORT_INPUT_CSV_READER_HPP
#define REPORT_INPUT_CSV_READER_HPP

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace taper {

// Records as RFC 4180 has them: fields separated by commas (or the
// delimiter given), a field in double quotes may hold delimiters, line
// breaks and doubled quotes, and lines end with LF or CR LF. A UTF-8
// byte-order mark at the start of the file is skipped, blank lines and lines
// that begin with '#' too. A record is known by the line it starts on.
class CsvReader {
 public:
  enum class Status {
    record,            // a record was read
    too_long,          // the record ran past kMaxRecord bytes; its line was skipped
    unclosed_quote,    // the input ended inside a quoted field
    text_after_quote,  // a closing quote was followed by more than blanks; its line was skipped
    end,               // no more records
    read_error,        // the file could not be read
  };

  // The longest record, in bytes, that the reader holds.
  static constexpr std::size_t kMaxRecord = 64 * 1024;

  // Reads the file open at `fd`. Before it waits for more input it flushes
  // `output`, when given, so that what is reported of the rows read so far
  // reaches its reader first.
  explicit CsvReader(int fd, std::FILE* output = nullptr, char delimiter = ',')
      : fd_(fd), output_(output), delimiter_(delimiter) {}

  // Reads a text held in memory, which must outlive the reader: a line
  // read again with another delimiter.
  CsvReader(std::string_view text, char delimiter)
      : fd_(-1),
        output_(nullptr),
        delimiter_(delimiter),
        read_(text.size()),
        next_(text.data()),
        end_(text.data() + text.size()) {}

  // In place of the flush before the reader waits for more input: `hook`,
  // given the file's descriptor; the input ends there when it returns false.
  void before_read(std::function<bool(int)> hook) { hook_ = std::move(hook); }

  // Reads the next record, or says why there is none.
  Status next();

  std::size_t line() const { return record_line_; }
  // The bytes of the file taken so far.
  std::uint64_t consumed() const { return read_ - static_cast<std::uint64_t>(end_ - next_); }
  // Why the file could not be read (an errno), after Status::read_error.
  int failure() const { return failure_; }
  std::size_t size() const { return starts_.size(); }
  // A field of the record was in quotes: its text is not the line's bytes.
  bool quoted() const { return any_quoted_; }
  // The record just read ended with the input, without a line end: the
  // file's last line, which may have been cut short.
  bool cut_off() const { return cut_off_; }
  // The text of field i of the record (which may hold any byte, NUL too).
  std::string_view field(std::size_t i) const {
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] - 1 : text_.size() - 1;
    return std::string_view(text_).substr(starts_[i], end - starts_[i]);
  }

 private:
  int get() {
    if (next_ == end_ && !refill()) return EOF;
    return static_cast<unsigned char>(*next_++);
  }
  int peek() {
    if (next_ == end_ && !refill()) return EOF;
    return static_cast<unsigned char>(*next_);
  }
  bool refill();
  ssize_t read_at(std::size_t at);  // one read into buffer_ + at, again after EINTR
  bool at_line_end(int c);          // consumes the LF of a CR LF
  bool skip_line();                 // false when the input ends first
  // A record on one line wholly in the buffer, without a quote, split at
  // once after its first byte was taken; false where it is not one.
  bool take_plain_line();
  // The record's fields byte by byte from its first, `c`: Status::record
  // at its end.
  Status read_fields(int c);

  int fd_;  // -1 for a text in memory
  std::FILE* output_;
  std::function<bool(int)> hook_;
  char delimiter_;
  int failure_ = 0;         // errno of a read that failed, or 0
  std::uint64_t read_ = 0;  // bytes read from the file
  char buffer_[64 * 1024];
  const char* next_ = buffer_;
  const char* end_ = buffer_;
  std::size_t line_ = 1;  // the physical line being read
  std::size_t record_line_ = 0;
  std::string text_;                 // the fields, each ended by a NUL
  std::vector<std::size_t> starts_;  // where each field begins in text_
  bool any_quoted_ = false;
  bool cut_off_ = false;
};

}  // namespace taper

#endif  // REPORT_INPUT_CSV_READER_HPP
