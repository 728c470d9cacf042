#pragma once
// One analytics event: a name and its parameters in the order they were added, written as one JSON line.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/describe.h"

namespace tolva {

/// A date-time parameter: UTC ticks, written as ISO 8601.
struct AnalyticsDate {
  Ticks utc = 0;
};

/// A parameter sent without a value, written as null.
struct AnalyticsNull {};

class AnalyticsEvent {
 public:
  using Value = std::variant<std::string, int32_t, int64_t, AnalyticsDate, AnalyticsNull>;

  explicit AnalyticsEvent(std::string name) : name_(std::move(name)) {}

  AnalyticsEvent& Add(std::string name, std::string value) { return Put(std::move(name), std::move(value)); }
  AnalyticsEvent& Add(std::string name, const char* value) { return Put(std::move(name), std::string(value)); }
  AnalyticsEvent& Add(std::string name, int32_t value) { return Put(std::move(name), value); }
  AnalyticsEvent& AddLong(std::string name, int64_t value) { return Put(std::move(name), value); }
  AnalyticsEvent& AddDate(std::string name, Ticks utc) { return Put(std::move(name), AnalyticsDate{utc}); }
  AnalyticsEvent& AddNull(std::string name) { return Put(std::move(name), AnalyticsNull{}); }
  /// An enumeration member travels as its name.
  template <class E>
    requires std::is_enum_v<E>
  AnalyticsEvent& Add(std::string name, E value) {
    return Put(std::move(name), TypeOf<E>().enumInfo->Name(static_cast<int64_t>(value)));
  }

  const std::string& Name() const { return name_; }
  const std::vector<std::pair<std::string, Value>>& Params() const { return params_; }
  /// The parameter's value, or null when the event has none of that name.
  const Value* Find(std::string_view name) const;

  /// One line of JSON without a line break: {"event": name, "time": ISO, "params": {...}} in parameter order.
  std::string ToJsonLine(Ticks utc) const;

 private:
  AnalyticsEvent& Put(std::string name, Value v) {
    params_.emplace_back(std::move(name), std::move(v));
    return *this;
  }
  std::string name_;
  std::vector<std::pair<std::string, Value>> params_;
};

namespace utf8 {
/// The first `maxChars` code points of `text`; never cuts inside a sequence. A byte that starts no valid sequence
/// counts as one character.
std::string_view Prefix(std::string_view text, size_t maxChars);
/// Code points in `text`, counted as Prefix counts them.
size_t Length(std::string_view text);
/// A JSON string literal of `text`; bytes that are not valid UTF-8 become U+FFFD.
std::string JsonQuote(std::string_view text);
}  // namespace utf8

/// "yyyy-mm-ddThh:mm:ss.fffZ" of UTC ticks.
std::string IsoUtc(Ticks utc);

}  // namespace tolva
