#include "report/writers/formats.hpp"

#include <gtest/gtest.h>

#include <string>

#include "report/input/options.hpp"
#include "report/tests/batches.hpp"
#include "report/tests/feed.hpp"
#include "taper/tests/run_program.hpp"

namespace taper {
namespace {

using testing::run_program;

const std::string kProgram = TAPER_REPORT_PATH;
const char* const kTitle = "MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES";

// Each name of the table is the one -f takes for its row, and no other
// name is a format.
TEST(Formats, EachNameIsTheOneDashFTakes) {
  for (const FormatRow& row : formats()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(find_format(row.name), &row);
    EXPECT_EQ(&format_row(row.format), &row);
    std::string name = row.name;
    char* argv[] = {const_cast<char*>("taper-report"), const_cast<char*>("-f"), name.data(), nullptr};
    const ParsedOptions parsed = parse_options(3, argv);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.format, row.format);
  }
  EXPECT_EQ(find_format("TEXT"), nullptr);
  EXPECT_EQ(find_format("svg"), nullptr);  // a drawing beside the report, by --svg
  EXPECT_EQ(find_format("session"), nullptr);
}

// Each row's writer writes a bore, and the program reports one in the
// format, with its prompts where the row says: beside a report read by
// people, or out of the way of data on standard error.
TEST(Formats, EachWriterReportsABoreWithItsPromptsInPlace) {
  const Context context{kInch, default_criteria(kInch)};
  const Bore morse = testing::bore_of("1", {0.6, 1.6982, 0.675, 0.1588}, context);
  for (const FormatRow& row : formats()) {
    SCOPED_TRACE(row.name);
    EXPECT_NE(testing::Feed(row.make, context).bore(morse).end().find("1.4307"), std::string::npos);
    const auto run =
        run_program(kProgram.c_str(), "0.6\n1.6982\n0.675\n0.1588\n", std::string("--date 2026-12-22 -f ") + row.name);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find(kTitle) != std::string::npos, row.prompts_on_stdout) << run.out;
    EXPECT_EQ(run.err.find(kTitle) != std::string::npos, !row.prompts_on_stdout) << run.err;
    EXPECT_NE(run.out.find("1.4307"), std::string::npos) << run.out;
  }
}

// --list-standards prints the format's list, and in a format that has none
// it is a usage error that names the formats with one.
TEST(Formats, ListOfStandardsOrAUsageError) {
  for (const FormatRow& row : formats()) {
    SCOPED_TRACE(row.name);
    const auto run = run_program(kProgram.c_str(), "", std::string("--list-standards -u mm -f ") + row.name);
    if (row.standards != nullptr) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, row.standards(kMillimetre));
      EXPECT_NE(run.out.find("Morse 2"), std::string::npos);
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "taper-report: invalid format '" + std::string(row.name) +
                             "' for --list-standards (choose text, csv or json)\n"
                             "Try 'taper-report --help' for more information.\n");
    }
  }
}

// A date the run cannot tell stops only a format that shows it.
TEST(Formats, ABadSourceDateEpochStopsOnlyAFormatThatNeedsTheDate) {
  for (const FormatRow& row : formats()) {
    SCOPED_TRACE(row.name);
    const auto run = run_program("/usr/bin/env", "",
                                 "SOURCE_DATE_EPOCH=soon " + kProgram + " -f " + row.name + " 0.6 1.6982 0.675 0.1588");
    EXPECT_EQ(run.status, row.needs_date ? 2 : 0) << run.err;
    EXPECT_EQ(run.err.find("invalid SOURCE_DATE_EPOCH 'soon'") != std::string::npos, row.needs_date) << run.err;
  }
}

// A batch's report names the bore beyond the control limits where the
// format ends with the batch's summary; on every core as on one.
TEST(Formats, TheBoresBeyondTheLimitsNamedWhereTheRowSays) {
  for (const FormatRow& row : formats()) {
    for (const char* jobs : {"1", "4"}) {
      SCOPED_TRACE(std::string(row.name) + " --jobs=" + jobs);
      const auto run = run_program(kProgram.c_str(), testing::kCapabilityBatch,
                                   std::string("--batch - --date 2026-12-22 --standard 'Morse 2' --tolerance=-30:20 ") +
                                       "--jobs=" + jobs + " -f " + row.name);
      EXPECT_EQ(run.status, 4) << run.err;
      bool named = false;  // on a line that says what lies beyond
      for (std::size_t at = run.out.find("P20"); at != std::string::npos; at = run.out.find("P20", at + 1)) {
        const std::size_t start = run.out.rfind('\n', at) + 1;
        named = named || run.out.substr(start, at - start).find("Beyond the") != std::string::npos;
      }
      EXPECT_EQ(named, row.names_beyond);
    }
  }
}

}  // namespace
}  // namespace taper
