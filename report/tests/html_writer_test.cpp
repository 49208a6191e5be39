// The inspection record read back as a program reads it: it must parse,
// carry the very figures of the CSV report and keep a user's text as text.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/input/csv_reader.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::run_program;

// The texts that an XPath finds in an XHTML page.
std::vector<std::string> find(const std::string& page, const char* xpath) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(page.data(), static_cast<int>(page.size()), "record.html", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  std::vector<std::string> found;
  if (doc == nullptr) {
    ADD_FAILURE() << "the page does not parse";
    return found;
  }
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                          xmlXPathFreeContext);
  xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>("h"),
                     reinterpret_cast<const xmlChar*>("http://www.w3.org/1999/xhtml"));
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context.get()), xmlXPathFreeObject);
  if (result == nullptr || result->nodesetval == nullptr) return found;
  for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
    xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
    found.emplace_back(reinterpret_cast<const char*>(text));
    xmlFree(text);
  }
  return found;
}

// The CSV report's fields by name, for its first row.
std::map<std::string, std::string> csv_row(const std::string& csv) {
  const int fd = ::memfd_create("csv", 0);
  EXPECT_EQ(::write(fd, csv.data(), csv.size()), static_cast<ssize_t>(csv.size()));
  ::lseek(fd, 0, SEEK_SET);
  taper::CsvReader reader(fd);
  std::map<std::string, std::string> fields;
  EXPECT_EQ(reader.next(), taper::CsvReader::Status::record);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < reader.size(); ++i) names.emplace_back(reader.field(i));
  EXPECT_EQ(reader.next(), taper::CsvReader::Status::record);
  for (std::size_t i = 0; i < reader.size() && i < names.size(); ++i) fields[names[i]] = reader.field(i);
  ::close(fd);
  return fields;
}

const std::string kHold = "--standard 'Morse 2' --tolerance=-10:0 ";
const std::string kMorse2 = " 0.600 1.6982 0.675 0.1588";

TEST(HtmlRecord, HoldsTheFiguresOfTheCsvReport) {
  const auto html = run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22 " + kHold + kMorse2);
  const auto csv = run_program(TAPER_REPORT_PATH, "", "-f csv " + kHold + kMorse2);
  EXPECT_EQ(html.status, 4);  // in doubt
  const std::vector<std::string> values = find(html.out, "//h:data/@value");
  const std::map<std::string, std::string> fields = csv_row(csv.out);
  for (const char* key : {"d1", "h1", "d2", "h2", "half_angle_deg", "included_angle_deg", "ratio", "taper_per_unit",
                          "one_in", "taper_per_foot", "face_diameter", "contact_depth_small", "contact_depth_large",
                          "depth_sensitivity_arcsec", "diameter_sensitivity_arcsec", "u_half_angle_arcsec",
                          "U_included_angle_arcsec", "budget_depths", "budget_diameters", "U_taper_per_unit",
                          "standard_included_angle_deg", "deviation_arcsec", "gauge_line_depth",
                          "identified_gauge_line_depth"}) {
    ASSERT_TRUE(fields.count(key)) << key;
    EXPECT_NE(std::find(values.begin(), values.end(), fields.at(key)), values.end()) << key << " " << fields.at(key);
  }
  // The verdict in words, and taper's own result lines as it prints them.
  EXPECT_EQ(find(html.out, "//h:strong[contains(@class,'verdict')]").front(), "in doubt");
  EXPECT_EQ(find(html.out, "//h:pre[@class='results']").front(),
            "Taper half angle = 1.4307 deg = 0.0250 in/in\nTaper included angle = 2.8615 deg = 0.0499 in/in\n");
  EXPECT_EQ(find(html.out, "//*[local-name()='svg']").size(), 1u);  // the section, inline
  EXPECT_TRUE(find(html.out, "//h:script").empty());
  EXPECT_EQ(html.out.find("http://www.w3.org/1999/xhtml\" lang"), html.out.find("http"));  // no other resource
}

TEST(HtmlRecord, UsersTextStaysText) {
  const auto html = run_program(TAPER_REPORT_PATH, "A <b>&amp;\",0.6,1.6982,0.675,0.1588\n",
                                "-f html --batch - --date 2026-12-22 --operator '" + std::string("<i>O'\"'\"'Neil</i> & co") +
                                    "' --part \"" + "<script>alert('x')</script> & co" + "\"");
  ASSERT_EQ(html.status, 0) << html.err;
  EXPECT_TRUE(find(html.out, "//h:script").empty());
  EXPECT_TRUE(find(html.out, "//h:i").empty());
  const std::vector<std::string> header = find(html.out, "//h:dl[@class='header']/h:dd");
  EXPECT_NE(std::find(header.begin(), header.end(), "<i>O'Neil</i> & co"), header.end());
  EXPECT_NE(std::find(header.begin(), header.end(), "<script>alert('x')</script> & co"), header.end());
  EXPECT_EQ(find(html.out, "//h:table[@class='bores']//h:td").front(), "A <b>&amp;\"");
}

TEST(HtmlRecord, TheSameBytesForTheSameDate) {
  const std::string args = "-f html " + kHold + kMorse2;
  const auto first = run_program(TAPER_REPORT_PATH, "", "--date 2026-12-22T08:00:00Z " + args);
  const auto again = run_program(TAPER_REPORT_PATH, "", "--date 2026-12-22T08:00:00Z " + args);
  EXPECT_EQ(first.out, again.out);
  const auto fixed = run_program("/usr/bin/env", "", "SOURCE_DATE_EPOCH=86400 " TAPER_REPORT_PATH " " + args);
  EXPECT_EQ(find(fixed.out, "//h:time/@datetime").front(), "1970-01-02T00:00:00Z");
  const auto bad = run_program("/usr/bin/env", "", "SOURCE_DATE_EPOCH=soon " TAPER_REPORT_PATH " " + args);
  EXPECT_EQ(bad.status, 2);
  const auto bad_date = run_program(TAPER_REPORT_PATH, "", "--date 22/12/2026 " + args);
  EXPECT_EQ(bad_date.err,
            "taper-report: invalid --date '22/12/2026' (ISO 8601, such as 2026-12-22T14:05:00Z)\n" +
                std::string("Try 'taper-report --help' for more information.\n"));
}

TEST(HtmlRecord, BatchSummaryNamesRefusedRows) {
  const std::string path = ::testing::TempDir() + "record-" + std::to_string(::getpid()) + ".html";
  const auto run = run_program(TAPER_REPORT_PATH,
                               "A,0.600,1.6982,0.675,0.1588\nB,0.6,x,0.675,0.16\nC,0.600,1.6990,0.675,0.1590\n",
                               "--batch - -f html --date 2026-12-22 --output '" + path + "' " + kHold);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");  // the record went into its file
  std::ifstream file(path);
  const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(find(page, "//h:ul[@class='refused']/h:li"), std::vector<std::string>{"Line 2: 'x' is not a number"});
  EXPECT_EQ(find(page, "//h:section[@class='bore']").size(), 2u);  // a block for each bore reported
  EXPECT_EQ(find(page, "//*[local-name()='svg']").size(), 3u);                     // the run chart and two sections
}

// An id of any length is written whole into the record and the drawings,
// and every page and drawing stays well-formed XML.
TEST(HtmlRecord, LongIdsKeepEveryPageWellFormed) {
  const std::string drawing = ::testing::TempDir() + "taper-long-" + std::to_string(::getpid()) + ".svg";
  for (const std::size_t length : {2000u, 60000u}) {
    SCOPED_TRACE(length);
    const std::string id(length, 'A');
    const std::string row = id + ",0.6,1.6982,0.675,0.1588\n";
    const auto batch = run_program(TAPER_REPORT_PATH, row + row,
                                   "-f html --date 2026-01-01 --batch - --standard 'Morse 2' --svg '" + drawing + "'");
    EXPECT_EQ(batch.status, 0) << batch.err;
    const std::vector<std::string> ids = find(batch.out, "//h:table[@class='bores']/h:tbody/h:tr/h:td[1]");
    ASSERT_EQ(ids.size(), 3u);  // two rows and their group
    EXPECT_EQ(ids[0], id);
    std::ifstream chart(drawing, std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(chart)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(find(svg, "/*").empty()) << "the run chart";
    // Each bore's section names it whole.
    const std::vector<std::string> texts = find(batch.out, "//*[local-name()='svg']/*[local-name()='text'][2]");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Bore " + id + ". Readings in in; drawn 1 in = 200 user units. "
                                                     "taper-report " TAPER_VERSION),
              2);
  }
  std::remove(drawing.c_str());
}

}  // namespace

namespace {

// The readings in the record as they were entered, each that was not
// entered marked in its row.
TEST(HtmlRecord, ReadingsAsEnteredAndDefaultsMarked) {
  const auto html = run_program(TAPER_REPORT_PATH, "0.600\n\n\n+0.1588\n", "-f html --date 2026-12-22");
  ASSERT_EQ(html.status, 0) << html.err;
  const char* const kRows = "//h:table[h:thead/h:tr/h:th='Reading']/h:tbody/h:tr";
  EXPECT_EQ(find(html.out, (std::string(kRows) + "/h:td[1]").c_str()),
            (std::vector<std::string>{"0.600 in", "2 in default, not measured", "0.75 in default, not measured",
                                      "+0.1588 in"}));
  EXPECT_EQ(find(html.out, (std::string(kRows) + "/h:td[1]/h:data/@value").c_str()),
            (std::vector<std::string>{"0.6", "2", "0.75", "0.1588"}));
  EXPECT_EQ(find(html.out, "//h:em[@class='defaulted']").size(), 2u);
  const auto typed = run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22" + kMorse2);
  EXPECT_TRUE(find(typed.out, "//h:em[@class='defaulted']").empty());
  EXPECT_EQ(find(typed.out, (std::string(kRows) + "/h:td[1]").c_str()).front(), "0.600 in");
}

TEST(HtmlRecord, ResultLinesInTheReadingsUnit) {
  const auto html = run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22 --unit mm -- 32 76 40 -8");
  EXPECT_EQ(find(html.out, "//h:pre[@class='results']").front(),
            "Taper half angle = 2.8660 deg = 0.0500 mm/mm\nTaper included angle = 5.7320 deg = 0.1000 mm/mm\n");
}

// A group's rows show no verdict of their own, in the table of bores or in
// their blocks; the group and a row alone under its id do.
TEST(HtmlRecord, OnlyTheGroupHasAVerdict) {
  const auto html = run_program(TAPER_REPORT_PATH,
                                "A5,0.600,1.6982,0.675,0.1588\nA5,0.600,1.6990,0.675,0.1590\n"
                                "A6,0.600,1.6982,0.675,0.1560\n",
                                "--batch - -f html --date 2026-12-22 --standard 'Morse 2' --tolerance=-30:20");
  EXPECT_EQ(html.status, 4);
  EXPECT_EQ(find(html.out, "//h:table[@class='bores']/h:tbody/h:tr/h:td[6]"),
            (std::vector<std::string>{"", "", "conforms", "in doubt"}));
  const std::vector<std::string> blocks = find(html.out, "//h:section[@class='bore']");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].find("Verdict"), std::string::npos);
  EXPECT_EQ(blocks[1].find("Verdict"), std::string::npos);
  EXPECT_NE(blocks[2].find("Verdict"), std::string::npos);
  EXPECT_EQ(find(html.out, "//h:section[@class='group']//h:strong[contains(@class,'verdict')]"),
            std::vector<std::string>{"conforms"});  // -1.8" +- 20.4" lies within
}

}  // namespace
