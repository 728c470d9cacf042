// The model's members from YAML alone: widget lists of records, bindings that find their targets, the triggers
// that assemble their payloads.
#include <gtest/gtest.h>

#include <regex>

#include "engine/scene/runtime.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "model/vars/scrims.h"
#include "model/vars/staff.h"
#include "tests/engine/ui/scene_fixture.h"
#include "variables/events.h"
#include "variables/members.h"
#include "variables/widget_lists.h"

using namespace tolva;
using model::Ptr;

namespace {

// Callers have to name T, as it cannot be deduced from a braced list.
template <class T>
Ptr<std::vector<Ptr<T>>> ListOf(std::vector<Ptr<T>> items) {
  return std::make_shared<std::vector<Ptr<T>>>(std::move(items));
}

// Passing nullopt gives a player without a role, which the ordering test uses as its reserve.
Ptr<model::Player> PlayerIn(std::optional<std::string> role) {
  auto p = std::make_shared<model::Player>();
  p->currentRole = std::move(role);
  return p;
}

/// Collects what an event carries.
template <class T>
struct Heard : InternalGameEventListenerOf<T> {
  // The callback captures this, so a collector must stay where it was constructed for as long as
  // it is subscribed. Payloads that are shared pointers still refer to the sender's object.
  Heard() : InternalGameEventListenerOf<T>([this](const T& v) { values.push_back(v); }) {}
  std::vector<T> values;
};

}  // namespace

class VariablesSceneTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    // Fame starts at 2 while TransferMarket needs 3, so the offer list begins locked. Roster, Star
    // and the other empty variables are filled by the tests.
    const char* assets = R"(
Offers: {OfferListGlobalVariable: {}}
Fame: {IntGlobalVariable: {_initialValue: 2}}
Unlocks: {UnlockLevels: {levels: {TransferMarket: 3}}}
Tactics: {TacticConfigListGlobalVariable: {}}
Star: {PlayerGlobalVariable: {}}
Coach: {StaffGlobalVariable: {}}
Sword: {GearGlobalVariable: {}}
Roster: {TeamGlobalVariable: {}}
OpenDetails: {OpenPlayerDetailsEvent: {}}
OpenTactics: {OpenTacticsModalEvent: {}}
OfferOpened: {OfferEvent: {}}
Scout: {ScoutGearEvent: {}}
Day: {DateTimeEvent: {}}
)";
    // A "$" refers to an asset and an "@" to an object by its path. The Row templates start
    // inactive. Card carries variables and bindings on one object, so its bindings name no target,
    // while Equip has to name Slot because the variable sits there.
    const char* scene = R"(
- name: Market
  children:
    - name: Offers
      WidgetsFromOfferList:
        {_templateObject: "@Market/Offers/Row", _list: $Offers, _unlockID: TransferMarket, _unlockStates: $Unlocks,
         _ownTeamFameLevel: $Fame}
      children:
        - {name: Row, active: false, OfferSceneVariable: {}}
    - name: Tactics
      WidgetsFromTacticConfigList: {_templateObject: "@Market/Tactics/Row", _list: $Tactics, _limitToOne: true}
      children:
        - {name: Row, active: false, TacticConfigSceneVariable: {}}
    - name: Card
      PlayerSceneVariable: {}
      PlayerVariableBinding: {_input: $Star}
      StaffSceneVariable: {}
      StaffVariableBinding: {_staff: $Coach}
      OpenPlayerDetailsEventTrigger: {_team: $Roster, _player: "@Market/Card", _source: TransferMarket, _event: $OpenDetails}
      ScoutGearEventTrigger: {_event: $Scout}
      DateTimeEventTrigger: {_event: $Day}
    - name: Slot
      GearSceneVariable: {}
    - name: Equip
      GearVariableBinding: {_sourceGear: $Sword, _targetGear: "@Market/Slot"}
    - name: Offer
      OfferSceneVariable: {}
      OfferSourceEventTrigger: {_offer: "@Market/Offer", _source: TransferMarket, _event: $OfferOpened}
    - name: Plan
      OpenTacticsModalEventTrigger: {_phase: 2, _ownTactic: {tacticId: 7}, _event: $OpenTactics}
)";
    Load(scene, assets);
  }
  /// The elements the built rows under a list hold, in child order.
  template <class Var>
  std::vector<typename Var::Val> Rows(const char* list) {
    // Skips the template, which has the same name but is inactive, and rows marked for destruction
    // that are still among the children. A built row must carry the variable type asked for.
    std::vector<typename Var::Val> out;
    for (auto& c : Find(list)->Children())
      if (c->name == "Row" && c->ActiveSelf() && !c->PendingDestroy()) out.push_back(c->Get<Var>()->Value());
    return out;
  }
};

TEST_F(VariablesSceneTest, AnOfferListShowsItsRecordsOnlyWhileUnlocked) {
  auto a = std::make_shared<model::Offer>(), b = std::make_shared<model::Offer>();
  Named<OfferListGlobalVariable>("Offers").Set(ListOf<model::Offer>({a, b}));
  rt->Frame(0.016f);
  EXPECT_TRUE(Rows<OfferSceneVariable>("Market/Offers").empty()) << "fame 2 is below the 3 the feature needs";

  // Fame 3 meets the requirement of 3 exactly. The first row is there without a frame having run,
  // and the second follows in the next frame.
  Named<IntGlobalVariable>("Fame").Set(3);
  EXPECT_EQ(Rows<OfferSceneVariable>("Market/Offers"), (std::vector<Ptr<model::Offer>>{a})) << "one row at first";
  rt->Frame(0.016f);
  EXPECT_EQ(Rows<OfferSceneVariable>("Market/Offers"), (std::vector<Ptr<model::Offer>>{a, b})) << "by identity";

  // Falling below the level again has to remove rows that were already built, not just stop new
  // ones.
  Named<IntGlobalVariable>("Fame").Set(1);
  rt->Frame(0.016f);
  EXPECT_TRUE(Rows<OfferSceneVariable>("Market/Offers").empty());
}

TEST_F(VariablesSceneTest, ATacticListLimitedToOneShowsTheFirstOnly) {
  auto first = std::make_shared<model::TacticConfig>(), second = std::make_shared<model::TacticConfig>();
  Named<TacticConfigListGlobalVariable>("Tactics").Set(ListOf<model::TacticConfig>({first, second}));
  rt->Frame(0.016f);
  EXPECT_EQ(Rows<TacticConfigSceneVariable>("Market/Tactics"), (std::vector<Ptr<model::TacticConfig>>{first}));
}

TEST_F(VariablesSceneTest, BindingsWriteTheTargetOnTheirObjectOrTheWiredOne) {
  // The variables are read right after they are set, with no frame in between, so a binding has to
  // write at the moment its source changes.
  auto star = PlayerIn("TOP");
  auto coach = std::make_shared<model::Staff>();
  auto sword = std::make_shared<model::Gear>();
  Named<PlayerGlobalVariable>("Star").Set(star);
  Named<StaffGlobalVariable>("Coach").Set(coach);
  Named<GearGlobalVariable>("Sword").Set(sword);
  EXPECT_EQ(Find("Market/Card")->Get<PlayerSceneVariable>()->Value(), star);
  EXPECT_EQ(Find("Market/Card")->Get<StaffSceneVariable>()->Value(), coach);
  EXPECT_EQ(Find("Market/Slot")->Get<GearSceneVariable>()->Value(), sword);

  // Deactivating the object disables its bindings as well. The null set afterwards does not
  // arrive, and the old player stays.
  Find("Market/Card")->SetActive(false);
  Named<PlayerGlobalVariable>("Star").Set(nullptr);
  EXPECT_EQ(Find("Market/Card")->Get<PlayerSceneVariable>()->Value(), star) << "a disabled binding writes nothing";
}

TEST_F(VariablesSceneTest, PlayerDetailsOpenOnTheRosterOrderedByRole) {
  // The roster is deliberately out of order. Sorting by role must give top, jungler, support, and
  // the player without a role goes last.
  auto sup = PlayerIn("SUPPORT"), top = PlayerIn("TOP"), reserve = PlayerIn(std::nullopt), jng = PlayerIn("JUNGLER");
  auto team = std::make_shared<model::Team>();
  team->players = ListOf<model::Player>({sup, reserve, top, jng});
  Heard<OpenPlayerDetailsEvent::Args> heard;
  Named<OpenPlayerDetailsEvent>("OpenDetails").Subscribe(&heard);
  auto* trigger = Find("Market/Card")->Get<OpenPlayerDetailsEventTrigger>();

  trigger->Invoke();
  EXPECT_TRUE(heard.values.empty()) << "no team, nothing raised";

  Named<TeamGlobalVariable>("Roster").Set(team);
  // The trigger reads its player from Card, so setting Star reaches it through the binding on that
  // object.
  Named<PlayerGlobalVariable>("Star").Set(jng);
  trigger->Invoke();
  // A copy has the same content but another address. The lookup goes by identity, so the index
  // becomes -1 while the event is still raised.
  Named<PlayerGlobalVariable>("Star").Set(std::make_shared<model::Player>(*jng));
  trigger->Invoke();

  ASSERT_EQ(heard.values.size(), 2u);
  std::vector<Ptr<model::Player>> pages;
  for (auto& page : heard.values[0].data) {
    EXPECT_EQ(page.team, team);
    pages.push_back(page.player);
  }
  EXPECT_EQ(pages, (std::vector<Ptr<model::Player>>{top, jng, sup, reserve}));
  // Counts from 0 in the sorted pages: top is 0 and the jungler is 1, although he was last in the
  // roster.
  EXPECT_EQ(heard.values[0].currentDataIndex, 1);
  EXPECT_EQ(heard.values[0].source, PlayerScoutedSource::TransferMarket);
  EXPECT_EQ(heard.values[1].currentDataIndex, -1) << "an equal but distinct player is not on the pages";
  // The collector is a local of this test while the event belongs to the fixture and lives longer,
  // so it has to be unsubscribed first.
  Named<OpenPlayerDetailsEvent>("OpenDetails").Unsubscribe(&heard);
}

TEST_F(VariablesSceneTest, TriggersAssembleOrStampTheirPayloads) {
  Heard<std::shared_ptr<OpenTacticsModalEvent::Args>> tactics;
  Heard<OfferPayload::Val> offers;
  Heard<ScoutGearEvent::Args> scouts;
  Heard<DateTime> days;
  Named<OpenTacticsModalEvent>("OpenTactics").Subscribe(&tactics);
  Named<OfferEvent>("OfferOpened").Subscribe(&offers);
  Named<ScoutGearEvent>("Scout").Subscribe(&scouts);
  Named<DateTimeEvent>("Day").Subscribe(&days);

  // Phase 2 and tactic 7 come straight from the scene text. The enemy tactic and the details flag
  // are not given there, which shows the defaults.
  Find("Market/Plan")->Get<OpenTacticsModalEventTrigger>()->Invoke();
  ASSERT_EQ(tactics.values.size(), 1u);
  auto& args = *tactics.values[0];
  EXPECT_EQ(args.phase, 2);
  EXPECT_EQ(args.currentPhaseTactic->tacticId, 7);
  EXPECT_EQ(args.enemyPhaseTactic, nullptr) << "no opponent tactic";
  EXPECT_FALSE(args.detailsOnly) << "an empty flag counts as false";

  // The offer trigger passes on the very object the variable holds and writes its source into it,
  // so the change is visible to whoever shares the offer.
  auto offer = std::make_shared<model::Offer>();
  Find("Market/Offer")->Get<OfferSceneVariable>()->Set(offer);
  Find("Market/Offer")->Get<OfferSourceEventTrigger>()->Invoke();
  EXPECT_EQ(offers.values, (std::vector<Ptr<model::Offer>>{offer}));
  EXPECT_EQ(offer->source, static_cast<int32_t>(OfferScoutedSource::TransferMarket)) << "the holder sees the stamp";

  // Neither team nor gear is wired on Card, and the event is raised all the same with both null.
  // Listeners of this event have to cope with that.
  Find("Market/Card")->Get<ScoutGearEventTrigger>()->Invoke();
  ASSERT_EQ(scouts.values.size(), 1u);
  EXPECT_EQ(scouts.values[0].team, nullptr);
  EXPECT_EQ(scouts.values[0].gear, nullptr);

  // A DateTime has no null to stand for "nothing", so without a source the trigger throws before a
  // listener is called.
  EXPECT_THROW(Find("Market/Card")->Get<DateTimeEventTrigger>()->Invoke(), std::logic_error);
  EXPECT_TRUE(days.values.empty()) << "a bare date cannot be raised empty";

  Named<OpenTacticsModalEvent>("OpenTactics").Unsubscribe(&tactics);
  Named<OfferEvent>("OfferOpened").Unsubscribe(&offers);
  Named<ScoutGearEvent>("Scout").Unsubscribe(&scouts);
  Named<DateTimeEvent>("Day").Unsubscribe(&days);
}

TEST(VideoRequestEventTest, TransactionIdsAreFileTimeThenTheUser) {
  std::string id = VideoRequestEvent::GenerateTransactionId(42);
  std::smatch m;
  // The whole id has to match: digits, an underscore, then the user id 42. The digits are captured
  // for the check below.
  ASSERT_TRUE(std::regex_match(id, m, std::regex(R"((\d+)_42)"))) << id;
  // The time counts steps of 100 nanoseconds, so it needs a 64-bit conversion; the bound is the
  // start of 2020.
  EXPECT_GT(std::stoll(m[1]), 132223104000000000) << "after 2020 counted from 1601";
}

TEST(ModelMembersTest, ScenesCanNameEveryMemberAndOnlyThose) {
  // Scene files refer to types by these names, so one that is missing from the registry could not
  // be created from a scene.
  for (const char* name :
       {"TeamEvent", "TeamEventTrigger", "StaffEventTrigger", "ShopBuyEvent", "ShopBuyEventTrigger",
        "OpponentListDataEvent", "OpponentListEventListener", "RewardSceneVariableBinding", "StaffVariableBinding",
        "MessageIconVariableBinding", "StatModMapVariableBinding", "OpenTacticsModalEventListener",
        "VideoRequestEventListener", "WidgetsFromPlayerProficiencyList", "UnlockLevels"})
    EXPECT_NE(Registry::Get().Find(name), nullptr) << name;
  // Similar names must not be taken for granted: the opponent list has a listener but no trigger,
  // and staff has a variable binding while team has none.
  for (const char* name : {"OpponentListEventTrigger", "OpponentListEvent", "TeamVariableBinding"})
    EXPECT_EQ(Registry::Get().Find(name), nullptr) << name;
}
