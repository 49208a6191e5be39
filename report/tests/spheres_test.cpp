// Bores measured with three spheres or more, as taper-report takes them in
// and gives them out: the fitted cone's figures, the form, and the rows,
// prompts and drawings that carry them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/json_lines.hpp"
#include "report/tests/xml.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::json_lines;
using taper::testing::run_program;
using taper::testing::Xml;

// A Morse 2 socket worn at the mouth, its spheres in the order given.
const std::string kWorn = "0.600 1.69822 0.6375 0.9297 0.675 0.16278";

nlohmann::json one_bore(const std::string& arguments) {
  const auto run = run_program(TAPER_REPORT_PATH, "", arguments + " -f json");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<nlohmann::json> lines = json_lines(run.out);
  EXPECT_EQ(lines.size(), 1u) << run.out;
  return lines.empty() ? nlohmann::json() : lines[0];
}

TEST(Spheres, TheWornMorseSocket) {
  const nlohmann::json j = one_bore(kWorn + " --standard=MT2");
  EXPECT_NEAR(j["included_angle_deg"].get<double>(), 2.869028, 5e-7);
  EXPECT_NEAR(j["taper_per_foot"].get<double>(), 0.60101, 5e-6);
  EXPECT_NEAR(j["u_half_angle_arcsec"].get<double>(), 5.02, 0.005);
  EXPECT_EQ(j["identified"], "Morse 2");
  const double residuals[] = {0.000267, -0.000533, 0.000267}, walls[] = {0.0000067, -0.0000134, 0.0000067};
  ASSERT_EQ(j["spheres"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const nlohmann::json& s = j["spheres"][i];
    EXPECT_NEAR(s["residual"].get<double>(), residuals[i], 5e-7) << i;
    EXPECT_NEAR(s["wall_deviation"].get<double>(), walls[i], 5e-8) << i;
  }
  EXPECT_EQ(j["spheres"][1]["d"].get<double>(), 0.6375);
  EXPECT_EQ(j["spheres"][1]["h"].get<double>(), 0.9297);
  const nlohmann::json& form = j["form"];
  EXPECT_EQ(form["n"], 3);
  EXPECT_NEAR(form["straightness"].get<double>(), 0.00002, 5e-8);
  EXPECT_NEAR(form["angle_change_arcsec"].get<double>(), 22.1, 0.05);
  EXPECT_NEAR(form["U_angle_change_arcsec"].get<double>(), 69.5, 0.05);
  EXPECT_EQ(form["shape"], "straight within the uncertainty");
  // The smallest sphere and the largest in the two spheres' fields.
  EXPECT_EQ(j["d1"].get<double>(), 0.6);
  EXPECT_EQ(j["h2"].get<double>(), 0.16278);
  EXPECT_EQ(j["d2_text"], "0.675");

  // The same socket unworn: its angle does not change.
  const nlohmann::json unworn = one_bore("0.600 1.69822 0.6375 0.9285 0.675 0.15878");
  EXPECT_NEAR(unworn["form"]["angle_change_arcsec"].get<double>(), 0, 1e-6);

  const auto text = run_program(TAPER_REPORT_PATH, "", kWorn);
  for (const char* line : {"\nD3 sphere 3           0.675 in\n", "\nH2 depth to its top   0.9297 in\n",
                           "\n  2       0.6375      0.9297             1.2564   -0.000533       -0.0000134\n",
                           "\nStraightness          0.0000200 in, normal to the wall\n",
                           "\nChange toward mouth   +22.1\" \u00b1 69.5\" (k = 2) on the included angle",
                           "\nShape                 straight within the uncertainty\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
  }
  EXPECT_EQ(text.out.find("Small sphere touches"), std::string::npos);
}

// Two spheres measure no form: the fields are there, null but the count.
TEST(Spheres, TwoSpheresHaveNoForm) {
  const nlohmann::json j = one_bore("0.6 1.6982 0.675 0.1588");
  ASSERT_EQ(j["spheres"].size(), 2u);
  EXPECT_EQ(j["spheres"][0]["d"].get<double>(), 0.6);
  EXPECT_EQ(j["spheres"][1]["contact_depth"].get<double>(), j["contact_depth_large"].get<double>());
  EXPECT_TRUE(j["spheres"][0]["residual"].is_null());
  EXPECT_TRUE(j["spheres"][1]["wall_deviation"].is_null());
  EXPECT_EQ(j["form"]["n"], 2);
  for (const char* key : {"straightness", "angle_change_arcsec", "U_angle_change_arcsec", "shape"}) {
    EXPECT_TRUE(j["form"][key].is_null()) << key;
  }
}

TEST(Spheres, InAnyOrder) {
  const nlohmann::json given = one_bore(kWorn);
  const nlohmann::json shuffled = one_bore("0.6375 0.9297 0.675 0.16278 0.600 1.69822");
  EXPECT_NEAR(shuffled["included_angle_deg"].get<double>(), given["included_angle_deg"].get<double>(), 1e-12);
  EXPECT_NEAR(shuffled["form"]["angle_change_arcsec"].get<double>(), given["form"]["angle_change_arcsec"].get<double>(),
              1e-9);
  // Each sphere keeps its own residual, in the order given.
  EXPECT_NEAR(shuffled["spheres"][0]["residual"].get<double>(), given["spheres"][1]["residual"].get<double>(), 1e-12);
  EXPECT_NEAR(shuffled["spheres"][2]["residual"].get<double>(), given["spheres"][0]["residual"].get<double>(), 1e-12);
  EXPECT_EQ(shuffled["d1"].get<double>(), 0.6);
  EXPECT_EQ(shuffled["h1"].get<double>(), 1.69822);
  EXPECT_EQ(shuffled["d2"].get<double>(), 0.675);
  // The form's tables list the spheres by size, each under its number as
  // given: the record's rows in the text's order.
  const std::string shuffled_readings = " 0.6375 0.9297 0.675 0.16278 0.600 1.69822";
  const std::string text = run_program(TAPER_REPORT_PATH, "", shuffled_readings).out;
  EXPECT_NE(text.find("  sphere  diameter    depth       contact depth    residual   wall deviation\n"
                      "  3       0.600       1.69822            2.0057   +0.000267       +0.0000067\n"
                      "  1       0.6375      0.9297             1.2564   -0.000533       -0.0000134\n"
                      "  2       0.675       0.16278            0.5087   +0.000267       +0.0000067\n"),
            std::string::npos)
      << text;
  const std::string html = run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22" + shuffled_readings).out;
  const std::size_t form = html.find("<h3>Form of the wall</h3>");
  ASSERT_NE(form, std::string::npos);
  const std::size_t rows[] = {html.find("<th scope=\"row\">3</th>", form), html.find("<th scope=\"row\">1</th>", form),
                              html.find("<th scope=\"row\">2</th>", form)};
  EXPECT_NE(rows[0], std::string::npos);
  EXPECT_LT(rows[0], rows[1]);
  EXPECT_LT(rows[1], rows[2]);
}

// With calibrated spheres and a fine depth gauge the wear shows; a socket
// worn inside shows the other way.
TEST(Spheres, EachShape) {
  const std::string fine = " --u-depth=0.000002 --u-diameter=0.000001";
  const struct {
    int line;
    std::string readings;
    const char* shape;
  } kCases[] = {
      {__LINE__, kWorn + fine, "the angle grows toward the mouth (bell mouth)"},
      {__LINE__, "0.6 1.69822 0.6375 0.9297 0.675 0.15878" + fine, "the angle shrinks toward the mouth"},
      {__LINE__, "0.6 1.69822 0.6375 0.9285 0.675 0.15878" + fine, "straight within the uncertainty"},
      {__LINE__, kWorn, "straight within the uncertainty"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const nlohmann::json form = one_bore(c.readings)["form"];
    EXPECT_EQ(form["shape"], c.shape);
    const double change = form["angle_change_arcsec"], U = form["U_angle_change_arcsec"];
    EXPECT_EQ(std::abs(change) > U, std::string(c.shape) != "straight within the uncertainty");
  }
}

TEST(Spheres, RefusedReadings) {
  const std::string program = "taper-report: ";
  const std::string try_help = "Try 'taper-report --help' for more information.\n";
  const struct {
    int line;
    std::string arguments;
    int status;
    std::string err;
  } kCases[] = {
      {__LINE__, "0.6 1 0.6 2 0.6 3", 1, "the spheres' diameters must differ; no taper can be computed\n"},
      {__LINE__, "0.6 1 0.6 2", 1, "the spheres' diameters must differ; no taper can be computed\n"},  // as two
      {__LINE__, "--spheres=0.6,0.6,0.6 1 2 3", 2,
       "invalid --spheres '0.6,0.6,0.6' (the spheres' diameters must differ)\n" + try_help},
      {__LINE__, "--spheres=0.6,0.6 1 2", 2,
       "invalid --spheres '0.6,0.6' (the spheres' diameters must differ)\n" + try_help},
      // The count of spheres is known before the readings, and so is the
      // least correlation it allows.
      {__LINE__, kWorn + " --r-depth=-0.6", 2,
       "--r-depth=-0.6 is no valid correlation between the depths of 3 spheres: it must be at least -0.5\n" + try_help},
      {__LINE__, "--spheres-count=4 --r-diameter=-0.34", 2,
       "--r-diameter=-0.34 is no valid correlation between the diameters of 4 spheres: it must be at least "
       "-0.333333\n" +
           try_help},
      // Sphere 2 lies above the face: it is the one named.
      {__LINE__, "-- 0.6 1.7 0.65 -0.5 0.7 0.1", 1,
       "a sphere between the smallest and the largest rests on the mouth of the bore, not on its wall; no taper "
       "can be computed\n"},
      // A fit's rounding does not make a flat bottom a cone.
      {__LINE__, "0.5 1.0 0.6 0.9 0.7 0.8", 1,
       "no cone fits the readings (the sine of the half angle is 1 or more); no taper can be computed\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, program + c.err);
    EXPECT_EQ(run.out, "");
  }
  // -0.5 is the least that three spheres allow.
  EXPECT_EQ(one_bore(kWorn + " --r-depth=-0.5")["form"]["n"], 3);
  // In a batch each row has its own count: only those it does not fit are
  // refused.
  const auto batch = run_program(
      TAPER_REPORT_PATH, "A,0.6,1.6982,0.675,0.1588\nB," + std::string("0.600,1.69822,0.6375,0.9297,0.675,0.16278\n"),
      "--batch - -f json --r-depth=-0.9");
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.err,
            "taper-report: (standard input):2: --r-depth=-0.9 is no valid correlation between the depths of 3 "
            "spheres: it must be at least -0.5\ntaper-report: 2 rows read, 1 reported, 1 refused\n");
}

// Spheres of one diameter are one place along the wall: the change of
// angle takes three places, whatever the order the spheres come in.
TEST(Spheres, ADiameterMeasuredTwiceIsOnePlace) {
  const nlohmann::json twice = one_bore("0.6 1.7 0.6 1.7 0.7 0.1");
  EXPECT_TRUE(twice["form"]["angle_change_arcsec"].is_null());
  EXPECT_TRUE(twice["form"]["U_angle_change_arcsec"].is_null());
  EXPECT_TRUE(twice["form"]["shape"].is_null());
  EXPECT_NEAR(twice["form"]["straightness"].get<double>(), 0, 1e-15);
  const auto text = run_program(TAPER_REPORT_PATH, "", "0.6 1.7 0.6 1.7 0.7 0.1");
  EXPECT_NE(text.out.find("\nChange toward mouth   not measured: it takes three different diameters\n"),
            std::string::npos);
  EXPECT_EQ(text.out.find("nan"), std::string::npos);
  const auto csv = run_program(TAPER_REPORT_PATH, "", "0.6 1.7 0.6 1.7 0.7 0.1 -f csv");
  EXPECT_TRUE(csv.out.ends_with(",,,,false,1,\n")) << csv.out;  // no change, its U nor a shape

  const nlohmann::json one = one_bore("0.6 1.7 0.6 1.69 0.65 0.9 0.7 0.1");
  const nlohmann::json other = one_bore("0.6 1.69 0.6 1.7 0.65 0.9 0.7 0.1");
  EXPECT_NEAR(one["form"]["angle_change_arcsec"].get<double>(), other["form"]["angle_change_arcsec"].get<double>(),
              1e-9);
  EXPECT_NEAR(one["form"]["U_angle_change_arcsec"].get<double>(), other["form"]["U_angle_change_arcsec"].get<double>(),
              1e-9);
}

// With no uncertainty at all, rounding noise is still no shape.
TEST(Spheres, NoiseIsNoShape) {
  const nlohmann::json form = one_bore("0.600 1.69822 0.6375 0.9285 0.675 0.15878 --u-depth=0 --u-diameter=0")["form"];
  EXPECT_EQ(form["U_angle_change_arcsec"].get<double>(), 0);
  EXPECT_EQ(form["shape"], "straight within the uncertainty");
}

// A depth mistyped puts its sphere far off the cone through the others;
// wear of a few micrometres does not.
// A mistyped depth pulls the fitted cone toward it, so the sphere named is
// the one farthest off the cone through the others (by its standardized
// deleted residual), by that distance; three spheres cannot tell which.
// Distances worked out in Python: each sphere's centre less the line
// fitted through the other centres. The unworn Morse 2 socket of four
// spheres lies on one cone (depths 1.69822, 1.18507, 0.67193, 0.15878).
TEST(Spheres, AMistypedDepthIsWarnedOf) {
  const std::string far = " far beyond the depths' uncertainty: is a reading mistyped?\n";
  struct Case {
    int line;
    std::string readings;
    std::string err;
  };
  const Case kCases[] = {
      // Sphere 4 typed 0.1 deeper: the fit leaves sphere 3 farthest off
      // (0.0400 higher), but through the others sphere 4 lies 0.1000 deeper.
      {__LINE__, "0.6 1.69822 0.625 1.18507 0.65 0.67193 0.675 0.25878",
       "taper-report: warning: sphere 4 lies 0.1000 in deeper than the cone through the other spheres places it," +
           far},
      // Sphere 2 typed 0.1 higher, between the others.
      {__LINE__, "0.6 1.69822 0.625 1.08507 0.65 0.67193 0.675 0.15878",
       "taper-report: warning: sphere 2 lies 0.1000 in higher than the cone through the other spheres places it," +
           far},
      // Of three, each lies on the cone through the other two: 0.0500, 0.0333
      // and 0.1000 off it.
      {__LINE__, "0.6 1.69822 0.625 1.18507 0.675 0.25878",
       "taper-report: warning: the three spheres do not lie on one cone (by 0.1000 in at most): a fourth sphere "
       "would tell which depth is mistyped\n"},
      {__LINE__, "0.600 1.69822 0.6375 0.9927 0.675 0.16278",  // 0.1244, 0.0622 and 0.1244
       "taper-report: warning: the three spheres do not lie on one cone (by 0.1244 in at most): a fourth sphere "
       "would tell which depth is mistyped\n"},
      {__LINE__, kWorn, ""},  // 0.0016 at most: worn, not mistyped
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", c.readings + " -f csv");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(Spheres, RowsOfMixedCountsInOneBatch) {
  const std::string two = "B2,0.6,1.6982,0.675,0.1588\n";
  const std::string rows = "id,d1,h1,d2,h2\n" + two +
                           "B3,0.600,1.69822,0.6375,0.9297,0.675,0.16278\n"          // 3
                           "0.6,1.69822,0.625,1.18507,0.65,0.67193,0.675,0.15878\n"  // 4: four spheres, no id
                           "B5,0.6,1,0.6,2,0.6,3\n"                                  // 5: equal diameters
                           "B6,0.600,1.69822,0.6375,x,0.675,0.16278\n";              // 6
  const auto run = run_program(TAPER_REPORT_PATH, rows, "--batch - -f json");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "taper-report: (standard input):5: the spheres' diameters must differ\n"
            "taper-report: (standard input):6: 'x' is not a number\n"
            "taper-report: 5 rows read, 3 reported, 2 refused\n");
  const std::vector<nlohmann::json> lines = json_lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0]["form"]["n"], 2);
  EXPECT_EQ(lines[1]["id"], "B3");
  EXPECT_EQ(lines[1]["form"]["n"], 3);
  EXPECT_EQ(lines[2]["id"], "4");
  EXPECT_EQ(lines[2]["spheres"].size(), 4u);
  // A row of two spheres reads as it does in a batch of its own.
  const auto alone = run_program(TAPER_REPORT_PATH, two, "--batch - -f json");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), alone.out);

  const auto csv = run_program(TAPER_REPORT_PATH, rows, "--batch - -f csv");
  std::vector<std::string> lines_csv;
  for (std::size_t start = 0, end; (end = csv.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines_csv.push_back(csv.out.substr(start, end - start));
  }
  ASSERT_EQ(lines_csv.size(), 4u);
  EXPECT_NE(lines_csv[0].find(
                ",gauge_id,remark,voided,n_spheres,straightness,angle_change_arcsec,U_angle_change_arcsec,shape,"
                "group,n,s_included_angle_arcsec"),
            std::string::npos);
  EXPECT_NE(lines_csv[1].find(",2,,,,,false,1,"), std::string::npos) << lines_csv[1];
  EXPECT_TRUE(lines_csv[2].starts_with("B3,in,0.6,1.69822,0.675,0.16278,")) << lines_csv[2];
  EXPECT_NE(lines_csv[2].find(",3,2.00275044394"), std::string::npos) << lines_csv[2];
  EXPECT_NE(lines_csv[2].find(",straight within the uncertainty,false,1,"), std::string::npos) << lines_csv[2];
}

// A row too short, or an even count starting with an id: refused with the
// reason.
TEST(Spheres, AnIdBeforeAnEvenCountIsNoReading) {
  const auto run = run_program(TAPER_REPORT_PATH, "A,0.600,1.69822,0.6375,0.9297,0.675\n", "--batch - -f json");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "taper-report: (standard input):1: 'A' is not a number (6 fields are the readings of 3 spheres; a row "
            "with an id has an odd count)\n"
            "taper-report: 1 rows read, 0 reported, 1 refused\n");
}

TEST(Spheres, PromptsAskForEverySphere) {
  const auto run =
      run_program(TAPER_REPORT_PATH, "0.600\n1.69822\n0.6375\n0.9297\n0.675\n0.16278\n", "--spheres-count=3 -f json");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH 3 SPHERES\n\n"
            "Diameter of small sphere ? Depth to top of small sphere ? Diameter of large sphere ? "
            "Depth to top of large sphere ? Diameter of sphere 3 ? Depth to top of sphere 3 ? ");
  const std::vector<nlohmann::json> lines = json_lines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["form"]["n"], 3);
  EXPECT_EQ(lines[0]["defaulted"], nlohmann::json::array());
  // Of three spheres a form measured from defaults would be none: every
  // reading is needed.
  const auto empty = run_program(TAPER_REPORT_PATH, "0.600\n\n", "--spheres-count=3 -f json");
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(
      empty.err.find("taper-report: line 2: \"Depth to top of small sphere\" has no default: a reading is needed\n"),
      std::string::npos)
      << empty.err;
  EXPECT_EQ(empty.out, "");
}

TEST(Spheres, CalibratedSpheresGivenOnce) {
  const nlohmann::json full = one_bore(kWorn);
  const nlohmann::json given = one_bore("--spheres=0.600,0.6375,0.675 1.69822 0.9297 0.16278");
  EXPECT_EQ(given["included_angle_deg"], full["included_angle_deg"]);
  EXPECT_EQ(given["spheres"], full["spheres"]);
  const auto batch =
      run_program(TAPER_REPORT_PATH, "A,1.69822,0.9297,0.16278\n1.69822,0.9297,0.16278\n0.9297,0.16278\n",
                  "--spheres=0.600,0.6375,0.675 --batch - -f json");
  EXPECT_EQ(batch.err,
            "taper-report: (standard input):3: expected 3 fields (h1,h2,h3) or 4 (id,h1,h2,h3) with --spheres, "
            "found 2\ntaper-report: 3 rows read, 2 reported, 1 refused\n");
  const std::vector<nlohmann::json> lines = json_lines(batch.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["id"], "A");
  EXPECT_EQ(lines[1]["form"], full["form"]);
}

TEST(Spheres, TheDrawingShowsEverySphereAndTheWallsDeviations) {
  const std::string svg = ::testing::TempDir() + "taper-report-spheres.svg";
  const auto run = run_program(TAPER_REPORT_PATH, "", kWorn + " --standard=MT2 --svg=" + svg + " -f csv");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto drawn = run_program("/bin/cat", "", svg);
  std::remove(svg.c_str());
  const Xml xml(drawn.out);
  ASSERT_TRUE(xml.parsed());
  EXPECT_EQ(xml.numbers("//svg:circle[@class='sphere']", {"r"}).size(), 3u);
  EXPECT_EQ(xml.texts("//svg:text[starts-with(., 'D1 ')]").size(), 1u);
  EXPECT_EQ(xml.texts("//svg:text[starts-with(., 'D3 ')]").size(), 1u);
  // In the inset, each sphere's wall beside the fitted cone: the middle one
  // inside it, the two others outside.
  const auto cone = xml.numbers("//svg:g[@class='inset form']/svg:line", {"x1", "x2"});
  const auto points = xml.numbers("//svg:g[@class='inset form']/svg:circle[@class='deviation']", {"cx", "cy"});
  ASSERT_EQ(cone.size(), 1u);
  ASSERT_EQ(points.size(), 3u);
  const double axis = cone[0][0];
  EXPECT_GT(points[0][0], axis);  // by depth: sphere 3 at the mouth, 2, then 1
  EXPECT_LT(points[1][0], axis);
  EXPECT_GT(points[2][0], axis);
  EXPECT_LT(points[0][1], points[1][1]);
  EXPECT_EQ(xml.texts("//svg:g[@class='inset form']/svg:text[. = 'straightness 0.0000200 in']").size(), 1u);
}

TEST(Spheres, TheRecordHasTheFormTable) {
  const auto run = run_program(TAPER_REPORT_PATH, "", kWorn + " --standard=MT2 -f html --date=2027-01-03");
  ASSERT_EQ(run.status, 0) << run.err;
  const Xml xml(run.out);
  ASSERT_TRUE(xml.parsed());
  EXPECT_EQ(xml.texts("//h:h3[. = 'Form of the wall']").size(), 1u);
  EXPECT_EQ(xml.texts("//h:h3[. = 'Form of the wall']/following-sibling::h:table[1]/h:tbody/h:tr").size(), 3u);
  const std::vector<std::string> shape = xml.texts("//h:tr[h:th = 'Shape']/h:td");
  ASSERT_EQ(shape.size(), 1u);
  EXPECT_EQ(shape[0], "straight within the uncertainty");
  EXPECT_EQ(xml.texts("//h:tr[h:th = 'D3, sphere 3']").size(), 1u);
}

}  // namespace
