// One table of ids and one label that no output may take for its own
// syntax, through every format: each JSON line and the record and the run
// chart read back by real parsers, the CSV field by field, and the text as
// a terminal would act on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/files.hpp"
#include "report/tests/json_lines.hpp"
#include "report/tests/xml.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::file_of;
using taper::testing::json_lines;
using taper::testing::path_of;
using taper::testing::read_file;
using taper::testing::run_program;
using taper::testing::shell_quoted;
using taper::testing::Xml;

const std::string kReplacement = "\xef\xbf\xbd";  // U+FFFD

struct Hostile {
  int line;
  std::string id;           // as the batch file holds it
  std::string at_terminal;  // in the text report
  std::string as_json;      // read back from JSON
  std::string as_xml;       // read back from the record and the drawings
};

const std::string k60(60, 'N');
const std::string k61(61, 'M');

const Hostile kIds[] = {
    {__LINE__, "a\\b", "a\\\\b", "a\\b", "a\\b"},  // never a JSON escape: a\b is no backspace
    {__LINE__, "Brown & Sharpe <1> \"x\"", "Brown & Sharpe <1> \"x\"", "Brown & Sharpe <1> \"x\"",
     "Brown & Sharpe <1> \"x\""},
    {__LINE__, "c\x1f", "c\\x1f", "c\x1f", "c" + kReplacement},             // a control XML cannot hold
    {__LINE__, "d\xc2\x9f", "d\\xc2\\x9f", "d\xc2\x9f", "d\xc2\x9f"},       // U+009F, a C1 control
    {__LINE__, "e\x9f", "e\\x9f", "e" + kReplacement, "e" + kReplacement},  // the same byte, not UTF-8
    {__LINE__, k60, k60, k60, k60},                                         // ids are never cut
    {__LINE__, k61, k61, k61, k61},
};

// The label, given as the record's part.
const std::string kPart = "p\\q & <r> \"s\" \x1f \xc2\x9f";
const std::string kPartAtTerminal = "p\\\\q & <r> \"s\" \\x1f \\xc2\\x9f";
const std::string kPartAsXml = "p\\q & <r> \"s\" " + kReplacement + " \xc2\x9f";

// Every row is the same bore, next to Brown & Sharpe 1 to 3, whose name
// stands in each bore's table of the nearest standards. The last two rows
// are refused with a text of 60 and of 61 characters.
std::string hostile_batch() {
  std::string rows;
  for (const Hostile& h : kIds) {
    std::string field = "\"";
    for (const char c : h.id) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    rows += field + "\",0.600,1.9895,0.675,0.1588\n";
  }
  rows += "X," + k60 + ",1.9895,0.675,0.1588\n";
  rows += "Y," + k61 + ",1.9895,0.675,0.1588\n";
  return rows;
}
const std::string kRefused60 = "'" + k60 + "' is not a number";
const std::string kRefused61 = "'" + k61.substr(0, 60) + "...' is not a number";

// What a terminal would act on: a control code (but the line end), DEL, a
// C1 control or a byte that starts no UTF-8 sequence. Returns the offset
// of the first, or npos.
std::size_t first_unsafe_byte(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80                    ? 1
                         : byte >= 0xc2 && byte <= 0xdf ? 2
                         : byte >= 0xe0 && byte <= 0xef ? 3
                         : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return i;
    for (std::size_t j = 1; j < length; ++j) {
      if ((static_cast<unsigned char>(text[i + j]) & 0xc0) != 0x80) return i;
    }
    if ((byte < 0x20 && byte != '\n') || byte == 0x7f) return i;
    if (byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) return i;
    i += length;
  }
  return std::string::npos;
}

// The first field of each record of a CSV text after its header, quotes
// and doubled quotes undone.
std::vector<std::string> first_fields(const std::string& csv) {
  std::vector<std::string> fields;
  std::size_t at = csv.find('\n') + 1;
  while (at < csv.size()) {
    std::string field;
    if (csv[at] == '"') {
      for (++at; at < csv.size(); ++at) {
        if (csv[at] == '"' && at + 1 < csv.size() && csv[at + 1] == '"') {
          field += '"';
          ++at;
        } else if (csv[at] == '"') {
          ++at;
          break;
        } else {
          field += csv[at];
        }
      }
    } else {
      const std::size_t end = csv.find_first_of(",\n", at);
      field = csv.substr(at, end - at);
      at = end;
    }
    fields.push_back(field);
    // To the end of the record: no later field holds a line break here.
    at = csv.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return fields;
}

std::string run_batch(const std::string& format_and_more, int& status, std::string& err) {
  static const std::string batch = file_of("hostile.csv", hostile_batch());
  const auto run = run_program(
      TAPER_REPORT_PATH, "",
      "--date 2026-12-22 --part " + shell_quoted(kPart) + " --batch " + shell_quoted(batch) + " " + format_and_more);
  status = run.status;
  err = run.err;
  return run.out;
}

TEST(HostileNames, TheTextShowsThemAndNothingATerminalActsOn) {
  int status;
  std::string err;
  const std::string out = run_batch("", status, err);
  EXPECT_EQ(status, 1);  // the refused rows
  EXPECT_EQ(first_unsafe_byte(out), std::string::npos) << out;
  EXPECT_EQ(first_unsafe_byte(err), std::string::npos) << err;
  EXPECT_NE(out.find("\nPart                  " + kPartAtTerminal + "\n"), std::string::npos) << out;
  int line = 0;
  for (const Hostile& h : kIds) {
    SCOPED_TRACE(h.line);
    EXPECT_NE(out.find("\nBore " + h.at_terminal + " (line " + std::to_string(++line) + ")\n"), std::string::npos);
  }
  EXPECT_NE(out.find("\n  Brown & Sharpe 1 "), std::string::npos);
  EXPECT_NE(err.find("hostile.csv:8: " + kRefused60 + "\n"), std::string::npos) << err;
  EXPECT_NE(err.find("hostile.csv:9: " + kRefused61 + "\n"), std::string::npos) << err;
}

TEST(HostileNames, EachJsonLineReadsBackAsGiven) {
  int status;
  std::string err;
  const std::vector<nlohmann::json> rows = json_lines(run_batch("-f json", status, err));
  ASSERT_EQ(rows.size(), std::size(kIds));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kIds[i].line);
    EXPECT_EQ(rows[i]["id"].get<std::string>(), kIds[i].as_json);
    EXPECT_EQ(rows[i]["part"].get<std::string>(), kPart);
    EXPECT_EQ(rows[i]["nearest"][0]["name"].get<std::string>(), "Brown & Sharpe 1");
  }
}

TEST(HostileNames, EachCsvFieldReadsBackAsGiven) {
  int status;
  std::string err;
  const std::string out = run_batch("-f csv", status, err);
  const std::vector<std::string> ids = first_fields(out);
  ASSERT_EQ(ids.size(), std::size(kIds)) << out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(kIds[i].line);
    EXPECT_EQ(ids[i], kIds[i].id);  // CSV carries the bytes as they came
  }
}

TEST(HostileNames, TheRecordAndItsDrawingsReadBackAsText) {
  int status;
  std::string err;
  const std::string chart_path = path_of("hostile-chart.svg");
  const std::string out = run_batch("-f html --details all --svg " + shell_quoted(chart_path), status, err);
  const Xml page(out);
  ASSERT_TRUE(page.parsed()) << out;
  const Xml chart(read_file(chart_path));
  ASSERT_TRUE(chart.parsed()) << read_file(chart_path);

  const std::vector<std::string> header = page.texts("//h:dl[@class='header']/h:dd");
  EXPECT_NE(std::find(header.begin(), header.end(), kPartAsXml), header.end());
  std::vector<std::string> table_ids, headings, sections, points;
  int line = 0;
  for (const Hostile& h : kIds) {
    const std::string at = " (line " + std::to_string(++line) + ")";
    table_ids.push_back(h.as_xml);
    headings.push_back("Bore " + h.as_xml + at);
    sections.push_back("Axial section of bore " + h.as_xml);
    points.push_back(h.as_xml + at + ": 2.3966 deg \u00b1 0.0046 deg");
  }
  EXPECT_EQ(page.texts("//h:table[@class='bores']//h:td[@class='id']"), table_ids);
  EXPECT_EQ(page.texts("//h:section[@class='bore']/h:h2"), headings);
  EXPECT_EQ(page.texts("//h:section[@class='bore']//svg:svg/svg:title"), sections);
  EXPECT_EQ(chart.texts("//svg:g[@class='bore']/svg:title"), points);
  EXPECT_EQ(page.texts("//h:th[@scope='row'][starts-with(., 'Brown')]").size(), 3 * std::size(kIds));
  EXPECT_EQ(page.texts("//h:ul[@class='refused']/h:li"),
            (std::vector<std::string>{"Line 8, id X: " + kRefused60, "Line 9, id Y: " + kRefused61}));
}

}  // namespace
