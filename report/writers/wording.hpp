// How the writers put figures and verdicts into words: the one printf-style
// appender, the number forms (with the shortest, which the prompts share),
// the verdict's sentence. Pure: each returns or
// appends text.
#ifndef REPORT_WRITERS_WORDING_HPP
#define REPORT_WRITERS_WORDING_HPP

#include <cstddef>
#include <string>
#include <string_view>

#include "report/figures/appraisal.hpp"
#include "report/number_text.hpp"

namespace taper {

// Appends printf-style text of any length. Each format is a literal that
// the compiler checks against its arguments.
[[gnu::format(printf, 2, 3)]] void append_format(std::string& out, const char* format, ...);

// A reading's line as the text shows it: its label, the reading as it was
// entered with its unit, and "(default)" where it was not entered.
void append_reading(std::string& out, const char* label, std::string_view text, const Unit& unit, bool defaulted);

void append_boolean(std::string& out, bool b);

// A value the user gave, in fixed decimals, as few as show it exactly:
// 0.00005, not 5e-05.
std::string plain(double x);

// `decimals` fixed decimals, with the sign when `sign`; a negative zero
// shows as zero.
std::string fixed(double x, int decimals, bool sign = false);

// `x`, or 0 where it shows as zero with `decimals` fixed decimals: so that
// a figure of rounding noise shows as 0, never as -0.000.
double shown_zero(double x, int decimals);

// The decimals of the unit's resolution step: 4 in inches, 3 in
// millimetres. A record shows its lengths with them.
int length_decimals(const Unit& unit);

// A length with those decimals and the unit's name: "0.7000 in".
std::string length(double x, const Unit& unit);

// At most `digits` significant digits, as %g writes them.
std::string general(double x, int digits = 6, bool sign = false);

// Seconds of arc with their sign and one decimal, and the mark: +1.5".
std::string seconds(double arcsec, const char* mark = "\"");

// `text` set in lines of at most `width` columns, the first going on at
// column `indent` (after a label) and the others indented to it. A clause
// after "; " starts a line of its own when it does not fit whole on the
// line before.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width = 80);

// How a verdict's sentence is set: the mark of a second of arc, and what
// parts its two clauses when it has two.
struct Phrasing {
  const char* second;
  const char* pause;
};
inline constexpr Phrasing kPlainText{"\"", ";\n                      "};
inline constexpr Phrasing kTypeset{"\u2033", "; "};

// The tolerance's limits: -10.0" to +10.0".
std::string tolerance_text(const Criteria& criteria, const Phrasing& phrasing);

// Why the verdict is what it is: "+1.2" ± 5.0" lies within -10.0" to
// +10.0"", or beyond a limit, or straddling one, or the judgement's own
// reason; empty for none.
std::string verdict_sentence(double deviation, double U, const Judgement& judgement, const Criteria& criteria,
                             const Phrasing& phrasing);

}  // namespace taper

#endif  // REPORT_WRITERS_WORDING_HPP
