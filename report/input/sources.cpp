#include "report/input/sources.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "report/escape.hpp"
#include "report/input/csv_reader.hpp"
#include "report/input/prompter.hpp"
#include "report/input/session.hpp"
#include "report/messages.hpp"
#include "report/writers/wording.hpp"

namespace taper {

std::string refusal(const Reading& reading, std::string_view text, bool diameter) {
  if (reading.kind != ReadingKind::number) return quoted(text) + " is not a number";
  if (diameter && !(reading.value > 0)) return "the diameter of a sphere must be greater than 0";
  return "";
}

namespace {

constexpr std::string_view kSingleId = "1";

// The readings given as arguments: four, or the two depths with --spheres.
class ArgumentSource final : public Source {
 public:
  explicit ArgumentSource(const Options& options) : texts_(options.readings), layout_(options) {}

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    row = {kSingleId, 0, layout_.with_spheres({})};
    for (std::size_t i = 0; i < layout_.count(); ++i) {
      const Prompt& prompt = layout_.prompt(i);
      const Reading reading = parse_reading(texts_[i]);
      why = refusal(reading, texts_[i], prompt.diameter);
      if (!why.empty()) return Step::refused;
      row.readings.*prompt.reading = reading.value;
      row.texts[layout_.index(i)] = trim_blanks(texts_[i]);
    }
    layout_.put_sphere_texts(row.texts);
    return Step::row;
  }
  bool batch() const override { return false; }
  std::string where() const override { return ""; }

 private:
  const std::vector<const char*>& texts_;
  const Layout layout_;
  bool done_ = false;
};

// The prompts on `prompts`, after the title: the four readings, or the two
// depths with --spheres. At a terminal a refused reply is explained and
// asked again, end of input (Ctrl-D) keeps the prompt's default, and in the
// line editor Up brings back the refused reply, the default and the earlier
// replies; from a pipe or a file a refused reply, or the end of input before
// the last reading, ends the run, named by its line. An empty reply keeps
// the default anywhere; the row marks each default.
class PromptSource final : public Source {
 public:
  PromptSource(const Options& options, std::FILE* prompts)
      : unit_(*options.unit), layout_(options), prompts_(prompts), prompter_(prompts, options.no_edit) {}

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    std::fputs("\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n", prompts_);
    row = {kSingleId, 0, layout_.with_spheres(unit_.defaults)};
    for (std::size_t i = 0; i < layout_.count(); ++i) {
      const std::size_t reading = layout_.index(i);
      if (!ask(reading, row, why)) return Step::refused;
      row.texts[reading] = texts_[reading];
    }
    layout_.put_sphere_texts(row.texts);
    return Step::row;
  }
  bool batch() const override { return false; }
  std::string where() const override { return "line " + std::to_string(line_); }

 private:
  // Reading i, asked until it is one at a terminal; false with why it is
  // refused elsewhere.
  bool ask(std::size_t i, Row& row, std::string& why) {
    const Prompt& prompt = kPrompts[i];
    const std::string shown = shortest(unit_.defaults.*prompt.reading);
    const std::string text = std::string(prompt.name) + " [" + shown + "] ? ";
    std::string line, refused;
    for (;;) {
      std::vector<std::string> recall = earlier_;
      recall.push_back(shown);
      if (!refused.empty()) recall.push_back(refused);
      if (!prompter_.ask(text, recall, line)) {
        if (!prompter_.terminal()) {
          ++line_;  // the line that the reading would have been on
          why = std::string("end of input before \"") + prompt.name + "\"";
          return false;
        }
        return keep_default(i, shown, row);
      }
      ++line_;
      const Reading reading = parse_reading(line);
      if (reading.kind == ReadingKind::empty) return keep_default(i, shown, row);
      why = refusal(reading, line, prompt.diameter);
      if (why.empty()) {
        row.readings.*prompt.reading = reading.value;
        texts_[i] = trim_blanks(line);
        earlier_.push_back(line);
        return true;
      }
      if (!prompter_.terminal()) return false;
      say(why);
      why.clear();
      refused = line;
    }
  }

  bool keep_default(std::size_t i, const std::string& shown, Row& row) {
    texts_[i] = shown;
    row.defaulted |= 1u << i;
    return true;
  }

  const Unit& unit_;
  const Layout layout_;
  std::FILE* prompts_;
  Prompter prompter_;
  std::vector<std::string> earlier_;  // the replies taken so far
  std::array<std::string, 4> texts_;  // each reading as entered, or its default as shown
  std::size_t line_ = 0;
  bool done_ = false;
};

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

// A record holds the row's readings, and its id before them or not.
bool fits(const CsvReader& record, const Layout& layout) {
  return record.size() == layout.count() || record.size() == layout.count() + 1;
}

// A header names the fields: its reading fields are words, none of them
// empty and none that starts as a number may (a digit, a sign, a point).
bool is_header(const CsvReader& record, const Layout& layout) {
  if (!fits(record, layout)) return false;
  for (std::size_t i = record.size() - layout.count(); i < record.size(); ++i) {
    const std::string_view field = trim_blanks(record.field(i));
    if (field.empty()) return false;
    const char c = field[0];
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') return false;
  }
  return true;
}

// The record's readings, the last fields of it; or why it holds none.
std::string read_readings(const CsvReader& record, const Layout& layout, bool decimal_comma,
                          SphereReadings& readings) {
  const std::size_t fields = record.size();
  if (!fits(record, layout)) {
    const std::string found = ", found " + std::to_string(fields);
    return layout.spheres.empty() ? "expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2)" + found
                                  : "expected 2 fields (h1,h2) or 3 (id,h1,h2) with --spheres" + found;
  }
  readings = layout.with_spheres({});
  for (std::size_t i = 0; i < layout.count(); ++i) {
    const std::string_view text = record.field(fields - layout.count() + i);
    const Prompt& prompt = layout.prompt(i);
    const Reading reading = parse_reading(text, decimal_comma);
    std::string why = refusal(reading, text, prompt.diameter);
    if (!why.empty()) return why;
    readings.*prompt.reading = reading.value;
  }
  return "";
}

bool reads(const CsvReader& record, const Layout& layout, bool decimal_comma, bool first) {
  SphereReadings readings;
  return read_readings(record, layout, decimal_comma, readings).empty() || (first && is_header(record, layout));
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

// Every row of a CSV file: id,d1,h1,d2,h2 or d1,h1,d2,h2 (with --spheres
// id,h1,h2 or h1,h2), where the first line may be a header that names the
// fields. A file without a row is refused. Before it waits for more input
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
        reader_(fd, stdout, options.delimiter),
        size_(regular_size(fd)) {}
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
      if (s == CsvReader::Status::record && first && is_header(reader_, layout_)) continue;
      ++rows_;
      if (s != CsvReader::Status::record) {
        why = csv_failure(s);
        return Step::refused;
      }
      return take(row, why, first);
    }
  }
  bool batch() const override { return true; }
  std::string where() const override { return name_ + ":" + std::to_string(reader_.line()); }
  std::size_t line() const override { return reader_.line(); }
  std::string_view refused_id() const override { return refused_id_; }
  std::uint64_t consumed() const override { return reader_.consumed(); }
  std::uint64_t size() const override { return size_; }
  std::string_view name() const override { return name_; }

 private:
  // The record just read as a row, or a refusal.
  Step take(Row& row, std::string& why, bool first) {
    SphereReadings readings;
    why = read_readings(reader_, layout_, dialect_.decimal_comma, readings);
    if (!why.empty()) {
      std::string advice = other_dialect(reader_, dialect_, layout_, first);
      // A row misread by its delimiter has no id to tell.
      if (advice.empty() && reader_.size() == layout_.count() + 1) refused_id_ = reader_.field(0);
      if (!advice.empty()) why = std::move(advice);
      return Step::refused;
    }
    const bool has_id = reader_.size() > layout_.count();
    line_id_ = has_id ? "" : std::to_string(reader_.line());
    row = {has_id ? reader_.field(0) : std::string_view(line_id_), reader_.line(), readings};
    for (std::size_t i = 0; i < layout_.count(); ++i) {
      row.texts[layout_.index(i)] = trim_blanks(reader_.field(reader_.size() - layout_.count() + i));
    }
    layout_.put_sphere_texts(row.texts);
    return Step::row;
  }

  const int fd_;
  const bool own_;
  const std::string name_;
  const Dialect dialect_;
  const Layout layout_;
  CsvReader reader_;
  const std::uint64_t size_;
  std::string line_id_;          // the id of a row that has none: its line
  std::string_view refused_id_;  // the id of the row just refused
  bool header_allowed_ = true;  // the first row may be a header
  std::size_t rows_ = 0;         // records that are not the header, refused ones too
  bool emptiness_said_ = false;
};

}  // namespace

std::unique_ptr<Source> open_source(const Options& options, std::FILE* prompts) {
  if (options.session != nullptr) return open_session(options, prompts);
  if (options.batch == nullptr) {
    if (!options.readings.empty()) return std::make_unique<ArgumentSource>(options);
    return std::make_unique<PromptSource>(options, prompts);
  }
  const bool from_stdin = std::strcmp(options.batch, "-") == 0;
  const int fd = from_stdin ? STDIN_FILENO : ::open(options.batch, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    cannot("open", options.batch);
    return nullptr;
  }
  return std::make_unique<BatchSource>(fd, !from_stdin,
                                       from_stdin ? "(standard input)" : printable(options.batch, 200), options);
}

}  // namespace taper
