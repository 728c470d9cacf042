// A widget that follows what its description lists: subscribed for each period in the listed order, unfollowed
// while disabled, and a listed reference without a variable follows nothing but still runs on a refresh.
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "framework/converters.h"
#include "framework/described_widget.h"

using namespace tolva;

namespace {

class FollowingProbe : public DescribedWidget {
 public:
  IntReference _first, _second, _unset, _unfollowed;
  std::vector<std::string> calls;

  void Describe(Fields& f) override {
    Follow(f, "_second", _second, &FollowingProbe::SecondChanged);
    f("_unfollowed", _unfollowed);
    Follow(f, "_first", _first, &FollowingProbe::FirstChanged);
    Follow(f, "_unset", _unset, &FollowingProbe::UnsetChanged);
  }
  void FirstChanged() { calls.push_back("first " + std::to_string(_first.Value().value_or(-1))); }
  void SecondChanged() { calls.push_back("second"); }
  void UnsetChanged() { calls.push_back("unset"); }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

TEST(DescribedWidget, FollowsTheListedReferencesInOrderForEachPeriodOnly) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& first = rt.assets().Create<IntGlobalVariable>("First");
  auto& second = rt.assets().Create<IntGlobalVariable>("Second");
  auto& unfollowed = rt.assets().Create<IntGlobalVariable>("Unfollowed");
  Scene& scene = rt.AddScene("S");
  Object& holder = scene.Root().AddChild("W");
  auto& probe = holder.Add<FollowingProbe>();
  probe._first.UseGlobal(&first);
  probe._second.UseGlobal(&second);
  probe._unfollowed.UseGlobal(&unfollowed);
  scene.Activate();
  EXPECT_EQ(probe.Take(), (Calls{"second", "first -1", "unset"}));  // the enable's refresh, in the listed order

  first.Set(4);
  unfollowed.Set(1);
  EXPECT_EQ(probe.Take(), (Calls{"first 4"}));
  probe.OnValueChanged();
  EXPECT_EQ(probe.Take(), (Calls{"second", "first 4", "unset"}));

  holder.SetActive(false);
  first.Set(5);
  second.Set(5);
  EXPECT_TRUE(probe.Take().empty());  // unfollowed while disabled

  holder.SetActive(true);  // followed once again, not twice
  EXPECT_EQ(probe.Take(), (Calls{"second", "first 5", "unset"}));
  second.Set(6);
  EXPECT_EQ(probe.Take(), (Calls{"second"}));
}

}  // namespace
