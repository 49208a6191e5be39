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

}  // namespace

OutputFile::~OutputFile() {
  if (!partial_.empty()) discard();
  close_fd();
}

bool OutputFile::open(const char* path) {
  path_ = path;
  target_ = path;
  struct stat there {};
  if (::stat(path, &there) == 0) {
    if (!S_ISREG(there.st_mode)) {
      // A device or a pipe: written as it is.
      fd_ = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) cannot("write", path);
      return fd_ >= 0;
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
