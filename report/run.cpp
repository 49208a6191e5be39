#include "report/run.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "report/ended_ids.hpp"
#include "report/figures/tally.hpp"
#include "report/input/open_source.hpp"
#include "report/input/options.hpp"
#include "report/jobs.hpp"
#include "report/messages.hpp"
#include "report/methods/methods.hpp"
#include "report/output_file.hpp"
#include "report/progress.hpp"
#include "report/spill.hpp"
#include "report/writers/writer.hpp"
#include "taper/dialogue.hpp"

namespace taper {

namespace {

// A writer and where its text goes: standard output, written as each row
// is reported, or a file, written whole at the end.
struct Output {
  std::unique_ptr<Writer> writer;
  OutputFile* file;  // nullptr for standard output
  std::string text;  // written and not yet sent
};

// With a standard a batch's row waits for the next, which shows whether
// the two are one group, whose rows leave the verdict to it (a study's rows
// are all one master's, and a session's are said at once).
bool holds_rows(const Context& context, const Source& source) {
  return context.criteria.standard != nullptr && context.study == nullptr && !source.interactive();
}

// How a run ended: its status, and whether it made a report to keep.
struct Outcome {
  int status;
  bool report;
};

// Takes the rows of a source through the figures to every output, and
// keeps the tally. What is reported of each row reaches standard output
// before the next row is read; with a standard, when the next row has
// shown whether the two are one group, whose rows leave the verdict to it
// (a session's rows are said at once). Of a batch only the current group of
// repeated readings and one row are held, beside what a writer keeps for
// its end, and the ids of the groups that have ended.
class Pump {
 public:
  // With keep_ids, the tally holds each bore's id for the ids beyond the
  // control limits, one per bore, for a summary that names them.
  Pump(Source& source, std::span<Output> outputs, const Context& context, Progress& progress, bool keep_ids)
      : source_(source),
        outputs_(outputs),
        context_(context),
        progress_(progress),
        hold_(holds_rows(context, source)),
        tally_(context, keep_ids) {}

  Outcome run() {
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
        const Figured ahead = source_.ahead();
        if (!ahead.later_id.empty()) ended_.prefetch(ahead.later_id);
        Bore here;  // figured on this thread, where the source did not figure it ahead
        const Bore& bore = ahead.bore != nullptr ? *ahead.bore : (here = figure(row, context_));
        if (bore.report.failure == nullptr && row.voided != 0) {
          voided(bore);
        } else if (bore.report.failure == nullptr) {
          report(bore, ahead);
        } else if (!source_.batch()) {
          return {fail(kProgram, bore.report.failure), false};
        } else {
          refuse(bore.row.id, bore.report.failure);
        }
      } else if (!source_.batch()) {
        say_at(source_.where(), why);
        return {1, false};
      } else {
        refuse(source_.refused_id(), why);
      }
      if (std::ferror(stdout)) break;  // finish says why
      if (Spill::any_failed()) break;  // what is set aside for the end would be lost: end says why
    }
    progress_.clear();
    return end();
  }

 private:
  // `ahead`: the row as the first writer wrote it ahead, if it did.
  void report(const Bore& bore, const Figured& ahead) {
    // Each row's own warnings, under its place in a batch; a session has
    // said them with the bore.
    for (const std::string& warning : source_.interactive() ? std::span<const std::string>() : bore.warnings) {
      progress_.clear();
      warn(source_.batch() ? source_.where() : "", warning);
    }
    // In a study every row is a reading of the one master, whatever its id.
    if (bore.row.id != group_.id() || context_.study != nullptr) {
      release();  // the last row of the group that ends here
      close_group();
      if (source_.batch() && context_.study == nullptr && !bore.row.id_is_line) warn_if_ended(bore.row.id);
      group_line_ = bore.row.line;
    }
    tally_.add(bore);
    group_.add(bore, context_);
    release();  // the row before, of one group with this one
    if (hold_) {
      held_.hold(bore);
      held_text_.assign(ahead.text);
      held_grouped_ = ahead.grouped;
    } else {
      write(bore, ahead.text, ahead.grouped);
    }
  }

  // A voided row ends the bore before it, so that one measured again after
  // it is a bore of its own, and is written as voided, never written ahead.
  void voided(const Bore& bore) {
    release();
    close_group();
    for (Output& o : outputs_) o.writer->voided(o.text, bore);
    send();
  }

  // The held row, now that it is known whether its group holds more rows.
  void release() {
    if (held_.empty()) return;
    held_.bore().grouped = group_.size() > 1;
    write(held_.bore(), held_text_, held_grouped_);
    held_.clear();
  }

  // The first writer's row is `ahead` where it was written ahead as the
  // bore is now grouped.
  void write(const Bore& bore, std::string_view ahead, bool grouped) {
    for (Output& o : outputs_) {
      if (&o == outputs_.data() && !ahead.empty() && grouped == bore.grouped) {
        if (o.file == nullptr && o.text.empty()) {
          std::fwrite(ahead.data(), 1, ahead.size(), stdout);  // spares a copy
        } else {
          o.text.append(ahead);
        }
      } else {
        o.writer->bore(o.text, bore);
      }
    }
    send();
  }

  void refuse(std::string_view id, const std::string& why) {
    progress_.clear();
    tally_.refuse();
    say_at(source_.where(), why);
    for (Output& o : outputs_) o.writer->refused(o.text, source_.line(), id, why);
  }

  // Consecutive rows with one id are one bore; a reading of it far from the
  // others is warned of under its own line.
  void close_group() {
    for (const Group::GrossReading& g : group_.gross_readings()) {
      progress_.clear();
      const std::string where = std::string(source_.name()) + ":" + std::to_string(g.line);
      g.other_line != 0 ? gross_pair(where, group_.id(), g.line, g.other_line, g.distance)
                        : gross_reading(where, group_.id(), g.distance);
    }
    if (group_.size() > 0) {
      for (Output& o : outputs_) o.writer->bore_end(o.text, group_);
    }
    tally_.close(group_, context_);
    remember_ended();
    group_.clear();
  }

  // The id of a batch's group that has ended, for an id seen again; in a
  // study ids do not count.
  void remember_ended() {
    if (group_.size() == 0 || !source_.batch() || context_.study != nullptr || group_.first().row.id_is_line) return;
    if (ended_.add(group_.id(), group_line_) != EndedIds::Added::full || ids_full_said_) return;
    ids_full_said_ = true;
    progress_.clear();
    ids_no_longer_remembered(source_.where(), ended_.capacity());
  }

  // An id that starts a group after an earlier group of it ended is
  // another bore under the same id, which may be a typo: said once per id.
  void warn_if_ended(std::string_view id) {
    const std::optional<std::size_t> line = ended_.seen_again(id);
    if (!line) return;
    progress_.clear();
    id_seen_again(source_.where(), id, *line);
  }

  // Writes what standard output's writer has written so far.
  void send() {
    for (Output& o : outputs_) {
      if (o.file != nullptr) continue;
      std::fwrite(o.text.data(), 1, o.text.size(), stdout);
      o.text.clear();
    }
  }

  // The last row and group, each writer's end, the files, the counts, and
  // the status. A batch that reported no row for all it read made no
  // report.
  Outcome end() {
    release();
    close_group();
    for (Output& o : outputs_) o.writer->end(o.text, tally_);
    send();
    // The rest of each ending a piece at a time, so that none is held whole.
    std::string said;  // the last failure said
    for (Output& o : outputs_) {
      if (o.file == nullptr) {
        while (o.writer->more(o.text)) send();
      } else {
        bool written = o.file->write(o.text);
        for (o.text.clear(); written && o.writer->more(o.text); o.text.clear()) written = o.file->write(o.text);
        if (!written) tally_.fail();
      }
      if (const std::string why = o.writer->failure(); !why.empty()) {
        if (why != said) say(why);
        said = why;
        tally_.fail();
      }
    }
    if (!tally_.failure().empty()) {
      if (tally_.failure() != said) say(tally_.failure());  // the same temporary directory, said once
      tally_.fail();
    }
    // A session's summary says as much at the terminal.
    if (source_.batch() && !source_.interactive() && (tally_.refused() > 0 || judging())) {
      std::fflush(stdout);  // the counts follow the report, also where both streams meet
      say(counts());
    }
    const bool report = !tally_.failed() && (tally_.refused() == 0 || tally_.reported() > 0);
    return {tally_.status(), report};
  }

  // The bores have verdicts: by a standard's tolerance, or by a standard
  // for a bore that widens going in (a study's tolerance gives none).
  bool judging() const {
    const Criteria& c = context_.criteria;
    return (c.has_tolerance && c.standard != nullptr) || tally_.judged() > 0;
  }

  // "3 rows read, 2 reported, 1 refused", and with verdicts the bores':
  // "; bores: 1 conform, 0 do not conform, 1 in doubt".
  std::string counts() const {
    std::string line = std::to_string(tally_.rows_read()) + " rows read, " + std::to_string(tally_.reported()) +
                       " reported, " + std::to_string(tally_.refused()) + " refused";
    if (judging()) {
      line += "; bores: " + std::to_string(tally_.count(Verdict::conforms)) + " conform, " +
              std::to_string(tally_.count(Verdict::does_not_conform)) + " do not conform, " +
              std::to_string(tally_.count(Verdict::in_doubt)) + " in doubt";
    }
    return line;
  }

  Source& source_;
  std::span<Output> outputs_;
  const Context& context_;
  Progress& progress_;
  const bool hold_;  // with a standard, verdicts: rows wait for the next, as a group's rows have none
  Tally tally_;
  Group group_;
  HeldBore held_;
  std::string held_text_;  // its row as written ahead, or empty
  bool held_grouped_ = false;
  std::size_t group_line_ = 0;  // where the current group's first row is
  EndedIds ended_;              // the ids of the groups before it
  bool ids_full_said_ = false;
};

// The files that the run writes, opened before the first prompt so that a
// path that cannot be written is found first: --output (standard output
// goes into it), --svg and --summary.
struct Files {
  OutputFile output, svg, summary;

  bool open(const Options& options) {
    if (options.output != nullptr) {
      if (!output.open(options.output)) return false;
      if (::dup2(output.fd(), STDOUT_FILENO) < 0) {
        cannot("write", options.output);
        return false;
      }
    }
    return (options.svg == nullptr || svg.open(options.svg)) &&
           (options.summary == nullptr || summary.open(options.summary));
  }

  // Every file in its place when the run made its report and standard
  // output took all of it; else none, each as it was.
  bool settle(const Options& options, bool keep) {
    const struct {
      const char* path;
      OutputFile& file;
    } files[] = {{options.output, output}, {options.svg, svg}, {options.summary, summary}};
    for (const auto& f : files) {
      if (keep && f.path != nullptr && !f.file.commit()) keep = false;
    }
    if (keep) return true;
    for (const auto& f : files) {
      if (f.path != nullptr) f.file.discard();
    }
    return false;
  }
};

int report(const Options& options) {
  Files files;
  if (!files.open(options)) {
    files.settle(options, false);
    return 1;
  }
  // A batch's report goes out 64 KiB at a time, except at a terminal; the
  // reader flushes it before it waits for more input. Nothing has used
  // standard output yet, as setvbuf requires, and it is set once.
  static bool buffered = false;
  if (!buffered && options.batch != nullptr && ::fileno(stdout) == STDOUT_FILENO && ::isatty(STDOUT_FILENO) != 1) {
    static char buffer[64 * 1024];  // given, since the C library sizes a buffer of its own by the file
    buffered = std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer) == 0;
  }
  std::unique_ptr<Source> source = open_source(options, options.prompts_on_stdout ? stdout : stderr);
  if (source == nullptr) {
    files.settle(options, false);
    return 1;
  }
  const Context context{*options.unit, options.criteria, options.type1 ? &options.study : nullptr,
                        !options.spheres.empty()};
  const RunInfo run{context, source->batch(), source->name(), options.record, options.details};
  // The rows of a batch figured on every core, and written ahead in a
  // format whose rows depend on nothing but their bore.
  const FormatRow& format = format_row(options.format);
  if (const unsigned jobs = jobs_for(options); jobs > 1 && source->batch() && !source->interactive()) {
    const bool hold = holds_rows(context, *source);  // before the source is handed over
    source = figure_ahead(std::move(source), jobs, run, format.rows_alone ? format.make : nullptr, hold);
  }
  std::vector<Output> outputs;
  outputs.push_back({options.session != nullptr ? make_session_writer(run) : format.make(run), nullptr, {}});
  if (options.svg != nullptr) outputs.push_back({make_svg_writer(run), &files.svg, {}});
  if (options.summary != nullptr) outputs.push_back({make_summary_writer(run), &files.summary, {}});
  Progress progress(!options.quiet && options.batch != nullptr, source->size());
  // The reports whose batch ends with its summary name the bores beyond the
  // limits, as the summary's file does; a session's lines and a study name
  // none.
  const bool summary =
      options.summary != nullptr || (source->batch() && options.session == nullptr && format.names_beyond);
  const Outcome outcome = Pump(*source, outputs, context, progress, summary && !options.type1).run();
  const int status = finish(kProgram, outcome.status);
  const bool sent = !std::ferror(stdout);
  return files.settle(options, outcome.report && sent) ? status : 1;
}

}  // namespace

int run_taper_report(int argc, char** argv) {
  // A reader that leaves (`| head -1`) makes a write fail with EPIPE, a
  // write error like any other: the run then removes its new files and
  // says so, where the signal would end it with them left behind.
  std::signal(SIGPIPE, SIG_IGN);
  const ParsedOptions parsed = parse_options(argc, argv);
  if (!parsed.error.empty()) {
    usage_error(parsed.error);
    return 2;
  }
  const Options& options = parsed.options;
  switch (options.mode) {
    case Options::Mode::help:
      std::fputs(help_text().c_str(), stdout);
      return finish(kProgram, 0);
    case Options::Mode::version:
      std::puts("taper-report " TAPER_VERSION);
      return finish(kProgram, 0);
    case Options::Mode::list_standards:
      std::fputs(format_row(options.format).standards(*options.unit).c_str(), stdout);  // a format with a list
      return finish(kProgram, 0);
    case Options::Mode::list_tolerance_grades:
      std::fputs(tolerance_grades_table().c_str(), stdout);
      return finish(kProgram, 0);
    case Options::Mode::report:
      break;
  }
  // Before anything is read or written: no output onto an input or onto
  // another output.
  const NamedFile inputs[] = {{"--batch", options.batch}, {"--session", options.session}};
  const NamedFile outputs[] = {{"--output", options.output}, {"--svg", options.svg}, {"--summary", options.summary}};
  if (const std::string clash = same_file(inputs, outputs); !clash.empty()) {
    usage_error(clash);
    return 2;
  }
  if (options.session != nullptr && ::isatty(STDIN_FILENO) != 1) {
    usage_error("--session reads the readings at a terminal; for a file of them use --batch");
    return 2;
  }
  return report(options);
}

}  // namespace taper
