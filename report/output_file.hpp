// A file that a run writes and that takes the place of the user's file
// only when the run has succeeded: it is written beside that file under a
// name of its own and renamed over it at the end, or removed on failure
// and at Ctrl-C, so an earlier file is never lost or left half written.
// A path that names no regular file but something else (a terminal, a
// pipe, /dev/null) is written directly: there is nothing there to lose;
// so is one that names this process's standard output or error, into the
// stream as it stands. An existing file that the user may not write is
// refused, as the shell refuses it.
#ifndef REPORT_OUTPUT_FILE_HPP
#define REPORT_OUTPUT_FILE_HPP

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace taper {

// A file that the run reads or writes, by the option that names it.
struct NamedFile {
  const char* option;  // "--batch"
  const char* path;    // nullptr when the option is not given; "-" for standard input
};

// Why the run must not start when an output is one of the inputs or
// another output: the same regular file (links followed, hard links too),
// or, for files not yet there, the same path; "" when every output has a
// file of its own. Devices and pipes lose nothing and are not compared.
std::string same_file(std::span<const NamedFile> inputs, std::span<const NamedFile> outputs);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // discards what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Readies the file to be written for `path`; false after a message.
  bool open(const char* path);
  // Where to write, once open.
  int fd() const { return fd_; }
  const char* path() const { return path_; }

  // Writes all of `text`; false after a message.
  bool write(std::string_view text);

  // Puts what was written in the place of the user's file; false after a
  // message, the user's file as it was.
  bool commit();

  // Removes what was written and says that the user's file was not
  // changed (or, where there was none, not written).
  void discard();

 private:
  void close_fd();

  const char* path_ = nullptr;  // as the user named it
  std::string target_;          // the file it stands for, links followed
  std::string partial_;         // the new file beside it; empty when written directly
  bool existed_ = false;        // a file was there to keep
  int fd_ = -1;
  std::FILE* stream_ = nullptr;  // standard output or error, where the file is one of them
  int slot_ = -1;                // the interrupt's note of the partial file
};

}  // namespace taper

#endif  // REPORT_OUTPUT_FILE_HPP
