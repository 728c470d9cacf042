/*
 * Turns an event into its JSON line. `ToJsonLine` walks the parameters in the order they were
 * added, and `ValueJson` picks the spelling by the type each variant holds. Text goes through
 * `JsonQuote`, which finds characters with the same `SequenceAt` that `Prefix` and `Length` step
 * by, so all three agree on where a character ends.
 */
#include "services/analytics/analytics_event.h"

#include <fmt/format.h>

#include "engine/services/format.h"

namespace tolva {

namespace utf8 {
namespace {
/// Length of the valid sequence starting at `i`, or 0 when none starts there.
size_t SequenceAt(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so 0xC3 0xA9 is one sequence
  // of 2 bytes. A continuation byte such as 0xA9 fits no case and gives 0.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}
// At least 1, since a step of 0 at an invalid byte would keep `Length` looping for ever.
size_t Step(std::string_view s, size_t i) { return std::max<size_t>(1, SequenceAt(s, i)); }
}  // namespace

std::string_view Prefix(std::string_view text, size_t maxChars) {
  size_t i = 0;
  for (size_t chars = 0; i < text.size() && chars < maxChars; ++chars) i += Step(text, i);
  return text.substr(0, i);
}

size_t Length(std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++chars) i += Step(text, i);
  return chars;
}

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceAt(text, i);
    char c = text[i];
    if (n == 0) {
      out += "\\ufffd";
      i += 1;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (n == 1 && static_cast<unsigned char>(c) < 0x20) {
      out += fmt::format("\\u{:04x}", static_cast<int>(c));
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out + "\"";
}
}  // namespace utf8

std::string IsoUtc(Ticks utc) { return text::FormatDate(utc, "yyyy-MM-dd'T'HH:mm:ss.fff'Z'"); }

// With a repeated name the first one added wins. The pointer aims into `params_`, so a later `Add`
// can leave it dangling.
const AnalyticsEvent::Value* AnalyticsEvent::Find(std::string_view name) const {
  for (auto& [n, v] : params_)
    if (n == name) return &v;
  return nullptr;
}

namespace {
struct ValueJson {
  std::string operator()(const std::string& s) const { return utf8::JsonQuote(s); }
  std::string operator()(int32_t v) const { return std::to_string(v); }
  // Above 2^53 a reader's double loses digits, so 64-bit numbers travel as text.
  std::string operator()(int64_t v) const { return utf8::JsonQuote(std::to_string(v)); }
  std::string operator()(AnalyticsDate d) const { return utf8::JsonQuote(IsoUtc(d.utc)); }
  std::string operator()(AnalyticsNull) const { return "null"; }
};
}  // namespace

std::string AnalyticsEvent::ToJsonLine(Ticks utc) const {
  std::string out =
      "{\"event\":" + utf8::JsonQuote(name_) + ",\"time\":" + utf8::JsonQuote(IsoUtc(utc)) + ",\"params\":{";
  bool first = true;
  for (auto& [n, v] : params_) {
    if (!first) out += ',';
    first = false;
    out += utf8::JsonQuote(n) + ":" + std::visit(ValueJson{}, v);
  }
  return out + "}}";
}

}  // namespace tolva
