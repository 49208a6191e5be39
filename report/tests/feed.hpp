// Bores figured from readings, and a writer fed by hand as the run feeds it.
#ifndef REPORT_TESTS_FEED_HPP
#define REPORT_TESTS_FEED_HPP

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "report/figures/tally.hpp"
#include "report/methods/methods.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper::testing {

// A bore as a source would give it: each reading entered as its shortest
// text, which lives as long as the test program.
inline Bore bore_of(std::string_view id, const SphereReadings& readings, const Context& context, std::size_t line = 0) {
  static std::deque<std::string> texts;
  Row row{id, line, readings};
  const double values[4] = {readings.small_diameter, readings.small_depth, readings.large_diameter,
                            readings.large_depth};
  for (std::size_t i = 0; i < 4; ++i) row.texts[i] = texts.emplace_back(shortest(values[i]));
  return figure(row, context);
}

class Feed {
 public:
  // A run's record, or one of a date alone.
  Feed(MakeWriter make, const Context& context, bool batch = false, const RecordHeader* record = nullptr)
      : run_{context, batch, "batch.csv", record != nullptr ? *record : record_}, writer_(make(run_)) {
    writer_->begin(out_);
  }
  Feed(Format format, const Context& context, bool batch = false, const RecordHeader* record = nullptr)
      : Feed(format_row(format).make, context, batch, record) {}
  Feed& bore(const Bore& bore) {
    writer_->bore(out_, bore);
    return *this;
  }
  // The end of a bore, one row or a group of them, as the run ends it.
  Feed& bore_end(const Group& group) {
    writer_->bore_end(out_, group);
    return *this;
  }
  Feed& refused(std::size_t line, std::string_view why) {
    writer_->refused(out_, line, "", why);
    return *this;
  }
  // Everything written, the writer's end included, and the pieces that
  // follow it.
  std::string end(const Tally& tally = {}) {
    writer_->end(out_, tally);
    while (writer_->more(out_)) {
    }
    return out_;
  }

 private:
  RecordHeader record_{"2026-12-22T08:00:00Z"};
  RunInfo run_;
  std::unique_ptr<Writer> writer_;
  std::string out_;
};

}  // namespace taper::testing

#endif  // REPORT_TESTS_FEED_HPP
