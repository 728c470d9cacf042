#pragma once
// The game-state document of the answers: a "stateVersion" and the parts that features add.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/json.h"

namespace tolva::server {

/// Parts are kept in the order they were first set; setting a part again replaces it whole, as the client
/// replaces it whole.
class GameState {
 public:
  /// Sets the part to a JSON text, which must be a whole value (object, array, number, ...).
  void SetJson(std::string_view name, std::string json);
  /// Sets the part to a described record, list or value, writing every member.
  template <class T>
  void Set(std::string_view name, const T& value) {
    SetJson(name, ToJson(value, {.compact = true}));
  }
  bool Has(std::string_view name) const;
  /// The part's JSON text; empty when absent.
  std::string_view Get(std::string_view name) const;
  bool Empty() const { return parts_.empty(); }
  /// The document: {"stateVersion": version, parts...}.
  std::string Write(std::string_view stateVersion) const;

 private:
  std::vector<std::pair<std::string, std::string>> parts_;
};

}  // namespace tolva::server
