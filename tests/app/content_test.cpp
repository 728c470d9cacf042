// The game's own content: every template and scene builds, and every value passes its check.
#include <gtest/gtest.h>

#include "app/content_check.h"

using namespace tolva;

TEST(Content, EverythingInstantiates) {
  ContentReport r = CheckContent(TOLVA_SOURCE_DIR "/content");
  std::string all;
  for (auto& e : r.errors) all += e + "\n";
  EXPECT_TRUE(r.errors.empty()) << all;
}
