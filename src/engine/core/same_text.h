#pragma once
// A comparison of short texts written out in place: a word at a time, with no call. Where a change is found
// by comparing many short names (a portrait's layers, a palette's colours), a call per name to compare them costs
// several times what the comparison does; so does a countdown's check of its text each second.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tolva {

/// Whether the `n` bytes at `a` and `b` are the same, read as two words of type `W` from either end (which overlap
/// where `n` is under twice a word): `n` lies between one word and two.
template <class W>
[[gnu::always_inline]] inline bool SameEnds(const char* a, const char* b, size_t n) {
  W a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(W));
  std::memcpy(&b0, b, sizeof(W));
  std::memcpy(&a1, a + n - sizeof(W), sizeof(W));
  std::memcpy(&b1, b + n - sizeof(W), sizeof(W));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

/// Whether the `n` bytes at `a` and `b` are the same: a word at a time, the last word read from the end.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (a == b || n == 0) return true;
  if (n >= 16) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (std::memcmp(a + i, b + i, 8) != 0) return false;
    return SameEnds<uint64_t>(a + n - 8, b + n - 8, 8);
  }
  if (n >= 8) return SameEnds<uint64_t>(a, b, n);
  if (n >= 4) return SameEnds<uint32_t>(a, b, n);
  bool same = true;
  for (size_t i = 0; i < n; ++i) same &= a[i] == b[i];
  return same;
}

/// Whether two texts read alike.
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

/// Whether two texts that may be missing read alike: both missing, or both there and alike.
[[gnu::always_inline]] inline bool SameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || SameText(std::string_view(*a), std::string_view(*b));
}

}  // namespace tolva
