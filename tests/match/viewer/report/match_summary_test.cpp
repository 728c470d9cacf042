// The match report built from the game's own assets and template: the load of a match by id (own team on Blue, the
// no-match alert, failures), the modal's reveal and context entries, a second report that shows none of the first,
// the header, bans, tips and most valuable player, and the reports of fifty calculated matches.
#include <gtest/gtest.h>

#include <map>

#include "backend/request.h"
#include "engine/content/node.h"
#include "engine/core/log.h"
#include "engine/services/loca.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "framework/loca.h"
#include "framework/text_format.h"
#include "match/prep/scouting/scouting_system.h"
#include "match/viewer/report/match_summary.h"
#include "match/viewer/report/summary_header.h"
#include "model/model_vars.h"
#include "tests/engine/log_lines.h"
#include "tests/game_assets.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/match/replay/convert/convert_fixture.h"
#include "tests/rules/shipped_rules.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;
using namespace tolva::match;
using tolva::testing::MakePlayer;
using tolva::testing::MakeTeam;
namespace pm = proto::matchcalc;

namespace {

// Player ids follow from the team id: id * 10 + 1 for Top up to id * 10 + 5 for Support. Team 1
// therefore holds players 11 to 15 with 13 in Mid, which the most valuable player and context
// tests name directly.
model::Ptr<model::Team> FiveOf(int32_t id) {
  int32_t p = id * 10;
  auto team = MakeTeam(
      id, {MakePlayer(p + 1, "TOP", "TOP"), MakePlayer(p + 2, "JUNGLER", "JUNGLER"), MakePlayer(p + 3, "MID", "MID"),
           MakePlayer(p + 4, "BOTTOM", "BOTTOM"), MakePlayer(p + 5, "SUPPORT", "SUPPORT")});
  // The tag tells the teams apart in the header's texts: team 2 shows as "T2", team 3 as "T3".
  team->tag = "T" + std::to_string(id);
  return team;
}

/// A finished match of teams `blue` and `red`.
model::Ptr<model::MatchMetadata> Finished(int64_t id, int32_t blue, int32_t red) {
  auto m = std::make_shared<model::MatchMetadata>();
  m->matchId = id;
  m->type = "SEASON_GROUP";
  m->teamBlue = FiveOf(blue);
  m->teamRed = FiveOf(red);
  m->teamIdBlue = blue;
  m->teamIdRed = red;
  // Winner and phase together make the match count as finished. The test of an unfinished match
  // turns both back.
  m->teamIdWinner = blue;
  m->currentPhase = model::MatchPhaseId::Ended;
  return m;
}

// Leaves the tip's parameters empty, so these tips only suit keys whose text the test doesn't
// read.
pm::MatchTip Tip(pm::MatchTipIcon icon, const std::string& key) {
  pm::MatchTip t;
  t.set_icon(icon);
  t.set_loca_key(key);
  return t;
}

/// Bans of champions `firstBan` up, Blue Mid's picks champion 7 and is the most valuable player with 3 / 1 / 7; the
/// given Blue tips, gold and one phase ending in Late2.
std::shared_ptr<pm::MatchOutput> Output(int firstBan, std::vector<pm::MatchTip> tips, int goldBlue = 123456) {
  auto o = std::make_shared<pm::MatchOutput>();
  // Entity ids run on from Blue Top, so 0 to 4 are Blue and 5 to 9 Red. With firstBan 20, Blue Top
  // bans 20 and Red Support 29; Blue Mid is i = 2 and picks 2 + 5 = 7.
  for (int i = 0; i < 10; ++i) {
    auto* e = o->add_picks_and_bans();
    e->set_entity(static_cast<pm::EntityId>(pm::ENTITY_ID_BLUE_TOP + i));
    e->set_picked_champion(static_cast<proto::ChampionId>(i + 5));
    e->set_banned_champion(static_cast<proto::ChampionId>(firstBan + i));
  }
  o->mutable_online_status()->set_blue(true);
  auto* log = o->mutable_match();
  log->set_mvp(pm::ENTITY_ID_BLUE_MID);
  log->add_phases()->set_name(proto::PHASE_NAME_LATE_2);
  // Only the first element spells out the tuple; the second braces convert to the type deduced
  // from it. The two gold values fall on either side of a million so that both abbreviations show
  // up: 123456 as "123k" and 1234567 as "1.2m".
  for (auto [side, gold, towers] : {std::tuple{proto::SIDE_BLUE, goldBlue, 4}, {proto::SIDE_RED, 1234567, 2}}) {
    auto* t = log->add_teams_at_end();
    t->set_side(side);
    t->set_gold(gold);
    t->set_tower_kills(towers);
    t->set_dragons(side == proto::SIDE_BLUE ? 2 : 1);
  }
  for (int i = 0; i < 10; ++i) {
    auto* p = log->add_players_at_end();
    p->set_entity_id(static_cast<pm::EntityId>(pm::ENTITY_ID_BLUE_TOP + i));
    // Blue's kills add up to 3 + 4 * 1 = 7 and Red's to 5 * 1 = 5, the totals the header test
    // expects.
    p->set_kills(i == 2 ? 3 : 1);
    p->set_deaths(1);
    p->set_assists(i == 2 ? 7 : 0);
  }
  // Red's tips go in first, and Red has one even when Blue has none. A report that took the first
  // entry instead of looking for the Blue side would show Red's tip and fail the tests that count
  // tips.
  for (proto::Side side : {proto::SIDE_RED, proto::SIDE_BLUE}) {
    auto* t = log->add_team_match_tips();
    t->set_side(side);
    if (side == proto::SIDE_BLUE)
      for (auto& tip : tips) *t->add_tips() = tip;
    else
      *t->add_tips() = Tip(pm::MATCH_TIP_ICON_GOOD, "Match/Report/Tips/Match/Tired");
  }
  return o;
}

// Keeps the value at each notification, repeats included, so a test can compare the whole course
// of the loading bar and not just its end. `v` must be set before subscribing, because the
// callback reads through it; a variable without a value is recorded as -1.
struct ProgressLog : IValueChangedListener {
  FloatGlobalVariable* v = nullptr;
  std::vector<float> seen;
  void OnValueChanged() override { seen.push_back(v->Value().value_or(-1)); }
};

// Runs the real summary system and modal on the shipped assets, with only the backend replaced. A
// test fills `metadata` and `outputs` by match id, calls Open, and then reads the modal's objects
// by path. Requests, alerts and opened players are collected in the fields below.
class MatchSummaryTest : public test::AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = runtime.AddScene("S");
    s.Activate();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(tolva::testing::ShippedCatalogue());
    // The own team has id 1, so a match counts as played on Red when 1 is the second team given to
    // Finished.
    game->Get<TeamGlobalVariable>("OwnTeam").Set(FiveOf(1));
    summary = &game->Get<MatchSummarySystem>("MatchSummarySystem");
    // Points the summary system at the fixture's analytics system, which is where Events() finds
    // what was reported.
    summary->_analyticsSystem = Handle<AnalyticsSystem>(&system);
    // Answers in place of the backend and never suspends, so a load has asked for and received
    // everything by the time the open event returns. The tests check `sent` and the metadata
    // straight after Invoke because of this.
    summary->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      sent.push_back(r->Name());
      if (auto* m = dynamic_cast<backend::MetadataGetRequest*>(r.get())) {
        // An id without metadata plays the backend's "no such match", the failure that ends in the
        // alert rather than in a logged error.
        if (!metadata.count(m->body.value)) throw backend::NoMatchException("Match not available");
        // A copy, as an answer is: the system turns what it gets.
        m->matchMetadata = std::make_shared<model::MatchMetadata>(*metadata.at(m->body.value));
      } else if (auto* d = dynamic_cast<backend::Matchv3GetDetailsRequest*>(r.get())) {
        // A plain runtime_error stands for a failure other than a missing match; it comes after
        // the metadata has already been answered.
        if (failDetails) throw std::runtime_error("the details went missing");
        ownTeamIsRed = d->_ownTeamIsRed;
        // The output is shared with the map, not copied. An id that has metadata but no output
        // makes at() throw, which the load sees as a failed request.
        d->matchOutcome = outputs.at(d->body.value);
      }
      co_return;
    };
    // The listeners are attached before the modal exists, so nothing it raises while it is being
    // built is missed.
    progress.v = &Progress();
    Progress().Subscribe(&progress);
    game->Get<AlertModalDataEvent>("OpenAlertModal").Subscribe(&alerts);
    game->Get<OpenPlayerDetailsEvent>("OpenPlayerDetails").Subscribe(&playerOpened);
    modal = &game->Library().Instantiate("MatchSummaryModal", s.Root());
    Frame();
  }
  // The listeners are members of the fixture, while the variables and events are reached through
  // `game`. They have to be detached before the reset, as `game` is null afterwards.
  void TearDown() override {
    Progress().Unsubscribe(&progress);
    game->Get<AlertModalDataEvent>("OpenAlertModal").Unsubscribe(&alerts);
    game->Get<OpenPlayerDetailsEvent>("OpenPlayerDetails").Unsubscribe(&playerOpened);
    game.reset();
  }
  void Frame() { runtime.Frame(1 / 60.f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  FloatGlobalVariable& Progress() { return game->Get<FloatGlobalVariable>("MatchSummaryLoadingProgress"); }
  MatchMetadataGlobalVariable& Metadata() { return game->Get<MatchMetadataGlobalVariable>("MatchSummaryMetadata"); }
  /// Raises the open event as a past match's row does, and lets the reveal run.
  void Open(int64_t id) {
    game->Get<LongEvent>("OpenMatchSummaryModal").Invoke(id);
    // Ten frames cover the seven sections, which come up one a frame, with a few to spare.
    Frames(10);
  }
  void Close() {
    game->Get<GlobalGameEvent>("CloseMatchSummaryModal").Invoke();
    Frame();
  }
  // Paths are relative to the scrolled content. A wrong path throws with its name, so the test
  // fails with a readable message and not on a null pointer.
  Object& At(const std::string& path) {
    Object* o = modal->Find("Frame/Panel/Scroll/Content/" + path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  std::string Text(const std::string& path) { return At(path).Get<Label>()->Shown(); }
  std::string Term(const std::string& path) { return At(path).Get<Localize>()->GetTerm(); }
  // Also false when the object itself is on but a parent is off, which is what a player would see.
  bool Shown(const std::string& path) { return At(path).ActiveInHierarchy(); }
  // A stack variable that has never been set counts as depth 0, the same as an empty list.
  size_t Depth(const char* stack) {
    auto& v = game->Get<TeamListGlobalVariable>(stack);
    return v.Value() ? v.Value()->size() : 0;
  }
  size_t PlayerDepth() {
    auto& v = game->Get<PlayerWithTeamListGlobalVariable>("PlayerTeamContextStack");
    return v.Value() ? v.Value()->size() : 0;
  }
  // Looks at the template's three tip slots only. The "no tips" line isn't counted, so tests check
  // it separately.
  int ShownTips() {
    int n = 0;
    for (int i = 1; i <= 3; ++i) n += Shown("Tips/List/Tip" + std::to_string(i));
    return n;
  }

  std::unique_ptr<tolva::testing::GameAssets> game;
  MatchSummarySystem* summary = nullptr;
  Object* modal = nullptr;
  std::map<int64_t, model::Ptr<model::MatchMetadata>> metadata;
  std::map<int64_t, std::shared_ptr<pm::MatchOutput>> outputs;
  std::vector<std::string> sent;
  bool failDetails = false;
  // Stays empty until a details request arrives, which keeps "not asked" apart from "asked with
  // the own team on Blue".
  std::optional<bool> ownTeamIsRed;
  ProgressLog progress;
  std::vector<std::string> alertTitles;
  // An alert without data or title is still recorded, as an empty string, so the number of alerts
  // stays right.
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts{[this](const std::shared_ptr<AlertModalData>& a) {
    alertTitles.push_back(a && a->title ? a->title->text.value_or("") : "");
  }};
  std::vector<OpenPlayerDetailsArgs> playerArgs;
  InternalGameEventListenerOf<OpenPlayerDetailsArgs> playerOpened{
      [this](const OpenPlayerDetailsArgs& a) { playerArgs.push_back(a); }};
};

// Team 1 is on Red here, so the system has to swap the sides and tell the details request that it
// did. The test then follows the reveal frame by frame and checks that closing undoes all that
// opening set.
TEST_F(MatchSummaryTest, AMatchTheOwnTeamPlayedAsRedOpensOnBlueOneSectionAFrame) {
  metadata[5] = Finished(5, 2, 1);
  outputs[5] = Output(20, {});
  // Measured first, because the own team's stack may already hold entries that don't come from the
  // report.
  const size_t ownDepth = Depth("OwnTeamContextStack");
  game->Get<LongEvent>("OpenMatchSummaryModal").Invoke(int64_t{5});
  // The order matters: the metadata tells which side the own team played, and the details request
  // carries that answer.
  EXPECT_EQ(sent, (std::vector<std::string>{"MetadataGetRequest", "Matchv3GetDetailsRequest"}));
  auto m = Metadata().Value();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->teamBlue->teamId, 1);
  EXPECT_TRUE(m->teamsHaveBeenSwapped);
  EXPECT_EQ(ownTeamIsRed, true);
  EXPECT_EQ(game->Get<LongGlobalVariable>("CurrentlyViewedMatchId").Value(), 5);
  EXPECT_TRUE(Shown("Header/Summary/Teams/Kind/Side/SwappedIndicator"));

  // One more section on each frame; the modal's content pushed the report's teams and player once.
  const char* sections[] = {"Header", "Bans", "Tips", "Mvp", "Comparison", "GoldGraph", "Phases"};
  // The count is taken before the frame runs, so the header must already show when the event
  // returns. The seventh section shows after six frames.
  for (int frame = 0; frame < 7; ++frame) {
    int shown = 0;
    for (const char* s : sections) shown += Shown(s);
    EXPECT_EQ(shown, frame + 1) << "frame " << frame;
    Frame();
  }
  // As the metadata and the output land, then as each of the seven sections shows.
  std::vector<float> expected{0.1f, 0.15f};
  // The value 0.15 is expected twice: once when the output lands and again at i = 0. Then it
  // climbs to about 0.271 at i = 1 and 0.879 at i = 6, and ends at 1, which makes ten
  // notifications in all.
  for (int i = 0; i < 7; ++i) expected.push_back(0.15f + 0.85f * i / 7);
  expected.push_back(1.f);
  ASSERT_EQ(progress.seen.size(), expected.size()) << ::testing::PrintToString(progress.seen);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress.seen[i], expected[i], 1e-5) << i;
  // One entry only, although the content came up and the metadata changed during the same opening.
  EXPECT_EQ(Depth("OwnTeamContextStack"), ownDepth + 1);
  EXPECT_EQ(game->Get<TeamListGlobalVariable>("OwnTeamContextStack").Value()->front()->teamId, 1);

  Close();
  EXPECT_EQ(Depth("OwnTeamContextStack"), ownDepth);
  EXPECT_EQ(Depth("OpponentTeamContextStack"), 0u);
  EXPECT_EQ(PlayerDepth(), 0u);
  EXPECT_FALSE(game->Get<LongGlobalVariable>("CurrentlyViewedMatchId").Value());
  EXPECT_EQ(Events("match_report_close").at(0)["match_uid"].as_int64(), 5);
}

// Two ways lead to the same alert: match 6 has metadata but is still in a middle phase without a
// winner, and match 99 has no metadata at all. Match 5 is opened first so that there is an earlier
// report to keep.
TEST_F(MatchSummaryTest, AMatchThatIsNotTheTeamsOrNotFinishedOpensTheAlertAndKeepsTheReportBefore) {
  metadata[5] = Finished(5, 1, 2);
  outputs[5] = Output(20, {});
  Open(5);
  Close();
  auto unfinished = Finished(6, 1, 3);
  unfinished->currentPhase = model::MatchPhaseId::Mid1;
  unfinished->teamIdWinner = 0;
  metadata[6] = unfinished;
  for (int64_t id : {int64_t{6}, int64_t{99}}) {
    SCOPED_TRACE(id);
    alertTitles.clear();
    Open(id);
    ASSERT_EQ(alertTitles.size(), 1u);
    EXPECT_EQ(alertTitles[0], "Popup/Fixtures/NoMatchErrorTitle");
    EXPECT_EQ(Progress().Value(), 0.f);
    // The metadata of a refused match must not be published, or the earlier report would be lost.
    EXPECT_EQ(Metadata().Value()->matchId, 5);
    EXPECT_FALSE(modal->Find("Frame/Panel/Scroll/Content")->ActiveInHierarchy());
  }
  // No id: nothing is asked for.
  sent.clear();
  summary->OpenMatchSummaryModal(std::nullopt);
  EXPECT_TRUE(sent.empty());
}

TEST_F(MatchSummaryTest, AnyOtherFailureOfTheLoadIsLoggedAndTheProgressReturnsToZero) {
  metadata[5] = Finished(5, 1, 2);
  failDetails = true;
  log::SetConsoleLevel(LogLevel::Exception);
  const int errors = log::ErrorCount();
  Open(5);
  EXPECT_EQ(log::ErrorCount() - errors, 1);
  EXPECT_EQ(Progress().Value(), 0.f);
  EXPECT_TRUE(alertTitles.empty());
  // The metadata is published before the details are asked for, so it stays even though the load
  // fails after it.
  EXPECT_EQ(Metadata().Value()->matchId, 5);
}

// A load that fails either way puts the content away again, with the context entries it took as it came up: the
// stacks are as deep as before, and the next report takes and gives back one set.
TEST_F(MatchSummaryTest, AReportThatFailsToLoadGivesBackItsContextEntries) {
  metadata[5] = Finished(5, 1, 2);
  outputs[5] = Output(20, {});
  log::SetConsoleLevel(LogLevel::Exception);
  const size_t own = Depth("OwnTeamContextStack"), opponent = Depth("OpponentTeamContextStack");
  const size_t players = PlayerDepth();
  Object& panel = *modal->Find("Frame/Panel");
  // The two failures stop the load at different points: id 99 before any metadata is published, id
  // 5 after. Both must leave the stacks as they were.
  for (bool noMatch : {true, false}) {
    SCOPED_TRACE(noMatch ? "no such match" : "the details fail");
    failDetails = !noMatch;
    Open(noMatch ? 99 : 5);
    EXPECT_FALSE(panel.ActiveInHierarchy());
    EXPECT_EQ(Depth("OwnTeamContextStack"), own);
    EXPECT_EQ(Depth("OpponentTeamContextStack"), opponent);
    EXPECT_EQ(PlayerDepth(), players);
  }
  failDetails = false;
  // A good load after the two failures shows that they left nothing behind: an entry kept by
  // mistake would make the depth more than one above the start.
  Open(5);
  EXPECT_EQ(Depth("OpponentTeamContextStack"), opponent + 1);
  Close();
  EXPECT_EQ(Depth("OwnTeamContextStack"), own);
  EXPECT_EQ(Depth("OpponentTeamContextStack"), opponent);
  EXPECT_EQ(PlayerDepth(), players);
}

TEST_F(MatchSummaryTest, AnalyticsHearsThePhaseAndTheMatchOfTheReportOnShow) {
  // Without a phase number the event still goes out, with -2 in its place.
  summary->OnOpenPhaseSummary(std::nullopt);
  summary->OnOpenPhaseSummary(3);
  auto phases = Events("match_report_phase_open");
  ASSERT_EQ(phases.size(), 2u);
  EXPECT_EQ(phases[0]["match_phase"].as_int64(), -2);
  EXPECT_EQ(phases[1]["match_phase"].as_int64(), 3);

  // In the match scene the scene's match counts, whatever report was last loaded.
  game->Get<LongGlobalVariable>("CurrentlyViewedMatchId").Set(int64_t{8});
  game->Get<MatchMetadataGlobalVariable>("MatchVisMatch").Set(Finished(12, 1, 2));
  game->Get<BoolGlobalVariable>("IsInMatchVis").Set(true);
  summary->OnCloseMatchSummaryModal();
  EXPECT_EQ(Events("match_report_close").back()["match_uid"].as_int64(), 12);
  EXPECT_FALSE(game->Get<LongGlobalVariable>("CurrentlyViewedMatchId").Value());
}

TEST_F(MatchSummaryTest, TheMatchScenesReportShowsItsOwnMatchWithoutARequest) {
  // The very first report of a run: its context entries are taken before any metadata.
  game->Get<MatchMetadataGlobalVariable>("MatchVisMatch").Set(Finished(12, 1, 2));
  game->Get<MatchOutputGlobalVariable>("MatchOutput").Set(Output(20, {}));
  // Takes metadata and output from the two variables set above. Neither map holds match 12, so a
  // request would also fail the load.
  summary->OpenMatchEndSummary();
  Frames(10);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Text("Header/Summary/Teams/Red/Names/RedTeamTagText"), "T2");
  EXPECT_EQ(Progress().Value(), 1.f);
}

TEST_F(MatchSummaryTest, TheHeaderShowsBothTeamsTotalsAndTheLastPhase) {
  metadata[5] = Finished(5, 1, 2);
  outputs[5] = Output(20, {});
  Open(5);
  EXPECT_EQ(Text("Header/Summary/Teams/Blue/Names/BlueTeamTagText"), "T1");
  EXPECT_EQ(Text("Header/Summary/Teams/Red/Names/RedTeamTagText"), "T2");
  EXPECT_EQ(Term("Header/Summary/Teams/Kind/MatchTypeLocalize"), "Object/MatchType/SeasonGroup");
  EXPECT_EQ(Term("Header/Summary/Teams/Kind/Phase/PhaseNameLocalize"), "Object/Phase/Late2");
  EXPECT_EQ(Text("Header/Summary/Kills/NumKillsOwnText"), "7");
  EXPECT_EQ(Text("Header/Summary/Kills/NumKillsOpponentText"), "5");
  EXPECT_EQ(Text("Header/Summary/Gold/GoldOwnText"), "123k");
  EXPECT_EQ(Text("Header/Summary/Gold/GoldOpponentText"), "1.2m");
  EXPECT_EQ(Text("Header/Summary/Towers/TowersOwnText"), "4");
  EXPECT_EQ(Text("Header/Summary/Dragons/DragonsOpponentText"), "1");
  // The output sets only Blue online; Red keeps the default of false, so the two status pictures
  // must differ in colour.
  EXPECT_NE(At("Header/Summary/Teams/Blue/Names/OnlineStatusBlue").Get<Image>()->color,
            At("Header/Summary/Teams/Red/Names/OnlineStatusRed").Get<Image>()->color);
}

TEST_F(MatchSummaryTest, ASecondReportShowsOnlyTheSecondMatch) {
  using I = pm::MatchTipIcon;
  metadata[5] = Finished(5, 1, 2);
  // Three tips fill each slot, so the single tip of the second match only passes if slots 2 and 3
  // are hidden again.
  outputs[5] = Output(20, {Tip(I::MATCH_TIP_ICON_BAD, "Match/Report/Tips/Match/Tired"),
                           Tip(I::MATCH_TIP_ICON_BAD, "Match/Report/Tips/Match/LaneWon/Top"),
                           Tip(I::MATCH_TIP_ICON_GOOD, "Match/Report/Tips/Match/LaneWon/Mid")});
  Open(5);
  EXPECT_EQ(ShownTips(), 3);
  EXPECT_EQ(Term("Tips/List/Tip3/Text"), "Match/Report/Tips/Match/LaneWon/Mid");
  Close();

  // The second match is cut: no totals of teams, no phases, one tip, and another team.
  metadata[6] = Finished(6, 1, 3);
  auto cut = Output(40, {Tip(I::MATCH_TIP_ICON_NEUTRAL, "Match/Report/Tips/Match/LaneWon/Bot")});
  cut->mutable_match()->clear_teams_at_end();
  cut->mutable_match()->clear_phases();
  outputs[6] = cut;
  Open(6);
  EXPECT_EQ(ShownTips(), 1);
  EXPECT_EQ(Term("Tips/List/Tip1/Text"), "Match/Report/Tips/Match/LaneWon/Bot");
  EXPECT_FALSE(Shown("Tips/List/NoTips"));
  EXPECT_EQ(Text("Header/Summary/Teams/Red/Names/RedTeamTagText"), "T3");
  // Without team totals, gold and towers show a dash while dragons show 0. Leftovers would read
  // "123k", "2" and "2".
  EXPECT_EQ(Text("Header/Summary/Gold/GoldOwnText"), "-");
  EXPECT_EQ(Text("Header/Summary/Towers/TowersOpponentText"), "-");
  EXPECT_EQ(Text("Header/Summary/Dragons/DragonsOwnText"), "0");
  EXPECT_EQ(Term("Header/Summary/Teams/Kind/Phase/PhaseNameLocalize"), "Match/Report/Header/NoPhase");
  Close();

  // No tips at all: the line that says so.
  metadata[7] = Finished(7, 1, 4);
  outputs[7] = Output(20, {});
  Open(7);
  EXPECT_EQ(ShownTips(), 0);
  EXPECT_TRUE(Shown("Tips/List/NoTips"));
}

TEST_F(MatchSummaryTest, MoreTipsThanSlotsShowTheFirstThreeAndLogTheRest) {
  // The fourth tip has another key than the first three, so it can be told apart from those that
  // are shown.
  std::vector<pm::MatchTip> four(4, Tip(pm::MATCH_TIP_ICON_GOOD, "Match/Report/Tips/Match/LaneWon/Top"));
  four[3].set_loca_key("Match/Report/Tips/Match/Tired");
  metadata[5] = Finished(5, 1, 2);
  outputs[5] = Output(20, four);
  log::SetConsoleLevel(LogLevel::Exception);
  const int errors = log::ErrorCount();
  Open(5);
  EXPECT_GE(log::ErrorCount() - errors, 1);
  EXPECT_EQ(ShownTips(), 3);
}

TEST_F(MatchSummaryTest, BansAndTheMostValuablePlayerFollowTheOutput) {
  metadata[5] = Finished(5, 1, 2);
  outputs[5] = Output(20, {});
  Open(5);
  auto image = [&](const std::string& path) { return At(path).Get<Image>()->sprite.address; };
  EXPECT_EQ(image("Bans/List/Own/Blue1/Champion"), "Champions/Small/Atlas[Img_Champ_20]");
  EXPECT_EQ(image("Bans/List/Opponent/Red5/Champion"), "Champions/Small/Atlas[Img_Champ_29]");
  // Blue Mid of team 1 is player 1 * 10 + 3.
  EXPECT_EQ(Text("Mvp/Player/Body/Info/PlayerNameText"), "Player 13");
  EXPECT_EQ(Text("Mvp/Player/Body/Info/Kda/KdaStatsText"), "3 / 1 / 7");
  EXPECT_EQ(Term("Mvp/Player/Body/Info/Role/PlayerChampionText"), "Object/Champion/7/Name");
  // The wide picture's name pads the champion id to three digits, unlike the small atlas, which
  // takes the id as it is.
  EXPECT_EQ(image("Mvp/Player/Champion/ChampionImage"), "Champions/Wide/Img_ChampWide_007");
  EXPECT_EQ(image("Mvp/Player/Body/Info/Role/RoleImage"), "Champions/Role/Atlas[Ico_Position_Mid]");

  At("Mvp/Player").Get<MostValuablePlayerWI>()->OnPlayerClicked();
  ASSERT_EQ(playerArgs.size(), 1u);
  // The index is the player's place in the team's list, counted from zero: Top, Jungler, Mid gives
  // 2.
  EXPECT_EQ(playerArgs[0].currentDataIndex, 2);
  EXPECT_EQ(playerArgs[0].source, PlayerScoutedSource::MatchEndSummaryMVP);
  Close();

  // Red's support, whom the red team does not field: the opponent's colours, no name or portrait of the last.
  metadata[6] = Finished(6, 1, 2);
  // Support is last in FiveOf's order, so this leaves Red with four players and the most valuable
  // one without an entry.
  metadata[6]->teamRed->players->pop_back();
  auto red = Output(40, {});
  red->mutable_match()->set_mvp(pm::ENTITY_ID_RED_SUP);
  // The last pick and ban belong to Red Support as well, so the card has no champion and the fifth
  // Red ban no picture.
  red->mutable_picks_and_bans()->RemoveLast();
  outputs[6] = red;
  Open(6);
  EXPECT_EQ(At("Mvp/Player").Get<TolvaGradient>()->gradient(), GradientStyles::OpponentFade);
  EXPECT_EQ(Text("Mvp/Player/Body/Info/PlayerNameText"), "");
  EXPECT_FALSE(Shown("Mvp/Player/Body/ButtonGradient/PlayerImage"));
  EXPECT_EQ(image("Bans/List/Opponent/Red5/Champion"), "");
  EXPECT_EQ(image("Mvp/Player/Champion/ChampionImage"), "");
  log::SetConsoleLevel(LogLevel::Exception);
  const int errors = log::ErrorCount();
  // With no player to open, the click logs one error and raises no event, so the count stays at
  // the one from the first report.
  At("Mvp/Player").Get<MostValuablePlayerWI>()->OnPlayerClicked();
  EXPECT_EQ(log::ErrorCount() - errors, 1);
  EXPECT_EQ(playerArgs.size(), 1u);
}

// An output that names no most valuable player (one cut short, or empty) shows an empty card after a report that
// had one: no name, portrait, role or champion of the first, and no picture asked for that does not exist.
TEST_F(MatchSummaryTest, AnOutputWithoutAMostValuablePlayerShowsAnEmptyCard) {
  metadata[5] = Finished(5, 1, 2);
  outputs[5] = Output(20, {});
  Open(5);
  // Makes sure the first card was really filled; otherwise the empty texts below would prove
  // nothing about leftovers.
  ASSERT_EQ(Text("Mvp/Player/Body/Info/PlayerNameText"), "Player 13");
  Close();
  auto image = [&](const std::string& path) { return At(path).Get<Image>()->sprite.address; };
  // The first case has all but the player's id; the second has no match data whatsoever, so every
  // lookup falls back to protobuf defaults.
  const std::pair<const char*, std::shared_ptr<pm::MatchOutput>> cases[] = {
      {"no mvp",
       [] {
         auto o = Output(20, {});
         o->mutable_match()->clear_mvp();
         return o;
       }()},
      {"empty", std::make_shared<pm::MatchOutput>()},
  };
  int64_t id = 6;
  for (const auto& [name, output] : cases) {
    SCOPED_TRACE(name);
    tolva::testing::LogLines log;
    metadata[id] = Finished(id, 1, 2);
    outputs[id] = output;
    // The id moves on only after the call, so metadata, output and report of one case share the
    // same key.
    Open(id++);
    EXPECT_EQ(Text("Mvp/Player/Body/Info/PlayerNameText"), "");
    EXPECT_FALSE(Shown("Mvp/Player/Body/ButtonGradient/PlayerImage"));
    EXPECT_EQ(image("Mvp/Player/Body/Info/Role/RoleImage"), "");
    EXPECT_EQ(image("Mvp/Player/Champion/ChampionImage"), "");
    EXPECT_EQ(Text("Mvp/Player/Body/Info/Kda/KdaStatsText"), "-");
    // A picture address put together from a missing champion or role would be logged as not
    // existing, even where the image ends up empty.
    EXPECT_EQ(log.Count("Addressable does not exist"), 0);
    Close();
  }
}

// The header's scouting buttons show only where a scouting can open (the match scene has none), and there scout
// the report's team as the report has it.
TEST_F(MatchSummaryTest, TheHeadersScoutButtonsScoutTheReportsTeamsWhereAScoutingOpens) {
  metadata[5] = Finished(5, 1, 2);
  outputs[5] = Output(20, {});
  Open(5);
  EXPECT_FALSE(Shown("Header/Summary/Teams/Blue/Scout"));
  EXPECT_FALSE(Shown("Header/Summary/Teams/Red/Scout"));
  Close();

  // Having this modal in the scene is what makes a scouting possible. It comes after the first
  // report, so the buttons have to be decided anew on each opening.
  Object& scouting = game->Library().Instantiate("ScoutingModal", *modal->Parent());
  auto& scoutingSystem = game->Get<TeamScoutingSystem>("TeamScoutingSystem");
  scoutingSystem._analyticsSystem = Handle<AnalyticsSystem>(&system);
  std::vector<std::string> asked;
  scoutingSystem.send = [&](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
    asked.push_back(r->Name());
    co_return;
  };
  Open(5);
  ASSERT_TRUE(Shown("Header/Summary/Teams/Red/Scout"));
  EXPECT_TRUE(Shown("Header/Summary/Teams/Blue/Scout"));
  At("Header/Summary/Teams/Red/Scout").Get<Button>()->Click();
  Frames(2);
  EXPECT_EQ(asked, (std::vector<std::string>{"ShowcaseScoutRequest"}));
  auto scouted = game->Get<TeamGlobalVariable>("CurrentScoutingOpponent").Value();
  ASSERT_TRUE(scouted);
  // Compares the pointers: the scouting must get the very team object of the report, not another
  // one with the same id.
  EXPECT_EQ(scouted, Metadata().Value()->teamRed);
  EXPECT_TRUE(scouting.Find("Frame/Panel")->ActiveInHierarchy());
  auto events = Events("team_scouted_client");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["scouting_source"], "Unknown");
}

TEST_F(MatchSummaryTest, TheContextWidgetTakesTheReportsTeamsWhileEnabledAndGivesThemBack) {
  // Builds the widget alone, bound to the same metadata variable as the modal. The modal is
  // closed, so the entries counted here are the widget's own.
  Object& o = game->Library().Build(
      ParseYaml("{name: Context, MatchSummaryContextWI: {_matchMetaData: $MatchSummaryMetadata}}", "test.yaml"),
      *modal->Parent());
  Frame();
  // Before any metadata: one empty entry on each stack.
  ASSERT_EQ(Depth("OpponentTeamContextStack"), 1u);
  EXPECT_FALSE(game->Get<TeamListGlobalVariable>("OpponentTeamContextStack").Value()->front());
  EXPECT_EQ(PlayerDepth(), 1u);
  // New metadata replaces the widget's entry and doesn't push a second one, so the depth stays 1.
  Metadata().Set(Finished(5, 1, 2));
  EXPECT_EQ(Depth("OpponentTeamContextStack"), 1u);
  EXPECT_EQ(game->Get<TeamListGlobalVariable>("OpponentTeamContextStack").Value()->front()->teamId, 2);
  auto player = game->Get<PlayerWithTeamListGlobalVariable>("PlayerTeamContextStack").Value()->front();
  // The first player of the Blue team is taken: 1 * 10 + 1.
  EXPECT_EQ(player->player->playerId, 11);
  o.SetActive(false);
  EXPECT_EQ(Depth("OpponentTeamContextStack"), 0u);
  EXPECT_EQ(PlayerDepth(), 0u);
  // A second disable on empty stacks takes nothing further.
  o.SetActive(true);
  // Takes the widget's entry away behind its back, so that disabling finds the own team's stack
  // already empty.
  game->Get<ContextSystem>("ContextSystem").PopOwnTeam();
  o.SetActive(false);
  EXPECT_EQ(Depth("OwnTeamContextStack"), 0u);
}

// Fifty seeded matches of the bundled calculator: each report opens without an error logged, and its header has
// the totals of the output.
TEST_F(MatchSummaryTest, FiftyCalculatedMatchesOpenWithTheirOwnTotals) {
  log::SetConsoleLevel(LogLevel::Exception);
  const int errors = log::ErrorCount();
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    const auto id = static_cast<int64_t>(seed);
    metadata[id] = Finished(id, 1, 2);
    // A copy of the calculated match, so the report works on an object of this test's own.
    outputs[id] = std::make_shared<pm::MatchOutput>(*match::testing::CalculatedMatch(seed));
    Open(id);
    const auto& log = outputs[id]->match();
    int kills[2] = {0, 0}, towers[2] = {0, 0}, dragons[2] = {0, 0};
    int64_t gold[2] = {0, 0};
    // The comparison gives the index: 0 up to Blue Support, 1 for the entities after it, which are
    // Red's.
    for (const auto& p : log.players_at_end()) kills[p.entity_id() > pm::ENTITY_ID_BLUE_SUP] += p.kills();
    for (const auto& t : log.teams_at_end()) {
      int s = t.side() == proto::SIDE_RED;
      towers[s] += t.tower_kills(), dragons[s] += t.dragons(), gold[s] += t.gold();
    }
    EXPECT_EQ(Text("Header/Summary/Kills/NumKillsOwnText"), std::to_string(kills[0]));
    EXPECT_EQ(Text("Header/Summary/Kills/NumKillsOpponentText"), std::to_string(kills[1]));
    EXPECT_EQ(Text("Header/Summary/Towers/TowersOwnText"), std::to_string(towers[0]));
    EXPECT_EQ(Text("Header/Summary/Towers/TowersOpponentText"), std::to_string(towers[1]));
    EXPECT_EQ(Text("Header/Summary/Dragons/DragonsOwnText"), std::to_string(dragons[0]));
    // The expected text goes through the abbreviation function itself, so this checks the sum and
    // the side, not the format.
    EXPECT_EQ(Text("Header/Summary/Gold/GoldOpponentText"), NumericExtensions::ToAbbreviatedString(gold[1]));
    EXPECT_EQ(Progress().Value(), 1.f);
    // Every tip the calculator wrote, of the match, a role or a phase, has its text, whole with its parameters.
    auto texts = [&](const google::protobuf::RepeatedPtrField<pm::MatchTip>& tips) {
      for (const auto& tip : tips) {
        Localization::Params params;
        for (const auto& p : tip.params()) params[p.key()] = p.value();
        auto text = game->Library().Loca().Translate(tip.loca_key(), params);
        // ASSERT leaves only this lambda. The remaining tips of the list are skipped, but the
        // other lists and matches are still checked.
        ASSERT_TRUE(text) << "no text for " << tip.loca_key();
        // A brace left in the text means that a placeholder had no parameter to fill it.
        EXPECT_EQ(text->find('{'), std::string::npos) << *text;
      }
    };
    for (const auto& t : log.team_match_tips()) texts(t.tips());
    for (const auto& t : log.player_match_tips()) texts(t.tips());
    for (const auto& phase : log.phases())
      for (const auto& t : phase.tips()) texts(t.tips());
    Close();
  }
  // Checked once for all fifty matches, openings and closings alike, so an error doesn't point to
  // its seed.
  EXPECT_EQ(log::ErrorCount() - errors, 0);
}

}  // namespace
