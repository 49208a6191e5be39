#include "report/input/csv_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace taper {

ssize_t CsvReader::read_at(std::size_t at) {
  ssize_t got;
  do {
    got = ::read(fd_, buffer_ + at, sizeof buffer_ - at);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool CsvReader::refill() {
  if (fd_ < 0) return false;  // a text in memory is all there from the start
  if (hook_) {
    if (!hook_(fd_)) return false;
  } else if (output_ != nullptr) {
    std::fflush(output_);
  }
  const bool start = read_ == 0;
  ssize_t got = read_at(0);
  std::size_t filled = got > 0 ? static_cast<std::size_t>(got) : 0;
  // A pipe may give the first bytes one by one: while they may begin a
  // byte-order mark, read on until it can be told from text.
  static constexpr char kMark[] = "\xef\xbb\xbf";
  while (start && got > 0 && filled < 3 && std::memcmp(buffer_, kMark, filled) == 0 && (got = read_at(filled)) > 0) {
    filled += static_cast<std::size_t>(got);
  }
  if (got < 0) failure_ = errno;
  read_ += filled;
  next_ = buffer_;
  end_ = buffer_ + filled;
  if (start && filled >= 3 && std::memcmp(buffer_, kMark, 3) == 0) {
    next_ += 3;
    if (next_ == end_) return refill();  // the mark alone, so far
  }
  return next_ != end_;
}

bool CsvReader::at_line_end(int c) {
  if (c == '\r' && peek() == '\n') c = get();
  if (c != '\n') return false;
  ++line_;
  return true;
}

bool CsvReader::skip_line() {
  for (int c; (c = get()) != EOF;) {
    if (at_line_end(c)) return true;
  }
  return false;
}

bool CsvReader::take_plain_line() {
  const char* start = next_ - 1;  // its first byte is taken
  // One pass: the line's end, and its delimiters, until a quote.
  const char* p = start;
  for (; p != end_ && *p != '\n'; ++p) {
    if (*p == delimiter_) {
      starts_.push_back(static_cast<std::size_t>(p - start) + 1);
    } else if (*p == '"') {
      break;
    }
  }
  auto length = static_cast<std::size_t>(p - start);
  if (p == end_ || *p != '\n' || length >= kMaxRecord) {
    starts_.assign(1, 0);
    return false;
  }
  next_ = p + 1;
  ++line_;
  if (length > 0 && start[length - 1] == '\r') --length;
  text_.assign(start, length);
  for (std::size_t f = 1; f < starts_.size(); ++f) text_[starts_[f] - 1] = '\0';
  return true;
}

CsvReader::Status CsvReader::read_fields(int c) {
  enum { field_start, plain, in_quotes, after_quote } state = field_start;
  for (;; c = get()) {
    if (text_.size() > kMaxRecord) {
      if (c != EOF && !at_line_end(c)) skip_line();
      return Status::too_long;
    }
    if (state == in_quotes) {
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
    if (c == EOF || at_line_end(c)) {
      cut_off_ = c == EOF;
      break;
    }
    if (c == delimiter_) {
      text_ += '\0';
      starts_.push_back(text_.size());
      state = field_start;
    } else if (state == field_start && c == '"') {
      state = in_quotes;
      any_quoted_ = true;
    } else if (state == after_quote) {
      if (c != ' ' && c != '\t') {
        cut_off_ = !skip_line();
        return Status::text_after_quote;
      }
    } else {
      text_ += static_cast<char>(c);
      state = plain;
    }
  }
  return failure_ != 0 ? Status::read_error : Status::record;
}

CsvReader::Status CsvReader::next() {
  for (;;) {
    record_line_ = line_;
    cut_off_ = false;
    text_.clear();
    starts_.assign(1, 0);
    const int c = get();
    if (c == EOF) return failure_ != 0 ? Status::read_error : Status::end;
    if (at_line_end(c)) continue;  // a blank line
    if (c == '#') {
      skip_line();
      continue;
    }
    any_quoted_ = false;
    if (!take_plain_line()) {
      if (const Status s = read_fields(c); s != Status::record) return s;
    }
    text_ += '\0';
    // A line of blanks alone is a blank line too.
    if (starts_.size() == 1 && !any_quoted_ && text_.find_first_not_of(" \t\r\f\v", 0) == text_.size() - 1) continue;
    return Status::record;
  }
}

}  // namespace taper
