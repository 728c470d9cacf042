// Scouting: the modal's players panel and its opponent context, the system that opens it, the team panels, and
// the scouting reports with their snapshots.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "match/prep/scouting/scouting.h"
#include "match/prep/scouting/scouting_system.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_scouting.h"
#include "tests/game_assets.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/rules/shipped_rules.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;
using model::Ptr;
using tolva::testing::MakePlayer;
using tolva::testing::MakeTeam;

namespace {

/// A team of five fielded players (ids 1 to 5) and `reserves` reserves (ids 11 ...).
Ptr<model::Team> FullTeam(int32_t id, int reserves) {
  // The ids are the same for every team built here, so tests tell teams apart by team id or
  // pointer. The order counts too: index 1 is the jungler, and the first five entries fill the
  // fielded cards P0 to P4.
  auto t = MakeTeam(id, {MakePlayer(1, "TOP", "TOP"), MakePlayer(2, "JUNGLER", "JUNGLER"), MakePlayer(3, "MID", "MID"),
                         MakePlayer(4, "BOTTOM", "BOTTOM"), MakePlayer(5, "SUPPORT", "SUPPORT")});
  // Reserves follow the fielded five and have no current role; two reserves get the ids 11 and 12.
  for (int i = 0; i < reserves; ++i) t->players->push_back(MakePlayer(11 + i, "", "MID"));
  return t;
}

// The fixture runs the real scouting modal in a scene on a manual clock, with team 7 as the own
// team. Most tests skip the scouting system: Scout stores a team as the current opponent and calls
// Opened itself, and the test then reads the cards, captions and opponent stack that result. The
// heading test goes through the system and its events instead, and so needs frames to pass.
class ScoutingModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = rt->AddScene("S");
    s.Activate();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(tolva::testing::ShippedCatalogue());
    // The same team object is kept in own and in the global variable, so players a test adds to
    // own later are seen by the modal as well.
    own = FullTeam(7, 0);
    game->Get<TeamGlobalVariable>("OwnTeam").Set(own);
    modal = &game->Library().Instantiate("ScoutingModal", s.Root());
    rt->Frame(1 / 60.f);
    wi = modal->Find("Frame/Panel")->Get<ScoutingModalWI>();
  }
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  // Paths are relative to the scouting panel inside the modal. The part has to exist, because the
  // result of Find is dereferenced directly.
  Object& Part(const char* path) { return *modal->Find(std::string("Frame/Panel/ScoutingPanelWI/") + path); }
  PlayerCardWI& Card(const char* path) { return *Part(path).Get<PlayerCardWI>(); }
  // Gives the depth of the stack; a variable without a list counts as 0.
  size_t OpponentStack() {
    auto s = game->Get<TeamListGlobalVariable>("OpponentTeamContextStack").Value();
    return s ? s->size() : 0;
  }
  // The team is stored before Opened is called, since Opened takes no argument and works from the
  // stored opponent.
  void Scout(Ptr<model::Team> team) {
    game->Get<TeamGlobalVariable>("CurrentScoutingOpponent").Set(std::move(team));
    wi->Opened();
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  Ptr<model::Team> own;
  Object* modal = nullptr;
  ScoutingModalWI* wi = nullptr;
};

// A team other than the own one is pushed on the opponent stack while the modal is open and takes
// the red name in the head. The cards follow the roster's order: ids 1 to 5 on the fielded cards,
// then 11 on the first reserve card.
TEST_F(ScoutingModalTest, AnOpponentIsTheDetailViewsOpponentWhileOpenAndItsCardsFillFromItsRoster) {
  auto opponent = FullTeam(9, 1);
  Scout(opponent);
  EXPECT_EQ(OpponentStack(), 1u);
  EXPECT_TRUE(Part("Head/RedTeamName").ActiveSelf());
  EXPECT_FALSE(Part("Head/BlueTeamName").ActiveSelf());
  EXPECT_EQ(Part("Head/RedTeamName").Get<Label>()->Shown(), "Team 9");
  EXPECT_EQ(Card("Fielded/Cards/P0").Player()->playerId, 1);
  EXPECT_EQ(Card("Fielded/Cards/P4").Player()->playerId, 5);
  // One reserve for three reserve cards: one filled, two empty.
  EXPECT_EQ(Card("Reserves/Cards/R0").Player()->playerId, 11);
  EXPECT_EQ(Card("Reserves/Cards/R1").Player(), nullptr);
  EXPECT_TRUE(Part("Reserves/Cards/R2/EmptyState").ActiveSelf());

  wi->Closed();
  wi->Closed();  // closing twice pops once
  EXPECT_EQ(OpponentStack(), 0u);
}

TEST_F(ScoutingModalTest, TheOwnTeamPushesNothingAndMoreReservesThanCardsOrNoPlayersAtAllBreakNothing) {
  // An entry of another view lies on the stack beforehand. As scouting the own team pushes
  // nothing, the depth has to stay 1 through both opening and closing.
  auto below = FullTeam(3, 0);
  game->Get<TeamListGlobalVariable>("OpponentTeamContextStack")
      .Set(std::make_shared<std::vector<Ptr<model::Team>>>(1, below));
  own->players->push_back(MakePlayer(31, "", "TOP"));
  // The own team now has five reserves, 31 and 40 to 43, for three cards. R0 takes 31, R1 takes 40
  // and R2 takes 41, while 42 and 43 get no card.
  for (int i = 0; i < 4; ++i) own->players->push_back(MakePlayer(40 + i, "", "SUPPORT"));
  Scout(own);
  EXPECT_EQ(OpponentStack(), 1u);
  EXPECT_TRUE(Part("Head/BlueTeamName").ActiveSelf());
  EXPECT_TRUE(Part("Head/OwnCaption").ActiveSelf());
  EXPECT_EQ(Card("Reserves/Cards/R2").Player()->playerId, 41);
  wi->Closed();
  ASSERT_EQ(OpponentStack(), 1u);  // the view beneath keeps its opponent
  EXPECT_EQ(game->Get<TeamListGlobalVariable>("OpponentTeamContextStack").Value()->at(0), below);

  auto empty = MakeTeam(9, {});
  // MakeTeam gives an empty list; here the list itself is null, so the panel has nothing to
  // iterate over and must still show the note and the empty cards.
  empty->players = nullptr;
  Scout(empty);
  EXPECT_TRUE(Part("NoPlayers").ActiveSelf());
  EXPECT_TRUE(Part("Fielded/Cards/P0/EmptyState").ActiveSelf());
  EXPECT_TRUE(Part("Reserves/Cards/R0/EmptyState").ActiveSelf());
}

// Both panels are given a team first and then null. Null must leave the last text standing instead
// of clearing it or failing.
TEST_F(ScoutingModalTest, TeamPanelsWithoutATeamOrAValueKeepWhatTheyShow) {
  auto& power = *modal->Find("Frame/Panel/ScoutingPanelWI/Facts/Power/TeamPowerWI")->Get<TeamPowerWI>();
  power.Set(FullTeam(9, 0));
  const std::string shown = power._powerText->text;
  // If the text were empty, the comparison after Set(nullptr) would prove nothing.
  EXPECT_NE(shown, "");
  power.Set(nullptr);
  EXPECT_EQ(power._powerText->text, shown);

  auto& teamplay = *modal->Find("Frame/Panel/ScoutingPanelWI/Facts/Teamplay")->Get<TeamplayPanelWI>();
  auto team = FullTeam(9, 0);
  // With the same bonus of 40 on all five players, the team's figure is 40 as well.
  for (auto& p : *team->players) p->playBonus = 40;
  // No call to Opened and no frame follows, so the panel has to react to the variable's change by
  // itself.
  game->Get<TeamGlobalVariable>("CurrentScoutingOpponent").Set(team);
  EXPECT_EQ(teamplay._valueText->text, "40%");
  game->Get<TeamGlobalVariable>("CurrentScoutingOpponent").Set(nullptr);
  EXPECT_EQ(teamplay._valueText->text, "40%");
}

// The heading is written as the modal comes on show: a second scouting, opened over the stored team, heads the
// modal with that team and not with the first one.
TEST_F(ScoutingModalTest, TheHeadingNamesEachScoutedTeamsCoachAndTagEvenWhenTheTagIsEmpty) {
  auto& system = game->Get<TeamScoutingSystem>("TeamScoutingSystem");
  // Requests finish at once and without a response, so the scouting goes on with the team it was
  // given.
  system.send = [](std::shared_ptr<backend::TolvaHttpRequest>) -> Task<void> { co_return; };
  auto& coach = *modal->Find("Frame/Panel/HeaderScoutedTeamWI");
  for (auto [tag, shown] : {std::pair{"NFX", "Mira Vale (NFX)"}, std::pair{"", "Juno Park ()"}}) {
    auto team = FullTeam(9, 0);
    // The tag is a C string, so *tag is its first character, which is zero for the empty tag. The
    // coach therefore changes with the tag, and a heading left over from the first round would not
    // match in the second.
    team->coachName = std::string(*tag ? "Mira Vale" : "Juno Park");
    team->tag = std::string(tag);
    // The task is kept in a local variable so that it outlives the frames run below.
    Task<void> scouting = system.ScoutAsync(team);
    // Sixty frames of 1/60 s give the opening about one second on the manual clock. The same time
    // is given to the closing, so the second round starts from a closed modal.
    for (int i = 0; i < 60; ++i) rt->Frame(1 / 60.f);
    EXPECT_EQ(coach.Get<Label>()->text, shown);
    game->Get<GlobalGameEvent>("CloseScoutingModal").Invoke();
    for (int i = 0; i < 60; ++i) rt->Frame(1 / 60.f);
  }
}

// ---- the system and the reports -------------------------------------------------------------------------------

class ScoutingReportTest : public test::AnalyticsFixture {
 protected:
  // The scouting system is wired by hand to variables and events that are members of this fixture,
  // so tests can read what it stores and raises without loading the game's assets. The base SetUp
  // runs first, before its analytics system is given the own team.
  void SetUp() override {
    AnalyticsFixture::SetUp();
    system._team.UseGlobal(&own);
    // Team 7 is the own team for the reports; scouted teams with another id count as opponents.
    own.Set(FullTeam(7, 0));
    sys._analyticsSystem = Handle<AnalyticsSystem>(&system);
    sys._currentScoutedTeam = Handle<TeamGlobalVariable>(&scouted);
    sys._openScoutingModalEvent = Handle<GlobalGameEvent>(&open);
    sys._scoutedTeamGearSlots = Handle<TeamGearSlotsGlobalVariable>(&gearSlots);
    sys._showcase = Handle<ShowcaseGlobalVariable>(&showcase);
    sys._openAlertModalEvent = Handle<AlertModalDataEvent>(&alert);
    sys._closeAlertModalEvent = Handle<GlobalGameEvent>(&closeAlert);
    sys._openGearInfoEvent = Handle<GearEvent>(&gearInfo);
    open.Subscribe(&opened);
    alert.Subscribe(&alerts);
    gearInfo.Subscribe(&gearsShown);
    // Stands in for the backend. A showcase request is counted before the refusal is decided, so a
    // refused one counts too. The throw happens inside the coroutine and therefore reaches the
    // caller through the task's result, not from the call itself.
    sys.send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      if (dynamic_cast<backend::ShowcaseScoutRequest*>(r.get())) ++showcases;
      if (refuse) throw std::runtime_error("backend said no");
      co_return;
    };
  }
  // The listeners are taken off while they and the events still exist; as later members, they
  // would be destroyed before the events.
  void TearDown() override {
    open.Unsubscribe(&opened);
    alert.Unsubscribe(&alerts);
    gearInfo.Unsubscribe(&gearsShown);
  }
  TeamScoutingSystem sys;
  TeamGlobalVariable own, scouted;
  TeamGearSlotsGlobalVariable gearSlots;
  ShowcaseGlobalVariable showcase;
  GlobalGameEvent open, closeAlert;
  AlertModalDataEvent alert;
  GearEvent gearInfo;
  int opens = 0, showcases = 0;
  bool refuse = false;
  // Runs inside the open event, so a test can record what the variables hold at the very moment
  // the modal would read them.
  std::function<void()> onOpen;
  std::vector<std::string> alertTitles;
  std::vector<Ptr<model::Gear>> gearShown;
  InternalGameEventListener opened{[this] {
    ++opens;
    if (onOpen) onOpen();
  }};
  // Data or a title that is missing is recorded as an empty string, so each alert still adds one
  // entry to the list.
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts{[this](const std::shared_ptr<AlertModalData>& d) {
    alertTitles.push_back(d && d->title ? d->title->text.value_or("") : "");
  }};
  InternalGameEventListenerOf<Ptr<model::Gear>> gearsShown{
      [this](const Ptr<model::Gear>& g) { gearShown.push_back(g); }};
};

TEST_F(ScoutingReportTest, AScoutingOpensAfterTheShowcaseAnswersAndReportsEachRoleAndFiveReservePlaces) {
  auto opponent = FullTeam(9, 2);
  // Without the second player the roster has four fielded players and two reserves. The report
  // must still name the jungle place, as "{}", and likewise the reserve places 03 to 05.
  opponent->players->erase(opponent->players->begin() + 1);  // nobody in the jungle
  refuse = true;
  Task<void> failed = sys.ScoutAsync(opponent);
  ASSERT_TRUE(failed.IsDone());
  EXPECT_THROW(failed.Result(), std::runtime_error);
  // The refusal comes before the team is stored and the event raised, so a failed scouting leaves
  // no trace in either.
  EXPECT_EQ(scouted.Value(), nullptr);
  EXPECT_EQ(opens, 0);

  refuse = false;
  Task<void> done = sys.ScoutAsync(opponent);
  EXPECT_TRUE(done.IsDone());
  // One request from the refused attempt and one from this attempt.
  EXPECT_EQ(showcases, 2);
  EXPECT_EQ(scouted.Value(), opponent);
  EXPECT_EQ(opens, 1);
  auto events = Events("team_scouted_client");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["scouted_user_category"], "Opponent");
  // ScoutAsync was called without a source, and the report then says MatchSetup.
  EXPECT_EQ(events[0]["scouting_source"], "MatchSetup");
  EXPECT_EQ(events[0]["scouting_player_data_jng"], "{}");
  EXPECT_NE(events[0]["scouting_player_data_top"], "{}");
  EXPECT_NE(events[0]["scouting_player_data_res02"], "{}");
  EXPECT_EQ(events[0]["scouting_player_data_res03"], "{}");
  EXPECT_EQ(events[0]["scouting_player_data_res05"], "{}");
}

// A tap elsewhere names a team by a preview (a fixture's opponent): its showcase, then the team are fetched, and
// it is scouted with the tap's source; without a descriptor nothing is asked and the player is told.
TEST_F(ScoutingReportTest, ATeamNamedByAPreviewIsFetchedThenScoutedWithItsSource) {
  auto fetched = FullTeam(9, 0);
  std::vector<std::string> asked;
  // Each request is logged by name in the order sent, but just the team request gets a response;
  // the showcase goes unanswered and the scouting must still continue.
  sys.send = [&](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
    asked.push_back(r->Name());
    if (auto* get = dynamic_cast<backend::TeamGetRequest*>(r.get())) {
      get->response = std::make_shared<backend::TeamGetRequest::Response>();
      get->response->team = fetched;
    }
    co_return;
  };
  // Without a preview there is no team to ask for: no request goes out, one alert is raised and
  // the modal stays closed.
  sys.ScoutTeam(nullptr);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(alertTitles, (std::vector<std::string>{"Modal/Error/NoOpponent/Title"}));
  EXPECT_EQ(opens, 0);

  auto preview = std::make_shared<model::TeamPreview>();
  preview->teamId = 9;
  // The preview carries its source as a plain number; the report turns it back into the name
  // "Fixtures".
  preview->source = static_cast<int32_t>(TeamScoutedSource::Fixtures);
  sys.ScoutTeam(preview);
  EXPECT_EQ(asked, (std::vector<std::string>{"ShowcaseScoutRequest", "TeamGetRequest"}));
  EXPECT_EQ(scouted.Value(), fetched);
  EXPECT_EQ(opens, 1);
  auto events = Events("team_scouted_client");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["scouting_source"], "Fixtures");
}

// A bot is asked for by its bot id with the team id it came with; the modal opens only once the showcase, the gear
// and the team are stored, so what it reads as it opens is the new team's.
TEST_F(ScoutingReportTest, ABotIsAskedForByItsIdsAndTheModalOpensOnItsStoredGearAndTeam) {
  auto fetched = FullTeam(0, 0);
  auto gear = std::make_shared<model::TeamGearSlots>();
  auto shownCase = std::make_shared<model::Showcase>();
  std::vector<backend::TeamRefBody> bodies;
  // Both request types carry the same kind of body, so one list collects what the backend was
  // asked for. The gear slots arrive as part of the fetched team, yet they have to end up in a
  // variable of their own.
  sys.send = [&](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
    if (auto* get = dynamic_cast<backend::TeamGetRequest*>(r.get())) {
      bodies.push_back(get->body);
      get->response = std::make_shared<backend::TeamGetRequest::Response>();
      get->response->team = fetched;
      get->response->team->_gearSlots = gear;
    }
    if (auto* sc = dynamic_cast<backend::ShowcaseScoutRequest*>(r.get())) {
      bodies.push_back(sc->body);
      sc->response = shownCase;
    }
    co_return;
  };
  // With an older team still stored, an event raised too early would show up as team 5 in
  // teamAtOpen.
  scouted.Set(FullTeam(5, 0));  // the team scouted before
  Ptr<model::Team> teamAtOpen;
  Ptr<model::TeamGearSlots> gearAtOpen;
  Ptr<model::Showcase> showcaseAtOpen;
  onOpen = [&] {
    teamAtOpen = scouted.Value();
    gearAtOpen = gearSlots.Value();
    showcaseAtOpen = showcase.Value();
  };
  auto bot = std::make_shared<model::TeamPreview>();
  // No team id is set on the preview, so the bodies are expected to carry 0 next to the bot id.
  bot->botId = std::string("bot-17");
  sys.ScoutTeam(bot);
  ASSERT_EQ(bodies.size(), 2u);
  for (const auto& body : bodies) {
    EXPECT_EQ(body.teamId, 0);
    EXPECT_EQ(body.botId, std::optional<std::string>("bot-17"));
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(teamAtOpen, fetched);
  EXPECT_EQ(gearAtOpen, gear);
  EXPECT_EQ(showcaseAtOpen, shownCase);
}

// Gear decides whether anything happens, the team does not. A missing gear sends no report and
// shows nothing; a missing team is still reported, with user id 0 and the category "Unknown", and
// the gear is shown as usual.
TEST_F(ScoutingReportTest, InspectedGearIsReportedWithItsTeamThenShownAndNoGearDoesNothing) {
  auto gear = std::make_shared<model::Gear>();
  gear->id = 4102;
  sys.ScoutGear({FullTeam(9, 0), nullptr});
  EXPECT_TRUE(Events("gear_scouted").empty());
  EXPECT_TRUE(gearShown.empty());
  sys.ScoutGear({FullTeam(9, 0), gear});
  sys.ScoutGear({nullptr, gear});
  auto events = Events("gear_scouted");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["gear_uid"], "4102");
  EXPECT_EQ(events[0]["scouted_user_uid"].to_number<int64_t>(), 9);
  EXPECT_EQ(events[0]["scouted_user_category"], "Opponent");
  EXPECT_EQ(events[1]["scouted_user_uid"].to_number<int64_t>(), 0);
  EXPECT_EQ(events[1]["scouted_user_category"], "Unknown");
  // Two entries, one for each call that had gear, including the one without a team.
  EXPECT_EQ(gearShown, (std::vector<Ptr<model::Gear>>{gear, gear}));
}

// The category is found by comparing the team id with the own team's: 7 is OwnTeam and 9 is
// Opponent. Without a team id the source decides, so the transfer market gives Offer and no source
// gives Unknown.
TEST_F(ScoutingReportTest, APlayersCategoryFollowsItsTeamOrTheMarketAndAMissingPlayerSendsNothing) {
  using C = ScoutedCategory;
  EXPECT_EQ(ScoutingAnalytics::GetScoutedCategory(system, 7, PlayerScoutedSource::Unknown), C::OwnTeam);
  EXPECT_EQ(ScoutingAnalytics::GetScoutedCategory(system, 9, PlayerScoutedSource::Unknown), C::Opponent);
  EXPECT_EQ(ScoutingAnalytics::GetScoutedCategory(system, std::nullopt, PlayerScoutedSource::TransferMarket), C::Offer);
  EXPECT_EQ(ScoutingAnalytics::GetScoutedCategory(system, std::nullopt, std::nullopt), C::Unknown);
  // With no own team to compare with, even id 7 counts as an opponent.
  own.Set(nullptr);
  EXPECT_EQ(ScoutingAnalytics::GetScoutedCategory(system, 7, PlayerScoutedSource::Unknown), C::Opponent);

  // The null player must add no event, so the single event checked below comes from the second
  // call, which has a player but no team.
  ScoutingAnalytics::OnPlayerScouted(system, nullptr, nullptr, PlayerScoutedSource::TeamScouting);
  auto player = MakePlayer(3, "MID", "MID");
  ScoutingAnalytics::OnPlayerScouted(system, player.get(), nullptr, PlayerScoutedSource::TeamScouting);
  auto events = Events("player_scouted");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["scouted_user_uid"].to_number<int64_t>(), 0);
  EXPECT_EQ(events[0]["scouted_user_type"], "None");
  EXPECT_EQ(events[0]["scouted_user_category"], "Unknown");
}

TEST_F(ScoutingReportTest, AnInspectedPlayerIsThePagesOfferOrPlayerAndAPageOutsideThePagesReportsNothing) {
  auto offered = MakePlayer(4, "TOP", "TOP");
  auto offer = std::make_shared<model::Offer>();
  offer->player = offered;
  auto team = FullTeam(9, 0);
  OpenPlayerDetailsArgs args;
  // Each page holds a team, an offer and a player. Page 0 has only the offer, so its player comes
  // out of the offer; page 1 has a team and the first player of its roster.
  args.data = {{nullptr, offer, nullptr}, {team, nullptr, (*team->players)[0]}};
  args.source = PlayerScoutedSource::TeamScouting;
  // Two pages make 0 and 1 the valid indices: -1 lies just before them, 2 just after and 1000 far
  // beyond.
  for (int32_t outside : {-1, 2, 1000}) {
    args.currentDataIndex = outside;
    sys.OnScoutPlayer(args);
  }
  EXPECT_TRUE(Events("player_scouted").empty());
  args.currentDataIndex = 0;
  sys.OnScoutPlayer(args);
  args.currentDataIndex = 1;
  sys.OnScoutPlayer(args);
  auto events = Events("player_scouted");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["player_uid"].to_number<int64_t>(), 4);
  EXPECT_EQ(events[0]["scouted_user_uid"].to_number<int64_t>(), 0);  // an offer's page has no team
  EXPECT_EQ(events[1]["player_uid"].to_number<int64_t>(), (*team->players)[0]->playerId);
  EXPECT_EQ(events[1]["scouted_user_uid"].to_number<int64_t>(), 9);
}

// The snapshot uses short names: the type CHAMPION becomes "CHAMP" and JUNGLER becomes "Jng",
// while a champion's number stays as it is. Worn items and gear are checked as exact pieces of the
// JSON text, so both the order of entries and the fields left out matter.
TEST(ScoutingPayloadTest, TheSnapshotNamesProficienciesShortlyAndListsWornItemsAndGearInItsOrder) {
  using T = model::PlayerProficiencyType;
  struct Case {
    const model::PlayerProficiencyType& type;
    const char* specifier;
    const char* t;
    const char* v;
  } cases[] = {{T::CLASS, "MAGE", "CLASS", "Mg"},
               {T::CLASS, "WIZARD", "CLASS", "Fr"},
               {T::CHAMPION, "12", "CHAMP", "12"},
               {T::ROLE, "JUNGLER", "ROLE", "Jng"}};
  for (const Case& c : cases) {
    auto out = scouting_payloads::Of(*model::PlayerProficiency::Make(c.type, c.specifier));
    EXPECT_EQ(out.t.value_or(""), c.t) << c.specifier;
    EXPECT_EQ(out.v.value_or(""), c.v) << c.specifier;
  }

  auto player = MakePlayer(3, "", "MID");
  player->profilePicture = std::make_shared<model::ProfilePictureSetup>();
  auto item = [](model::VanitySlot slot, int64_t id) {
    auto i = std::make_shared<model::VanityItem>();
    i->slot = slot;
    i->id = id;
    return i;
  };
  // The neck is assigned before the head, yet the JSON lists the head first: the order does not
  // depend on assignment. The head's entry is written without a slot, the neck's with one.
  player->profilePicture->vanityitems->neck = item(model::VanitySlot::NECK, 8);
  player->profilePicture->vanityitems->head = item(model::VanitySlot::HEAD, 5);
  const std::string json = scouting_payloads::Json(scouting_payloads::Of(*player, nullptr));
  EXPECT_NE(json.find(R"("vn":{"items":[{"id":5},{"slot":"NECK","id":8}],"pId":3})"), std::string::npos) << json;
  EXPECT_EQ(json.find("\"role\""), std::string::npos);  // a reserve has no current role to name

  auto team = MakeTeam(9, {});
  team->_gearSlots = std::make_shared<model::TeamGearSlots>();
  // The same check for gear: pc is assigned first, and mouse still comes first in the output.
  // Slots without gear do not appear at all.
  team->_gearSlots->pc = std::make_shared<model::Gear>();
  team->_gearSlots->pc->id = 2;
  team->_gearSlots->mouse = std::make_shared<model::Gear>();
  team->_gearSlots->mouse->id = 1;
  const std::string teamJson = scouting_payloads::Json(scouting_payloads::Of(*team));
  EXPECT_NE(teamJson.find(R"("gear":{"gear":[{"slot":"mouse","id":1},{"slot":"pc","id":2}]})"), std::string::npos)
      << teamJson;
}

}  // namespace
