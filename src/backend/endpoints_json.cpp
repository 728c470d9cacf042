/*
 * Converts durations to and from wire text through the JSON layer's own rules.
 */
#include "backend/endpoints_json.h"

namespace tolva::backend {

std::string TolvaTimeSpanConverter::Write(model::Duration value) {
  std::string text;
  // Reading the JSON back as a string strips its quotes.
  FromJson(ToJson(value), text);
  return text;
}

std::optional<model::Duration> TolvaTimeSpanConverter::Read(std::string_view text) {
  model::Duration value;
  try {
    FromJson(ToJson(std::string(text)), value);
  } catch (const JsonError&) {
    return std::nullopt;
  }
  return value;
}

}  // namespace tolva::backend
