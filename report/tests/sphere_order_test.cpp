// Two spheres typed in either order are one bore: "small" and "large" name
// the spheres by their diameters in every format, and only the readings as
// typed (d1 to h2, their texts, the lines that show them) follow the
// typing. And a bore that widens going in has one sign in the machine
// formats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "report/tests/files.hpp"
#include "report/tests/json_lines.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::path_of;
using taper::testing::read_file;
using taper::testing::run_program;

// The Morse 2 socket, typed small sphere first and large sphere first.
const std::string kSmallFirst = " 0.600 1.6982 0.675 0.1588";
const std::string kLargeFirst = " 0.675 0.1588 0.600 1.6982";

// `text` with each `from` put back as its `to`, all at once: what typing the
// large sphere first changes, undone.
std::string undone(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool changed = false;
    for (const auto& [from, to] : changes) {
      if (text.compare(at, from.size(), from) == 0) {
        out += to;
        at += from.size();
        changed = true;
        break;
      }
    }
    if (!changed) out += text[at++];
  }
  return out;
}

TEST(SphereOrder, SmallAndLargeBySizeInEveryFormat) {
  struct Case {
    int line;
    std::string options;
    std::vector<std::pair<std::string, std::string>> typed;  // the large-first run's own bytes, and the other's
  };
  const Case kCases[] = {
      {__LINE__,
       "",
       {{"D1 large sphere       0.675 in\nH1 depth to its top   0.1588 in\nD2 small sphere       0.600 in\n"
         "H2 depth to its top   1.6982 in\n",
         "D1 small sphere       0.600 in\nH1 depth to its top   1.6982 in\nD2 large sphere       0.675 in\n"
         "H2 depth to its top   0.1588 in\n"}}},
      // d1 to h2 and their texts as typed; everything between is the same.
      {__LINE__,
       "-f csv",
       {{",0.675,0.1588,0.6,1.6982,", ",0.6,1.6982,0.675,0.1588,"},
        {",0.675,0.1588,0.600,1.6982,", ",0.600,1.6982,0.675,0.1588,"}}},
      // The readings' rows, and the drawing's names: its small sphere is
      // the 0.600, which was typed second.
      {__LINE__,
       "-f html --date 2026-12-22 --standard MT2",
       {{"D1, large sphere", "D1, small sphere"},
        {"D2, small sphere", "D2, large sphere"},
        {"<data value=\"0.675\">0.675 in</data>", "<data value=\"0.6\">0.600 in</data>"},
        {"<data value=\"0.1588\">0.1588 in</data>", "<data value=\"1.6982\">1.6982 in</data>"},
        {"<data value=\"0.6\">0.600 in</data>", "<data value=\"0.675\">0.675 in</data>"},
        {"<data value=\"1.6982\">1.6982 in</data>", "<data value=\"0.1588\">0.1588 in</data>"},
        {">D2 0.6000 in<", ">D1 0.6000 in<"},
        {">D1 0.6750 in<", ">D2 0.6750 in<"},
        {">H2 1.6982 in<", ">H1 1.6982 in<"},
        {">H1 0.1588 in<", ">H2 0.1588 in<"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto small_first = run_program(TAPER_REPORT_PATH, "", c.options + kSmallFirst);
    const auto large_first = run_program(TAPER_REPORT_PATH, "", c.options + kLargeFirst);
    ASSERT_EQ(small_first.status, 0) << small_first.err;
    EXPECT_EQ(large_first.status, 0);
    EXPECT_EQ(large_first.err, small_first.err);
    for (const auto& change : c.typed) EXPECT_NE(large_first.out.find(change.first), std::string::npos) << change.first;
    EXPECT_EQ(undone(large_first.out, c.typed), small_first.out);
  }

  // JSON: the same object, but for the readings as typed and the spheres'
  // list, which is in the order given. The small sphere touches the wall at
  // 1.6982 + 0.3 (1 + 0.0375 / 1.5019) = 2.0057 (by hand).
  const auto json = [](const std::string& readings) {
    return taper::testing::json_lines(run_program(TAPER_REPORT_PATH, "", "-f json" + readings).out).at(0);
  };
  nlohmann::json small_first = json(kSmallFirst), large_first = json(kLargeFirst);
  EXPECT_NEAR(large_first["contact_depth_small"].get<double>(), 2.0057, 5e-5);
  EXPECT_NEAR(large_first["contact_depth_large"].get<double>(), 0.5047, 5e-5);
  EXPECT_EQ(large_first["d1"].get<double>(), 0.675);
  EXPECT_EQ(large_first["h1_text"], "0.1588");
  EXPECT_EQ(large_first["spheres"][0]["d"].get<double>(), 0.675);
  EXPECT_EQ(large_first["spheres"][0]["contact_depth"], small_first["contact_depth_large"]);
  for (const char* key : {"d1", "h1", "d2", "h2", "d1_text", "h1_text", "d2_text", "h2_text"}) large_first.erase(key);
  for (const char* key : {"d1", "h1", "d2", "h2", "d1_text", "h1_text", "d2_text", "h2_text"}) small_first.erase(key);
  std::swap(large_first["spheres"][0], large_first["spheres"][1]);
  EXPECT_EQ(large_first, small_first);

  // The drawing alone, by --svg: its names as in the record.
  const std::string a = path_of("small-first.svg"), b = path_of("large-first.svg");
  ASSERT_EQ(run_program(TAPER_REPORT_PATH, "", "--svg " + a + kSmallFirst).status, 0);
  ASSERT_EQ(run_program(TAPER_REPORT_PATH, "", "--svg " + b + kLargeFirst).status, 0);
  EXPECT_EQ(undone(read_file(b), kCases[2].typed), read_file(a));
}

// A bore that widens going in: its half angle and ratio are negative, and in
// JSON and CSV so are the taper's figures; the text shows magnitudes beside
// the words that it widens. The README's bore, s = -1/9 and tan =
// -1/sqrt(80), and the bore that narrows by as much (L = 1.125 the other
// way): 2 tan = 0.2236068, 1:x = 4.472136 and 24 tan = 2.683282 (by hand).
TEST(TaperReportSigns, AWideningBoresTaperIsNegativeInJsonAndCsv) {
  struct Case {
    int line;
    const char* readings;
    double sign;
  };
  const Case kCases[] = {
      {__LINE__, " -- 0.5 1 0.75 2", -1},
      {__LINE__, " -- 0.5 2.25 0.75 1", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto json = run_program(TAPER_REPORT_PATH, "", std::string("-f json") + c.readings);
    const nlohmann::json j = taper::testing::json_lines(json.out).at(0);
    EXPECT_EQ(j["half_angle_deg"].get<double>() < 0, c.sign < 0);
    EXPECT_NEAR(j["ratio"].get<double>(), c.sign / 9, 1e-15);
    EXPECT_NEAR(j["taper_per_unit"].get<double>(), c.sign * 0.2236068, 5e-8);
    EXPECT_NEAR(j["one_in"].get<double>(), c.sign * 4.472136, 5e-7);
    EXPECT_NEAR(j["taper_per_foot"].get<double>(), c.sign * 2.683282, 5e-7);
    // CSV: the same numbers under the same names.
    const std::string csv = run_program(TAPER_REPORT_PATH, "", std::string("-f csv") + c.readings).out;
    const auto fields = [](const std::string& line) {  // no field of these rows is quoted
      std::vector<std::string> out;
      std::size_t start = 0;
      for (std::size_t end; (end = line.find_first_of(",\n", start)) != std::string::npos; start = end + 1) {
        out.push_back(line.substr(start, end - start));
        if (line[end] == '\n') break;
      }
      return out;
    };
    const std::vector<std::string> header = fields(csv), row = fields(csv.substr(csv.find('\n') + 1));
    ASSERT_EQ(header.size(), row.size());
    int found = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == "taper_per_unit" || header[i] == "one_in" || header[i] == "taper_per_foot") {
        EXPECT_EQ(std::stod(row[i]), j[header[i]].get<double>()) << header[i];
        ++found;
      }
    }
    EXPECT_EQ(found, 3);
    // The text: magnitudes, and the bore that widens says so.
    const std::string text = run_program(TAPER_REPORT_PATH, "", c.readings).out;
    EXPECT_NE(text.find("Taper on diameter     0.223607 per unit of length = 1:4.472\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Taper per foot        2.6833 "), std::string::npos);
    EXPECT_EQ(text.find("The large sphere lies deeper: the bore widens going in.\n") != std::string::npos, c.sign < 0);
  }
}

}  // namespace
