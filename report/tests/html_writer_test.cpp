// The inspection record read back as a program reads it: it must parse,
// carry the very figures of the CSV report and keep a user's text as text.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "report/input/csv_reader.hpp"
#include "report/tests/batches.hpp"
#include "report/tests/files.hpp"
#include "report/tests/sanitizers.hpp"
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
  for (const char* key : {"d1",
                          "h1",
                          "d2",
                          "h2",
                          "half_angle_deg",
                          "included_angle_deg",
                          "ratio",
                          "taper_per_unit",
                          "one_in",
                          "taper_per_foot",
                          "face_diameter",
                          "contact_depth_small",
                          "contact_depth_large",
                          "depth_sensitivity_arcsec",
                          "diameter_sensitivity_arcsec",
                          "u_half_angle_arcsec",
                          "U_included_angle_arcsec",
                          "budget_depths",
                          "budget_diameters",
                          "U_taper_per_unit",
                          "standard_included_angle_deg",
                          "deviation_arcsec",
                          "gauge_line_depth",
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
  const auto html =
      run_program(TAPER_REPORT_PATH, "A <b>&amp;\",0.6,1.6982,0.675,0.1588\n",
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

// SOURCE_DATE_EPOCH dates a record up to the last second of the year 9999;
// beyond it a year would need five digits, or wrap round below year 0.
TEST(HtmlRecord, SourceDateEpochUpToTheYear9999) {
  struct Case {
    int line;
    const char* epoch;
    const char* datetime;  // nullptr for a refusal
  };
  const Case kCases[] = {
      {__LINE__, "253402300799", "9999-12-31T23:59:59Z"},
      {__LINE__, "253402300800", nullptr},
      {__LINE__, "67768036191676799", nullptr},  // gmtime's last year, -2147481749 as printed
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(
        "/usr/bin/env", "", std::string("SOURCE_DATE_EPOCH=") + c.epoch + " " TAPER_REPORT_PATH " -f html " + kMorse2);
    if (c.datetime != nullptr) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(find(run.out, "//h:time/@datetime").front(), c.datetime);
      continue;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("taper-report: invalid SOURCE_DATE_EPOCH '") + c.epoch +
                           "' (seconds since 1970, up to the end of the year 9999)\n"
                           "Try 'taper-report --help' for more information.\n");
  }
}

TEST(HtmlRecord, TheSameBytesForTheSameDate) {
  const std::string args = "-f html " + kHold + kMorse2;
  const auto first = run_program(TAPER_REPORT_PATH, "", "--date 2026-12-22T08:00:00Z " + args);
  const auto again = run_program(TAPER_REPORT_PATH, "", "--date 2026-12-22T08:00:00Z " + args);
  EXPECT_EQ(first.out, again.out);
  const struct {
    const char* epoch;
    const char* date;  // nullptr: refused
  } kEpochs[] = {{"0", "1970-01-01T00:00:00Z"},
                 {"86400", "1970-01-02T00:00:00Z"},
                 {"-1", nullptr},
                 {"soon", nullptr},
                 {"''", nullptr}};
  for (const auto& e : kEpochs) {
    SCOPED_TRACE(e.epoch);
    const auto run =
        run_program("/usr/bin/env", "", std::string("SOURCE_DATE_EPOCH=") + e.epoch + " " TAPER_REPORT_PATH " " + args);
    if (e.date != nullptr) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(find(run.out, "//h:time/@datetime"), std::vector<std::string>{e.date});
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_TRUE(run.err.starts_with("taper-report: invalid SOURCE_DATE_EPOCH ")) << run.err;
    }
  }
  // Only the record has a date of the run: other reports do not need it.
  const auto text = run_program("/usr/bin/env", "", "SOURCE_DATE_EPOCH=soon " TAPER_REPORT_PATH " " + kMorse2);
  EXPECT_EQ(text.status, 0) << text.err;
  const auto bad_date = run_program(TAPER_REPORT_PATH, "", "--date 22/12/2026 " + args);
  EXPECT_EQ(bad_date.err, "taper-report: invalid --date '22/12/2026' (ISO 8601, such as 2026-12-22T14:05:00Z)\n" +
                              std::string("Try 'taper-report --help' for more information.\n"));
}

TEST(HtmlRecord, BatchSummaryNamesRefusedRows) {
  const std::string path = ::testing::TempDir() + "record-" + std::to_string(::getpid()) + ".html";
  const auto run =
      run_program(TAPER_REPORT_PATH, "A,0.600,1.6982,0.675,0.1588\nB,0.6,x,0.675,0.16\nC,0.600,1.6990,0.675,0.1590\n",
                  "--batch - -f html --date 2026-12-22 --output '" + path + "' " + kHold);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");  // the record went into its file
  std::ifstream file(path);
  const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(find(page, "//h:ul[@class='refused']/h:li"), std::vector<std::string>{"Line 2, id B: 'x' is not a number"});
  EXPECT_EQ(find(page, "//h:section[@class='bore']").size(), 2u);  // a block for each bore reported
  EXPECT_EQ(find(page, "//*[local-name()='svg']").size(), 3u);     // the run chart and two sections
}

// An id of any length is written whole into the record and the drawings,
// and every page and drawing stays well-formed XML.
TEST(HtmlRecord, LongIdsKeepEveryPageWellFormed) {
  const std::string drawing = ::testing::TempDir() + "taper-long-" + std::to_string(::getpid()) + ".svg";
  for (const std::size_t length : {2000u, 60000u}) {
    SCOPED_TRACE(length);
    const std::string id(length, 'A');
    const std::string row = id + ",0.6,1.6982,0.675,0.1588\n";
    const auto batch =
        run_program(TAPER_REPORT_PATH, row + row,
                    "-f html --date 2026-01-01 --batch - --standard 'Morse 2' --details all --svg '" + drawing + "'");
    EXPECT_EQ(batch.status, 0) << batch.err;
    const std::vector<std::string> ids = find(batch.out, "//h:table[@class='bores']/h:tbody/h:tr/h:td[1]");
    ASSERT_EQ(ids.size(), 1u);  // one line for the bore: its two rows are a group
    EXPECT_EQ(ids[0], id);
    std::ifstream chart(drawing, std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(chart)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(find(svg, "/*").empty()) << "the run chart";
    // The bore's section names it whole.
    const std::vector<std::string> texts = find(batch.out, "//*[local-name()='svg']/*[local-name()='text'][2]");
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "Bore " + id +
                             ". Readings in in; drawn 1 in = 200 user units. "
                             "taper-report " TAPER_VERSION),
              1);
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

// A group's rows show no verdict of their own: the table of bores has one
// line for the group, its block a line per reading without one; the group
// and a row alone under its id have theirs.
TEST(HtmlRecord, OnlyTheGroupHasAVerdict) {
  const auto html = run_program(TAPER_REPORT_PATH,
                                "A5,0.600,1.6982,0.675,0.1588\nA5,0.600,1.6990,0.675,0.1590\n"
                                "A6,0.600,1.6982,0.675,0.1560\n",
                                "--batch - -f html --date 2026-12-22 --standard 'Morse 2' --tolerance=-30:20 "
                                "--details all");
  EXPECT_EQ(html.status, 4);
  EXPECT_EQ(find(html.out, "//h:table[@class='bores']/h:tbody/h:tr/h:td[7]"),
            (std::vector<std::string>{"conforms", "in doubt"}));
  const std::vector<std::string> blocks = find(html.out, "//h:section[@class='bore']");
  ASSERT_EQ(blocks.size(), 1u);  // A6
  EXPECT_NE(blocks[0].find("Verdict"), std::string::npos);
  EXPECT_EQ(find(html.out, "//h:section[@class='group']//h:table[@class='readings']/h:tbody/h:tr").size(), 2u);
  EXPECT_TRUE(find(html.out, "//h:section[@class='group']//h:table[@class='readings']//h:strong").empty());
  EXPECT_EQ(find(html.out, "//h:section[@class='group']//h:strong[contains(@class,'verdict')]"),
            std::vector<std::string>{"conforms"});  // -1.8" +- 20.4" lies within
}

}  // namespace

namespace taper {
namespace {

using taper::testing::run_program;

const char kBatch[] =
    "id,d1,h1,d2,h2\n"
    "A1,0.600,1.6982,0.675,0.1588\n"  // line 2: conforms to Morse 2 within 30"
    "A2,0.600,1.7080,0.675,0.1588\n"  // lines 3 to 5: a group that does not conform
    "A2,0.600,1.7081,0.675,0.1588\n"
    "A2,0.600,1.7079,0.675,0.1588\n"
    "B9,0.600,1.69x2,0.675,0.1588\n"   // line 6: refused, with its id
    "0.600,1.6982,0.675\n"             // line 7: refused, without one
    "A3,0.600,1.6950,0.675,0.1588\n";  // line 8: in doubt
const std::string kHeld = " --batch - -f html --date 2026-12-22 --standard 'Morse 2' --tolerance 30";

// A batch's record reads as it prints: the headline of what was refused,
// the summary and the chart, one line per bore, then the blocks that
// --details asks for, then the signatures.
TEST(HtmlRecord, BatchSummaryFirstThenOneLinePerBore) {
  const auto run = run_program(TAPER_REPORT_PATH, kBatch, kHeld);
  EXPECT_EQ(run.status, 1);  // rows refused
  const std::string& page = run.out;
  EXPECT_EQ(find(page, "//h:section[@class='incomplete']/h:h2"),
            std::vector<std::string>{"INCOMPLETE: 2 rows refused"});
  EXPECT_EQ(find(page, "//h:ul[@class='refused']/h:li"),
            (std::vector<std::string>{"Line 6, id B9: '1.69x2' is not a number",
                                      "Line 7: expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found 3"}));
  const auto column = [&](int i) {
    return find(page, ("//h:table[@class='bores']/h:tbody/h:tr/h:td[" + std::to_string(i) + "]").c_str());
  };
  EXPECT_EQ(column(1), (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(column(2), (std::vector<std::string>{"2", "3\u20135", "8"}));
  EXPECT_EQ(column(3), (std::vector<std::string>{"1", "3", "1"}));
  EXPECT_EQ(column(7), (std::vector<std::string>{"conforms", "does not conform", "in doubt"}));
  const std::size_t at[] = {page.find("<section class=\"incomplete\">"),
                            page.find("<section class=\"summary\">"),
                            page.find("<svg"),
                            page.find("<table class=\"bores\">"),
                            page.find("<section class=\"details\">"),
                            page.find("<footer class=\"signatures\">")};
  for (std::size_t i = 1; i < std::size(at); ++i) {
    EXPECT_LT(at[i - 1], at[i]) << i;
    EXPECT_NE(at[i], std::string::npos) << i;
  }
  EXPECT_EQ(find(page, "//h:tr[h:th='Bores reported']/h:td"), std::vector<std::string>{"3"});
}

TEST(HtmlRecord, DetailsChooseTheBoresShownInFull) {
  const struct {
    int line;
    const char* details;
    std::vector<std::string> headings;
  } kCases[] = {
      {__LINE__, "", {"Group A2: 3 readings of one bore (lines 3\u20135)", "Bore A3 (line 8)"}},  // failing
      {__LINE__, " --details failing", {"Group A2: 3 readings of one bore (lines 3\u20135)", "Bore A3 (line 8)"}},
      {__LINE__,
       " --details all",
       {"Bore A1 (line 2)", "Group A2: 3 readings of one bore (lines 3\u20135)", "Bore A3 (line 8)"}},
      {__LINE__, " --details none", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, kBatch, kHeld + c.details);
    EXPECT_EQ(find(run.out, "//h:section[@class='details']/h:section/h:h2"), c.headings);
    // A group's block has a line for each of its readings and the drawing
    // of the first.
    if (c.headings.size() > 1) {
      EXPECT_EQ(find(run.out, "//h:section[@class='group']//h:table[@class='readings']/h:tbody/h:tr/h:td[1]"),
                (std::vector<std::string>{"3", "4", "5"}));
    }
  }
}

// The summary's smallest, mean and largest deviation take one value per
// bore, a group's mean for a group, as the JSON report gives them.
TEST(HtmlRecord, SummarySpreadCountsAGroupOnce) {
  const auto html = run_program(TAPER_REPORT_PATH, kBatch, kHeld);
  const auto json = run_program(TAPER_REPORT_PATH, kBatch, " --batch - -f json --standard 'Morse 2' --tolerance 30");
  std::vector<double> bores;  // A1, the group A2, A3
  std::istringstream lines(json.out);
  for (std::string line; std::getline(lines, line);) {
    const auto object = nlohmann::json::parse(line);
    const bool in_group = object["id"] == "A2";
    if (in_group == object.contains("group")) bores.push_back(object["deviation_arcsec"]);
  }
  ASSERT_EQ(bores.size(), 3u);
  const std::vector<std::string> shown = find(html.out, "//h:table[@class='summary']//h:data/@value");
  ASSERT_EQ(shown.size(), 3u);
  // The JSON group's deviation is the mean of its rows', the record's the
  // mean's: they agree to rounding.
  EXPECT_NEAR(std::strtod(shown[0].c_str(), nullptr), *std::min_element(bores.begin(), bores.end()), 1e-9);
  EXPECT_NEAR(std::strtod(shown[1].c_str(), nullptr), (bores[0] + bores[1] + bores[2]) / 3, 1e-9);
  EXPECT_NEAR(std::strtod(shown[2].c_str(), nullptr), *std::max_element(bores.begin(), bores.end()), 1e-9);
}

// A study's rows are readings of one master under one id: the record and
// its chart show each of them, as the text and the summary count them, its
// deviation from the reference in seconds of arc between the study's
// share of the tolerance, reference +- K T/2; and nothing is judged.
TEST(HtmlRecord, AStudyShowsEveryReadingOfTheMaster) {
  const std::string readings = taper::testing::file_of("master.csv", taper::testing::kMasterReadings);
  const std::string chart = taper::testing::path_of("study-chart.svg");
  const std::string study = " --batch '" + readings + "' --study=type1 --reference=2.86138 --tolerance=30";
  const auto html = run_program(TAPER_REPORT_PATH, "", study + " -f html --svg '" + chart + "'");
  ASSERT_EQ(html.status, 0) << html.err;
  const auto json = run_program(TAPER_REPORT_PATH, "", study + " -f json");
  std::vector<double> deviations;  // of each reading from the reference, seconds of arc
  std::istringstream lines(json.out);
  for (std::string line; std::getline(lines, line);) {
    deviations.push_back((nlohmann::json::parse(line)["included_angle_deg"].get<double>() - 2.86138) * 3600);
  }
  ASSERT_EQ(deviations.size(), 26u);

  const std::vector<std::string> shown = find(html.out, "//h:table[@class='bores']/h:tbody/h:tr/h:td[5]/h:data/@value");
  ASSERT_EQ(shown.size(), 26u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_NEAR(std::strtod(shown[i].c_str(), nullptr), deviations[i], 1e-9) << i;
  }
  EXPECT_EQ(find(html.out, "//h:tr[h:th='Readings of the master']/h:td"), std::vector<std::string>{"26"});
  EXPECT_TRUE(find(html.out, "//h:tr[h:th='Bores that conform']").empty());
  EXPECT_EQ(html.out.find("ISO 14253-1"), std::string::npos);
  EXPECT_TRUE(find(html.out, "//h:body//*[contains(., 'conform') or contains(., 'in doubt')]").empty());

  const std::string drawing = taper::testing::read_file(chart);
  const std::vector<std::string> titles = find(drawing, "//*[local-name()='g'][@class='bore']/*[local-name()='title']");
  ASSERT_EQ(titles.size(), 26u);
  char first[64];
  std::snprintf(first, sizeof first, "M (line 1): %+.1f\" \u00b1 ", deviations[0]);
  EXPECT_TRUE(titles[0].starts_with(first)) << titles[0];
  // The band at +-K T/2 = +-0.2 * 60" / 2, not the tolerance's +-30".
  const std::vector<std::string> words = find(drawing, "//*[local-name()='text']");
  for (const char* label : {"+6\u2033", "-6\u2033", "+K T/2"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), label), words.end()) << label;
  }
  for (const char* verdict : {"conforms", "upper limit", "in doubt"}) {
    EXPECT_EQ(std::find(words.begin(), words.end(), verdict), words.end()) << verdict;
  }

  // A standard beside the study judges each reading in the text and the
  // counts, not in the record or on the chart.
  const auto beside = run_program(TAPER_REPORT_PATH, "", study + " --standard MT2 -f html --svg '" + chart + "'");
  EXPECT_TRUE(find(beside.out, "//h:body//*[contains(., 'conform') or contains(., 'in doubt')]").empty());
  const std::string judged = taper::testing::read_file(chart);
  EXPECT_EQ(judged.find("conform"), std::string::npos);
  EXPECT_EQ(judged.find("in doubt"), std::string::npos);
}

// Whom the record is for and what it was measured with stand in its header
// when given and only then; every record ends with the signature lines.
TEST(HtmlRecord, HeaderFieldsAndSignatures) {
  const std::string all =
      "--customer 'Acme <Tools>' --order 'PO 1' --part 'Socket 7' --drawing '4711 rev C' --operator 'A. M.' "
      "--spheres-id 'SP-3' --gauge-id 'DG-12' ";
  const struct {
    int line;
    std::string args;
    std::vector<std::string> names;
  } kCases[] = {
      {__LINE__,
       all + kMorse2,
       {"Customer", "Order", "Part", "Drawing", "Operator", "Date", "Spheres", "Depth gauge", "Unit", "Tool"}},
      {__LINE__, kMorse2, {"Date", "Unit", "Tool"}},
      {__LINE__, kHold + kMorse2, {"Date", "Unit", "Standard", "Tolerance", "Tool"}},
      {__LINE__,
       all + "--batch -",
       {"Customer", "Order", "Part", "Drawing", "Operator", "Date", "Spheres", "Depth gauge", "Unit", "Tool"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run =
        run_program(TAPER_REPORT_PATH, "A1,0.600,1.6982,0.675,0.1588\n", "-f html --date 2026-12-22 " + c.args);
    EXPECT_EQ(find(run.out, "//h:dl[@class='header']/h:dt"), c.names);
    EXPECT_EQ(find(run.out, "//h:footer[@class='signatures']/h:p"),
              (std::vector<std::string>{"Measured by", "Checked by", "Date"}));
    EXPECT_TRUE(find(run.out, "//h:footer[@class='signatures']/following::text()[normalize-space()]").empty());
    if (c.names.size() > 5) {
      const std::vector<std::string> values = find(run.out, "//h:dl[@class='header']/h:dd");
      for (const char* value : {"Acme <Tools>", "PO 1", "Socket 7", "4711 rev C", "A. M.", "SP-3", "DG-12"}) {
        EXPECT_NE(std::find(values.begin(), values.end(), value), values.end()) << value;
      }
    }
  }
}

// A record shows a length with the decimals of the unit's resolution step;
// its data element and the CSV keep the shortest round-trip text.
TEST(HtmlRecord, LengthsWithTheDecimalsOfTheUnitsStep) {
  const struct {
    int line;
    std::string args;
    const char* face;
  } kCases[] = {
      {__LINE__, kMorse2, "0.7000 in"},
      {__LINE__, " --unit mm -- 32 76 40 -8", "41.252 mm"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto html = run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22" + c.args);
    const auto csv = run_program(TAPER_REPORT_PATH, "", "-f csv" + c.args);
    const std::string row = "//h:tr[h:th='Diameter at depth 0']/h:td";
    EXPECT_EQ(find(html.out, row.c_str()), std::vector<std::string>{c.face});
    EXPECT_EQ(find(html.out, (row + "/h:data/@value").c_str()),
              std::vector<std::string>{csv_row(csv.out)["face_diameter"]});
  }
}

// The record names the bores beyond the control limits after the
// process's table, which counts them.
TEST(HtmlRecord, NamesTheBoresBeyondTheControlLimits) {
  const auto run = run_program(TAPER_REPORT_PATH, taper::testing::kCapabilityBatch,
                               "--batch - -f html --date 2026-12-22 --standard 'Morse 2' --tolerance=-30:20");
  EXPECT_EQ(find(run.out, "//h:tr[h:th='Beyond the limits']/h:td"), std::vector<std::string>{"1 bore, named below"});
  EXPECT_EQ(find(run.out, "//h:p[@class='beyond']"), std::vector<std::string>{"Beyond the control limits: P20"});
  const auto none = run_program(TAPER_REPORT_PATH, taper::testing::kShortBatch,
                                "--batch - -f html --date 2026-12-22 --standard 'Morse 2' --tolerance=-30:20");
  EXPECT_TRUE(find(none.out, "//h:p[@class='beyond']").empty());
}

// One run of taper-report on the rows of `input`, its standard output
// thrown away: its exit status, its peak resident memory in KiB and what it
// said. With `file_size`, no file it writes may grow beyond that many
// bytes (a write beyond fails as on a full disk).
struct Limited {
  int status;
  long peak_kib;
  std::string err;
};
Limited run_limited(const std::string& input, const std::vector<std::string>& args, rlim_t file_size = RLIM_INFINITY) {
  const std::string err = input + ".err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen(input.c_str(), "r", stdin) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen(err.c_str(), "w", stderr) == nullptr) {
      ::_exit(126);
    }
    const rlimit limit{file_size, file_size};
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char*> argv{const_cast<char*>(TAPER_REPORT_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TAPER_REPORT_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  Limited run{-1, -1, ""};
  if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
    run.peak_kib = usage.ru_maxrss;
  }
  std::ifstream said(err);
  run.err.assign(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
  std::remove(err.c_str());
  return run;
}

// A file of `n` rows of Morse 2 sockets, more than half out of 30".
std::string rows_file(int n) {
  const std::string path = ::testing::TempDir() + "taper-rows-" + std::to_string(::getpid()) + "-" + std::to_string(n);
  std::ofstream file(path);
  for (int i = 1; i <= n; ++i) {
    file << "bore-" << i << ",0.600," << 1.6982 + (i % 97) * 1e-4 << ",0.675," << 0.1588 + (i % 89) * 1e-4 << "\n";
  }
  return path;
}

const std::vector<std::string> kRecordOfAll = {"--batch",     "-",  "-f",        "html", "--standard", "Morse 2",
                                               "--tolerance", "30", "--details", "all",  "-q"};

// The record of a batch takes the memory of one bore, however long the
// batch: its lines, blocks and chart wait in temporary files.
TEST(HtmlRecord, MemoryDoesNotGrowWithTheBatch) {
#if defined(TAPER_TESTS_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#endif
  // On one core: the rows figured ahead on more take the memory of the
  // jobs, which the batch tests measure.
  std::vector<std::string> args = kRecordOfAll;
  args.push_back("--jobs=1");
  const std::string small = rows_file(200), large = rows_file(8000);
  const Limited few = run_limited(small, args), many = run_limited(large, args);
  EXPECT_EQ(few.status, 3);
  EXPECT_EQ(many.status, 3);
  ASSERT_GT(few.peak_kib, 0);
  EXPECT_LE(static_cast<double>(many.peak_kib), 1.5 * static_cast<double>(few.peak_kib))
      << few.peak_kib << " KiB against " << many.peak_kib << " KiB";
  std::remove(small.c_str());
  std::remove(large.c_str());
}

// What waits for the end and cannot be written (here a temporary file
// that may not grow past 64 KiB) fails the run: a record is never short
// without saying so.
TEST(HtmlRecord, ALostTemporaryFileFailsTheRun) {
  const std::string rows = rows_file(500);
  const Limited run = run_limited(rows, kRecordOfAll, 64 * 1024);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("taper-report: temporary file: write: File too large\n"))
      << run.err;  // then the counts
  std::remove(rows.c_str());
}

}  // namespace
}  // namespace taper
