#include "report/input/sources.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <tuple>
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

std::string prompt_name(std::size_t k, bool diameter) {
  const std::string sphere = k == 0 ? "small sphere" : k == 1 ? "large sphere" : "sphere " + std::to_string(k + 1);
  return (diameter ? "Diameter of " : "Depth to top of ") + sphere;
}

void RowSpheres::start(std::size_t n) {
  spheres_.assign(n, {});
  texts_.assign(2 * n, {});
  for (std::size_t k = 0; k < layout_.spheres.size() && k < n; ++k) {
    spheres_[k].d = layout_.spheres[k];
    if (k < layout_.sphere_texts.size()) texts_[2 * k] = layout_.sphere_texts[k];
  }
}

void RowSpheres::set(std::size_t i, double value, std::string_view text) {
  Sphere& s = spheres_[sphere(i)];
  (diameter(i) ? s.d : s.h) = value;
  texts_[2 * sphere(i) + (diameter(i) ? 0 : 1)] = text;
}

void RowSpheres::put(Row& row) const {
  std::size_t small = 0, large = 1;
  if (spheres_.size() > 2) {
    row.spheres = spheres_;
    row.sphere_texts = texts_;
    std::tie(small, large) = smallest_and_largest(spheres_);
  }
  row.readings = {spheres_[small].d, spheres_[small].h, spheres_[large].d, spheres_[large].h};
  row.texts = {texts_[2 * small], texts_[2 * small + 1], texts_[2 * large], texts_[2 * large + 1]};
}

namespace {

constexpr std::string_view kSingleId = "1";

// The readings given as arguments: each sphere's diameter and depth, or
// the depths alone with --spheres.
class ArgumentSource final : public Source {
 public:
  explicit ArgumentSource(const Options& options) : texts_(options.readings), layout_(options), spheres_(layout_) {}

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    row = {kSingleId, 0, {}};
    spheres_.start(layout_.spheres.empty() ? texts_.size() / 2 : layout_.spheres.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const Reading reading = parse_reading(texts_[i]);
      why = refusal(reading, texts_[i], spheres_.diameter(i));
      if (!why.empty()) return Step::refused;
      spheres_.set(i, reading.value, trim_blanks(texts_[i]));
    }
    spheres_.put(row);
    return Step::row;
  }
  bool batch() const override { return false; }
  std::string where() const override { return ""; }

 private:
  const std::vector<const char*>& texts_;
  const Layout layout_;
  RowSpheres spheres_;
  bool done_ = false;
};

// The prompts on `prompts`, after the title: each sphere's diameter and
// depth (--spheres-count of them), or the depths alone with --spheres. At a
// terminal a refused reply is explained and asked again, end of input
// (Ctrl-D) keeps the prompt's default, and in the line editor Up brings
// back the refused reply, the default and the earlier replies; from a pipe
// or a file a refused reply, or the end of input before the last reading,
// ends the run, named by its line. An empty reply keeps the default
// anywhere; the row marks each default. Only two spheres have defaults: of
// three or more, a reading is needed.
class PromptSource final : public Source {
 public:
  PromptSource(const Options& options, std::FILE* prompts)
      : unit_(*options.unit),
        count_(options.spheres_count),
        layout_(options),
        spheres_(layout_),
        prompts_(prompts),
        prompter_(prompts, options.no_edit) {}

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    if (count_ == 2) {
      std::fputs("\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n", prompts_);
    } else {
      std::fprintf(prompts_, "\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH %zu SPHERES\n\n", count_);
    }
    row = {kSingleId, 0, {}};
    spheres_.start(count_);
    texts_.assign(layout_.readings(count_), std::string());
    std::vector<double> values(texts_.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (!ask(i, row, values[i], why)) return Step::refused;
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) spheres_.set(i, values[i], texts_[i]);
    spheres_.put(row);
    return Step::row;
  }
  bool batch() const override { return false; }
  std::string where() const override { return "line " + std::to_string(line_); }

 private:
  // Reading i, asked until it is one at a terminal; false with why it is
  // refused elsewhere.
  bool ask(std::size_t i, Row& row, double& value, std::string& why) {
    const std::size_t k = spheres_.sphere(i);
    const bool diameter = spheres_.diameter(i);
    const std::size_t bit = 2 * k + (diameter ? 0 : 1);  // in the prompts' order
    const std::string name = prompt_name(k, diameter);
    // A form measured from a default would be none: of three spheres or
    // more every reading is typed.
    const bool has_default = count_ == 2 && k < 2;
    const double fallback = has_default ? unit_.defaults.*kDefaultReadings[bit] : 0;
    const std::string shown = has_default ? shortest(fallback) : "";
    const std::string text = has_default ? name + " [" + shown + "] ? " : name + " ? ";
    std::string line, refused;
    for (;;) {
      std::vector<std::string> recall = earlier_;
      if (has_default) recall.push_back(shown);
      if (!refused.empty()) recall.push_back(refused);
      const bool replied = prompter_.ask(text, recall, line);
      if (!replied && (!prompter_.terminal() || !has_default)) {
        ++line_;  // the line that the reading would have been on
        why = "end of input before \"" + name + "\"";
        return false;
      }
      if (replied) ++line_;
      const Reading reading = parse_reading(replied ? line : "");
      if (reading.kind == ReadingKind::empty && has_default) {
        texts_[i] = shown;
        value = fallback;
        row.defaulted |= 1u << bit;
        return true;
      }
      why = reading.kind == ReadingKind::empty ? "\"" + name + "\" has no default: a reading is needed"
                                               : refusal(reading, line, diameter);
      if (why.empty()) {
        value = reading.value;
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

  const Unit& unit_;
  const std::size_t count_;  // spheres
  const Layout layout_;
  RowSpheres spheres_;
  std::FILE* prompts_;
  Prompter prompter_;
  std::vector<std::string> earlier_;  // the replies taken so far
  std::vector<std::string> texts_;    // each reading as entered, or its default as shown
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

// A header names the fields: its reading fields are words, none of them
// empty and none that starts as a number may (a digit, a sign, a point).
bool is_header(const CsvReader& record, const Layout& layout) {
  const Shape shape = shape_of(record.size(), layout);
  if (shape.spheres == 0) return false;
  for (std::size_t i = shape.id ? 1 : 0; i < record.size(); ++i) {
    const std::string_view field = trim_blanks(record.field(i));
    if (field.empty()) return false;
    const char c = field[0];
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') return false;
  }
  return true;
}

// The fields a row of --spheres' n spheres may hold: "3 fields (h1,h2,h3) or
// 4 (id,h1,h2,h3)".
std::string depth_fields(std::size_t n) {
  std::string names;
  for (std::size_t k = 1; k <= n; ++k) names += (k > 1 ? ",h" : "h") + std::to_string(k);
  return std::to_string(n) + " fields (" + names + ") or " + std::to_string(n + 1) + " (id," + names + ")";
}

// The record's readings, the last fields of it, into `spheres`; or why it
// holds none.
std::string read_readings(const CsvReader& record, const Layout& layout, bool decimal_comma, RowSpheres& spheres) {
  const std::size_t fields = record.size();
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
  return read_readings(record, layout, decimal_comma, spheres).empty() || (first && is_header(record, layout));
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
  void before_read(std::function<bool(int)> hook) override { reader_.before_read(std::move(hook)); }

 private:
  // The record just read as a row, or a refusal.
  Step take(Row& row, std::string& why, bool first) {
    why = read_readings(reader_, layout_, dialect_.decimal_comma, spheres_);
    const bool has_id = shape_of(reader_.size(), layout_).id;
    if (!why.empty()) {
      std::string advice = other_dialect(reader_, dialect_, layout_, first);
      // A row misread by its delimiter has no id to tell.
      if (advice.empty() && has_id) refused_id_ = reader_.field(0);
      if (!advice.empty()) why = std::move(advice);
      return Step::refused;
    }
    line_id_ = has_id ? "" : std::to_string(reader_.line());
    row = {has_id ? reader_.field(0) : std::string_view(line_id_), reader_.line(), {}};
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
  bool header_allowed_ = true;   // the first row may be a header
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
  return std::make_unique<BatchSource>(fd, !from_stdin, from_stdin ? "(standard input)" : printable(options.batch, 200),
                                       options);
}

}  // namespace taper
