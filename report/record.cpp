#include "report/record.hpp"

namespace taper {

namespace {

// The number that the digits text[at, at + count) write.
int digits_at(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The text has the pattern's shape: 'd' a digit, 's' a sign, any other
// character itself.
bool shaped(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i], p = pattern[i];
    if (p == 'd' ? !(c >= '0' && c <= '9') : p == 's' ? !(c == '+' || c == '-') : c != p) return false;
  }
  return true;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-MM-DD, a day that the calendar has.
bool is_calendar_date(std::string_view text) {
  if (!shaped(text, "dddd-dd-dd")) return false;
  const int year = digits_at(text, 0, 4), month = digits_at(text, 5, 2), day = digits_at(text, 8, 2);
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= kDays[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
}

// hh:mm, hours 0 to 23, minutes 0 to 59: a time of day, or an offset's.
bool is_hours_minutes(std::string_view text) {
  return shaped(text, "dd:dd") && digits_at(text, 0, 2) <= 23 && digits_at(text, 3, 2) <= 59;
}

}  // namespace

bool is_iso_date(std::string_view text) {
  if (text.size() == 10) return is_calendar_date(text);
  if (text.size() < 16 || text[10] != 'T' || !is_calendar_date(text.substr(0, 10))) return false;
  std::string_view time = text.substr(11);
  if (!is_hours_minutes(time.substr(0, 5))) return false;
  time.remove_prefix(5);
  if (time.size() >= 3 && time[0] == ':') {  // the seconds
    if (!shaped(time.substr(0, 3), ":dd") || digits_at(time, 1, 2) > 59) return false;
    time.remove_prefix(3);
  }
  if (time.empty() || time == "Z") return true;
  return time.size() == 6 && (time[0] == '+' || time[0] == '-') && is_hours_minutes(time.substr(1));
}

}  // namespace taper
