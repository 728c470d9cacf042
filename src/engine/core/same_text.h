#pragma once
// A comparison of short texts written out in place: eight letters at a time, with no call. Where a change is found
// by comparing many short names (a portrait's layers, a palette's colours), a call per name to compare them costs
// several times what the comparison does.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tolva {

/// Whether two texts read alike.
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char *p = a.data(), *q = b.data();
  if (p == q || n == 0) return true;
  auto word = [](const char* at) {
    uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  if (n < 8) {
    for (size_t i = 0; i < n; ++i)
      if (p[i] != q[i]) return false;
    return true;
  }
  for (size_t i = 0; i + 8 < n; i += 8)
    if (word(p + i) != word(q + i)) return false;
  return word(p + n - 8) == word(q + n - 8);  // the last eight, which may overlap the word before
}

/// Whether two texts that may be missing read alike: both missing, or both there and alike.
[[gnu::always_inline]] inline bool SameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || SameText(std::string_view(*a), std::string_view(*b));
}

}  // namespace tolva
