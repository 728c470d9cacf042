/*
 * Turns enumeration values into text and back by scanning the member list in order, with plain
 * decimal numbers as the fallback both ways.
 */
#include "engine/core/describe.h"

#include <charconv>

namespace tolva {

std::optional<int64_t> EnumInfo::Parse(std::string_view text) const {
  for (auto& [n, v] : members)
    if (n == text) return v;
  int64_t number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the whole text: "12" gives 12, but "12a" and "" give nullopt.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return number;
  return std::nullopt;
}

std::string EnumInfo::Name(int64_t value) const {
  for (auto& [n, v] : members)
    if (v == value) return n;
  return std::to_string(value);
}

}  // namespace tolva
