#include "report/input/session.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "report/escape.hpp"
#include "report/input/csv_reader.hpp"
#include "report/input/prompter.hpp"
#include "report/input/row_spheres.hpp"
#include "report/messages.hpp"
#include "report/methods/methods.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper {

std::string next_id(std::string_view id) {
  std::string next(id);
  std::size_t end = next.find_last_of("0123456789");
  if (end == std::string::npos) return next + "2";
  // Count up from the run's last digit; a carry out of its first one adds
  // a digit.
  for (std::size_t i = end + 1; i-- > 0;) {
    if (next[i] < '0' || next[i] > '9') {
      next.insert(i + 1, 1, '1');
      return next;
    }
    if (next[i] != '9') {
      ++next[i];
      return next;
    }
    next[i] = '0';
  }
  return "1" + next;
}

namespace {

// One write takes all of `text` unless the file cannot: what is left is
// written again only to learn why (a full disk, a size limit).
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Appends `text` whole and on the disk, so that it outlives a crash or a
// power cut right after it; or, where it cannot, cuts the file back to its
// length before, so that no part of a row is left for a later run to read
// as a bore. "" once written, else why not and what became of the file.
std::string append_whole(int fd, std::string_view text) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) return std::strerror(errno);
  if (write_all(fd, text) && ::fsync(fd) == 0) return "";
  std::string why = std::strerror(errno);
  if (::ftruncate(fd, before.st_size) != 0 || ::fsync(fd) != 0) {
    return why + "; the part written could not be cut off again: " + std::strerror(errno);
  }
  return why + "; the file is cut back to the " + std::to_string(before.st_size) + " bytes it held before";
}

// What makes a bore held to a standard or a tolerance unlikely to be the
// one meant, each as the session says it: a deviation of more than ten
// times the tolerance's width (0.5 deg without one), another size than
// the standard's, and the bore's own warnings. None without either.
std::vector<std::string> doubts_of(const Bore& bore, const Criteria& c) {
  std::vector<std::string> doubts;
  if (c.standard == nullptr && !c.has_tolerance) return doubts;
  const double deviation = bore.appraisal.deviation;
  const double limit = c.has_tolerance ? 10 * (c.high - c.low) : 1800;
  if (!std::isnan(deviation) && std::fabs(deviation) > limit) {
    doubts.push_back("a deviation of " + seconds(deviation) + ", more than " +
                     (c.has_tolerance ? "ten times the tolerance's width" : std::string("0.5 deg")));
  }
  const StandardTaper* size = bore.identification.size;
  if (size != nullptr && c.standard != nullptr && c.standard->gauge_diameter > 0 &&
      std::strcmp(size->name, c.standard->name) != 0) {
    doubts.push_back(std::string("identified as ") + size->name + ", not " + c.standard->name);
  }
  doubts.insert(doubts.end(), bore.warnings.begin(), bore.warnings.end());
  return doubts;
}

// A new file's name is on the disk once its directory is.
void sync_directory_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const std::string directory = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Now as RFC 3339 writes a local time: 2026-12-22T14:05:09+01:00.
std::string rfc3339_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::array<char, 32> text{};
  const std::size_t size = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string time(text.data(), size);
  if (time.size() >= 5) time.insert(time.size() - 2, 1, ':');  // strftime's +0100
  return time;
}

// An id as the file's first field: quoted where a CSV reader would split
// it, or take its line for a comment.
void append_id(std::string& out, std::string_view id) {
  if (id.front() != '#') {
    append_csv_field(out, id);
    return;
  }
  out += '"';
  for (const char c : id) out += c == '"' ? "\"\"" : std::string(1, c);
  out += '"';
}

// The fields of a session's row of `spheres` spheres.
std::size_t row_size(std::size_t spheres, bool traced) {
  return 2 * spheres + 1 + (traced ? std::size(kTraceNames) : 0);
}

// A session's row of `spheres` spheres whose readings all read: an id,
// then each sphere's diameter (greater than 0) and depth.
bool is_whole_row(const CsvReader& reader, std::size_t spheres, bool traced) {
  if (reader.size() != row_size(spheres, traced)) return false;
  for (std::size_t i = 1; i <= 2 * spheres; ++i) {
    if (!refusal(parse_reading(reader.field(i)), reader.field(i), i % 2 != 0).empty()) return false;
  }
  return true;
}

// What the file holds before the session appends to it.
struct Survey {
  bool empty = true;              // not a byte: the header is still to be written
  std::string last_id;            // the id of its last row, or empty
  std::size_t next_line = 2;      // the line the session's first row goes on
  bool needs_line_end = false;    // its last line has no line end yet
  std::string fault;              // why the session must not append to it, or empty
  std::size_t other_spheres = 0;  // the spheres a row of another session's file holds
  bool traced = true;             // its rows hold kTraceNames' columns: a new file's do
};

// What a session's header says of its rows: their spheres (0 when it is
// no session's header: "id" and then d1,h1 to dN,hN, in any letter case)
// and whether kTraceNames' columns follow the readings.
struct Header {
  std::size_t spheres = 0;
  bool traced = false;
};

Header header_of(const CsvReader& reader) {
  constexpr std::size_t n = std::size(kTraceNames);
  bool traced = reader.size() > n;
  for (std::size_t i = 0; traced && i < n; ++i) traced = same_name(reader.field(reader.size() - n + i), kTraceNames[i]);
  const std::size_t fields = reader.size() - (traced ? n : 0);
  if (fields < 3 || fields % 2 == 0 || !same_name(reader.field(0), "id")) return {};
  for (std::size_t i = 1; i < fields; ++i) {
    if (!same_name(reader.field(i), (i % 2 != 0 ? "d" : "h") + std::to_string((i + 1) / 2))) return {};
  }
  return {fields / 2, traced};
}

// Of a session of `spheres` spheres.
Survey survey(int fd, std::size_t spheres) {
  Survey s;
  struct stat file {};
  if (::fstat(fd, &file) != 0 || file.st_size == 0) return s;
  s.empty = false;
  const auto reader = std::make_unique<CsvReader>(fd);
  const std::string header = session_header(spheres);
  const Header held = reader->next() == CsvReader::Status::record ? header_of(*reader) : Header{};
  if (held.spheres != 0 && held.spheres != spheres) {
    s.other_spheres = held.spheres;
    return s;
  }
  s.traced = held.traced;
  if (held.spheres == 0) {
    s.fault = spheres == 2
                  ? "not a session's file: its first row is not " + header
                  : "not a session's file of " + std::to_string(spheres) + " spheres: its first row is not " + header;
    return s;
  }
  for (CsvReader::Status status; (status = reader->next()) != CsvReader::Status::end;) {
    if (status == CsvReader::Status::read_error) {
      s.fault = std::string("read error: ") + std::strerror(reader->failure());
      return s;
    }
    // Rows appended after an open quote would be read as part of its field.
    if (status == CsvReader::Status::unclosed_quote) {
      s.fault = "a quoted field is not closed before the end of the file";
      return s;
    }
    if (status == CsvReader::Status::record && reader->size() == row_size(spheres, s.traced)) {
      s.last_id = reader->field(0);
    }
    // A last line without its line end is whole only when it reads as a
    // row; else a crash or a full disk may have cut it, and rows appended
    // after it would hide that.
    if (reader->cut_off() && (status != CsvReader::Status::record || !is_whole_row(*reader, spheres, s.traced))) {
      s.fault = "line " + std::to_string(reader->line()) +
                " is not a whole row: the file may have been cut short; mend it before a session appends to it";
      return s;
    }
  }
  char last = '\n';
  s.needs_line_end = ::pread(fd, &last, 1, file.st_size - 1) == 1 && last != '\n';
  s.next_line = reader->line() + (s.needs_line_end ? 1 : 0);
  return s;
}

class SessionSource final : public Source {
 public:
  SessionSource(int fd, const Options& options, std::FILE* prompts)
      : fd_(fd),
        path_(options.session),
        name_(printable(options.session, 200)),
        layout_(options),
        spheres_(layout_),
        count_(options.spheres_count),
        context_{.unit = *options.unit, .criteria = options.criteria},
        prompts_(prompts),
        prompter_(prompts, options.no_edit),
        recall_(layout_.readings(count_)),
        texts_(layout_.readings(count_)),
        no_remarks_(options.no_remarks) {
    const auto given = [](const char* text) { return std::string(text != nullptr ? text : ""); };
    trace_[kOperator] = given(options.record.operator_name);
    trace_[kSpheresId] = given(options.record.spheres_id);
    trace_[kGaugeId] = given(options.record.gauge_id);
  }
  ~SessionSource() override { ::close(fd_); }
  SessionSource(const SessionSource&) = delete;
  SessionSource& operator=(const SessionSource&) = delete;

  // Takes stock of the file and writes the header into a new one; false
  // with why the session cannot go on.
  bool start(std::string& why) {
    const Survey s = survey(fd_, count_);
    if (s.other_spheres != 0) {
      const std::string n = std::to_string(s.other_spheres);
      why = quoted(path_) + " holds " + n + " spheres a row: give --spheres-count=" + n;
      return false;
    }
    if (!s.fault.empty()) {
      why = name_ + ": " + s.fault;
      return false;
    }
    fallback_ = s.last_id.empty() ? "1" : next_id(s.last_id);
    line_ = s.next_line;
    needs_line_end_ = s.needs_line_end;
    traced_ = s.traced;
    asks_remarks_ = traced_ && !no_remarks_;  // a file of the layout before has no place for one
    if (!traced_) {
      say(quoted(path_) + " has the columns " + session_header(count_) +
          " only: its rows are appended so, without time, operator, spheres_id, gauge_id and remark");
    }
    if (s.empty) {
      std::string header = session_header(count_);
      for (const char* name : kTraceNames) header += std::string(",") + name;
      if (const std::string failed = append_whole(fd_, header + "\n"); !failed.empty()) {
        why = "cannot write " + quoted(path_) + ": " + failed;
        return false;
      }
      sync_directory_of(path_);
    }
    return true;
  }

  Step next(Row& row, std::string& why) override {
    if (!titled_) {
      std::fprintf(prompts_,
                   "\nTAPER-REPORT: MEASURING SESSION\n"
                   "Each bore goes into %s as soon as it is measured.\n"
                   "End of input (Ctrl-D) at the id ends the session.\n\n",
                   name_.c_str());
      titled_ = true;
    }
    if (ended_) return Step::end;
    // Each bore is given to the run once the next id is typed, so that "-"
    // there can still void it.
    for (;;) {
      if (!resume_) {
        std::string typed;
        if (!ask_id(typed)) {
          ended_ = true;
          return give_pending(row);
        }
        if (typed == "-") {
          const Step step = void_last(row, why);
          if (step != Step::refused) return step;
          continue;
        }
        id_typed_ = typed;
        if (pending_) {
          resume_ = true;
          return give_pending(row);
        }
      }
      resume_ = false;
      id_ = id_typed_;
      ids_.push_back(id_);
      spheres_.start(count_);
      if (!ask_readings()) {
        say("the session ends; bore " + printable(id_, 200) + " is not recorded");
        return Step::end;
      }
      Row asked{id_, line_, {}};
      spheres_.put(asked);
      const Bore bore = figure(asked, context_);
      if (bore.report.failure != nullptr) {
        say(std::string(bore.report.failure) + "; bore " + printable(id_, 200) + " is not recorded");
        continue;
      }
      // The bore as soon as it is measured, then what the inspector says of
      // it: a bore that may not be the one meant is asked about, with why.
      const std::vector<std::string> doubts = doubts_of(bore, context_.criteria);
      if (doubts.empty()) {
        for (const std::string& warning : bore.warnings) warn(name_ + ":" + std::to_string(line_), warning);
      }
      std::fputs(session_bore_line(bore, context_.criteria).c_str(), prompts_);
      trace_[kRemark].clear();
      if (!doubts.empty()) {
        const Kept kept = ask_keep(doubts);
        if (kept == Kept::ended) {
          say("the session ends; bore " + printable(id_, 200) + " is not recorded");
          return Step::end;
        }
        if (kept == Kept::no) {
          say("bore " + printable(id_, 200) + " is not recorded: measure it again");
          fallback_ = id_;
          continue;
        }
      }
      if (asks_remarks_ && !ask_remark()) {
        say("the session ends; bore " + printable(id_, 200) + " is not recorded");
        return Step::end;
      }
      trace_[kTime] = rfc3339_now();
      if (traced_) {
        asked.traced = true;
        for (std::size_t i = 0; i < trace_.size(); ++i) asked.trace[i] = trace_[i];
      }
      if (!append(why)) return Step::read_error;
      fallback_ = next_id(id_);
      pending_row_ = asked;
      pending_ = true;
      ++line_;
    }
  }
  bool batch() const override { return true; }
  bool interactive() const override { return true; }
  std::string where() const override { return name_ + ":" + std::to_string(line_ - 1); }
  std::size_t line() const override { return line_ - 1; }
  std::string_view name() const override { return name_; }

 private:
  // The last bore, to the run: Step::row, or Step::end when there is none.
  Step give_pending(Row& row) {
    if (!pending_) return Step::end;
    pending_ = false;
    row = pending_row_;
    return Step::row;
  }

  // The bore's id, or "-"; false at end of input.
  bool ask_id(std::string& id) {
    std::vector<std::string> recall = ids_;
    recall.push_back(fallback_);
    std::string line;
    if (!prompter_.ask("Bore id [" + printable(fallback_, 200) + "] ? ", recall, line)) return false;
    const std::string_view typed = trim_blanks(line);
    id = typed.empty() ? fallback_ : std::string(typed);
    return true;
  }

  // Voids the last bore of the session, once the inspector says so: a void
  // row (its id, no readings, the time, the operator and the remark "void")
  // goes after it, and the run has the bore as voided. Step::refused where
  // nothing is voided and the session goes on.
  Step void_last(Row& row, std::string& why) {
    if (!traced_) {
      say(quoted(path_) + " has no remark column to void a bore in");
      return Step::refused;
    }
    if (!pending_) {
      say("no bore to void: '-' voids the last bore of this session, once");
      return Step::refused;
    }
    const std::string bore =
        "bore " + printable(pending_row_.id, 200) + " (line " + std::to_string(pending_row_.line) + ")";
    std::string reply;
    for (;;) {
      if (!prompter_.ask("Void " + bore + "? [y/N] ", {}, reply)) {
        ended_ = true;  // end of input: the bore stays, and the session ends
        return give_pending(row);
      }
      const std::string_view answer = trim_blanks(reply);
      if (answer.empty() || same_name(answer, "n") || same_name(answer, "no")) return Step::refused;
      if (same_name(answer, "y") || same_name(answer, "yes")) break;
      say("answer y to void " + bore + ", or n");
    }
    std::string text = needs_line_end_ ? "\n" : "";
    append_id(text, pending_row_.id);
    text.append(2 * count_, ',');
    text += "," + rfc3339_now() + ",";
    append_csv_field(text, trace_[kOperator]);
    text += ",,,void\n";
    if (const std::string failed = append_whole(fd_, text); !failed.empty()) {
      why = "cannot write " + quoted(path_) + ": " + failed + "; " + bore + " is not voided";
      return Step::read_error;
    }
    needs_line_end_ = false;
    pending_row_.voided = line_++;
    std::fputs((voided_line(pending_row_) + "\n").c_str(), prompts_);
    fallback_ = pending_row_.id;  // measured again, as a bore of its own
    return give_pending(row);
  }

  // The bore's remark, empty by default, after what its keeping put there;
  // false at end of input.
  bool ask_remark() {
    std::string line;
    if (!prompter_.ask("Remark [] ? ", remarks_, line)) return false;
    const std::string_view typed = trim_blanks(line);
    if (typed.empty()) return true;
    remarks_.emplace_back(typed);
    trace_[kRemark] += (trace_[kRemark].empty() ? "" : "; ") + std::string(typed);
    return true;
  }

  enum class Kept { yes, no, ended };

  // Whether a bore of `doubts`, said first, is kept; the default is no.
  // Kept, they are its remark.
  Kept ask_keep(const std::vector<std::string>& doubts) {
    for (const std::string& doubt : doubts) warn(name_ + ":" + std::to_string(line_), doubt);
    for (std::string reply;;) {
      if (!prompter_.ask("Keep this bore? [y/N] ", {}, reply)) return Kept::ended;
      const std::string_view answer = trim_blanks(reply);
      if (answer.empty() || same_name(answer, "n") || same_name(answer, "no")) return Kept::no;
      if (same_name(answer, "y") || same_name(answer, "yes")) break;
      say("answer y to keep the bore, or n to measure it again");
    }
    for (const std::string& doubt : doubts) trace_[kRemark] += (trace_[kRemark].empty() ? "" : "; ") + doubt;
    return Kept::yes;
  }

  // The bore's readings, each asked until it is one; false at end of input.
  bool ask_readings() {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const bool diameter = spheres_.diameter(i);
      const std::string text = prompt_name(spheres_.sphere(i), diameter) + " ? ";
      std::vector<std::string> recall = recall_[i];
      for (std::string line;;) {
        if (!prompter_.ask(text, recall, line)) return false;
        const Reading reading = parse_reading(line);
        const std::string why = reading.kind == ReadingKind::empty ? "a session keeps no defaults: type the reading"
                                                                   : reply_refusal(reading, line, diameter);
        if (why.empty()) {
          texts_[i] = trim_blanks(line);
          spheres_.set(i, reading.value, texts_[i]);
          recall_[i].push_back(texts_[i]);
          break;
        }
        say(why);
        if (reading.kind != ReadingKind::empty) recall.push_back(line);
      }
    }
    return true;
  }

  // The bore's row, with the diameters given once when they were.
  bool append(std::string& why) {
    std::string row = needs_line_end_ ? "\n" : "";
    append_id(row, id_);
    for (std::size_t i = 0, typed = 0; i < 2 * count_; ++i) {
      row += ',';
      const bool given = !layout_.spheres.empty() && i % 2 == 0;
      row += given ? std::string(layout_.sphere_texts[i / 2]) : texts_[typed++];
    }
    for (std::size_t i = 0; traced_ && i < trace_.size(); ++i) {
      row += ',';
      append_csv_field(row, trace_[i]);
    }
    row += '\n';
    if (const std::string failed = append_whole(fd_, row); !failed.empty()) {
      why = "cannot write " + quoted(path_) + ": " + failed + "; bore " + printable(id_, 200) + " is not recorded";
      return false;
    }
    needs_line_end_ = false;
    return true;
  }

  const int fd_;
  const char* const path_;
  const std::string name_;
  const Layout layout_;
  RowSpheres spheres_;       // this bore's, which its row points into
  const std::size_t count_;  // spheres a bore
  const Context context_;
  std::FILE* const prompts_;
  Prompter prompter_;
  std::vector<std::vector<std::string>> recall_;  // each prompt's earlier replies
  std::vector<std::string> ids_;                  // the ids given so far
  std::vector<std::string> texts_;                // the readings typed for this bore, in the layout's order
  std::string id_, id_typed_;                     // this bore's id, and the id typed for the next
  std::string fallback_;                          // the id's default
  std::size_t line_ = 2;                          // the line the next row goes on
  bool needs_line_end_ = false;
  bool titled_ = false;
  bool traced_ = true;  // the file's rows hold kTraceNames' columns
  Row pending_row_;     // the last bore, appended but not yet given to the run
  bool pending_ = false;
  bool resume_ = false;  // the next bore's id is typed: its readings are next
  bool ended_ = false;
  const bool no_remarks_;
  bool asks_remarks_ = false;
  std::vector<std::string> remarks_;  // the remarks given so far
  // This bore's values of those columns: its time, and who measured with
  // what for every bore of the session.
  std::array<std::string, std::size(kTraceNames)> trace_;
};

}  // namespace

std::string session_header(std::size_t spheres) {
  std::string header = "id";
  for (std::size_t k = 1; k <= spheres; ++k) header += ",d" + std::to_string(k) + ",h" + std::to_string(k);
  return header;
}

std::unique_ptr<Source> open_session(const Options& options, std::FILE* prompts) {
  const int fd = ::open(options.session, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    cannot("open", options.session);
    return nullptr;
  }
  // One session a file, for the whole run: a second one would number its
  // rows from the same line and default to the same ids. The file is
  // surveyed once it is held.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      say(quoted(options.session) + " is in use by another session");
    } else {
      cannot("lock", options.session);
    }
    ::close(fd);
    return nullptr;
  }
  auto session = std::make_unique<SessionSource>(fd, options, prompts);
  std::string why;
  if (!session->start(why)) {
    say(why);
    return nullptr;
  }
  return session;
}

}  // namespace taper
