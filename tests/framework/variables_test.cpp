#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "framework/basic_payloads.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

/// Twice its source, cached: notifies only when the result changes.
class DoubleInt : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_value", value); }
  IntReference value;
  int computes = 0;

 protected:
  std::optional<int> Compute() override {
    ++computes;
    auto v = value.Value();
    return v ? std::optional<int>(*v * 2) : std::nullopt;
  }
};
TOLVA_COMPONENT(DoubleInt);

/// Writes its source into `shown`, as a label binding would.
class IntProbe : public Binding {
 public:
  void Describe(Fields& f) override { f("_value", value); }
  void OnValueChanged() override {
    auto v = value.Value();
    shown = v ? std::to_string(*v) : "-";
    ++writes;
  }
  IntReference value;
  std::string shown;
  int writes = 0;
};
TOLVA_COMPONENT(IntProbe);

/// Counts refreshes; follows what its description lists: the references in `_values`, not the handle `_asset`.
class ListProbe : public Binding {
 public:
  void Describe(Fields& f) override { f("_values", values)("_asset", asset); }
  void OnValueChanged() override { ++writes; }
  std::vector<IntReference> values;
  Handle<IntGlobalVariable> asset;
  int writes = 0;
};
TOLVA_COMPONENT(ListProbe);

}  // namespace

class VariablesTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(R"(
- name: Direct
  IntProbe: {_value: $Seats}
- name: Derived
  IntProbe: {_value: {DoubleInt: {_value: $Seats}}}
- name: Constant
  IntProbe: {_value: 9}
- name: Row
  IntSceneVariable: {_initialValue: 4}
  IntProbe: {_value: "@Row"}
- name: Hidden
  active: false
  IntProbe: {_value: $Seats}
- name: List
  ListProbe: {_values: [$Seats, "@Row", 2], _asset: $Empty}
)",
         "Seats: {IntGlobalVariable: {_initialValue: 3}}\n"
         "Empty: {IntGlobalVariable: {_hasInitialValue: false}}\n");
  }
  IntProbe& Probe(const char* name) { return Get<IntProbe>(name); }
};

TEST_F(VariablesTest, ValuesReachBindingsThroughEveryKindOfReference) {
  auto* seats = &Named<IntGlobalVariable>("Seats");
  EXPECT_EQ(Probe("Direct").shown, "3") << "initial value, applied silently after loading";
  EXPECT_EQ(Probe("Derived").shown, "6");
  EXPECT_EQ(Probe("Constant").shown, "9");
  EXPECT_EQ(Probe("Row").shown, "4");
  EXPECT_EQ(Named<IntGlobalVariable>("Empty").Value(), std::nullopt);
  seats->Set(5);
  EXPECT_EQ(Probe("Direct").shown, "5");
  EXPECT_EQ(Probe("Derived").shown, "10");
  EXPECT_EQ(Probe("Hidden").writes, 0) << "a disabled binding holds no subscription";
}

TEST_F(VariablesTest, ABindingFollowsTheReferencesItDescribesAndNotItsHandles) {
  auto& list = Get<ListProbe>("List");
  int writes = list.writes;
  Named<IntGlobalVariable>("Seats").Set(5);
  Get<IntSceneVariable>("Row").Set(6);
  EXPECT_EQ(list.writes, writes + 2);
  Named<IntGlobalVariable>("Empty").Set(7);
  EXPECT_EQ(list.writes, writes + 2) << "a handle is not a source";
}

TEST_F(VariablesTest, SetAlwaysNotifiesButACachedViewOnlyOnChange) {
  auto* seats = &Named<IntGlobalVariable>("Seats");
  int direct = Probe("Direct").writes, derived = Probe("Derived").writes;
  seats->Set(3);
  seats->Set(3);
  EXPECT_EQ(Probe("Direct").writes, direct + 2);
  EXPECT_EQ(Probe("Derived").writes, derived) << "the doubled value did not change";
  {
    auto guard = seats->OnChange.Suppress();
    seats->Set(7);
    seats->Set(8);
  }
  EXPECT_EQ(Probe("Direct").writes, direct + 3);
  EXPECT_EQ(Probe("Direct").shown, "8");
}

TEST_F(VariablesTest, DestroyedSubscribersAndSourcesAreLetGo) {
  auto* seats = &Named<IntGlobalVariable>("Seats");
  Find("Derived")->Destroy();
  Find("Row")->DestroyImmediate();
  rt->Frame(0.016f);
  seats->Set(11);
  EXPECT_EQ(Probe("Direct").shown, "11");
  rt->RemoveScene(*rt->FindScene("Test"));
  seats->Set(12);  // nobody left; must not touch the dead scene
  rt->Frame(0.016f);
}

namespace {
/// Destroys the object that holds its source, from inside the source's notification.
class Wrecker : public Binding {
 public:
  IntReference value;
  int calls = 0;
  void OnValueChanged() override {
    if (++calls == 2)
      if (auto* source = value.scene_.get()) source->object().DestroyImmediate();
  }

 protected:
  Sources EventSources() override { return {value}; }
};
}  // namespace

TEST(Variables, ADestroyInsideANotificationIsClean) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& s = rt.AddScene("T");
  s.Activate();
  Object& holder = s.Create("Holder");
  auto& var = holder.Add<IntSceneVariable>();
  Object& a = s.Create("A");
  a.SetActive(false);
  auto& wrecker = a.Add<Wrecker>();
  wrecker.value.UseScene(&var);
  auto& second = a.Add<Wrecker>();
  second.value.UseScene(&var);
  a.SetActive(true);
  var.Set(1);  // the first wrecker destroys the variable's object while the list is walked
  EXPECT_EQ(wrecker.calls, 2);
  rt.Frame(0.016f);
  a.SetActive(false);  // unsubscribing from a destroyed source is harmless
}

namespace {
struct Counter : IValueChangedListener {
  int calls = 0;
  void OnValueChanged() override { ++calls; }
};

/// Seats left: its seats and extra rows, less the seats taken, which it reads through a handle but does not
/// follow. The label is a plain setting.
class SeatsLeft : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_seats", seats)("_extraRows", extraRows)("_taken", taken)("_label", label); }
  IntReference seats;
  std::vector<IntReference> extraRows;
  Handle<IntGlobalVariable> taken;
  std::string label;

 protected:
  std::optional<int> Compute() override {
    int sum = seats.Value().value_or(0);
    for (auto& r : extraRows) sum += r.Value().value_or(0);
    return sum - (taken ? taken->Value().value_or(0) : 0);
  }
};
}  // namespace

TEST(Variables, AViewFollowsTheReferencesItDescribesAndNothingElse) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& seats = rt.assets().Create<IntGlobalVariable>("Seats");
  auto& taken = rt.assets().Create<IntGlobalVariable>("Taken");
  Scene& s = rt.AddScene("T");
  s.Activate();
  auto& row = s.Create("Row").Add<IntSceneVariable>();
  auto& view = s.Create("Left").Add<SeatsLeft>();
  view.seats.UseGlobal(&seats);
  view.extraRows.resize(2);
  view.extraRows[0].UseScene(&row);
  view.extraRows[1].UseConstant(4);
  view.taken = Handle<IntGlobalVariable>(&taken);
  seats.Set(10);
  row.Set(2);
  taken.Set(3);

  Counter counter;
  view.Subscribe(&counter);
  EXPECT_EQ(view.Value(), 13);
  EXPECT_EQ(seats.OnChange.NumSubscribers(), 1);
  EXPECT_EQ(row.OnChange.NumSubscribers(), 1) << "a reference in a described list is a source too";
  EXPECT_EQ(taken.OnChange.NumSubscribers(), 0) << "a handle is read, not followed";
  seats.Set(11);
  row.Set(1);
  EXPECT_EQ(counter.calls, 2);
  taken.Set(5);
  EXPECT_EQ(counter.calls, 2);

  view.object().DestroyImmediate();
  EXPECT_EQ(seats.OnChange.NumSubscribers(), 0) << "released what it took";
  EXPECT_EQ(row.OnChange.NumSubscribers(), 0);
}

namespace {
/// The names its source holds, kept (a cached view) or made anew at each read (a pass-through one).
template <class Base>
class NamesOf : public Base {
 public:
  void Describe(Fields& f) override { f("_names", names); }
  StringListReference names;
  int computes = 0;

 protected:
  typename Base::Val Compute() override {
    ++computes;
    auto n = names.Value();
    return n ? std::make_shared<std::vector<std::string>>(*n) : nullptr;
  }
};
struct KeptNames : NamesOf<View<StringListPayload, Component, policy::Compare>> {};
struct MadeNames : NamesOf<SceneStringListViewBase> {};
}  // namespace

// A read by reference takes a shared value where its source holds it, with no copy of its handle (two atomic counts
// a read): a variable's value, a cached view's result, a reference's constant. A value worked out at each read is
// written into the scratch the reader gives.
TEST(Variables, AReadByReferenceTakesTheValueWhereItsSourceHoldsIt) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& names = rt.assets().Create<StringListGlobalVariable>("Names");
  auto list = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Ada", "Bo"});
  names.Set(list);
  Scene& s = rt.AddScene("T");
  s.Activate();
  auto& kept = s.Create("Kept").Add<KeptNames>();
  auto& made = s.Create("Made").Add<MadeNames>();
  kept.names.UseGlobal(&names);
  made.names.UseGlobal(&names);

  StringListReference ref;
  StringListPayload::Val scratch;
  ref.UseGlobal(&names);
  EXPECT_EQ(ref.Read(scratch).get(), list.get());
  EXPECT_EQ(list.use_count(), 2) << "the test's and the variable's";
  ref.UseConstant(list);
  EXPECT_EQ(ref.Read(scratch).get(), list.get());
  EXPECT_FALSE(scratch) << "a constant is read where the reference holds it";

  ref.UseScene(&kept);
  const auto& first = ref.Read(scratch);
  const std::vector<std::string>* result = first.get();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(ref.Read(scratch).get(), result);
  EXPECT_EQ(first.use_count(), 1) << "the cached result, read twice, was copied to no reader";
  EXPECT_EQ(kept.computes, 1);
  EXPECT_FALSE(scratch);

  ref.UseScene(&made);
  const auto& fresh = ref.Read(scratch);
  EXPECT_EQ(&fresh, &scratch) << "worked out at the read, into the reader's scratch";
  EXPECT_EQ(*fresh, *list);
  EXPECT_EQ(made.computes, 1);
}
