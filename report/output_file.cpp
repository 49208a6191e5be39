#include "report/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "report/escape.hpp"
#include "report/interrupt.hpp"
#include "report/messages.hpp"

namespace taper {

namespace {

// The new file's name beside `target`: hidden, with the target's name in
// it (cut so that the whole stays a valid name) and mkstemp's six letters.
std::string partial_name(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  return dir + "." + base.substr(0, 200) + ".XXXXXX";
}

// The mode a file made by open(2) with 0666 would have: the umask's.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// What tells one file from another: a regular file's device and inode, or
// the real path that a file not yet there will have.
struct FileIdentity {
  bool compared = false;  // a regular file, or one to be made
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;
};

FileIdentity identity_of(const char* path) {
  FileIdentity id;
  struct stat there {};
  const bool standard_input = std::string_view(path) == "-";
  if (standard_input ? ::fstat(STDIN_FILENO, &there) == 0 : ::stat(path, &there) == 0) {
    id = {S_ISREG(there.st_mode), true, there.st_dev, there.st_ino, {}};
    return id;
  }
  if (standard_input || errno != ENOENT) return id;
  // Not there yet: its directory's real path and its name.
  const std::string given = path;
  const std::size_t slash = given.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : given.substr(0, slash);
  id.compared = true;
  id.path = given;
  if (char* real = ::realpath(dir.c_str(), nullptr); real != nullptr) {
    id.path = std::string(real) + "/" + given.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(real);
  }
  return id;
}

bool same(const FileIdentity& a, const FileIdentity& b) {
  if (!a.compared || !b.compared || a.exists != b.exists) return false;
  return a.exists ? a.device == b.device && a.inode == b.inode : a.path == b.path;
}

}  // namespace

std::string same_file(std::span<const NamedFile> inputs, std::span<const NamedFile> outputs) {
  std::vector<FileIdentity> seen;
  for (const NamedFile& in : inputs) seen.push_back(in.path != nullptr ? identity_of(in.path) : FileIdentity{});
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedFile& out = outputs[i];
    const FileIdentity id = out.path != nullptr ? identity_of(out.path) : FileIdentity{};
    for (std::size_t k = 0; k < seen.size(); ++k) {
      if (!same(id, seen[k])) continue;
      const bool input = k < inputs.size();
      const NamedFile& other = input ? inputs[k] : outputs[k - inputs.size()];
      return std::string(out.option) + " " + quoted(out.path) + " is the file of " + other.option +
             (input ? ": an output may not overwrite an input" : ": each output needs a file of its own");
    }
    seen.push_back(id);
  }
  return "";
}

OutputFile::~OutputFile() {
  if (!partial_.empty()) discard();
  close_fd();
}

bool OutputFile::open(const char* path) {
  path_ = path;
  target_ = path;
  struct stat there {};
  if (::stat(path, &there) == 0) {
    // This process's own standard output or error (/dev/stdout, or the
    // file that `>> log` appends to): written into the stream as it stands,
    // never replaced, which would lose what the stream held.
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
      struct stat open_there {};
      if (::fstat(stream, &open_there) != 0 || open_there.st_dev != there.st_dev || open_there.st_ino != there.st_ino) {
        continue;
      }
      fd_ = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
      stream_ = stream == STDOUT_FILENO ? stdout : stderr;
      if (fd_ < 0) cannot("write", path);
      return fd_ >= 0;
    }
    if (!S_ISREG(there.st_mode)) {
      // A device or a pipe: written as it is.
      fd_ = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) cannot("write", path);
      return fd_ >= 0;
    }
    // Refused where the user may not write the file, as the shell refuses
    // it: the rename would replace it all the same.
    if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) {
      cannot("write", path);
      return false;
    }
    existed_ = true;
    if (char* real = ::realpath(path, nullptr); real != nullptr) {  // the link stays, its file is replaced
      target_ = real;
      std::free(real);
    }
  } else if (errno != ENOENT) {
    cannot("write", path);
    return false;
  }
  std::string name = partial_name(target_);
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) {
    cannot("write", path);
    return false;
  }
  partial_ = buffer.data();
  // The new file gets the old one's mode and, where allowed, its owner.
  if (existed_) {
    [[maybe_unused]] const int owned = ::fchown(fd_, there.st_uid, there.st_gid);
  }
  ::fchmod(fd_, existed_ ? there.st_mode & 07777 : new_file_mode());
  interrupt::arm();
  slot_ = interrupt::remove_at_interrupt(
      partial_, std::string(kProgram) + ": " + quoted(path) + (existed_ ? " was not changed\n" : " was not written\n"));
  return true;
}

bool OutputFile::write(std::string_view text) {
  if (stream_ != nullptr) std::fflush(stream_);  // what the run wrote into the stream goes first
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      cannot("write", path_);
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::commit() {
  if (partial_.empty()) {  // written directly
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) cannot("write", path_);
    return closed;
  }
  // On the disk before it takes the old file's place, so that a crash
  // leaves the one or the other, whole.
  if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
    fd_ = -1;
    cannot("write", path_);
    discard();
    return false;
  }
  fd_ = -1;
  const interrupt::Hold hold;
  if (::rename(partial_.c_str(), target_.c_str()) != 0) {
    cannot("write", path_);
    discard();
    return false;
  }
  interrupt::release(slot_);
  partial_.clear();
  return true;
}

void OutputFile::discard() {
  close_fd();
  if (partial_.empty()) return;
  ::unlink(partial_.c_str());
  interrupt::release(slot_);
  partial_.clear();
  say(quoted(path_) + (existed_ ? " was not changed" : " was not written"));
}

void OutputFile::close_fd() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace taper
