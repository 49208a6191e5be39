// Any bytes as a batch file, held to a standard and a tolerance, on two
// jobs:
// taper-report ends with status 0, 1, 3 or 4, writes one valid JSON object
// per line for each reported row (and for each group of rows), each with
// the spheres it was measured with and their form, warns at
// most once for each reported row, under its line, and once more where the
// row lies far from the other readings of its group, of an id seen again
// after its group ended, and its last message counts exactly the rows it
// reported and the verdicts: one for each bore, a group or a row of none,
// from which the status follows. A file without a row is refused, and no
// bore is written.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/streams.hpp"
#include "report/run.hpp"

namespace {

// A reported row lists every sphere it was measured with, two or more, and
// its form: none of two spheres; of three or more, a shape exactly where
// there is a change of angle (three different diameters).
bool measured_with_its_spheres(const nlohmann::json& row) {
  const auto spheres = row.find("spheres"), form = row.find("form");
  if (spheres == row.end() || form == row.end() || !spheres->is_array() || !form->is_object()) return false;
  const auto n = form->find("n"), shape = form->find("shape"), change = form->find("angle_change_arcsec");
  if (n == form->end() || shape == form->end() || change == form->end() || !n->is_number_unsigned()) return false;
  const std::size_t count = *n;
  if (count < 2 || spheres->size() != count) return false;
  if (count == 2 || shape->is_null()) return shape->is_null() && change->is_null();
  if (!shape->is_string() || !change->is_number()) return false;
  const std::string said = *shape;
  return said == "straight within the uncertainty" || said == "the angle grows toward the mouth (bell mouth)" ||
         said == "the angle shrinks toward the mouth";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("batch", 0);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  char program[] = "taper-report", batch[] = "--batch", format[] = "--format=json", standard[] = "--standard=Morse 2",
       tolerance[] = "--tolerance=-10:5", jobs[] = "--jobs=2";  // the rows figured ahead, by two workers
  char* argv[] = {program, batch, path.data(), format, standard, tolerance, jobs, nullptr};
  SwappedStreams streams(nullptr, 0);
  const int status = taper::run_taper_report(7, argv);
  streams.close();
  ::close(fd);
  const std::string_view out = streams.out();
  // The messages but those of an id seen again, which any batch may hold.
  std::string messages;
  const std::string_view all = streams.err();
  for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
    end = all.find('\n', start);
    const std::string_view line = all.substr(start, end == std::string_view::npos ? end : end - start + 1);
    if (!line.ends_with("; reported as another bore\n")) messages += line;
  }
  const std::string_view err = messages;
  if (err.starts_with("taper-report: " + path + ": no rows\n")) {
    if (status != 1 || !out.empty()) std::abort();
    return 0;
  }
  std::size_t lines = 0, verdicts[3] = {};  // conform, do not conform, in doubt
  for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
    end = out.find('\n', start);
    if (end == std::string_view::npos) std::abort();
    const nlohmann::json j = nlohmann::json::parse(out.substr(start, end - start), nullptr, false);
    if (j.is_discarded()) std::abort();
    if (!j.contains("group")) {  // a group's mean follows its rows
      ++lines;
      if (!measured_with_its_spheres(j)) std::abort();
    }
    const auto found = j.find("verdict");
    if (found == j.end() || !found->is_string()) continue;  // a group's row leaves it to the group
    const std::string verdict = *found;
    ++verdicts[verdict == "conforms" ? 0 : verdict == "does not conform" ? 1 : 2];
  }
  // A reported row's warnings: "taper-report: PATH:LINE: warning: ...", and
  // apart from them those of a reading far from its group's others.
  const std::string warning_at = "taper-report: " + path + ":";
  std::size_t warnings = 0, gross = 0, said = 0;
  for (std::size_t start = 0, end; start < err.size(); start = end + 1) {
    end = err.find('\n', start);
    if (end == std::string_view::npos) std::abort();
    const std::string_view line = err.substr(start, end - start);
    const std::size_t digits =
        line.starts_with(warning_at) ? line.find_first_not_of("0123456789", warning_at.size()) : 0;
    const bool warning = digits != std::string_view::npos && digits > warning_at.size() &&
                         line.substr(digits).starts_with(": warning: ");
    const bool far = warning && (line.ends_with(" from the group's other readings: is it mistyped?") ||
                                 line.ends_with(": is one of them mistyped?"));
    warnings += warning && !far;
    gross += far;
    said += 1;
  }
  if (warnings > lines || gross > lines) std::abort();
  const std::size_t last = err.rfind("taper-report: ", err.size() - 1);
  std::size_t read = 0, reported = 0, refused = 0, counted[3] = {};
  if (last == std::string_view::npos ||
      std::sscanf(std::string(err.substr(last)).c_str(),
                  "taper-report: %zu rows read, %zu reported, %zu refused; bores: %zu conform, %zu do not conform, "
                  "%zu in doubt\n",
                  &read, &reported, &refused, &counted[0], &counted[1], &counted[2]) != 6 ||
      reported != lines || read != reported + refused) {
    std::abort();
  }
  for (int i = 0; i < 3; ++i) {
    if (counted[i] != verdicts[i]) std::abort();
  }
  const int expected = refused > 0 ? 1 : counted[1] > 0 ? 3 : counted[2] > 0 ? 4 : 0;
  if (status != expected || (refused == 0 && said != warnings + gross + 1))
    std::abort();  // the warnings and the counts
  return 0;
}
