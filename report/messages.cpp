/*
 * Turns findings about the input, the options and the files into one-line messages on standard
 * error. The specific messages put their text together and pass it down through say_at, or
 * straight to line, which adds the program's name and the newline. Nothing is kept between calls,
 * so saying a thing only once is up to the caller.
 */
#include "report/messages.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "report/escape.hpp"

namespace taper {

namespace {

void line(std::string_view text) {
  // The whole line is built first and handed over in a single fwrite, by length, so it is not
  // written in pieces.
  std::string out = kProgram;
  out += ": ";
  out += text;
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace

void say(std::string_view text) { line(text); }

void say_at(std::string_view where, std::string_view text) {
  if (where.empty()) {
    line(text);
    return;
  }
  std::string out(where);
  out += ": ";
  out += text;
  line(out);
}

void warn(std::string_view where, std::string_view text) { say_at(where, "warning: " + std::string(text)); }

void usage_error(std::string_view text) {
  line(text);
  std::fputs("Try 'taper-report --help' for more information.\n", stderr);
}

void cannot(const char* verb, const char* path) {
  // Copied before anything else, since building the message allocates and may change errno.
  const std::string why = std::strerror(errno);
  // The whole name, however long: the user must see which file it was.
  line(std::string("cannot ") + verb + " '" + printable(path, std::string::npos) + "': " + why);
}

std::string dialect_advice(char given_delimiter, bool given_decimal_comma, char delimiter, bool decimal_comma) {
  // A tab would not show between quotes, so it is spelled out: "tabs" in the sentence, "tab" as
  // the option's value.
  const auto separator = [](char d) { return d == '\t' ? std::string("tabs") : std::string("'") + d + "'"; };
  const auto option = [](char d) { return d == '\t' ? std::string("tab") : std::string("'") + d + "'"; };
  // With the delimiter unchanged, only the decimal separator is left to differ; the caller must
  // not pass the dialect already given.
  if (delimiter == given_delimiter) {
    return decimal_comma ? "readings have a decimal comma: use --decimal-comma"
                         : "readings have a decimal point: leave out --decimal-comma";
  }
  std::string advice = "fields are separated by " + separator(delimiter) + ": use --delimiter=" + option(delimiter);
  // Mentioned only when it changes: from ',' with a decimal comma to ';' without, the advice ends
  // "use --delimiter=';' without --decimal-comma".
  if (decimal_comma != given_decimal_comma)
    advice += decimal_comma ? " and --decimal-comma" : " without --decimal-comma";
  return advice;
}

void id_seen_again(std::string_view where, std::string_view id, std::size_t line) {
  say_at(where, "id \"" + printable(id, 200) + "\" was already reported at line " + std::to_string(line) +
                    "; reported as another bore");
}

void gross_reading(std::string_view where, std::string_view id, double distance) {
  char figure[64];
  // A huge distance is cut to fit the buffer, not written past it.
  std::snprintf(figure, sizeof figure, "%.1f\"", distance);
  warn(where, "this reading of \"" + printable(id, 200) + "\" lies " + figure +
                  " from the group's other readings: is it mistyped?");
}

void gross_pair(std::string_view where, std::string_view id, std::size_t line, std::size_t other_line,
                double difference) {
  char figure[64];
  std::snprintf(figure, sizeof figure, "%.1f\"", difference);
  warn(where, "the readings of \"" + printable(id, 200) + "\" at lines " + std::to_string(line) + " and " +
                  std::to_string(other_line) + " differ by " + figure + ": is one of them mistyped?");
}

void ids_no_longer_remembered(std::string_view where, std::size_t count) {
  say_at(where, std::to_string(count) + " ids remembered: from here an id seen again is not warned of");
}

}  // namespace taper
