// The registry of game-state parts: the document reads every declared part, and applying walks them in their
// phases, each after the parts it names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "backend/game_state.h"

using namespace tolva;
using namespace tolva::backend;

namespace {

// Exercises the registry that splits a game-state document into parts and applies them in order.
// Constructing a part registers it under its name and its destructor removes it again, so the
// tests declare local parts beside the game's own and leave nothing behind. They declare their
// parts first, then read a document and pass it to `ApplyGameState` with the fixture's receivers
// and version. The steps record their names in `applied`, which shows the order of the walk. Other
// tests ask `StateParts()` for the order directly, which is also where a bad order is refused.
class StatePartsTest : public ::testing::Test {
 protected:
  std::vector<std::string> applied;
  StateReceivers receivers;
  // Starts with a value so that a test can tell the three outcomes apart: replaced by the
  // document's version, kept, or cleared after a failure.
  std::optional<std::string> version = "old";
  IntGlobalVariable first, second;

  /// A part that notes the name of the variable it sets, when given.
  StatePart<std::optional<int32_t>>::Step Noting(std::string name) {
    // Notes the name before setting the variable, so a step appears in `applied` even when no
    // receiver of that name was given. Dereferencing the value relies on steps running only for
    // parts present in the document.
    return [this, name](auto& value, StateApply& a) {
      applied.push_back(name);
      a.Set<IntGlobalVariable>(name, *value);
    };
  }
  /// The place of a part that `Noting(name)` applies.
  static StatePlace Setting(std::string name, StatePhase phase = StatePhase::Game,
                            std::vector<std::string> after = {}) {
    // Declares the receiver along with the place, because a step that looks up a name or class it
    // did not declare fails with a logic error.
    return {.phase = phase, .after = std::move(after), .receives = {Receives<IntGlobalVariable>(std::move(name))}};
  }
  // Dereferences the parse result unchecked, so pass JSON that is known to be readable.
  FullGameState Doc(std::string_view json) { return *model::ReadRecord<FullGameState>(json); }

  /// The index of each part's name in the apply order.
  static std::map<std::string, size_t> Places() {
    std::map<std::string, size_t> at;
    // The right side of an assignment is evaluated first, so `at.size()` is taken before the new
    // key is inserted: the first part gets 0, the second 1. The numbers therefore match positions
    // in `StateParts()`, which the last test relies on.
    for (auto* p : StateParts()) at[p->Name()] = at.size();
    return at;
  }
};

TEST_F(StatePartsTest, PartsApplyByPhaseThenAfterWhatTheyNameThenByNameWhateverTheOrderOfDeclarationAndWire) {
  // By name alone this would run before testBravo; naming that part in `after` must win over the
  // alphabet.
  StatePart<std::optional<int32_t>> alpha{"testAlpha", Setting("Second", StatePhase::Game, {"testBravo"}),
                                          Noting("Second")};
  // First by name and first in the document, yet in the latest phase used here, so it has to come
  // last.
  StatePart<std::optional<int32_t>> last{"testAaa", Setting("Last", StatePhase::Addresses), Noting("Last")};
  StatePart<std::optional<int32_t>> bravo{"testBravo", Setting("First"), Noting("First")};
  StatePart<std::optional<int32_t>> absent{"testAbsent", Setting("Absent"), Noting("Absent")};
  StatePart<std::optional<int32_t>> zulu{"testZulu", Setting("Zulu", StatePhase::Account), Noting("Zulu")};
  receivers.Give("First", first);
  receivers.Give("Second", second);
  FullGameState gs = Doc(R"({"testAaa":4,"testAlpha":2,"stateVersion":"v1","testZulu":3,"testBravo":1})");
  ApplyGameState(gs, receivers, version);
  // The Account phase gives Zulu, the Game phase gives First and then Second because of the
  // `after`, and Addresses gives Last. Zulu and Last are noted although no such receivers were
  // given, and the absent part does not run.
  EXPECT_EQ(applied, (std::vector<std::string>{"Zulu", "First", "Second", "Last"}));
  EXPECT_EQ(first.Value(), 1);
  EXPECT_EQ(second.Value(), 2);
  EXPECT_EQ(version, "v1");
  EXPECT_EQ(gs[bravo], 1);
  EXPECT_FALSE(gs[absent]);
}

TEST_F(StatePartsTest, AMissingReceiverSkipsItsPartAndTheNextStillApply) {
  StatePart<std::optional<int32_t>> unreceived{"testUnreceived", SetsVariable<IntGlobalVariable>("NoSuchReceiver")};
  // "First" is given as an int variable, so looking it up as a bool one finds nothing, just as an
  // unknown name does. The chain of `after` puts both skipped parts ahead of the one that must
  // still apply.
  StatePart<std::optional<bool>> wrongType{
      "testWrongType", {.after = {"testUnreceived"}}, SetsVariable<BoolGlobalVariable>("First")};
  StatePart<std::optional<int32_t>> received{
      "testReceived", {.after = {"testWrongType"}}, SetsVariable<IntGlobalVariable>("Second")};
  receivers.Give("First", first);
  receivers.Give("Second", second);
  FullGameState gs = Doc(R"({"testUnreceived":1,"testWrongType":true,"testReceived":3})");
  ApplyGameState(gs, receivers, version);
  EXPECT_FALSE(first.Value());
  EXPECT_EQ(second.Value(), 3);
  EXPECT_EQ(version, "old");  // a document without a version keeps the one held
}

TEST_F(StatePartsTest, APartLooksUpOnlyTheReceiversItDeclaresOfTheirClass) {
  // The declaration names "Second"; the code looks up a misspelt name, then the declared name as another class.
  StatePart<std::optional<int32_t>> misspelt{"testMisspelt", Setting("Second"), Noting("Secnod")};
  StatePart<std::optional<bool>> otherClass{"testOtherClass", Setting("Second"),
                                            [](auto& v, StateApply& a) { a.Set<BoolGlobalVariable>("Second", *v); }};
  receivers.Give("Second", second);
  // Each document holds the field of one part, so the other part's step does not run and cannot
  // cause the error being checked.
  for (auto [json, part] : {std::pair{R"({"testMisspelt":1})", "testMisspelt"},
                            std::pair{R"({"testOtherClass":true})", "testOtherClass"}}) {
    FullGameState gs = Doc(json);
    try {
      ApplyGameState(gs, receivers, version);
      ADD_FAILURE() << json << " applied";
    } catch (const std::logic_error& e) {
      std::string what = e.what();
      // The message has to point at the source file of the declaration as well as name the part,
      // so the mistake can be found from the text alone.
      EXPECT_NE(what.find("state_parts_test.cpp:"), std::string::npos) << what;
      EXPECT_NE(what.find(std::string("part ") + part + " looks up"), std::string::npos) << what;
    }
  }
  // The lookup fails before anything is set, so the declared variable is untouched in both rounds.
  EXPECT_FALSE(second.Value());
}

TEST_F(StatePartsTest, AFailingPartForgetsTheVersionPassesTheFailureOnAndStopsTheWalk) {
  StatePart<std::optional<int32_t>> failing{"testFailing",
                                            [](auto&, StateApply&) { throw std::runtime_error("part failed"); }};
  StatePart<std::optional<int32_t>> after{"testFollowing", Setting("Second", StatePhase::Game, {"testFailing"}),
                                          Noting("Second")};
  FullGameState gs = Doc(R"({"stateVersion":"new","testFailing":1,"testFollowing":2})");
  EXPECT_THROW(ApplyGameState(gs, receivers, version), std::runtime_error);
  // Neither "old" nor "new" is right for a state that was applied halfway, so the version is
  // cleared.
  EXPECT_FALSE(version);
  EXPECT_TRUE(applied.empty());
}

TEST_F(StatePartsTest, AHoldLetsTheListenersHearOnceAfterTheLastPartOfItsPhase) {
  // On each call it also reads the other variable, which shows when the call came relative to the
  // part that sets that one. `other` must be assigned before subscribing.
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
  // Names the phase and finds the event whose listeners are held back. It returns null when the
  // receiver was not given, so there is then nothing to hold.
  StateHold hold{StatePhase::OwnTeam, [](StateApply& a) -> ValueChangedEvent* {
                   auto* v = a.Find<IntGlobalVariable>("First");
                   return v ? &v->OnChange : nullptr;
                 }};
  StatePart<std::optional<int32_t>> a{
      "testA", {.phase = StatePhase::OwnTeam}, SetsVariable<IntGlobalVariable>("First")};
  // Runs after testA by name within the same phase and adds to what that part set: 1 + 2 = 3.
  // Holding back the listeners must not hold back the value itself, which this step reads.
  StatePart<std::optional<int32_t>> b{"testB", Setting("First", StatePhase::OwnTeam), [](auto& v, StateApply& s) {
                                        auto* f = s.Find<IntGlobalVariable>("First");
                                        f->Set(*f->Value() + *v);
                                      }};
  StatePart<std::optional<int32_t>> c{"testC", SetsVariable<IntGlobalVariable>("Second")};
  FullGameState gs = Doc(R"({"testA":1,"testB":2,"testC":7})");
  ApplyGameState(gs, receivers, version);
  EXPECT_EQ(first.Value(), 3);
  // The variable was set twice, to 1 and then to 3, yet the listener hears once.
  EXPECT_EQ(heard.calls, 1);
  EXPECT_EQ(heard.seen, std::vector<int>{0});  // released before the first part past its phase
  // `first` belongs to the fixture and outlives the local listener, so the listener must be
  // removed before it goes.
  first.Unsubscribe(&heard);
}

TEST_F(StatePartsTest, ATakenNameAnUnknownOrLaterAfterAndACycleAreRefused) {
  StatePart<std::optional<int32_t>> one{"testOne"};
  // A taken name is refused in the constructor itself, unlike the bad orders below, which show
  // when the parts are asked for.
  EXPECT_THROW((StatePart<std::optional<int32_t>>{"testOne"}), std::logic_error);
  // Steps and parts share one set of names.
  EXPECT_THROW((StateStep{"testOne", {}, [](FullGameState&, StateApply&) {}}), std::logic_error);
  // True if asking for the order fails with a message containing `why`. An empty `why` matches any
  // message, so the closing call checks that no logic error is thrown at all.
  auto refused = [](const char* why) {
    try {
      StateParts();
    } catch (const std::logic_error& e) {
      return std::string(e.what()).find(why) != std::string::npos;
    }
    return false;
  };
  {
    // Each bad declaration sits in its own block, so it is gone before the next one is tried.
    StatePart<std::optional<int32_t>> unknown{"testUnknown", {.after = {"testNoSuchPart"}}};
    EXPECT_TRUE(refused("testUnknown comes after testNoSuchPart, which is no part"));
  }
  {
    // testOne was declared without a phase and so takes the default, which is later than Account.
    StatePart<std::optional<int32_t>> early{"testEarly", {.phase = StatePhase::Account, .after = {"testOne"}}};
    EXPECT_TRUE(refused("testEarly comes after testOne, of a later phase"));
  }
  {
    // Names testZ before it is declared. That is allowed, since the names are resolved when the
    // order is worked out: x waits for z, y for x and z for y.
    StatePart<std::optional<int32_t>> x{"testX", {.after = {"testZ"}}};
    StatePart<std::optional<int32_t>> y{"testY", {.after = {"testX"}}};
    StatePart<std::optional<int32_t>> z{"testZ", {.after = {"testY"}}};
    EXPECT_TRUE(refused("the afters of testX, testY, testZ go round in a cycle"));
  }
  EXPECT_FALSE(refused(""));  // the refused parts are gone with their declarations
}

TEST_F(StatePartsTest, TheGameDeclaresEachPartOnceInTheOrderThatMatters) {
  auto at = Places();
  std::set<std::string> wires;
  // Inserting a wire name a second time reports false, so two parts reading the same field fail
  // here. Parts without a wire name are left out.
  for (auto* p : StateParts())
    if (!p->Wire().empty()) EXPECT_TRUE(wires.insert(p->Wire()).second) << p->Wire();
  // Every part the backend sends today has its declaration.
  for (const char* w : {"user", "session", "team", "teamStats", "gearSlots", "banSetup", "tacticSetup", "players",
                        "tactics", "scrimOpponents", "league", "lastRewards", "features", "cdn"})
    EXPECT_TRUE(wires.count(w)) << w;
  // Compares places in the final order, so the relation may come from phase, `after` or name. Both
  // names are checked first, because indexing the map with a missing one would insert it at place
  // 0 and could let the comparison pass.
  auto before = [&](const std::string& a, const std::string& b) {
    EXPECT_TRUE(at.count(a) && at.count(b)) << a << ", " << b;
    EXPECT_LT(at[a], at[b]) << a << " applies after " << b;
  };
  before("user", "session");  // the session's listeners read the user
  // The team is completed from the stats and slots sent beside it; the setups, players and tactics then go into
  // the team it stored.
  for (const char* p : {"teamStats", "gearSlots"}) before(p, "team");
  for (const char* p : {"banSetup", "tacticSetup", "players", "tactics"}) before("team", p);
  // The own team's listeners hear once, after all of its parts.
  for (const char* p : {"team", "teamStats", "gearSlots", "banSetup", "tacticSetup", "players", "tactics"})
    EXPECT_EQ(StateParts()[at[p]]->Place().phase, StatePhase::OwnTeam) << p;
  // The timers take the deadlines of every part that leaves one.
  for (const char* p :
       {"dailyLoginReward", "gamingHouse", "players", "staff", "transferMarket", "conditionGain", "league"})
    before(p, "deadlines");
  before("deadlines", "features");
  EXPECT_EQ(StateParts().back()->Name(), "cdn");  // the content addresses, last
}

}  // namespace
