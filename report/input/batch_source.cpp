#include "report/input/batch_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "report/escape.hpp"
#include "report/input/csv_reader.hpp"
#include "report/input/row_spheres.hpp"
#include "report/messages.hpp"
#include "report/record.hpp"

namespace taper {

namespace {

const char* csv_failure(CsvReader::Status status) {
  switch (status) {
    case CsvReader::Status::too_long:
      return "the line is longer than 64 KiB";
    case CsvReader::Status::unclosed_quote:
      return "a quoted field is not closed before the end of the file";
    case CsvReader::Status::text_after_quote:
      return "a quoted field has text after its closing quote";
    default:
      return "the row cannot be read";
  }
}

// A file's size for the share done; 0 for a pipe or a terminal.
std::uint64_t regular_size(int fd) {
  struct stat file {};
  return ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) ? static_cast<std::uint64_t>(file.st_size) : 0;
}

// How a batch file writes its rows.
struct Dialect {
  char delimiter;
  bool decimal_comma;
};

// What a record of `fields` fields holds: its spheres (0 when it fits no
// row) and whether an id comes before their readings. Without --spheres an
// even count holds readings alone and an odd one an id first, of two
// spheres or more.
struct Shape {
  std::size_t spheres;
  bool id;
};
Shape shape_of(std::size_t fields, const Layout& layout) {
  if (!layout.spheres.empty()) {
    const std::size_t n = layout.spheres.size();
    return fields == n || fields == n + 1 ? Shape{n, fields > n} : Shape{0, false};
  }
  return fields >= 4 ? Shape{fields / 2, fields % 2 != 0} : Shape{0, false};
}

// One of the names of the columns that a row holds: "id", or "d" or "h"
// and a sphere's number from 1, in any letter case.
bool is_column_name(std::string_view name) {
  if (name.size() == 2 && (name[0] == 'i' || name[0] == 'I') && (name[1] == 'd' || name[1] == 'D')) return true;
  if (name.size() < 2 || std::string_view("dDhH").find(name[0]) == std::string_view::npos || name[1] == '0') {
    return false;
  }
  return name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// A header names the columns of a row with taper-report's own names, every
// field of it (blanks trimmed); any other first row is a row, so that a
// first row of mistyped readings (O.600 for 0.600, n/a) is named, never
// skipped.
// A header that ends with a session's columns after the readings' (in any
// letter case): its rows hold those columns too.
bool ends_with_trace_names(const CsvReader& record) {
  constexpr std::size_t n = std::size(kTraceNames);
  if (record.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!same_name(trim_blanks(record.field(record.size() - n + i)), kTraceNames[i])) return false;
  }
  return true;
}

// A session's void row: an id, no readings and the remark "void", after
// the readings' fields and the other columns of kTraceNames.
bool is_void_row(const CsvReader& record) {
  constexpr std::size_t n = std::size(kTraceNames);
  if (record.size() <= n + 1 || trim_blanks(record.field(0)).empty()) return false;
  for (std::size_t i = 1; i < record.size() - n; ++i) {
    if (!trim_blanks(record.field(i)).empty()) return false;
  }
  return trim_blanks(record.field(record.size() - n + kRemark)) == "void";
}

// The voids of a session's file, read ahead of the rows: the line of each
// row voided by the void row of its id right after it, and that row's line.
std::unordered_map<std::size_t, std::size_t> voids_in(const char* path, char delimiter) {
  std::unordered_map<std::size_t, std::size_t> voids;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return voids;
  CsvReader reader(fd, nullptr, delimiter);
  std::string last_id;
  std::size_t last_line = 0;  // of the last row that may be voided, or 0
  for (CsvReader::Status s; (s = reader.next()) != CsvReader::Status::end && s != CsvReader::Status::read_error;) {
    if (s != CsvReader::Status::record) {
      last_line = 0;
      continue;
    }
    const bool void_row = is_void_row(reader);
    if (void_row && last_line != 0 && trim_blanks(reader.field(0)) == last_id) voids[last_line] = reader.line();
    last_line = void_row ? 0 : reader.line();
    last_id = trim_blanks(reader.field(0));
  }
  ::close(fd);
  return voids;
}

bool is_header(const CsvReader& record, const Layout& layout) {
  const std::size_t fields = record.size() - (ends_with_trace_names(record) ? std::size(kTraceNames) : 0);
  if (shape_of(fields, layout).spheres == 0) return false;
  for (std::size_t i = 0; i < fields; ++i) {
    if (!is_column_name(trim_blanks(record.field(i)))) return false;
  }
  return true;
}

// A refused first row that may be a header of other names: a field of it,
// an id's place aside, is no number at all.
bool may_be_header(const CsvReader& record) {
  for (std::size_t i = record.size() > 1 ? 1 : 0; i < record.size(); ++i) {
    if (parse_reading(record.field(i)).kind != ReadingKind::number) return true;
  }
  return false;
}

// The fields a row of --spheres' n spheres may hold: "3 fields (h1,h2,h3) or
// 4 (id,h1,h2,h3)".
std::string depth_fields(std::size_t n) {
  std::string names;
  for (std::size_t k = 1; k <= n; ++k) names += (k > 1 ? ",h" : "h") + std::to_string(k);
  return std::to_string(n) + " fields (" + names + ") or " + std::to_string(n + 1) + " (id," + names + ")";
}

// The record's readings, the last of its first `fields` fields, into
// `spheres`; or why it holds none.
std::string read_readings(const CsvReader& record, std::size_t fields, const Layout& layout, bool decimal_comma,
                          RowSpheres& spheres) {
  const Shape shape = shape_of(fields, layout);
  if (shape.spheres == 0) {
    const std::string found = ", found " + std::to_string(fields);
    return layout.spheres.empty() ? "expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2)" + found
                                  : "expected " + depth_fields(layout.spheres.size()) + " with --spheres" + found;
  }
  spheres.start(shape.spheres);
  const std::size_t first = shape.id ? 1 : 0;
  for (std::size_t i = 0; i + first < fields; ++i) {
    const std::string_view text = record.field(first + i);
    const Reading reading = parse_reading(text, decimal_comma);
    std::string why = refusal(reading, text, spheres.diameter(i));
    if (!why.empty() && i == 0 && !shape.id && shape.spheres > 2 && reading.kind != ReadingKind::number) {
      // Most likely an id, or a field too many.
      why += " (" + std::to_string(fields) + " fields are the readings of " + std::to_string(shape.spheres) +
             " spheres; a row with an id has an odd count)";
    }
    if (!why.empty()) return why;
    spheres.set(i, reading.value, trim_blanks(text));
  }
  return "";
}

bool reads(const CsvReader& record, const Layout& layout, bool decimal_comma, bool first) {
  RowSpheres spheres(layout);
  return read_readings(record, record.size(), layout, decimal_comma, spheres).empty() ||
         (first && is_header(record, layout));
}

// When a refused record reads as a row (or, as the first, a header) split
// at another delimiter or with the other decimal separator, what to give
// for it; else nothing. A record with a quoted field cannot be split again:
// its line's bytes are gone.
std::string other_dialect(const CsvReader& record, const Dialect& given, const Layout& layout, bool first) {
  std::string line;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (i > 0) line += given.delimiter;
    line += record.field(i);
  }
  for (const char delimiter : {given.delimiter, ',', ';', '\t'}) {
    if (delimiter != given.delimiter && (record.quoted() || line.find(delimiter) == std::string::npos)) continue;
    for (const bool decimal_comma : {given.decimal_comma, !given.decimal_comma}) {
      if (delimiter == given.delimiter && decimal_comma == given.decimal_comma) continue;
      bool good = delimiter == given.delimiter && reads(record, layout, decimal_comma, first);
      if (delimiter != given.delimiter) {
        CsvReader again(line, delimiter);
        good = again.next() == CsvReader::Status::record && reads(again, layout, decimal_comma, first);
      }
      if (good) return dialect_advice(given.delimiter, given.decimal_comma, delimiter, decimal_comma);
    }
  }
  return "";
}

// Every row of a CSV file: id,d1,h1,d2,h2 or d1,h1,d2,h2, two more fields
// for each further sphere (with --spheres id,h1,h2... or h1,h2...), where
// the first line may be a header that names the fields. A file without a
// row is refused. Before it waits for more input
// the reader flushes standard output, so that what is reported of the rows
// read so far reaches its reader first.
class BatchSource final : public Source {
 public:
  BatchSource(int fd, bool own, std::string name, const Options& options)
      : fd_(fd),
        own_(own),
        name_(std::move(name)),
        dialect_{options.delimiter, options.decimal_comma},
        layout_(options),
        criteria_(options.criteria),
        spheres_(layout_),
        reader_(fd, stdout, options.delimiter),
        size_(regular_size(fd)),
        header_given_(options.header),
        path_(options.batch) {}
  ~BatchSource() override {
    if (own_) ::close(fd_);
  }
  BatchSource(const BatchSource&) = delete;
  BatchSource& operator=(const BatchSource&) = delete;

  Step next(Row& row, std::string& why) override {
    refused_id_ = {};
    for (;;) {
      const CsvReader::Status s = reader_.next();
      if (s == CsvReader::Status::end && rows_ == 0 && !emptiness_said_) {
        emptiness_said_ = true;
        why = name_ + ": no rows";
        return Step::read_error;
      }
      if (s == CsvReader::Status::end) return Step::end;
      if (s == CsvReader::Status::read_error) {
        why = name_ + ": read error: " + std::strerror(reader_.failure());
        return Step::read_error;
      }
      const bool first = header_allowed_;
      header_allowed_ = false;
      if (first && (header_given_ || (s == CsvReader::Status::record && is_header(reader_, layout_)))) {
        traced_ = s == CsvReader::Status::record && ends_with_trace_names(reader_);
        if (traced_ && own_) {
          voids_ = voids_in(path_.c_str(), dialect_.delimiter);
          for (const auto& [voided, at] : voids_) void_lines_.insert(at);
        }
        continue;
      }
      if (void_lines_.contains(reader_.line())) continue;  // told with the row it voids
      ++rows_;
      if (s != CsvReader::Status::record) {
        why = csv_failure(s);
        return cut_short(Step::refused, why);
      }
      return cut_short(take(row, why, first), why);
    }
  }
  bool batch() const override { return true; }
  std::string where() const override { return name_ + ":" + std::to_string(reader_.line()); }
  std::size_t line() const override { return reader_.line(); }
  std::string_view refused_id() const override { return refused_id_; }
  std::uint64_t consumed() const override { return reader_.consumed(); }
  std::uint64_t size() const override { return size_; }
  std::string_view name() const override { return name_; }
  void before_read(std::function<bool(int)> hook) override { reader_.before_read(std::move(hook)); }

 private:
  // A refused last line without its line end is most likely what a crash
  // or a full disk left of a row: said so, whatever else it lacks.
  Step cut_short(Step step, std::string& why) const {
    if (step == Step::refused && reader_.cut_off()) {
      why = std::string("not a whole row: the ") + (own_ ? "file" : "input") + " may have been cut short (" + why + ")";
    }
    return step;
  }

  // The record just read as a row, or a refusal.
  Step take(Row& row, std::string& why, bool first) {
    constexpr std::size_t traced = std::size(kTraceNames);
    if (traced_ && reader_.size() <= traced) {
      why = "expected the readings and then time,operator,spheres_id,gauge_id,remark, found " +
            std::to_string(reader_.size()) + " fields";
      return Step::refused;
    }
    if (traced_ && is_void_row(reader_)) {
      why = own_ ? "a void row, but the row before it is not of its id"
                 : "a void row: give --batch the file by its name, so that the row it voids is reported so";
      refused_id_ = reader_.field(0);
      return Step::refused;
    }
    const std::size_t fields = reader_.size() - (traced_ ? traced : 0);
    why = read_readings(reader_, fields, layout_, dialect_.decimal_comma, spheres_);
    const bool has_id = shape_of(fields, layout_).id;
    if (!why.empty()) {
      std::string advice = other_dialect(reader_, dialect_, layout_, first);
      // A row misread by its delimiter has no id to tell.
      if (advice.empty() && has_id) refused_id_ = reader_.field(0);
      if (advice.empty() && first && may_be_header(reader_)) {
        why += "; if line " + std::to_string(reader_.line()) + " is a header, give --header";
      }
      if (!advice.empty()) why = std::move(advice);
      return Step::refused;
    }
    line_id_ = has_id ? "" : std::to_string(reader_.line());
    row = {has_id ? reader_.field(0) : std::string_view(line_id_), reader_.line(), {}};
    row.id_is_line = !has_id;
    if (traced_) {
      row.traced = true;
      for (std::size_t i = 0; i < traced; ++i) row.trace[i] = trim_blanks(reader_.field(fields + i));
      if (const auto found = voids_.find(reader_.line()); found != voids_.end()) row.voided = found->second;
      // A time that is none is no date to report the row under.
      if (!row.trace[kTime].empty() && !is_iso_date(row.trace[kTime])) {
        why = "time " + quoted(row.trace[kTime]) + " is not RFC 3339, such as 2026-12-22T14:05:00+01:00";
        if (has_id) refused_id_ = reader_.field(0);
        return Step::refused;
      }
    }
    spheres_.put(row);
    // A row's count of spheres may not fit the correlations given.
    if (!row.spheres.empty()) why = correlation_refusal(criteria_, row.spheres.size());
    if (!why.empty()) {
      if (has_id) refused_id_ = reader_.field(0);
      return Step::refused;
    }
    return Step::row;
  }

  const int fd_;
  const bool own_;
  const std::string name_;
  const Dialect dialect_;
  const Layout layout_;
  const Criteria& criteria_;
  RowSpheres spheres_;  // the row's, which it points into
  CsvReader reader_;
  const std::uint64_t size_;
  std::string line_id_;          // the id of a row that has none: its line
  std::string_view refused_id_;  // the id of the row just refused
  const bool header_given_;      // --header: the first row is one, whatever it holds
  bool header_allowed_ = true;   // the first row may be a header
  bool traced_ = false;          // the header ends with a session's columns, which every row holds
  std::unordered_map<std::size_t, std::size_t> voids_;  // of a session's file: each voided row's line, its void's
  std::unordered_set<std::size_t> void_lines_;          // the lines of those voids
  const std::string path_;                              // the file, read ahead for its voids
  std::size_t rows_ = 0;                                // records that are not the header, refused ones too
  bool emptiness_said_ = false;
};

}  // namespace

std::unique_ptr<Source> open_batch(const Options& options) {
  const bool from_stdin = std::strcmp(options.batch, "-") == 0;
  const int fd = from_stdin ? STDIN_FILENO : ::open(options.batch, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    cannot("open", options.batch);
    return nullptr;
  }
  return std::make_unique<BatchSource>(fd, !from_stdin, from_stdin ? "(standard input)" : printable(options.batch, 200),
                                       options);
}

}  // namespace taper
