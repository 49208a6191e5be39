#include "report/figures/batch.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/run_chart.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

// The drawing given with --svg: the section of a single bore, or a batch's
// run chart, written a piece at a time at the end.
class SvgWriter final : public Writer {
 public:
  explicit SvgWriter(const RunInfo& run) : run_(run) {}

  void bore(std::string& out, const Bore& bore) override {
    if (run_.batch) {
      chart_.add(bore, run_.context);
    } else {
      out += section_svg(bore, run_.context);
    }
  }

  void bore_end(std::string&, const Group& group) override {
    if (run_.batch) chart_.end_bore(group, run_.context);
  }

  void end(std::string& out, const Tally&) override {
    if (run_.batch) chart_.svg_piece(out, run_.context);
  }

  bool more(std::string& out) override { return run_.batch && chart_.svg_piece(out, run_.context); }

  std::string failure() const override { return chart_.failure(); }

 private:
  const RunInfo& run_;
  RunChart chart_;
};

}  // namespace

std::unique_ptr<Writer> make_svg_writer(const RunInfo& run) { return std::make_unique<SvgWriter>(run); }

}  // namespace taper
