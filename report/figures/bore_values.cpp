/*
 * Spills each bore as a fixed-size header followed by its id's bytes, then rereads them in order
 * to pick out values beyond the limits.
 */
#include "report/figures/bore_values.hpp"

#include <cstdint>

namespace taper {

namespace {

// A bore's record in the spill, before its id's bytes; no padding.
struct BoreValue {
  double value;
  std::uint64_t id_size;
};

}  // namespace

void BoreValues::add(std::string_view id, double value) {
  const BoreValue v{value, id.size()};
  spill_.append(&v, sizeof v);
  spill_.append(id);
}

bool BoreValues::next_beyond(double lcl, double ucl, std::string& id) const {
  for (BoreValue v; spill_.read(&v, sizeof v);) {
    id.clear();
    // Read even when the value lies within the limits: the next header starts after these bytes.
    if (v.id_size > 0 && !spill_.read(id, static_cast<std::size_t>(v.id_size))) return false;
    // A value equal to a limit, or NaN, is not beyond.
    if (v.value > ucl || v.value < lcl) return true;
  }
  return false;
}

std::vector<std::string> BoreValues::beyond(double lcl, double ucl) const {
  std::vector<std::string> ids;
  restart();
  for (std::string id; next_beyond(lcl, ucl, id);) ids.push_back(id);
  return ids;
}

}  // namespace taper
