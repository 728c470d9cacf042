/*
 * Checks list widgets, toggles, feature flags and conditional listeners by their visible effects.
 * The list and toggle tests set a global variable, then look at rows, active objects and counted
 * layout events, often with no frame in between, which pins down what happens inside Set itself.
 * Absent values run through the tests: null arrays, unset flags and missing operands have expected
 * outcomes of their own.
 */
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "framework/feature_flags.h"
#include "framework/timed.h"
#include "framework/toggles.h"
#include "framework/widget_list.h"

using namespace tolva;

namespace {

using IntRows = WidgetsFromList<IntListPayload, IntPayload>;
using Ints = std::vector<int32_t>;

// A list in an active scene, fed by the global array ids. The array is left unset, so a test
// starts with one layout event already counted.
class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    ids = &rt->assets().Create<IntListGlobalVariable>("Ids");
    Scene& scene = rt->AddScene("S");
    Object& root = scene.Root();
    Object& listObject = root.AddChild("List");
    Object& row = listObject.AddChild("Row");
    row.Add<IntSceneVariable>();
    row.SetActive(false);
    list = &listObject.Add<IntRows>();
    list->rows().object = Handle<Object>(&row);
    list->list.UseGlobal(ids);
    // Has to come before Activate, or the event raised when the list is enabled would go
    // uncounted.
    list->AddLayoutListener([this](bool) { ++layoutEvents; });
    scene.Activate();
  }
  void Show(Ints v) { ids->Set(std::make_shared<Ints>(std::move(v))); }
  std::vector<std::optional<int32_t>> Values() {
    std::vector<std::optional<int32_t>> out;
    for (size_t i = 0; i < list->RowCount(); ++i) out.push_back(list->Row(i)->Get<IntSceneVariable>()->Value());
    return out;
  }

  std::unique_ptr<Runtime> rt;
  // Borrowed, like list: both point at things made inside the runtime and are valid only while it
  // lives.
  IntListGlobalVariable* ids = nullptr;
  IntRows* list = nullptr;
  int layoutEvents = 0;
};

}  // namespace

TEST_F(WidgetsTest, RowsComeOneThenFivePerFrameAndShrinkFromTheEnd) {
  EXPECT_EQ(layoutEvents, 1) << "enabled with no array: cleared";
  layoutEvents = 0;
  Show({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // Counted before any frame: Set builds one row at once, then each frame adds up to five, so 12
  // rows go 1, 6, 11, 12 and the fourth frame has nothing to add.
  std::vector<size_t> perFrame{list->RowCount()};
  for (int f = 0; f < 4; ++f) {
    rt->Frame(0.016f);
    perFrame.push_back(list->RowCount());
  }
  EXPECT_EQ(perFrame, (std::vector<size_t>{1, 6, 11, 12, 12}));
  EXPECT_EQ(layoutEvents, 1);
  // Index 3 is the first row past the new length of three. It is read again with no frame in
  // between, while it is only marked for destruction.
  Object* fourth = list->Row(3);
  Show({20, 21, 22});
  EXPECT_EQ(Values(), (std::vector<std::optional<int32_t>>{20, 21, 22})) << "kept rows are refreshed at once";
  EXPECT_TRUE(fourth->PendingDestroy());
  EXPECT_EQ(layoutEvents, 2);
}

TEST_F(WidgetsTest, ANewerBuildSupersedesARunningOne) {
  Show({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  Show({30, 31});  // the first build is waiting for the next frame
  // Four frames would let the 12-row build finish, so anything left of it would show up as extra
  // rows.
  for (int f = 0; f < 4; ++f) rt->Frame(0.016f);
  EXPECT_EQ(Values(), (std::vector<std::optional<int32_t>>{30, 31}));
  ids->Set(nullptr);
  EXPECT_EQ(list->RowCount(), 0u);
}

TEST_F(WidgetsTest, ACaptionShowsOnlyOverRows) {
  Object& caption = rt->FindScene("S")->Root().AddChild("Caption");
  list->caption() = Handle<Object>(&caption);
  // nullopt stands for a null array, which must hide the caption just as an empty one does; 99
  // marks that case in a failure message.
  for (auto [shown, expected] : std::vector<std::pair<std::optional<Ints>, bool>>{
           {Ints{1, 2}, true}, {Ints{}, false}, {Ints{3}, true}, {std::nullopt, false}}) {
    if (shown)
      Show(*shown);
    else
      ids->Set(nullptr);
    EXPECT_EQ(caption.ActiveSelf(), expected) << (shown ? shown->size() : 99);
  }
}

TEST(Toggles, ApplyOnlyWhenTheConditionChanges) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& flag = rt.assets().Create<BoolGlobalVariable>("Flag");
  Scene& scene = rt.AddScene("S");
  Object& root = scene.Root();
  Object& on = root.AddChild("On");
  Object& off = root.AddChild("Off");
  auto& toggle = root.AddChild("T").Add<ToggleFromBool>();
  toggle.TargetObjects = {Handle<Object>(&on)};
  toggle.ElseObjects = {Handle<Object>(&off)};
  toggle.source.UseGlobal(&flag);
  int layouts = 0;
  // Weights the two kinds of event so one sum tells them apart: the final 2 means two events with
  // rebuilt false, at activation and at Set(true), and none with true.
  toggle.AddLayoutListener([&](bool rebuilt) { layouts += rebuilt ? 100 : 1; });
  scene.Activate();  // no value, nullIsTrue clear: off
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());
  on.SetActive(true);  // changed by other code; an unchanged condition leaves it
  // The variable goes from no value to false, but the condition was false already, so the toggle
  // does not switch the object off again.
  flag.Set(false);
  EXPECT_TRUE(on.ActiveSelf());
  flag.Set(true);
  EXPECT_FALSE(off.ActiveSelf());
  EXPECT_EQ(layouts, 2);
}

TEST(Toggles, IntegerConditionsTreatAbsentValues) {
  using O = std::optional<int32_t>;
  struct Case {
    bool (*cond)(O, O);
    O a, b;
    bool expected;
  } cases[] = {{cond::IntEqual, {}, {}, true}, {cond::IntEqual, 1, {}, false},   {cond::IntGreater, 3, {}, false},
               {cond::IntGreater, 3, 2, true}, {cond::IntNotEqual, {}, 0, true}, {cond::IntLess, {}, 1, false}};
  // An absent value is not 0: if it were, 3 > absent and absent < 1 would hold, and absent != 0
  // would not.
  for (auto& c : cases) EXPECT_EQ(c.cond(c.a, c.b), c.expected);
  EXPECT_TRUE(cond::And(std::nullopt, false, true)) << "nullIsTrue wins over a false partner";
}

namespace {
class Flags : public FeatureToggleSystemBase {
 public:
  std::vector<std::string> hooks;

 protected:
  void OnEnableFeature(const std::string& f) override { hooks.push_back("+" + f); }
  void OnDisableFeature(const std::string& f) override { hooks.push_back("-" + f); }
};
}  // namespace

TEST(FeatureFlags, StoredListAndSessionChanges) {
  Runtime rt(std::make_unique<ManualClock>());  // whose settings store starts empty
  // Written before flags is built, so alpha counts as active in it. The extra commas give empty
  // names, which the reader drops.
  SettingsStore().SetString(FeatureToggleSystemBase::kStoreKey, ",alpha,,beta,");
  EXPECT_EQ(FeatureToggleSystemBase::StoredFeatures(), (std::vector<std::string>{"alpha", "beta"}));
  Flags flags;
  struct : IValueChangedListener {
    int calls = 0;
    void OnValueChanged() override { ++calls; }
  } heard;
  flags.Subscribe(&heard);
  flags.EnableFeaturePersistent("alpha");
  EXPECT_EQ(SettingsStore().GetString(FeatureToggleSystemBase::kStoreKey), "alpha,beta");
  EXPECT_EQ(heard.calls, 0) << "alpha was already active";
  flags.DisableFeatureForThisSession("gamma");
  EXPECT_EQ(heard.calls, 1) << "disabling an inactive id still notifies";
  flags.EnableFeatureForThisSession("delta");
  EXPECT_TRUE(flags.HasFeature("delta"));
  EXPECT_EQ(FeatureToggleSystemBase::StoredFeatures().size(), 2u) << "session ids are not stored";
  // No "+alpha", since that call activated nothing new, yet "-gamma" is recorded although gamma
  // was never on.
  EXPECT_EQ(flags.hooks, (std::vector<std::string>{"-gamma", "+delta"}));
}

TEST(ConditionalEventListener, ComparesItsOperandsAtTheRaise) {
  ConditionalEventListener l;
  using C = ConditionalEventListener;
  l.type = C::ConditionType::Int;
  l.intOperator = C::NumberOperator::Less;
  l.intA.UseConstant(2);
  l.intB.UseConstant(5);
  EXPECT_TRUE(l.Holds());
  // An absent operand is not less than 5, so ordering fails where equality of two absent values
  // holds.
  l.intA.UseNothing();
  EXPECT_FALSE(l.Holds());
  l.intOperator = C::NumberOperator::Equal;
  l.intB.UseNothing();
  EXPECT_TRUE(l.Holds()) << "two absent values are equal";
  l.type = C::ConditionType::String;
  l.stringOperator = C::StringOperator::Contains;
  l.stringA.UseConstant("abc");
  l.stringB.UseConstant("b");
  EXPECT_TRUE(l.Holds());
  l.stringOperator = C::StringOperator::IsContainedIn;
  EXPECT_FALSE(l.Holds());
  l.stringOperator = static_cast<C::StringOperator>(9);
  EXPECT_TRUE(l.Holds()) << "an unknown operator logs and lets the response run";
}
