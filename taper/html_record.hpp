// The inspection record as one self-contained HTML5 page that a browser
// prints: no script, no external resource, the drawings inline, every
// user's text escaped. Pure: each routine returns the page's text.
#ifndef TAPER_HTML_RECORD_HPP
#define TAPER_HTML_RECORD_HPP

#include <cstddef>
#include <string>
#include <string_view>

#include "taper/drawing.hpp"
#include "taper/report_format.hpp"

namespace taper {

// Who and what the record is of, and when.
struct RecordHeader {
  std::string date;              // ISO 8601
  const char* operator_name;     // nullptr when not given
  const char* part;              // nullptr when not given
};

// The record of one bore.
std::string html_single(const Bore& bore, const Context& context, const RecordHeader& header);

// The record of a batch, built as the rows come: a summary, a table of the
// bores and groups, the run chart, then each bore's own block, each on a
// new printed page. It keeps the page until the end, so it grows with the
// batch.
class HtmlBatch {
 public:
  HtmlBatch(const Context& context, const RecordHeader& header) : context_(context), header_(header) {}
  void add(const Bore& bore, std::size_t line);
  void add(const Group& group);
  void refuse(std::size_t line, std::string_view why);
  // The page, with the counts of rows read and of each verdict.
  std::string page(std::string_view source, std::size_t read, const std::size_t (&verdicts)[4],
                   const RunChart& chart) const;

 private:
  const Context& context_;
  RecordHeader header_;
  std::string rows_;     // the bores table's rows
  std::string blocks_;   // each bore's block
  std::string refused_;  // the refused rows, one list item each
  std::size_t reported_ = 0, refusals_ = 0;
};

}  // namespace taper

#endif  // TAPER_HTML_RECORD_HPP
