/*
 * Turns command lines, written as one string each, into an argument array, runs the option parser
 * on it and checks the outcome. An outcome has two sides: an error text, empty when the line is
 * accepted, and the options, with a mode, values and pointers to the given text. The tables
 * compare whole messages or modes row by row, and the other tests read single fields after
 * checking that the error is empty. The tests share the argument strings held inside the helper,
 * which the next call replaces, so a result's text has to be checked before another line is
 * parsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/figures/standard_tapers.hpp"
#include "report/input/options.hpp"

namespace taper {
namespace {

// Splits a command line at its '|' into argv, program name first. The
// options point into argv, so its words live until the next call.
ParsedOptions parsed(const std::string& line) {
  // Static because the array of pointers built below is local and gone on return: what a result
  // keeps may point at the characters of these strings, but not at that array.
  static std::vector<std::string> words;
  words = {"taper-report"};
  // For "-f|xml", 6 characters long, the first pass finds the bar at 2, takes "-f" and goes on at
  // 3; the second finds no bar, takes "xml" and sets start to 6, which ends the loop. An empty
  // line adds no argument, two bars in a row add an empty one, and a bar at the very end adds
  // nothing.
  for (std::size_t start = 0; start < line.size();) {
    const std::size_t end = line.find('|', start);
    // With no further bar, end is npos and the count is far more than what remains; substr cuts it
    // off at the end of the line.
    words.push_back(line.substr(start, end - start));
    start = end == std::string::npos ? line.size() : end + 1;
  }
  std::vector<char*> argv;
  // The pointers are taken only once all the words are in. Taken inside the loop above, they could
  // dangle, as a growing vector moves its strings, and a short string may keep its characters
  // inside itself.
  for (std::string& word : words) argv.push_back(word.data());
  // The array ends in a null pointer as main's does; the count passed on leaves it out, since it
  // is the number of words.
  argv.push_back(nullptr);
  return parse_options(static_cast<int>(words.size()), argv.data());
}

// An AT grade holds every cone of the table from 1:3 to 1:500 on diameter,
// and no steeper one.
TEST(CommandLine, AtGradesForConesFrom1To3To1To500) {
  // Going through the table itself means that a taper added to it is checked here too, on
  // whichever side of the limits it falls.
  for (const StandardTaper& s : standard_tapers()) {
    SCOPED_TRACE(s.name);
    // The taper on diameter per foot becomes the N of 1:N by dividing the 12 inches of a foot by
    // it: 4 per foot gives 3, the steepest cone allowed, and 0.6 per foot gives 20.
    const double one_in = 12 / s.per_foot;
    // The small margins take up the rounding of the division, so that a cone meant to be exactly
    // 1:3 or 1:500 counts as within. Without them such a cone could come out just past a limit,
    // and the test would expect an error that is not due.
    const bool within = one_in >= 3 - 1e-12 && one_in <= 500 + 1e-9;
    // The length is 1 inch, the unit when none is given, or 25.4 mm. That lies inside the 6 mm to
    // 630 mm the grades cover, so the steepness of the cone alone decides whether there is an
    // error. The comparison works both ways: a cone within must be accepted, and one outside
    // refused.
    EXPECT_EQ(parsed(std::string("--standard=") + s.name + "|--tolerance=AT6|--cone-length=1").error.empty(), within);
  }
}

// The messages are compared whole, down to quotes and brackets, so a change of wording in the
// parser has to be made in these rows as well. A row must hold one fault, or have the fault it is
// about come first, because a single message is expected back.
TEST(CommandLine, UsageErrorsNameWhatIsWrong) {
  const struct {
    // The row's own source line, put into the trace below, so that a failure points at the row and
    // not just at the loop.
    int line;
    const char* args;
    const char* error;
  } kRows[] = {
      {__LINE__, "-f|xml", "invalid format 'xml' (choose text, csv, json or html)"},
      {__LINE__, "--unit=cm", "invalid unit 'cm' (choose in or mm)"},
      {__LINE__, "--frobnicate", "unrecognized option '--frobnicate'"},
      {__LINE__, "-x", "unrecognized option '-x'"},
      {__LINE__, "--batch", "option '--batch' requires an argument"},
      {__LINE__, "-f", "option '-f' requires an argument"},
      {__LINE__, "--no-edit=1", "option '--no-edit' doesn't allow an argument"},
      {__LINE__, "--quiet=yes", "option '--quiet' doesn't allow an argument"},
      {__LINE__, "-qx", "unrecognized option '-x'"},
      {__LINE__, "--u-depth=-1", "invalid --u-depth '-1' (a standard uncertainty of 0 or more)"},
      {__LINE__, "--r-depth=1.5", "invalid --r-depth '1.5' (a correlation from -1 to 1)"},
      {__LINE__, "--coverage=0", "invalid --coverage '0' (a coverage factor greater than 0, at most 10)"},
      {__LINE__, "--coverage=10.000001",
       "invalid --coverage '10.000001' (a coverage factor greater than 0, at most 10)"},
      {__LINE__, "--coverage=1e308", "invalid --coverage '1e308' (a coverage factor greater than 0, at most 10)"},
      {__LINE__, "--header", "--header needs --batch"},
      {__LINE__, "--session=s.csv|--header", "--session cannot go with --header"},
      {__LINE__, "--tolerance=5", "--tolerance needs --standard"},
      {__LINE__, "--standard=Morse 2|--tolerance=5:1",
       "invalid --tolerance '5:1' (a number of seconds of arc 0 or more, or LOW:HIGH with LOW <= HIGH)"},
      {__LINE__, "--date=2026-1-1", "invalid --date '2026-1-1' (ISO 8601, such as 2026-12-22T14:05:00Z)"},
      {__LINE__, "--details=failed", "invalid --details 'failed' (choose all, failing or none)"},
      {__LINE__, "--customer", "option '--customer' requires an argument"},
      {__LINE__, "0.6|1.7|0.675", "expected 4 readings (D1 H1 D2 H2), not 3"},
      {__LINE__, "--batch=x.csv|0.6|1.7|0.675|0.16", "readings as arguments cannot go with --batch"},
      {__LINE__, "--standard=Mores 2", "unknown standard 'Mores 2' (did you mean 'Morse 2'?)"},
      {__LINE__, "--standard=Morse 9", "unknown standard 'Morse 9' (see --list-standards)"},
      {__LINE__, "--list-standards|--format=html",
       "invalid format 'html' for --list-standards (choose text, csv or json)"},
      // The first fault on the line is the one named.
      {__LINE__, "-f|xml|--unit=cm", "invalid format 'xml' (choose text, csv, json or html)"},
      // AT grades: for cones from 1:3 to 1:500, a grade from 1 to 12, a cone
      // length in the table's bands.
      {__LINE__, "--standard=60 deg|--tolerance=AT6|--cone-length=1",
       "invalid --tolerance 'AT6' (the AT grades are for cones from 1:3 to 1:500, and ISO 1119 60 deg is steeper)"},
      {__LINE__, "--standard=ISO 1119 30 deg|--tolerance=AT6+|--cone-length=1",
       "invalid --tolerance 'AT6+' (the AT grades are for cones from 1:3 to 1:500, and ISO 1119 30 deg is steeper)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT13|--cone-length=3",
       "invalid --tolerance 'AT13' (an AT grade AT1 to AT12, with + or - for one side only)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT0|--cone-length=3",
       "invalid --tolerance 'AT0' (an AT grade AT1 to AT12, with + or - for one side only)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT07|--cone-length=3",  // no leading zero: not AT7
       "invalid --tolerance 'AT07' (an AT grade AT1 to AT12, with + or - for one side only)"},
      {__LINE__, "--standard=Morse 2|--tolerance=at012+|--cone-length=3",
       "invalid --tolerance 'at012+' (an AT grade AT1 to AT12, with + or - for one side only)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT7+-|--cone-length=3",
       "invalid --tolerance 'AT7+-' (an AT grade AT1 to AT12, with + or - for one side only)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT7",
       "--tolerance=AT7 needs --cone-length (the cone's length on the drawing)"},
      {__LINE__, "--standard=Morse 2|--tolerance=10|--cone-length=3", "--cone-length goes with --tolerance=ATg"},
      {__LINE__, "--cone-length=3", "--cone-length goes with --tolerance=ATg"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT7|--cone-length=24.9",
       "invalid --cone-length '24.9' (the cone length must be from 6 mm to 630 mm; 24.9 in is 632.46 mm)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT7|--cone-length=5.9|-u|mm",
       "invalid --cone-length '5.9' (the cone length must be from 6 mm to 630 mm)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT7|--cone-length=0.2362204",  // just under 6 mm, never "6 mm"
       "invalid --cone-length '0.2362204' (the cone length must be from 6 mm to 630 mm; 0.2362204 in is 5.999998 mm)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT7|--cone-length=630.0000001|-u|mm",
       "invalid --cone-length '630.0000001' (the cone length must be from 6 mm to 630 mm)"},
      {__LINE__, "--standard=Morse 2|--tolerance=AT7|--cone-length=3in",
       "invalid --cone-length '3in' (the cone length must be from 6 mm to 630 mm)"},
      {__LINE__, "--tolerance=AT7|--cone-length=50", "--tolerance needs --standard"},
      // A study: of a batch, against a reference and a tolerance's width.
      {__LINE__, "--study=type2", "invalid study 'type2' (choose type1)"},
      {__LINE__, "--study=type1|--tolerance=10|--reference=2.86",
       "--study=type1 needs --batch (the readings of the master)"},
      {__LINE__, "--study=type1|-b|m.csv|--tolerance=10",
       "--study=type1 needs --reference (the master's included angle, degrees)"},
      {__LINE__, "--study=type1|-b|m.csv|--reference=2.86",
       "--study=type1 needs --tolerance (its width is the study's T)"},
      {__LINE__, "--study=type1|-b|m.csv|--reference=180|--tolerance=10",
       "invalid --reference '180' (the master's included angle, degrees, between 0 and 180)"},
      {__LINE__, "--study=type1|-b|m.csv|--reference=0|--tolerance=10",
       "invalid --reference '0' (the master's included angle, degrees, between 0 and 180)"},
      {__LINE__, "--study=type1|-b|m.csv|--reference=2.86|--tolerance=10|--study-share=0",
       "invalid --study-share '0' (a share of the tolerance greater than 0)"},
      {__LINE__, "--study=type1|-b|m.csv|--reference=2.86|--tolerance=10|--study-spread=-6",
       "invalid --study-spread '-6' (a number of standard deviations greater than 0)"},
      {__LINE__, "--reference=2.86", "--reference goes with --study=type1"},
      {__LINE__, "--study-spread=4", "--study-spread goes with --study=type1"},
      // The bench: spheres given once, a session, a spreadsheet's CSV.
      {__LINE__, "--spheres=0.6", "invalid --spheres '0.6' (the sphere diameters D1,D2[,D3...], each greater than 0)"},
      {__LINE__, "--spheres=0.6;0.675",
       "invalid --spheres '0.6;0.675' (the sphere diameters D1,D2[,D3...], each greater than 0)"},
      {__LINE__, "--spheres=0,0.675",
       "invalid --spheres '0,0.675' (the sphere diameters D1,D2[,D3...], each greater than 0)"},
      {__LINE__, "--spheres=0.6,",
       "invalid --spheres '0.6,' (the sphere diameters D1,D2[,D3...], each greater than 0)"},
      {__LINE__, "--spheres=0.6,0.6375,0.675|1.7|0.93", "expected 3 readings (H1 H2 H3) with --spheres, not 2"},
      // Three spheres or more: their count, and a session of two.
      {__LINE__, "0.6|1.7|0.675|0.16|0.6375",
       "expected 4 readings (D1 H1 D2 H2), or two more for each further sphere, not 5"},
      {__LINE__, "--spheres-count=3|0.6|1.7|0.675|0.16",
       "expected 6 readings (D1 H1 D2 H2 D3 H3) with --spheres-count=3, not 4"},
      {__LINE__, "--spheres-count=1", "invalid --spheres-count '1' (a whole number of spheres from 2 to 1000)"},
      {__LINE__, "--spheres-count=3.5", "invalid --spheres-count '3.5' (a whole number of spheres from 2 to 1000)"},
      {__LINE__, "--spheres-count=x", "invalid --spheres-count 'x' (a whole number of spheres from 2 to 1000)"},
      {__LINE__, "--spheres-count=3|-b|b.csv",
       "--spheres-count cannot go with --batch (each row holds its own spheres)"},
      {__LINE__, "--spheres-count=3|--spheres=0.6,0.675", "--spheres names 2 diameters, not --spheres-count=3"},
      {__LINE__, "--spheres=0.6,0.675|0.6|1.7|0.675|0.16", "expected 2 readings (H1 H2) with --spheres, not 4"},
      {__LINE__, "--spheres=0.6,0.675|1.7", "expected 2 readings (H1 H2) with --spheres, not 1"},
      {__LINE__, "0.6|1.7", "expected 4 readings (D1 H1 D2 H2), not 2"},
      {__LINE__, "--session=s.csv|--batch=b.csv", "--session cannot go with --batch"},
      {__LINE__, "--session=s.csv|-f|text", "--session cannot go with --format"},
      {__LINE__, "--session=s.csv|-o|out.txt", "--session cannot go with --output"},
      {__LINE__, "--session=s.csv|--svg=s.svg", "--session cannot go with --svg"},
      {__LINE__, "--session=s.csv|0.6|1.7|0.675|0.16", "readings as arguments cannot go with --session"},
      {__LINE__, "--delimiter=:|--batch=b.csv", "invalid --delimiter ':' (choose ',', ';' or tab)"},
      {__LINE__, "--delimiter=;", "--delimiter needs --batch"},
      {__LINE__, "--decimal-comma", "--decimal-comma needs --batch"},
      {__LINE__, "--decimal-comma=yes", "option '--decimal-comma' doesn't allow an argument"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.line);
    // This compares the text with the row's, not two addresses, because the error is a string
    // object and not a bare pointer.
    EXPECT_EQ(parsed(row.args).error, row.error);
  }
}

// The options are given out of their natural order on purpose: the tolerance comes before its
// standard, and the readings follow the options. The final state must not depend on that order.
TEST(CommandLine, ResolvedOnce) {
  const ParsedOptions p = parsed(
      "--date=2026-12-22|-u|mm|-f|json|--u-depth=0|--r-diameter=-1|--tolerance=-10:5|--standard=morse 2|"
      "--svg=s.svg|-o|out.json|12|50|19|25");
  // A refused line stops the test here, as the fields below would say little about a line that was
  // not accepted.
  ASSERT_EQ(p.error, "");
  const Options& o = p.options;
  EXPECT_EQ(o.mode, Options::Mode::report);
  // The unit is compared by address: the options must point at the one shared object for
  // millimetres, and an equal copy would fail.
  EXPECT_EQ(o.unit, &kMillimetre);
  EXPECT_EQ(o.format, Format::json);
  EXPECT_EQ(o.record.date, "2026-12-22");
  EXPECT_STREQ(o.svg, "s.svg");
  EXPECT_STREQ(o.output, "out.json");
  ASSERT_EQ(o.readings.size(), 4u);
  // Readings stay as the text given and in the order D1 H1 D2 H2, so index 3 is H2. The size is
  // asserted first, so that this index exists.
  EXPECT_STREQ(o.readings[3], "25");
  // The unit's defaults, except what was given; the tolerance waits for
  // the standard given after it.
  EXPECT_EQ(o.criteria.u_depth, 0);
  // A given 0 is a valid uncertainty, so the value cannot show whether the option was used. The
  // separate flag does, and it must be false here although the value is 0.
  EXPECT_FALSE(o.criteria.u_depth_default);
  // The diameter's uncertainty was not on the line, so it must equal the default for millimetres
  // and be flagged as a default.
  EXPECT_EQ(o.criteria.u_diameter, default_criteria(kMillimetre).u_diameter);
  EXPECT_TRUE(o.criteria.u_diameter_default);
  // The lower end of the range from -1 to 1 is itself allowed.
  EXPECT_EQ(o.criteria.r_diameter, -1);
  // Asserted, not just expected, because the next line reads through this pointer.
  ASSERT_NE(o.criteria.standard, nullptr);
  // The line says "morse 2" in lower case: the lookup ignores case, and the name that comes back
  // is the table's own spelling.
  EXPECT_STREQ(o.criteria.standard->name, "Morse 2");
  EXPECT_TRUE(o.criteria.has_tolerance);
  EXPECT_EQ(o.criteria.low, -10);
  EXPECT_EQ(o.criteria.high, 5);
}

TEST(CommandLine, AGradeAndAStudyResolved) {
  ParsedOptions p = parsed("-u|mm|--standard=Morse 2|--cone-length=50|--tolerance=AT7-");
  ASSERT_EQ(p.error, "");
  // A reference into p, not a copy: once p is assigned again below, c would show the study's
  // criteria, so the grade is checked before that.
  const Criteria& c = p.options.criteria;
  EXPECT_EQ(c.grade.grade, 7);
  // The trailing minus puts the grade's whole width below the nominal angle, which is why the
  // upper limit checked below is 0 and the lower one is the negative width.
  EXPECT_EQ(c.grade.side, GradeSide::minus);
  EXPECT_EQ(c.grade.band, 4);  // over 40 to 63 mm
  EXPECT_EQ(c.grade.at_alpha_urad, 315);
  // 648000 / pi is the number of seconds of arc in a radian, 180 x 3600 over pi, so 315
  // microradians come to about 64.97 seconds.
  EXPECT_NEAR(c.low, -64.97341396783536, 1e-12);  // 315e-6 x 648000 / pi
  EXPECT_EQ(c.high, 0);
  EXPECT_FALSE(p.options.type1);
  // A study needs no standard; its conventions as given.
  p = parsed("--study=type1|--batch=m.csv|--reference=2.8614|--tolerance=-5:15|--study-share=0.15|--study-spread=4");
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.type1);
  EXPECT_EQ(p.options.study.reference_deg, 2.8614);
  EXPECT_EQ(p.options.study.share, 0.15);
  EXPECT_EQ(p.options.study.spread, 4);
  EXPECT_EQ(p.options.criteria.standard, nullptr);
  // The limits -5 and 15 lie unevenly about 0, yet the study needs only their distance, 15 - (-5)
  // = 20.
  EXPECT_EQ(p.options.criteria.high - p.options.criteria.low, 20);
  p = parsed("--study=type1|--batch=m.csv|--reference=2.8614|--tolerance=10|--summary=s.json");
  // The line before gave 0.15 and 4; without those options the defaults 0.2 and 6 must be back, so
  // nothing carries over from one parse to the next.
  EXPECT_EQ(p.options.study.share, 0.2);
  EXPECT_EQ(p.options.study.spread, 6);
  EXPECT_STREQ(p.options.summary, "s.json");
}

// Whom the record is for, what it was measured with, and which bores a
// batch's record shows in full.
TEST(CommandLine, TheRecordsFields) {
  // The bars alone part the arguments, so "PO 1" and "4711 rev C" reach the parser with their
  // blanks, as quoted words would from a shell.
  const ParsedOptions given =
      parsed("--customer=Acme|--order=PO 1|--drawing=4711 rev C|--spheres-id=SP-3|--gauge-id=DG-12|--details=none");
  ASSERT_EQ(given.error, "");
  const RecordHeader& h = given.options.record;
  EXPECT_STREQ(h.customer, "Acme");
  EXPECT_STREQ(h.order, "PO 1");
  EXPECT_STREQ(h.drawing, "4711 rev C");
  EXPECT_STREQ(h.spheres_id, "SP-3");
  EXPECT_STREQ(h.gauge_id, "DG-12");
  EXPECT_EQ(given.options.details, Details::none);
  // This call replaces the strings that the first result's text fields point at, so the checks on
  // those fields have to stay above it.
  const ParsedOptions none = parsed("0.6|1.7|0.675|0.16");
  // An option that was not given leaves a null pointer, which can be told from one given with
  // empty text.
  EXPECT_EQ(none.options.record.customer, nullptr);
  EXPECT_EQ(none.options.record.drawing, nullptr);
  EXPECT_EQ(none.options.details, Details::failing);
  EXPECT_EQ(parsed("--details=all").options.details, Details::all);
}

TEST(CommandLine, TheBenchsOptions) {
  ParsedOptions p = parsed("--spheres= 0.600 ,0.675|--spheres-id=S-12|--gauge-id=DG 3|1.6982|0.1588");
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.spheres, (std::vector<double>{0.6, 0.675}));
  // The text is kept beside the number because 0.600 and 0.6 are the same double, and the zeros
  // given would be lost. These are views into the argument strings, so they must be checked before
  // p is parsed again.
  EXPECT_EQ(p.options.sphere_texts, (std::vector<std::string_view>{"0.600", "0.675"}));  // as given, blanks trimmed
  EXPECT_STREQ(p.options.record.spheres_id, "S-12");
  EXPECT_STREQ(p.options.record.gauge_id, "DG 3");
  // With the diameters given once, only a height remains to be read for each sphere: two spheres,
  // two readings.
  EXPECT_EQ(p.options.readings.size(), 2u);

  p = parsed("--batch=b.csv|--delimiter=tab|--decimal-comma");
  ASSERT_EQ(p.error, "");
  // The word "tab" stands for the tab character, which is awkward to type on a command line.
  EXPECT_EQ(p.options.delimiter, '\t');
  EXPECT_TRUE(p.options.decimal_comma);
  EXPECT_EQ(parsed("--batch=b.csv").options.delimiter, ',');
  EXPECT_FALSE(parsed("--batch=b.csv").options.decimal_comma);

  // A session's prompts are on standard output (its lines are the session
  // writer's, whatever the format).
  p = parsed("--session=s.csv|--spheres=0.6,0.675|--standard=Morse 2|--tolerance=30");
  ASSERT_EQ(p.error, "");
  EXPECT_STREQ(p.options.session, "s.csv");
  EXPECT_TRUE(p.options.prompts_on_stdout);
}

TEST(CommandLine, HelpVersionAndTheListNeedNoReadings) {
  const struct {
    int line;
    const char* args;
    // The mode expected; report also marks the one row whose line must be refused.
    Options::Mode mode;
  } kRows[] = {
      {__LINE__, "--help", Options::Mode::help},
      {__LINE__, "-V", Options::Mode::version},
      {__LINE__, "--list-standards|-u|mm", Options::Mode::list_standards},
      {__LINE__, "--list-standards|-f|json", Options::Mode::list_standards},
      {__LINE__, "--list-tolerance-grades", Options::Mode::list_tolerance_grades},
      // Help wins, and nothing else is checked then.
      {__LINE__, "--version|--help|--coverage=0", Options::Mode::help},
      {__LINE__, "0.6|1.7", Options::Mode::report},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.line);
    const ParsedOptions p = parsed(row.args);
    EXPECT_EQ(p.options.mode, row.mode);
    // Rows of the other modes must be accepted without readings. The report row is the
    // counterpart, since its two readings out of four are an error. A valid report line added to
    // this table would therefore fail here.
    EXPECT_EQ(p.error.empty(), row.mode != Options::Mode::report);
  }
}

}  // namespace
}  // namespace taper
