// The page's way into taper-report: the program's own run over an argv that
// the form gathers, with standard input, output and error in files of the
// module's memory, and the command line's own checks of one reading and of
// the options. Each returns text that the page shows as it is.
#include <emscripten/emscripten.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "report/figures/standard_tapers.hpp"
#include "report/input/options.hpp"
#include "report/input/reading.hpp"
#include "report/input/row_spheres.hpp"
#include "report/run.hpp"

namespace {

// The run's folder, where a batch's file is put under its own name so that
// the messages name it as the command line does.
constexpr const char* kFolder = "/bench";
constexpr const char* kStdin = "/stdin";
constexpr const char* kStdout = "/stdout";
constexpr const char* kStderr = "/stderr";

std::string outputs[2];  // the last run's standard output and error
std::string answer;      // the last check's text

bool write_file(const char* path, std::string_view text) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

std::string read_file(const char* path) {
  std::string text;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return text;
  char buffer[64 * 1024];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// argv from arguments separated by NUL bytes, the program's name first.
struct Argv {
  std::vector<std::string> texts{"taper-report"};
  std::vector<char*> pointers;

  Argv(const char* args, std::size_t size) {
    for (std::string_view rest(args, size); !rest.empty();) {
      const std::size_t end = rest.find('\0');
      texts.emplace_back(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts.size()); }
  char** argv() { return pointers.data(); }
};

}  // namespace

extern "C" {

// The module runs on one thread: asked for the cores it may use, it has
// none to name, and a batch is figured on one (jobs_for).
int sched_getaffinity(pid_t, std::size_t, cpu_set_t*) {
  errno = ENOSYS;
  return -1;
}
int __sched_cpucount(std::size_t, const cpu_set_t*) { return 1; }  // NOLINT(bugprone-reserved-identifier)

// Runs taper-report with `args` (NUL-separated), `input` as standard input,
// or as the file `file_name` in the run's folder when that is not empty;
// returns the exit status. taper_web_output(0) is then what it wrote on
// standard output, taper_web_output(1) on standard error.
EMSCRIPTEN_KEEPALIVE int taper_web_run(const char* args, std::size_t args_size, const char* input,
                                       std::size_t input_size, const char* file_name) {
  ::mkdir(kFolder, 0700);
  ::chdir(kFolder);
  const std::string_view text(input, input_size);
  const bool as_file = file_name[0] != '\0';
  if (!write_file(kStdin, as_file ? std::string_view() : text) || (as_file && !write_file(file_name, text))) return -1;
  if (std::freopen(kStdin, "rb", stdin) == nullptr || std::freopen(kStdout, "wb", stdout) == nullptr ||
      std::freopen(kStderr, "wb", stderr) == nullptr) {
    return -1;
  }
  Argv argv(args, args_size);
  const int status = taper::run_taper_report(argv.argc(), argv.argv());
  std::fflush(stdout);
  std::fflush(stderr);
  outputs[0] = read_file(kStdout);
  outputs[1] = read_file(kStderr);
  if (as_file) ::unlink(file_name);
  return status;
}

EMSCRIPTEN_KEEPALIVE const char* taper_web_output(int which) { return outputs[which != 0].data(); }
EMSCRIPTEN_KEEPALIVE std::size_t taper_web_output_size(int which) { return outputs[which != 0].size(); }

// Why `text` is no reading (of a sphere's diameter when `diameter`), as the
// command line says it, or "" when it is one.
EMSCRIPTEN_KEEPALIVE const char* taper_web_refusal(const char* text, int diameter) {
  answer = taper::refusal(taper::parse_reading(text), text, diameter != 0);
  return answer.c_str();
}

// What is wrong with these options (NUL-separated), as the command line
// says it, or "" when nothing is.
EMSCRIPTEN_KEEPALIVE const char* taper_web_option_error(const char* args, std::size_t args_size) {
  Argv argv(args, args_size);
  answer = taper::parse_options(argv.argc(), argv.argv()).error;
  return answer.c_str();
}

// What the prompts call sphere k's (from 0) diameter or depth.
EMSCRIPTEN_KEEPALIVE const char* taper_web_prompt_name(std::size_t k, int diameter) {
  answer = taper::prompt_name(k, diameter != 0);
  return answer.c_str();
}

// The standards and their aliases, a line each: the name, a tab, the
// aliases separated by ", ".
EMSCRIPTEN_KEEPALIVE const char* taper_web_standards() {
  answer.clear();
  for (const taper::StandardTaper& s : taper::standard_tapers()) {
    answer += s.name;
    answer += '\t';
    answer += s.aliases;
    answer += '\n';
  }
  return answer.c_str();
}

}  // extern "C"
