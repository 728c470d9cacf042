#pragma once
// The shipped rule tables, read once for the whole run.
#include <filesystem>
#include <memory>

#include "engine/core/build_paths.h"
#include "rules/catalogue.h"

namespace tolva::testing {

inline std::shared_ptr<const rules::IAlgorithmSettings> ShippedCatalogue() {
  static auto catalogue =
      rules::StringSettingsLoader::FromFolder(tolva::build_paths::SourceDir() / "content/rules", nullptr).Load();
  return catalogue;
}

}  // namespace tolva::testing
