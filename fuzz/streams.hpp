// Points stdin at a fuzz input and stdout and stderr at memory for the
// lifetime of one object, so that a whole dialogue runs in the fuzzer's
// own process.
#ifndef FUZZ_STREAMS_HPP
#define FUZZ_STREAMS_HPP

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

class SwappedStreams {
 public:
  SwappedStreams(const std::uint8_t* data, std::size_t size) : in_(stdin), out_(stdout), err_(stderr) {
    // An empty memory stream is refused: an empty input is /dev/null.
    stdin = size == 0 ? std::fopen("/dev/null", "r") : fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    stdout = open_memstream(&out_text_, &out_size_);
    stderr = open_memstream(&err_text_, &err_size_);
    if (stdin == nullptr || stdout == nullptr || stderr == nullptr) std::abort();
  }
  ~SwappedStreams() {
    close();
    std::free(out_text_);
    std::free(err_text_);
  }
  SwappedStreams(const SwappedStreams&) = delete;
  SwappedStreams& operator=(const SwappedStreams&) = delete;

  long input_position() { return std::ftell(stdin); }

  // Restores the real streams; the captured texts stay readable.
  void close() {
    if (stdin == in_) return;
    std::fclose(stdin);
    std::fclose(stdout);
    std::fclose(stderr);
    stdin = in_;
    stdout = out_;
    stderr = err_;
  }
  std::string_view out() const { return {out_text_, out_size_}; }
  std::string_view err() const { return {err_text_, err_size_}; }

 private:
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  char* out_text_ = nullptr;
  std::size_t out_size_ = 0;
  char* err_text_ = nullptr;
  std::size_t err_size_ = 0;
};

#endif  // FUZZ_STREAMS_HPP
