// Transcripts of taper-report: its dialogue, its command line and its
// batches, as a user or a script sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "report/tests/files.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::file_of;
using taper::testing::run_at_terminal;
using taper::testing::run_program;

const std::string kHead =
    "\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n"
    "Diameter of small sphere [0.5] ? Depth to top of small sphere [2] ? "
    "Diameter of large sphere [0.75] ? Depth to top of large sphere [1] ? ";

const std::string kMorse2 = "0.600\n1.6982\n0.675\n0.1588\n";
const std::string kTryHelp = "Try 'taper-report --help' for more information.\n";

// Four empty replies keep the four defaults, each marked as not measured.
TEST(TaperReport, DefaultsTranscript) {
  const auto run = run_program(TAPER_REPORT_PATH, "\n\n\n\n");
  EXPECT_EQ(run.out, kHead + R"(
D1 small sphere       0.5 in (default)
H1 depth to its top   2 in (default)
D2 large sphere       0.75 in (default)
H2 depth to its top   1 in (default)

Taper half angle = 8.2132 deg = 0.1429 in/in
Taper included angle = 16.4264 deg = 0.2857 in/in

Taper on diameter     0.288675 per unit of length = 1:3.464
Taper per foot        3.4641 (inches of diameter per foot, for inch readings)
Included angle        16 deg 25' 35.1"
Diameter at depth 0   1.1547 in
Small sphere touches  the wall at depth 2.2857 in
Large sphere touches  the wall at depth 1.4286 in

Nearest standard tapers       per foot      diff.  included angle        diff.
  Steep taper 7:24             3.50000   -0.03590     16.5943 deg  -0.1679 deg
  ISO 1119 1:3                 4.00000   -0.53590     18.9246 deg  -2.4982 deg
  ISO 1119 1:5                 2.40000   +1.06410     11.4212 deg  +5.0052 deg

Identified as 7:24 size 30: gauge diameter 1.2500 in at depth -0.3301 in

An error of 0.0001 in in one reading moves the half angle by
  one depth                3.40 seconds of arc
  one sphere diameter     13.61 seconds of arc
so the sphere diameters must be known 4.0 times better than the depths.

Measurement uncertainty, by first-order propagation
  u of one depth      0.0001 in (default); correlation of the two 0
  u of one diameter   0.00005 in (default); correlation of the two 0
  Half angle          8.2132 deg ± 21.5" (k = 2); u = 10.76" = 52.16 µrad
  Included angle      16.4264 deg ± 43.0" (k = 2)
  Taper per foot      3.46410 ± 0.00256 (k = 2)
  Budget of u²        depths 20.0%, sphere diameters 80.0%
  Fixed for the batch u = 9.62" (the sphere diameters, shared by every bore)
  Bore to bore        u = 4.81" (the depths)
)");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// The same bore in millimetres: every length labelled mm, no taper per
// foot, the sensitivities for 0.001 mm (a 25.4 times larger bore, a 2.54
// times smaller step: 3.40" / 2.54 and 13.61" / 2.54).
TEST(TaperReport, MillimetreDefaultsMeasureTheSameBore) {
  const auto run = run_program(TAPER_REPORT_PATH, "\n\n\n\n", "--unit mm");
  EXPECT_NE(run.out.find("Diameter of small sphere [12.7] ? Depth to top of small sphere [50.8] ? "
                         "Diameter of large sphere [19.05] ? Depth to top of large sphere [25.4] ? \n"
                         "D1 small sphere       12.7 mm (default)\n"
                         "H1 depth to its top   50.8 mm (default)\n"
                         "D2 large sphere       19.05 mm (default)\n"
                         "H2 depth to its top   25.4 mm (default)\n\n"
                         "Taper half angle = 8.2132 deg = 0.1429 mm/mm\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Diameter at depth 0   29.3294 mm\n"), std::string::npos);  // 1.1547 in
  EXPECT_NE(run.out.find("Large sphere touches  the wall at depth 36.2857 mm\n"), std::string::npos);
  EXPECT_NE(run.out.find("Nearest standard tapers    on diameter"), std::string::npos);
  EXPECT_NE(run.out.find("An error of 0.001 mm in one reading"), std::string::npos);
  EXPECT_NE(run.out.find("  one depth                1.34 seconds of arc\n"), std::string::npos);
  EXPECT_NE(run.out.find("  one sphere diameter      5.36 seconds of arc\n"), std::string::npos);
  EXPECT_EQ(run.out.find("Taper per foot"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(TaperReport, ReadsAtMostEightyColumns) {
  const std::string out = run_program(TAPER_REPORT_PATH, kMorse2).out;
  std::size_t start = out.find("\nTaper half angle");
  ASSERT_NE(start, std::string::npos);
  for (std::size_t end; (end = out.find('\n', start + 1)) != std::string::npos; start = end) {
    EXPECT_LE(end - start - 1, 80u) << out.substr(start + 1, end - start - 1);
  }
}

TEST(TaperReport, NoConeNoReport) {
  struct Case {
    int line;
    const char* replies;
    const char* err;
  };
  const Case kCases[] = {
      {__LINE__, "0.5\n1.5\n2.5\n0\n",
       "taper-report: no cone fits the readings (the sine of the half angle is 1 or more); no taper can be "
       "computed\n"},
      {__LINE__, "0.5\n2.125\n0.75\n2\n",
       "taper-report: the two sphere centres lie at the same depth; no taper can be computed\n"},
      // Two spheres of one diameter are one place along the wall, as three
      // are: no parallel bore, whatever the depths.
      {__LINE__, "0.5\n2\n0.5\n1\n", "taper-report: the spheres' diameters must differ; no taper can be computed\n"},
      {__LINE__, "0.5\n2\n0.5\n2\n", "taper-report: the spheres' diameters must differ; no taper can be computed\n"},
      {__LINE__, "0.75\n1\n0.75\n2\n", "taper-report: the spheres' diameters must differ; no taper can be computed\n"},
      // The large sphere's contact circle lies 0.1053 above the face.
      {__LINE__, "0.5\n2\n0.75\n-0.5\n",
       "taper-report: the large sphere rests on the mouth of the bore, not on its wall; no taper can be computed\n"},
      // A bore that widens going in, the small sphere 0.7647 above the face.
      {__LINE__, "0.5\n-1\n0.75\n1\n",
       "taper-report: the small sphere rests on the mouth of the bore, not on its wall; no taper can be computed\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, c.replies);
    EXPECT_EQ(run.out, kHead);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(TaperReport, ContactAtTheFaceItselfIsOnTheWall) {
  // Sine 0.25 exactly; the large sphere's contact depth is -1.25 + 1 (1 + 0.25) = 0.
  const auto run = run_program(TAPER_REPORT_PATH, "", "-- 1 1.25 2 -1.25");
  EXPECT_NE(run.out.find("Large sphere touches  the wall at depth 0.0000 in\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0);
}

TEST(TaperReport, WriteErrorFailsTheRun) {
  const auto run = run_program(TAPER_REPORT_PATH, "\n\n\n\n", ">/dev/full");
  EXPECT_EQ(run.err, "taper-report: write error: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

// Readings as arguments give the report that follows the prompts, byte for
// byte, without the title and the prompts.
TEST(TaperReportArguments, SameReportAsThePrompts) {
  struct Case {
    int line;
    const char* args;
    std::string replies;
    const char* err;
  };
  const Case kCases[] = {
      {__LINE__, "0.600 1.6982 0.675 0.1588", kMorse2, ""},
      {__LINE__, "0.5 2 0.75 1", "0.5\n2\n0.75\n1\n", ""},
      {__LINE__, "--format json -- 32 76 40 -8", "32\n76\n40\n-8\n", ""},  // "--" before a negative depth
      // Options among the readings; the large sphere lies deeper.
      {__LINE__, "0.5 1 --unit=mm 0.75 2", "0.5\n1\n0.75\n2\n",
       "taper-report: warning: the large sphere lies deeper than the small one: a bore that widens going in; "
       "were the depths swapped?\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string args = c.args;
    const auto given = run_program(TAPER_REPORT_PATH, "", args);
    const std::string options = args.find("json") != std::string::npos ? "--format json"
                                : args.find("mm") != std::string::npos ? "--unit=mm"
                                                                       : "";
    const auto asked = run_program(TAPER_REPORT_PATH, c.replies, options);
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.err, c.err);
    const std::size_t report = asked.out.rfind("? ");
    if (options == "--format json") {
      EXPECT_EQ(given.out, asked.out);  // the prompts went to standard error
      EXPECT_EQ(asked.err.rfind("? "), asked.err.size() - 2);
    } else {
      ASSERT_NE(report, std::string::npos);
      EXPECT_EQ(given.out, asked.out.substr(report + 2));
    }
  }
}

TEST(TaperReportArguments, RefusedReadings) {
  struct Case {
    int line;
    const char* args;
    const char* err;
  };
  const Case kCases[] = {
      {__LINE__, "0.6 12abc 0.675 0.1588", "taper-report: '12abc' is not a number\n"},
      {__LINE__, "0.6 1.6982 0x10 0.1588", "taper-report: '0x10' is not a number\n"},
      {__LINE__, "-- -0.6 1.6982 0.675 0.1588", "taper-report: the diameter of a sphere must be greater than 0\n"},
      {__LINE__, "0.6 1.6982 0.675 ''", "taper-report: '' is not a number\n"},  // no default for an argument
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(TaperReportArguments, UsageErrors) {
  struct Case {
    int line;
    const char* args;
    const char* what;
  };
  const Case kCases[] = {
      {__LINE__, "--bogus", "unrecognized option '--bogus'"},
      {__LINE__, "-x", "unrecognized option '-x'"},
      {__LINE__, "0.5 -2 0.75 1", "unrecognized option '-2'"},  // a negative reading needs "--"
      {__LINE__, "--unit", "option '--unit' requires an argument"},
      {__LINE__, "-b", "option '-b' requires an argument"},
      {__LINE__, "--unit=ft", "invalid unit 'ft' (choose in or mm)"},
      {__LINE__, "--format xml", "invalid format 'xml' (choose text, csv, json or html)"},
      {__LINE__, "1 2 3", "expected 4 readings (D1 H1 D2 H2), not 3"},
      {__LINE__, "1 2 3 4 5", "expected 4 readings (D1 H1 D2 H2), or two more for each further sphere, not 5"},
      {__LINE__, "--batch f.csv 1 2 3 4", "readings as arguments cannot go with --batch"},
      {__LINE__, "--date 2026-12-22T14:05:00+0100",  // an offset needs its colon
       "invalid --date '2026-12-22T14:05:00+0100' (ISO 8601, such as 2026-12-22T14:05:00Z)"},
      {__LINE__, "--tolerance 10", "--tolerance needs --standard"},
      {__LINE__, "--standard 'Morse 9'", "unknown standard 'Morse 9' (see --list-standards)"},
      {__LINE__, "--coverage 0", "invalid --coverage '0' (a coverage factor greater than 0, at most 10)"},
      {__LINE__, "--coverage=-2", "invalid --coverage '-2' (a coverage factor greater than 0, at most 10)"},
      {__LINE__, "--r-depth 1.01", "invalid --r-depth '1.01' (a correlation from -1 to 1)"},
      {__LINE__, "--r-diameter -2", "invalid --r-diameter '-2' (a correlation from -1 to 1)"},
      {__LINE__, "--u-depth -0.1", "invalid --u-depth '-0.1' (a standard uncertainty of 0 or more)"},
      {__LINE__, "--u-diameter abc", "invalid --u-diameter 'abc' (a standard uncertainty of 0 or more)"},
      {__LINE__, "--standard 'morse 2' --tolerance 5:1",
       "invalid --tolerance '5:1' (a number of seconds of arc 0 or more, or LOW:HIGH with LOW <= HIGH)"},
      {__LINE__, "--standard 'morse 2' --tolerance=-3",
       "invalid --tolerance '-3' (a number of seconds of arc 0 or more, or LOW:HIGH with LOW <= HIGH)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, kMorse2, c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("taper-report: ") + c.what + "\n" + kTryHelp);
    EXPECT_EQ(run.status, 2);
  }
}

TEST(TaperReportArguments, HelpAndVersion) {
  const auto help = run_program(TAPER_REPORT_PATH, "", "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: taper-report [OPTION]... [D1 H1 D2 H2 [D3 H3]...]\n"));
  for (const char* option : {"--unit=UNIT", "--batch=FILE", "--format=FORMAT", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const auto version = run_program(TAPER_REPORT_PATH, "", "--version");
  EXPECT_EQ(version.out, "taper-report " TAPER_VERSION "\n");
  EXPECT_EQ(version.status, 0);
}

// From a pipe or a file a reply that is not a reading ends the run at its
// line; an empty reply still keeps the default.
TEST(TaperReportReplies, RefusedFromAPipe) {
  struct Case {
    int line;
    std::string replies;
    int prompts;
    const char* err;
  };
  const Case kCases[] = {
      {__LINE__, "12abc\n", 1, "line 1: '12abc' is not a number"},
      // A decimal comma is told how to write the reading; a comma that makes
      // no reading of it, or a point beside it, is not.
      {__LINE__, "0.6\n\n1,234\n", 3, "line 3: '1,234' is not a number: use a decimal point: 1.234"},
      {__LINE__, "0.6\n 1,6982 \n", 2, "line 2: ' 1,6982 ' is not a number: use a decimal point: 1.6982"},
      {__LINE__, "0.6\n1,6,982\n", 2, "line 2: '1,6,982' is not a number"},
      {__LINE__, "0.6\n1,698.2\n", 2, "line 2: '1,698.2' is not a number"},
      {__LINE__, "0.6\n1,69x\n", 2, "line 2: '1,69x' is not a number"},
      {__LINE__, "\x1b[D0.675\n", 1, "line 1: '\\x1b[D0.675' is not a number"},  // an arrow key typed first
      {__LINE__, "0.6\n1e999\n", 2, "line 2: '1e999' is not a number"},
      {__LINE__, "inf\n", 1, "line 1: 'inf' is not a number"},
      {__LINE__, "nan\n", 1, "line 1: 'nan' is not a number"},
      {__LINE__, "0x10\n", 1, "line 1: '0x10' is not a number"},
      {__LINE__, std::string("0.6\0x\n", 6), 1, "line 1: '0.6\\x00x' is not a number"},  // not 0.6
      {__LINE__, "0\n", 1, "line 1: the diameter of a sphere must be greater than 0"},
      {__LINE__, "0.6\n1\n-0.75\n", 3, "line 3: the diameter of a sphere must be greater than 0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, c.replies);
    std::size_t prompts = 0;
    for (std::size_t at = 0; (at = run.out.find(" ? ", at)) != std::string::npos; ++at) ++prompts;
    EXPECT_EQ(prompts, static_cast<std::size_t>(c.prompts));
    EXPECT_EQ(run.out.find("Taper half angle"), std::string::npos);
    EXPECT_EQ(run.err, std::string("taper-report: ") + c.err + "\n");
    EXPECT_EQ(run.status, 1);
  }
}

TEST(TaperReportReplies, WholeNumbersInAnySpelling) {
  for (const std::string& replies :
       {std::string("+0.600\n 1.6982 \n.675\n1588e-4\n"), std::string("0.600\r\n1.6982\r\n0.675\r\n0.1588\r\n")}) {
    const auto run = run_program(TAPER_REPORT_PATH, replies);
    EXPECT_NE(run.out.find("Taper half angle = 1.4307 deg = 0.0250 in/in\n"), std::string::npos);
    EXPECT_EQ(run.status, 0);
  }
}

// Types each entry of `keys` once the next prompt is shown (a refused reply
// is asked again) and, with the line editor, once it reads, as a user who
// sees the prompt would; returns the whole session.
taper::testing::Outcome type_at_prompts(const std::vector<std::string>& args, const std::vector<std::string>& keys) {
  taper::testing::Terminal terminal(TAPER_REPORT_PATH, args);
  const bool editor = std::find(args.begin(), args.end(), "--no-edit") == args.end();
  for (const std::string& k : keys) {
    EXPECT_TRUE(terminal.wait_for("] ? "));
    if (editor) {
      EXPECT_TRUE(terminal.wait_for_editor());
    }
    terminal.type(k);
  }
  return terminal.finish();
}

// Without libedit taper-report has no line editor and reads plain lines at a
// terminal too: the tests of the editor are skipped.
const char* const kNoLineEditor = "taper-report was built without libedit (libedit-dev)";

// At a terminal a refused reply is explained and asked again.
TEST(TaperReportReplies, AskedAgainAtATerminal) {
  if (!TAPER_LINE_EDITOR) GTEST_SKIP() << kNoLineEditor;
  struct Case {
    int line;
    std::vector<std::string> args;
    const char* first;
    const char* why;
  };
  const Case kCases[] = {
      {__LINE__, {}, "12abc", "taper-report: '12abc' is not a number\r\n"},
      {__LINE__, {}, "-0.6", "taper-report: the diameter of a sphere must be greater than 0\r\n"},
      // Without the line editor an arrow key's bytes are part of the reply.
      {__LINE__, {"--no-edit"}, "\x1b[D0.675", "taper-report: '\\x1b[D0.675' is not a number\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run =
        type_at_prompts(c.args, {std::string(c.first) + "\r", "0.600\r", "1.6982\r", "0.675\r", "0.1588\r"});
    const std::size_t why = run.out.find(c.why);
    ASSERT_NE(why, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Diameter of small sphere [0.5] ? ", why), std::string::npos);
    EXPECT_NE(run.out.find("Taper half angle = 1.4307 deg = 0.0250 in/in\r\n", why), std::string::npos);
    EXPECT_EQ(run.status, 0);
  }
}

// The line editor's keys, each row typed prompt by prompt; the results were
// worked out for the readings that the keys make.
TEST(TaperReportEditing, KeysMakeTheReadings) {
  if (!TAPER_LINE_EDITOR) GTEST_SKIP() << kNoLineEditor;
  const std::string left = "\x1b[D", up = "\x1b[A", down = "\x1b[B", home = "\x1b[H", end = "\x1b[F", del = "\x1b[3~",
                    backspace = "\x7f";
  struct Case {
    int line;
    std::vector<std::string> keys;
    const char* results;
  };
  const Case kCases[] = {
      // Left and a digit: 0.76.
      {__LINE__,
       {"0.6" + left + "7\r", "\r", "\r", "\r"},
       "Taper half angle = -0.2851 deg = -0.0050 in/in\r\nTaper included angle = -0.5701 deg = -0.0100 in/in\r\n"},
      // Up brings the default 0.5, Backspace and 6 make it 0.6.
      {__LINE__,
       {up + backspace + "6\r", "\r", "\r", "\r"},
       "Taper half angle = 4.6507 deg = 0.0811 in/in\r\nTaper included angle = 9.3014 deg = 0.1622 in/in\r\n"},
      // A refused 0.6x comes back with Up and is mended with Backspace.
      {__LINE__,
       {"0.6x\r", up + backspace + "\r", "\r", "\r", "\r"},
       "Taper half angle = 4.6507 deg = 0.0811 in/in\r\nTaper included angle = 9.3014 deg = 0.1622 in/in\r\n"},
      // Home and End, Ctrl-A and Ctrl-E: 6, then 0. before it, 5 after it.
      {__LINE__,
       {"6" + home + "0." + end + "5\r", "\r", "\r", "\r"},
       "Taper half angle = 3.0170 deg = 0.0526 in/in\r\nTaper included angle = 6.0339 deg = 0.1053 in/in\r\n"},
      {__LINE__,
       {"6\x01"
        "0.\x05"
        "5\r",
        "\r", "\r", "\r"},
       "Taper half angle = 3.0170 deg = 0.0526 in/in\r\nTaper included angle = 6.0339 deg = 0.1053 in/in\r\n"},
      // Delete under the cursor; Ctrl-U and Ctrl-W take back what was typed.
      {__LINE__,
       {"0.66" + left + left + del + "\r", "\r", "\r", "\r"},
       "Taper half angle = 4.6507 deg = 0.0811 in/in\r\nTaper included angle = 9.3014 deg = 0.1622 in/in\r\n"},
      {__LINE__,
       {"99\x15"
        "0.6 abc\x17\r",
        "\r", "\r", "\r"},
       "Taper half angle = 4.6507 deg = 0.0811 in/in\r\nTaper included angle = 9.3014 deg = 0.1622 in/in\r\n"},
      // Up, Up: past the default 2 to the earlier reply 0.6; Up, Up, Down:
      // back to the default.
      {__LINE__,
       {"0.6\r", up + up + "\r", "\r", "\r"},
       "Taper half angle = -9.0847 deg = -0.1579 in/in\r\nTaper included angle = -18.1694 deg = -0.3158 in/in\r\n"},
      {__LINE__,
       {"0.6\r", up + up + down + "\r", "\r", "\r"},
       "Taper half angle = 4.6507 deg = 0.0811 in/in\r\nTaper included angle = 9.3014 deg = 0.1622 in/in\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = type_at_prompts({}, c.keys);
    EXPECT_NE(run.out.find(c.results), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// Ctrl-C ends the run at once: a line end, no result lines, status 130.
// Ctrl-D at an empty prompt keeps its default and the next prompt reads.
TEST(TaperReportEditing, CtrlCAndCtrlD) {
  if (!TAPER_LINE_EDITOR) GTEST_SKIP() << kNoLineEditor;
  const auto interrupted = type_at_prompts({}, {"0.6\r", "1.7\x03"});
  EXPECT_EQ(interrupted.status, 130);
  EXPECT_EQ(interrupted.out.find("Taper half angle"), std::string::npos);
  EXPECT_TRUE(interrupted.out.ends_with("\r\n")) << interrupted.out;
  const auto ended = type_at_prompts({}, {"\x04", "\r", "\r", "0.6\r"});
  // 0.5, 2, 0.75 and 0.6: s = 0.125 / 1.275, 5.6263 deg.
  EXPECT_NE(ended.out.find("\r\nDepth to top of small sphere [2] ? "), std::string::npos) << ended.out;
  EXPECT_NE(ended.out.find("Taper half angle = 5.6263 deg = 0.0980 in/in\r\n"), std::string::npos) << ended.out;
  EXPECT_EQ(ended.status, 0);
}

TEST(TaperReportBatch, FileProblems) {
  struct Case {
    int line;
    std::string args;
    std::string replies;
    std::string err;
  };
  const std::string long_line = file_of("long.csv", "a," + std::string(70000, '1') + ",2,3,4\nb,0.5,2,0.75,1\n");
  const Case kCases[] = {
      {__LINE__, "--batch /nonexistent/bores.csv", "",
       "taper-report: cannot open '/nonexistent/bores.csv': No such file or directory\n"},
      {__LINE__, "--batch /nonexistent/" + std::string(70, 'b') + ".csv", "",  // a file's name is never cut
       "taper-report: cannot open '/nonexistent/" + std::string(70, 'b') + ".csv': No such file or directory\n"},
      {__LINE__, "--batch -", "x,1,2,3,4\n\"open,1,2,3,4\n",
       "taper-report: (standard input):1: warning: the large sphere lies deeper than the small one: a bore that "
       "widens going in; were the depths swapped?\n"
       "taper-report: (standard input):2: a quoted field is not closed before the end of the file\n"
       "taper-report: 2 rows read, 1 reported, 1 refused\n"},
      {__LINE__, "--batch " + long_line, "",
       "taper-report: " + long_line +
           ":1: the line is longer than 64 KiB\n"
           "taper-report: 2 rows read, 1 reported, 1 refused\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, c.replies, c.args);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
}

// The text of a batch: each bore under its id, then the spread of the
// included angle (2.8615 and 16.4264 degrees: mean 9.6439).
TEST(TaperReportBatch, TextBlocksAndSummary) {
  const auto good =
      run_program(TAPER_REPORT_PATH, "d1,h1,d2,h2\n0.600,1.6982,0.675,0.1588\n0.5,2,0.75,1\n", "--batch -");
  EXPECT_EQ(good.err, "");
  EXPECT_EQ(good.status, 0);
  EXPECT_TRUE(
      good.out.starts_with("\nBore 2 (line 2)\n\nD1 small sphere       0.600 in\n"
                           "H1 depth to its top   1.6982 in\nD2 large sphere       0.675 in\n"
                           "H2 depth to its top   0.1588 in\n\nTaper half angle = 1.4307 deg"))
      << good.out;
  EXPECT_NE(good.out.find("\nBore 3 (line 3)\n\nD1 small sphere       0.5 in\n"), std::string::npos);
  EXPECT_NE(good.out.find("\nH2 depth to its top   1 in\n\nTaper half angle = 8.2132 deg"), std::string::npos);
  EXPECT_TRUE(
      good.out.ends_with("\nRows reported         2\n"
                         "Included angle        smallest 2.8615 deg, mean 9.6439 deg, largest 16.4264 deg\n"))
      << good.out;
}

TEST(TaperReportBatch, WriteErrorInTheMiddle) {
  std::string rows;
  for (int i = 0; i < 20000; ++i) rows += "0.600,1.6982,0.675,0.1588\n";
  const auto run = run_program(TAPER_REPORT_PATH, rows, "--batch - --format csv >/dev/full");
  EXPECT_EQ(run.err, "taper-report: write error: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace

namespace {

// The Morse 2 socket held to Morse 2: +0.3" from it, U = 20.0" with the
// default instruments.
TEST(TaperReportStandard, EachVerdictAndItsStatus) {
  struct Case {
    int line;
    const char* options;
    const char* verdict;
    int status;
  };
  const Case kCases[] = {
      {__LINE__, "--tolerance 30", "Verdict               conforms: +0.3\" ± 20.0\" lies within -30.0\" to +30.0\"\n",
       0},
      {__LINE__, "--tolerance=-10:0",
       "Verdict               in doubt: +0.3\" ± 20.0\" straddles the upper limit +0.0\";\n"
       "                      U would have to shrink by 19.7\" to decide\n",
       4},
      {__LINE__, "--tolerance -50:-25",
       "Verdict               does not conform: +0.3\" ± 20.0\" lies beyond the upper limit -25.0\"\n", 3},
      {__LINE__, "--tolerance 25:50",
       "Verdict               does not conform: +0.3\" ± 20.0\" lies beyond the lower limit +25.0\"\n", 3},
      {__LINE__, "--tolerance 15:50",
       "Verdict               in doubt: +0.3\" ± 20.0\" straddles the lower limit +15.0\";\n"
       "                      U would have to shrink by 5.3\" to decide\n",
       4},
      // Better spheres: u = 1e-5 per diameter and depth gives U = 4.0".
      {__LINE__, "--tolerance 10 --u-diameter 0.00001 --u-depth=0.00001",
       "Verdict               conforms: +0.3\" ± 4.0\" lies within -10.0\" to +10.0\"\n", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "",
                                 std::string("--standard 'morse 2' ") + c.options + " 0.600 1.6982 0.675 0.1588");
    EXPECT_TRUE(run.out.ends_with(c.verdict)) << run.out;
    EXPECT_NE(run.out.find("\nStandard              Morse 2: 2.8614 deg included, 0.59941 per foot\n"
                           "Deviation             +0.3\" = +1.49 µrad on the included angle,\n"
                           "                      +0.00002 in per foot on the taper\n"
                           "Gauge line            at depth 0.0000 in, where the bore is 0.7000 in across\n"),
              std::string::npos);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(TaperReportStandard, MillimetresConvertTheGaugeDiameter) {
  // The Morse 2 socket in millimetres: its gauge line, 17.78 mm across,
  // lies at 0.0000368 in = 0.0009 mm.
  const auto run = run_program(TAPER_REPORT_PATH, "", "--unit mm --standard 'Morse 2' 15.24 43.13428 17.145 4.03352");
  EXPECT_NE(run.out.find("Gauge line            at depth 0.0009 mm, where the bore is 17.7800 mm across\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  u of one depth      0.002 mm (default); correlation of the two 0\n"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(TaperReportStandard, ListOfStandards) {
  const auto run = run_program(TAPER_REPORT_PATH, "", "--list-standards");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nMorse 2                     0.59941      2.8614 deg  1:20.020     0.7000 in\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n7:24 size 40                3.50000     16.5943 deg  1:3.429      1.7500 in\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("\nPipe thread, NPT (1:16)     0.75000      3.5798 deg  1:16.000\n"), std::string::npos);
  // A size of a taper listed already, with its own gauge diameter.
  EXPECT_NE(run.out.find("\nJacobs 2 Short              0.97861      4.6699 deg  1:12.262     0.5488 in\n"),
            std::string::npos)
      << run.out;
}

}  // namespace

namespace {

// Reports worked out by hand: each row holds lines that must stand in the
// report and texts that must not.
TEST(TaperReport, HandWorkedReports) {
  struct Case {
    int line;
    const char* readings;
    std::vector<std::string> present, absent;
  };
  const Case kCases[] = {
      // The README's bore that widens: s = -1/9, tan = 1/sqrt(80), L = 1.125;
      // tan / L = 0.0993808 and (1 + s) / (2 L cos) = 0.397523 per inch, times
      // 0.0001 in 206264.806" per radian: 2.05" and 8.20", four times as much.
      {__LINE__,
       "-- 0.5 1 0.75 2",
       {"\nThe large sphere lies deeper: the bore widens going in.\n",
        "Taper on diameter     0.223607 per unit of length = 1:4.472\n", "Included angle        12 deg 45' 31.5\"\n",
        "  one depth                2.05 seconds of arc\n  one sphere diameter      8.20 seconds of arc\n"
        "so the sphere diameters must be known 4.0 times better than the depths.\n"},
       {}},
      // 2 deg 51' 59.96" included: the tenths round up across the minute.
      {__LINE__,
       "-- 0.5 2 0.6 -0.048906214201469567",
       {"Included angle        2 deg 52' 00.0\"\n"},
       {"60.0\"", "59.9\"", "51'"}},
      // 5 deg 3' 7.2": minutes and seconds under ten keep two digits.
      {__LINE__, "0.5 2 0.6 0.81551179024369014", {"Included angle        5 deg 03' 07.2\"\n"}, {}},
      // A bore of 0.6233 per foot (tan = 0.6233 / 24): Morse 4, 0.62326 per
      // foot and 2 atan(0.62326 / 24) = 2.9752 deg, lies 0.00004 and 0.0002 deg
      // below it, then Jacobs 6.
      {__LINE__,
       "0.5 3 0.6 1.0241141949397032",
       {"\nNearest standard tapers       per foot      diff.  included angle        diff.\n"
        "  Morse 4                      0.62326   +0.00004      2.9752 deg  +0.0002 deg *\n"
        "  Jacobs 6                     0.62292   +0.00038      2.9736 deg  +0.0018 deg *\n"},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", c.readings);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& text : c.present) EXPECT_NE(run.out.find(text), std::string::npos) << text << run.out;
    for (const std::string& text : c.absent) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
  }
}

}  // namespace

namespace {

// A batch that runs for more than a second shows its progress at a
// terminal, on one line rewritten in place, taken away before a message and
// at the end; never into a file, and not with --quiet. The rows come through
// a pipe in three parts. The first overfills the pipe, so the 1.1 s pause
// after it begins only once taper-report is reading, and the second part is
// read more than a second after the start. The third waits until the
// report of the second part's last row has come out, after the refused
// row's message, and 0.2 s more: the line comes back after the message
// however fast or slow the batch runs, since it is shown again once a
// tenth of a second has passed.
TEST(TaperReportBatch, ProgressOnlyAtATerminal) {
  std::string parts[3];
  for (int i = 1; i <= 5000; ++i) {
    std::string& part = parts[i <= 3000 ? 0 : i <= 4000 ? 1 : 2];
    part += 'b';
    part += std::to_string(i);
    part += i == 3500 ? ",0.600,1.69x2,0.675,0.1588\n" : ",0.600,1.6982,0.675,0.1588\n";
  }
  const std::string seen = ::testing::TempDir() + "taper-seen-" + std::to_string(::getpid());
  const std::string script = "rm -f '" + seen + "'\n{ cat '" + file_of("part-1.csv", parts[0]) + "'; sleep 1.1; cat '" +
                             file_of("part-2.csv", parts[1]) + "'\n  i=0; while [ ! -e '" + seen +
                             "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i + 1)); done\n"
                             "  sleep 0.2; cat '" +
                             file_of("part-3.csv", parts[2]) + "'; } | " + TAPER_REPORT_PATH +
                             " --batch - -f csv \"$@\" | { while IFS= read -r l; do case $l in b4000,*) : >'" + seen +
                             "';; esac; done; }\n";
  const std::string paced = file_of("paced.sh", script);
  const std::string erase = "\r\x1b[K", line = erase + "taper-report: ";
  const std::string refused = "taper-report: (standard input):3500: '1.69x2' is not a number\r\n";
  const std::string counts = "taper-report: 5000 rows read, 4999 reported, 1 refused\r\n";

  const std::string shown = taper::testing::run_at_terminal("/bin/sh", {paced}, "").out;
  const std::size_t message = shown.find(refused);
  ASSERT_NE(message, std::string::npos) << shown;
  EXPECT_TRUE(shown.starts_with(line)) << shown;
  EXPECT_NE(shown.rfind(" rows, 0 refused, ", message), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(message - erase.size(), erase.size()), erase) << shown;
  EXPECT_NE(shown.find(" rows, 1 refused, ", message), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with(erase + counts)) << shown;

  const auto quiet = taper::testing::run_at_terminal("/bin/sh", {paced, "--quiet"}, "");
  EXPECT_EQ(quiet.out, refused + counts);
  const auto into_file = run_program("/bin/sh", "", "'" + paced + "'");
  EXPECT_EQ(into_file.err,
            "taper-report: (standard input):3500: '1.69x2' is not a number\n"
            "taper-report: 5000 rows read, 4999 reported, 1 refused\n");
  std::remove(seen.c_str());
}

}  // namespace
