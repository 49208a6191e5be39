// Who and what a record is of, with what and when, as the command line
// gives it, and one row per field of it: the option that gives it, how the
// headers of the text and the HTML record label it and how CSV and JSON
// name it. A field added to the record is one row here.
#ifndef REPORT_RECORD_HPP
#define REPORT_RECORD_HPP

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace taper {

struct RecordHeader {
  std::string date;                     // of the record, ISO 8601: --date, SOURCE_DATE_EPOCH or the run's
  const char* operator_name = nullptr;  // nullptr when not given
  const char* part = nullptr;           // nullptr when not given
  const char* given_date = nullptr;     // --date as given, or nullptr
  const char* customer = nullptr;       // whom the record is for
  const char* order = nullptr;          // the customer's order
  const char* drawing = nullptr;        // the part's drawing and its revision: "4711 rev C"
  const char* spheres_id = nullptr;     // the sphere pair measured with
  const char* gauge_id = nullptr;       // the depth gauge measured with
};

// Where a field of the record is shown, when given.
enum RecordShown : unsigned {
  kInText = 1,     // the text report's header
  kInHtml = 2,     // the HTML record's header
  kInMachine = 4,  // a CSV column and a JSON key of every row, a group's too
};

// A date, or a date and a time with or without its seconds and its UTC
// offset, as ISO 8601 writes them, and each a real one: 2026-12-22,
// 2026-12-22T14:05, 2026-12-22T14:05:00Z, 2026-12-22T14:05:00+01:00.
bool is_iso_date(std::string_view text);

struct RecordField {
  const char* option;                 // --OPTION=VALUE gives it
  const char* RecordHeader::*member;  // where the value goes
  const char* label;                  // in the headers of the text and the HTML record
  const char* key;                    // in CSV and JSON
  unsigned shown;                     // RecordShown
  int html_place;                     // in the HTML header, which starts with whom the record is for
  bool (*valid)(std::string_view);    // nullptr: any text
  const char* expected;               // what the message of an invalid value says it must be
  const char* help;                   // its lines in --help ("" where an earlier field's tell of it)
};

// In the order of the text's header and the machine formats' columns. The
// HTML record shows the date always, the run's where none is given.
inline constexpr RecordField kRecordFields[] = {
    {"operator", &RecordHeader::operator_name, "Operator", "operator", kInText | kInHtml | kInMachine, 4, nullptr,
     nullptr, "      --operator=NAME  who measured, and\n"},
    {"part", &RecordHeader::part, "Part", "part", kInText | kInHtml | kInMachine, 2, nullptr, nullptr,
     "      --part=TEXT      what was measured, for the record (every format)\n"},
    {"date", &RecordHeader::given_date, "Date", "date", kInText | kInHtml | kInMachine, 5, is_iso_date,
     "ISO 8601, such as 2026-12-22T14:05:00Z",
     "      --date=DATE      the record's date, ISO 8601: YYYY-MM-DD or\n"
     "                       YYYY-MM-DDThh:mm[:ss][Z|+hh:mm|-hh:mm] (the HTML\n"
     "                       record's default SOURCE_DATE_EPOCH or now)\n"},
    {"customer", &RecordHeader::customer, "Customer", "customer", kInHtml, 0, nullptr, nullptr,
     "      --customer=NAME, --order=TEXT, --drawing=TEXT (such as \"4711 rev C\")\n"
     "                       whom the record is for, the order and the part's\n"
     "                       drawing, in the record's header\n"},
    {"order", &RecordHeader::order, "Order", "order", kInHtml, 1, nullptr, nullptr, ""},
    {"drawing", &RecordHeader::drawing, "Drawing", "drawing", kInHtml, 3, nullptr, nullptr, ""},
    {"spheres-id", &RecordHeader::spheres_id, "Spheres", "spheres_id", kInText | kInHtml | kInMachine, 6, nullptr,
     nullptr,
     "      --spheres-id=TEXT, --gauge-id=TEXT\n"
     "                       the pair of spheres and the depth gauge measured with,\n"
     "                       for the record (every format)\n"},
    {"gauge-id", &RecordHeader::gauge_id, "Depth gauge", "gauge_id", kInText | kInHtml | kInMachine, 7, nullptr,
     nullptr, ""},
};

// Each field has a place of its own in the HTML header.
constexpr bool html_places_are_each_once() {
  constexpr std::size_t n = std::size(kRecordFields);
  for (std::size_t place = 0; place < n; ++place) {
    std::size_t found = 0;
    for (const RecordField& f : kRecordFields) found += f.html_place == static_cast<int>(place) ? 1 : 0;
    if (found != 1) return false;
  }
  return true;
}
static_assert(html_places_are_each_once());

}  // namespace taper

#endif  // REPORT_RECORD_HPP
