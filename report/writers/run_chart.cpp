#include <algorithm>
#include <cmath>
#include <cstring>

#include "report/escape.hpp"
#include "report/writers/run_chart.hpp"
#include "report/writers/svg.hpp"
#include "report/writers/wording.hpp"

namespace taper {

namespace {

using svg::text;
using svg::text_width;

// The chart's user space: 720 units printed kPrintWidth points wide, so
// that type of 13 units prints at 8.7 points.
constexpr double kWidth = 720, kFont = 13;
// The plot is 720 - 76 - 104 = 540 units wide; the right margin holds the words beside the limit
// lines, the left one the value axis.
constexpr double kPlotLeft = 76, kPlotRight = 104, kPlotTop = 62, kPlotHeight = 230;
constexpr double kLabelSpacing = 1.35 * kFont;  // between the centres of two ids on the axis
constexpr std::size_t kLabelCharacters = 12;    // an id longer than this shows its end on the axis

// Verdict::none, a bore not judged, falls through to the blue after the switch.
const char* verdict_colour(Verdict v) {
  switch (v) {
    case Verdict::conforms:
      return "#1a7f37";
    case Verdict::does_not_conform:
      return "#c62828";
    case Verdict::in_doubt:
      return "#b26a00";
    case Verdict::none:
      break;
  }
  return "#1f4e9c";
}

// A point's marker: its shape tells its verdict in black and white too; a
// reading of a group is a small grey dot.
void marker(std::string& out, double x, double y, Verdict v, bool reading) {
  const char* colour = verdict_colour(v);
  // Tested before the verdict, so a reading looks the same whatever verdict it is passed.
  if (reading) {
    append_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"2.6\" fill=\"#666\"/>", x, y);
    return;
  }
  switch (v) {
    case Verdict::does_not_conform:
      // Relative strokes from the top left corner: down to (x+5, y+5), a jump up to (x+5, y-5),
      // then down to (x-5, y+5), which centres the cross on the point.
      append_format(out, "<path d=\"M%.2f,%.2f l10,10 m0,-10 l-10,10\" stroke=\"%s\" stroke-width=\"2.5\"/>", x - 5,
                    y - 5, colour);
      return;
    case Verdict::in_doubt:
      append_format(out, "<path d=\"M%.2f,%.2f l6,10 l-12,0 z\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>", x,
                    y - 6, colour);
      return;
    case Verdict::conforms:
      append_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4.5\" fill=\"%s\"/>", x, y, colour);
      return;
    case Verdict::none:
      append_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4.5\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>",
                    x, y, colour);
      return;
  }
}

// An id as the axis shows it: whole up to kLabelCharacters characters,
// else its end after an ellipsis, since ids of one batch differ most at
// their ends (the point's title and the record's table hold it whole).
std::string axis_label(std::string_view id) {
  // Cutting at the byte where a character starts keeps UTF-8 sequences whole. The step is at least
  // one byte, so the loop ends even where utf8_length gives 0. An id of 15 characters is cut at
  // starts[15 - 11], its fifth character: 11 characters and the ellipsis make 12.
  std::vector<std::size_t> starts;  // of each character
  for (std::size_t at = 0; at < id.size(); at += std::max<std::size_t>(1, utf8_length(id, at))) starts.push_back(at);
  if (starts.size() <= kLabelCharacters) return std::string(id);
  return "\u2026" + std::string(id.substr(starts[starts.size() - (kLabelCharacters - 1)]));
}

// The verdicts whose ids the axis tries to show even when it has to leave others out.
bool undecided(Verdict v) { return v == Verdict::does_not_conform || v == Verdict::in_doubt; }

std::string figures_text(double value, double U, bool deviation) {
  return deviation ? fixed(value, 1, true) + "\" \u00b1 " + fixed(U, 1) + "\""
                   : fixed(value, 4) + " deg \u00b1 " + fixed(U, 4) + " deg";
}

// The dashed lines that bound the points: the tolerance's limits, or in a
// study the tolerance's share about the reference, +- K T/2, which the
// readings' spread is held to.
struct Bounds {
  bool drawn;
  double low, high;
  const char *low_name, *high_name;
};

Bounds bounds_of(const Context& context) {
  const Criteria& c = context.criteria;
  if (!c.has_tolerance) return {false, 0, 0, "", ""};
  if (context.study == nullptr) return {true, c.low, c.high, "lower limit", "upper limit"};
  const double half = context.study->share * (c.high - c.low) / 2;
  return {true, -half, half, "\u2212K T/2", "+K T/2"};
}

// What the points are: bores judged, bores, or a study's readings.
enum class Points { judged, bores, readings };

Points points_of(const Context& context) {
  if (context.study != nullptr) return Points::readings;
  return context.criteria.has_tolerance ? Points::judged : Points::bores;
}

}  // namespace

// 540 units at 17.55 a label give 30.8, cut to 30.
std::size_t RunChart::labels_that_fit() {
  return static_cast<std::size_t>((kWidth - kPlotLeft - kPlotRight) / kLabelSpacing);
}

// Writes the fixed part of a record and then the label's bytes; svg_piece has to read the two back
// in the same order and sizes. For an axis record the value is the bore's number of rows, not a
// measurement, so even a bore with nothing to plot keeps its place and id.
void RunChart::store(Mark mark, double x, double value, double U, Verdict verdict, const std::string& label) {
  if (std::isnan(value)) return;  // it widens: no deviation to plot, its place stays empty
  Stored s;
  // The struct goes to the spill as raw bytes, so its padding is zeroed too and no indeterminate
  // bytes are written.
  std::memset(&s, 0, sizeof s);
  s.x = x;
  s.value = value;
  s.U = U;
  // The same capped size cuts the label below, so the stored length matches the bytes that follow
  // it and the next record is found where it starts.
  s.label_size = static_cast<std::uint32_t>(std::min<std::size_t>(label.size(), UINT32_MAX));
  s.verdict = static_cast<std::uint8_t>(verdict);
  s.mark = mark;
  spill_.append(&s, sizeof s);
  spill_.append(std::string_view(label).substr(0, s.label_size));
  // A count of rows must not stretch the value scale.
  if (mark == Mark::axis) return;
  // The range covers the error bars, not just the points, and the first point sets it outright. A
  // value of 12 with U 5 gives 7 to 17; then -3 with U 4 lowers the bottom to -7 and leaves the
  // top at 17.
  low_ = ranged_ ? std::min(low_, value - U) : value - U;
  high_ = ranged_ ? std::max(high_, value + U) : value + U;
  ranged_ = true;
}

void RunChart::add(const Bore& bore, const Context& context) {
  const BatchValue v = batch_value(bore, context);
  readings_of_bore_.push_back({v.value, v.U, bore.row.line});
}

// The bore just ended, to the spill: its place on the axis, then its
// point, or its readings and their mean.
void RunChart::end_bore(const Group& group, const Context& context) {
  const std::size_t n = readings_of_bore_.size();
  if (n == 0) return;
  const double b = static_cast<double>(++bores_);
  BatchValue bore = batch_value(group, context);
  bore.verdict = shown_verdict(bore, context);
  const std::string label = axis_label(group.id());
  label_width_ = std::max(label_width_, text_width(label, kFont));
  store(Mark::axis, b, static_cast<double>(n), 0, bore.verdict, label);
  if (!std::isnan(bore.value)) individuals_.add(bore.value);
  if (n == 1) {
    const Reading& r = readings_of_bore_[0];
    store(Mark::bore, b, r.value, r.U, bore.verdict, group.id() + " (line " + std::to_string(r.line) + ")");
  } else {
    any_group_ = true;
    // The readings to the left of the bore's place, the mean to its right.
    for (std::size_t k = 0; k < n; ++k) {
      const Reading& r = readings_of_bore_[k];
      const double x = b - 0.4 + 0.5 * (static_cast<double>(k) + 0.5) / static_cast<double>(n);
      store(Mark::reading, x, r.value, r.U, Verdict::none, group.id() + " (line " + std::to_string(r.line) + ")");
    }
    store(Mark::mean, b + 0.25, bore.value, bore.U, bore.verdict,
          group.id() + ": mean of " + std::to_string(n) + " readings");
  }
  readings_ += n;
  readings_of_bore_.clear();
}

namespace {

// The second mark of a bore beyond the control limits: a ring round its
// verdict's marker.
void ring(std::string& out, double x, double y) {
  // Unfilled, and wider than the markers, whose corners lie about 7 units from the centre, so the
  // verdict's shape stays visible inside it.
  append_format(out,
                "<circle class=\"beyond-limits\" cx=\"%.2f\" cy=\"%.2f\" r=\"10\" fill=\"none\" stroke=\"#00695c\" "
                "stroke-width=\"1.5\"/>",
                x, y);
}

struct LegendEntry {
  enum class Kind { marker, reading, ring, line, bounds } kind;
  Verdict verdict;
  const char* words;
};

std::vector<LegendEntry> legend_entries(Points points, bool groups, bool limits) {
  using Kind = LegendEntry::Kind;
  std::vector<LegendEntry> entries;
  if (points == Points::judged) {
    entries = {{Kind::marker, Verdict::conforms, "conforms"},
               {Kind::marker, Verdict::does_not_conform, "does not conform"},
               {Kind::marker, Verdict::in_doubt, "in doubt"}};
  } else {
    entries = {{Kind::marker, Verdict::none, points == Points::readings ? "a reading of the master" : "a bore"}};
  }
  if (points == Points::readings) entries.push_back({Kind::bounds, Verdict::none, "reference \u00b1 K T/2"});
  if (groups) entries.push_back({Kind::reading, Verdict::none, "a reading of a group, on its band with its mean"});
  if (limits) {
    entries.push_back({Kind::ring, Verdict::none, "beyond the control limits"});
    entries.push_back({Kind::line, Verdict::none, "mean \u00b1 3 MR\u0304/d2"});
  }
  return entries;
}

// The legend, in words as well as shapes, in rows under the chart from `y`
// on; returns where it ends.
double draw_legend(std::string* out, double y, Points points, bool groups, bool limits) {
  double x = kPlotLeft;
  for (const LegendEntry& e : legend_entries(points, groups, limits)) {
    const double width = (e.kind == LegendEntry::Kind::ring ? 22 : 16) + text_width(e.words, kFont);
    if (x > kPlotLeft && x + width > kWidth - 16) {
      x = kPlotLeft;
      y += 1.6 * kFont;
    }
    if (out != nullptr) {
      switch (e.kind) {
        case LegendEntry::Kind::marker:
        case LegendEntry::Kind::reading:
          marker(*out, x + 6, y - 4, e.verdict, e.kind == LegendEntry::Kind::reading);
          break;
        case LegendEntry::Kind::ring:
          ring(*out, x + 8, y - 4);
          break;
        case LegendEntry::Kind::line:
          append_format(*out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#00695c\"/>", x - 2,
                        y - 4, x + 12, y - 4);
          break;
        case LegendEntry::Kind::bounds:
          append_format(*out,
                        "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#c62828\" stroke-width=\"1.5\" "
                        "stroke-dasharray=\"8 4\"/>",
                        x - 2, y - 4, x + 12, y - 4);
          break;
      }
      *out += '\n';
      text(*out, x + (e.kind == LegendEntry::Kind::ring ? 22 : 16), y, e.words);
    }
    x += width + 18;
  }
  return y;
}

// The value axis with its grid.
void draw_value_axis(std::string& out, const RunChart::Frame& f, const Context& context) {
  const bool deviation = batch_value_is_deviation(context);
  append_format(out,
                "<rect class=\"plot\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
                "stroke=\"black\"/>\n",
                f.left, f.top, f.plot_width, f.plot_height);
  const double step = svg::nice_step(f.high - f.low, 6);
  for (double v = std::ceil(f.low / step) * step; v <= f.high; v += step) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#ddd\"/>\n", f.left, f.Y(v),
                  f.left + f.plot_width, f.Y(v));
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n", f.left - 5, f.Y(v),
                  f.left, f.Y(v));
    text(out, f.left - 8, f.Y(v) + 4, general(std::fabs(v) < step / 1e6 ? 0 : v, deviation ? 6 : 4),
         " text-anchor=\"end\"");
  }
  const double middle = f.top + f.plot_height / 2;
  append_format(out, "<text x=\"18\" y=\"%.2f\" transform=\"rotate(-90 18 %.2f)\" text-anchor=\"middle\">%s</text>\n",
                middle, middle, deviation ? "deviation, seconds of arc" : "included angle, degrees");
}

// Words right of the plot, each beside its line, kept apart; a leader
// joins one moved off its line.
struct SideLabel {
  double y;  // its line's
  std::vector<std::string> lines;
  const char* colour;
};

void draw_side_labels(std::string& out, const RunChart::Frame& f, std::vector<SideLabel> labels) {
  // Labels are placed from the top down and each gives way only to those above it, so they must be
  // in order of height. The stable sort keeps labels on the same height in the order they were
  // added.
  std::stable_sort(labels.begin(), labels.end(), [](const SideLabel& a, const SideLabel& b) { return a.y < b.y; });
  const double right = f.left + f.plot_width, leading = 1.1 * kFont;
  // Far above the chart, so the first label is centred on its own line.
  double bottom = -1e300;
  for (const SideLabel& l : labels) {
    const double height = leading * static_cast<double>(l.lines.size());
    // A label moves down just as far as it must. With one-line labels 14.3 high on lines at 100
    // and 105, the first ends at 107.15, so the second starts at 109.15 instead of 97.85; its
    // centre is then 11.3 below its line and it gets a leader.
    const double top = std::max(l.y - height / 2, bottom + 2);
    bottom = top + height;
    if (std::fabs(top + height / 2 - l.y) > 1) {
      append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"0.6\"/>\n",
                    right, l.y, right + 5, top + height / 2, l.colour);
    }
    const std::string fill = std::string(" fill=\"") + l.colour + "\"";
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
      text(out, right + 7, top + leading * (static_cast<double>(i) + 0.8), l.lines[i], fill.c_str());
    }
  }
}

// The bounds, dashed; the standard's or the reference's line; the centre
// line and the control limits, solid and thin; their words right of the
// plot.
void draw_lines(std::string& out, const RunChart::Frame& f, const Context& context, const ProcessCapability& limits) {
  std::vector<SideLabel> labels;
  const double left = f.left, right = f.left + f.plot_width;
  if (const Bounds bounds = bounds_of(context); bounds.drawn) {
    for (const bool upper : {false, true}) {
      const double limit = upper ? bounds.high : bounds.low;
      append_format(out,
                    "<line class=\"limit\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#c62828\" "
                    "stroke-width=\"1.5\" stroke-dasharray=\"8 4\"/>\n",
                    left, f.Y(limit), right, f.Y(limit));
      labels.push_back(
          {f.Y(limit), {upper ? bounds.high_name : bounds.low_name, general(limit, 6, true) + "\u2033"}, "#c62828"});
    }
  }
  if (batch_value_is_deviation(context)) {
    append_format(out,
                  "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" stroke-width=\"0.8\"/>\n",
                  left, f.Y(0), right, f.Y(0));
  }
  if (!std::isnan(limits.ucl)) {
    const struct {
      const char* kind;
      const char* name;
      double value;
      const char* width;
    } lines[] = {{"centre-line", "mean ", limits.mean, "1.2"},
                 {"control-limit", "UCL ", limits.ucl, "0.8"},
                 {"control-limit", "LCL ", limits.lcl, "0.8"}};
    for (const auto& line : lines) {
      append_format(out,
                    "<line class=\"%s\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#00695c\" "
                    "stroke-width=\"%s\"/>\n",
                    line.kind, left, f.Y(line.value), right, f.Y(line.value), line.width);
      labels.push_back({f.Y(line.value), {line.name + general(line.value, 4, true) + "\u2033"}, "#00695c"});
    }
  }
  draw_side_labels(out, f, std::move(labels));
}

}  // namespace

// The chart's title and the line under it.
void RunChart::titles(std::string& out, const Context& context) const {
  const Criteria& c = context.criteria;
  std::string title = "Run chart: included angle";
  std::string about = std::to_string(bores_) + (bores_ == 1 ? " bore" : " bores");
  if (context.study != nullptr) {
    title = "Run chart: readings of a master against its reference, " + fixed(context.study->reference_deg, 6) + " deg";
    about = std::to_string(readings_) + (readings_ == 1 ? " reading" : " readings");
  } else if (c.standard != nullptr) {
    title += " against " + std::string(c.standard->name);
  }
  if (readings_ != bores_) about += ", " + std::to_string(readings_) + " readings";
  about += ", in file order; each bar its expanded uncertainty (k = " + general(c.coverage) + ")";
  text(out, 16, 24, title, " font-size=\"16\" font-weight=\"bold\"");
  svg::fitted_text(out, 16, 44, about, frame_.width - 32, kFont);
}

// The frame from what was added, and everything drawn before the points.
void RunChart::head(std::string& out, const Context& context) {
  Frame& f = frame_;
  f.low = ranged_ ? low_ : 0;
  f.high = ranged_ ? high_ : 0;
  // The individuals chart's limits, with a standard and two bores or more;
  // a study's readings are of one master, not a process's bores.
  const bool process = context.criteria.standard != nullptr && context.study == nullptr;
  limits_ = process ? process_capability(individuals_, false, 0, 0) : ProcessCapability{};
  if (!std::isnan(limits_.ucl)) {
    f.low = ranged_ ? std::min(f.low, limits_.lcl) : limits_.lcl;
    f.high = ranged_ ? std::max(f.high, limits_.ucl) : limits_.ucl;
  }
  if (const Bounds bounds = bounds_of(context); bounds.drawn) {
    f.low = std::min(f.low, bounds.low);
    f.high = std::max(f.high, bounds.high);
  }
  if (!(f.high > f.low)) {
    f.low -= 1;
    f.high += 1;
  }
  const double pad = (f.high - f.low) * 0.08;
  f.low -= pad;
  f.high += pad;
  f.n = static_cast<double>(std::max<std::size_t>(bores_, 1));
  f.left = kPlotLeft;
  f.top = kPlotTop;
  f.plot_width = kWidth - kPlotLeft - kPlotRight;
  f.plot_height = kPlotHeight;
  f.width = kWidth;
  const double axis_bottom = f.top + f.plot_height + 8 + label_width_;
  const double legend_y = axis_bottom + 3.6 * kFont;
  const bool limits = !std::isnan(limits_.ucl);
  const Points points = points_of(context);
  f.height = draw_legend(nullptr, legend_y, points, any_group_, limits) + 2.6 * kFont;
  // Every id when they fit, else every n-th one and each bore that does not
  // conform or is in doubt.
  every_ = bores_ <= labels_that_fit() ? 1 : (bores_ + labels_that_fit() - 1) / labels_that_fit();
  svg::open(out, {f.width, f.height, svg::kPrintWidth / f.width, kFont}, "Run chart of the included angle");
  titles(out, context);
  draw_value_axis(out, f, context);
  draw_lines(out, f, context, limits_);
  text(out, f.left + f.plot_width / 2, axis_bottom + 1.6 * kFont,
       points == Points::readings ? "reading, in file order" : "bore, in file order", " text-anchor=\"middle\"");
  draw_legend(&out, legend_y, points, any_group_, limits);
}

// A bore's id under its place on the axis, turned to read upwards; moved
// aside along a leader where an id before it took the place.
void RunChart::label_axis(std::string& out, const Stored& s, const std::string& label) {
  const Frame& f = frame_;
  const double bottom = f.top + f.plot_height;
  const double x = f.X(s.x);
  append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n", x, bottom, x,
                bottom + 4);
  const bool must = undecided(static_cast<Verdict>(s.verdict));
  const bool chosen = (static_cast<std::size_t>(s.x) - 1) % every_ == 0;
  if (!must && !(chosen && x >= last_label_ + kLabelSpacing)) return;
  const double at = std::max(x, last_label_ + kLabelSpacing);
  if (at > f.left + f.plot_width + kLabelSpacing / 2) {
    ++unlabelled_;
    return;
  }
  last_label_ = at;
  const double y = bottom + 8;
  if (at != x) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-width=\"0.6\"/>\n",
                  x, bottom + 4, at, y - 1);
  }
  append_format(out,
                "<text class=\"id\" x=\"%.2f\" y=\"%.2f\" transform=\"rotate(-90 %.2f %.2f)\" text-anchor=\"end\"%s>",
                at + 0.35 * kFont, y, at + 0.35 * kFont, y, must ? " font-weight=\"bold\"" : "");
  out += xml_escaped(label) + "</text>\n";
}

// One stored record: an axis place (with a group's band), or a point with
// its error bar, titled with its id and figures.
void RunChart::draw(std::string& out, const Stored& s, const std::string& label, const Context& context) {
  const Frame& f = frame_;
  if (s.mark == Mark::axis) {
    if (s.value > 1) {
      const double slot = f.plot_width / f.n;
      append_format(out,
                    "<rect class=\"band\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"#888\" "
                    "fill-opacity=\"0.15\"/>\n",
                    f.X(s.x) - 0.47 * slot, f.top + 1, 0.94 * slot, f.plot_height - 2);
    }
    label_axis(out, s, label);
    return;
  }
  const bool deviation = batch_value_is_deviation(context);
  const auto verdict = static_cast<Verdict>(s.verdict);
  const char* name = verdict_name(verdict);
  const char* kind = s.mark == Mark::bore ? "bore" : s.mark == Mark::reading ? "reading" : "group";
  // One value per bore, a group's mean or a bore of one row, against the
  // control limits.
  const bool beyond =
      s.mark != Mark::reading && !std::isnan(limits_.ucl) && (s.value > limits_.ucl || s.value < limits_.lcl);
  out += std::string("<g class=\"") + kind + "\"><title>" +
         xml_escaped(label + ": " + figures_text(s.value, s.U, deviation) + (name ? std::string(", ") + name : "") +
                     (beyond ? ", beyond the control limits" : "")) +
         "</title>";
  const bool reading = s.mark == Mark::reading;
  const char* colour = reading ? "#666" : verdict_colour(verdict);
  const double x = f.X(s.x);
  append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"%s\"/>", x,
                f.Y(s.value - s.U), x, f.Y(s.value + s.U), colour,
                reading                ? "0.8"
                : s.mark == Mark::mean ? "2.5"
                                       : "1.2");
  for (const double end : {s.value - s.U, s.value + s.U}) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"1\"/>",
                  x - (reading ? 2 : 4), f.Y(end), x + (reading ? 2 : 4), f.Y(end), colour);
  }
  marker(out, x, f.Y(s.value), verdict, reading);
  if (beyond) ring(out, x, f.Y(s.value));
  out += "</g>\n";
}

bool RunChart::svg_piece(std::string& out, const Context& context) {
  switch (stage_) {
    case Stage::head:
      head(out, context);
      stage_ = Stage::points;
      return true;
    case Stage::points:
      break;
    case Stage::done:
      return false;
  }
  const std::size_t start = out.size();
  Stored s;
  std::string label;
  while (out.size() - start < Spill::kPiece && spill_.read(&s, sizeof s)) {
    label.clear();
    if (s.label_size > 0 && !spill_.read(label, s.label_size)) break;
    draw(out, s, label, context);
  }
  if (out.size() - start >= Spill::kPiece) return true;
  const Frame& f = frame_;
  if (unlabelled_ > 0) {
    text(out, 16, f.height - 8, std::to_string(unlabelled_) + " ids not labelled for want of room",
         " fill=\"#c62828\"");
  }
  text(out, f.width - 16, f.height - 8, "taper-report " TAPER_VERSION, " text-anchor=\"end\" fill=\"#555\"");
  out += "</svg>\n";
  stage_ = Stage::done;
  return true;
}

// The whole chart in one string, for a caller that does not stream it. It uses up the same stages,
// so a second call returns an empty string.
std::string RunChart::svg(const Context& context) {
  std::string out;
  while (svg_piece(out, context)) {
  }
  return out;
}

}  // namespace taper
