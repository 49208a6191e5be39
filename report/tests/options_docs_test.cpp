// Every long option of the command line is told of in --help, the man page
// and the README, so that none is added or renamed in one alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "report/input/options.hpp"

namespace taper {
namespace {

std::string page(const char* path) {
  std::ifstream file(std::string(TAPER_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "--NAME" spelled with `hyphen` for each '-' ("\-" in roff), as a whole
// name: --spheres is not named by --spheres-id.
bool names_option(const std::string& text, std::string_view name, std::string_view hyphen) {
  std::string spelled;
  for (const char c : "--" + std::string(name)) spelled += c == '-' ? std::string(hyphen) : std::string(1, c);
  for (std::size_t at = text.find(spelled); at != std::string::npos; at = text.find(spelled, at + 1)) {
    const std::string_view after = std::string_view(text).substr(at + spelled.size());
    if (after.empty() || !(std::isalnum(static_cast<unsigned char>(after[0])) || after.starts_with(hyphen))) {
      return true;
    }
  }
  return false;
}

TEST(OptionsDocs, EveryLongOptionInTheHelpTheManPageAndTheReadme) {
  const struct {
    const char* what;
    std::string text;
    std::string_view hyphen;
  } kDocs[] = {
      {"--help", help_text(), "-"},
      {"man/taper-report.1.in", page("man/taper-report.1.in"), "\\-"},
      {"README.md", page("README.md"), "-"},
  };
  const std::vector<std::string_view> names = long_option_names();
  // The rows' options and the record's fields' among them.
  ASSERT_NE(std::find(names.begin(), names.end(), "help"), names.end());
  ASSERT_NE(std::find(names.begin(), names.end(), "gauge-id"), names.end());
  for (const auto& doc : kDocs) {
    for (const std::string_view name : names) {
      EXPECT_TRUE(names_option(doc.text, name, doc.hyphen)) << doc.what << " does not name --" << name;
    }
  }
}

// A name is found whole, not as the start of a longer one.
TEST(OptionsDocs, ANameIsFoundWhole) {
  EXPECT_TRUE(names_option("  --spheres=D1,D2\n", "spheres", "-"));
  EXPECT_FALSE(names_option("--spheres-id=TEXT, --spheres-count=N", "spheres", "-"));
  EXPECT_TRUE(names_option(".BI \\-\\-gauge\\-id= TEXT", "gauge-id", "\\-"));
  EXPECT_FALSE(names_option(".B \\-\\-spheres\\-count", "spheres", "\\-"));
  EXPECT_FALSE(names_option("--jobsN", "jobs", "-"));
}

}  // namespace
}  // namespace taper
