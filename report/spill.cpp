/*
 * Keeps bytes in a nameless temporary file, written first and then read back in the same order.
 * Appends count into size_ and reads into taken_; the first read or rewind ends the writing for
 * good. The first failure is kept as text and stops each later append and read.
 */
#include "report/spill.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "report/escape.hpp"

namespace taper {

namespace {

// A file open for reading and writing that has no name: O_TMPFILE where the
// file system has it, else a named file unlinked as soon as it is made.
std::FILE* unnamed_file(const char* dir) {
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string path = std::string(dir) + "/taper-report-XXXXXX";
    // Writes the chosen name over the X's, so the unlink needs this same string.
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    ::unlink(path.c_str());
  }
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

Spill::~Spill() {
  if (file_ != nullptr) std::fclose(file_);
}

void Spill::open() {
  tried_ = true;
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  file_ = unnamed_file(dir);
  if (file_ == nullptr) {
    failure_ = "cannot make a temporary file in " + quoted(dir) + ": " + std::strerror(errno);
    any_failed_ = true;
  }
}

void Spill::fail(const char* what) {
  if (failure_.empty()) failure_ = std::string("temporary file: ") + what + ": " + std::strerror(errno);
  any_failed_ = true;
}

void Spill::append(std::string_view text) {
  if (text.empty() || !failure_.empty()) return;
  if (reading_) {
    errno = EINVAL;
    fail("written after it was read");
    return;
  }
  if (!tried_) open();
  if (file_ == nullptr) return;
  size_ += text.size();
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail("write");
}

bool Spill::start_reading() {
  if (reading_) return failure_.empty();
  reading_ = true;
  // A stream must be flushed or repositioned between writing and reading; the flush also brings
  // out write errors still held in the buffer.
  if (file_ != nullptr && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)) fail("write");
  return failure_.empty();
}

void Spill::rewind() {
  if (!start_reading()) return;
  taken_ = 0;
  if (file_ != nullptr && std::fseek(file_, 0, SEEK_SET) != 0) fail("read");
}

bool Spill::read(std::string& out, std::size_t most) {
  // A spill never written to has both counts at 0 and ends here, before its null file_ is used.
  if (!start_reading() || taken_ == size_) return false;
  // 150000 bytes come back by default as 65536, 65536 and 18928.
  const std::size_t size = std::min(most, size_ - taken_);
  const std::size_t start = out.size();
  out.resize(start + size);
  errno = 0;
  if (std::fread(out.data() + start, 1, size, file_) != size) {
    out.resize(start);
    // A file that ends early sets no errno, and the message would otherwise report success.
    if (errno == 0) errno = EIO;
    fail("read");
    return false;
  }
  taken_ += size;
  return true;
}

bool Spill::read(void* bytes, std::size_t size) {
  // With 10 bytes left, a request for 16 takes nothing and records no failure.
  if (!start_reading() || size > size_ - taken_) return false;
  if (errno = 0, std::fread(bytes, 1, size, file_) != size) {
    if (errno == 0) errno = EIO;
    fail("read");
    return false;
  }
  taken_ += size;
  return true;
}

}  // namespace taper
