#include <cstdint>
#include <string>
#include <string_view>

namespace tolva::proto {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// Length of the well-formed UTF-8 sequence at `pos`, or 0 when none starts there.
size_t SequenceLength(const std::string& text, size_t pos) {
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0u; };
  auto trail = [&](size_t i, uint8_t low = 0x80, uint8_t high = 0xBF) { return byte(i) >= low && byte(i) <= high; };
  uint8_t lead = byte(pos);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return trail(pos + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // Overlong forms and surrogates are excluded by narrowing the second byte's range.
    uint8_t low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return trail(pos + 1, low, high) && trail(pos + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    uint8_t low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return trail(pos + 1, low, high) && trail(pos + 2) && trail(pos + 3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

/// Replaces every byte that starts no well-formed UTF-8 sequence by U+FFFD. The parser of the generated code
/// calls it for every string field it reads.
void RepairUtf8(std::string* text) {
  size_t pos = 0;
  while (pos < text->size() && SequenceLength(*text, pos) != 0) pos += SequenceLength(*text, pos);
  if (pos == text->size()) return;
  std::string repaired(*text, 0, pos);
  while (pos < text->size()) {
    size_t length = SequenceLength(*text, pos);
    if (length == 0) {
      repaired.append(kReplacement);
      pos += 1;
    } else {
      repaired.append(*text, pos, length);
      pos += length;
    }
  }
  text->swap(repaired);
}

}  // namespace tolva::proto
