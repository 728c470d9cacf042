/*
 * Exercises the family of types built around a payload: variables, references, views and event
 * triggers. A payload decides when two values differ; a reference picks one source by its mode and
 * passes subscriptions on to it; a view computes its value from such references. The tests set
 * variables, then compare values read through references and views with counts of notifications
 * and computations. Assets and scene objects come from a new runtime for each fixture test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "framework/basic_payloads.h"

using namespace tolva;

namespace {

/// A record of the test's own, with its one-line row.
struct Crate {
  int32_t weight = 0;
  void Describe(Fields& f) { f("weight", weight); }
};
}  // namespace
// Has to stand outside the unnamed namespace, which is closed before it and opened again after.
// The tests below use the names it makes from Crate, such as CratePayload and CrateGlobalVariable.
TOLVA_RECORD_PAYLOAD(Crate, Crate)

namespace {
enum class Wear : int32_t { Head, Eye };

// Counts notifications without reading the value, so it never makes a lazy view compute.
struct Counter : IValueChangedListener {
  int calls = 0;
  void OnValueChanged() override { ++calls; }
};

/// Sources are a global int variable; the lazy view counts its computations.
class LazyTwice : public View<IntPayload, Component, policy::Lazy> {
 public:
  IntReference source;
  int computes = 0;

 protected:
  // The view hears these once it has a subscriber of its own; before that a change in source goes
  // unnoticed.
  Sources EventSources() override { return {source}; }
  // An absent source gives an absent result, not zero.
  std::optional<int32_t> Compute() override {
    ++computes;
    auto v = source.Value();
    return v ? std::optional<int32_t>(*v * 2) : std::nullopt;
  }
};

class FamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    scene = &rt->AddScene("S");
  }
  template <class T>
  T& AddAsset(const char* name) {
    return rt->assets().Create<T>(name);
  }
  std::unique_ptr<Runtime> rt;
  // Points into rt, so it is valid only as long as the runtime lives.
  Scene* scene = nullptr;
};

}  // namespace

TEST(ChangeTests, FollowThePayloadsRules) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN is unequal even to itself, so writing it again counts as a change.
  EXPECT_TRUE(FloatPayload::Differs(nan, nan));
  EXPECT_FALSE(FloatPayload::Differs(0.f, -0.f));
  EXPECT_TRUE(IntPayload::Differs(std::nullopt, 0));
  EXPECT_FALSE(IntPayload::Differs(std::nullopt, std::nullopt));
  // (1e-5)² in floats is the threshold itself, which counts as a change; two steps of 0.7e-5 stay below it.
  EXPECT_TRUE(ColorPayload::Differs(Color{0, 0, 0, 0}, Color{1e-5f, 0, 0, 0}));
  // The squares of the channel steps are summed: 0.49e-10 + 0.49e-10 = 0.98e-10, just under 1e-10.
  EXPECT_FALSE(ColorPayload::Differs(Color{0, 0, 0, 0}, Color{0.7e-5f, 0.7e-5f, 0, 0}));
  EXPECT_TRUE(StringPayload::Differs(std::string(), std::nullopt)) << "null differs from empty";
  auto a = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1});
  auto b = std::make_shared<std::vector<int32_t>>(*a);
  EXPECT_TRUE(IntListPayload::Differs(a, b)) << "arrays compare by identity";
  EXPECT_FALSE(IntListPayload::Differs(a, a));
}

TEST_F(FamilyTest, ReferencesReadTheirModeAndPassSubscriptionsOn) {
  auto& global = AddAsset<IntGlobalVariable>("G");
  auto& local = scene->Root().AddChild("V").Add<IntSceneVariable>();
  global.Set(5);
  local.Set(6);
  IntReference ref;
  EXPECT_EQ(ref.Value(), std::nullopt);
  ref.UseConstant(0);
  EXPECT_EQ(ref.Value(), 0) << "a constant zero is a value";
  ref.UseScene(&local);
  // Fills the global slot directly, because UseGlobal would also switch the mode away from the
  // scene variable.
  ref.global_ = Handle<ReadableGlobalInt>(&global);
  Counter c;
  ref.Subscribe(&c);
  global.Set(1);
  EXPECT_EQ(c.calls, 0) << "scene mode attaches to the scene source only";
  EXPECT_EQ(ref.Value(), 6);
  ref.Unsubscribe(&c);
  local.Set(2);
  EXPECT_EQ(c.calls, 0);
  // Numbers that select no source read as an absent value instead of failing.
  for (int32_t mode : {4, -1}) {
    ref.SetModeNumber(mode);
    EXPECT_EQ(ref.Value(), std::nullopt);
  }
  scene->Root().Find("V")->DestroyImmediate();
  ref.UseScene(&local);
  rt->Frame(0.016f);
  EXPECT_TRUE(ref.MissingSceneVariable()) << "a destroyed source reads as unassigned";
  EXPECT_EQ(ref.Value(), std::nullopt);
}

TEST_F(FamilyTest, SourceOnlyReferencesNumberTheirModesApart) {
  auto& g = AddAsset<CrateGlobalVariable>("Crate");
  auto crate = std::make_shared<Crate>();
  g.Set(crate);
  Reference<CratePayload, SourceReferenceMode> ref;
  ref.global_ = Handle<ReadableGlobalCrate>(&g);
  // Without a constant mode the numbering differs: here 1 reads the global variable, and 3 reads
  // nothing.
  ref.SetModeNumber(1);
  EXPECT_EQ(ref.Value(), crate);
  ref.SetModeNumber(3);
  EXPECT_EQ(ref.Value(), nullptr);
  static_assert(!decltype(ref)::kHasStatic);
}

TEST_F(FamilyTest, OptionalConstantsCallbacksAndRecords) {
  NamedReference<OptionalValuePayload<Wear>> slot;
  slot.UseConstant(std::nullopt);
  EXPECT_EQ(slot.Value(), std::nullopt) << "the vanity-slot shape may hold an empty constant";

  auto& action = scene->Root().AddChild("A").Add<ActionSceneVariable>();
  Counter listener;
  action.Subscribe(&listener);
  int calls = 0;
  action.Invoke();  // nothing held: nothing happens
  action.Set([&] { ++calls; });
  EXPECT_EQ(calls, 0) << "setting a callback does not call it";
  action.Invoke();
  EXPECT_EQ(calls, 1);
  // One notification in total for the empty Invoke, the Set and the second Invoke together.
  EXPECT_EQ(listener.calls, 1);

  EXPECT_NE(Registry::Get().Find("CrateSceneVariable"), nullptr) << "the record row registers its members";
  EXPECT_NE(Registry::Get().Find("CrateVariableBinding"), nullptr);
}

TEST_F(FamilyTest, LazyViewDropsAValueReadBeforeItAttached) {
  auto& g = AddAsset<IntGlobalVariable>("G");
  g.Set(1);
  auto& view = scene->Root().AddChild("L").Add<LazyTwice>();
  view.source.UseGlobal(&g);
  // This read keeps 1 * 2 = 2 while the view is not yet listening to g, so the next Set cannot
  // mark it stale.
  EXPECT_EQ(view.Value(), 2);
  g.Set(2);
  EXPECT_EQ(view.Value(), 2) << "not attached yet: the kept value stays";
  Counter c;
  // The first subscriber attaches the view to g, and the next read computes 2 * 2 = 4.
  view.Subscribe(&c);
  EXPECT_EQ(view.Value(), 4) << "attaching drops the stale value";
  int before = view.computes;
  // Passes a notification on and marks the kept value stale; the first read after it computes 3 *
  // 2 = 6 and the second reuses that.
  g.Set(3);
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(view.computes, before) << "nothing computed until somebody reads";
  EXPECT_EQ(view.Value(), 6);
  EXPECT_EQ(view.Value(), 6);
  EXPECT_EQ(view.computes, before + 1);
}

TEST_F(FamilyTest, BareEventTriggersFailOnAnEmptyReference) {
  auto& event = AddAsset<DateTimeEvent>("When");
  InternalGameEventListenerOf<DateTime> heard([&](const DateTime& d) { EXPECT_EQ(d.ticks, 42); });
  event.Subscribe(&heard);
  auto& trigger = scene->Root().AddChild("T").Add<DateTimeEventTrigger>();
  trigger.event = Handle<DateTimeEvent>(&event);
  // The event carries a plain DateTime, which has no way to say "absent", so an empty reference
  // throws.
  EXPECT_THROW(trigger.Invoke(), std::logic_error);
  trigger.reference.UseConstant(DateTime{42});
  EXPECT_NO_THROW(trigger.Invoke());

  auto& intEvent = AddAsset<IntEvent>("Count");
  std::vector<std::optional<int32_t>> got;
  InternalGameEventListenerOf<std::optional<int32_t>> counter(
      [&](const std::optional<int32_t>& v) { got.push_back(v); });
  intEvent.Subscribe(&counter);
  auto& intTrigger = scene->Root().AddChild("U").Add<IntEventTrigger>();
  intTrigger.event = Handle<IntEvent>(&intEvent);
  // The reference was never set, but this event carries an optional, so the listener is called
  // once with nullopt.
  intTrigger.Invoke();
  EXPECT_EQ(got, (std::vector<std::optional<int32_t>>{std::nullopt})) << "other triggers raise an empty value";
}
