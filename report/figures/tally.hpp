// What a run has read and reported: the counts, the verdicts, the values
// of the bores for the process's capability or a study, and the exit
// status. It keeps the bores' ids in a temporary file for the ids beyond
// the control limits, so only the run and the writers of a batch's end
// include it.
#ifndef REPORT_FIGURES_TALLY_HPP
#define REPORT_FIGURES_TALLY_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/figures/batch.hpp"
#include "report/figures/bore_values.hpp"
#include "report/figures/capability.hpp"

namespace taper {

// What a run has read and reported, and the exit status that follows.
class Tally {
 public:
  Tally() = default;
  // A run in `context`: with keep_ids, each bore's id is held beside its
  // value, for the ids beyond the control limits.
  Tally(const Context& context, bool keep_ids) : context_(&context), keep_ids_(keep_ids) {}
  void read() { ++read_; }
  void refuse() { ++refused_; }
  // A bore reported, before the group it belongs to is closed.
  void add(const Bore& bore);
  // A bore closed, one row or a group: its verdict and value count once.
  void close(const Group& group, const Context& context);
  // A failure that is not a row's: the input could not be read, a file
  // not written.
  void fail() { failed_ = true; }

  std::size_t rows_read() const { return read_; }
  std::size_t refused() const { return refused_; }
  std::size_t count(Verdict v) const { return verdicts_[static_cast<int>(v)]; }
  // The bores closed, a group counting once, with a verdict or none.
  std::size_t bores() const { return verdicts_[0] + verdicts_[1] + verdicts_[2] + verdicts_[3]; }
  const std::size_t (&verdicts() const)[4] { return verdicts_; }
  // The bores that have a verdict.
  std::size_t judged() const {
    return count(Verdict::conforms) + count(Verdict::does_not_conform) + count(Verdict::in_doubt);
  }
  const Spread& spread() const { return spread_; }
  // The smallest, mean and largest batch value of the bores closed, a
  // group's mean counting once; those that widen left out.
  const Spread& bore_values() const { return bore_values_; }

  // Over one value per bore in file order: its deviation from the
  // standard, a group's mean counting once; in a study each reading's
  // deviation from the master. No values without a standard or a study.
  ProcessCapability capability() const;
  // The ids of the bores beyond the capability's control limits, when the
  // ids are kept.
  std::vector<std::string> beyond_limits(const ProcessCapability& capability) const;
  // The same one at a time, from the first after restart_beyond(), for a
  // list too long to hold: false once none is left.
  void restart_beyond() const { values_.restart(); }
  bool next_beyond(const ProcessCapability& capability, std::string& id) const {
    return values_.next_beyond(capability.lcl, capability.ucl, id);
  }
  // Why the ids kept may be missing ("" when none can be).
  const std::string& failure() const { return values_.failure(); }
  bool keeps_ids() const { return keep_ids_; }
  // The bores left out of the values: they widen going in.
  std::size_t left_out() const { return left_out_; }
  // The study's result, in a study.
  Type1Result study() const;

  std::size_t reported() const { return read_ - refused_; }
  // A failure that is not a row's came.
  bool failed() const { return failed_; }

  // 1 when a row was refused or the run failed; else 3 when a bore does not
  // conform, or a study finds the set-up not capable; else 4 when a bore is
  // in doubt; else 0.
  int status() const;

 private:
  void add_value(std::string_view id, double value);
  const Context* context_ = nullptr;
  bool keep_ids_ = false;
  Individuals individuals_;
  BoreValues values_;
  std::size_t left_out_ = 0;
  std::size_t read_ = 0, refused_ = 0;
  std::size_t verdicts_[4] = {};
  Spread spread_, bore_values_;
  bool failed_ = false;
};

}  // namespace taper

#endif  // REPORT_FIGURES_TALLY_HPP
