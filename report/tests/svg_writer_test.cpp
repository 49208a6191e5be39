// The drawings read back through a real XML parser: the geometry they show
// must be the bore's, and a user's text must stay text.
#include "report/writers/drawings.hpp"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "report/tests/feed.hpp"
#include "taper/tests/run_program.hpp"

namespace taper {
namespace {

// A parsed SVG document and the attributes of the elements an XPath finds.
class Svg {
 public:
  explicit Svg(const std::string& text)
      : document_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "drawing.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                  xmlFreeDoc) {}
  bool parsed() const { return document_ != nullptr; }

  // For each element found, the numbers of the named attributes.
  std::vector<std::vector<double>> numbers(const char* xpath, std::vector<const char*> attributes) const {
    std::vector<std::vector<double>> found;
    for (xmlNodePtr node : nodes(xpath)) {
      std::vector<double> values;
      for (const char* name : attributes) {
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
        values.push_back(value != nullptr ? std::strtod(reinterpret_cast<const char*>(value), nullptr) : std::nan(""));
        xmlFree(value);
      }
      found.push_back(values);
    }
    return found;
  }

  // The text content of each element found.
  std::vector<std::string> texts(const char* xpath) const {
    std::vector<std::string> found;
    for (xmlNodePtr node : nodes(xpath)) {
      xmlChar* content = xmlNodeGetContent(node);
      found.emplace_back(reinterpret_cast<const char*>(content));
      xmlFree(content);
    }
    return found;
  }

 private:
  std::vector<xmlNodePtr> nodes(const char* xpath) const {
    std::vector<xmlNodePtr> found;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(document_.get()),
                                                                            xmlXPathFreeContext);
    xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>("svg"),
                       reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/svg"));
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context.get()), xmlXPathFreeObject);
    if (result != nullptr && result->nodesetval != nullptr) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) found.push_back(result->nodesetval->nodeTab[i]);
    }
    return found;
  }
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document_;
};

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
      EXPECT_NEAR((s[1] - s[2] - y_face) / S, tops[i], 1e-4);       // its top at its depth
      EXPECT_NEAR(s[0], (walls[0][0] + walls[1][0]) / 2, 1e-3);     // on the axis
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
            std::string::npos) << all;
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
    if (group.size() > 0 && group.id() != id) group.clear();
    group.add(bore, context);
    chart.add(bore, context);
  }
  chart.add(group, context);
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
