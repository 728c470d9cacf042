// The picks and the play choice of the shipped match scene in windows of every shape: their parts stand one below
// the other and above the way home.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/match/scene/match_cycles.h"

using namespace tolva;
using namespace tolva::match::testing;

namespace {

/// The window pixels that the visible pieces under `prefix` cover, if any.
std::optional<Rect> Covered(const std::vector<VisibleItem>& items, const std::string& prefix) {
  std::optional<Rect> all;
  for (auto& item : items) {
    if (item.path.rfind(prefix, 0) != 0) continue;
    if (!all) {
      all = item.rect;
      continue;
    }
    float x0 = std::min(all->x, item.rect.x), y0 = std::min(all->y, item.rect.y);
    float x1 = std::max(all->Right(), item.rect.Right());
    float y1 = std::max(all->y + all->h, item.rect.y + item.rect.h);
    all = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  return all;
}

/// Checks, in windows of four shapes, that the visible pieces under `at` + each of `stack` stand one below the
/// other, and above the way home.
void ExpectStacked(Runtime& rt, const std::string& at, const std::vector<std::string>& stack) {
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}, Vec2{1080, 1920}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    rt.Frame(0.05f);
    auto items = UiSystem::Get().Visible();
    float above = 0;
    for (auto& name : stack) {
      auto r = Covered(items, at + name);
      ASSERT_TRUE(r) << name << " shows nothing";
      EXPECT_GE(r->y, above) << name << " starts above the bottom of what stands over it";
      above = r->y + r->h;  // window pixels run downwards
    }
    auto home = Covered(items, "Controls/Leave");
    ASSERT_TRUE(home);
    EXPECT_LT(above, home->y) << stack.back() << " runs into the way home";
  }
}

TEST(MatchScreenLayout, ThePicksStackWithoutOverlapInTallAndShortWindows) {
  MatchCycles cycles;
  Runtime& rt = cycles.runtime();
  auto* shown = rt.assets().Find<BoolGlobalVariable>("ShowPicksAndBans");
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return shown->Value().value_or(false); }));
  rt.Frame(0.05f);
  ExpectStacked(rt, "Sections/SafeArea/",
                {"PicksAndBansHeader", "PicksAndBans/Titles", "PicksAndBans/Rows", "PicksAndBans/Bans"});
}

TEST(MatchScreenLayout, ThePlayChoiceStacksWithoutOverlapInTallAndShortWindows) {
  MatchCycles cycles;
  Runtime& rt = cycles.runtime();
  auto* shown = rt.assets().Find<BoolGlobalVariable>("ShowPlaySelect");
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return shown->Value().value_or(false); }));
  Object* select = rt.FindScene("MatchvisV3")->Root().Find("Sections/SafeArea/PlaySelect");
  ASSERT_TRUE(select && select->ActiveInHierarchy());
  // The cards and the map's champions come in with the choice's timeline; here they are shown at once.
  for (const char* path : {"Selection/Cards", "Selection/Map/Champions"})
    if (auto* group = select->Find(path)->Get<CanvasGroup>()) group->alpha = 1;
  // Top to bottom; the map's piece holds its two tactics and the emblem between them.
  ExpectStacked(rt, "Sections/SafeArea/PlaySelect/Selection/",
                {"Prompt", "Advantage", "Timeline", "Map", "Cards", "Transmission"});
}

}  // namespace
