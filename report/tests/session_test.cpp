// The measuring session: the id that follows another, and whole sessions
// typed at a pseudo-terminal, with the file read as each bore goes in.
#include "report/input/session.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "report/tests/files.hpp"
#include "report/tests/json_lines.hpp"
#include "taper/tests/run_program.hpp"

namespace taper {
namespace {

using testing::json_lines;
using testing::path_of;
using testing::read_file;

TEST(NextId, CountsUpTheLastNumber) {
  struct Case {
    int line;
    const char* id;
    const char* next;
  };
  const Case kCases[] = {
      {__LINE__, "1", "2"},
      {__LINE__, "A7", "A8"},
      {__LINE__, "A09", "A10"},   // the width kept
      {__LINE__, "A99", "A100"},  // and grown when it must
      {__LINE__, "999", "1000"},
      {__LINE__, "007", "008"},
      {__LINE__, "7-2b", "7-3b"},  // the last number, wherever it stands
      {__LINE__, "S12-A9x", "S12-A10x"},
      {__LINE__, "left", "left2"},                                        // no number: the second of its name
      {__LINE__, "99999999999999999999999", "100000000000000000000000"},  // beyond any integer type
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(next_id(c.id), c.next);
  }
}

// A new file's header, and the header of a file of the layout before.
const std::string kHeader = std::string(kSessionHeader) + ",time,operator,spheres_id,gauge_id,remark\n";
const std::string kOldHeader = std::string(kSessionHeader) + "\n";

// The seconds since the epoch that an RFC 3339 time with its offset names,
// or -1 when `text` is no such time.
long long rfc3339_seconds(const std::string& text) {
  std::tm t{};
  char sign = 0;
  int offset_hours = 0, offset_minutes = 0, read = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                  &t.tm_min, &t.tm_sec, &sign, &offset_hours, &offset_minutes, &read) != 9 ||
      read != 25 || (sign != '+' && sign != '-')) {
    return -1;
  }
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  const long long offset = (offset_hours * 60LL + offset_minutes) * 60 * (sign == '-' ? -1 : 1);
  return static_cast<long long>(::timegm(&t)) - offset;
}

// `text` with each session row's time replaced by "T", once it is seen to be
// RFC 3339 with its offset and to lie between the clock readings `from` and
// `to`: where a row's time was expected and none is, "T" is missing.
std::string untimed(const std::string& text, std::time_t from, std::time_t to) {
  // YYYY-MM-DDThh:mm:ss+hh:mm, digits where the pattern has 9.
  static constexpr std::string_view kPattern = "9999-99-99T99:99:99+99:99";
  const auto is_time = [&](std::size_t at) {
    if (at + kPattern.size() > text.size()) return false;
    for (std::size_t i = 0; i < kPattern.size(); ++i) {
      const char c = text[at + i], p = kPattern[i];
      const bool fits = p == '9' ? c >= '0' && c <= '9' : p == '+' ? c == '+' || c == '-' : c == p;
      if (!fits) return false;
    }
    return true;
  };
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (!is_time(at)) {
      out += text[at++];
      continue;
    }
    const std::string time = text.substr(at, kPattern.size());
    const long long seconds = rfc3339_seconds(time);
    EXPECT_GE(seconds, static_cast<long long>(from)) << time;
    EXPECT_LE(seconds, static_cast<long long>(to)) << time;
    out += "T";
    at += kPattern.size();
  }
  return out;
}

// A row of a new file as untimed() shows it, with no operator, spheres,
// gauge nor remark given.
std::string timed_row(const std::string& readings) { return readings + ",T,,,,\n"; }

// A session typed at a terminal, prompt by prompt: each answer is typed
// once its prompt is shown and, built with one, the line editor reads.
class Session {
 public:
  explicit Session(std::vector<std::string> args, const char* program = TAPER_REPORT_PATH) : terminal_(program, args) {}
  // Waits for `prompt` and types `keys` (a line end is added).
  void answer(const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(terminal_.wait_for(prompt)) << prompt;
    type(keys + "\r");
  }
  bool shows(const std::string& text) { return terminal_.wait_for(text); }
  // Types `keys` at the prompt just shown, once the line editor reads: typed
  // before, they would be flushed as it takes the terminal.
  void type(const std::string& keys) {
    if (TAPER_LINE_EDITOR) {
      ASSERT_TRUE(terminal_.wait_for_editor());
    }
    terminal_.type(keys);
  }
  testing::Outcome finish() { return terminal_.finish(); }

 private:
  testing::Terminal terminal_;
};

// Each bore's row is in the file before the next bore is asked: the id's
// default counts up, a refused reading is asked again, an empty reply is no
// reading, readings that fit no cone are not recorded, and Ctrl-D at the id
// ends the session with its summary. The file then reports as a batch.
TEST(TaperReportSession, EachBoreIsInTheFileBeforeTheNextPrompt) {
  const std::string path = path_of("session.csv");
  std::remove(path.c_str());
  Session session({"--session", path, "--spheres=0.600,0.675", "--standard", "Morse 2", "--tolerance", "30"});
  struct Bore {
    int line;
    const char* shown_id;             // the id's default, as its prompt shows it
    const char* id;                   // typed at it
    std::vector<std::string> h1, h2;  // typed at each depth's prompt, asked again after a refusal
    const char* said;                 // the session's line for the bore
    const char* remark;               // typed at its prompt, after the bore's line; nullptr where not asked
    const char* row;                  // the row appended, or nullptr
  };
  const Bore kBores[] = {
      {__LINE__,
       "1",
       "A7",
       {"1.6982"},
       {"0.1588"},
       "Bore A7 (line 2): included angle 2.8615 deg, +0.3\" \u00b1 20.0\" from Morse 2: conforms\r\n",
       " burr at the mouth, \"deburred\" ",  // quoted in the file, its blanks trimmed
       "A7,0.600,1.6982,0.675,0.1588,T,,,,\"burr at the mouth, \"\"deburred\"\"\"\n"},
      {__LINE__,
       "A8",
       "",
       {"1.69x", "", " 1.6990 "},
       {"0.1590"},
       "Bore A8 (line 3): included angle 2.8603 deg, -3.8\" \u00b1 20.0\" from Morse 2: conforms\r\n",
       "",  // none
       "A8,0.600,1.6990,0.675,0.1590,T,,,,\n"},
      // Readings that fit no cone: said, not recorded, and the id asked again.
      {__LINE__,
       "A9",
       "",
       {"1.0375"},
       {"1"},
       "taper-report: no cone fits the readings (the sine of the half angle is 1 or more); bore A9 is not "
       "recorded\r\n",
       nullptr,
       nullptr},
      {__LINE__,
       "A9",
       "A8",
       {"1.6975"},
       {"0.1585"},
       "Bore A8 (line 4): included angle 2.8622 deg, +3.1\" \u00b1 20.0\" from Morse 2: conforms\r\n",
       "reseated",
       "A8,0.600,1.6975,0.675,0.1585,T,,,,reseated\n"},
  };
  const std::time_t from = std::time(nullptr);
  std::string file = kHeader;
  ASSERT_TRUE(session.shows("Bore id ["));
  for (const Bore& b : kBores) {
    SCOPED_TRACE(b.line);
    session.answer(std::string(b.shown_id) + "] ? ", b.id);
    for (const std::string& reply : b.h1) session.answer("Depth to top of small sphere ? ", reply);
    for (const std::string& reply : b.h2) session.answer("Depth to top of large sphere ? ", reply);
    EXPECT_TRUE(session.shows(b.said));
    if (b.remark != nullptr) {
      session.answer("Remark [] ? ", b.remark);
      // Not in the file while the remark is asked: its row holds the remark.
    }
    ASSERT_TRUE(session.shows("Bore id ["));  // the next bore asked
    if (b.row != nullptr) file += b.row;
    EXPECT_EQ(untimed(read_file(path), from, std::time(nullptr)), file);  // there while the next id is asked
  }
  session.type("\x04");
  const auto run = session.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("taper-report: '1.69x' is not a number\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("taper-report: a session keeps no defaults: type the reading\r\n"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with(
      "Group A8: 2 readings, mean included angle 2.8613 deg, -0.4\" \u00b1 21.1\" from Morse 2: conforms\r\n"
      "\r\nSession ended: 3 rows appended to " +
      path +
      ", 2 bores\r\n"
      "Included angle        smallest 2.8603 deg, mean 2.8613 deg, largest 2.8622 deg\r\n"
      "Verdicts              2 conform, 0 do not conform, 0 in doubt\r\n"))
      << run.out;

  const auto batch = testing::run_program(TAPER_REPORT_PATH, "", "-f json --batch " + path);
  EXPECT_EQ(batch.status, 0) << batch.err;
  std::vector<std::string> ids, remarks;
  for (const auto& j : json_lines(batch.out)) {
    ids.push_back(j["id"]);
    if (!j.contains("group")) remarks.push_back(j["remark"].is_null() ? "(none)" : j["remark"]);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"A7", "A8", "A8", "A8"}));  // the last a group's mean
  EXPECT_EQ(remarks, (std::vector<std::string>{"burr at the mouth, \"deburred\"", "(none)", "reseated"}));
}

// A bore that widens going in has no deviation: its line says so, where a
// figure would have read "+nan"".
TEST(TaperReportSession, TheLineOfABoreWithoutADeviation) {
  const std::string path = path_of("widens.csv");
  std::remove(path.c_str());
  Session session({"--session", path, "--spheres=0.600,0.675", "--standard", "Morse 2", "--tolerance", "30"});
  session.answer("1] ? ", "W1");
  session.answer("Depth to top of small sphere ? ", "0.1588");
  session.answer("Depth to top of large sphere ? ", "1.6982");
  EXPECT_TRUE(
      session.shows("Bore W1 (line 2): included angle 2.7253 deg, no deviation: the bore widens going in: "
                    "does not conform\r\n"));
  session.answer("Keep this bore? [y/N] ", "y");  // its warning asks
  session.answer("Remark [] ? ", "");
  ASSERT_TRUE(session.shows("Bore id ["));
  session.type("\x04");
  const auto run = session.finish();
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
}

// A session of three spheres: each bore asks for every sphere, its row
// holds them all, and the file is one of three spheres' rows, which a
// session of two refuses.
TEST(TaperReportSession, ThreeSpheresABore) {
  const std::string path = path_of("three.csv");
  std::remove(path.c_str());
  {
    Session session({"--session", path, "--spheres-count=3"});
    session.answer("Bore id [1] ? ", "W1");
    const char* const kReadings[][2] = {
        {"Diameter of small sphere ? ", "0.600"},  {"Depth to top of small sphere ? ", "1.69822"},
        {"Diameter of large sphere ? ", "0.6375"}, {"Depth to top of large sphere ? ", "0.9297"},
        {"Diameter of sphere 3 ? ", "0.675"},      {"Depth to top of sphere 3 ? ", "0.16278"}};
    for (const auto& [prompt, reply] : kReadings) session.answer(prompt, reply);
    ASSERT_TRUE(session.shows("Bore W1 (line 2): included angle 2.8690 deg"));
    session.answer("Remark [] ? ", "");
    ASSERT_TRUE(session.shows("Bore id [W2] ? "));
    EXPECT_EQ(untimed(read_file(path), 0, std::time(nullptr)),
              "id,d1,h1,d2,h2,d3,h3,time,operator,spheres_id,gauge_id,remark\n"
              "W1,0.600,1.69822,0.6375,0.9297,0.675,0.16278,T,,,,\n");
    session.type("\x04");
    EXPECT_EQ(session.finish().status, 0);
  }
  Session two({"--session", path});
  const auto refused = two.finish();
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "taper-report: '" + path + "' holds 3 spheres a row: give --spheres-count=3\r\n");
  const auto batch = testing::run_program(TAPER_REPORT_PATH, "", "-f json --batch " + path);
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(json_lines(batch.out).at(0)["form"]["n"], 3);
}

// A new or empty file gets the header; a session's file is appended to
// after its last row, whose id the first default follows; any other file
// is refused before the first prompt and left as it was.
TEST(TaperReportSession, TheFilesHeader) {
  struct Case {
    int line;
    const char* before;  // the file's text, or nullptr for no file
    const char* first_id;
    const char* after;  // the file after one bore, or nullptr for a refusal
  };
  const std::string kRow = "0.6,1.7,0.675,0.16\n";
  const Case kCases[] = {
      {__LINE__, nullptr, "1", "id,d1,h1,d2,h2,time,operator,spheres_id,gauge_id,remark\n1,0.6,1.7,0.675,0.16,T,,,,\n"},
      {__LINE__, "", "1", "id,d1,h1,d2,h2,time,operator,spheres_id,gauge_id,remark\n1,0.6,1.7,0.675,0.16,T,,,,\n"},
      // A file of the layout before keeps it.
      {__LINE__, "id,d1,h1,d2,h2\r\nB-09,1,2,3,4\r\n", "B-10",
       "id,d1,h1,d2,h2\r\nB-09,1,2,3,4\r\nB-10,0.6,1.7,0.675,0.16\n"},
      // A last line without its line end gets one before the row.
      {__LINE__, "id,d1,h1,d2,h2\nA1,1,2,3,4", "A2", "id,d1,h1,d2,h2\nA1,1,2,3,4\nA2,0.6,1.7,0.675,0.16\n"},
      {__LINE__, "\xef\xbb\xbfid,d1,h1,d2,h2\n# morning\n", "1",
       "\xef\xbb\xbfid,d1,h1,d2,h2\n# morning\n1,0.6,1.7,0.675,0.16\n"},
      // The header in any letter case.
      {__LINE__, "ID,D1,H1,D2,H2\nA1,1,2,3,4\n", "A2", "ID,D1,H1,D2,H2\nA1,1,2,3,4\nA2,0.6,1.7,0.675,0.16\n"},
      {__LINE__, "Id,d1,H1,d2,H2\n", "1", "Id,d1,H1,d2,H2\n1,0.6,1.7,0.675,0.16\n"},
      {__LINE__, "id;d1;h1;d2;h2\n", nullptr, nullptr},
      {__LINE__, "id,d1,h2,d2,h1\n", nullptr, nullptr},  // the columns in another order
      {__LINE__, "A1,1,2,3,4\n", nullptr, nullptr},
      {__LINE__, "id,d1,h1,d2,h2,note\n", nullptr, nullptr},
      {__LINE__, "id,d1,h1,d2,h2\n\"A1,1,2,3,4\n", nullptr, nullptr},  // rows would go into a quoted field
      // A last line cut short is no row to append after.
      {__LINE__, "id,d1,h1,d2,h2\nA1,0.600,1.6990,0.6", nullptr, nullptr},
      {__LINE__, "id,d1,h1,d2,h2\nA1,0.600,1.6990,0.675,", nullptr, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string path = path_of("header.csv");
    std::remove(path.c_str());
    if (c.before != nullptr) testing::file_of("header.csv", c.before);
    Session session({"--session", path});
    if (c.after == nullptr) {
      const auto run = session.finish();
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out.find("Bore id"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("taper-report: " + path + ": "), std::string::npos) << run.out;
      EXPECT_EQ(read_file(path), c.before);
      continue;
    }
    session.answer(std::string("Bore id [") + c.first_id + "] ? ", "");
    session.answer("Diameter of small sphere ? ", "0.6");
    session.answer("Depth to top of small sphere ? ", "1.7");
    session.answer("Diameter of large sphere ? ", "0.675");
    session.answer("Depth to top of large sphere ? ", "0.16");
    // A file of the layout before has no place for a remark, and none is asked.
    if (std::string_view(c.after).find(",remark\n") != std::string_view::npos) session.answer("Remark [] ? ", "");
    ASSERT_TRUE(session.shows("Bore id ["));
    session.type("\x04");
    EXPECT_EQ(session.finish().status, 0);
    EXPECT_EQ(untimed(read_file(path), 0, std::time(nullptr)), c.after);
  }
  const std::string path = path_of("header.csv");
  testing::file_of("header.csv", "id;d1;h1;d2;h2\n");
  EXPECT_NE(Session({"--session", path})
                .finish()
                .out.find("taper-report: " + path + ": not a session's file: its first row is not id,d1,h1,d2,h2\r\n"),
            std::string::npos);
}

// Every row says when it was appended, who measured and with what, as the
// command line named them; read as a batch they are each row's date,
// operator, spheres and gauge in every format, before the run's own.
TEST(TaperReportSession, EveryRowSaysWhoWhenAndWithWhat) {
  const std::string path = path_of("traced.csv");
  std::remove(path.c_str());
  const std::time_t from = std::time(nullptr);
  Session session({"--session", path, "--spheres=0.600,0.675", "--operator", "Doe, J.", "--spheres-id", "S-12",
                   "--gauge-id", "DG 3"});
  const char* const kBores[][3] = {{"A1", "1.6982", "0.1588"}, {"A2", "1.6990", "0.1590"}};
  for (const auto& [id, h1, h2] : kBores) {
    session.answer("Bore id [", id);
    session.answer("Depth to top of small sphere ? ", h1);
    session.answer("Depth to top of large sphere ? ", h2);
    session.answer("Remark [] ? ", "");
  }
  ASSERT_TRUE(session.shows("Bore id [A3] ? "));
  session.type("\x04");
  EXPECT_EQ(session.finish().status, 0);
  const std::time_t to = std::time(nullptr);
  const std::string file = read_file(path);
  EXPECT_EQ(untimed(file, from, to), kHeader +
                                         "A1,0.600,1.6982,0.675,0.1588,T,\"Doe, J.\",S-12,DG 3,\n"
                                         "A2,0.600,1.6990,0.675,0.1590,T,\"Doe, J.\",S-12,DG 3,\n");

  // The run's --operator stands for a row only where the row names none.
  const auto json = testing::run_program(TAPER_REPORT_PATH, "", "-f json --operator Other --batch " + path);
  EXPECT_EQ(json.status, 0) << json.err;
  const auto rows = json_lines(json.out);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& j : rows) {
    SCOPED_TRACE(j.dump());
    const std::string date = j["date"];
    EXPECT_NE(file.find(date), std::string::npos);  // the row's own time
    EXPECT_GE(rfc3339_seconds(date), static_cast<long long>(from));
    EXPECT_LE(rfc3339_seconds(date), static_cast<long long>(to));
    EXPECT_EQ(j["operator"], "Doe, J.");
    EXPECT_EQ(j["spheres_id"], "S-12");
    EXPECT_EQ(j["gauge_id"], "DG 3");
    EXPECT_TRUE(j["remark"].is_null());
  }
  const auto text = testing::run_program(TAPER_REPORT_PATH, "", "--batch " + path);
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(untimed(text.out, from, to)
                .find("\nBore A1 (line 2)\n"
                      "Operator              Doe, J.\n"
                      "Measured              T\n"
                      "Spheres               S-12\n"
                      "Depth gauge           DG 3\n"),
            0u)
      << text.out;
}

// A file of the layout before is appended to in its layout, which the
// session says once, and reads back as a batch with every row.
TEST(TaperReportSession, AFileOfTheLayoutBeforeKeepsIt) {
  const std::string before = kOldHeader + "A1,0.600,1.6982,0.675,0.1588\n";
  const std::string path = testing::file_of("old.csv", before);
  Session session({"--session", path, "--spheres=0.600,0.675", "--operator", "Ann"});
  for (const char* h1 : {"1.6990", "1.6975"}) {
    session.answer("Bore id [", "");
    session.answer("Depth to top of small sphere ? ", h1);
    session.answer("Depth to top of large sphere ? ", "0.1590");
  }
  ASSERT_TRUE(session.shows("Bore id [A4] ? "));
  session.type("\x04");
  const auto run = session.finish();
  EXPECT_EQ(run.status, 0);
  const std::string said = "taper-report: '" + path +
                           "' has the columns id,d1,h1,d2,h2 only: its rows are appended so, without time, operator, "
                           "spheres_id, gauge_id and remark\r\n";
  EXPECT_TRUE(run.out.starts_with(said)) << run.out;
  EXPECT_EQ(run.out.find(said, 1), std::string::npos);  // once
  EXPECT_EQ(read_file(path), before + "A2,0.600,1.6990,0.675,0.1590\nA3,0.600,1.6975,0.675,0.1590\n");
  const auto batch = testing::run_program(TAPER_REPORT_PATH, "", "-f json --batch " + path);
  EXPECT_EQ(batch.status, 0) << batch.err;
  std::vector<std::string> ids;
  for (const auto& j : json_lines(batch.out)) {
    ids.push_back(j["id"]);
    EXPECT_TRUE(j["operator"].is_null());  // the file never said who
    EXPECT_TRUE(j["date"].is_null());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"A1", "A2", "A3"}));
}

// A batch of a session's file reads its columns after the readings, under
// a header in any letter case; a row without them or with a time that is
// none is refused by its line, never reported without its time.
TEST(TaperReportSession, ItsFileAsABatch) {
  const std::string path =
      testing::file_of("columns.csv",
                       "ID,D1,H1,D2,H2,Time,Operator,Spheres_ID,Gauge_ID,Remark\n"
                       "A1,0.600,1.6982,0.675,0.1588,yesterday,,,,\n"
                       "A2,0.600,1.6982,0.675,0.1588\n"
                       "A3,0.600,1.6982,0.675,0.1588,2026-12-22T14:05:00+01:00,Ann,,,\"seated twice, then 0.1588\"\n");
  const auto run = testing::run_program(TAPER_REPORT_PATH, "", "-f json --batch " + path);
  EXPECT_EQ(run.err, "taper-report: " + path +
                         ":2: time 'yesterday' is not RFC 3339, such as 2026-12-22T14:05:00+01:00\n" +
                         "taper-report: " + path +
                         ":3: expected the readings and then time,operator,spheres_id,gauge_id,remark, found 5 "
                         "fields\ntaper-report: 3 rows read, 1 reported, 2 refused\n");
  const auto rows = json_lines(run.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["id"], "A3");
  EXPECT_EQ(rows[0]["date"], "2026-12-22T14:05:00+01:00");
  EXPECT_EQ(rows[0]["operator"], "Ann");
  EXPECT_TRUE(rows[0]["spheres_id"].is_null());
  EXPECT_EQ(rows[0]["remark"], "seated twice, then 0.1588");
}

// "-" at the id voids the last bore once the inspector says so: a void row
// goes after it and nothing is deleted. The file read as a batch reports
// the voided row as voided, outside every count, and the bore measured
// again a bore of its own. Nothing else is voided.
TEST(TaperReportSession, VoidNeverDelete) {
  const std::string path = path_of("voided.csv");
  std::remove(path.c_str());
  const std::time_t from = std::time(nullptr);
  Session session(
      {"--session", path, "--spheres=0.600,0.675", "--standard", "Morse 2", "--tolerance", "30", "--operator", "Ann"});
  session.answer("Bore id [1] ? ", "-");
  EXPECT_TRUE(session.shows("taper-report: no bore to void: '-' voids the last bore of this session, once\r\n"));
  session.answer("Bore id [1] ? ", "S03");
  session.answer("Depth to top of small sphere ? ", "1.5880");  // for 1.6982
  session.answer("Depth to top of large sphere ? ", "0.1588");
  session.answer("Keep this bore? [y/N] ", "y");  // kept, then found a typo
  session.answer("Remark [] ? ", "");
  session.answer("Bore id [S04] ? ", "-");
  session.answer("Void bore S03 (line 2)? [y/N] ", "");  // the default keeps it
  session.answer("Bore id [S04] ? ", "-");
  session.answer("Void bore S03 (line 2)? [y/N] ", "o");
  EXPECT_TRUE(session.shows("taper-report: answer y to void bore S03 (line 2), or n\r\n"));
  session.answer("Void bore S03 (line 2)? [y/N] ", "y");
  EXPECT_TRUE(session.shows("line 2 S03 voided at line 3\r\n"));
  session.answer("Bore id [S03] ? ", "-");
  EXPECT_TRUE(session.shows("taper-report: no bore to void"));  // once
  session.answer("Bore id [S03] ? ", "");
  session.answer("Depth to top of small sphere ? ", "1.6982");
  session.answer("Depth to top of large sphere ? ", "0.1588");
  session.answer("Remark [] ? ", "");
  ASSERT_TRUE(session.shows("Bore id [S04] ? "));
  session.type("\x04");
  const auto run = session.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.ends_with("Session ended: 3 rows appended to " + path +
                                ", 1 voided\r\n"
                                "Included angle        smallest 2.8615 deg, mean 2.8615 deg, largest 2.8615 deg\r\n"
                                "Verdicts              1 conform, 0 do not conform, 0 in doubt\r\n"))
      << run.out;
  EXPECT_EQ(untimed(read_file(path), from, std::time(nullptr)),
            kHeader +
                "S03,0.600,1.5880,0.675,0.1588,T,Ann,,,\"a deviation of +816.2\"\", more than ten "
                "times the tolerance's width\"\n"
                "S03,,,,,T,Ann,,,void\n"
                "S03,0.600,1.6982,0.675,0.1588,T,Ann,,,\n");

  const std::string judged = " --standard 'Morse 2' --tolerance 30 --batch " + path;
  const auto json = testing::run_program(TAPER_REPORT_PATH, "", "-f json" + judged);
  EXPECT_EQ(json.err,
            "taper-report: 2 rows read, 2 reported, 0 refused; bores: 1 conform, 0 do not conform, 0 in doubt\n");
  const auto rows = json_lines(json.out);
  ASSERT_EQ(rows.size(), 2u);  // no group: the remeasure is a bore of its own
  EXPECT_EQ(rows[0]["voided"], 3);
  EXPECT_TRUE(rows[0]["verdict"].is_null());
  EXPECT_TRUE(rows[1]["voided"].is_null());
  EXPECT_EQ(rows[1]["verdict"], "conforms");
  const auto text = testing::run_program(TAPER_REPORT_PATH, "", judged);
  EXPECT_NE(text.out.find("\nline 2 S03 voided at line 3\n\nBore S03 (line 4)\n"), std::string::npos) << text.out;
  const auto csv = testing::run_program(TAPER_REPORT_PATH, "", "-f csv" + judged);
  // operator, part, date, spheres, gauge, remark and voided; no void row of its own.
  const std::string shown = untimed(csv.out, from, std::time(nullptr));
  EXPECT_NE(shown.find(",Ann,,T,,,\"a deviation of +816.2\"\", more than ten times the tolerance's width\",3,2,"),
            std::string::npos)
      << csv.out;
  EXPECT_NE(shown.find(",conforms,0.600,1.6982,0.675,0.1588,,Ann,,T,,,,,2,"), std::string::npos) << csv.out;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 3);  // the header and the two rows
}

// A void row voids only the row right before it, of its id, in a file
// read by its name; any other is refused by its line, and voids nothing.
TEST(TaperReportSession, AVoidRowVoidsOnlyTheRowBefore) {
  const std::string rows = kHeader +
                           "S01,0.600,1.6982,0.675,0.1588,2026-12-22T14:05:00+01:00,,,,\n"
                           "S02,,,,,2026-12-22T14:06:00+01:00,,,,void\n";
  struct Case {
    int line;
    std::string streams;
    const char* refusal;
  };
  const std::string path = testing::file_of("void.csv", rows);
  const Case kCases[] = {
      {__LINE__, "--batch " + path, "3: a void row, but the row before it is not of its id"},
      {__LINE__, "--batch - < " + path,
       "3: a void row: give --batch the file by its name, so that the row it voids is reported so"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = testing::run_program(TAPER_REPORT_PATH, "", "-f json " + c.streams);
    EXPECT_NE(run.err.find(std::string(":") + c.refusal + "\n"), std::string::npos) << run.err;
    const auto reported = json_lines(run.out);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0]["voided"].is_null());
  }
}

// Held to a standard or a tolerance, a bore that cannot be what was meant
// is said with why and asked about: no (the default) leaves it out and asks
// for the same id again; yes keeps it with why in its remark.
TEST(TaperReportSession, AskedBeforeKeepingWhatCannotBeMeant) {
  struct Case {
    int line;
    std::vector<std::string> args;
    std::vector<std::string> readings;  // d1, h1, d2, h2
    const char* doubt;                  // said, and the remark's start when kept; nullptr: nothing asked
    int kept_status;                    // the session's status with the bore kept: 3 when it does not conform
  };
  const std::vector<std::string> kTolerance = {"--standard", "Morse 2", "--tolerance", "30"};
  const Case kCases[] = {
      // 1.5880 typed for 1.6982: far beyond ten times the width of 60"
      {__LINE__,
       kTolerance,
       {"0.600", "1.5880", "0.675", "0.1588"},
       "a deviation of +816.2\", more than ten times the tolerance's width",
       3},
      // without a tolerance, more than 0.5 deg off the standard
      {__LINE__,
       {"--standard", "Morse 2"},
       {"0.600", "1.2", "0.675", "0.1588"},
       "a deviation of +5115.5\", more than 0.5 deg",
       3},  // identified as Morse 3 too: another size does not conform
      // the standard's taper, another size
      {__LINE__, kTolerance, {"0.85", "1.6982", "0.925", "0.1588"}, "identified as Morse 3, not Morse 2", 3},
      // the depths swapped: the bore's own warning
      {__LINE__,
       kTolerance,
       {"0.600", "0.1588", "0.675", "1.6982"},
       "the large sphere lies deeper than the small one: a bore that widens going in; were the depths swapped?",
       3},
      // neither a standard nor a tolerance: nothing to hold the bore to, nothing asked
      {__LINE__, {}, {"0.600", "0.1588", "0.675", "1.6982"}, nullptr, 0},
  };
  const char* const kPrompts[] = {"Diameter of small sphere ? ", "Depth to top of small sphere ? ",
                                  "Diameter of large sphere ? ", "Depth to top of large sphere ? "};
  for (const Case& c : kCases) {
    for (const char* answer : {"", "n", "y"}) {
      SCOPED_TRACE(std::to_string(c.line) + " answered '" + answer + "'");
      const std::string path = path_of("kept.csv");
      std::remove(path.c_str());
      std::vector<std::string> args = {"--session", path};
      args.insert(args.end(), c.args.begin(), c.args.end());
      Session session(args);
      session.answer("Bore id [1] ? ", "S03");
      for (std::size_t i = 0; i < 4; ++i) session.answer(kPrompts[i], c.readings[i]);
      ASSERT_TRUE(session.shows("Bore S03 (line 2): "));
      const bool kept = c.doubt == nullptr || std::string_view(answer) == "y";
      if (c.doubt != nullptr) {
        EXPECT_TRUE(session.shows(std::string("taper-report: ") + path + ":2: warning: " + c.doubt + "\r\n"));
        session.answer("Keep this bore? [y/N] ", answer);
      }
      if (kept) {
        session.answer("Remark [] ? ", "typo?");
        ASSERT_TRUE(session.shows("Bore id [S04] ? "));
      } else {
        EXPECT_TRUE(session.shows("taper-report: bore S03 is not recorded: measure it again\r\n"));
        ASSERT_TRUE(session.shows("Bore id [S03] ? "));  // the same id again
      }
      session.type("\x04");
      EXPECT_EQ(session.finish().status, kept ? c.kept_status : 0);
      const std::string file = read_file(path);
      if (!kept) {
        EXPECT_EQ(file, kHeader);
        continue;
      }
      const std::string remark = c.doubt == nullptr ? "typo?" : std::string(c.doubt) + "; typo?";
      EXPECT_EQ(testing::run_program(TAPER_REPORT_PATH, "", "-f json --batch " + path)
                        .out.find("\"remark\":" + nlohmann::json(remark).dump()) != std::string::npos,
                true)
          << file;
    }
  }
}

// A file of another session's count of spheres is refused with the option
// that reads it, in any letter case and by any count given.
TEST(TaperReportSession, AnotherCountOfSpheresNamesItsOption) {
  struct Case {
    int line;
    const char* before;
    std::vector<std::string> args;
    const char* refusal;
  };
  const Case kCases[] = {
      {__LINE__, "id,d1,h1,d2,h2,d3,h3\n", {}, "holds 3 spheres a row: give --spheres-count=3"},
      {__LINE__,
       "ID,D1,H1,D2,H2,D3,H3,D4,H4\nA1,1,2,3,4,5,6,7,8\n",
       {},
       "holds 4 spheres a row: give --spheres-count=4"},
      {__LINE__, "id,d1,h1,d2,h2\n", {"--spheres-count=3"}, "holds 2 spheres a row: give --spheres-count=2"},
      {__LINE__, "id,d1,h1,d2,h2\n", {"--spheres=0.6,0.63,0.675"}, "holds 2 spheres a row: give --spheres-count=2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string path = testing::file_of("count.csv", c.before);
    std::vector<std::string> args = {"--session", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = Session(args).finish();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "taper-report: '" + path + "' " + c.refusal + "\r\n");
    EXPECT_EQ(read_file(path), c.before);
  }
}

// A reading typed with a decimal comma is refused with the reading as it is
// written, and asked again.
TEST(TaperReportSession, ADecimalCommaIsToldThePoint) {
  const std::string path = path_of("comma.csv");
  std::remove(path.c_str());
  Session session({"--session", path, "--spheres=0.600,0.675"});
  session.answer("Bore id [1] ? ", "A1");
  session.answer("Depth to top of small sphere ? ", "1,6982");
  EXPECT_TRUE(session.shows("taper-report: '1,6982' is not a number: use a decimal point: 1.6982\r\n"));
  session.answer("Depth to top of small sphere ? ", "1.6982");
  session.answer("Depth to top of large sphere ? ", "0.1588");
  session.answer("Remark [] ? ", "");
  ASSERT_TRUE(session.shows("Bore id [A2] ? "));
  session.type("\x04");
  EXPECT_EQ(session.finish().status, 0);
  EXPECT_EQ(untimed(read_file(path), 0, std::time(nullptr)), kHeader + timed_row("A1,0.600,1.6982,0.675,0.1588"));
}

// A row that the file cannot take whole leaves nothing of itself: the
// write that falls short (here at a file size limit, as at a full disk) is
// cut back, and the session ends with every earlier row as it was.
TEST(TaperReportSession, ARowIsWholeOrAbsent) {
  const std::string path = path_of("full.csv");
  std::string before = kHeader + "A1,0.600,1.6982,0.675,0.1588,2026-12-22T14:05:00+01:00,,,,\n";
  before += '#';
  before.append(500 - before.size() - 1, '-');  // 500 bytes with the line end: a row goes past 512
  before += '\n';
  testing::file_of("full.csv", before);
  Session session({"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", TAPER_REPORT_PATH, "--session", path,
                   "--spheres=0.600,0.675"},
                  "/bin/sh");
  session.answer("Bore id [A2] ? ", "");
  session.answer("Depth to top of small sphere ? ", "1.6990");
  session.answer("Depth to top of large sphere ? ", "0.1590");
  session.answer("Remark [] ? ", "");
  const auto run = session.finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("taper-report: cannot write '" + path +
                         "': File too large; the file is cut back to the 500 bytes it held before; bore A2 is not "
                         "recorded\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Session ended: no bore appended to " + path), std::string::npos) << run.out;
  EXPECT_EQ(read_file(path), before);
}

// A session refuses a file whose last line was cut short, by that line.
TEST(TaperReportSession, NoRowAfterALineCutShort) {
  const std::string whole = kHeader + "A1,0.600,1.6982,0.675,0.1588,2026-12-22T14:05:00+01:00,,,,\nA2,0.600,1.69";
  const std::string path = testing::file_of("cut.csv", whole);
  const auto run = Session({"--session", path}).finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "taper-report: " + path +
                         ": line 3 is not a whole row: the file may have been cut short; mend it before a session "
                         "appends to it\r\n");
  EXPECT_EQ(read_file(path), whole);
}

// Two sessions on one file: the second is refused at once, and the first
// goes on from the file as it stands.
TEST(TaperReportSession, OneSessionAFile) {
  const std::string path = path_of("shared.csv");
  std::remove(path.c_str());
  Session first({"--session", path, "--spheres=0.600,0.675"});
  ASSERT_TRUE(first.shows("Bore id [1] ? "));
  const auto second = testing::run_at_terminal(TAPER_REPORT_PATH, {"--session", path}, "\x04");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "taper-report: '" + path + "' is in use by another session\r\n");
  first.type("A1\r");
  first.answer("Depth to top of small sphere ? ", "1.6982");
  first.answer("Depth to top of large sphere ? ", "0.1588");
  EXPECT_TRUE(first.shows("Bore A1 (line 2): "));
  first.answer("Remark [] ? ", "");
  ASSERT_TRUE(first.shows("Bore id [A2] ? "));
  first.type("\x04");
  EXPECT_EQ(first.finish().status, 0);
  EXPECT_EQ(untimed(read_file(path), 0, std::time(nullptr)), kHeader + timed_row("A1,0.600,1.6982,0.675,0.1588"));
}

// Ctrl-C ends the session at once, in the middle of a bore: every row
// appended before stays, and the bore begun is not recorded.
TEST(TaperReportSession, CtrlCKeepsTheRows) {
  const std::string path = path_of("interrupted.csv");
  std::remove(path.c_str());
  Session session({"--session", path, "--spheres=0.6,0.675"});
  session.answer("Bore id [1] ? ", "");
  session.answer("Depth to top of small sphere ? ", "1.6982");
  session.answer("Depth to top of large sphere ? ", "0.1588");
  session.answer("Remark [] ? ", "");
  session.answer("Bore id [2] ? ", "");
  ASSERT_TRUE(session.shows("Depth to top of small sphere ? "));
  session.type("1.7\x03");
  EXPECT_EQ(session.finish().status, TAPER_LINE_EDITOR ? 130 : -1);  // without the editor, the signal
  EXPECT_EQ(untimed(read_file(path), 0, std::time(nullptr)), kHeader + timed_row("1,0.6,1.6982,0.675,0.1588"));
}

// Ctrl-D at a reading's prompt ends the session too, without the bore.
// At the remark, after the bore's line, it ends without the bore too.
TEST(TaperReportSession, EndOfInputAtAReadingEndsTheSession) {
  struct Case {
    int line;
    std::vector<std::string> replies;  // to the prompts before the end of input, the last one's
  };
  const Case kCases[] = {
      {__LINE__, {}}, {__LINE__, {"1.6982"}}, {__LINE__, {"1.6982", "0.1588"}},  // at the remark
  };
  const char* const kPrompts[] = {"Depth to top of small sphere ? ", "Depth to top of large sphere ? ", "Remark [] ? "};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string path = path_of("ended.csv");
    std::remove(path.c_str());
    Session session({"--session", path, "--spheres=0.6,0.675"});
    session.answer("Bore id [1] ? ", "A1");
    for (std::size_t i = 0; i < c.replies.size(); ++i) session.answer(kPrompts[i], c.replies[i]);
    ASSERT_TRUE(session.shows(kPrompts[c.replies.size()]));
    session.type("\x04");
    const auto run = session.finish();
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("taper-report: the session ends; bore A1 is not recorded\r\n"
                           "\r\nSession ended: no bore appended to " +
                           path + "\r\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_file(path), kHeader);
  }
}

// --no-remarks leaves the remark's prompt out: the next bore is asked at
// once, and the row's remark is empty. Without a session it is an error.
TEST(TaperReportSession, NoRemarks) {
  const std::string path = path_of("unremarked.csv");
  std::remove(path.c_str());
  Session session({"--session", path, "--spheres=0.6,0.675", "--no-remarks"});
  session.answer("Bore id [1] ? ", "");
  session.answer("Depth to top of small sphere ? ", "1.6982");
  session.answer("Depth to top of large sphere ? ", "0.1588");
  ASSERT_TRUE(session.shows("Bore id [2] ? "));
  session.type("\x04");
  const auto run = session.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("Remark"), std::string::npos) << run.out;
  EXPECT_EQ(untimed(read_file(path), 0, std::time(nullptr)), kHeader + timed_row("1,0.6,1.6982,0.675,0.1588"));

  const auto alone = testing::run_program(TAPER_REPORT_PATH, "", "--no-remarks 0.6 1.6982 0.675 0.1588");
  EXPECT_EQ(alone.err, "taper-report: --no-remarks needs --session\nTry 'taper-report --help' for more information.\n");
  EXPECT_EQ(alone.status, 2);
}

// A session reads a terminal; from a pipe it is a usage error, and no
// file is made.
TEST(TaperReportSession, NotFromAPipe) {
  const std::string path = path_of("piped.csv");
  std::remove(path.c_str());
  const auto run =
      testing::run_program(TAPER_REPORT_PATH, "A1\n1.6982\n0.1588\n", "--spheres=0.6,0.675 --session " + path);
  EXPECT_EQ(run.err,
            "taper-report: --session reads the readings at a terminal; for a file of them use --batch\n"
            "Try 'taper-report --help' for more information.\n");
  EXPECT_EQ(run.status, 2);
  struct stat file {};
  EXPECT_NE(::stat(path.c_str(), &file), 0);
}

}  // namespace
}  // namespace taper
