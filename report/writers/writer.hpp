// One writer per output format behind one small interface. The run hands
// each writer the bores, groups and refused rows as they come and appends
// what the writer returns to that writer's output.
#ifndef REPORT_WRITERS_WRITER_HPP
#define REPORT_WRITERS_WRITER_HPP

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "report/figures/bore.hpp"
#include "report/record.hpp"

namespace taper {

class Group;  // figures/batch.hpp
class Tally;  // figures/tally.hpp

// Which bores of a batch the record gives a block of their own: every one,
// those that do not conform or are in doubt, or none.
enum class Details { all, failing, none };

// What every writer of a run knows from its start.
struct RunInfo {
  const Context& context;
  bool batch;               // a file of rows, not a single bore
  std::string_view source;  // the batch's name as messages show it
  const RecordHeader& record;
  Details details = Details::failing;
};

class Writer {
 public:
  virtual ~Writer() = default;
  // Before the first row: the CSV header.
  virtual void begin(std::string& out) { (void)out; }
  // A reported row, as it comes; with a standard, once the next row has
  // shown whether the row belongs to a group (bore.grouped), whose rows
  // leave the verdict to it.
  virtual void bore(std::string& out, const Bore& bore) = 0;
  // After the rows of every bore, one row or a group of repeated readings:
  // the run alone decides where a bore ends (in a study, every row is one),
  // and no writer regroups the rows by their ids.
  virtual void bore_end(std::string& out, const Group& group) {
    (void)out;
    (void)group;
  }
  // A row that a later row of its session voided (bore.row.voided), in place
  // of the bore: no group, count, capability or verdict holds it.
  virtual void voided(std::string& out, const Bore& bore) {
    (void)out;
    (void)bore;
  }
  // A refused row, after its message: its line, its id where it has one
  // ("" where not), and why.
  virtual void refused(std::string& out, std::size_t line, std::string_view id, std::string_view why) {
    (void)out;
    (void)line;
    (void)id;
    (void)why;
  }
  // After the last row: a batch's summary, the record's page, the drawing.
  virtual void end(std::string& out, const Tally& tally) {
    (void)out;
    (void)tally;
  }
  // After end, the rest of a long ending a piece at a time, so that it is
  // never held whole: false once nothing is left (and then nothing is
  // appended).
  virtual bool more(std::string& out) {
    (void)out;
    return false;
  }
  // Why what the writer wrote is not whole, or "" when it is.
  virtual std::string failure() const { return {}; }
};

// A writer's factory.
using MakeWriter = std::unique_ptr<Writer> (*)(const RunInfo& run);

// The standard tapers for --list-standards, with their gauge diameters in
// `unit` and their aliases: as a text table, CSV or JSON Lines.
std::string standards_table(const Unit& unit);
std::string standards_csv(const Unit& unit);
std::string standards_json(const Unit& unit);

// The AT grades' cone-angle tolerances as a text table, for
// --list-tolerance-grades.
std::string tolerance_grades_table();

// The smallest, mean and largest included angle of the rows reported and,
// with a tolerance, the count of each verdict: how the text of a batch and
// a session's summary end.
void append_tally(std::string& out, const Tally& tally, const Criteria& criteria);

// Each format's writer, for the table of formats.
std::unique_ptr<Writer> make_text_writer(const RunInfo& run);
std::unique_ptr<Writer> make_csv_writer(const RunInfo& run);
std::unique_ptr<Writer> make_json_writer(const RunInfo& run);
std::unique_ptr<Writer> make_html_writer(const RunInfo& run);
// The writers of the run's other outputs, each chosen by its own option:
// the drawing (--svg), the summary (--summary) and, in place of the report,
// a measuring session's lines (--session).
std::unique_ptr<Writer> make_svg_writer(const RunInfo& run);
std::unique_ptr<Writer> make_summary_writer(const RunInfo& run);
std::unique_ptr<Writer> make_session_writer(const RunInfo& run);

// A session's line for a bore, as soon as it is measured: "Bore A7 (line 2):
// included angle 2.8615 deg, +0.3" ± 20.0" from Morse 2: conforms", with its
// line end. The session says it, before it asks what to do with the bore;
// the session's writer says a group's mean and the session's end.
std::string session_bore_line(const Bore& bore, const Criteria& criteria);

// What the text and the record say of a voided row: "line 4 S03 voided at
// line 5".
std::string voided_line(const Row& row);

}  // namespace taper

#endif  // REPORT_WRITERS_WRITER_HPP
