#include "taper/batch_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "taper/csv_reader.hpp"
#include "taper/dialogue.hpp"
#include "taper/drawing.hpp"
#include "taper/html_record.hpp"
#include "taper/progress.hpp"
#include "taper/run_common.hpp"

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

// The smallest, mean and largest included angle of a batch's bores.
struct Spread {
  std::size_t count = 0;
  double smallest = 0, largest = 0, sum = 0;
  void add(double x) {
    if (count == 0 || x < smallest) smallest = x;
    if (count == 0 || x > largest) largest = x;
    sum += x;
    ++count;
  }
};

// One batch from its open file to its exit status. What is reported of each
// row is written before the next is read; only the current group of
// repeated readings is held, and for an HTML record or a drawing the page
// and the chart's points.
class BatchRun {
 public:
  BatchRun(const Options& options, int fd, std::string name)
      : options_(options),
        context_{*options.unit, options.criteria},
        name_(std::move(name)),
        reader_(fd, stdout),
        progress_(!options.quiet, regular_size(fd)),
        html_(options.format == Format::html),
        record_(context_, {options.date, options.operator_name, options.part}) {
    if (options.format == Format::csv) append_csv_header(out_, context_);
  }

  int run() {
    for (CsvReader::Status s; (s = reader_.next()) != CsvReader::Status::end;) {
      progress_.update(read_ - refused_, refused_, reader_.consumed());
      if (s == CsvReader::Status::read_error) {
        std::fprintf(stderr, "%s: %s: read error: %s\n", kProgram, name_.c_str(), std::strerror(reader_.failure()));
        status_ = 1;
        break;
      }
      take(s);
      if (std::ferror(stdout)) break;  // finish says why
    }
    progress_.clear();
    return end();
  }

 private:
  // A file's size for the share done; 0 for a pipe or a terminal.
  static std::uint64_t regular_size(int fd) {
    struct stat file {};
    return ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) ? static_cast<std::uint64_t>(file.st_size) : 0;
  }

  // One record: a header to skip, a row refused, or a bore reported.
  void take(CsvReader::Status s) {
    const bool may_be_header = header_allowed_;
    header_allowed_ = false;
    if (s != CsvReader::Status::record) {
      ++read_;
      refuse(csv_failure(s));
      return;
    }
    const std::size_t fields = reader_.size();
    if (fields != 4 && fields != 5) {
      ++read_;
      refuse("expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found " + std::to_string(fields));
      return;
    }
    const std::size_t first = fields - 4;
    Reading readings[4];
    std::string why;
    bool any_number = false;
    for (std::size_t i = 0; i < 4; ++i) {
      readings[i] = parse_reading(reader_.field(first + i));
      any_number = any_number || readings[i].kind == ReadingKind::number;
      if (why.empty()) why = refusal(readings[i], reader_.field(first + i), kPrompts[i].diameter);
    }
    if (may_be_header && !any_number) return;  // a header names the fields
    ++read_;
    if (!why.empty()) {
      refuse(why);
      return;
    }
    const std::string line_id = fields == 4 ? std::to_string(reader_.line()) : "";
    const Bore bore = bore_of(fields == 4 ? std::string_view(line_id) : reader_.field(0),
                              {readings[0].value, readings[1].value, readings[2].value, readings[3].value}, options_);
    if (bore.report.failure != nullptr) {
      refuse(bore.report.failure);
      return;
    }
    report(bore);
  }

  void report(const Bore& bore) {
    spread_.add(bore.report.included_angle);
    if (bore.id != group_.id()) close_group();
    group_.add(bore, context_);
    row_verdict_ = bore.appraisal.judgement.verdict;
    if (keeps_chart()) chart_.add(bore, context_, reader_.line());
    if (html_) record_.add(bore, reader_.line());
    append_bore(out_, bore, options_, reader_.line());
    std::fwrite(out_.data(), 1, out_.size(), stdout);
    out_.clear();
  }

  void refuse(const std::string& why) {
    progress_.clear();
    ++refused_;
    std::fprintf(stderr, "%s: %s:%zu: %s\n", kProgram, name_.c_str(), reader_.line(), why.c_str());
    if (html_) record_.refuse(reader_.line(), why);
  }

  // Consecutive rows with one id are one bore: the verdict that counts is
  // the group's, or the row's when it stands alone.
  void close_group() {
    if (group_.size() == 0) return;
    if (group_.size() > 1) {
      append_group(out_, group_, options_);
      if (html_) record_.add(group_);
      if (keeps_chart()) chart_.add(group_, context_);
    }
    ++verdicts_[static_cast<int>(group_.size() > 1 ? group_.judgement(context_).verdict : row_verdict_)];
    group_.clear();
  }

  bool keeps_chart() const { return options_.svg != nullptr || html_; }
  std::size_t count(Verdict v) const { return verdicts_[static_cast<int>(v)]; }

  // The last group, the summary or the record, the drawing, the counts of a
  // batch with refused rows, and the status.
  int end() {
    close_group();
    if (html_) out_ = record_.page(name_, read_, verdicts_, chart_);
    std::fwrite(out_.data(), 1, out_.size(), stdout);  // or a CSV header with no row after it
    if (options_.format == Format::text && !std::ferror(stdout)) {
      std::printf("\nRows reported         %zu\n", spread_.count);
      if (spread_.count > 0) {
        std::printf("Included angle        smallest %.4f deg, mean %.4f deg, largest %.4f deg\n", spread_.smallest,
                    spread_.sum / static_cast<double>(spread_.count), spread_.largest);
      }
      if (options_.criteria.has_tolerance) {
        std::printf("Verdicts              %zu conform, %zu do not conform, %zu in doubt\n", count(Verdict::conforms),
                    count(Verdict::does_not_conform), count(Verdict::in_doubt));
      }
    }
    if (options_.svg != nullptr && !write_drawing(options_.svg, chart_.svg(context_))) status_ = 1;
    if (refused_ > 0) {
      std::fprintf(stderr, "%s: %zu rows read, %zu reported, %zu refused\n", kProgram, read_, read_ - refused_,
                   refused_);
      status_ = 1;
    }
    if (status_ == 0 && (count(Verdict::does_not_conform) > 0 || count(Verdict::in_doubt) > 0)) status_ = 3;
    return finish(kProgram, status_);
  }

  const Options& options_;
  const Context context_;
  const std::string name_;
  CsvReader reader_;
  Progress progress_;
  const bool html_;
  HtmlBatch record_;
  RunChart chart_;
  Group group_;
  Spread spread_;
  Verdict row_verdict_ = Verdict::none;
  std::size_t verdicts_[4] = {};
  std::size_t read_ = 0, refused_ = 0;
  bool header_allowed_ = true;  // the first row may be a header
  std::string out_;
  int status_ = 0;
};

}  // namespace

int report_batch(const Options& options) {
  const bool from_stdin = std::strcmp(options.batch, "-") == 0;
  const int fd = from_stdin ? STDIN_FILENO : ::open(options.batch, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", kProgram, quoted(options.batch).c_str(), std::strerror(errno));
    return 1;
  }
  errno = 0;  // from here on errno tells why a write failed
  const int status =
      BatchRun(options, fd, from_stdin ? "(standard input)" : printable(options.batch, 200)).run();
  if (!from_stdin) ::close(fd);
  return status;
}

}  // namespace taper
