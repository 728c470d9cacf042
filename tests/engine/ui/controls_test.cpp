/*
 * Plays toggles, a slider and buttons the way a player would: each test loads a scene from text,
 * taps or drags at points on its objects, then reads back the controls, their child objects and
 * what the probe recorded. Controls are looked up by their path in the scene. The probe's records
 * pile up within a test, so each expected list holds every call since the load and also proves
 * that nothing extra was reported.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using tolva::testing::SceneFixture;

namespace {

// Three toggles in a group, side by side; A starts on.
const char* kToggles = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Group
      anchor: fill
      toggleGroup: {}
      children:
        - name: A
          pos: [-300, 0]
          size: [100, 100]
          image: {raycast: true}
          toggle: {on: true, group: "@Canvas/Group", checkmark: "@Canvas/Group/A/Mark", onChanged: [{call: $Probe.Bool}]}
          children: [{name: Mark, image: {}}]
        - name: B
          size: [100, 100]
          image: {raycast: true}
          toggle: {group: "@Canvas/Group", checkmark: "@Canvas/Group/B/Mark", onChanged: [{call: $Probe.Bool}]}
          children: [{name: Mark, image: {}}]
        - name: C
          pos: [300, 0]
          size: [100, 100]
          image: {raycast: true}
          toggle: {group: "@Canvas/Group", onChanged: [{call: $Probe.Bool}]}
)";

}  // namespace

class ControlsTest : public SceneFixture {};

TEST_F(ControlsTest, ToggleGroupKeepsOneOnAndOnlyAllowsNoneWhenAsked) {
  Load(kToggles);
  auto on = [&](const char* p) { return Get<Toggle>(p).IsOn(); };
  ASSERT_TRUE(on("Canvas/Group/A"));
  EXPECT_TRUE(Find("Canvas/Group/A/Mark")->ActiveSelf());
  EXPECT_FALSE(Find("Canvas/Group/B/Mark")->ActiveSelf()) << "the checkmark follows the state from the start";

  // Turning B on makes the group turn A off, so one tap gives two reports: false from A, then true
  // from B.
  Tap(Centre("Canvas/Group/B"));
  EXPECT_FALSE(on("Canvas/Group/A"));
  EXPECT_TRUE(on("Canvas/Group/B"));
  // C has no checkmark, so only its state can be checked.
  EXPECT_FALSE(on("Canvas/Group/C"));
  EXPECT_FALSE(Find("Canvas/Group/A/Mark")->ActiveSelf());
  EXPECT_TRUE(Find("Canvas/Group/B/Mark")->ActiveSelf());
  EXPECT_EQ(probe().bools, (std::vector<bool>{false, true})) << "the one turned off is told first";

  Tap(Centre("Canvas/Group/B"));
  EXPECT_TRUE(on("Canvas/Group/B")) << "the last toggle on stays on";
  // The refused tap must not report either: the count stays at the two calls of the first tap.
  EXPECT_EQ(probe().bools.size(), 2u);

  // With none allowed, the same tap on B now turns it off and reports false; C then adds its true
  // with no other toggle to turn off.
  Get<ToggleGroup>("Canvas/Group").allowNone = true;
  Tap(Centre("Canvas/Group/B"));
  EXPECT_FALSE(on("Canvas/Group/B"));
  EXPECT_EQ(Get<ToggleGroup>("Canvas/Group").Active(), nullptr);
  Tap(Centre("Canvas/Group/C"));
  EXPECT_EQ(Get<ToggleGroup>("Canvas/Group").Active(), &Get<Toggle>("Canvas/Group/C"));
  EXPECT_EQ(probe().bools, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ControlsTest, SliderTapsAndDragsToWholeNumbers) {
  // 1000 units wide, centred: x from 20 to 520 pixels.
  Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Volume
      size: [1000, 80]
      image: {raycast: true}
      slider: {max: 10, whole: true, fill: "@Canvas/Volume/Fill", handle: "@Canvas/Volume/Handle",
               onChanged: [{call: $Probe.Number}]}
      children:
        - {name: Fill, anchor: fill, image: {type: filled}}
        - {name: Handle, size: [40, 80], image: {}}
)");
  auto& slider = Get<Slider>("Canvas/Volume");
  float y = Centre("Canvas/Volume").y;
  // 185 pixels is 33% along the track: 3.3 of 10, rounded to 3.
  Down({20 + 500 * 0.33f, y});
  EXPECT_EQ(slider.value, 3) << "a tap sets the value";
  // Five equal moves of 45 pixels pass 4.2, 5.1, 6.0, 6.9 and 7.8, so each rounds to a new whole
  // number and reports once. The 7 pixels of vertical drift do not count.
  Vec2 end = Drag({20 + 500 * 0.33f, y}, {500 * 0.45f, 7}, 5);
  Up(end);
  EXPECT_EQ(slider.value, 8) << "the pointer ends at 78% of the track";
  EXPECT_EQ(probe().numbers, (std::vector<double>{3, 4, 5, 6, 7, 8}));
  // The fill follows the rounded value, 8 of 10, not the pointer's 78%.
  EXPECT_FLOAT_EQ(Get<Image>("Canvas/Volume/Fill").fillAmount, 0.8f);
  const Rect& handle = Find("Canvas/Volume/Handle")->WorldRect();
  const Rect& track = Find("Canvas/Volume")->WorldRect();
  EXPECT_FLOAT_EQ(handle.x + handle.w / 2, track.x + 0.8f * track.w) << "the handle sits at the value";

  slider.SetValue(42);
  EXPECT_EQ(slider.value, 10) << "clamped to the range";
}

TEST_F(ControlsTest, DestroyingTheControlFromItsOwnCallbackIsClean) {
  // The added entry is indented like Group, making it a sibling under Canvas that outlives the
  // group.
  Load(std::string(kToggles) + R"(
    - name: Quit
      pos: [0, -600]
      size: [200, 100]
      image: {raycast: true}
      button: {onClick: [{call: $Probe.Kill}]}
)");
  // Content cannot name an object as a constant yet, so the victims are wired here.
  Callbacks::Call kill = Get<Button>("Canvas/Quit").onClick.Calls().front();
  kill.hasConstant = true;
  // The call is a copy, so clearing Quit's own list does not lose it; only the victim changes
  // between uses.
  auto wire = [&](Callbacks& list, const char* victim) {
    kill.constant = Arg(Handle<Entity>(Find(victim)));
    list.Clear();
    list.Add(kill);
  };
  // A turning off, while the group is still turning the others off, destroys the whole group.
  wire(Get<Toggle>("Canvas/Group/A").onChanged, "Canvas/Group");
  wire(Get<Button>("Canvas/Quit").onClick, "Canvas/Quit");

  // Both points are taken now, as the objects will be gone when they are tapped again.
  Vec2 b = Centre("Canvas/Group/B"), quit = Centre("Canvas/Quit");
  Tap(b);
  EXPECT_EQ(Find("Canvas/Group"), nullptr);
  EXPECT_EQ(probe().bools, std::vector<bool>{}) << "B died before it could report";
  Tap(quit);
  EXPECT_EQ(Find("Canvas/Quit"), nullptr);
  // One call came from A turning off, one from Quit.
  EXPECT_EQ(probe().count, 2);
  Tap(b);
  Tap(quit);
  EXPECT_EQ(probe().count, 2) << "nothing is left to tap";
}
