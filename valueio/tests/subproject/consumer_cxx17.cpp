// A C++17 program that takes valueio in as a subproject: its standard is
// its own, whatever the library's.
#include <valueio/valueio.hpp>

static_assert(__cplusplus == 201703L, "the consumer's standard moved");

int main() {
  const double length = 1234.5;
  valueio::vpr("Length", &length, "lf mm\n");
  return 0;
}
