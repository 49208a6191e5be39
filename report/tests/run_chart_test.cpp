// A batch's run chart measured as a reader measures it: the scale that
// two points give, the error bars and the tolerance's lines against it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/batches.hpp"
#include "report/tests/files.hpp"
#include "report/tests/json_lines.hpp"
#include "report/tests/xml.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::json_lines;
using taper::testing::read_file;
using taper::testing::run_program;
using taper::testing::Xml;

// The Morse 2 socket at +0.3", +25.8" and -12.0" from Morse 2, the last one
// read twice: three bores and a group, each with U of about 20".
const std::string kRows =
    "A,0.600,1.6982,0.675,0.1588\nB,0.600,1.6982,0.675,0.1625\n"
    "C,0.600,1.6982,0.675,0.1570\nC,0.600,1.6982,0.675,0.1572\n";

struct Chart {
  std::vector<nlohmann::json> figures;      // the bores' and the group's, in the chart's order
  std::vector<std::vector<double>> bars;    // each point's error bar: x1, y1, x2, y2
  std::vector<std::vector<double>> limits;  // the tolerance's lines: y1, y2
  std::vector<double> plot;                 // the plot's frame: y, height
};

Chart chart_of(const std::string& options) {
  const std::string path = taper::testing::path_of("chart.svg");
  const auto run = run_program(TAPER_REPORT_PATH, kRows, "--batch - -f json --svg " + path + " " + options);
  // Nothing refused: with a tolerance, the one line that counts the verdicts.
  if (options.find("--tolerance") == std::string::npos) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_TRUE(run.err.starts_with("taper-report: 4 rows read, 4 reported, 0 refused; bores: ")) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  const Xml svg(read_file(path));
  EXPECT_TRUE(svg.parsed());
  const auto plot = svg.numbers("//svg:rect[@class='plot']", {"y", "height"});
  EXPECT_EQ(plot.size(), 1u);
  return {json_lines(run.out), svg.numbers("//svg:g/svg:line[1]", {"x1", "y1", "x2", "y2"}),
          svg.numbers("//svg:line[@class='limit']", {"y1", "y2"}), plot.empty() ? std::vector<double>{} : plot[0]};
}

// Where a value lies on the chart, from the centres of the first two
// points' bars.
struct Scale {
  double v0, y0, per_unit;  // pixels per unit of the value, upwards
  Scale(const Chart& chart, const char* key)
      : v0(chart.figures[0][key].get<double>()),
        y0(centre(chart.bars[0])),
        per_unit((centre(chart.bars[0]) - centre(chart.bars[1])) /
                 (chart.figures[1][key].get<double>() - chart.figures[0][key].get<double>())) {}
  static double centre(const std::vector<double>& bar) { return (bar[1] + bar[3]) / 2; }
  double value(double y) const { return v0 + (y0 - y) / per_unit; }
};

// Without a standard the chart shows the included angle in degrees, and U
// must be in degrees too; with one, the deviation and U in seconds.
TEST(RunChart, ErrorBarsInTheUnitOfTheValues) {
  struct Case {
    int line;
    const char* options;
    const char* key;
    double U_per_arcsec;  // the value's unit per second of arc
  };
  const Case kCases[] = {
      {__LINE__, "", "included_angle_deg", 1.0 / 3600},
      {__LINE__, "--standard 'Morse 2'", "deviation_arcsec", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Chart chart = chart_of(c.options);
    ASSERT_EQ(chart.figures.size(), 5u);
    ASSERT_EQ(chart.bars.size(), 5u);
    const Scale scale(chart, c.key);
    for (std::size_t i = 0; i < chart.bars.size(); ++i) {
      SCOPED_TRACE(i);
      const nlohmann::json& f = chart.figures[i];
      const std::vector<double>& bar = chart.bars[i];
      EXPECT_NEAR(scale.value(Scale::centre(bar)), f[c.key].get<double>(), 0.05 * c.U_per_arcsec);
      const double U = f["U_included_angle_arcsec"].get<double>() * c.U_per_arcsec;
      EXPECT_NEAR(scale.value(bar[3]) - scale.value(bar[1]), 2 * U, 0.05 * c.U_per_arcsec);
    }
  }
}

// The tolerance's lines lie at their limits, inside the plot, however far
// they are from the points; so does every error bar.
TEST(RunChart, ThePlotSpansTheLimitsAndEveryBar) {
  struct Case {
    int line;
    const char* tolerance;
    double low, high;
  };
  const Case kCases[] = {
      {__LINE__, "-300:200", -300, 200},  // far outside the points
      {__LINE__, "-5:5", -5, 5},          // well inside them
      {__LINE__, "60:90", 60, 90},        // all above them
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Chart chart = chart_of(std::string("--standard 'Morse 2' --tolerance=") + c.tolerance);
    ASSERT_EQ(chart.limits.size(), 2u);
    ASSERT_EQ(chart.plot.size(), 2u);
    const Scale scale(chart, "deviation_arcsec");
    const double top = chart.plot[0], bottom = chart.plot[0] + chart.plot[1];
    for (const std::vector<double>& limit : chart.limits) {
      EXPECT_EQ(limit[0], limit[1]);  // level
      EXPECT_GT(limit[0], top);
      EXPECT_LT(limit[0], bottom);
    }
    // Within what the drawing's hundredths of a unit allow over 300".
    EXPECT_NEAR(scale.value(chart.limits[0][0]), c.low, 0.5);
    EXPECT_NEAR(scale.value(chart.limits[1][0]), c.high, 0.5);
    for (const std::vector<double>& bar : chart.bars) {
      EXPECT_GT(bar[3], top);
      EXPECT_LT(bar[1], bottom);
    }
  }
}

// The individuals chart of batches.hpp's batch with groups: its centre
// line and control limits stand where the worked figures put them, read
// against the tolerance's two limits, and only the bore beyond them, P20,
// is ringed; a group's rows are not bores of their own.
TEST(RunChart, ControlLimitsAndTheBoresBeyondThem) {
  const std::string batch = taper::testing::file_of("limits.csv", taper::testing::kCapabilityBatch);
  const std::string chart = taper::testing::path_of("limits.svg");
  const std::string files = "--batch " + batch + " --svg " + chart + " -f csv";
  const auto run = run_program(TAPER_REPORT_PATH, "", files + " --standard 'Morse 2' --tolerance=-30:20");
  ASSERT_EQ(run.err,
            "taper-report: 29 rows read, 29 reported, 0 refused; bores: 13 conform, 0 do not conform, 13 in doubt\n");
  const Xml svg(read_file(chart));
  ASSERT_TRUE(svg.parsed());
  const auto tolerance = svg.numbers("//svg:line[@class='limit']", {"y1"});  // -30", then +20"
  ASSERT_EQ(tolerance.size(), 2u);
  const auto value_at = [&](double y) {
    return -30 + (tolerance[0][0] - y) / (tolerance[0][0] - tolerance[1][0]) * 50;
  };
  const taper::testing::ExpectedProcess& e = taper::testing::kCapabilityBatchFigures;
  const auto centre = svg.numbers("//svg:line[@class='centre-line']", {"y1", "y2"});
  ASSERT_EQ(centre.size(), 1u);
  EXPECT_EQ(centre[0][0], centre[0][1]);
  EXPECT_NEAR(value_at(centre[0][0]), e.mean, 0.01);
  const auto limits = svg.numbers("//svg:line[@class='control-limit']", {"y1"});
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_NEAR(value_at(limits[0][0]), e.ucl, 0.01);
  EXPECT_NEAR(value_at(limits[1][0]), e.lcl, 0.01);
  EXPECT_EQ(svg.texts("//svg:g/svg:title").size(), 29u + 2u);  // every row, and each group's mean
  const std::vector<std::string> ringed = svg.texts("//svg:g[svg:circle[@class='beyond-limits']]/svg:title");
  ASSERT_EQ(ringed.size(), 1u);
  EXPECT_TRUE(ringed[0].starts_with("P20 (line 24): -8.6\" \u00b1 ")) << ringed[0];
  EXPECT_TRUE(ringed[0].ends_with(", beyond the control limits")) << ringed[0];
  // Without a standard there is no deviation to hold in control.
  EXPECT_EQ(run_program(TAPER_REPORT_PATH, "", files).status, 0);
  EXPECT_TRUE(Xml(read_file(chart)).numbers("//svg:line[@class='centre-line']", {}).empty());
}

}  // namespace
