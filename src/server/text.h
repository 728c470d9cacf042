#pragma once
// Shortening text the server stores or answers: every cut falls between characters, never inside one.
#include <cstddef>
#include <string_view>

namespace tolva::server {

/// The longest start of `text` that has at most `maxBytes` bytes and ends between two UTF-8 characters. Text
/// that is valid UTF-8 stays valid; bytes that are not (a log line's path) are cut as if they were.
inline std::string_view CutText(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  // A continuation byte (10xxxxxx) at the cut belongs to a character that started before it.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace tolva::server
