// The lineup and seen requests, and the player card, slot card, stat bar and small proficiency list built from the
// game's own templates and assets.
#include <gtest/gtest.h>

#include "backend/endpoints.h"
#include "engine/scene/runtime.h"
#include "match/prep/players/player_cards.h"
#include "match/prep/players/setup_system.h"
#include "model/model_vars.h"
#include "tests/game_scene.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/rules/shipped_rules.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;
using model::Ptr;
using tolva::testing::MakePlayer;
using tolva::testing::MakeTeam;
using tolva::testing::ShippedCatalogue;

// ---- set-up requests ---------------------------------------------------------------------------------------------

class SetupSystemTest : public test::AnalyticsFixture {
 protected:
  // The system is built by hand, so its analytics, own team and current match are connected here
  // to variables that the tests can set directly.
  void SetUp() override {
    AnalyticsFixture::SetUp();
    sys._analyticsSystem = Handle<AnalyticsSystem>(&system);
    sys._ownTeam.UseGlobal(&own);
    sys._currentMatch.UseGlobal(&current);
    // Stands in for the backend: the request is recorded before any refusal, so a refused one
    // still shows up in sent. It never suspends, so the calls under test finish before they
    // return.
    sys.send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      if (auto* swap = dynamic_cast<backend::SetupSwapRequest*>(r.get()))
        sent.push_back("swap " + std::to_string(swap->body.value));
      if (auto* seen = dynamic_cast<backend::PlayerSeenRequest*>(r.get()))
        sent.push_back("seen " + std::to_string(seen->body.value));
      if (refuse) throw std::runtime_error("backend said no");
      co_return;
    };
    // Top 11, Mid 12, and the reserve 21 whose role proficiency is Mid.
    own.Set(MakeTeam(5, {MakePlayer(11, "TOP", "TOP"), MakePlayer(12, "MID", "MID"), MakePlayer(21, "", "MID")}));
  }
  // Turns the outcome of a finished task into a bool. An exception thrown inside the coroutine is
  // kept in the task and comes out at Result, so that is the call inside the try.
  bool Run(Task<void> t) {
    EXPECT_TRUE(t.IsDone());
    try {
      t.Result();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  SetupSystem sys;
  TeamGlobalVariable own;
  std::vector<std::string> sent;
  bool refuse = false;
};

// Reserve 21 has no active role, so the slot comes from the role proficiency, Mid. Player 12 holds
// that slot and is therefore reported as the one who leaves.
TEST_F(SetupSystemTest, ASwapSendsTheReserveAndReportsTheSlotItTakesAndWhoLeavesIt) {
  auto match = std::make_shared<model::MatchMetadata>();
  match->matchId = 40;
  match->type = "SEASON_GROUP";
  // Just the red side is filled in, and its UniqueId is what the event has to name as the
  // opponent.
  match->teamRed = MakeTeam(9, {});
  current.Set(match);
  EXPECT_TRUE(Run(sys.MoveToActivePlayers(21)));
  EXPECT_EQ(sent, (std::vector<std::string>{"swap 21"}));
  auto events = Events("matchprep_change_click");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["matchprep_change_category"], "Lineup");
  EXPECT_EQ(events[0]["player_position"], "Mid");
  EXPECT_EQ(events[0]["swap_player_uid_old"].as_string(), "12");  // 64-bit values travel as text
  EXPECT_EQ(events[0]["swap_player_uid_new"].as_string(), "21");
  EXPECT_EQ(events[0]["match_uid"].as_string(), "40");
  EXPECT_EQ(events[0]["opponent_team_descriptor"].as_string(), match->teamRed->UniqueId());
}

// The event is reported after the request has succeeded, so a refusal leaves no trace in analytics
// while the caller still gets the exception.
TEST_F(SetupSystemTest, ARefusedSwapFailsItsCallerAndReportsNothingAndNoMatchOrRoleHolderIsNoFailure) {
  refuse = true;
  EXPECT_FALSE(Run(sys.MoveToActivePlayers(21)));
  EXPECT_TRUE(Events("matchprep_change_click").empty());

  // Without a current match and with nobody in the role, the swap still goes out and reports 0 as the old id.
  refuse = false;
  // The reserve's role is now Jungler and nobody active plays it, so there is no old player to
  // name.
  own.Set(MakeTeam(5, {MakePlayer(21, "", "JUNGLER")}));
  EXPECT_TRUE(Run(sys.MoveToActivePlayers(21)));
  auto events = Events("matchprep_change_click");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["swap_player_uid_old"].as_string(), "0");
  // Without a match the field is left out altogether, unlike the old player's id, which is sent as
  // 0.
  EXPECT_FALSE(events[0].contains("match_uid"));
  EXPECT_EQ(events[0]["opponent_team_descriptor"], "none");

  EXPECT_TRUE(Run(sys.PlayerSeen(7)));
  // The list already holds the two swaps from above, the refused one included, so the last entry
  // is the one to look at.
  EXPECT_EQ(sent.back(), "seen 7");
}

// ---- cards ------------------------------------------------------------------------------------------------------

class PlayerCardTest : public tolva::testing::GameSceneTest {
 protected:
  // The cards come from the game's templates and use the game's own SetupSystem; its send is
  // replaced so that no request leaves the test.
  void SetUp() override {
    GameSceneTest::SetUp();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(ShippedCatalogue());
    setup = &game->Get<SetupSystem>("SetupSystem");
    // The request is recorded at once, but its task stays open until the test completes answer.
    // That leaves room to change the card between the click and the reply.
    setup->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      if (auto* seen = dynamic_cast<backend::PlayerSeenRequest*>(r.get())) seenSent.push_back(seen->body.value);
      co_await answer.task();
    };
    game->Get<OpenPlayerDetailsEvent>("OpenPlayerDetails").Subscribe(&opened);
  }
  // The listener belongs to the fixture and the event to the game's assets, so it is taken off
  // through game before the base class tears down.
  void TearDown() override {
    game->Get<OpenPlayerDetailsEvent>("OpenPlayerDetails").Unsubscribe(&opened);
    GameSceneTest::TearDown();
  }
  // The YAML can override fields of the template, such as cta and source. One frame runs before
  // the card is handed out, so the tests call Set on a widget that has already been through a
  // frame.
  PlayerCardWI& Card(const char* yaml = "{use: PlayerCard}") {
    Object& o = game->Library().Build(ParseYaml(yaml, "test.yaml"), *root);
    rt->Frame(1 / 60.f);
    return *o.Get<PlayerCardWI>();
  }
  Object& Child(PlayerCardWI& card, const char* path) { return *card.object().Find(path); }

  SetupSystem* setup = nullptr;
  // A completion can be finished once, so a test that needs a second answer assigns a new one
  // before the next click.
  Completion<void> answer;
  std::vector<int32_t> seenSent;
  std::vector<OpenPlayerDetailsArgs> openedArgs;
  InternalGameEventListenerOf<OpenPlayerDetailsArgs> opened{
      [this](const OpenPlayerDetailsArgs& a) { openedArgs.push_back(a); }};
};

// The filled state needs both a player and a team; if either is null the card falls back to its
// empty state, and a click on it does nothing.
TEST_F(PlayerCardTest, ACardShowsItsPlayerAndWithoutPlayerOrTeamItsEmptyState) {
  PlayerCardWI& card = Card();
  auto team = MakeTeam(5, {MakePlayer(11, "", "SUPPORT")});
  Ptr<model::Player> p = team->players->at(0);
  p->name = "Ilse";
  p->condition = 80;
  p->playBonus = 0;
  card.Set(p, team, false);
  EXPECT_TRUE(Child(card, "FilledState").ActiveSelf());
  EXPECT_FALSE(Child(card, "EmptyState").ActiveSelf());
  EXPECT_EQ(card._playerName->Shown(), "Ilse");
  // The expected power comes from the player's own calculation, so the check is about the sprite
  // prefix and the right player, not about the formula.
  EXPECT_EQ(card._playerPower->text, "<sprite name=AttackPower> " + std::to_string(p->GetPowerLevel(nullptr, true)));
  // A reserve shows its role proficiency.
  EXPECT_EQ(card._role->LastUsedAddress(), "Champions/Role/Atlas[Ico_Position_Sup]");
  // Condition is a percentage from the model and the bar's fill a fraction, so 80 becomes 0.8.
  EXPECT_FLOAT_EQ(card._condition->_fillImage->fillAmount, 0.8f);

  p->proficiencies->clear();  // neither a role nor a role proficiency: no role icon
  card.Set(p, team, false);
  EXPECT_EQ(card._role->LastUsedAddress(), "");

  card.Set(nullptr, team, false);
  EXPECT_FALSE(Child(card, "FilledState").ActiveSelf());
  EXPECT_TRUE(Child(card, "EmptyState").ActiveSelf());
  // The player is valid here, but without a team the card still counts as empty.
  card.Set(p, nullptr, false);
  EXPECT_TRUE(Child(card, "EmptyState").ActiveSelf());
  card.OnClick();  // an empty card opens nothing
  EXPECT_TRUE(openedArgs.empty());
}

// The card compares the shown team's id with the own team, 5, and the displayed opponent, 9. Team
// 7 is neither and gets the neutral colour. A reserve is neutral too unless reserves are to be
// coloured, and keeping the original colour wins even for an active player of the own team.
TEST_F(PlayerCardTest, TheBorderTakesTheColourOfTheTeamItShows) {
  auto& own = game->Get<TeamGlobalVariable>("OwnTeam");
  auto& displayed = game->Get<TeamListGlobalVariable>("OpponentTeamContextStack");
  own.Set(MakeTeam(5, {}));
  auto opponent = MakeTeam(9, {});
  displayed.Set(std::make_shared<std::vector<Ptr<model::Team>>>(1, opponent));
  const Color ownColor = *game->Library().ThemeColor("own");
  const Color opponentColor = *game->Library().ThemeColor("opponent");
  const Color neutral = *game->Library().ThemeColor("line");
  struct Case {
    int32_t teamId;
    const char* role;
    bool colorReserves, keepOriginal;
    Color expected;
  } cases[] = {
      {5, "TOP", false, false, ownColor}, {9, "TOP", false, false, opponentColor}, {7, "TOP", false, false, neutral},
      {5, "", false, false, neutral},     {5, "", true, false, ownColor},          {5, "TOP", false, true, neutral},
  };
  PlayerCardWI& card = Card();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.teamId) + " " + c.role);
    // Both switches are set before Set, because that is the call that colours the border.
    card._colorReservesBorder = c.colorReserves;
    card._keepOriginalColor = c.keepOriginal;
    auto team = MakeTeam(c.teamId, {MakePlayer(1, c.role, "TOP")});
    card.Set(team->players->at(0), team, false);
    EXPECT_EQ(card._teamBorder->color, c.expected);
  }
}

// The click spans a request, and the reply can replace the team while it is under way. The page is
// therefore looked up by player id in the team the card shows afterwards, not by the object that
// was clicked.
TEST_F(PlayerCardTest, AnUnseenPlayerIsMarkedSeenThenOpensOnTheTeamsPagesFoundById) {
  PlayerCardWI& card = Card("{use: PlayerCard, cta: true, source: MatchSetup}");
  // The players are listed as 12, 11, 21, which is not role order, so an index taken from this
  // list would be 0 and not the expected 1.
  auto team = MakeTeam(5, {MakePlayer(12, "MID", "MID"), MakePlayer(11, "TOP", "TOP"), MakePlayer(21, "", "BOTTOM")});
  card.Set(team->players->at(0), team, false);
  EXPECT_TRUE(Child(card, "Cta").ActiveSelf());
  card.OnClick();
  EXPECT_EQ(seenSent, (std::vector<int32_t>{12}));
  EXPECT_TRUE(openedArgs.empty());  // waits for the answer

  // The answer's game state replaces the team and its player objects before the click goes on.
  auto fresh = MakeTeam(5, {MakePlayer(12, "MID", "MID"), MakePlayer(11, "TOP", "TOP"), MakePlayer(21, "", "BOTTOM")});
  // The new objects hold the same ids as the old ones, but this time player 12 is marked as seen,
  // which also hides the card's Cta.
  fresh->players->at(0)->seen = true;
  card.Set(fresh->players->at(0), fresh, false);
  answer.SetResult();
  // The waiting click goes on during a frame, not inside SetResult.
  rt->Frame(1 / 60.f);
  ASSERT_EQ(openedArgs.size(), 1u);
  EXPECT_FALSE(Child(card, "Cta").ActiveSelf());
  const OpenPlayerDetailsArgs& args = openedArgs[0];
  ASSERT_EQ(args.data.size(), 3u);
  EXPECT_EQ(args.data[0].player->playerId, 11);  // by role: Top, Mid, then the reserve
  // The pages run 11 (Top), 12 (Mid), 21 (reserve), so clicked player 12 is at index 1.
  EXPECT_EQ(args.currentDataIndex, 1);
  EXPECT_EQ(args.data[1].team, fresh);
  EXPECT_EQ(args.source, PlayerScoutedSource::MatchSetup);

  // A seen player opens at once, without a request.
  card.OnClick();
  // Still one request after two clicks: the first was sent for the unseen player, the second
  // opened directly.
  EXPECT_EQ(seenSent.size(), 1u);
  EXPECT_EQ(openedArgs.size(), 2u);
}

// Two ways for a click to end without an event: the request fails, or it succeeds when the card is
// no longer active.
TEST_F(PlayerCardTest, AClickWhoseSeenRequestFailsOrWhoseCardClosesMeanwhileOpensNothing) {
  PlayerCardWI& card = Card("{use: PlayerCard, cta: true}");
  auto team = MakeTeam(5, {MakePlayer(11, "TOP", "TOP")});
  card.Set(team->players->at(0), team, false);
  card.OnClick();
  answer.SetException(std::make_exception_ptr(std::runtime_error("backend said no")));
  rt->Frame(1 / 60.f);
  EXPECT_TRUE(openedArgs.empty());

  // The player was never marked as seen, so the second click sends a request again and needs an
  // unfinished completion to wait on.
  answer = Completion<void>();
  card.OnClick();
  // The card is switched off while the request is open; the successful answer that follows must
  // not open the details any more.
  card.object().SetActive(false);
  answer.SetResult();
  rt->Frame(1 / 60.f);
  EXPECT_TRUE(openedArgs.empty());
}

TEST_F(PlayerCardTest, ASlotCardShowsTheRolesPlayerOrTheReserveAtItsPlaceElseItsEmptyState) {
  auto& own = game->Get<TeamGlobalVariable>("OwnTeam");
  // Reserve slots count from 0. With two reserves, slot 0 would be player 31, slot 1 is player 30
  // and slot 2 has nobody, so R2 shows its empty state.
  Object& row = game->Library().Build(ParseYaml(R"({children: [
      {name: Jng, use: PlayerSlotCard, role: Jng},
      {name: R1, use: PlayerSlotCard, reserveSlot: 1},
      {name: R2, use: PlayerSlotCard, reserveSlot: 2}]})",
                                                "test.yaml"),
                                      *root);
  // The cards go through their first frame before the own team is set, so what they show below
  // comes from reacting to that change.
  rt->Frame(1 / 60.f);
  // The reserves go by role proficiency, then id: 31 (Top), 30 (Mid).
  own.Set(MakeTeam(5, {MakePlayer(10, "JUNGLER", "JUNGLER"), MakePlayer(30, "", "MID"), MakePlayer(31, "", "TOP")}));
  auto shown = [&](const char* name) { return row.Find(name)->Get<PlayerCardWI>()->Player(); };
  ASSERT_NE(shown("Jng"), nullptr);
  EXPECT_EQ(shown("Jng")->playerId, 10);
  ASSERT_NE(shown("R1"), nullptr);
  EXPECT_EQ(shown("R1")->playerId, 30);
  EXPECT_EQ(shown("R2"), nullptr);
  EXPECT_TRUE(row.Find("R2/EmptyState")->ActiveSelf());
}

// The fill takes the fraction itself, while the colour band is looked up by percent: 0.75 fills
// three quarters and uses the band for 75.
TEST_F(PlayerCardTest, TheStatBarTakesTheBandOfItsPercentAndShowsANonNumberAsZero) {
  Object& o = game->Library().Build(ParseYaml("{use: PlayerStatBar}", "test.yaml"), *root);
  rt->Frame(1 / 60.f);
  auto& bar = *o.Get<TeamStatsDisplayWI>();
  auto& bands = game->Get<TeamStatsColorValues>("PlayerStatColours");
  bar.Set(0.75f, "Icons/Atlas[Ico_Condition]");
  EXPECT_FLOAT_EQ(bar._fillImage->fillAmount, 0.75f);
  EXPECT_EQ(bar._fillImage->color, bands.EntryFor(75).colorFill);
  EXPECT_EQ(bar._icon->LastUsedAddress(), "Icons/Atlas[Ico_Condition]");
  // Zero divided by zero gives NaN, which compares false with every number, so an ordinary range
  // check would not catch it. The bar has to turn it into 0 for both the fill and the band.
  bar.Set(0.f / 0.f, "Icons/Atlas[Ico_Condition]");
  EXPECT_FLOAT_EQ(bar._fillImage->fillAmount, 0.f);
  EXPECT_EQ(bar._fillImage->color, bands.EntryFor(0).colorFill);
}

// The proficiencies go in as 12, MAGE, 3, 999 and come out as MAGE, 3, 12, 999. Champions are
// ordered as numbers; as text, "12" would come before "3". The role proficiency from MakePlayer
// takes no slot, so four slots are used and the fifth is hidden.
TEST_F(PlayerCardTest, TheSmallListShowsClassesFirstThenChampionsByNumberAndHidesSpareSlots) {
  Object& o = game->Library().Build(ParseYaml("{use: PlayerProficiencyListSmall}", "test.yaml"), *root);
  rt->Frame(1 / 60.f);
  auto& list = *o.Get<PlayerProficiencyListSmallWI>();
  auto p = MakePlayer(1, "", "TOP");
  using T = model::PlayerProficiencyType;
  p->proficiencies->push_back(model::PlayerProficiency::Make(T::CHAMPION, "12"));
  p->proficiencies->push_back(model::PlayerProficiency::Make(T::CLASS, "MAGE"));
  p->proficiencies->push_back(model::PlayerProficiency::Make(T::CHAMPION, "3"));
  p->proficiencies->push_back(model::PlayerProficiency::Make(T::CHAMPION, "999"));  // not in the catalogue
  list.Set(p);
  auto slot = [&](int i) { return list._playerProficiencySmallWIs[i].get(); };
  EXPECT_EQ(slot(0)->_championClassIcon->LastUsedAddress(), "Champions/Class/Atlas[Ico_Class_MAGE]");
  EXPECT_EQ(slot(0)->_championIcon->LastUsedAddress(), "");
  EXPECT_EQ(slot(1)->_championIcon->LastUsedAddress(), "Match/MatchWorld/Atlas[Map_Champ_3]");
  EXPECT_EQ(slot(2)->_championIcon->LastUsedAddress(), "Match/MatchWorld/Atlas[Map_Champ_12]");
  // A champion the catalogue doesn't know keeps its slot but gets no icon, so the slot is active
  // with an empty address.
  EXPECT_EQ(slot(3)->_championIcon->LastUsedAddress(), "");
  EXPECT_TRUE(slot(3)->object().ActiveSelf());
  EXPECT_FALSE(slot(4)->object().ActiveSelf());

  // A null player is ignored and does not clear the list, so the slots filled before stay visible.
  list.Set(nullptr);  // changes nothing
  EXPECT_TRUE(slot(3)->object().ActiveSelf());
}
