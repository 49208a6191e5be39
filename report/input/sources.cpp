#include "report/input/sources.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "report/escape.hpp"
#include "report/input/csv_reader.hpp"
#include "report/input/line_editor.hpp"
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

// The four readings given as arguments.
class ArgumentSource final : public Source {
 public:
  explicit ArgumentSource(const std::vector<const char*>& texts) : texts_(texts) {}

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    row = {kSingleId, 0, {}};
    for (std::size_t i = 0; i < 4; ++i) {
      const Reading reading = parse_reading(texts_[i]);
      why = refusal(reading, texts_[i], kPrompts[i].diameter);
      if (!why.empty()) return Step::refused;
      row.readings.*kPrompts[i].reading = reading.value;
      row.texts[i] = trim_blanks(texts_[i]);
    }
    return Step::row;
  }
  bool batch() const override { return false; }
  std::string where() const override { return ""; }

 private:
  const std::vector<const char*>& texts_;
  bool done_ = false;
};

// Reads one reply line, without its line end; false at end of input. Every
// prompt reads again, so a terminal's end of input ends only one reply.
bool read_reply(std::string& line) {
  line.clear();
  std::clearerr(stdin);
  int c;
  while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  return c == '\n' || !line.empty();
}

// The four prompts on `prompts`, after the title. At a terminal a refused
// reply is explained and asked again, end of input (Ctrl-D) keeps the
// prompt's default, and the replies are edited through the line editor,
// where Up brings back the refused reply, the default and the earlier
// replies; from a pipe or a file a refused reply, or the end of input
// before the fourth reading, ends the run, named by its line. An empty
// reply keeps the default anywhere; the row marks each default.
class PromptSource final : public Source {
 public:
  PromptSource(const Options& options, std::FILE* prompts)
      : unit_(*options.unit), prompts_(prompts), terminal_(::isatty(STDIN_FILENO) == 1) {
    if (terminal_ && !options.no_edit && LineEditor::available() && ::isatty(::fileno(prompts)) == 1) {
      editor_.emplace(prompts);
    }
  }

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    std::fputs("\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n", prompts_);
    row = {kSingleId, 0, unit_.defaults};
    for (std::size_t i = 0; i < 4; ++i) {
      if (!ask(i, row, why)) return Step::refused;
      row.texts[i] = texts_[i];
    }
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
      if (!reply(text, shown, refused, line)) {
        if (!terminal_) {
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
      if (!terminal_) return false;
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

  // Shows the prompt and reads the reply; false at end of input.
  bool reply(const std::string& text, const std::string& shown, const std::string& refused, std::string& line) {
    if (!editor_) {
      std::fputs(text.c_str(), prompts_);
      std::fflush(prompts_);  // the prompt is seen before the reply is awaited
      return read_reply(line);
    }
    std::vector<std::string> recall = earlier_;
    recall.push_back(shown);
    if (!refused.empty()) recall.push_back(refused);
    const std::optional<std::string> typed = editor_->read(text, recall);
    if (!typed) return false;
    line = *typed;
    return true;
  }

  const Unit& unit_;
  std::FILE* prompts_;
  const bool terminal_;
  std::optional<LineEditor> editor_;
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

// Every row of a CSV file: id,d1,h1,d2,h2 or d1,h1,d2,h2, where the first
// line may be a header that names the fields. Before it waits for more
// input the reader flushes standard output, so that what is reported of the
// rows read so far reaches its reader first.
class BatchSource final : public Source {
 public:
  BatchSource(int fd, bool own, std::string name)
      : fd_(fd), own_(own), name_(std::move(name)), reader_(fd, stdout), size_(regular_size(fd)) {}
  ~BatchSource() override {
    if (own_) ::close(fd_);
  }
  BatchSource(const BatchSource&) = delete;
  BatchSource& operator=(const BatchSource&) = delete;

  Step next(Row& row, std::string& why) override {
    refused_id_ = {};
    for (;;) {
      const CsvReader::Status s = reader_.next();
      if (s == CsvReader::Status::end) return Step::end;
      if (s == CsvReader::Status::read_error) {
        why = name_ + ": read error: " + std::strerror(reader_.failure());
        return Step::read_error;
      }
      const bool may_be_header = header_allowed_;
      header_allowed_ = false;
      if (s != CsvReader::Status::record) {
        why = csv_failure(s);
        return Step::refused;
      }
      const Step step = take(row, why, may_be_header);
      if (step != Step::end) return step;  // else a header: read on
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
  // The record just read as a row, a refusal, or (Step::end) a header.
  Step take(Row& row, std::string& why, bool may_be_header) {
    const std::size_t fields = reader_.size();
    if (fields != 4 && fields != 5) {
      why = "expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found " + std::to_string(fields);
      return Step::refused;
    }
    const std::size_t first = fields - 4;
    Reading readings[4];
    bool any_number = false;
    why.clear();
    for (std::size_t i = 0; i < 4; ++i) {
      readings[i] = parse_reading(reader_.field(first + i));
      any_number = any_number || readings[i].kind == ReadingKind::number;
      if (why.empty()) why = refusal(readings[i], reader_.field(first + i), kPrompts[i].diameter);
    }
    if (may_be_header && !any_number) return Step::end;  // a header names the fields
    if (!why.empty()) {
      if (fields == 5) refused_id_ = reader_.field(0);
      return Step::refused;
    }
    line_id_ = fields == 4 ? std::to_string(reader_.line()) : "";
    row = {fields == 4 ? std::string_view(line_id_) : reader_.field(0), reader_.line(),
           {readings[0].value, readings[1].value, readings[2].value, readings[3].value}};
    for (std::size_t i = 0; i < 4; ++i) row.texts[i] = trim_blanks(reader_.field(first + i));
    return Step::row;
  }

  const int fd_;
  const bool own_;
  const std::string name_;
  CsvReader reader_;
  const std::uint64_t size_;
  std::string line_id_;          // the id of a row that has none: its line
  std::string_view refused_id_;  // the id of the row just refused
  bool header_allowed_ = true;  // the first row may be a header
};

}  // namespace

std::unique_ptr<Source> open_source(const Options& options, std::FILE* prompts) {
  if (options.batch == nullptr) {
    if (!options.readings.empty()) return std::make_unique<ArgumentSource>(options.readings);
    return std::make_unique<PromptSource>(options, prompts);
  }
  const bool from_stdin = std::strcmp(options.batch, "-") == 0;
  const int fd = from_stdin ? STDIN_FILENO : ::open(options.batch, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    cannot("open", options.batch);
    return nullptr;
  }
  return std::make_unique<BatchSource>(fd, !from_stdin, from_stdin ? "(standard input)" : printable(options.batch, 200));
}

}  // namespace taper
