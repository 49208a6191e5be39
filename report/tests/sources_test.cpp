#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "report/input/sources.hpp"

namespace taper {
namespace {

// What a batch source gives for a file's text: one line per step, "row
// ID LINE D1 H1 D2 H2", "refused WHERE: WHY" or "read error: WHY" (WHY after the file's name).
std::vector<std::string> steps(const std::string& text) {
  const int fd = ::memfd_create("batch", 0);
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::lseek(fd, 0, SEEK_SET);
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  Options options;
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
      {__LINE__, "id,d1,h1,d2,h2\nA1,0.6,1.7,0.675,0.16\n0.5,2,0.75,1\n",
       {"row A1 2 0.6 1.7 0.675 0.16", "row 3 3 0.5 2 0.75 1"}},
      // Only the first line may be a header; later, a line of words is refused.
      {__LINE__, "d1,h1,d2,h2\nd1,h1,d2,h2\n", {"refused 2: 'd1' is not a number"}},
      // A first line holding a number is a row, so a refused one is named.
      {__LINE__, "A1,0.6,x,0.675,0.16\n", {"refused 1: 'x' is not a number"}},
      {__LINE__, "0.6,1.7,0.675\nA,B,0.6,1.7,0.675,0.16\n",
       {"refused 1: expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found 3",
        "refused 2: expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found 6"}},
      {__LINE__, "A,0,1.7,0.675,0.16\n", {"refused 1: the diameter of a sphere must be greater than 0"}},
      // Blank and comment lines are skipped but counted; a quoted field
      // keeps its line breaks, and the row is known by its first line.
      {__LINE__, "\n# shift 2\n\"B\n7\",0.6,1.7,0.675,0.16\nC,0.6,1.7,0.675,0.16\n",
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
}

}  // namespace
}  // namespace taper
