// Every line that taper-report writes on standard error goes through here,
// as "taper-report: ...".
#ifndef REPORT_MESSAGES_HPP
#define REPORT_MESSAGES_HPP

#include <cstddef>
#include <string>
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

// What a batch's refused row needs to read, when a delimiter or a decimal
// separator other than those given reads it: "fields are separated by ';':
// use --delimiter=';' and --decimal-comma", "readings have a decimal comma:
// use --decimal-comma".
std::string dialect_advice(char given_delimiter, bool given_decimal_comma, char delimiter, bool decimal_comma);

// "WHERE: id "A5" was already reported at line 12; reported as another
// bore": an id seen again after its group ended.
void id_seen_again(std::string_view where, std::string_view id, std::size_t line);

// "WHERE: this reading of "S03" lies 215690.8" from the group's other
// readings: is it mistyped?", the distance in seconds of arc; of a group of
// two, "WHERE: the readings of "S03" at lines 3 and 4 differ by 215690.8":
// is one of them mistyped?".
void gross_reading(std::string_view where, std::string_view id, double distance);
void gross_pair(std::string_view where, std::string_view id, std::size_t line, std::size_t other_line,
                double difference);

// "WHERE: 786432 ids remembered: from here an id seen again is not warned
// of": said once, when a batch's ids fill the room kept for them.
void ids_no_longer_remembered(std::string_view where, std::size_t count);

}  // namespace taper

#endif  // REPORT_MESSAGES_HPP
