// Every line that taper-report writes on standard error goes through here,
// as "taper-report: ...".
#ifndef REPORT_MESSAGES_HPP
#define REPORT_MESSAGES_HPP

#include <string_view>

namespace taper {

inline constexpr const char* kProgram = "taper-report";

// "taper-report: TEXT".
void say(std::string_view text);

// "taper-report: WHERE: TEXT", or without WHERE when it is empty.
void say_at(std::string_view where, std::string_view text);

// "taper-report: WHERE: warning: TEXT", or without WHERE when it is empty:
// readings that cannot be what the user meant, reported all the same.
void warn(std::string_view where, std::string_view text);

// A usage error, and where to read how it is used.
void usage_error(std::string_view text);

// Why `path` could not be opened or written, from errno.
void cannot(const char* verb, const char* path);

}  // namespace taper

#endif  // REPORT_MESSAGES_HPP
