// A JSON string as taper-report writes it, read back by a JSON parser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "report/escape.hpp"
#include "report/writers/row_text.hpp"

namespace taper {
namespace {

TEST(JsonString, EscapedAsJsonRequires) {
  struct Case {
    int line;
    std::string_view text;
    const char* json;
  };
  const Case kCases[] = {
      {__LINE__, "A1", "\"A1\""},
      {__LINE__, "say \"x\"", "\"say \\\"x\\\"\""},
      {__LINE__, "a\\b", "\"a\\\\b\""},
      {__LINE__, "tab\tnl\ncr\r", "\"tab\\u0009nl\\u000acr\\u000d\""},
      {__LINE__, {"\0\x1f\x7f", 3}, "\"\\u0000\\u001f\x7f\""},  // DEL needs no escape
      {__LINE__, "caf\xc3\xa9 \xf0\x9f\x94\xa9", "\"caf\xc3\xa9 \xf0\x9f\x94\xa9\""},
      {__LINE__,
       "\xff"
       "a\xc3",
       "\"\xef\xbf\xbd"
       "a\xef\xbf\xbd\""},                                                     // not UTF-8: U+FFFD each
      {__LINE__, "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate is no UTF-8
      {__LINE__, "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                  // nor an overlong '/'
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
    // A JSON parser that checks UTF-8 takes every one of them.
    EXPECT_TRUE(nlohmann::json::accept(out));
    // A machine row's own writer, which copies a plain text at once, the same.
    std::string row;
    RowText(row).json_string(c.text);
    EXPECT_EQ(row, c.json);
  }
}

}  // namespace
}  // namespace taper
