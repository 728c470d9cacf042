#pragma once
// A settings store in memory that counts its saves.
#include <map>
#include <string>

#include "framework/feature_flags.h"

namespace tolva::testing {

class MemoryStore : public ISettingsStore {
 public:
  std::string GetString(const std::string& key) const override {
    auto it = values.find(key);
    return it == values.end() ? "" : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
  void Save() override { ++saves; }
  std::map<std::string, std::string> values;
  int saves = 0;
};

}  // namespace tolva::testing
