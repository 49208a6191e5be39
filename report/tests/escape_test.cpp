/*
 * Pins the exact output of three text escapers for CSV, terminal messages and XML.
 * append_csv_field appends to a string the caller owns, while quoted and xml_escaped return their
 * result. The table rows carry their own source line, which SCOPED_TRACE adds to a failure so that
 * the bad row can be found.
 */
#include "report/escape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace taper {
namespace {

TEST(CsvField, QuotedOnlyWhereNeeded) {
  struct Case {
    int line;
    const char* text;
    const char* field;
  };
  // A comma, a quote or a line feed puts the field in quotes, and a quote inside is doubled;
  // spaces alone and empty text stay bare.
  const Case kCases[] = {
      {__LINE__, "Morse 2", "Morse 2"},
      {__LINE__, "Metric, ISO 296 (1:20)", "\"Metric, ISO 296 (1:20)\""},
      {__LINE__, "a \"b\"", "\"a \"\"b\"\"\""},
      {__LINE__, "two\nlines", "\"two\nlines\""},
      {__LINE__, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string out;
    append_csv_field(out, c.text);
    EXPECT_EQ(out, c.field);
  }
}

TEST(Quoted, NoTextCanControlTheTerminal) {
  struct Case {
    int line;
    std::string_view text;
    const char* shown;
  };
  // Backslashes are doubled so that a literal \x1b cannot pass for an escaped byte. Literals are
  // split before "2J" because a hex escape would take the 2 as another digit. Text of 61 or 64
  // bytes keeps its first 60, then three dots.
  const Case kCases[] = {
      {__LINE__, "12abc", "'12abc'"},
      {__LINE__, "\x1b[D0.675", "'\\x1b[D0.675'"},
      {__LINE__, "a\\b", "'a\\\\b'"},
      {__LINE__, {"a\0b", 3}, "'a\\x00b'"},
      {__LINE__, "\x7f", "'\\x7f'"},
      {__LINE__, "caf\xc3\xa9", "'caf\xc3\xa9'"},  // UTF-8 stays as it is
      {__LINE__,
       "\xc2\x9b"
       "2J",
       "'\\xc2\\x9b2J'"},  // a C1 control (CSI) in UTF-8
      {__LINE__,
       "\x9b"
       "2J",
       "'\\x9b2J'"},                           // the same byte alone, not UTF-8
      {__LINE__, "\xe2\x82", "'\\xe2\\x82'"},  // a cut sequence
      {__LINE__, std::string_view("012345678901234567890123456789012345678901234567890123456789"),
       "'012345678901234567890123456789012345678901234567890123456789'"},  // 60 bytes: whole
      {__LINE__, std::string_view("0123456789012345678901234567890123456789012345678901234567890"),
       "'012345678901234567890123456789012345678901234567890123456789...'"},
      {__LINE__, std::string_view("0123456789012345678901234567890123456789012345678901234567890123"),
       "'012345678901234567890123456789012345678901234567890123456789...'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(quoted(c.text), c.shown);
  }
}

TEST(XmlEscaped, TextStaysText) {
  EXPECT_EQ(xml_escaped("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
  // Bytes 01 and ff each become U+FFFD (ef bf bd); the tab stays.
  EXPECT_EQ(xml_escaped(std::string_view("\x01\xff\tok", 5)), "\xef\xbf\xbd\xef\xbf\xbd\tok");
}

}  // namespace
}  // namespace taper
