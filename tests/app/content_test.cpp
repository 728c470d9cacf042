// The game's own content: every template and scene builds, and every value passes its check.
#include <gtest/gtest.h>

#include "app/content_check.h"
#include "engine/core/build_paths.h"

using namespace tolva;

TEST(Content, EverythingInstantiates) {
  ContentReport r = CheckContent((tolva::build_paths::SourceDir() / "content").string());
  std::string all;
  for (auto& e : r.errors) all += e + "\n";
  EXPECT_TRUE(r.errors.empty()) << all;
}
