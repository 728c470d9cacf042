#pragma once
// What every record of the data model is made of: nullable text, shared records and arrays, ISO durations, the
// protocol's enumerations by their text names, and reading and writing the backend's JSON.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/services/json.h"
#include "framework/variables.h"
#include "model/string_enums.h"
#include "proto/match.h"

namespace tolva::model {

/// Records are shared by identity; null differs from an empty record.
template <class T>
using Ptr = std::shared_ptr<T>;
/// Arrays are shared by identity; null differs from empty, and elements may be null.
template <class T>
using Array = std::shared_ptr<std::vector<T>>;
template <class T>
using RefArray = Array<Ptr<T>>;
/// A JSON object of named values.
template <class V>
using Dict = std::shared_ptr<std::map<std::string, V>>;

/// A time span read and written as an ISO 8601 duration ("PT1H30M").
struct Duration {
  Ticks ticks = 0;
  friend bool operator==(Duration, Duration) = default;
};

/// A JSON scalar of any kind kept as its text (named parameters of localisation keys); written as text.
struct AnyValue {
  std::string text;
  friend bool operator==(const AnyValue&, const AnyValue&) = default;
};

/// Reads a document into a fresh record the backend's way: members the document lacks read as zero (or the
/// default their field declares), unknown members are ignored. Throws JsonError.
template <class T>
Ptr<T> ReadRecord(std::string_view json) {
  auto out = std::make_shared<T>();
  JsonReadOptions o;
  o.missingAsZero = true;
  FromJson(json, *out, o);
  return out;
}

/// The same for a top-level array of records.
template <class T>
RefArray<T> ReadRecords(std::string_view json) {
  auto out = std::make_shared<std::vector<Ptr<T>>>();
  JsonReadOptions o;
  o.missingAsZero = true;
  FromJson(json, *out, o);
  return out;
}

/// Writes a record for the backend: members holding their default or no value are left out.
template <class T>
std::string WriteRecord(const T& value) {
  return ToJson(value, JsonWriteOptions{.omitDefaults = true, .compact = true});
}

/// Milliseconds since 1970-01-01 UTC as local 100 ns ticks; the milliseconds below a second are dropped.
Ticks TimestampToLocal(int64_t timestampMs);

/// The current language's tables for the records' texts; none until the app sets them for its runtime.
class Localization* CurrentLocalization();
void SetLocalization(class Localization* loca);
/// The term in the current language with `{NAME}` parameters filled; the term itself when no table has it.
std::string Translate(std::string_view term, const std::map<std::string, std::string, std::less<>>& params = {});
/// The term in the current language; empty when no table has it.
std::string TranslateOrEmpty(std::string_view term);

}  // namespace tolva::model

namespace tolva {
template <>
struct TypeOfCustom<model::Duration> {
  static const TypeInfo& Get();
};
template <>
struct TypeOfCustom<model::AnyValue> {
  static const TypeInfo& Get();
};

/// Protocol enumerations travel by their text names ("Star", "PlayerTopAttributePer").
template <class E>
  requires google::protobuf::is_proto_enum<E>::value
struct EnumNames<E> {
  static const std::vector<std::pair<std::string, E>>& Get() {
    static const std::vector<std::pair<std::string, E>> names = [] {
      std::vector<std::pair<std::string, E>> out;
      for (E v : proto::Values<E>()) out.emplace_back(proto::TextName(v), v);
      return out;
    }();
    return names;
  }
};
}  // namespace tolva
