#pragma once
// Colour and item names compared and written in place, a word at a time and with no call. Such names share their
// start and differ at their end ("Emblem_Gradient_05", "Emblem_Gradient_13"), and a pick writes a name as long as
// the one it replaces, so a colour change compares and copies a few words.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/same_text.h"
#include "model/branding.h"

namespace tolva {

/// `SameText` that looks at the last word first: two names that differ are told apart at the first look.
[[gnu::always_inline]] inline bool SameName(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + n - 8, 8);
    std::memcpy(&y, b.data() + n - 8, 8);
    if (x != y) return false;
  }
  return SameBytes(a.data(), b.data(), n);
}

/// The same for names that may be missing: both missing, or both there and alike.
[[gnu::always_inline]] inline bool SameName(const model::Str& a, const model::Str& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || SameName(std::string_view(*a), std::string_view(*b));
}

/// `model::AssignInPlace`, written out where a name of 8 to 32 letters replaces one as long: every word is read
/// before any is written, so a name written over itself stays as it was.
[[gnu::always_inline]] inline void WriteName(model::Str& to, const model::Str& from) {
  const size_t n = to && from ? to->size() : 0;
  if (n < 8 || n > 32 || from->size() != n) return model::AssignInPlace(to, from);
  const char* src = from->data();
  char* dst = to->data();
  uint64_t w[4];
  std::memcpy(&w[0], src, 8);
  std::memcpy(&w[1], src + n - 8, 8);
  if (n > 16) {
    std::memcpy(&w[2], src + 8, 8);
    std::memcpy(&w[3], src + n - 16, 8);
    std::memcpy(dst + 8, &w[2], 8);
    std::memcpy(dst + n - 16, &w[3], 8);
  }
  std::memcpy(dst, &w[0], 8);
  std::memcpy(dst + n - 8, &w[1], 8);
}

}  // namespace tolva
