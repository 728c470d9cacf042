// The play choice of the shipped match scene in windows of every shape: the prompt, the order of play, the map
// with both tactics, the cards and the line of what is sent stand one below the other, above the way home.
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

TEST(PlaySelectLayout, TheChoiceStacksWithoutOverlapInTallAndShortWindows) {
  MatchCycles cycles;
  Runtime& rt = cycles.runtime();
  auto* shown = rt.assets().Find<BoolGlobalVariable>("ShowPlaySelect");
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return shown->Value().value_or(false); }));
  Object* select = rt.FindScene("MatchvisV3")->Root().Find("Sections/SafeArea/PlaySelect");
  ASSERT_TRUE(select && select->ActiveInHierarchy());
  // The cards and the map's champions come in with the choice's timeline; here they are shown at once.
  for (const char* path : {"Selection/Cards", "Selection/Map/Champions"})
    if (auto* group = select->Find(path)->Get<CanvasGroup>()) group->alpha = 1;

  const std::string at = "Sections/SafeArea/PlaySelect/Selection/";
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}, Vec2{1080, 1920}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    rt.Frame(0.05f);
    auto items = UiSystem::Get().Visible();
    // Top to bottom; the map's piece holds its two tactics and the emblem between them.
    std::vector<std::string> stack = {"Prompt", "Advantage", "Timeline", "Map", "Cards", "Transmission"};
    float above = 0;
    for (auto& name : stack) {
      auto r = Covered(items, at + name);
      ASSERT_TRUE(r) << name << " shows nothing";
      EXPECT_GT(r->y, above) << name << " starts above the bottom of what stands over it";
      EXPECT_GE(r->x, 0) << name;
      EXPECT_LE(r->Right(), window.x) << name;
      above = r->y + r->h;  // window pixels run downwards
    }
    auto home = Covered(items, "Controls/Leave");
    ASSERT_TRUE(home);
    EXPECT_LT(above, home->y) << "the line of what is sent runs into the way home";
  }
}

}  // namespace
