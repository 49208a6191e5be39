#include "report/run.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "report/input/options.hpp"
#include "report/input/sources.hpp"
#include "report/messages.hpp"
#include "report/progress.hpp"
#include "report/writers/writer.hpp"
#include "taper/dialogue.hpp"

namespace taper {

namespace {

// A writer and where its text goes: standard output, written as each row
// is reported, or a file, written whole at the end.
struct Output {
  std::unique_ptr<Writer> writer;
  const char* path;  // nullptr for standard output
  std::string text;  // written and not yet sent
};

bool write_file(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) cannot("write", path);
  return written;
}

// Takes the rows of a source through the figures to every output, and
// keeps the tally. What is reported of each row reaches standard output
// before the next row is read; of a batch only the current group of
// repeated readings is held, beside what a writer keeps for its end.
class Pump {
 public:
  // With keep_ids, the tally holds each bore's id for the ids beyond the
  // control limits, one per bore, for a summary that names them.
  Pump(Source& source, std::span<Output> outputs, const Context& context, Progress& progress, bool keep_ids)
      : source_(source), outputs_(outputs), context_(context), progress_(progress), tally_(context, keep_ids) {}

  int run() {
    for (Output& o : outputs_) o.writer->begin(o.text);
    Row row;
    std::string why;
    for (Step step; (step = source_.next(row, why)) != Step::end;) {
      errno = 0;  // from here on errno tells why a write failed
      progress_.update(tally_.rows_read() - tally_.refused(), tally_.refused(), source_.consumed());
      if (step == Step::read_error) {
        progress_.clear();
        say(why);
        tally_.fail();
        break;
      }
      tally_.read();
      if (step == Step::row) {
        const Bore bore = figure(row, context_);
        if (bore.report.failure == nullptr) {
          report(bore);
        } else if (!source_.batch()) {
          return fail(kProgram, bore.report.failure);
        } else {
          refuse(bore.report.failure);
        }
      } else if (!source_.batch()) {
        say_at(source_.where(), why);
        return finish(kProgram, 1);
      } else {
        refuse(why);
      }
      if (std::ferror(stdout)) break;  // finish says why
    }
    progress_.clear();
    return end();
  }

 private:
  void report(const Bore& bore) {
    // Each row's own warnings, under its place in a batch.
    for (const std::string& warning : bore.warnings) {
      progress_.clear();
      warn(source_.batch() ? source_.where() : "", warning);
    }
    // In a study every row is a reading of the one master, whatever its id.
    if (bore.row.id != group_.id() || context_.study != nullptr) close_group();
    tally_.add(bore);
    group_.add(bore, context_);
    for (Output& o : outputs_) o.writer->bore(o.text, bore);
    send();
  }

  void refuse(const std::string& why) {
    progress_.clear();
    tally_.refuse();
    say_at(source_.where(), why);
    for (Output& o : outputs_) o.writer->refused(o.text, source_.line(), why);
  }

  // Consecutive rows with one id are one bore.
  void close_group() {
    if (group_.size() > 1) {
      for (Output& o : outputs_) o.writer->group(o.text, group_);
    }
    tally_.close(group_, context_);
    group_.clear();
  }

  // Writes what standard output's writer has written so far.
  void send() {
    for (Output& o : outputs_) {
      if (o.path != nullptr) continue;
      std::fwrite(o.text.data(), 1, o.text.size(), stdout);
      o.text.clear();
    }
  }

  // The last group, each writer's end, the files, the counts of a batch
  // with refused rows, and the status.
  int end() {
    close_group();
    for (Output& o : outputs_) o.writer->end(o.text, tally_);
    send();
    for (Output& o : outputs_) {
      if (o.path != nullptr && !write_file(o.path, o.text)) tally_.fail();
    }
    if (tally_.refused() > 0) {
      say(std::to_string(tally_.rows_read()) + " rows read, " +
          std::to_string(tally_.rows_read() - tally_.refused()) + " reported, " + std::to_string(tally_.refused()) +
          " refused");
    }
    return finish(kProgram, tally_.status());
  }

  Source& source_;
  std::span<Output> outputs_;
  const Context& context_;
  Progress& progress_;
  Tally tally_;
  Group group_;
};

int report(const Options& options) {
  const std::unique_ptr<Source> source = open_source(options, options.prompts_on_stdout ? stdout : stderr);
  if (source == nullptr) return 1;
  const Context context{*options.unit, options.criteria, options.type1 ? &options.study : nullptr};
  const RunInfo run{context, source->batch(), source->name(), options.record};
  std::vector<Output> outputs;
  outputs.push_back({make_writer(options.format, run), nullptr, {}});
  if (options.svg != nullptr) outputs.push_back({make_writer(Format::svg, run), options.svg, {}});
  if (options.summary != nullptr) outputs.push_back({make_writer(Format::summary, run), options.summary, {}});
  Progress progress(!options.quiet && source->batch(), source->size());
  // The text and the record of a batch end with its summary, as the summary's file does; a
  // study names no bores.
  const bool summary = options.summary != nullptr ||
                       (source->batch() && (options.format == Format::text || options.format == Format::html));
  return Pump(*source, outputs, context, progress, summary && !options.type1).run();
}

}  // namespace

int run_taper_report(int argc, char** argv) {
  const ParsedOptions parsed = parse_options(argc, argv);
  if (!parsed.error.empty()) {
    usage_error(parsed.error);
    return 2;
  }
  const Options& options = parsed.options;
  switch (options.mode) {
    case Options::Mode::help:
      std::fputs(kHelp, stdout);
      return finish(kProgram, 0);
    case Options::Mode::version:
      std::puts("taper-report " TAPER_VERSION);
      return finish(kProgram, 0);
    case Options::Mode::list_standards:
      std::fputs(standards_list(options.format, *options.unit).c_str(), stdout);
      return finish(kProgram, 0);
    case Options::Mode::list_tolerance_grades:
      std::fputs(tolerance_grades_table().c_str(), stdout);
      return finish(kProgram, 0);
    case Options::Mode::report:
      break;
  }
  if (options.output != nullptr && std::freopen(options.output, "w", stdout) == nullptr) {
    cannot("write", options.output);
    return 1;
  }
  return report(options);
}

}  // namespace taper
