// cf, ndp, vpr and vin work in fixed buffers of their own call: not one of
// them allocates. This binary counts every allocation of the process by
// standing in for malloc, so it is built without the sanitizers, which
// stand in for it themselves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "valueio/valueio.hpp"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {
int allocations = 0;
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  ++allocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  ++allocations;
  return __libc_realloc(block, size);
}
void free(void* block) { __libc_free(block); }
}

namespace valueio {
namespace {

// Replies come from a file through a buffer of its own, and output goes to
// /dev/null through the buffer that stdout already has, so that stdio
// allocates nothing either.
class NoAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::FILE* replies = std::fopen(path_.c_str(), "w");
    std::fputs("12abc\n", replies);
    std::fputs((std::string(100000, '7') + "\n").c_str(), replies);
    std::fputs("Jarno 6\n1e999\n-1\nx\n", replies);
    std::fclose(replies);
    ASSERT_NE(std::freopen(path_.c_str(), "r", stdin), nullptr);
    std::setvbuf(stdin, in_buffer_, _IOFBF, sizeof in_buffer_);
    std::fflush(stdout);
    saved_stdout_ = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  void TearDown() override {
    std::fflush(stdout);
    ::dup2(saved_stdout_, 1);
    ::close(saved_stdout_);
    std::fclose(stdin);
    std::remove(path_.c_str());
  }
  std::string path_ = ::testing::TempDir() + "valueio-allocation-replies";
  int saved_stdout_ = -1;
  char in_buffer_[4096];
};

TEST_F(NoAllocation, InAnyRoutine) {
  const double doubles[] = {0.5,
                            1234567.125,
                            1.602176634e-19,
                            5e-324,
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            0.0};
  const char* double_specs[] = {"lf", "le mm", "lg", "%.300lf", "%12.3le\n", "lf feet", "x"};
  const float single = 3.4e38f;
  const std::int32_t integer = -2147483647;
  const char text[40] = "Morse 2";
  double reply = 0;
  char reply_text[40] = "";
  std::int16_t count = 0;

  allocations = 0;
  for (const double& value : doubles) {
    for (const char* spec : double_specs) {
      cf(spec);
      ndp(&value, spec);
      vpr("value", &value, spec);
    }
  }
  vpr("", &single, "e");
  vpr("", &integer, "ld");
  vpr("", &integer, "%d");  // refused
  vpr("", text, "s");
  vin("a", &reply, "lf", 0.5, "in");
  vin("b", &reply, "le", 0.5, "");
  vin("c", reply_text, "s", 0, "");
  vin("d", &reply, "f", 0.5, "");
  vin("e", &count, "u", 1, "");
  vin("f", &count, "x", 1, "");
  vin("g", &count, "d", 1, "");  // end of input
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace valueio
