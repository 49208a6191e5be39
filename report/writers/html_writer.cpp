#include <cmath>

#include "report/escape.hpp"
#include "report/figures/tally.hpp"
#include "report/spill.hpp"
#include "report/writers/capability_wording.hpp"
#include "report/writers/html_parts.hpp"
#include "report/writers/run_chart.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

using html::kPageEnd;

std::string single_page(const Bore& bore, const Context& context, const RecordHeader& header) {
  const std::string id(bore.row.id);
  std::string out = html::page_head("Inspection record of bore " + id + ": taper-report");
  out += html::header_block(header, context, "a female taper measured with " + bore.method->measured_with(bore));
  // The signatures beside the drawing where it leaves room: the page's last
  // lines either way.
  out += "<main>\n" + html::bore_block(bore, context, "Bore " + id, true, html::signatures()) + "</main>\n";
  return out + kPageEnd;
}

bool undecided(Verdict v) { return v == Verdict::does_not_conform || v == Verdict::in_doubt; }

// The printable inspection record. For one bore, its page. For a batch,
// page 1 holds the header, a headline when rows were refused, the summary
// and the run chart; then one table line per bore, then a block for each
// bore that --details asks for, then the signature lines. The record is in
// that order in the file too: the table's lines, the blocks, the refused
// rows and the chart's points wait in spills until the end, so that only
// the bore being read is held in memory.
class HtmlWriter final : public Writer {
 public:
  explicit HtmlWriter(const RunInfo& run) : run_(run), context_(run.context) {}

  void bore(std::string& out, const Bore& bore) override;
  void bore_end(std::string& out, const Group& group) override;
  void refused(std::string& out, std::size_t line, std::string_view id, std::string_view why) override;
  void voided(std::string&, const Bore& bore) override {
    if (!run_.batch) return;
    lines_.append("<tr class=\"voided\"><td class=\"id\">" + xml_escaped(bore.row.id) + "</td><td class=\"number\">" +
                  std::to_string(bore.row.line) + "</td><td colspan=\"5\">" + xml_escaped(voided_line(bore.row)) +
                  "</td></tr>\n");
  }
  void end(std::string& out, const Tally& tally) override;
  bool more(std::string& out) override;
  std::string failure() const override;

 private:
  bool wanted(Verdict v) const {
    return run_.details == Details::all || (run_.details == Details::failing && undecided(v));
  }
  bool beyond(std::string& out);

  const RunInfo& run_;
  const Context& context_;
  RunChart chart_;
  Spill lines_;                   // the bores table's lines
  Spill blocks_;                  // the blocks of the bores shown in full
  Spill refused_;                 // the refused rows, one list item each
  bool more_spheres_ = false;     // a bore was measured with three spheres or more
  const Tally* tally_ = nullptr;  // the run's, from end on: its counts, the process's capability, a study's result
  std::string readings_;          // a line for each row of the bore being read
  enum class Stage { refused, chart, beyond, lines, blocks, done } stage_ = Stage::refused;
  ProcessCapability capability_;  // from end on
  std::size_t named_ = 0;         // the ids beyond the control limits written so far
};

void HtmlWriter::bore(std::string& out, const Bore& bore) {
  if (!run_.batch) {
    out += single_page(bore, context_, run_.record);
    return;
  }
  more_spheres_ = more_spheres_ || bore.sphere_count() > 2;
  chart_.add(bore, context_);
  readings_ += html::reading_line(bore, context_);
}

// A bore's line in the table and, where --details asks, its block.
void HtmlWriter::bore_end(std::string&, const Group& group) {
  if (!run_.batch) return;
  chart_.end_bore(group, context_);
  const Bore& first = group.first();
  BatchValue value = batch_value(group, context_);
  value.verdict = shown_verdict(value, context_);
  if (group.size() == 1) {
    lines_.append(html::bore_line(first, value, context_));
    if (wanted(value.verdict)) {
      blocks_.append(html::bore_block(
          first, context_, "Bore " + std::string(first.row.id) + " (line " + std::to_string(first.row.line) + ")"));
    }
  } else {
    lines_.append(html::group_line(group, context_));
    if (wanted(value.verdict)) blocks_.append(html::group_block(group, readings_, context_));
  }
  readings_.clear();
}

void HtmlWriter::refused(std::string&, std::size_t line, std::string_view id, std::string_view why) {
  refused_.append(html::refused_item(line, id, why));
}

void HtmlWriter::end(std::string& out, const Tally& tally) {
  if (!run_.batch) return;
  tally_ = &tally;
  out += html::page_head("Inspection record of " + std::string(run_.source) + ": taper-report");
  out += html::header_block(run_.record, context_,
                            more_spheres_ ? "a batch of female tapers measured with two spheres or more"
                                          : "a batch of female tapers measured with two spheres");
  out += "<main>\n";
  if (tally.refused() > 0) out += html::incomplete_head(tally.refused());
}

// The record after its head, in the order it is read: the refused rows,
// the summary and the chart, the bores table, the blocks, the signatures.
bool HtmlWriter::more(std::string& out) {
  if (!run_.batch) return false;
  switch (stage_) {
    case Stage::refused:
      if (refused_.read(out)) return true;
      if (tally_->refused() > 0) out += "</ul>\n</section>\n";
      out += "<section class=\"summary\">\n<h2>Summary</h2>\n" + html::summary_table(*tally_, context_, run_.source);
      if (!chart_.empty()) out += "<figure class=\"chart\">\n";
      stage_ = Stage::chart;
      return true;
    case Stage::chart:
      if (!chart_.empty()) {
        const std::size_t start = out.size();
        if (chart_.svg_piece(out, context_)) {
          if (out.compare(start, 5, "<?xml") == 0) out.erase(start, out.find("<svg", start) - start);
          return true;
        }
        out += "</figure>\n";
      }
      out += html::block_table(process_block(*tally_, context_, kTypeset, true));
      capability_ = tally_->capability();
      tally_->restart_beyond();
      stage_ = Stage::beyond;
      return true;
    case Stage::beyond:
      if (beyond(out)) return true;
      out += html::block_table(study_block(*tally_, context_, kTypeset));
      out += "</section>\n<section class=\"bores\">\n<h2>Bores</h2>\n" + html::bores_table_head();
      stage_ = Stage::lines;
      return true;
    case Stage::lines:
      if (lines_.read(out)) return true;
      out += std::string(html::kBoresTableEnd) + "</section>\n";
      if (!blocks_.empty()) {
        out += run_.details == Details::all ? "<section class=\"details\">\n<h2>Every bore in full</h2>\n"
                                            : "<section class=\"details\">\n<h2>The bores that do not conform or are "
                                              "in doubt</h2>\n";
      }
      stage_ = Stage::blocks;
      return true;
    case Stage::blocks:
      if (blocks_.read(out)) return true;
      if (!blocks_.empty()) out += "</section>\n";
      out += "</main>\n" + html::signatures() + kPageEnd;
      stage_ = Stage::done;
      return true;
    case Stage::done:
      break;
  }
  return false;
}

// The ids beyond the control limits, a piece at a time: false once all are
// written.
bool HtmlWriter::beyond(std::string& out) {
  if (!tally_->keeps_ids() || std::isnan(capability_.ucl)) return false;
  const std::size_t start = out.size();
  for (std::string id; out.size() - start < Spill::kPiece;) {
    if (!tally_->next_beyond(capability_, id)) {
      if (named_ > 0) out += "</p>\n";
      return false;
    }
    out += named_++ == 0 ? "<p class=\"beyond\">Beyond the control limits: " : ", ";
    out += xml_escaped(id);
  }
  return true;
}

std::string HtmlWriter::failure() const {
  for (const Spill* spill : {&lines_, &blocks_, &refused_}) {
    if (!spill->failure().empty()) return spill->failure();
  }
  return chart_.failure();
}

}  // namespace

std::unique_ptr<Writer> make_html_writer(const RunInfo& run) { return std::make_unique<HtmlWriter>(run); }

}  // namespace taper
