// The drawings read back through a real XML parser: the geometry they show
// must be the bore's, and a user's text must stay text.
#include "report/writers/drawings.hpp"
#include "report/writers/run_chart.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "report/tests/feed.hpp"
#include "report/tests/xml.hpp"
#include "taper/tests/run_program.hpp"

namespace taper {
namespace {

// A drawing as a program reads it, "svg:" naming its elements.
using Svg = testing::Xml;

using testing::bore_of;

// The distance of point (x, y) from the line through (x1, y1) and (x2, y2).
double distance(double x, double y, const std::vector<double>& line) {
  const double dx = line[2] - line[0], dy = line[3] - line[1];
  return std::fabs(dy * (x - line[0]) - dx * (y - line[1])) / std::hypot(dx, dy);
}

// Each sphere is drawn on the axis at its depth below the face and touches
// both walls; the walls start at the face diameter.
TEST(SectionSvg, SpheresTouchBothWallsAtTheirDepths) {
  struct Case {
    int line;
    SphereReadings readings;
    bool inch;
    const char* standard;
  };
  const Case kCases[] = {
      {__LINE__, {0.600, 1.6982, 0.675, 0.1588}, true, "Morse 2"},
      {__LINE__, {0.5, 2, 0.75, 1}, true, nullptr},
      {__LINE__, {32, 76, 40, -8}, false, "HSK (1:10)"},  // the large sphere proud of the face
      {__LINE__, {0.5, 1, 0.75, 2}, true, nullptr},       // a bore that widens going in
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Unit& unit = c.inch ? kInch : kMillimetre;
    Criteria criteria = default_criteria(unit);
    criteria.standard = c.standard != nullptr ? find_standard(c.standard) : nullptr;
    const Context context{unit, criteria};
    const Bore bore = bore_of("b", c.readings, context);
    ASSERT_EQ(bore.report.failure, nullptr);
    const std::string text = section_svg(bore, context);
    EXPECT_EQ(text, section_svg(bore, context));  // the same bytes every time
    const Svg svg(text);
    ASSERT_TRUE(svg.parsed());
    const double S = drawing_scale(unit);
    const auto face = svg.numbers("//svg:line[@class='face']", {"y1"});
    const auto walls = svg.numbers("//svg:line[@class='wall']", {"x1", "y1", "x2", "y2"});
    const auto spheres = svg.numbers("//svg:circle[@class='sphere']", {"cx", "cy", "r"});
    ASSERT_EQ(face.size(), 1u);
    ASSERT_EQ(walls.size(), 2u);
    ASSERT_EQ(spheres.size(), 2u);
    const double y_face = face[0][0];
    EXPECT_NEAR((walls[1][0] - walls[0][0]) / S, bore.report.face_diameter, 1e-4);
    EXPECT_NEAR(walls[0][1], y_face, 1e-3);
    const double radii[] = {c.readings.small_diameter / 2, c.readings.large_diameter / 2};
    const double tops[] = {c.readings.small_depth, c.readings.large_depth};
    for (int i = 0; i < 2; ++i) {
      const std::vector<double>& s = spheres[static_cast<std::size_t>(i)];
      EXPECT_NEAR(s[2] / S, radii[i], 1e-5);
      EXPECT_NEAR((s[1] - s[2] - y_face) / S, tops[i], 1e-4);    // its top at its depth
      EXPECT_NEAR(s[0], (walls[0][0] + walls[1][0]) / 2, 1e-3);  // on the axis
      for (const std::vector<double>& w : walls) EXPECT_NEAR(distance(s[0], s[1], w) / S, radii[i], 1e-4);
    }
    // Each wall runs past the deeper contact circle.
    const double deeper = std::max(bore.report.contact_depth_small, bore.report.contact_depth_large);
    EXPECT_GT((walls[0][3] - y_face) / S, deeper);
    EXPECT_EQ(svg.numbers("//svg:line[@class='standard']", {"x1"}).size(), c.standard != nullptr ? 2u : 0u);
  }
}

TEST(SectionSvg, StatesScaleUnitAndTool) {
  Criteria criteria = default_criteria(kInch);
  criteria.standard = find_standard("Brown & Sharpe 1");
  const Context context{kInch, criteria};
  const Svg svg(section_svg(bore_of("<bore & \"1\">", {0.600, 1.6982, 0.675, 0.1588}, context), context));
  ASSERT_TRUE(svg.parsed());
  std::string all;
  for (const std::string& t : svg.texts("//svg:text")) all += t + "\n";
  EXPECT_NE(all.find("Bore <bore & \"1\">. Readings in in; drawn 1 in = 200 user units. taper-report " TAPER_VERSION),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("against Brown & Sharpe 1 (dashed)"), std::string::npos);
}

TEST(RunChart, OnePointPerBoreTitledWithItsId) {
  Criteria criteria = default_criteria(kInch);
  criteria.standard = find_standard("Morse 2");
  criteria.has_tolerance = true;
  criteria.low = -30;
  criteria.high = 20;
  const Context context{kInch, criteria};
  RunChart chart;
  Group group;
  const std::string ids[] = {"A1", "<A2 & 'x'>", "A3", "A3"};
  std::size_t line = 1;
  for (const std::string& id : ids) {
    const Bore bore =
        bore_of(id, {0.600, 1.6982 + 0.001 * static_cast<double>(line), 0.675, 0.1588}, context, line + 1);
    ++line;
    if (group.size() > 0 && group.id() != id) {
      chart.end_bore(group, context);
      group.clear();
    }
    group.add(bore, context);
    chart.add(bore, context);
  }
  chart.end_bore(group, context);
  const Svg svg(chart.svg(context));
  ASSERT_TRUE(svg.parsed());
  const std::vector<std::string> titles = svg.texts("//svg:g/svg:title");
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_TRUE(titles[1].starts_with("<A2 & 'x'> (line 3): ")) << titles[1];
  EXPECT_TRUE(titles[4].starts_with("A3: mean of 2 readings: ")) << titles[4];
  EXPECT_EQ(svg.numbers("//svg:g[@class='group']", {}).size(), 1u);
  EXPECT_EQ(svg.numbers("//svg:line[@class='limit']", {"y1"}).size(), 2u);
  // Every point's verdict in words, too.
  EXPECT_NE(titles[0].find(", "), std::string::npos);
}

// A chart of `ids` in file order, rows with one id after another being a
// group; the bores whose index is in `off` lie 60" off Morse 2, outside a
// tolerance of 30".
std::string chart_of(const std::vector<std::string>& ids, const std::vector<std::size_t>& off = {}) {
  static Criteria criteria = [] {
    Criteria c = default_criteria(kInch);
    c.standard = find_standard("Morse 2");
    c.has_tolerance = true;
    c.low = -30;
    c.high = 30;
    return c;
  }();
  const Context context{kInch, criteria};
  RunChart chart;
  Group group;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const bool far = std::find(off.begin(), off.end(), i) != off.end();
    const Bore bore = bore_of(ids[i], {0.600, far ? 1.7069 : 1.6982, 0.675, 0.1588}, context, i + 2);
    if (group.size() > 0 && group.id() != ids[i]) {
      chart.end_bore(group, context);
      group.clear();
    }
    group.add(bore, context);
    chart.add(bore, context);
  }
  chart.end_bore(group, context);
  return chart.svg(context);
}

// The axis names every bore when the ids fit side by side, else every
// n-th and each that does not conform or is in doubt; no two names share a
// place.
TEST(RunChart, TheAxisNamesTheBores) {
  std::vector<std::string> few, many;
  const auto name = [](const char* stem, int i) {
    std::string text = stem;  // appended: GCC 12 warns falsely of a literal + a string
    return text += std::to_string(i);
  };
  for (int i = 1; i <= 20; ++i) few.push_back(name("S", i));
  for (int i = 1; i <= 300; ++i) many.push_back(name("bore-", i));
  {
    const Svg svg(chart_of(few));
    ASSERT_TRUE(svg.parsed());
    EXPECT_EQ(svg.texts("//svg:text[@class='id']"), few);
  }
  const std::vector<std::size_t> off = {17, 18, 150, 299};
  const Svg svg(chart_of(many, off));
  ASSERT_TRUE(svg.parsed());
  const std::vector<std::string> named = svg.texts("//svg:text[@class='id']");
  for (const std::size_t i : off) {
    EXPECT_NE(std::find(named.begin(), named.end(), many[i]), named.end()) << many[i];
  }
  const std::size_t every = (many.size() + RunChart::labels_that_fit() - 1) / RunChart::labels_that_fit();
  std::size_t regular = 0;
  for (std::size_t i = 0; i < many.size(); i += every) {
    regular += std::find(named.begin(), named.end(), many[i]) != named.end();
  }
  EXPECT_GE(regular, many.size() / every - off.size());  // a name that does not conform may take a place
  EXPECT_LE(named.size(), RunChart::labels_that_fit() + off.size());
  std::vector<double> xs;
  for (const auto& x : svg.numbers("//svg:text[@class='id']", {"x"})) xs.push_back(x[0]);
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i] - xs[i - 1], 13.0) << named[i];
}

// A group's readings stand on its band beside their mean; a reading has no
// verdict of its own, the mean has the group's.
TEST(RunChart, AGroupStandsTogetherWithItsMean) {
  const Svg svg(chart_of({"A1", "A2", "A2", "A2", "A3"}, {1, 2, 3}));
  ASSERT_TRUE(svg.parsed());
  const auto bands = svg.numbers("//svg:rect[@class='band']", {"x", "width"});
  ASSERT_EQ(bands.size(), 1u);
  const auto readings = svg.numbers("//svg:g[@class='reading']/svg:line[1]", {"x1"});
  const auto mean = svg.numbers("//svg:g[@class='group']/svg:line[1]", {"x1"});
  ASSERT_EQ(readings.size(), 3u);
  ASSERT_EQ(mean.size(), 1u);
  for (const auto& x : readings) {
    EXPECT_GT(x[0], bands[0][0]);
    EXPECT_LT(x[0], mean[0][0]);  // the mean to their right
  }
  EXPECT_LT(mean[0][0], bands[0][0] + bands[0][1]);
  const std::vector<std::string> titles = svg.texts("//svg:g[@class='reading']/svg:title");
  for (const std::string& t : titles) EXPECT_EQ(t.find("conform"), std::string::npos) << t;
  const std::vector<std::string> mean_title = svg.texts("//svg:g[@class='group']/svg:title");
  ASSERT_EQ(mean_title.size(), 1u);
  EXPECT_TRUE(mean_title[0].starts_with("A2: mean of 3 readings: -")) << mean_title[0];
  EXPECT_TRUE(mean_title[0].ends_with(", does not conform")) << mean_title[0];
}

// Every drawing prints at most 480 points wide, and its type at 8.5 points
// or more, whichever standard it is held to in either unit.
TEST(SectionSvg, PrintsWideEnoughForItsType) {
  for (const StandardTaper& standard : standard_tapers()) {
    for (const bool inch : {true, false}) {
      SCOPED_TRACE(std::string(standard.name) + (inch ? " in" : " mm"));
      const Unit& unit = inch ? kInch : kMillimetre;
      Criteria criteria = default_criteria(unit);
      criteria.standard = &standard;
      const Context context{unit, criteria};
      const SphereReadings readings =
          inch ? SphereReadings{0.600, 1.6982, 0.675, 0.1588} : SphereReadings{32, 76, 40, -8};
      const Svg svg(section_svg(bore_of("1", readings, context), context));
      ASSERT_TRUE(svg.parsed());
      const auto root = svg.numbers("/svg:svg", {"width", "font-size"});
      const std::string view = svg.texts("/svg:svg/@viewBox").front();
      const double user_width = std::strtod(view.c_str() + view.find(' ', view.find(' ') + 1), nullptr);
      const double points = root[0][0] / user_width;  // the width is in points
      EXPECT_LE(root[0][0], 480.05);
      EXPECT_GE(root[0][1] * points, 8.49);
      for (const auto& size : svg.numbers("//svg:text[@font-size]", {"font-size"})) EXPECT_GE(size[0] * points, 8.49);
      // And the type leaves room for the bore: its walls print at least 60
      // points (21 mm) high, not a speck beside its words.
      const auto walls = svg.numbers("//svg:line[@class='wall']", {"y1", "y2"});
      ASSERT_EQ(walls.size(), 2u);
      EXPECT_GT((walls[0][1] - walls[0][0]) * points, 60);
    }
  }
}

// taper-report writes the drawings where it is told, and rsvg-convert
// renders them.
TEST(TaperReportSvg, WrittenAndRendered) {
  const std::string dir = ::testing::TempDir() + "taper-svg-" + std::to_string(::getpid());
  const std::string section = dir + "-section.svg", chart = dir + "-chart.svg";
  auto run = taper::testing::run_program(TAPER_REPORT_PATH, "",
                                         "--svg '" + section + "' --standard 'Morse 2' 0.600 1.6982 0.675 0.1588");
  EXPECT_EQ(run.status, 0);
  run = taper::testing::run_program(TAPER_REPORT_PATH, "A,0.6,1.6982,0.675,0.1588\nB,0.6,1.699,0.675,0.159\n",
                                    "--batch - --svg '" + chart + "' --standard 'Morse 2' --tolerance 30");
  EXPECT_EQ(run.status, 0);
  run = taper::testing::run_program(TAPER_REPORT_PATH, "", "--svg /nonexistent/x.svg 0.6 1.6982 0.675 0.1588");
  EXPECT_EQ(run.err, "taper-report: cannot write '/nonexistent/x.svg': No such file or directory\n");
  EXPECT_EQ(run.status, 1);
  if (std::system("command -v rsvg-convert >/dev/null") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin)";
  }
  for (const std::string& file : {section, chart}) {
    EXPECT_EQ(std::system(("rsvg-convert '" + file + "' -o '" + file + ".png'").c_str()), 0) << file;
  }
}

}  // namespace
}  // namespace taper
