/*
 * Supplies the TypeInfo callbacks that turn Duration and AnyValue into text and back, converts
 * timestamps to local ticks and looks up texts in the current language. Each TypeInfo is built
 * once, on first use, and then returned by reference. The lookups share one Localization pointer,
 * read on each call, so until SetLocalization has run they fall back to the term or to an empty
 * string.
 */
#include "model/record.h"

#include "engine/scene/runtime.h"
#include "engine/services/format.h"
#include "engine/services/loca.h"

namespace tolva {

const TypeInfo& TypeOfCustom<model::Duration>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t = detail::Leaf<model::Duration>(Kind::Custom, "duration");
    t.parse = [](void* p, std::string_view text, std::string& error) {
      auto ticks = text::ParseDuration(text);
      if (!ticks) error = "expected an ISO 8601 duration such as \"PT1H30M\"";
      // Malformed text leaves the old ticks in place; only a parsed value is stored.
      if (ticks) static_cast<model::Duration*>(p)->ticks = *ticks;
      return ticks.has_value();
    };
    t.print = [](const void* p) { return text::FormatDuration(static_cast<const model::Duration*>(p)->ticks); };
    t.clear = [](void* p) { static_cast<model::Duration*>(p)->ticks = 0; };
    // A zero span counts as no value, so that writers leaving out defaults leave it out.
    t.has = [](const void* p) { return static_cast<const model::Duration*>(p)->ticks != 0; };
    return t;
  }();
  return info;
}

const TypeInfo& TypeOfCustom<model::AnyValue>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t = detail::Leaf<model::AnyValue>(Kind::Custom, "any");
    t.parse = [](void* p, std::string_view text, std::string&) {
      static_cast<model::AnyValue*>(p)->text = std::string(text);
      return true;
    };
    t.print = [](const void* p) { return static_cast<const model::AnyValue*>(p)->text; };
    t.clear = [](void* p) { static_cast<model::AnyValue*>(p)->text.clear(); };
    return t;
  }();
  return info;
}

namespace model {

Ticks TimestampToLocal(int64_t timestampMs) {
  // Dividing before multiplying cuts to whole seconds: 1999 ms adds one second's ticks and 999 ms
  // adds none.
  return text::UtcToLocal(kUnixEpochTicks + timestampMs / 1000 * kTicksPerSecond);
}

namespace {
/// The tables the running game set for the records' texts; a new runtime has none.
struct RecordTexts : RuntimeService {
  // A raw pointer that is not owned here: the tables must stay alive for as long as they are set.
  Localization* loca = nullptr;
};
// Returns the pointer by reference, so one function serves both reading and setting. A pointer set
// outside a runtime isn't seen inside one.
Localization*& Current() {
  static RecordTexts outside;  // for code that runs without a runtime
  return (Runtime::HasCurrent() ? Runtime::Current().Service<RecordTexts>() : outside).loca;
}
}  // namespace

Localization* CurrentLocalization() { return Current(); }
void SetLocalization(Localization* loca) { Current() = loca; }

std::string Translate(std::string_view term, const std::map<std::string, std::string, std::less<>>& params) {
  if (Localization* loca = Current())
    if (auto text = loca->Translate(term, params)) return *text;
  return std::string(term);
}

std::string TranslateOrEmpty(std::string_view term) {
  Localization* loca = Current();
  if (!loca) return "";
  return loca->Translate(term).value_or("");
}

}  // namespace model
}  // namespace tolva
