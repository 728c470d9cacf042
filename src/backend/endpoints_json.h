#pragma once
// The JSON conventions of the wire under their own names. The JSON layer already carries each rule (enumerations
// by member name, with the attribute short codes among the attribute's names; ISO 8601 durations; vocabularies
// by their wire strings), so these classes only give one value at a time through it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/json.h"
#include "model/record.h"

namespace tolva::backend {

/// Enumerations by member name. Reading the player attribute also accepts its short codes ("SRV").
struct TolvaStringEnumConverter {
  template <class E>
    requires std::is_enum_v<E>
  static std::string Write(E value) {
    std::string name;
    FromJson(ToJson(value), name);
    return name;
  }
  /// None for a text that names no member.
  template <class E>
    requires std::is_enum_v<E>
  static std::optional<E> Read(std::string_view text) {
    E value{};
    try {
      FromJson(ToJson(std::string(text)), value);
    } catch (const JsonError&) {
      return std::nullopt;
    }
    return value;
  }
};

/// Durations as ISO 8601 texts of the XML-schema form ("P1DT2H3M4S").
struct TolvaTimeSpanConverter {
  static std::string Write(model::Duration value);
  /// None for a text that is no such duration.
  static std::optional<model::Duration> Read(std::string_view text);
};

/// One vocabulary `T` (a string-valued enumeration): its wire string as a JSON string, null for none.
template <model::StringEnumType T>
struct JsonEnumConverter {
  static std::string WriteJson(const T* value) { return value ? ToJson(value->ToString()) : "null"; }
  /// A JSON string of the vocabulary, or null. Throws JsonError for anything else, a string outside the table
  /// included (its reason is the vocabulary's cast message).
  static const T* ReadJson(std::string_view json) {
    if (json == "null") return nullptr;
    const T* value = nullptr;
    FromJson(json, value);
    return value;
  }
};

/// A top-level JSON array read and written as the only member `Items` of an object.
struct JsonHelper {
  template <class T>
  struct Wrapper {
    model::RefArray<T> Items;
    void Describe(Fields& f) { f("Items", Items); }
  };
  template <class T>
  static model::RefArray<T> FromJson(std::string_view json) {
    return model::ReadRecord<Wrapper<T>>("{\"Items\":" + std::string(json) + "}")->Items;
  }
  template <class T>
  static std::string ToJson(const model::RefArray<T>& array, bool prettyPrint = false) {
    return tolva::ToJson(Wrapper<T>{array}, JsonWriteOptions{.compact = !prettyPrint});
  }
};

}  // namespace tolva::backend
