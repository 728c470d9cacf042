#pragma once
// Strings that name something content must not get wrong: a localisation term, a sprite address.
// The content check asks the installed checker whether each one exists.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/describe.h"

namespace tolva {

/// A localisation term such as "Nav/Button/OK". Empty: nothing.
struct Term {
  std::string key;
  bool empty() const { return key.empty(); }
  friend bool operator==(const Term&, const Term&) = default;
  /// Answers whether a term exists; set by the localisation service.
  static std::function<bool(const std::string&)>& Checker();
  /// Turns a term into text in the current language; set by the localisation service.
  static std::function<std::optional<std::string>(const std::string&)>& Resolver();
};

/// A sprite catalogue address such as "Icons/Atlas[Coin]". Empty: no picture.
struct SpriteAddress {
  std::string address;
  bool empty() const { return address.empty(); }
  friend bool operator==(const SpriteAddress&, const SpriteAddress&) = default;
  static std::function<bool(const std::string&)>& Checker();
};

template <>
struct TypeOfCustom<Term> {
  static const TypeInfo& Get();
};
template <>
struct TypeOfCustom<SpriteAddress> {
  static const TypeInfo& Get();
};

}  // namespace tolva
