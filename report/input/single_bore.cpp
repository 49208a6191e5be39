#include "report/input/single_bore.hpp"

#include <string>
#include <vector>

#include "report/input/prompter.hpp"
#include "report/input/row_spheres.hpp"
#include "report/messages.hpp"
#include "report/number_text.hpp"

namespace taper {

namespace {

// The unit's default of each of two spheres' readings, in the order they
// are asked: the small sphere's diameter and depth, the large one's.
constexpr double SphereReadings::*kDefaultReadings[4] = {&SphereReadings::small_diameter, &SphereReadings::small_depth,
                                                         &SphereReadings::large_diameter, &SphereReadings::large_depth};

constexpr std::string_view kSingleId = "1";

// The readings given as arguments: each sphere's diameter and depth, or
// the depths alone with --spheres.
class ArgumentSource final : public Source {
 public:
  explicit ArgumentSource(const Options& options) : texts_(options.readings), layout_(options), spheres_(layout_) {}

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    row = {kSingleId, 0, {}};
    spheres_.start(layout_.spheres.empty() ? texts_.size() / 2 : layout_.spheres.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const Reading reading = parse_reading(texts_[i]);
      why = refusal(reading, texts_[i], spheres_.diameter(i));
      if (!why.empty()) return Step::refused;
      spheres_.set(i, reading.value, trim_blanks(texts_[i]));
    }
    spheres_.put(row);
    return Step::row;
  }
  bool batch() const override { return false; }
  std::string where() const override { return ""; }

 private:
  const std::vector<const char*>& texts_;
  const Layout layout_;
  RowSpheres spheres_;
  bool done_ = false;
};

// The prompts on `prompts`, after the title: each sphere's diameter and
// depth (--spheres-count of them), or the depths alone with --spheres. At a
// terminal a refused reply is explained and asked again, end of input
// (Ctrl-D) keeps the prompt's default, and in the line editor Up brings
// back the refused reply, the default and the earlier replies; from a pipe
// or a file a refused reply, or the end of input before the last reading,
// ends the run, named by its line. An empty reply keeps the default
// anywhere; the row marks each default. Only two spheres have defaults, and
// only when nothing is judged and the diameters are typed: a verdict on a
// default, or a depth's default made for other spheres, would judge what
// nobody measured. Else a reading is needed.
class PromptSource final : public Source {
 public:
  PromptSource(const Options& options, std::FILE* prompts)
      : unit_(*options.unit),
        count_(options.spheres_count),
        defaults_(count_ == 2 && options.criteria.standard == nullptr && !options.criteria.has_tolerance &&
                  options.spheres.empty()),
        layout_(options),
        spheres_(layout_),
        prompts_(prompts),
        prompter_(prompts, options.no_edit) {}

  Step next(Row& row, std::string& why) override {
    if (done_) return Step::end;
    done_ = true;
    if (count_ == 2) {
      std::fputs("\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n", prompts_);
    } else {
      std::fprintf(prompts_, "\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH %zu SPHERES\n\n", count_);
    }
    row = {kSingleId, 0, {}};
    spheres_.start(count_);
    texts_.assign(layout_.readings(count_), std::string());
    std::vector<double> values(texts_.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (!ask(i, row, values[i], why)) return Step::refused;
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) spheres_.set(i, values[i], texts_[i]);
    spheres_.put(row);
    return Step::row;
  }
  bool batch() const override { return false; }
  std::string where() const override { return "line " + std::to_string(line_); }

 private:
  // Reading i, asked until it is one at a terminal; false with why it is
  // refused elsewhere.
  bool ask(std::size_t i, Row& row, double& value, std::string& why) {
    const std::size_t k = spheres_.sphere(i);
    const bool diameter = spheres_.diameter(i);
    const std::size_t bit = 2 * k + (diameter ? 0 : 1);  // in the prompts' order
    const std::string name = prompt_name(k, diameter);
    // A form measured from a default would be none: of three spheres or
    // more every reading is typed.
    const bool has_default = defaults_ && k < 2;
    const double fallback = has_default ? unit_.defaults.*kDefaultReadings[bit] : 0;
    const std::string shown = has_default ? shortest(fallback) : "";
    const std::string text = has_default ? name + " [" + shown + "] ? " : name + " ? ";
    std::string line, refused;
    for (;;) {
      std::vector<std::string> recall = earlier_;
      if (has_default) recall.push_back(shown);
      if (!refused.empty()) recall.push_back(refused);
      const bool replied = prompter_.ask(text, recall, line);
      if (!replied && (!prompter_.terminal() || !has_default)) {
        ++line_;  // the line that the reading would have been on
        why = "end of input before \"" + name + "\"";
        return false;
      }
      if (replied) ++line_;
      const Reading reading = parse_reading(replied ? line : "");
      if (reading.kind == ReadingKind::empty && has_default) {
        texts_[i] = shown;
        value = fallback;
        row.defaulted |= 1u << bit;
        return true;
      }
      // Two spheres' prompts have defaults but for this run.
      const char* no_default =
          count_ == 2 ? "\" has no default here: a reading is needed" : "\" has no default: a reading is needed";
      why = reading.kind == ReadingKind::empty ? "\"" + name + no_default : reply_refusal(reading, line, diameter);
      if (why.empty()) {
        value = reading.value;
        texts_[i] = trim_blanks(line);
        earlier_.push_back(line);
        return true;
      }
      if (!prompter_.terminal()) return false;
      say(why);
      why.clear();
      refused = line;
    }
  }

  const Unit& unit_;
  const std::size_t count_;  // spheres
  const bool defaults_;      // the first two spheres' prompts have defaults
  const Layout layout_;
  RowSpheres spheres_;
  std::FILE* prompts_;
  Prompter prompter_;
  std::vector<std::string> earlier_;  // the replies taken so far
  std::vector<std::string> texts_;    // each reading as entered, or its default as shown
  std::size_t line_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<Source> open_arguments(const Options& options) { return std::make_unique<ArgumentSource>(options); }

std::unique_ptr<Source> open_prompts(const Options& options, std::FILE* prompts) {
  return std::make_unique<PromptSource>(options, prompts);
}

}  // namespace taper
