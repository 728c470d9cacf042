/*
 * Loads a small scene and its assets from text, then checks how global values travel into
 * bindings, toggles and generated lists, and how a screen's visibility starts and stops that
 * traffic. SetUp gives each test one shown and one hidden screen whose lists read the same ids. A
 * test sets a global variable, runs a frame where rows are still to be built, and reads the
 * outcome off the scene's objects.
 */
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "framework/toggles.h"
#include "framework/widget_list.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

/// A screen whose visibility the test switches.
class TestScreen : public Component, public IVisibilityGroup {
 public:
  void Describe(Fields& f) override { f("visible", visible); }
  int AddVisibilityListener(VisibilityCallback cb) override {
    // Tokens count up from 1 and are not reused, so an old token cannot remove a newer listener.
    listeners.emplace_back(++last, std::move(cb));
    return last;
  }
  void RemoveVisibilityListener(int token) override {
    std::erase_if(listeners, [&](auto& l) { return l.first == token; });
  }
  bool Visible() const override { return visible; }
  void SetVisible(bool v) {
    visible = v;
    // Walks a copy because a callback may add or remove listeners, which would invalidate
    // iterators into the live vector.
    auto copy = listeners;
    for (auto& [t, cb] : copy) cb(v);
  }
  bool visible = true;
  std::vector<std::pair<int, VisibilityCallback>> listeners;
  int last = 0;
};
TOLVA_COMPONENT(TestScreen);

}  // namespace

class FrameworkSceneTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    const char* assets = R"(
Fame: {IntGlobalVariable: {_initialValue: 2}}
Title: {StringGlobalVariable: {_initialValue: Rookies}}
Ids: {IntListGlobalVariable: {}}
AtLeast: {IntGreaterEqual: {}}
)";
    // Both Row templates are inactive, which keeps them out of what Rows returns; only the rows
    // made from them count.
    const char* scene = R"(
- name: Screen
  TestScreen: {}
  children:
    - name: Label
      StringSceneVariable: {_hasInitialValue: false}
      StringVariableBinding: {_sourceString: $Title, _targetString: "@Screen/Label"}
    - name: Badge
      active: false
    - name: Gate
      ToggleFromBool:
        _source: {BoolFromCompareInts: {_a: $Fame, _b: 3, _comparison: $AtLeast}}
        TargetObjects: ["@Screen/Badge"]
    - name: List
      WidgetsFromIntList: {_templateObject: "@Screen/List/Row", _list: $Ids}
      children:
        - name: Row
          active: false
          IntSceneVariable: {_hasInitialValue: false}
- name: Hidden
  TestScreen: {visible: false}
  children:
    - name: List
      WidgetsFromIntList: {_templateObject: "@Hidden/List/Row", _list: $Ids}
      children:
        - name: Row
          active: false
          IntSceneVariable: {}
)";
    Load(scene, assets);
  }
  /// The values the rows after a list object hold, in sibling order.
  std::vector<std::optional<int>> Rows(const char* screen) {
    std::vector<std::optional<int>> out;
    // Children on their way out may still be in the list, so rows pending destruction are passed
    // over.
    for (auto& c : Find(screen)->Children())
      if (c->name == "Row" && c->ActiveSelf() && !c->PendingDestroy())
        out.push_back(c->Get<IntSceneVariable>()->Value());
    return out;
  }
};

TEST_F(FrameworkSceneTest, GlobalValuesReachBindingsTogglesAndLists) {
  EXPECT_EQ(Find("Screen/Label")->Get<StringSceneVariable>()->Value(), "Rookies");
  EXPECT_FALSE(Find("Screen/Badge")->ActiveSelf()) << "fame 2 is below 3";

  Named<IntGlobalVariable>("Fame").Set(3);
  Named<StringGlobalVariable>("Title").Set("Pros");
  // The toggle compares fame with 3 by greater-or-equal, so 2 left the badge off and 3 itself
  // turns it on.
  EXPECT_TRUE(Find("Screen/Badge")->ActiveSelf());
  EXPECT_EQ(Find("Screen/Label")->Get<StringSceneVariable>()->Value(), "Pros");

  Named<IntListGlobalVariable>("Ids").Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{7, 8, 9}));
  // Setting the ids builds the first row at once; the other two arrive with the next frame.
  EXPECT_EQ(Rows("Screen"), (std::vector<std::optional<int>>{7})) << "one row in the first frame";
  rt->Frame(0.016f);
  EXPECT_EQ(Rows("Screen"), (std::vector<std::optional<int>>{7, 8, 9}));
  // Label, Badge, Gate and List take indices 0 to 3, so the first built row is child 4.
  EXPECT_EQ(Find("Screen")->Child(4).name, "Row") << "rows follow the list object as its siblings";
}

TEST_F(FrameworkSceneTest, AHiddenScreenHoldsNoSubscriptionsAndBuildsWhenShown) {
  auto* ids = &Named<IntListGlobalVariable>("Ids");
  // Two lists refer to Ids, but the one under the hidden screen has not subscribed.
  EXPECT_EQ(ids->OnChange.NumSubscribers(), 1) << "only the visible screen's list listens";
  ids->Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 2}));
  rt->Frame(0.016f);
  EXPECT_TRUE(Rows("Hidden").empty());

  Find("Hidden")->Get<TestScreen>()->SetVisible(true);
  rt->Frame(0.016f);
  // The ids were set while this screen was hidden, so the list must read the current value when
  // shown, not wait for a change.
  EXPECT_EQ(Rows("Hidden"), (std::vector<std::optional<int>>{1, 2}));
  Find("Hidden")->Get<TestScreen>()->SetVisible(false);
  EXPECT_EQ(ids->OnChange.NumSubscribers(), 1);
}
