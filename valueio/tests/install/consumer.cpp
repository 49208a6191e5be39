// Another program's use of the installed library.
#include <valueio/valueio.hpp>

int main() {
  const double length = 1234.5;
  const float load = 12345.0f;
  valueio::vpr("Length", &length, "lf mm\n");
  valueio::vpr("Load", &load, "e N\n");
  return 0;
}
