/*
 * Refuses texts that cannot serve as readings, turns readings into a bore with its report and
 * appraisal, and appends a bore or a group to the output in the chosen format. bore_of runs
 * measure, describe and appraise in that order, since each takes the result of the one before. The
 * append functions only add to the caller's string; write_drawing is the one that writes a file.
 */
#include "taper/run_common.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "taper/dialogue.hpp"

namespace taper {

std::string refusal(const Reading& reading, std::string_view text, bool diameter) {
  if (reading.kind != ReadingKind::number) return quoted(text) + " is not a number";
  // The negated test also refuses NaN, for which every comparison is false, along with 0 and -0.5.
  // Depths skip it.
  if (diameter && !(reading.value > 0)) return "the diameter of a sphere must be greater than 0";
  return "";
}

void append_bore(std::string& out, const Bore& bore, const Options& options, std::size_t line) {
  const Context context{*options.unit, options.criteria};
  switch (options.format) {
    case Format::text:
      if (options.batch != nullptr) {
        out += "\nBore " + printable(bore.id, 200);
        out += " (line " + std::to_string(line) + ")\n";
      }
      out += result_lines(bore.measurement).text;
      append_text_report(out, bore, context);
      break;
    case Format::csv:
      append_csv_row(out, bore, context);
      break;
    case Format::json:
      append_json_row(out, bore, context);
      break;
    case Format::html:
      break;
  }
}

void append_group(std::string& out, const Group& group, const Options& options) {
  const Context context{*options.unit, options.criteria};
  switch (options.format) {
    case Format::text:
      append_text_group(out, group, context);
      break;
    case Format::csv:
      append_csv_group(out, group, context);
      break;
    case Format::json:
      append_json_group(out, group, context);
      break;
    case Format::html:
      break;
  }
}

bool fails_verdict(Verdict verdict) { return verdict == Verdict::does_not_conform || verdict == Verdict::in_doubt; }

Bore bore_of(std::string_view id, const SphereReadings& readings, const Options& options) {
  Bore bore{id, readings, measure(readings), {}, {}};
  bore.report = describe(readings, bore.measurement, *options.unit);
  // After a failure the appraisal stays as the empty braces above made it.
  if (bore.report.failure == nullptr) {
    bore.appraisal = appraise(bore.measurement, bore.report, *options.unit, options.criteria);
  }
  return bore;
}

bool write_drawing(const char* path, const std::string& svg) {
  std::FILE* file = std::fopen(path, "wb");
  bool written = file != nullptr && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  // fclose writes out what is still buffered, so a full disk may show only here, after fwrite has
  // counted every byte.
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, quoted(path).c_str(), std::strerror(errno));
  return written;
}

}  // namespace taper
