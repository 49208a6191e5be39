// Any bytes as a batch file, held to a standard and a tolerance:
// taper-report ends with status 0, 1 or 3, writes one
// valid JSON object per line for each reported row (and for each group of
// rows), warns at most once for each reported row, under its line, and when
// it refused a row its last message counts exactly the rows it reported.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("batch", 0);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  char program[] = "taper-report", batch[] = "--batch", format[] = "--format=json", standard[] = "--standard=Morse 2",
       tolerance[] = "--tolerance=-10:5";
  char* argv[] = {program, batch, path.data(), format, standard, tolerance, nullptr};
  SwappedStreams streams(nullptr, 0);
  const int status = taper::run_taper_report(6, argv);
  streams.close();
  ::close(fd);
  const std::string_view out = streams.out(), err = streams.err();
  std::size_t lines = 0;
  for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
    end = out.find('\n', start);
    if (end == std::string_view::npos || !nlohmann::json::accept(out.substr(start, end - start))) std::abort();
    if (!out.substr(start).starts_with("{\"group\":true,")) ++lines;  // a group's mean follows its rows
  }
  // A reported row's warnings: "taper-report: PATH:LINE: warning: ...".
  const std::string warning_at = "taper-report: " + path + ":";
  std::size_t warnings = 0, said = 0;
  for (std::size_t start = 0, end; start < err.size(); start = end + 1) {
    end = err.find('\n', start);
    if (end == std::string_view::npos) std::abort();
    const std::string_view line = err.substr(start, end - start);
    const std::size_t digits = line.starts_with(warning_at) ? line.find_first_not_of("0123456789", warning_at.size()) : 0;
    const bool warning = digits != std::string_view::npos && digits > warning_at.size() &&
                         line.substr(digits).starts_with(": warning: ");
    warnings += warning;
    said += 1;
  }
  if (warnings > lines) std::abort();
  if (status == 0 || status == 3) {  // 3: a bore held to Morse 2 that does not conform
    if (said != warnings) std::abort();  // nothing but warnings
  } else if (status == 1) {
    const std::size_t last = err.rfind("taper-report: ", err.size() - 1);
    std::size_t read = 0, reported = 0, refused = 0;
    if (last == std::string_view::npos ||
        std::sscanf(std::string(err.substr(last)).c_str(), "taper-report: %zu rows read, %zu reported, %zu refused\n",
                    &read, &reported, &refused) != 3 ||
        reported != lines || read != reported + refused || refused == 0) {
      std::abort();
    }
  } else {
    std::abort();
  }
  return 0;
}
