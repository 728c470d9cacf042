/*
 * Drives the unlock rules, the badge groups, the opponent stack and the header state through
 * assets created in a Runtime with a manual clock. For the unlock tests the fixture binds rules
 * and guard to one feature list: SetList hands features to the guard, the rules judge them against
 * the team's and the house's levels, and the guard's reactions are recorded as ids and infoboxes.
 * Tests that need further assets create them in the same store and subscribe their listeners
 * before acting, so that the counts cover the whole sequence.
 */
#include "shell/unlocks/unlocks.h"

#include <gtest/gtest.h>

#include "engine/core/scheduler.h"
#include "engine/scene/runtime.h"
#include "model/model_vars.h"
#include "model/vars/house.h"
#include "shell/context/context.h"
#include "shell/cta/cta.h"
#include "shell/header/header.h"

using namespace tolva;

namespace {

// Builds a handle from the address of an object the asset store already holds. Badge tests name
// the base type, as in H<CTA>(item), so that items of different classes fit into one list.
template <class T>
Handle<T> H(T& x) {
  return Handle<T>(&x);
}

// The stored state flag and the required levels are set independently, so a test can make them
// disagree. A level left at 0 holds nothing back: READY asks for league 0 and house 0 and is
// unlockable although the house has no rooms.
model::Ptr<model::UnlockableFeature> Feature(std::string id, bool state, int fame, int league = 0, int house = 0) {
  auto f = std::make_shared<model::UnlockableFeature>();
  f->feature = std::move(id);
  f->state = state;
  f->condition = std::make_shared<model::UnlockableFeatureConditions>();
  f->condition->fameLevel = fame;
  f->condition->leagueLevel = league;
  f->condition->gamingHouseLevel = house;
  return f;
}

// The runtime must stay the first member, because the references below it are initialised in
// declaration order from its asset store.
struct UnlockFixture : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
  AssetStore& assets = rt.assets();
  UnlockableFeatureListGlobalVariable& list = assets.Create<UnlockableFeatureListGlobalVariable>("Unlocks");
  TeamGlobalVariable& team = assets.Create<TeamGlobalVariable>("Team");
  GamingHouseGlobalVariable& house = assets.Create<GamingHouseGlobalVariable>("House");
  UnlockableStates& rules = assets.Create<UnlockableStates>("Rules");
  UnlockSystem& guard = assets.Create<UnlockSystem>("Guard");
  std::vector<std::string> sent, passed;
  std::vector<model::Ptr<model::InfoboxConfig>> infoboxes;
  // Dereferences the id without a check, so the passed event has to carry a value in these tests.
  InternalGameEventListenerOf<std::optional<std::string>> onPassed{[this](auto& id) { passed.push_back(*id); }};
  InternalGameEventListenerOf<model::Ptr<model::InfoboxConfig>> onInfobox{[this](auto& c) { infoboxes.push_back(c); }};

  // Sets the levels the expectations are computed from: fame 5, league 2 and a house without
  // rooms. The feature list is left unset on purpose, since one test depends on that.
  void SetUp() override {
    rules._unlockables.UseGlobal(&list);
    rules._ownTeam.UseGlobal(&team);
    rules._gamingHouse.UseGlobal(&house);
    guard._unlockableFeatures = H(list);
    guard._unlockableStates = H(rules);
    guard._unlockPassedEvent = H(assets.Create<StringEvent>("Passed"));
    guard._openInfoboxEvent = H(assets.Create<InfoboxConfigEvent>("Infobox"));
    guard._unlockPassedEvent->Subscribe(&onPassed);
    guard._openInfoboxEvent->Subscribe(&onInfobox);
    // Stands in for the real confirmation call. The co_return makes the lambda a coroutine, so it
    // can return a Task although it awaits nothing.
    guard.sendConfirmation = [this](const std::string& id) -> Task<void> {
      sent.push_back(id);
      co_return;
    };
    auto t = std::make_shared<model::Team>();
    t->fame = std::make_shared<model::Fame>();
    t->fame->level = 5;
    t->primaryLeagueLevel = 2;
    team.Set(t);
    auto h = std::make_shared<model::GamingHouse>();
    // The room list exists but is empty, so a feature that needs house level 1 stays locked.
    h->rooms = std::make_shared<std::vector<model::Ptr<model::GamingHouseRooms>>>();
    house.Set(h);
  }
  // Goes through the guard rather than setting the list variable directly, so guard and rules work
  // on the same features. A second call within a test replaces the earlier list.
  void SetList(std::vector<model::Ptr<model::UnlockableFeature>> features) {
    guard.SetUnlockables(std::make_shared<std::vector<model::Ptr<model::UnlockableFeature>>>(std::move(features)));
  }
};

}  // namespace

TEST_F(UnlockFixture, PredicatesFollowStateAndCondition) {
  // With fame 5, READY (5) is reached and LOCKED (9) is not. STALE is flagged as unlocked but
  // needs 9: it is then neither unlocked nor unlockable nor locked, and the guard still refuses
  // it. NOPE is not in the list and counts as unlocked.
  SetList({Feature("OPEN", true, 3), Feature("READY", false, 5), Feature("LOCKED", false, 9), Feature("STALE", true, 9),
           Feature("OFFICE", false, 0, 0, 1)});
  struct Row {
    const char* id;
    bool unlocked, unlockable, locked, unlockedOrUnlockable, guardRefuses;
  };
  for (Row r : {Row{"OPEN", true, false, false, true, false}, Row{"READY", false, true, false, true, false},
                Row{"LOCKED", false, false, true, false, true}, Row{"STALE", false, false, false, false, true},
                Row{"NOPE", true, false, false, true, false}, Row{"OFFICE", false, false, true, false, true}}) {
    EXPECT_EQ(rules.IsUnlocked(r.id), r.unlocked) << r.id;
    EXPECT_EQ(rules.IsUnlockable(r.id), r.unlockable) << r.id;
    EXPECT_EQ(rules.IsLockedAndNotUnlockable(r.id), r.locked) << r.id;
    EXPECT_EQ(rules.IsUnlockedOrUnlockable(r.id), r.unlockedOrUnlockable) << r.id;
    // Comes after the plain predicates because this call also acts: for READY it sends a
    // confirmation. The false argument keeps refusals from opening an infobox.
    EXPECT_EQ(guard.CheckForLockedID(r.id, false), r.guardRefuses) << r.id;
  }
  EXPECT_TRUE(infoboxes.empty()) << "no message was asked for";
  EXPECT_EQ(sent, (std::vector<std::string>{"READY"})) << "the unlockable one is confirmed once";
}

// SetList is not called here, so the rules see no list at all, and the answers must match those
// for an id that is missing from a list.
TEST_F(UnlockFixture, WithoutAListEverythingIsOpen) {
  EXPECT_TRUE(rules.IsUnlocked("X"));
  EXPECT_TRUE(rules.IsUnlockedOrUnlockable("X"));
  EXPECT_FALSE(rules.IsUnlockable("X") || rules.IsLockedAndNotUnlockable("X"));
  EXPECT_EQ(rules.GetConditionName("X"), "");
  EXPECT_FALSE(guard.CheckForLockedID("X"));
}

TEST_F(UnlockFixture, LockedInfoboxNamesTheFirstConditionAndBothLevelsMustHold) {
  // Both requirements are unmet, fame 9 against 5 and league 4 against 2, yet the text keys name
  // fame alone. The second argument of CheckForLockedID is left out, which here means that an
  // infobox is opened.
  SetList({Feature("SHOP", false, 9, 4)});
  EXPECT_TRUE(guard.CheckForLockedID("SHOP"));
  ASSERT_EQ(infoboxes.size(), 1u);
  EXPECT_EQ(*infoboxes[0]->titleLoca, "Popup/Locked/Title/FameLevel");
  EXPECT_EQ(*infoboxes[0]->contentLoca, "Popup/Locked/Content/FameLevel");
  EXPECT_EQ(infoboxes[0]->titleParams, infoboxes[0]->contentParams);
  EXPECT_EQ(infoboxes[0]->titleParams->at("LEVEL").text, "9");
  // The league is passed as a localisation key built from the required level 4, even though the
  // message is about fame.
  EXPECT_EQ(infoboxes[0]->titleParams->at("LEAGUE_NAME").text, "Object/LeagueLevel/4/Name");

  SetList({Feature("SHOP", false, 5, 4)});  // fame met, league not
  EXPECT_TRUE(rules.IsLockedAndNotUnlockable("SHOP"));
  // Both features are within the team's fame of 5, but asking for level 3 leaves out B at 4: the
  // argument decides, not the team's own level.
  SetList({Feature("A", false, 3), Feature("B", false, 4)});
  EXPECT_EQ(rules.GetUnlockableFeatureByFameLevel(3), (std::vector<std::string>{"A"}));
}

TEST_F(UnlockFixture, OpeningAParentConfirmsItsUnlockableSubFeatures) {
  // All three need fame 1 and are not yet flagged, so they are unlockable. The passed event
  // carries the parent alone, while confirmations go out for the parent first and then for its sub
  // features.
  SetList({Feature("TASKS", false, 1), Feature("DAILY_TASKS", false, 1), Feature("WEEKLY_TASKS", false, 1)});
  guard.CheckForLocked("TASKS");
  EXPECT_EQ(passed, (std::vector<std::string>{"TASKS"}));
  EXPECT_EQ(sent, (std::vector<std::string>{"TASKS", "DAILY_TASKS", "WEEKLY_TASKS"}));
}

TEST_F(UnlockFixture, UnlocksModalOpensOncePerLevelUpUntilClosed) {
  SetList({Feature("A", false, 6)});
  auto& modal = assets.Create<IntEvent>("OpenUnlocks");
  guard._openUnlocksRewardModal = H(modal);
  int opened = 0;
  InternalGameEventListenerOf<std::optional<int32_t>> onOpen{[&](auto&) { ++opened; }};
  modal.Subscribe(&onOpen);
  // The tasks are kept in variables so that they live on while the frames below run. Both ask for
  // level 6 before the modal was closed, and together they may open it once.
  Task<void> first = guard.CheckForNewUnlocks(6);
  Task<void> second = guard.CheckForNewUnlocks(6);
  // Twenty frames of 0.05 advance the manual clock by one second, which gives the pending tasks
  // time to finish.
  for (int i = 0; i < 20; ++i) rt.Frame(0.05f);
  EXPECT_EQ(opened, 1);
  guard.UnlocksModalClosed();
  // The counter is cumulative: one opening from before plus one for level 6 after the close makes
  // 2. Level 7 adds none, as no feature in the list needs it.
  Task<void> third = guard.CheckForNewUnlocks(6);
  Task<void> none = guard.CheckForNewUnlocks(7);
  for (int i = 0; i < 20; ++i) rt.Frame(0.05f);
  EXPECT_EQ(opened, 2);
}

// ---- badges ---------------------------------------------------------------------------------------------------------

TEST_F(UnlockFixture, GroupsSumTheirItemsUnlessTheirFeatureIsLocked) {
  auto& item = assets.Create<CTAItem>("Item");
  auto& runtime = assets.Create<RuntimeCTA>("Runtime");
  auto& group = assets.Create<CTAGroup>("Group");
  auto& outer = assets.Create<CTAGroup>("Outer");
  group.items = {H<CTA>(item), H<CTA>(runtime), H<CTA>(outer)};  // a cycle back through the outer group
  outer.items = {H<CTA>(group)};
  int notified = 0;
  // A local struct cannot use the test's local variables, so it reaches the counter through a
  // pointer that must be set before the first notification.
  struct Counter : IValueChangedListener {
    int* n;
    void OnValueChanged() override { ++*n; }
  } counter;
  counter.n = &notified;
  // Listens on the outermost group alone, so a count here proves that a change in a leaf travelled
  // through the inner group.
  outer.Subscribe(&counter);

  // Repeating a state is no change. One activation plus the three distinct ids a, b and c gives 4
  // notifications and a count of 4; the second "c" and the unknown "zz" add nothing.
  item.SetActive(true);
  item.SetActive(true);
  for (auto id : {"a", "b", "c", "c"}) runtime.Add(id);
  runtime.Remove("zz");
  EXPECT_EQ(notified, 4) << "one per change, passed up through both groups";
  EXPECT_EQ(group.Count(), 4);
  EXPECT_EQ(outer.Count(), 4);
  // Without an id the question is whether anything is active; with an id it is about that one.
  EXPECT_TRUE(runtime.IsActive(std::nullopt));
  EXPECT_FALSE(runtime.IsActive(std::string("d")));

  {
    // The batch lasts until the closing brace, so one clear and five adds raise the total by one,
    // from 4 to 5.
    auto batch = runtime.BatchEdit();
    runtime.Clear();
    for (auto id : {"1", "2", "3", "4", "5"}) runtime.Add(id);
  }
  EXPECT_EQ(notified, 5);
  runtime.Clear();
  runtime.Clear();
  EXPECT_EQ(notified, 7) << "a clear always notifies";

  // The lock is looked up by id. INBOX needs fame 99 and brings the sum to 0, while an id missing
  // from the list counts as open. The 1 that is left is the active item, as the runtime badge was
  // cleared.
  group.checkUnlock = true;
  group.unlockableStates = H(rules);
  group.unlockID = "INBOX";
  SetList({Feature("INBOX", false, 99)});
  EXPECT_EQ(group.Count(), 0);
  group.unlockID = "UNKNOWN";
  EXPECT_EQ(group.Count(), 1);
}

// ---- context stacks -------------------------------------------------------------------------------------------------

TEST_F(UnlockFixture, StacksPushPopAndReplaceOnTop) {
  auto& stack = assets.Create<TeamListGlobalVariable>("Opponents");
  auto& context = assets.Create<ContextSystem>("Context");
  context._opponentTeamContextStack = H(stack);
  int notified = 0;
  struct Counter : IValueChangedListener {
    int* n;
    void OnValueChanged() override { ++*n; }
  } counter;
  counter.n = &notified;
  stack.Subscribe(&counter);
  auto a = std::make_shared<model::Team>(), b = std::make_shared<model::Team>(), x = std::make_shared<model::Team>();

  context.ReplaceOpponentTeam(x);
  EXPECT_EQ(*stack.Value(), (std::vector<model::Ptr<model::Team>>{x})) << "replace on nothing starts the stack";
  context.PopOpponentTeam();
  context.PushOpponentTeam(a);
  context.PushOpponentTeam(b);
  // The top of the stack is index 0, so pushing a and then b gives {b, a}.
  EXPECT_EQ(*stack.Value(), (std::vector<model::Ptr<model::Team>>{b, a}));
  // Keeps the raw address to show that replacing changes the top element in place instead of
  // building a new list.
  auto* array = stack.Value().get();
  context.ReplaceOpponentTeam(x);
  EXPECT_EQ(stack.Value().get(), array) << "replace writes into the same array";
  EXPECT_EQ(*stack.Value(), (std::vector<model::Ptr<model::Team>>{x, a}));
  context.PopOpponentTeam();
  context.PopOpponentTeam();
  // Taken before the pop on the empty stack, so that this single call can be checked on its own.
  int before = notified;
  context.PopOpponentTeam();
  EXPECT_EQ(notified, before) << "an empty pop does not notify";
  // Two replaces, two pushes and three pops that removed something make 7. Replacing notifies even
  // when it reuses the array.
  EXPECT_EQ(notified, 7);
  EXPECT_TRUE(stack.Value()->empty());
}

// ---- header ---------------------------------------------------------------------------------------------------------

TEST_F(UnlockFixture, HeaderStateFollowsTheFirstRuleThatHolds) {
  Object& header = rt.AddScene("Main").Create("Header");
  auto& m = header.Add<HeaderStateMediator>();
  auto match = std::make_shared<model::MatchMetadata>();
  auto opponent = std::make_shared<model::Team>();
  struct Row {
    bool tutorial, tutorialActive, scrim, hasMatch, inProgress, setup, opponent;
    HeaderState expected;
  };
  using S = HeaderState;
  int rows = 0;
  // Several inputs hold at once in most rows, so the table fixes the precedence. A tutorial wins
  // over a running scrim, a running match wins over the scrim preview, and without a match neither
  // setup nor an opponent matters.
  for (Row r : {Row{true, false, true, true, true, false, false, S::TutorialUpcoming},
                Row{true, true, false, false, false, false, false, S::TutorialActive},
                Row{false, false, true, true, true, false, false, S::MatchActive},
                Row{false, false, true, true, false, false, false, S::ScrimPreview},
                Row{false, false, false, false, false, true, true, S::NoMatch},
                Row{false, false, false, true, false, true, true, S::MatchUpcomingInSetup},
                Row{false, false, false, true, false, false, true, S::MatchUpcoming}}) {
    m.HasTutorialMatch.UseConstant(r.tutorial);
    m.IsTutorialMatchActive.UseConstant(r.tutorialActive);
    m.HasScrimMatch.UseConstant(r.scrim);
    // The mediator derives "in progress" from the phase: Mid1 counts as running and Ended does
    // not.
    match->currentPhase = r.inProgress ? model::MatchPhaseId::Mid1 : model::MatchPhaseId::Ended;
    m.CurrentMatch.UseNothing();
    // Asset names get a running number, M1 to M7, so each row has a variable of its own, which is
    // filled before the mediator is bound to it.
    auto& var = assets.Create<MatchMetadataGlobalVariable>("M" + std::to_string(++rows));
    var.Set(r.hasMatch ? match : nullptr);
    m.CurrentMatch.UseGlobal(&var);
    m._isInMatchSetup = r.setup;
    m.currentOponent.UseConstant(r.opponent ? opponent : nullptr);
    EXPECT_EQ(m.GetRequiredState(), r.expected) << static_cast<int>(r.expected);
  }
}

TEST_F(UnlockFixture, HeaderScoutsTheOtherSideOfTheOwnTeam) {
  Object& header = rt.AddScene("Main").Create("Header");
  auto& m = header.Add<HeaderStateMediator>();
  auto& scout = assets.Create<TeamDescriptorEvent>("Scout");
  m.scoutTeamEvent = H(scout);
  std::vector<model::Ptr<model::TeamDescriptor>> scouted;
  InternalGameEventListenerOf<model::Ptr<model::TeamDescriptor>> onScout{[&](auto& t) { scouted.push_back(t); }};
  scout.Subscribe(&onScout);
  auto own = std::make_shared<model::Team>(), other = std::make_shared<model::Team>();
  own->teamId = 7;
  other->teamId = 8;
  auto match = std::make_shared<model::MatchMetadata>();
  match->teamRed = own;
  match->teamBlue = other;
  auto& current = assets.Create<MatchMetadataGlobalVariable>("Current");
  m.CurrentMatch.UseGlobal(&current);
  m.ownTeam.UseConstant(own);
  // The variable is bound but still holds no match, so nothing may be raised.
  m.ShowRedTeamScreen();
  EXPECT_TRUE(scouted.empty()) << "no match: a warning only";
  current.Set(match);
  m.ShowRedTeamScreen();
  ASSERT_EQ(scouted.size(), 1u);
  EXPECT_EQ(scouted[0], other);
  // Swaps the sides inside the match object without setting the variable again, so the method has
  // to read the sides at the time of the call. Despite its name it sends whichever team is not the
  // own one.
  std::swap(match->teamRed, match->teamBlue);
  m.ShowRedTeamScreen();
  EXPECT_EQ(scouted.back(), other) << "own team blue: the red team";
}
