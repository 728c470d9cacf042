/*
 * Checks framework helpers without loading a scene: safe-area layout, rectangle splitting, the
 * list of fields a record serializes, and the build manifest. Most cases compare plain return
 * values with numbers worked out by hand. The empty safe-area case also swaps the global area
 * source and listens to the log, and it has to put both back before it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "framework/build_manifest.h"
#include "framework/engine_ext.h"
#include "framework/json_contract.h"

using namespace tolva;

TEST(SafeAreaTest, InsetsAndBlurStretchFromTheSafeArea) {
  struct Case {
    Rect safe;
    Insets insets;  // top, right, bottom, left
    // x is the bottom inset's share of both vertical insets, y the stretch that covers them. In
    // the first case the top inset is 2436 - (102 + 2202) = 132, so x = 102 / 234 and y = 1 + 234
    // / 2436. Without insets x is 0.5, not a division by zero.
    Vec2 pivotAndScale;
  } cases[] = {
      {{0, 102, 1125, 2202}, {132, 0, 102, 0}, {102.f / 234, 1 + 234.f / 2436}},
      {{0, 0, 1125, 2436}, {0, 0, 0, 0}, {0.5f, 1}},
      {{0, 0, 1125, 2400}, {36, 0, 0, 0}, {0, 1 + 36.f / 2436}},
      {{0, 36, 1125, 2400}, {0, 0, 36, 0}, {1, 1 + 36.f / 2436}},
  };
  for (auto& c : cases) {
    ScreenSafeArea area{{1125, 2436}, c.safe};
    Insets in = SafeArea::CanvasInsets(area, {1125, 2436});
    EXPECT_EQ(std::make_tuple(in.left, in.bottom, in.right, in.top),
              std::make_tuple(c.insets.left, c.insets.bottom, c.insets.right, c.insets.top))
        << c.safe.y;
    Vec2 ps = SafeArea::BlurPivotAndScale(area);
    EXPECT_FLOAT_EQ(ps.x, c.pivotAndScale.x);
    EXPECT_FLOAT_EQ(ps.y, c.pivotAndScale.y);
  }
}

TEST(SafeAreaTest, AnEmptySafeAreaIsLoggedAndChangesNothing) {
  auto saved = SafeAreaSource();
  // A zero width is enough to count as empty, although the height is not zero.
  SafeAreaSource() = [] { return ScreenSafeArea{{1125, 2436}, {0, 102, 0, 2202}}; };
  log::Session quiet;
  // Keeps the expected error off the console; the subscriber below still receives it.
  log::SetConsoleLevel(LogLevel::Exception);
  std::vector<std::string> errors;
  int token = log::Subscribe([&](const LogEntry& e) {
    if (e.level == LogLevel::Error) errors.push_back(e.text);
  });
  Object root("Canvas");
  auto& setter = root.Add<CanvasSafeAreaSetter>();
  // A copy, so that Start cannot change what it is compared with.
  Transform before = root.transform();
  setter.Start();
  EXPECT_EQ(root.transform().sizeDelta, before.sizeDelta);
  EXPECT_EQ(errors,
            std::vector<std::string>{"Camera: Safe Area is empty!!! (x:0.00, y:102.00, width:0.00, height:2202.00)"});
  SafeAreaSource() = [] { return ScreenSafeArea{{1125, 2436}, {0, 102, 1125, 2202}}; };
  setter.referenceResolution = {1125, 2436};
  setter.Start();
  // The height shrinks by both vertical insets, 132 + 102 = 234, and the width by none.
  EXPECT_EQ(root.transform().sizeDelta, (Vec2{0, -234}));
  // The callback holds the local errors vector by reference, so it must go before the test
  // returns.
  log::Unsubscribe(token);
  SafeAreaSource() = saved;
}

TEST(Rectangles, GridsAndSplitsStayInsideAnOffsetParent) {
  auto grid = EngineExtensions::ToGrid({0, 0, 100, 50}, 2, 4);
  ASSERT_EQ(grid.size(), 4u);
  // Rows are passed before columns, but the result is indexed by column, then row: 100 / 4 = 25
  // wide, 50 / 2 = 25 high.
  EXPECT_EQ(grid[3][1], (Rect{75, 25, 25, 25}));
  auto padded = EngineExtensions::ToGrid({10, 20, 100, 50}, 2, 4, {2, 2}, {5, 5});
  const Rect& last = padded[3][1];
  // The margin leaves 90 by 40, so cells step by 22.5 and 20; the spacing of 2 comes off each
  // cell's own size.
  EXPECT_EQ(last, (Rect{10 + 5 + 3 * 22.5f, 20 + 5 + 20, 20.5f, 18}));
  EXPECT_LE(last.Right(), 10 + 100 - 5) << "the last cell ends inside the margin";
  EXPECT_TRUE(EngineExtensions::ToGrid({0, 0, 10, 10}, 0, 3)[0].empty());
  EXPECT_EQ(EngineExtensions::SplitHorizontal({10, 20, 100, 50}, 30)[1], (Rect{40, 20, 70, 50}));
  EXPECT_EQ(EngineExtensions::SplitVertical({10, 20, 100, 50}, 30)[1], (Rect{10, 50, 100, 20}));
}

namespace {
struct Record {
  int a = 0;
  std::string b;
  int shadow = 0;
  // The name "a" is listed twice on purpose: the member list must hold it once.
  void Describe(Fields& f) { f("a", a)("b", b)("a", shadow); }
};
}  // namespace

TEST(JsonContract, DescribedFieldsOnceAndCachedPerType) {
  JsonContractResolver r;
  const auto& members = r.GetSerializableMembers<Record>();
  EXPECT_EQ(members, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(&r.GetSerializableMembers<Record>(), &members);
  EXPECT_EQ(r.CachedTypes(), 1u);
}

TEST(BuildManifestTest, ReadsKnownKeysAndMakesUpALocalOne) {
  BuildManifest m = ParseBuildManifest(R"({"scmBranch":"main","buildNumber":42,"extra":true,"bundleId":7})");
  EXPECT_EQ(m.scmBranch, "main");
  EXPECT_EQ(m.buildNumber, 42);
  EXPECT_EQ(m.bundleId, "") << "a key of the wrong type stays empty";
  EXPECT_THROW(ParseBuildManifest("[1]"), std::runtime_error);
  BuildManifestFromDisk disk;  // no content folder: the local manifest
  auto local = disk.Value();
  EXPECT_EQ(local->cloudBuildTargetName, "Custom");
  EXPECT_EQ(local->scmBranch, "develop");
  EXPECT_EQ(local->buildNumber, 0);
  // The second read returns the same manifest, so the load count stays at one.
  EXPECT_EQ(disk.Value(), local);
  EXPECT_EQ(disk.loads, 1) << "read once per run";
}
