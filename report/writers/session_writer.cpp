#include <cmath>

#include "report/escape.hpp"
#include "report/figures/tally.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

// The included angle, and with a standard the deviation from it with its
// expanded uncertainty (none where the bore widens going in), and with a
// tolerance the verdict.
std::string result(double included_angle, double deviation, double U, Verdict verdict, const Criteria& c) {
  std::string out;
  append_format(out, "included angle %.4f deg", included_angle);
  if (c.standard == nullptr) {
    append_format(out, " \u00b1 %.1f\"", U);
  } else if (std::isnan(deviation)) {
    out += ", no deviation: the bore widens going in";
  } else {
    append_format(out, ", %s \u00b1 %.1f\" from %s", seconds(deviation).c_str(), U, c.standard->name);
  }
  const char* name = verdict_name(verdict);
  if (name != nullptr) out += std::string(": ") + name;
  return out + "\n";
}

// A measuring session at the terminal: a group's mean after its repeated
// readings, and when the session ends what it appended. Each bore's line
// the session says itself (session_bore_line).
class SessionWriter final : public Writer {
 public:
  explicit SessionWriter(const RunInfo& run) : run_(run) {}

  void bore(std::string&, const Bore&) override {}

  void bore_end(std::string& out, const Group& group) override {
    if (group.size() < 2) return;
    const Context& context = run_.context;
    out += "Group " + printable(group.id(), 200) + ": " + std::to_string(group.size()) + " readings, mean ";
    out += result(group.mean_included_angle(), group.deviation(context), group.U_included_angle(context),
                  group.judgement(context).verdict, context.criteria);
  }

  // Counted for the rows appended: the bore and its void row.
  void voided(std::string&, const Bore&) override { ++voided_; }

  void end(std::string& out, const Tally& tally) override {
    const std::size_t rows = tally.spread().count, appended = rows + 2 * voided_;
    std::size_t bores = 0;
    for (const std::size_t count : tally.verdicts()) bores += count;
    const std::string file(run_.source);  // as messages show it
    if (appended == 0) {
      out += "\nSession ended: no bore appended to " + file + "\n";
      return;
    }
    append_format(out, "\nSession ended: %zu %s appended to %s", appended, appended == 1 ? "row" : "rows",
                  file.c_str());
    if (voided_ != 0) append_format(out, ", %zu voided", voided_);
    if (rows == 0) {
      out += "\n";
      return;
    }
    if (bores != rows) append_format(out, ", %zu bores", bores);
    out += "\n";
    append_tally(out, tally, run_.context.criteria);
  }

 private:
  const RunInfo& run_;
  std::size_t voided_ = 0;  // bores voided
};

}  // namespace

std::string session_bore_line(const Bore& bore, const Criteria& criteria) {
  const Appraisal& a = bore.appraisal;
  return "Bore " + printable(bore.row.id, 200) + " (line " + std::to_string(bore.row.line) +
         "): " + result(bore.report.included_angle, a.deviation, a.U_included_angle, a.judgement.verdict, criteria);
}

std::string voided_line(const Row& row) {
  return "line " + std::to_string(row.line) + " " + printable(row.id, 200) + " voided at line " +
         std::to_string(row.voided);
}

std::unique_ptr<Writer> make_session_writer(const RunInfo& run) { return std::make_unique<SessionWriter>(run); }

}  // namespace taper
