// A measuring session at the bench: bore after bore asked at the terminal,
// each appended to the session's CSV file as soon as it is measured.
#ifndef REPORT_INPUT_SESSION_HPP
#define REPORT_INPUT_SESSION_HPP

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "report/input/options.hpp"
#include "report/input/sources.hpp"

namespace taper {

// The first line of a session's file.
inline constexpr std::string_view kSessionHeader = "id,d1,h1,d2,h2";

// The same of a session of `spheres` spheres: "id,d1,h1,d2,h2,d3,h3".
std::string session_header(std::size_t spheres);

// The id that follows `id`: its last run of digits counted up by one, its
// width kept while it suffices ("A7" -> "A8", "A09" -> "A10", "A99" ->
// "A100", "7-2b" -> "7-3b"); an id without digits is the first of its
// name, and "2" follows it ("left" -> "left2").
std::string next_id(std::string_view id);

// The session that --session names. It asks for each bore's id (an empty
// reply takes the one after the last bore's, "1" for the first of a new
// file) and its readings, none with a default; a refused reading is asked
// again, readings that fit no cone are said and the bore asked again, and
// each bore's row id,d1,h1,d2,h2 is written to the file and flushed to the
// disk before the next prompt. End of input at the id ends the session.
// nullptr after a message when the file cannot be opened, read or written,
// or holds rows under another first line than kSessionHeader.
std::unique_ptr<Source> open_session(const Options& options, std::FILE* prompts);

}  // namespace taper

#endif  // REPORT_INPUT_SESSION_HPP
