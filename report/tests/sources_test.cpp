#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "report/input/open_source.hpp"

namespace taper {
namespace {

// What a batch source gives for a file's text: one line per step, "row
// ID LINE D1 H1 D2 H2", "refused WHERE: WHY" or "read error: WHY" (WHY after the file's name).
std::vector<std::string> steps(const std::string& text, Options options = {}) {
  const int fd = ::memfd_create("batch", 0);
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::lseek(fd, 0, SEEK_SET);
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  options.batch = path.c_str();
  const std::unique_ptr<Source> source = open_source(options, stderr);
  std::vector<std::string> out;
  EXPECT_TRUE(source->batch());
  Row row{};
  std::string why;
  for (Step step; (step = source->next(row, why)) != Step::end;) {
    if (step == Step::row) {
      char readings[128];
      std::snprintf(readings, sizeof readings, " %g %g %g %g", row.readings.small_diameter, row.readings.small_depth,
                    row.readings.large_diameter, row.readings.large_depth);
      out.push_back("row " + std::string(row.id) + " " + std::to_string(row.line) + readings);
      if (!row.spheres.empty()) out.back() += " of " + std::to_string(row.spheres.size());
      EXPECT_EQ(source->line(), row.line);
    } else if (step == Step::read_error) {
      out.push_back("read error: " + why.substr(why.rfind(':') + 2));
    } else {
      const std::string where = source->where();
      out.push_back("refused " + where.substr(where.rfind(':') + 1) + ": " + why);
    }
  }
  ::close(fd);
  return out;
}

TEST(BatchSource, RowsAndRefusalsByTheirLines) {
  const struct {
    int line;
    std::string text;
    std::vector<std::string> steps;
  } kCases[] = {
      // A header names the fields and is no row; ids are optional.
      {__LINE__,
       "id,d1,h1,d2,h2\nA1,0.6,1.7,0.675,0.16\n0.5,2,0.75,1\n",
       {"row A1 2 0.6 1.7 0.675 0.16", "row 3 3 0.5 2 0.75 1"}},
      // Only the first line may be a header; later, a line of words is refused.
      {__LINE__, "d1,h1,d2,h2\nd1,h1,d2,h2\n", {"refused 2: 'd1' is not a number"}},
      // A first line holding a number is a row, so a refused one is named.
      {__LINE__, "A1,0.6,x,0.675,0.16\n", {"refused 1: 'x' is not a number; if line 1 is a header, give --header"}},
      {__LINE__,
       "0.6,1.7,0.675\nA,B,0.6,1.7,0.675,0.16\n",
       {"refused 1: expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found 3",
        "refused 2: 'A' is not a number (6 fields are the readings of 3 spheres; a row with an id has an odd count)"}},
      // Two more fields for each further sphere; an odd count has an id.
      {__LINE__,
       "d1,h1,d2,h2,d3,h3\n0.6,1.7,0.6375,0.93,0.675,0.16\nB,0.675,0.16,0.6,1.7,0.6375,0.93\n",
       {"row 2 2 0.6 1.7 0.675 0.16 of 3", "row B 3 0.6 1.7 0.675 0.16 of 3"}},
      {__LINE__, "A,0,1.7,0.675,0.16\n", {"refused 1: the diameter of a sphere must be greater than 0"}},
      // Blank and comment lines are skipped but counted; a quoted field
      // keeps its line breaks, and the row is known by its first line.
      {__LINE__,
       "\n# shift 2\n\"B\n7\",0.6,1.7,0.675,0.16\nC,0.6,1.7,0.675,0.16\n",
       {"row B\n7 3 0.6 1.7 0.675 0.16", "row C 5 0.6 1.7 0.675 0.16"}},
      {__LINE__, "A,0.6,1.7,0.675,\"0.16", {"refused 1: a quoted field is not closed before the end of the file"}},
      // A file without a row is refused.
      {__LINE__, "", {"read error: no rows"}},
      {__LINE__, "# no bore today\nid,d1,h1,d2,h2\n\n", {"read error: no rows"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(steps(c.text), c.steps);
  }
}

// A last line without its line end is a row when it reads as one; else it
// is what a crash or a full disk left of one, and said so by its line.
TEST(BatchSource, ALastLineCutShort) {
  const std::string kRow = "A1,0.600,1.6982,0.675,0.1588\n";
  const struct {
    int line;
    std::string text;
    std::vector<std::string> steps;
  } kCases[] = {
      {__LINE__,
       kRow + "B1,0.600,1.6990,0.675,0.159",
       {"row A1 1 0.6 1.6982 0.675 0.1588", "row B1 2 0.6 1.699 0.675 0.159"}},
      {__LINE__,
       kRow + "B1,0.600,1.6990,0.675,0.159\r",
       {"row A1 1 0.6 1.6982 0.675 0.1588", "row B1 2 0.6 1.699 0.675 0.159"}},
      {__LINE__,
       kRow + "B1,0.600,1.6990,0.6",
       {"row A1 1 0.6 1.6982 0.675 0.1588",
        "refused 2: not a whole row: the file may have been cut short ('B1' is not a number)"}},
      {__LINE__,
       kRow + "B1,0.600,1.6990,0.675,",
       {"row A1 1 0.6 1.6982 0.675 0.1588",
        "refused 2: not a whole row: the file may have been cut short ('' is not a number)"}},
      {__LINE__,
       kRow + "\"B1\" 2,0.600",
       {"row A1 1 0.6 1.6982 0.675 0.1588",
        "refused 2: not a whole row: the file may have been cut short (a quoted field has text after its closing "
        "quote)"}},
      {__LINE__,  // with its line end the same row is refused for what it lacks
       kRow + "B1,0.600,1.6990,0.6\n",
       {"row A1 1 0.6 1.6982 0.675 0.1588", "refused 2: 'B1' is not a number"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(steps(c.text), c.steps);
  }
}

// A header is a first line of taper-report's own column names, in any
// letter case, or any first line with --header; any other first line is a
// row, reported or named, with the hint where it may be a header.
TEST(BatchSource, TheHeaderRule) {
  const std::string kRow = "A1,0.600,1.6982,0.675,0.1588\n";
  const std::string kHint = "; if line 1 is a header, give --header";
  const struct {
    int line;
    bool header;  // --header
    std::string text;
    std::vector<std::string> steps;
  } kCases[] = {
      {__LINE__, false, "id,d1,h1,d2,h2\n" + kRow, {"row A1 2 0.6 1.6982 0.675 0.1588"}},
      {__LINE__, false, " ID, D1 ,h1,D2,H2\r\n" + kRow, {"row A1 2 0.6 1.6982 0.675 0.1588"}},  // any case, blanks
      {__LINE__, false, "d1,h1,d2,h2\n" + kRow, {"row A1 2 0.6 1.6982 0.675 0.1588"}},
      {__LINE__,
       false,
       "id,d1,h1,d2,h2,d3,h3\nW,0.6,1.7,0.6375,0.93,0.675,0.16\n",
       {"row W 2 0.6 1.7 0.675 0.16 of 3"}},
      {__LINE__, false, kRow, {"row A1 1 0.6 1.6982 0.675 0.1588"}},  // a file of one row: its row
      {__LINE__, false, "\xef\xbb\xbfid,d1,h1,d2,h2\n" + kRow, {"row A1 2 0.6 1.6982 0.675 0.1588"}},
      {__LINE__, false, "\xef\xbb\xbf" + kRow, {"row A1 1 0.6 1.6982 0.675 0.1588"}},  // no mark in the id
      // A first row of readings mistyped or missing is named, never skipped.
      {__LINE__,
       false,
       "A1,n/a,n/a,n/a,n/a\n" + kRow,
       {"refused 1: 'n/a' is not a number" + kHint, "row A1 2 0.6 1.6982 0.675 0.1588"}},
      {__LINE__, false, "A1,O.600,l.6982,0.675,0.1588\n", {"refused 1: 'O.600' is not a number" + kHint}},
      {__LINE__, false, "A1,x,1.6982,0.675,0.1588\n", {"refused 1: 'x' is not a number" + kHint}},
      // Other names are no header without --header.
      {__LINE__,
       false,
       "bore,D1,H1,D2,H2\n" + kRow,
       {"refused 1: 'D1' is not a number" + kHint, "row A1 2 0.6 1.6982 0.675 0.1588"}},
      {__LINE__, false, "id,d1,,d2,h2\n", {"refused 1: 'd1' is not a number" + kHint}},
      {__LINE__, false, "id,d1,h1,d0,h2\n", {"refused 1: 'd1' is not a number" + kHint}},
      {__LINE__,
       false,
       "id,d1,h1\n",
       {"refused 1: expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found 3" + kHint}},
      {__LINE__,
       false,
       "notes,x\n" + kRow,
       {"refused 1: expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found 2" + kHint,
        "row A1 2 0.6 1.6982 0.675 0.1588"}},
      // No hint where no field is a word: a reading refused is a reading.
      {__LINE__, false, "A1,0,1.6982,0.675,0.1588\n", {"refused 1: the diameter of a sphere must be greater than 0"}},
      // The first row of a spreadsheet with decimal commas is named by its line.
      {__LINE__,
       false,
       "A1,\"0,600\",\"1,6982\",\"0,675\",\"0,1588\"\n",
       {"refused 1: readings have a decimal comma: use --decimal-comma"}},
      // --header: the first row is the header, whatever it holds.
      {__LINE__, true, "Bohrung,Ø klein,Tiefe 1,Ø groß,Tiefe 2\n" + kRow, {"row A1 2 0.6 1.6982 0.675 0.1588"}},
      {__LINE__, true, "# exported\n" + kRow + kRow, {"row A1 3 0.6 1.6982 0.675 0.1588"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Options options;
    options.header = c.header;
    EXPECT_EQ(steps(c.text, options), c.steps);
  }
}

// With the spheres' diameters given once a row holds the two depths alone,
// with its id or without.
TEST(BatchSource, WithCalibratedSpheresARowIsItsDepths) {
  Options options;
  options.spheres = {0.6, 0.675};
  const struct {
    int line;
    std::string text;
    std::vector<std::string> steps;
  } kCases[] = {
      {__LINE__,
       "id,h1,h2\nA1,1.6982,0.1588\n1.7,-0.16\n",
       {"row A1 2 0.6 1.6982 0.675 0.1588", "row 3 3 0.6 1.7 0.675 -0.16"}},
      {__LINE__,
       "A1,0.6,1.6982,0.675,0.1588\n",
       {"refused 1: expected 2 fields (h1,h2) or 3 (id,h1,h2) with --spheres, found 5"}},
      {__LINE__, "1.6982\n", {"refused 1: expected 2 fields (h1,h2) or 3 (id,h1,h2) with --spheres, found 1"}},
      {__LINE__, "A1,1.6982,x\n", {"refused 1: 'x' is not a number; if line 1 is a header, give --header"}},
      {__LINE__,
       "id,d1,h1,d2,h2\n",
       {"refused 1: expected 2 fields (h1,h2) or 3 (id,h1,h2) with --spheres, found 5; if line 1 is a header, give "
        "--header"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(steps(c.text, options), c.steps);
  }
}

// Files as spreadsheets write them: read with the delimiter and the decimal
// separator given; and where a refused row would read with others, its
// reason says which.
TEST(BatchSource, SpreadsheetDialects) {
  const std::string kRead = "row A1 1 0.6 1.6982 0.675 0.1588";
  const struct {
    int line;
    char delimiter;
    bool decimal_comma;
    std::string text;
    std::vector<std::string> steps;
  } kCases[] = {
      {__LINE__, ';', true, "id;d1;h1;d2;h2\nA1;0,600;1,6982;0,675;0,1588\n", {"row A1 2 0.6 1.6982 0.675 0.1588"}},
      {__LINE__, '\t', false, "A1\t0.600\t1.6982\t0.675\t0.1588\n", {kRead}},
      {__LINE__, ',', true, "A1,\"0,600\",\"1,6982\",\"0,675\",\"0,1588\"\n", {kRead}},
      {__LINE__, ';', false, "A1;0.600;1.6982;0.675;0.1588\n", {kRead}},
      // What the default reads wrongly, and what reads it.
      {__LINE__,
       ',',
       false,
       "A1;0,600;1,6982;0,675;0,1588\n",
       {"refused 1: fields are separated by ';': use --delimiter=';' and --decimal-comma"}},
      {__LINE__,
       ',',
       false,
       "id;d1;h1;d2;h2\nA1;0.600;1.6982;0.675;0.1588\n",
       {"refused 1: fields are separated by ';': use --delimiter=';'",
        "refused 2: fields are separated by ';': use --delimiter=';'"}},
      {__LINE__,
       ',',
       false,
       "A1\t0,600\t1,6982\t0,675\t0,1588\n",
       {"refused 1: fields are separated by tabs: use --delimiter=tab and --decimal-comma"}},
      {__LINE__,
       ';',
       false,
       "A1,0.600,1.6982,0.675,0.1588\n",
       {"refused 1: fields are separated by ',': use --delimiter=','"}},
      {__LINE__,
       ';',
       true,
       "A1,0.600,1.6982,0.675,0.1588\n",
       {"refused 1: fields are separated by ',': use --delimiter=',' without --decimal-comma"}},
      {__LINE__,
       ',',
       true,
       "A1,0.600,1.6982,0.675,0.1588\n",
       {"refused 1: readings have a decimal point: leave out --decimal-comma"}},
      // No advice where no other way reads the row.
      {__LINE__,
       ';',
       true,
       "A1;0.600;1,6982;0,675;0,1588\n",
       {"refused 1: '0.600' is not a number; if line 1 is a header, give --header"}},
      {__LINE__,
       ',',
       false,
       "A1;0,600;1,6982;0,675\n",
       {"refused 1: 'A1;0' is not a number; if line 1 is a header, give --header"}},
      {__LINE__,
       ',',
       false,
       "A1,0,1.6982,0.675,0.1588\n",
       {"refused 1: the diameter of a sphere must be greater than 0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Options options;
    options.delimiter = c.delimiter;
    options.decimal_comma = c.decimal_comma;
    EXPECT_EQ(steps(c.text, options), c.steps);
  }
}

TEST(Sources, ArgumentsAreOneRowOrARefusal) {
  Options options;
  const char* const good[] = {"0.6", "1.7", "0.675", "0.16"};
  options.readings.assign(std::begin(good), std::end(good));
  std::unique_ptr<Source> source = open_source(options, stderr);
  Row row{};
  std::string why;
  ASSERT_EQ(source->next(row, why), Step::row);
  EXPECT_FALSE(source->batch());
  EXPECT_EQ(row.id, "1");
  EXPECT_EQ(row.readings.large_depth, 0.16);
  EXPECT_EQ(source->next(row, why), Step::end);

  const char* const bad[] = {"0.6", "1.7", "-0.675", "0.16"};
  options.readings.assign(std::begin(bad), std::end(bad));
  source = open_source(options, stderr);
  ASSERT_EQ(source->next(row, why), Step::refused);
  EXPECT_EQ(why, "the diameter of a sphere must be greater than 0");
  EXPECT_EQ(source->where(), "");

  // With the spheres given once, the arguments are the two depths.
  options.spheres = {0.6, 0.675};
  const char* const depths[] = {"1.7", "-0.16"};
  options.readings.assign(std::begin(depths), std::end(depths));
  source = open_source(options, stderr);
  ASSERT_EQ(source->next(row, why), Step::row);
  EXPECT_EQ(row.readings.small_diameter, 0.6);
  EXPECT_EQ(row.readings.small_depth, 1.7);
  EXPECT_EQ(row.readings.large_diameter, 0.675);
  EXPECT_EQ(row.readings.large_depth, -0.16);
}

}  // namespace
}  // namespace taper
