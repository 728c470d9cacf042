// The registry of game-state parts: the document reads every declared part, and applying walks them by step.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "backend/game_state.h"

using namespace tolva;
using namespace tolva::backend;

namespace {

// Steps far past the game's own, so that the game's parts stay absent around them.
constexpr int kFirst = 100'000;

class StatePartsTest : public ::testing::Test {
 protected:
  std::vector<std::string> applied;
  StateReceivers receivers;
  std::optional<std::string> version = "old";
  IntGlobalVariable first, second;

  /// A part that notes its name and sets the variable "Second" when given.
  StatePart<std::optional<int32_t>>::Step Noting(std::string name) {
    return [this, name](auto& value, StateApply& a) {
      applied.push_back(name);
      a.Set<IntGlobalVariable>(name, *value);
    };
  }
  FullGameState Doc(std::string_view json) { return *model::ReadRecord<FullGameState>(json); }
};

TEST_F(StatePartsTest, PartsApplyInTheOrderOfTheirStepsWhateverTheOrderOfDeclarationAndWire) {
  StatePart<std::optional<int32_t>> late{"testLate", kFirst + 20, Noting("Second")};
  StatePart<std::optional<int32_t>> early{"testEarly", kFirst + 10, Noting("First")};
  StatePart<std::optional<int32_t>> absent{"testAbsent", kFirst + 15, Noting("Absent")};
  receivers.Give("First", first);
  receivers.Give("Second", second);
  FullGameState gs = Doc(R"({"testLate":2,"stateVersion":"v1","testEarly":1})");
  ApplyGameState(gs, receivers, version);
  EXPECT_EQ(applied, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(first.Value(), 1);
  EXPECT_EQ(second.Value(), 2);
  EXPECT_EQ(version, "v1");
  EXPECT_EQ(gs[early], 1);
  EXPECT_FALSE(gs[absent]);
}

TEST_F(StatePartsTest, AMissingReceiverSkipsItsPartAndTheNextStillApply) {
  StatePart<std::optional<int32_t>> unreceived{"testUnreceived", kFirst + 10,
                                               SetsVariable<IntGlobalVariable>("NoSuchReceiver")};
  StatePart<std::optional<bool>> wrongType{"testWrongType", kFirst + 20, SetsVariable<BoolGlobalVariable>("First")};
  StatePart<std::optional<int32_t>> received{"testReceived", kFirst + 30, SetsVariable<IntGlobalVariable>("Second")};
  receivers.Give("First", first);
  receivers.Give("Second", second);
  FullGameState gs = Doc(R"({"testUnreceived":1,"testWrongType":true,"testReceived":3})");
  ApplyGameState(gs, receivers, version);
  EXPECT_FALSE(first.Value());
  EXPECT_EQ(second.Value(), 3);
  EXPECT_EQ(version, "old");  // a document without a version keeps the one held
}

TEST_F(StatePartsTest, AFailingPartForgetsTheVersionPassesTheFailureOnAndStopsTheWalk) {
  StatePart<std::optional<int32_t>> failing{"testFailing", kFirst + 10,
                                            [](auto&, StateApply&) { throw std::runtime_error("part failed"); }};
  StatePart<std::optional<int32_t>> after{"testAfter", kFirst + 20, Noting("Second")};
  FullGameState gs = Doc(R"({"stateVersion":"new","testFailing":1,"testAfter":2})");
  EXPECT_THROW(ApplyGameState(gs, receivers, version), std::runtime_error);
  EXPECT_FALSE(version);
  EXPECT_TRUE(applied.empty());
}

TEST_F(StatePartsTest, AHoldLetsTheListenersHearOnceAfterItsLastStep) {
  struct Counter : IValueChangedListener {
    int calls = 0;
    std::vector<int> seen;
    IntGlobalVariable* other = nullptr;
    void OnValueChanged() override { ++calls, seen.push_back(other->Value().value_or(0)); }
  } heard;
  heard.other = &second;
  first.Subscribe(&heard);
  receivers.Give("First", first);
  receivers.Give("Second", second);
  StateHold hold{kFirst + 10, kFirst + 30, [](StateApply& a) -> ValueChangedEvent* {
                   auto* v = a.Find<IntGlobalVariable>("First");
                   return v ? &v->OnChange : nullptr;
                 }};
  StatePart<std::optional<int32_t>> a{"testA", kFirst + 10, SetsVariable<IntGlobalVariable>("First")};
  StatePart<std::optional<int32_t>> b{"testB", kFirst + 20, [](auto& v, StateApply& s) {
                                        auto* f = s.Find<IntGlobalVariable>("First");
                                        f->Set(*f->Value() + *v);
                                      }};
  StatePart<std::optional<int32_t>> c{"testC", kFirst + 40, SetsVariable<IntGlobalVariable>("Second")};
  FullGameState gs = Doc(R"({"testA":1,"testB":2,"testC":7})");
  ApplyGameState(gs, receivers, version);
  EXPECT_EQ(first.Value(), 3);
  EXPECT_EQ(heard.calls, 1);
  EXPECT_EQ(heard.seen, std::vector<int>{0});  // released before the part past its last step
  first.Unsubscribe(&heard);
}

TEST_F(StatePartsTest, ATakenStepOrWireNameIsRefusedAndTheGameDeclaresEachOnce) {
  StatePart<std::optional<int32_t>> one{"testOne", kFirst + 10};
  EXPECT_THROW((StatePart<std::optional<int32_t>>{"testTwo", kFirst + 10}), std::logic_error);
  EXPECT_THROW((StatePart<std::optional<int32_t>>{"testOne", kFirst + 20}), std::logic_error);
  std::set<std::string> wires;
  for (auto* p : StateParts())
    if (!p->Wire().empty()) EXPECT_TRUE(wires.insert(p->Wire()).second) << p->Wire();
  // Every part the backend sends today has its declaration.
  for (const char* w : {"user", "session", "team", "teamStats", "gearSlots", "banSetup", "tacticSetup", "players",
                        "tactics", "scrimOpponents", "league", "lastRewards", "features", "cdn"})
    EXPECT_TRUE(wires.count(w)) << w;
}

}  // namespace
