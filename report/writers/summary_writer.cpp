#include <cmath>

#include "report/escape.hpp"
#include "report/figures/tally.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

// The members of one JSON object, in order.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  void key(const char* name) {
    if (out_.back() != '{') out_ += ',';
    out_ += '"';
    out_ += name;
    out_ += "\":";
  }
  // A figure, or null for one that cannot be computed.
  void number(const char* name, double value) {
    key(name);
    if (std::isnan(value)) {
      out_ += "null";
    } else {
      append_number(out_, value);
    }
  }
  void count(const char* name, std::size_t value) {
    key(name);
    out_ += std::to_string(value);
  }
  void text(const char* name, std::string_view value) {
    key(name);
    append_json_string(out_, value);
  }
  void text_or_null(const char* name, bool has, std::string_view value) {
    if (has) {
      text(name, value);
    } else {
      key(name);
      out_ += "null";
    }
  }
  void boolean(const char* name, bool value) {
    key(name);
    append_boolean(out_, value);
  }
  void close() { out_ += "}\n"; }

 private:
  std::string& out_;
};

void process_summary(JsonObject& json, std::string& out, const Tally& tally, const Context& context) {
  const bool values = context.criteria.standard != nullptr;
  const ProcessCapability p = tally.capability();
  json.count("n", values ? p.n : tally.bores());
  json.number("mean_deviation_arcsec", p.mean);
  json.number("sigma_within_arcsec", p.sigma_within);
  json.number("sigma_overall_arcsec", p.sigma_overall);
  json.number("cp", p.cp);
  json.number("cpk", p.cpk);
  json.number("pp", p.pp);
  json.number("ppk", p.ppk);
  json.number("ucl_arcsec", p.ucl);
  json.number("lcl_arcsec", p.lcl);
  json.key("beyond_limits");
  if (std::isnan(p.ucl) || !tally.keeps_ids()) {
    out += "null";
  } else {
    out += '[';
    for (const std::string_view id : tally.beyond_limits(p)) {
      if (out.back() != '[') out += ',';
      append_json_string(out, id);
    }
    out += ']';
  }
  json.count("conforms", tally.count(Verdict::conforms));
  json.count("does_not_conform", tally.count(Verdict::does_not_conform));
  json.count("in_doubt", tally.count(Verdict::in_doubt));
  json.count("refused", tally.refused());
  json.key("sigma_of_index");
  out +=
      "{\"cp\":\"sigma_within_arcsec\",\"cpk\":\"sigma_within_arcsec\",\"pp\":\"sigma_overall_arcsec\","
      "\"ppk\":\"sigma_overall_arcsec\"}";
  json.text_or_null("note", p.indicative, "fewer than 25 bores: indicative only");
}

void study_summary(JsonObject& json, const Tally& tally, const Context& context) {
  const Study& study = *context.study;
  const Type1Result r = tally.study();
  json.text("study", "type1");
  json.count("n", r.n);
  json.number("reference_deg", study.reference_deg);
  json.number("mean_deg", r.mean_deg);
  json.number("bias_arcsec", r.bias);
  json.number("s_arcsec", r.s);
  json.number("cg", r.cg);
  json.number("cgk", r.cgk);
  json.boolean("capable", r.capable);
  json.number("share", study.share);
  json.number("spread", study.spread);
  json.number("tolerance_width_arcsec", context.criteria.high - context.criteria.low);
  json.count("refused", tally.refused());
  json.text_or_null("note", r.few, "fewer than 25 readings: 25 or more are expected");
}

// The file given with --summary: one JSON object on one line, whatever the
// report's format. For a batch: "n" (bores, a group counting once),
// "mean_deviation_arcsec", "sigma_within_arcsec" (the mean moving range
// over d2), "sigma_overall_arcsec" (n - 1), "cp", "cpk" (with sigma
// within), "pp", "ppk" (with sigma overall), "ucl_arcsec", "lcl_arcsec",
// "beyond_limits" (ids), the verdict counts "conforms", "does_not_conform",
// "in_doubt" and the rows "refused", "sigma_of_index" (which sigma each
// index uses) and "note"; null for what cannot be computed. For a type-1
// study: "study" ("type1"), "n", "reference_deg", "mean_deg",
// "bias_arcsec", "s_arcsec", "cg", "cgk", "capable", "share", "spread",
// "tolerance_width_arcsec", "refused" and "note".
class SummaryWriter final : public Writer {
 public:
  explicit SummaryWriter(const RunInfo& run) : context_(run.context) {}

  void bore(std::string&, const Bore&) override {}

  void end(std::string& out, const Tally& tally) override {
    JsonObject json(out);
    if (context_.study != nullptr) {
      study_summary(json, tally, context_);
    } else {
      process_summary(json, out, tally, context_);
    }
    json.close();
  }

 private:
  const Context& context_;
};

}  // namespace

std::unique_ptr<Writer> make_summary_writer(const RunInfo& run) { return std::make_unique<SummaryWriter>(run); }

}  // namespace taper
