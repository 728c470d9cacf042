#pragma once
// Which members of a record travel in JSON: the fields its description lists, under their own names, each once.
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/describe.h"

namespace tolva {

class JsonContractResolver {
 public:
  /// The member names of a record type in description order; a name listed twice counts once (the first wins).
  /// The list is built at the first request for the type and the same list is returned afterwards.
  template <Describable T>
  const std::vector<std::string>& GetSerializableMembers() {
    auto it = cache_.find(typeid(T));
    if (it != cache_.end()) return it->second;
    T probe{};
    return cache_.emplace(typeid(T), Collect([&](Fields& f) { probe.Describe(f); })).first->second;
  }
  size_t CachedTypes() const { return cache_.size(); }

 private:
  static std::vector<std::string> Collect(const std::function<void(Fields&)>& describe);
  std::unordered_map<std::type_index, std::vector<std::string>> cache_;
};

}  // namespace tolva
