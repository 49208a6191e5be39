// A record that a quality system can trust, as a user or a script sees it:
// every reading measured or marked, traceable in every format, no file
// ever lost, a status for each outcome.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/input/csv_reader.hpp"
#include "report/record.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::run_program;

const std::string kMorse2 = "0.600 1.6982 0.675 0.1588";

std::vector<nlohmann::json> json_lines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
  }
  return lines;
}

// The rows of a CSV report, each field by its header's name.
std::vector<std::map<std::string, std::string>> csv_rows(const std::string& csv) {
  const int fd = ::memfd_create("csv", 0);
  EXPECT_EQ(::write(fd, csv.data(), csv.size()), static_cast<ssize_t>(csv.size()));
  ::lseek(fd, 0, SEEK_SET);
  taper::CsvReader reader(fd);
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> rows;
  for (bool header = true; reader.next() == taper::CsvReader::Status::record; header = false) {
    if (header) {
      for (std::size_t i = 0; i < reader.size(); ++i) names.emplace_back(reader.field(i));
      continue;
    }
    EXPECT_EQ(reader.size(), names.size());
    auto& row = rows.emplace_back();
    for (std::size_t i = 0; i < reader.size() && i < names.size(); ++i) row[names[i]] = reader.field(i);
  }
  ::close(fd);
  return rows;
}

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str()); d != nullptr) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// From a pipe or a file the input must hold all four readings: its end
// before one of them is refused at the line where that reading would be.
TEST(EndOfInput, BeforeTheFourthReadingIsRefused) {
  struct Case {
    int line;
    std::string replies;
    int at;
    const char* prompt;
  };
  const Case kCases[] = {
      {__LINE__, "", 1, "Diameter of small sphere"},
      {__LINE__, "0.6\n", 2, "Depth to top of small sphere"},
      {__LINE__, "0.6\n1.7\n", 3, "Diameter of large sphere"},
      {__LINE__, "0.6\n1.7\n0.675\n", 4, "Depth to top of large sphere"},
      {__LINE__, "0.6\n\n0.675", 4, "Depth to top of large sphere"},  // a last line without its line end counts
      {__LINE__, "\n\n\n", 4, "Depth to top of large sphere"},        // empty replies are defaults, not the end
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string why =
        "taper-report: line " + std::to_string(c.at) + ": end of input before \"" + c.prompt + "\"\n";
    const auto text = run_program(TAPER_REPORT_PATH, c.replies);
    EXPECT_EQ(text.err, why);
    EXPECT_EQ(text.out.find("Taper half angle"), std::string::npos);
    EXPECT_EQ(text.status, 1);
    const auto json = run_program(TAPER_REPORT_PATH, c.replies, "-f json");  // the prompts on stderr
    EXPECT_EQ(json.out, "");
    EXPECT_TRUE(json.err.ends_with("? " + why)) << json.err;
    EXPECT_EQ(json.status, 1);
  }
  const auto whole = run_program(TAPER_REPORT_PATH, "0.6\n1.7\n0.675\n0.16");
  EXPECT_NE(whole.out.find("Taper half angle"), std::string::npos);
  EXPECT_EQ(whole.status, 0);
}

// An empty reply keeps the default, which every format marks as not
// measured; readings given any other way never are defaults.
TEST(Defaults, MarkedInTextCsvAndJson) {
  struct Case {
    int line;
    std::string replies;
    std::vector<std::string> defaulted;
  };
  const Case kCases[] = {
      {__LINE__, "0.600\n\n\n0.1588\n", {"h1", "d2"}},
      {__LINE__, "\n\n\n\n", {"d1", "h1", "d2", "h2"}},
      {__LINE__, "\n1.7\n0.675\n \t \n", {"d1", "h2"}},  // blanks alone are an empty reply
      {__LINE__, "0.6\n1.7\n0.675\n0.16\n", {}},
  };
  const char* const kLabels[4] = {"D1 small sphere       ", "H1 depth to its top   ", "D2 large sphere       ",
                                  "H2 depth to its top   "};
  const char* const kNames[4] = {"d1", "h1", "d2", "h2"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string joined;
    for (const std::string& name : c.defaulted) joined += (joined.empty() ? "" : " ") + name;
    const auto json = run_program(TAPER_REPORT_PATH, c.replies, "-f json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["defaulted"], nlohmann::json(c.defaulted));
    const auto csv = run_program(TAPER_REPORT_PATH, c.replies, "-f csv");
    EXPECT_EQ(csv_rows(csv.out).at(0).at("defaulted"), joined);
    const auto text = run_program(TAPER_REPORT_PATH, c.replies);
    for (std::size_t i = 0; i < 4; ++i) {
      const bool is_default = std::find(c.defaulted.begin(), c.defaulted.end(), kNames[i]) != c.defaulted.end();
      const std::size_t at = text.out.find(std::string("\n") + kLabels[i]);
      ASSERT_NE(at, std::string::npos) << text.out;
      const std::string line = text.out.substr(at + 1, text.out.find('\n', at + 1) - at - 1);
      EXPECT_EQ(line.ends_with(" in (default)"), is_default) << line;
      // The default's text is the one its prompt shows, its number the default.
      if (is_default) {
        EXPECT_EQ(line,
                  std::string(kLabels[i]) + j[std::string(kNames[i]) + "_text"].get<std::string>() + " in (default)");
      }
    }
  }
  const auto given = run_program(TAPER_REPORT_PATH, "", "-f json " + kMorse2);
  EXPECT_EQ(nlohmann::json::parse(given.out)["defaulted"], nlohmann::json::array());
  const auto batch = run_program(TAPER_REPORT_PATH, "A,0.6,1.7,0.675,0.16\n", "--batch - -f csv");
  EXPECT_EQ(csv_rows(batch.out).at(0).at("defaulted"), "");
  EXPECT_EQ(batch.out.find("(default)"), std::string::npos);
}

// Ctrl-D at a terminal keeps that prompt's default, marked like any other.
TEST(Defaults, CtrlDAtATerminalIsMarked) {
  taper::testing::Terminal terminal(TAPER_REPORT_PATH, {"--no-edit"});
  for (const char* keys : {"0.6\r", "\x04", "0.675\r", "0.16\r"}) {
    EXPECT_TRUE(terminal.wait_for("] ? "));
    terminal.type(keys);
  }
  const auto run = terminal.finish();
  EXPECT_NE(run.out.find("\r\nD1 small sphere       0.6 in\r\nH1 depth to its top   2 in (default)\r\n"
                         "D2 large sphere       0.675 in\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.status, 0);
}

// Each reading goes into every format as it was entered, blanks trimmed,
// beside its number.
TEST(ReadingsAsEntered, FromEverySource) {
  struct Case {
    int line;
    const char* options;
    std::string input;
  };
  const Case kCases[] = {
      {__LINE__, "", "0.600\n+1.6982\n .675 \n1588e-4\r\n"},
      {__LINE__, "-- 0.600 +1.6982 ' .675 ' 1588e-4", ""},
      {__LINE__, "--batch -", "A, 0.600 ,+1.6982,.675,1588e-4\n"},
  };
  const char* const kTexts[4] = {"0.600", "+1.6982", ".675", "1588e-4"};
  const double kValues[4] = {0.6, 1.6982, 0.675, 0.1588};
  const char* const kNames[4] = {"d1", "h1", "d2", "h2"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string options = c.options;
    const auto json = run_program(TAPER_REPORT_PATH, c.input, "-f json " + options);
    const auto csv = run_program(TAPER_REPORT_PATH, c.input, "-f csv " + options);
    const auto text = run_program(TAPER_REPORT_PATH, c.input, options);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    const std::map<std::string, std::string> row = csv_rows(csv.out).at(0);
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string name = kNames[i];
      EXPECT_EQ(j[name + "_text"], kTexts[i]);
      EXPECT_EQ(j[name].get<double>(), kValues[i]);
      EXPECT_EQ(row.at(name + "_text"), kTexts[i]);
    }
    EXPECT_NE(text.out.find("\nD1 small sphere       0.600 in\nH1 depth to its top   +1.6982 in\n"
                            "D2 large sphere       .675 in\nH2 depth to its top   1588e-4 in\n\nTaper half angle"),
              std::string::npos)
        << text.out;
  }
}

// --operator, --part and --date in every format, escaped as each needs,
// on every row, a group's too; none where not given.
TEST(RecordFields, InEveryFormat) {
  const std::string kWho = "--operator 'O\"Neil, A.' --part 'Socket 7, Morse 2' --date 2026-12-22T14:05:00+01:00 ";
  const std::string rows = "A,0.6,1.6982,0.675,0.1588\nA,0.6,1.699,0.675,0.159\n";
  const auto json = run_program(TAPER_REPORT_PATH, rows, "--batch - -f json " + kWho);
  const std::vector<nlohmann::json> lines = json_lines(json.out);
  ASSERT_EQ(lines.size(), 3u);  // two rows and their group
  for (const nlohmann::json& j : lines) {
    EXPECT_EQ(j["operator"], "O\"Neil, A.");
    EXPECT_EQ(j["part"], "Socket 7, Morse 2");
    EXPECT_EQ(j["date"], "2026-12-22T14:05:00+01:00");
  }
  const auto csv = run_program(TAPER_REPORT_PATH, rows, "--batch - -f csv " + kWho);
  EXPECT_NE(csv.out.find(",\"O\"\"Neil, A.\",\"Socket 7, Morse 2\",2026-12-22T14:05:00+01:00,"), std::string::npos);
  for (const auto& row : csv_rows(csv.out)) {
    EXPECT_EQ(row.at("operator"), "O\"Neil, A.");
    EXPECT_EQ(row.at("date"), "2026-12-22T14:05:00+01:00");
  }
  const auto text = run_program(TAPER_REPORT_PATH, "", kWho + kMorse2);
  EXPECT_TRUE(
      text.out.starts_with("\nOperator              O\"Neil, A.\nPart                  Socket 7, Morse 2\n"
                           "Date                  2026-12-22T14:05:00+01:00\n\nD1 small sphere"))
      << text.out;
  const auto batch_text = run_program(TAPER_REPORT_PATH, rows, "--batch - --part P7");
  EXPECT_TRUE(batch_text.out.starts_with("\nPart                  P7\n\nBore A (line 1)\n")) << batch_text.out;
}

// Each field of the record, given alone, stands where its row says and
// nowhere else: the text's header, the HTML record's, a CSV column and a
// JSON key, on a batch's rows and their group's.
TEST(RecordFields, EachShownWhereItsRowSays) {
  const std::string rows = "A,0.6,1.6982,0.675,0.1588\nA,0.6,1.699,0.675,0.159\n";
  for (const taper::RecordField& f : taper::kRecordFields) {
    SCOPED_TRACE(f.option);
    const std::string value = f.valid != nullptr ? "2026-12-22" : std::string("V ") + f.key;
    const std::string given = std::string("--") + f.option + "='" + value + "' ";
    const auto run = [&](const std::string& args) {
      return run_program("/usr/bin/env", rows,
                         "SOURCE_DATE_EPOCH=86400 " TAPER_REPORT_PATH " --batch - " + given + args);
    };
    char line[128];
    std::snprintf(line, sizeof line, "\n%-21s %s\n", f.label, value.c_str());
    EXPECT_EQ(run("").out.find(line) != std::string::npos, (f.shown & taper::kInText) != 0);
    const std::string html = run("-f html").out;
    const std::string dd = std::string("<dt>") + f.label + "</dt><dd>";
    const bool in_html = html.find(dd + value + "</dd>") != std::string::npos ||
                         html.find(dd + "<time datetime=\"" + value + "\">") != std::string::npos;
    EXPECT_EQ(in_html, (f.shown & taper::kInHtml) != 0);
    const bool machine = (f.shown & taper::kInMachine) != 0;
    const std::vector<nlohmann::json> objects = json_lines(run("-f json").out);
    ASSERT_EQ(objects.size(), 3u);  // two rows and their group
    for (const nlohmann::json& j : objects) {
      EXPECT_EQ(j.contains(f.key), machine);
      if (machine) {
        EXPECT_EQ(j[f.key], value);
      }
    }
    for (const auto& row : csv_rows(run("-f csv").out)) {
      EXPECT_EQ(row.contains(f.key), machine);
      if (machine) {
        EXPECT_EQ(row.at(f.key), value);
      }
    }
  }
}

TEST(RecordFields, NoneWhereNotGiven) {
  // The record's date of the run is no date given.
  const auto json =
      run_program("/usr/bin/env", "", "SOURCE_DATE_EPOCH=86400 " TAPER_REPORT_PATH " -f json --part P7 " + kMorse2);
  const nlohmann::json j = nlohmann::json::parse(json.out);
  EXPECT_TRUE(j["operator"].is_null());
  EXPECT_EQ(j["part"], "P7");
  EXPECT_TRUE(j["date"].is_null());
  const auto csv = run_program(TAPER_REPORT_PATH, "", "-f csv " + kMorse2);
  const auto row = csv_rows(csv.out).at(0);
  EXPECT_EQ(row.at("operator"), "");
  EXPECT_EQ(row.at("part"), "");
  EXPECT_EQ(row.at("date"), "");
  const auto text = run_program(TAPER_REPORT_PATH, "", kMorse2);
  EXPECT_TRUE(text.out.starts_with("\nD1 small sphere       0.600 in\n")) << text.out;
  // A user's text cannot move a terminal's cursor.
  const auto escaped = run_program(TAPER_REPORT_PATH, "", "--operator \"$(printf 'A\\033[2J')\" " + kMorse2);
  EXPECT_TRUE(escaped.out.starts_with("\nOperator              A\\x1b[2J\n")) << escaped.out;
}

// Exit statuses a script can tell apart: 3 a bore that does not conform,
// 4 one in doubt and none that does not conform; in a batch the first of
// 1, 3 and 4 wins, and the count line names each verdict's bores.
TEST(ExitStatus, EachOutcomeInABoreAndABatch) {
  // Against Morse 2, -30" to +20": C conforms (-3.8" +- 20.0"), D is in
  // doubt (+0.3"), N does not conform (-66.5"); X is refused.
  const std::map<char, std::string> kRows = {{'C', "0.600,1.6990,0.675,0.1590"},
                                             {'D', "0.600,1.6982,0.675,0.1588"},
                                             {'N', "0.600,1.7080,0.675,0.1588"},
                                             {'X', "0.600,x,0.675,0.1588"}};
  struct Case {
    int line;
    const char* rows;
    int status;
    const char* counts;
  };
  const Case kCases[] = {
      {__LINE__, "C", 0, "1 rows read, 1 reported, 0 refused; bores: 1 conform, 0 do not conform, 0 in doubt"},
      {__LINE__, "D", 4, "1 rows read, 1 reported, 0 refused; bores: 0 conform, 0 do not conform, 1 in doubt"},
      {__LINE__, "N", 3, "1 rows read, 1 reported, 0 refused; bores: 0 conform, 1 do not conform, 0 in doubt"},
      {__LINE__, "CD", 4, "2 rows read, 2 reported, 0 refused; bores: 1 conform, 0 do not conform, 1 in doubt"},
      {__LINE__, "DNC", 3, "3 rows read, 3 reported, 0 refused; bores: 1 conform, 1 do not conform, 1 in doubt"},
      {__LINE__, "NDX", 1, "3 rows read, 2 reported, 1 refused; bores: 0 conform, 1 do not conform, 1 in doubt"},
      {__LINE__, "XC", 1, "2 rows read, 1 reported, 1 refused; bores: 1 conform, 0 do not conform, 0 in doubt"},
  };
  const std::string hold = "--standard 'Morse 2' --tolerance=-30:20 ";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string batch;
    for (const char* r = c.rows; *r != '\0'; ++r) {
      batch += *r;
      batch += std::to_string(r - c.rows);
      batch += ',';
      batch += kRows.at(*r);
      batch += '\n';
    }
    const auto run = run_program(TAPER_REPORT_PATH, batch, "--batch - -f json " + hold);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.err.ends_with(std::string("taper-report: ") + c.counts + "\n")) << run.err;
    if (c.rows[1] != '\0') continue;
    std::string readings = kRows.at(c.rows[0]);
    std::replace(readings.begin(), readings.end(), ',', ' ');
    const auto one = run_program(TAPER_REPORT_PATH, "", hold + readings);
    EXPECT_EQ(one.status, c.status);
    EXPECT_EQ(one.err, "");  // no count line for one bore
  }
  // Without a tolerance there are no verdicts to count.
  const auto plain = run_program(TAPER_REPORT_PATH, "A,0.6,1.7,0.675,0.16\n", "--batch -");
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(plain.status, 0);
}

// The rows of a group of repeated readings are not bores of their own: the
// group carries the verdict; a row alone under its id keeps its own.
TEST(GroupRows, OnlyTheGroupHasAVerdict) {
  const std::string rows =
      "A5,0.600,1.6982,0.675,0.1588\nA5,0.600,1.6990,0.675,0.1590\nA5,0.600,1.6975,0.675,0.1585\n"
      "A6,0.600,1.6982,0.675,0.1560\n";
  const std::string hold = " --standard 'Morse 2' --tolerance=-30:20";
  const std::vector<nlohmann::json> lines =
      json_lines(run_program(TAPER_REPORT_PATH, rows, "--batch - -f json" + hold).out);
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(lines[i]["verdict"].is_null()) << i;
  EXPECT_EQ(lines[3]["group"], true);
  EXPECT_EQ(lines[3]["verdict"], "in doubt");  // -0.2" +- 20.4" straddles +20"
  EXPECT_EQ(lines[4]["verdict"], "in doubt");  // -18.9" +- 20.0" straddles -30"
  const auto csv = csv_rows(run_program(TAPER_REPORT_PATH, rows, "--batch - -f csv" + hold).out);
  ASSERT_EQ(csv.size(), 5u);
  const char* const kVerdicts[5] = {"", "", "", "in doubt", "in doubt"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(csv[i].at("verdict"), kVerdicts[i]) << i;
  const std::string text = run_program(TAPER_REPORT_PATH, rows, "--batch -" + hold).out;
  std::vector<std::size_t> verdicts;
  for (std::size_t at = 0; (at = text.find("\nVerdict  ", at + 1)) != std::string::npos;) verdicts.push_back(at);
  ASSERT_EQ(verdicts.size(), 2u) << text;
  EXPECT_LT(text.find("\nGroup A5: 3 readings of one bore\n"), verdicts[0]);
  EXPECT_LT(verdicts[0], text.find("\nBore A6 (line 4)\n"));
  // Each row still states the tolerance it is held to.
  std::size_t tolerances = 0;
  for (std::size_t at = 0; (at = text.find("\nTolerance  ", at + 1)) != std::string::npos;) ++tolerances;
  EXPECT_EQ(tolerances, 4u);
  // Held to a standard without a tolerance, only a bore that widens has a
  // verdict; a group of such rows has it, its rows do not.
  const std::vector<nlohmann::json> swapped =
      json_lines(run_program(TAPER_REPORT_PATH, "W,0.600,0.1588,0.675,1.6982\nW,0.600,0.1590,0.675,1.6990\n",
                             "--batch - -f json --standard 'Morse 2'")
                     .out);
  ASSERT_EQ(swapped.size(), 3u);
  EXPECT_TRUE(swapped[0]["verdict"].is_null());
  EXPECT_TRUE(swapped[1]["verdict"].is_null());
  EXPECT_EQ(swapped[2]["verdict"], "does not conform");
}

// A row waits only until the next one shows whether the two are one
// group: the batch still streams.
TEST(GroupRows, EachRowWrittenOnceTheNextIsRead) {
  taper::testing::Terminal terminal(TAPER_REPORT_PATH,
                                    {"--batch", "-", "-f", "json", "--standard", "Morse 2", "--tolerance", "30"});
  terminal.type("A,0.600,1.6982,0.675,0.1588\n");
  terminal.type("B,0.600,1.6990,0.675,0.1590\n");
  EXPECT_TRUE(terminal.wait_for("{\"id\":\"A\","));  // before the input ends
  terminal.type("B,0.600,1.6975,0.675,0.1585\n");
  EXPECT_TRUE(terminal.wait_for("{\"id\":\"B\","));
  terminal.type("\x04");
  const auto run = terminal.finish();
  EXPECT_NE(run.out.find("{\"group\":true,\"id\":\"B\",\"n\":2,"), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0);
}

// taper-report's result lines carry the readings' unit; taper's keep in/in.
TEST(ResultLines, InTheReadingsUnit) {
  struct Case {
    int line;
    const char* options;
    const char* lines;
  };
  const Case kCases[] = {
      {__LINE__, "-- 32 76 40 -8",
       "\nTaper half angle = 2.8660 deg = 0.0500 in/in\nTaper included angle = 5.7320 deg = 0.1000 in/in\n"},
      {__LINE__, "--unit mm -- 32 76 40 -8",
       "\nTaper half angle = 2.8660 deg = 0.0500 mm/mm\nTaper included angle = 5.7320 deg = 0.1000 mm/mm\n"},
      {__LINE__, "--unit in -- 32 76 40 -8",
       "\nTaper half angle = 2.8660 deg = 0.0500 in/in\nTaper included angle = 5.7320 deg = 0.1000 in/in\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", c.options);
    EXPECT_NE(run.out.find(c.lines), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// Each test's own directory, with an earlier record in it.
class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::TempDir() + "taper-out-XXXXXX";
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    for (const std::string& name : names_in(dir_)) ::unlink((dir_ + "/" + name).c_str());
    ::rmdir(dir_.c_str());
  }
  std::string earlier(const std::string& name, mode_t mode = 0640) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << kEarlier;
    ::chmod(path.c_str(), mode);
    return path;
  }
  const std::string kEarlier = "the earlier record, 11 KB of it\n";
  std::string dir_;
};

// Whatever makes the run fail leaves the earlier file as it was, takes the
// new one away and says so.
TEST_F(OutputFiles, AFailedRunLeavesTheEarlierFile) {
  struct Case {
    int line;
    std::string options;
    std::string input;
    const char* why;
  };
  const std::string limited = "trap '' XFSZ; ulimit -f 1; exec '" TAPER_REPORT_PATH "'";  // 512 bytes at most
  const Case kCases[] = {
      {__LINE__, "0.600 1.69x2 0.675 0.1588", "", "taper-report: '1.69x2' is not a number\n"},
      {__LINE__, "0.5 1.5 2.5 0", "",
       "taper-report: no cone fits the readings (the sine of the half angle is 1 or more); no taper can be computed\n"},
      {__LINE__, "", "0.6\n", "taper-report: line 2: end of input before \"Depth to top of small sphere\"\n"},
      {__LINE__, "--batch -", "A,0.6,x,0.675,0.1588\nB,0,1,1,1\n",  // no row reported
       "taper-report: (standard input):1: 'x' is not a number; if line 1 is a header, give --header\n"
       "taper-report: (standard input):2: the diameter of a sphere must be greater than 0\n"
       "taper-report: 2 rows read, 0 reported, 2 refused\n"},
      {__LINE__, "--batch /nonexistent.csv", "",
       "taper-report: cannot open '/nonexistent.csv': No such file or directory\n"},
  };
  for (const std::string option : {"-o", "--svg", "--summary"}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::to_string(c.line) + " " + option);
      const std::string path = earlier("keep.html");
      const auto run = run_program(TAPER_REPORT_PATH, c.input, option + " '" + path + "' " + c.options);
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.err.ends_with(std::string(c.why) + "taper-report: '" + path + "' was not changed\n")) << run.err;
      EXPECT_EQ(contents(path), kEarlier);
      EXPECT_EQ(names_in(dir_), std::vector<std::string>{"keep.html"});  // no partial file left
    }
    if (option == "--summary") continue;  // too short a file to pass the limit
    SCOPED_TRACE("a write error " + option);
    const std::string path = earlier("keep.html");
    const auto run = run_program("/bin/sh", "", "-c \"" + limited + " " + option + " '" + path + "' " + kMorse2 + "\"");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("File too large\n"), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("taper-report: '" + path + "' was not changed\n")) << run.err;
    EXPECT_EQ(contents(path), kEarlier);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"keep.html"});
  }
}

// No output onto an input or onto another output, by any name of the file
// (itself, a symbolic link, a hard link, or a path not yet there): a usage
// error that names both options, before anything is read or written.
TEST_F(OutputFiles, NoOutputOntoAnInputOrAnother) {
  const std::string kRows = "A1,0.600,1.6982,0.675,0.1588\nA2,0.600,1.6990,0.675,0.1590\n";
  struct Case {
    int line;
    std::string args;  // X the file of rows, L a link to it, H a hard link, N a path not yet there
    const char* error;
  };
  const Case kCases[] = {
      {__LINE__, "--batch X -o X", "--output 'X' is the file of --batch: an output may not overwrite an input"},
      {__LINE__, "--batch X --svg L", "--svg 'L' is the file of --batch: an output may not overwrite an input"},
      {__LINE__, "--batch L --summary H", "--summary 'H' is the file of --batch: an output may not overwrite an input"},
      {__LINE__, "--batch - -o H <X", "--output 'H' is the file of --batch: an output may not overwrite an input"},
      {__LINE__, "--batch X -o N --svg ./N",
       "--svg './N' is the file of --output: each output needs a file of its own"},
      {__LINE__, "-o L --svg H " + kMorse2, "--svg 'H' is the file of --output: each output needs a file of its own"},
      // A session's file is both its input and its output.
      {__LINE__, "--session X --summary X",
       "--summary 'X' is the file of --session: an output may not overwrite an input"},
      {__LINE__, "--session N --summary N",
       "--summary 'N' is the file of --session: an output may not overwrite an input"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string rows = dir_ + "/X";
    std::ofstream(rows, std::ios::binary) << kRows;
    ASSERT_EQ(::symlink("X", (dir_ + "/L").c_str()), 0);
    ASSERT_EQ(::link(rows.c_str(), (dir_ + "/H").c_str()), 0);
    const auto run =
        run_program("/bin/sh", "", "-c \"cd '" + dir_ + "' && exec '" TAPER_REPORT_PATH "' " + c.args + "\"");
    EXPECT_EQ(run.err, std::string("taper-report: ") + c.error + "\nTry 'taper-report --help' for more information.\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(contents(rows), kRows);
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"H", "L", "X"}));  // nothing written, nothing made
    for (const char* name : {"X", "L", "H"}) ::unlink((dir_ + "/" + name).c_str());
  }
  // Files of their own.
  std::ofstream(dir_ + "/X", std::ios::binary) << kRows;
  const auto run =
      run_program("/bin/sh", "", "-c \"cd '" + dir_ + "' && exec '" TAPER_REPORT_PATH "' --batch X -o Y --svg Z\"");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"X", "Y", "Z"}));
}

// Both files, or neither: a drawing that cannot be written keeps the
// report's file too.
TEST_F(OutputFiles, BothOrNeither) {
  const std::string report = earlier("report.txt"), drawing = dir_ + "/missing/section.svg";
  const auto run = run_program(TAPER_REPORT_PATH, "", "-o '" + report + "' --svg '" + drawing + "' " + kMorse2);
  EXPECT_EQ(run.err, "taper-report: cannot write '" + drawing +
                         "': No such file or directory\n"
                         "taper-report: '" +
                         report + "' was not changed\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(contents(report), kEarlier);
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"report.txt"});
}

// A run that made its report puts it in the file's place, with the earlier
// file's mode; a new file is made as any other; a link keeps pointing at
// its file; a device is written as it is.
TEST_F(OutputFiles, ASuccessfulRunReplacesTheFile) {
  const std::string report = earlier("report.txt", 0604), drawing = earlier("chart.svg", 0600);
  auto run = run_program(TAPER_REPORT_PATH, "", "-o '" + report + "' --svg '" + drawing + "' " + kMorse2);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contents(report).starts_with("\nD1 small sphere       0.600 in\n"));
  EXPECT_TRUE(contents(drawing).starts_with("<?xml"));
  struct stat file {};
  ASSERT_EQ(::stat(report.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 07777, 0604u);
  ASSERT_EQ(::stat(drawing.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 07777, 0600u);
  // A batch with refused rows still has its report.
  run = run_program(TAPER_REPORT_PATH, "A,0.6,x,0.675,0.1588\nB,0.6,1.7,0.675,0.16\n",
                    "--batch - -f csv -o '" + report + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find("was not changed"), std::string::npos) << run.err;
  EXPECT_EQ(csv_rows(contents(report)).size(), 1u);
  // A link to the record.
  ASSERT_EQ(::symlink("report.txt", (dir_ + "/link.txt").c_str()), 0);
  run = run_program(TAPER_REPORT_PATH, "", "-f json -o '" + dir_ + "/link.txt' " + kMorse2);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(::lstat((dir_ + "/link.txt").c_str(), &file), 0);
  EXPECT_TRUE(S_ISLNK(file.st_mode));
  EXPECT_TRUE(contents(report).starts_with("{\"id\":\"1\","));
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"chart.svg", "link.txt", "report.txt"}));
  // A new file, and one that never came to be.
  run = run_program(TAPER_REPORT_PATH, "", "-o '" + dir_ + "/new.txt' " + kMorse2);
  EXPECT_EQ(run.status, 0);
  run = run_program(TAPER_REPORT_PATH, "", "-o '" + dir_ + "/never.txt' 0.6 x 0.675 0.1588");
  EXPECT_EQ(run.err, "taper-report: 'x' is not a number\ntaper-report: '" + dir_ + "/never.txt' was not written\n");
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"chart.svg", "link.txt", "new.txt", "report.txt"}));
  // A pipe is written into, never replaced.
  ASSERT_EQ(::mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
  run = run_program("/bin/sh", "",
                    "-c \"cat '" + dir_ + "/pipe' >'" + dir_ + "/read' & '" TAPER_REPORT_PATH "' -o '" + dir_ +
                        "/pipe' " + kMorse2 + "; status=$?; wait; exit $status\"");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contents(dir_ + "/read").starts_with("\nD1 small sphere       0.600 in\n"));
  ASSERT_EQ(::lstat((dir_ + "/pipe").c_str(), &file), 0);
  EXPECT_TRUE(S_ISFIFO(file.st_mode));
}

// A FILE that is this run's own standard output or error, as `>> log`
// opens it, is written into that stream, after what it held: never renamed
// over, which would lose the log.
TEST_F(OutputFiles, TheRunsOwnStreamIsAppendedTo) {
  struct Case {
    int line;
    const char* option;
    const char* stream;  // the redirection that appends to the log
    const char* starts;  // what the log holds after its earlier text
  };
  const Case kCases[] = {
      {__LINE__, "-o /dev/stdout", ">>", "\nD1 small sphere       0.600 in\n"},
      {__LINE__, "--svg /dev/stdout -f json", ">>", "{\"id\":\"1\","},  // the report first, then the drawing
      {__LINE__, "--svg /dev/stderr", "2>>", "<?xml"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string log = earlier("log.txt");
    const auto run =
        run_program(TAPER_REPORT_PATH, "", std::string(c.option) + " " + kMorse2 + " " + c.stream + "'" + log + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = contents(log);
    EXPECT_TRUE(text.starts_with(kEarlier + c.starts)) << text;
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"log.txt"});
  }
}

// A reader that has left before the run writes: the closed pipe is a
// write error like any other, the run's other files as they were and no
// new file left beside them.
TEST_F(OutputFiles, AClosedPipeIsAWriteError) {
  const std::string rows = dir_ + "/rows.csv";
  std::ofstream(rows, std::ios::binary) << "A1,0.600,1.6982,0.675,0.1588\nA2,0.600,1.6990,0.675,0.1590\n";
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "a batch" : "one bore");
    const std::string drawing = earlier("chart.svg"), summary = earlier("sum.json");
    std::vector<std::string> args = {TAPER_REPORT_PATH, "--svg", drawing, "--summary", summary, "--standard", "MT2"};
    if (batch) {
      args.insert(args.end(), {"--batch", rows});
    } else {
      args.insert(args.end(), {"0.600", "1.6982", "0.675", "0.1588"});
    }
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);  // the reader gone
    const std::string err = dir_ + "/err";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int to = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      std::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (to < 0 || ::dup2(pipe[1], STDOUT_FILENO) < 0 || ::dup2(to, STDERR_FILENO) < 0) ::_exit(125);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pipe[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string said = contents(err);
    ::unlink(err.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(said.find("taper-report: write error: Broken pipe\n"), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with("taper-report: '" + drawing + "' was not changed\ntaper-report: '" + summary +
                               "' was not changed\n"))
        << said;
    EXPECT_EQ(contents(drawing), kEarlier);
    EXPECT_EQ(contents(summary), kEarlier);
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"chart.svg", "rows.csv", "sum.json"}));
  }
}

// A record whose spill files cannot be made stops the run at once, with
// where and why: nothing is held in memory in their place, and the earlier
// record stays.
TEST_F(OutputFiles, NoTemporaryFileStopsTheRun) {
  std::string rows;
  for (int i = 1; i <= 2000; ++i) {
    rows += 'A';
    rows += std::to_string(i);
    rows += ",0.600,1.6982,0.675,0.1588\n";
  }
  const std::string batch = dir_ + "/rows.csv";
  std::ofstream(batch, std::ios::binary) << rows;
  struct Case {
    int line;
    std::string tmpdir;
    const char* why;
  };
  const Case kCases[] = {
      {__LINE__, dir_ + "/not-there", "No such file or directory"},
      {__LINE__, batch, "Not a directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string record = earlier("keep.html");
    const auto run = run_program("/usr/bin/env", "",
                                 "TMPDIR='" + c.tmpdir + "' '" TAPER_REPORT_PATH "' --batch '" + batch +
                                     "' -f html --standard MT2 --tolerance 30 -o '" + record + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        run.err.starts_with("taper-report: cannot make a temporary file in '" + c.tmpdir + "': " + c.why + "\n"))
        << run.err;
    EXPECT_EQ(run.err.find("2000 rows read"), std::string::npos) << "stopped at once: " << run.err;
    EXPECT_TRUE(run.err.ends_with("taper-report: '" + record + "' was not changed\n")) << run.err;
    EXPECT_EQ(contents(record), kEarlier);
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"keep.html", "rows.csv"}));
  }
}

// Runs `command` by /bin/sh as a user who may not write every file: as
// nobody when the tests run as root. Its standard output is discarded.
taper::testing::Outcome run_as_user(const std::string& command) {
  const passwd* nobody = ::getuid() == 0 ? ::getpwnam("nobody") : nullptr;
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : ::getuid();
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : ::getgid();
  const std::string err = ::testing::TempDir() + "taper-user-" + std::to_string(::getpid()) + ".err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || ::dup2(out, STDERR_FILENO) < 0) ::_exit(125);
    if (::getuid() == 0 &&
        (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
      ::_exit(125);
    }
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  taper::testing::Outcome run{"", contents(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  std::remove(err.c_str());
  return run;
}

// A file that the user may not write is refused, as the shell refuses it,
// though its folder would let the run rename a new file over it.
TEST_F(OutputFiles, AFileTheUserMayNotWrite) {
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);  // the user may make files beside it
  if (run_as_user("test -x '" TAPER_REPORT_PATH "'").status != 0) {
    GTEST_SKIP() << "an ordinary user (nobody, the tests running as root) cannot reach " TAPER_REPORT_PATH;
  }
  for (const std::string option : {"-o", "--svg", "--summary"}) {
    SCOPED_TRACE(option);
    const std::string path = earlier("read-only.txt", 0444);
    const auto run = run_as_user("exec '" TAPER_REPORT_PATH "' " + option + " '" + path + "' " + kMorse2 + " >&2");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.ends_with("taper-report: cannot write '" + path + "': Permission denied\n")) << run.err;
    EXPECT_EQ(contents(path), kEarlier);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"read-only.txt"});
  }
}

// Ctrl-C at a prompt: status 130, the earlier files as they were, no
// partial file left.
TEST_F(OutputFiles, CtrlCLeavesTheEarlierFiles) {
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "the line editor" : "plain lines");
    const std::string path = earlier("keep.txt"), drawing = earlier("keep.svg");
    taper::testing::Terminal terminal(TAPER_REPORT_PATH,
                                      {editor ? "--quiet" : "--no-edit", "-o", path, "--svg", drawing});
    for (const char* keys : {"0.6\r", "1.7\x03"}) {
      EXPECT_TRUE(terminal.wait_for("] ? "));
      if (editor) {
        EXPECT_TRUE(terminal.wait_for_editor());
      }
      terminal.type(keys);
    }
    const auto run = terminal.finish();
    EXPECT_EQ(run.status, 130);
    EXPECT_NE(run.out.find("taper-report: '" + path + "' was not changed\r\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("taper-report: '" + drawing + "' was not changed\r\n"), std::string::npos);
    EXPECT_EQ(contents(path), kEarlier);
    EXPECT_EQ(contents(drawing), kEarlier);
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"keep.svg", "keep.txt"}));
  }
}

}  // namespace
