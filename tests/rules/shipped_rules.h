#pragma once
// The shipped rule tables, read once for the whole run.
#include <filesystem>
#include <memory>

#include "rules/catalogue.h"

namespace tolva::testing {

inline std::shared_ptr<const rules::IAlgorithmSettings> ShippedCatalogue() {
  static auto catalogue =
      rules::StringSettingsLoader::FromFolder(std::filesystem::path(TOLVA_SOURCE_DIR) / "content/rules", nullptr)
          .Load();
  return catalogue;
}

}  // namespace tolva::testing
