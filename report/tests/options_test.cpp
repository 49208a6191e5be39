// The command line read in-process: the values at each end of an option's
// range, the record's date, and what "(default)" depends on.
#include "report/input/options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taper {
namespace {

// A command line as the shell hands it over, kept alive while its options
// are looked at (they point into it).
class CommandLine {
 public:
  explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {
    args_.insert(args_.begin(), "taper-report");
    for (std::string& arg : args_) argv_.push_back(arg.data());
    argv_.push_back(nullptr);
  }
  ParsedOptions parse() { return parse_options(static_cast<int>(args_.size()), argv_.data()); }

 private:
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

TEST(DateOption, DatesAndTimesWithOrWithoutAnOffset) {
  struct Case {
    int line;
    const char* date;
  };
  const Case kCases[] = {
      {__LINE__, "2026-12-22"},
      {__LINE__, "2026-12-22T14:05"},
      {__LINE__, "2026-12-22T14:05:00"},
      {__LINE__, "2026-12-22T14:05Z"},
      {__LINE__, "2026-12-22T14:05:00Z"},
      {__LINE__, "2026-12-22T14:05:00+01:00"},
      {__LINE__, "2026-12-22T14:05:00-05:30"},
      {__LINE__, "2026-12-22T14:05+01:00"},
      {__LINE__, "2026-12-22T14:05-05:30"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    CommandLine command({std::string("--date=") + c.date});
    const ParsedOptions parsed = command.parse();
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.record.date, c.date);
  }
}

TEST(DateOption, MalformedDatesRefused) {
  struct Case {
    int line;
    const char* date;
  };
  const Case kCases[] = {
      {__LINE__, "2026-12-22T14:05:00+:05"},  // an offset without its hours
      {__LINE__, "2026-12-22T14:05+:05"},
      {__LINE__, "2026-12-22T14:05:00+01"},  // without its minutes
      {__LINE__, "2026-12-22T14:05:00+0100"},
      {__LINE__, "2026-12-22T14:05:00+1:00"},
      {__LINE__, "2026-12-22T14:05:00 +01:00"},
      {__LINE__, "2026-12-22T14:05:00Z+01:00"},
      {__LINE__, "2026-12-22T14:05:00*01:00"},
      {__LINE__, "2026-12-22T14:05:00+01:00x"},
      {__LINE__, "2026-12-22 14:05:00"},
      {__LINE__, "2026-12-22T"},
      {__LINE__, "22/12/2026"},
      {__LINE__, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    CommandLine command({std::string("--date=") + c.date});
    EXPECT_TRUE(command.parse().error.starts_with(std::string("invalid --date '") + c.date + "'"))
        << command.parse().error;
  }
}

// A date is a day the calendar has, and a time one that the clock shows;
// the date given is the record's, as given.
TEST(DateOption, OnlyRealDaysAndTimes) {
  struct Case {
    int line;
    const char* date;
    bool valid;
  };
  const Case kCases[] = {
      {__LINE__, "2026-12-22", true},
      {__LINE__, "2026-01-31T00:00:00Z", true},
      {__LINE__, "2026-12-31T23:59:59-23:59", true},  // every last value
      {__LINE__, "2024-02-29", true},                 // a leap year
      {__LINE__, "2000-02-29", true},                 // divisible by 400: a leap year
      {__LINE__, "2026-13-45", false},
      {__LINE__, "2026-00-10", false},
      {__LINE__, "2026-12-00", false},
      {__LINE__, "2026-12-32", false},
      {__LINE__, "2026-04-31", false},  // April has 30 days
      {__LINE__, "2026-02-29", false},  // not a leap year
      {__LINE__, "1900-02-29", false},  // divisible by 100 and not by 400
      {__LINE__, "2026-02-30T25:61:00Z", false},
      {__LINE__, "2026-02-28T24:00", false},
      {__LINE__, "2026-02-28T23:60", false},
      {__LINE__, "2026-02-28T23:59:60Z", false},
      {__LINE__, "2026-02-28T23:59:59+24:00", false},
      {__LINE__, "2026-02-28T23:59:59+01:60", false},
      {__LINE__, "2026-12-22T14:05:", false},
      {__LINE__, "2026-12-22T14", false},
      {__LINE__, "2026-12-22 14:05", false},
      {__LINE__, "2026-12-22t14:05", false},
      {__LINE__, "2026-12-22T14:05z", false},
      {__LINE__, "26-12-22", false},
      {__LINE__, "2026-1-22", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    CommandLine command({std::string("--date=") + c.date});
    const ParsedOptions p = command.parse();
    if (c.valid) {
      EXPECT_EQ(p.error, "") << c.date;
      EXPECT_EQ(p.options.record.date, c.date);
      EXPECT_STREQ(p.options.record.given_date, c.date);
    } else {
      EXPECT_EQ(p.error, std::string("invalid --date '") + c.date + "' (ISO 8601, such as 2026-12-22T14:05:00Z)");
    }
  }
}

// The record's date is always known; only one given with --date goes into
// the machine formats and the text.
TEST(DateOption, GivenOnlyFromTheCommandLine) {
  CommandLine command({"--operator", "A. M", "0.6", "1.7", "0.675", "0.16"});
  const ParsedOptions p = command.parse();
  ASSERT_EQ(p.error, "");
  EXPECT_FALSE(p.options.record.date.empty());
  EXPECT_EQ(p.options.record.given_date, nullptr);
  EXPECT_STREQ(p.options.record.operator_name, "A. M");
  EXPECT_EQ(p.options.record.part, nullptr);
}

// Zero uncertainty, full correlation either way, a tolerance of nothing at
// all: each is a value the user may mean, not a typo.
TEST(NumberOptions, EachEndOfTheRangeIsAValue) {
  struct Case {
    int line;
    std::vector<std::string> args;
    double Criteria::*field;
    double value;
  };
  const Case kCases[] = {
      {__LINE__, {"--u-depth", "0"}, &Criteria::u_depth, 0},
      {__LINE__, {"--u-diameter=0"}, &Criteria::u_diameter, 0},
      {__LINE__, {"--r-depth=-1"}, &Criteria::r_depth, -1},
      {__LINE__, {"--r-depth", "1"}, &Criteria::r_depth, 1},
      {__LINE__, {"--r-diameter=-1"}, &Criteria::r_diameter, -1},
      {__LINE__, {"--r-diameter", "1"}, &Criteria::r_diameter, 1},
      {__LINE__, {"--coverage", "1e-9"}, &Criteria::coverage, 1e-9},
      {__LINE__, {"--standard=Morse 2", "--tolerance", "0"}, &Criteria::low, 0},
      {__LINE__, {"--standard=Morse 2", "--tolerance", "0"}, &Criteria::high, 0},
      {__LINE__, {"--standard=Morse 2", "--tolerance=-5:-5"}, &Criteria::low, -5},
      {__LINE__, {"--standard=Morse 2", "--tolerance=-5:-5"}, &Criteria::high, -5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    CommandLine command(c.args);
    const ParsedOptions parsed = command.parse();
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.criteria.*c.field, c.value);
  }
}

TEST(NumberOptions, JustPastTheEndIsRefused) {
  struct Case {
    int line;
    std::vector<std::string> args;
    const char* error;
  };
  const Case kCases[] = {
      {__LINE__, {"--u-depth=-1e-9"}, "invalid --u-depth '-1e-9' (a standard uncertainty of 0 or more)"},
      {__LINE__, {"--u-diameter=-1e-9"}, "invalid --u-diameter '-1e-9' (a standard uncertainty of 0 or more)"},
      {__LINE__, {"--r-depth=-1.000001"}, "invalid --r-depth '-1.000001' (a correlation from -1 to 1)"},
      {__LINE__, {"--r-diameter=1.000001"}, "invalid --r-diameter '1.000001' (a correlation from -1 to 1)"},
      {__LINE__, {"--coverage=-0"}, "invalid --coverage '-0' (a coverage factor greater than 0, at most 10)"},
      {__LINE__,
       {"--standard=Morse 2", "--tolerance=-5:-5.000001"},
       "invalid --tolerance '-5:-5.000001' (a number of seconds of arc 0 or more, or LOW:HIGH with LOW <= HIGH)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    CommandLine command(c.args);
    EXPECT_EQ(command.parse().error, c.error);
  }
}

// --jobs takes a count from 1 to the most, in decimal digits alone.
TEST(NumberOptions, JobsFromOneToTheMost) {
  for (const auto& [text, jobs] : {std::pair{"1", 1u}, {"7", 7u}, {"256", kMaxJobs}}) {
    CommandLine command({std::string("--jobs=") + text});
    const ParsedOptions parsed = command.parse();
    EXPECT_EQ(parsed.error, "") << text;
    EXPECT_EQ(parsed.options.jobs, jobs) << text;
  }
  for (const char* text : {"0", "257", "-1", "+2", "2x", "", " 2", "99999999999999999999"}) {
    CommandLine command({std::string("--jobs=") + text});
    EXPECT_EQ(command.parse().error, std::string("invalid --jobs '") + text + "' (a count from 1 to 256)") << text;
  }
}

// An uncertainty given is the user's, even when it equals the default: the
// report no longer calls it the default.
TEST(NumberOptions, AGivenUncertaintyIsNoLongerTheDefault) {
  struct Case {
    int line;
    std::vector<std::string> args;
    bool depth_default, diameter_default;
  };
  const Case kCases[] = {
      {__LINE__, {}, true, true},
      {__LINE__, {"--u-depth=0.0001"}, false, true},
      {__LINE__, {"--u-diameter=0.00005"}, true, false},
      {__LINE__, {"--unit=mm", "--u-depth=0.002", "--u-diameter=0.001"}, false, false},
      {__LINE__, {"--r-depth=0.5", "--coverage=3"}, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    CommandLine command(c.args);
    const ParsedOptions parsed = command.parse();
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.criteria.u_depth_default, c.depth_default);
    EXPECT_EQ(parsed.options.criteria.u_diameter_default, c.diameter_default);
  }
}

}  // namespace
}  // namespace taper
