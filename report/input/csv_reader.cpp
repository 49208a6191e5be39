#include "report/input/csv_reader.hpp"

#include <unistd.h>

#include <cerrno>

namespace taper {

bool CsvReader::refill() {
  if (output_ != nullptr) std::fflush(output_);
  ssize_t got;
  do {
    got = ::read(fd_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) failure_ = errno;
  if (got > 0) read_ += static_cast<std::uint64_t>(got);
  next_ = buffer_;
  end_ = buffer_ + (got > 0 ? got : 0);
  return got > 0;
}

bool CsvReader::at_line_end(int c) {
  if (c == '\r' && peek() == '\n') c = get();
  if (c != '\n') return false;
  ++line_;
  return true;
}

void CsvReader::skip_line() {
  for (int c; (c = get()) != EOF;) {
    if (at_line_end(c)) return;
  }
}

CsvReader::Status CsvReader::next() {
  for (;;) {
    record_line_ = line_;
    text_.clear();
    starts_.assign(1, 0);
    int c = get();
    if (c == EOF) return failure_ != 0 ? Status::read_error : Status::end;
    if (at_line_end(c)) continue;  // a blank line
    if (c == '#') {
      skip_line();
      continue;
    }
    enum { field_start, plain, quoted, after_quote } state = field_start;
    bool any_quoted = false;
    for (;; c = get()) {
      if (text_.size() > kMaxRecord) {
        if (c != EOF && !at_line_end(c)) skip_line();
        return Status::too_long;
      }
      if (state == quoted) {
        if (c == EOF) return failure_ != 0 ? Status::read_error : Status::unclosed_quote;
        if (c == '"') {
          if (peek() != '"') {
            state = after_quote;
            continue;
          }
          get();  // a doubled quote stands for one
        } else if (c == '\n') {
          ++line_;
        }
        text_ += static_cast<char>(c);
        continue;
      }
      if (c == EOF || at_line_end(c)) break;
      if (c == ',') {
        text_ += '\0';
        starts_.push_back(text_.size());
        state = field_start;
      } else if (state == field_start && c == '"') {
        state = quoted;
        any_quoted = true;
      } else if (state == after_quote) {
        if (c != ' ' && c != '\t') {
          skip_line();
          return Status::text_after_quote;
        }
      } else {
        text_ += static_cast<char>(c);
        state = plain;
      }
    }
    text_ += '\0';
    if (failure_ != 0) return Status::read_error;
    // A line of blanks alone is a blank line too.
    if (starts_.size() == 1 && !any_quoted && text_.find_first_not_of(" \t\r\f\v", 0) == text_.size() - 1) continue;
    return Status::record;
  }
}

}  // namespace taper
