/*
 * Gathers a run's results bore by bore and derives the capability, study result and exit status
 * from them on request. add() takes each bore's angle, while close() turns a finished group into
 * one verdict and, where the context calls for it, one deviation. The results are worked out anew
 * at each call, so they cover only the groups closed so far.
 */
#include "report/figures/tally.hpp"

#include <cmath>

namespace taper {

void Tally::add(const Bore& bore) { spread_.add(bore.report.included_angle); }

void Tally::close(const Group& group, const Context& context) {
  if (group.size() == 0) return;
  const BatchValue v = batch_value(group, context);
  // The verdict's enum value is the index, so it must stay within 0 to 3.
  ++verdicts_[static_cast<int>(v.verdict)];
  if (!std::isnan(v.value)) bore_values_.add(v.value);
  if (batch_value_is_deviation(context)) add_value(group.id(), v.value);
}

void Tally::add_value(std::string_view id, double value) {
  if (std::isnan(value)) {  // a bore that widens has no deviation: it is not one of the process's values
    ++left_out_;
    return;
  }
  individuals_.add(value);
  // Comes after the NaN check, so the ids kept match the values in individuals_.
  if (keep_ids_) values_.add(id, value);
}

ProcessCapability Tally::capability() const {
  if (context_ == nullptr) return process_capability(individuals_, false, 0, 0);
  const Criteria& c = context_->criteria;
  return process_capability(individuals_, c.has_tolerance, c.low, c.high);
}

std::vector<std::string> Tally::beyond_limits(const ProcessCapability& capability) const {
  return values_.beyond(capability.lcl, capability.ucl);
}

Type1Result Tally::study() const {
  if (context_ == nullptr || context_->study == nullptr) return {};
  const Criteria& c = context_->criteria;
  return type1_study(individuals_, *context_->study, c.high - c.low);
}

// The order sets the precedence: one refused row and two nonconforming bores give 1, not 3.
int Tally::status() const {
  if (failed_ || refused_ > 0) return 1;
  if (count(Verdict::does_not_conform) > 0) return 3;
  if (context_ != nullptr && context_->study != nullptr && !study().capable) return 3;
  return count(Verdict::in_doubt) > 0 ? 4 : 0;
}

}  // namespace taper
