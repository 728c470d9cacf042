/*
 * Lists a record's field names by running its description against a visitor that keeps names and
 * ignores the values.
 */
#include "framework/json_contract.h"

#include <algorithm>

namespace tolva {

namespace {
class NameCollector : public Fields {
 public:
  void Field(const char* name, Slot) override {
    // The linear search keeps first-seen order.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  std::vector<std::string> names;
};
}  // namespace

std::vector<std::string> JsonContractResolver::Collect(const std::function<void(Fields&)>& describe) {
  NameCollector c;
  describe(c);
  return std::move(c.names);
}

}  // namespace tolva
