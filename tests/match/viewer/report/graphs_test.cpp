// The report's gold graph and player comparison built from the game's own templates and assets, on match outputs
// made by hand where a number is checked and on outputs of the bundled calculator where the whole match is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "framework/loca.h"
#include "match/viewer/report/comparison.h"
#include "match/viewer/report/graph.h"
#include "match/viewer/report/match_summary.h"
#include "model/model_vars.h"
#include "server/match/calculator.h"
#include "tests/game_assets.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/match/prep/selection/selection_fixture.h"
#include "tests/rules/shipped_rules.h"
#include "tests/server/match/match_fixture.h"

using namespace tolva;
using namespace tolva::match;
using tolva::testing::MakePlayer;
using tolva::testing::MakeTeam;
using tolva::testing::ShippedCatalogue;
namespace pm = proto::matchcalc;

namespace {

constexpr proto::Side kBlue = proto::SIDE_BLUE, kRed = proto::SIDE_RED;

// Makes a team of six whose player ids are id * 10 + 1 to id * 10 + 6 in the order top, jungle,
// mid, bottom, support, extra: team 1's mid is 13 and team 2's is 23. The tests below work out
// expected players from this numbering. The sixth player is there to be left out: the tap test
// expects five players in the opened details.
model::Ptr<model::Team> FiveOf(int32_t id) {
  int32_t p = id * 10;
  return MakeTeam(id, {MakePlayer(p + 1, "TOP", "TOP"), MakePlayer(p + 2, "JUNGLER", "JUNGLER"),
                       MakePlayer(p + 3, "MID", "MID"), MakePlayer(p + 4, "BOTTOM", "BOTTOM"),
                       MakePlayer(p + 5, "SUPPORT", "SUPPORT"), MakePlayer(p + 6, "", "MID")});
}

/// A play of the phase at `time`, successful unless `cancelled`.
pm::PlayLog& Play(pm::PhaseLog& phase, float time, bool cancelled = false) {
  pm::PlayLog& play = *phase.add_plays();
  play.set_start_time(time);
  // Calling the mutable accessor is enough to mark the message as present, so the play counts as
  // cancelled or successful even though nothing is filled in.
  if (cancelled)
    play.mutable_canceled_data();
  else
    play.mutable_success_data();
  return play;
}

// Records the team's gold as it stands at this play, a running total and not a gain. It goes
// through the success data, so call it on a play made without `cancelled`. A second call on the
// same play adds the other team's total beside the first.
void Gold(pm::PlayLog& play, proto::Side side, int gold) {
  auto& d = *play.mutable_success_data()->add_team_outcome();
  d.set_side(side);
  d.set_gold_value(gold);
}

// Gives one player's scaling at the start of the play. As with Gold, the play must be a successful
// one. A role's graph needs such entries for its players; a role without them logs an error.
void Scaling(pm::PlayLog& play, pm::EntityId entity, float scaling) {
  auto& p = *play.mutable_success_data()->add_players_at_start();
  p.set_entity_id(entity);
  p.set_scaling(scaling);
}

// Adds one tips entry for the given side and role, with the terms in the order passed. The tip
// slots are expected to show them in that same order.
void Tips(pm::MatchOutput& output, proto::Side side, proto::Role role, std::initializer_list<const char*> terms) {
  auto& tips = *output.mutable_match()->add_player_match_tips();
  tips.set_side(side);
  tips.set_role(role);
  for (const char* term : terms) tips.add_tips()->set_loca_key(term);
}

/// Ten picks (champions 1 to 10 in entity order) and the players at the end with kills = the role's number.
std::shared_ptr<pm::MatchOutput> Output() {
  auto o = std::make_shared<pm::MatchOutput>();
  for (int i = 0; i < 10; ++i) {
    // Relies on the ten player entities being numbered in a row, Blue's five roles and then Red's
    // five in the same order. Red mid is i = 7, so it gets champion 8, 7 % 5 + 1 = 3 kills, 3
    // deaths and 10 + 7 = 17 assists. Changing these formulas breaks the figures expected in the
    // comparison and tap tests.
    auto entity = static_cast<pm::EntityId>(pm::ENTITY_ID_BLUE_TOP + i);
    auto* pick = o->add_picks_and_bans();
    pick->set_entity(entity);
    pick->set_picked_champion(static_cast<proto::ChampionId>(i + 1));
    auto* end = o->mutable_match()->add_players_at_end();
    end->set_entity_id(entity);
    end->set_kills(i % 5 + 1);
    end->set_deaths(i < 5 ? 2 : 3);
    end->set_assists(10 + i);
  }
  // The match has players but no phases yet; a test that wants a line to be drawn adds its own.
  return o;
}

// Sets up a runtime with one active scene, the game's assets, the shipped rules and two teams of
// known players. A test builds a section with Build, publishes an output with Show and then reads
// what the section's objects display. The metadata is in place before any section is built, and
// stays the same while outputs change.
class ReportGraphsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    scene = &rt->AddScene("S");
    scene->Activate();
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(ShippedCatalogue());
    metadata = std::make_shared<model::MatchMetadata>();
    metadata->matchId = 9;
    metadata->teamBlue = FiveOf(1);
    metadata->teamRed = FiveOf(2);
    game->Get<MatchMetadataGlobalVariable>("MatchSummaryMetadata").Set(metadata);
  }
  void TearDown() override {
    // Released in the reverse order of SetUp, so the assets do not outlive the runtime they were
    // created under.
    game.reset();
    rt.reset();
  }
  // Runs one frame after instantiating, so the section has had an update before the test looks at
  // it or publishes an output.
  Object& Build(const char* templateName) {
    Object& o = game->Library().Instantiate(templateName, scene->Root());
    rt->Frame(1 / 60.f);
    return o;
  }
  // Publishes the output through the shared variable, the way the sections receive it, then runs a
  // frame so that what they show is up to date when this returns. The pointer is shared, so a
  // caller that keeps its own can show the same output again.
  void Show(std::shared_ptr<pm::MatchOutput> output) {
    game->Get<MatchOutputGlobalVariable>("MatchSummaryOutput").Set(std::move(output));
    rt->Frame(1 / 60.f);
  }
  // The path must lead to an object with a Label; neither lookup is checked for null.
  static std::string Text(Object& root, const std::string& path) { return root.Find(path)->Get<Label>()->Shown(); }
  /// The terms of a role's tip slots on show, in order.
  static std::vector<std::string> TipTerms(Object& section, const std::string& role) {
    // Hidden slots are skipped, so the length of the result is the number of tips on show. An
    // empty result means that the role shows none.
    std::vector<std::string> terms;
    for (const char* slot : {"Tip1", "Tip2", "Tip3"})
      if (Object* tip = section.Find(role + "/Tips/" + slot); tip->ActiveInHierarchy())
        terms.push_back(tip->Find("Text")->Get<Localize>()->GetTerm());
    return terms;
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  // Not owned here: it refers to the scene inside `rt` and is valid as long as that is.
  Scene* scene = nullptr;
  model::Ptr<model::MatchMetadata> metadata;
};

// Compares both coordinates with an absolute tolerance of 0.001. A coordinate that is not a number
// fails the match, since comparisons with NaN are false.
MATCHER_P2(Near, x, y, "") { return std::abs(arg.x - x) < 1e-3f && std::abs(arg.y - y) < 1e-3f; }

// ---- gold graph -------------------------------------------------------------------------------------------------

TEST_F(ReportGraphsTest, TheGoldGraphDrawsTheDifferencePlayByPlayScaledByThePlaysOfItsPhases) {
  Object& section = Build("ReportGoldGraph");
  GraphWI& graph = *section.Find("GoldGraph")->Get<GraphWI>();
  // Phase 0: Blue's gold at 30 s, a cancelled play, both teams at 90 s; phase 1: Red alone at 150 s.
  auto output = Output();
  pm::PhaseLog& first = *output->mutable_match()->add_phases();
  Gold(Play(first, 30), kBlue, 1500);
  Play(first, 60, true);
  pm::PlayLog& both = Play(first, 90);
  Gold(both, kBlue, 2500);
  Gold(both, kRed, 3200);
  pm::PhaseLog& second = *output->mutable_match()->add_phases();
  Gold(Play(second, 150), kRed, 4000);
  Play(second, 170);  // no gold changed: no point
  Show(output);

  // A point is Blue's latest total minus Red's, and a team that has not reported yet counts as 0.
  // At 30 s that is 1500 - 0, at 90 s 2500 - 3200 = -700. At 150 s Red alone reports 4000 and
  // Blue's 2500 is carried over, which gives -1500.
  EXPECT_EQ(graph.Points(), (GraphPoints{{30, 1500}, {90, -700}, {150, -1500}}));
  // Five plays (the cancelled one counts) of the 48 a width of 920 stands for; values span half the line's height
  // of 232, which leaves the captions their bands.
  const float w = 920, end = w * 5 / 48, h = 116;
  EXPECT_EQ(section.Find("GoldGraph/LineRenderer")->transform().sizeDelta.y, 2 * h);
  // Time is measured from the first point and stretched over the used width, 920 * 5 / 48 = 95.8.
  // The point at 90 s lies 60 of the 120 seconds in, so at x 47.9. Heights are relative to the
  // largest absolute difference, 1500, so -700 lands at about -54.1 and the two others at the
  // ends, 116 and -116.
  EXPECT_THAT(graph.Line(), ::testing::ElementsAre(Near(0, h), Near(end * 60 / 120, -700.f / 1500 * h), Near(end, -h)));
  // Both labels carry the same unsigned number because the scale is symmetric around zero,
  // whichever team had the larger lead.
  for (const char* label : {"MaxValueText", "MinValueText"}) {
    EXPECT_EQ(Text(section, std::string("GoldGraph/") + label), "1500") << label;
    EXPECT_TRUE(section.Find(std::string("GoldGraph/") + label)->ActiveInHierarchy()) << label;
  }
  // The marker sits on the last point; the polyline draws from the rectangle's centre.
  Object& marker = *section.Find("GoldGraph/LineRenderer/EndOfGraphCircle");
  EXPECT_TRUE(marker.ActiveInHierarchy());
  // Line() starts at x 0 on the left edge while drawn positions are relative to the centre, hence
  // the shift by half the width: 95.8 - 460 = -364.2.
  EXPECT_NEAR(marker.transform().position.x, end - w / 2, 1e-3);
  EXPECT_NEAR(marker.transform().position.y, -h, 1e-3);
  EXPECT_NEAR(section.Find("GoldGraph/LineRenderer")->Get<PolylineGraphic>()->points.front().x, -w / 2, 1e-3);

  // Up to the second phase only: a graph not full counts the plays of the phases it draws.
  GoldGraphWI& gold = *section.Get<GoldGraphWI>();
  gold._isFullGraph = false;
  // The phase number counts from zero and includes the phase it names, so 0 draws the whole first
  // phase and nothing of the second.
  gold._currentPhaseNr.UseConstant(0);
  gold.OnPhaseChanged();
  EXPECT_EQ(graph.Points(), (GraphPoints{{30, 1500}, {90, -700}}));
  // Phase 0 has three plays, the cancelled one among them, so the line ends at 920 * 3 / 48 = 57.5
  // and not at the 95.8 of the full graph.
  EXPECT_NEAR(graph.Line().back().x, w * 3 / 48, 1e-3);
  EXPECT_EQ(Text(section, "GoldGraph/MaxValueText"), "1500");
  // A phase number past the output draws what there is.
  gold._currentPhaseNr.UseConstant(6);
  gold.OnPhaseChanged();
  EXPECT_EQ(graph.Points().size(), 3u);
}

TEST_F(ReportGraphsTest, ANewOutputReplacesTheGraphAndOneWithoutGoldOrWithOnePointLeavesNothingBehind) {
  Object& section = Build("ReportGoldGraph");
  GraphWI& graph = *section.Find("GoldGraph")->Get<GraphWI>();
  Object& marker = *section.Find("GoldGraph/LineRenderer/EndOfGraphCircle");
  auto& polyline = *section.Find("GoldGraph/LineRenderer")->Get<PolylineGraphic>();
  auto first = Output();
  pm::PhaseLog& phase = *first->mutable_match()->add_phases();
  Gold(Play(phase, 30), kBlue, 800);
  Gold(Play(phase, 50), kRed, 9999);
  Show(first);
  // The cases below prove that an old line is replaced only if there was one to begin with.
  ASSERT_EQ(graph.Points().size(), 2u);

  selection_test::LogCapture logs;
  // `label` is compared only when `points` is not zero; without points the test checks that the
  // label is hidden.
  struct Case {
    const char* what;
    std::function<void(pm::PhaseLog&)> plays;
    size_t points;
    std::string label;
  };
  // The labels show the largest difference without its sign. Red's 350 alone is -350 and reads
  // 350. In the case with two points at one time the differences are -350 and then 900 - 350 =
  // 550, so 550 is shown.
  const Case cases[] = {
      {"no gold changed", [](pm::PhaseLog& p) { Play(p, 40); }, 0, ""},
      {"one point", [](pm::PhaseLog& p) { Gold(Play(p, 40), kRed, 350); }, 1, "350"},
      {"two points at one time", [](pm::PhaseLog& p) { Gold(Play(p, 40), kRed, 350), Gold(Play(p, 40), kBlue, 900); },
       2, "550"},
      {"all even", [](pm::PhaseLog& p) { Gold(Play(p, 40), kRed, 0), Gold(Play(p, 70), kBlue, 0); }, 2, "0"},
      {"abbreviated", [](pm::PhaseLog& p) { Gold(Play(p, 40), kBlue, 12500); }, 1, "12.5K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(first);  // the previous report's line
    auto next = Output();
    c.plays(*next->mutable_match()->add_phases());
    Show(next);
    EXPECT_EQ(graph.Points().size(), c.points);
    // The drawn polyline must hold exactly one vertex per point, so none of the previous line's
    // vertices stay behind.
    EXPECT_EQ(polyline.points.size(), c.points);
    EXPECT_EQ(marker.ActiveInHierarchy(), c.points > 0);
    // Guards the two divisions that scale the line. One point, or two at the same time, leaves a
    // time span of zero, and the even case leaves a largest difference of zero; either would give
    // infinities or NaN if divided by as it is.
    for (Vec2 p : polyline.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    if (c.points) {
      EXPECT_EQ(Text(section, "GoldGraph/MaxValueText"), c.label);
      EXPECT_NEAR(graph.Line().front().x, 0, 1e-3) << "no spread in time: the points stay at the origin";
    } else {
      // Hiding the label keeps the previous report's figure from staying on show beside an empty
      // graph.
      EXPECT_FALSE(section.Find("GoldGraph/MaxValueText")->ActiveInHierarchy());
    }
  }
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}

TEST_F(ReportGraphsTest, LabelsRoundTheLargestDifferenceHalfToEvenBeforeAbbreviating) {
  Object& section = Build("ReportGoldGraph");
  GraphWI& graph = *section.Find("GoldGraph")->Get<GraphWI>();
  // The points are passed to Set directly, so the log needs no plays, only a phase.
  pm::MatchLog log;
  log.add_phases();
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5, the size of -3.5, becomes 4. Rounding
  // comes before abbreviating, so 9999.5 turns into 10000 and is shown as 10K. The .5 values are
  // exact in a float, so these really are ties.
  for (auto [value, shown] : {std::pair{9999.5f, "10K"}, {2.5f, "2"}, {-3.5f, "4"}, {0.4f, "0"}}) {
    graph.Set({{1, 0}, {2, value}}, log, true);
    EXPECT_EQ(Text(section, "GoldGraph/MaxValueText"), shown) << value;
    EXPECT_EQ(Text(section, "GoldGraph/MinValueText"), shown) << value;
  }
}

// ---- player comparison ------------------------------------------------------------------------------------------

TEST_F(ReportGraphsTest, AComparisonShowsBothPlayersTheirPicksAndTotalsAndTheirScalingDifference) {
  selection_test::LogCapture logs;  // the roles without scaling say so
  Object& section = Build("ReportComparison");
  auto output = Output();
  pm::PhaseLog& phase = *output->mutable_match()->add_phases();
  pm::PlayLog& first = Play(phase, 20);
  Scaling(first, pm::ENTITY_ID_BLUE_MID, 1.0f);
  // Belongs to another role, so it must not enter mid's graph, where Red still counts as 0 at this
  // play.
  Scaling(first, pm::ENTITY_ID_RED_TOP, 4.0f);
  Play(phase, 40, true);
  pm::PlayLog& second = Play(phase, 80);
  Scaling(second, pm::ENTITY_ID_BLUE_MID, 1.5f);
  Scaling(second, pm::ENTITY_ID_RED_MID, 2.0f);
  Show(output);

  Object& mid = *section.Find("Mid");
  // Blue mid is player 1 * 10 + 3 and Red mid 2 * 10 + 3, while their champions are the third and
  // eighth picks made by Output().
  EXPECT_EQ(mid.Find("Cards/PlayerBlue")->Get<PlayerCardWI>()->Player()->playerId, 13);
  EXPECT_EQ(mid.Find("Cards/PlayerRed")->Get<PlayerCardWI>()->Player()->playerId, 23);
  EXPECT_EQ(mid.Find("Cards/ChampionBlue")->Get<ChampionWI>()->Shown()->id, 3);
  EXPECT_EQ(mid.Find("Cards/ChampionRed")->Get<ChampionWI>()->Shown()->id, 8);
  EXPECT_EQ(Text(mid, "Cards/Stats/Kills/PlayerBlueKills"), "3");
  EXPECT_EQ(Text(mid, "Cards/Stats/Deaths/PlayerBlueDeaths"), "2");
  EXPECT_EQ(Text(mid, "Cards/Stats/Assists/PlayerRedAssists"), "17");
  EXPECT_EQ(mid.Find("Header/RoleIcon")->Get<ImageFromAddressableWI>()->LastUsedAddress(),
            "Champions/Role/Atlas[Ico_Position_Mid]");

  // Blue Mid in both plays, Red Mid only in the second: Red is 0 until it plays.
  GraphWI& graph = *mid.Find("PowerGraph")->Get<GraphWI>();
  // Blue minus Red: 1.0 - 0 at 20 s, then 1.5 - 2.0 = -0.5 at 80 s.
  EXPECT_EQ(graph.Points(), (GraphPoints{{20, 1.0f}, {80, -0.5f}}));
  EXPECT_NEAR(graph.Line().back().x, 860.f * 3 / 48, 1e-3) << "the cancelled play counts for the width";
  // Unlike the gold graph, a scaling graph keeps its number labels hidden even when it has points.
  EXPECT_FALSE(mid.Find("PowerGraph/MaxValueText")->ActiveInHierarchy());
  EXPECT_FALSE(mid.Find("PowerGraph/MinValueText")->ActiveInHierarchy());
}

TEST_F(ReportGraphsTest, TheScalingLineStaysClearOfTheCaptionsInItsBands) {
  Object& section = Build("ReportComparison");
  auto output = Output();
  pm::PhaseLog& phase = *output->mutable_match()->add_phases();
  // The own player far ahead, then far behind: the line reaches both ends of its height.
  Scaling(Play(phase, 20), pm::ENTITY_ID_BLUE_TOP, 9.0f);
  Scaling(Play(phase, 40), pm::ENTITY_ID_RED_TOP, 30.0f);
  Show(output);
  Object& graph = *section.Find("Top/PowerGraph");
  const auto& points = graph.Find("LineRenderer")->Get<PolylineGraphic>()->points;
  // Without points the loop further down would check nothing and the test would pass.
  ASSERT_GE(points.size(), 2u);
  // Heights are compared from the graph's centre, so half its height is the distance to the upper
  // or lower edge.
  const float half = graph.transform().sizeDelta.y / 2;
  for (const char* name : {"AheadCaption", "BehindCaption"}) {
    Object& caption = *graph.Find(name);
    // A caption's line of text lies between its offset from the edge and that plus its height.
    const float inner = half - std::abs(caption.transform().position.y) - caption.Get<Label>()->PreferredSize(1e6f).y;
    // The absolute value checks the point against the caption's band on either side of the centre,
    // so one bound serves for the upper and the lower caption.
    for (const Vec2& p : points) EXPECT_LE(std::abs(p.y), inner) << name << " is crossed at x " << p.x;
  }
}

TEST_F(ReportGraphsTest, TheGoldLineAndItsEndMarkerStayClearOfTheCaptionsInItsBands) {
  Object& section = Build("ReportGoldGraph");
  auto output = Output();
  pm::PhaseLog& phase = *output->mutable_match()->add_phases();
  // Blue far ahead, then Red far ahead at the end: the line and its marker reach both ends of its height.
  Gold(Play(phase, 30), kBlue, 4000);
  // The differences are 4000 and then 4000 - 8000 = -4000. Being equally large, they put the line
  // at the top of its height first and at the bottom last, where the end marker sits.
  Gold(Play(phase, 90), kRed, 8000);
  Show(output);
  Object& graph = *section.Find("GoldGraph");
  const auto& points = graph.Find("LineRenderer")->Get<PolylineGraphic>()->points;
  ASSERT_GE(points.size(), 2u);
  Object& marker = *graph.Find("LineRenderer/EndOfGraphCircle");
  ASSERT_TRUE(marker.ActiveInHierarchy());
  // The marker is centred on the last point, so it reaches this much further towards a caption
  // than the line does.
  const float radius = marker.transform().sizeDelta.y / 2;
  const float half = graph.transform().sizeDelta.y / 2;
  for (const char* name : {"AheadCaption", "BehindCaption"}) {
    Object& caption = *graph.Find(name);
    // The distance from the centre that is left free: half the graph's height, less the caption's
    // offset from its edge, less the height of its text. The very large width passed to
    // PreferredSize keeps the text from wrapping, so the height is that of unwrapped text.
    const float inner = half - std::abs(caption.transform().position.y) - caption.Get<Label>()->PreferredSize(1e6f).y;
    for (const Vec2& p : points) EXPECT_LE(std::abs(p.y), inner) << name << " is crossed at x " << p.x;
    EXPECT_LE(std::abs(marker.transform().position.y) + radius, inner) << "the marker covers " << name;
  }
}

TEST_F(ReportGraphsTest, ASecondMatchLeavesNoLineAndNoTipOfTheFirstAndAMatchWithoutScalingSaysSo) {
  selection_test::LogCapture logs;
  Object& section = Build("ReportComparison");
  auto first = Output();
  Scaling(Play(*first->mutable_match()->add_phases(), 20), pm::ENTITY_ID_BLUE_TOP, 1);
  Tips(*first, kBlue, proto::ROLE_TOP, {"Match/Report/Tips/Role/Tired", "Match/Report/Tips/Role/Carried"});
  // The other side's tip for the same role, which must not turn up among the terms shown for Top.
  Tips(*first, kRed, proto::ROLE_TOP, {"Match/Report/Tips/Role/DiedOften"});
  Show(first);
  GraphWI& graph = *section.Find("Top/PowerGraph")->Get<GraphWI>();
  ASSERT_EQ(graph.Points().size(), 1u);
  // Only the own player's tips, in order, with its name; the slot beyond them is hidden.
  EXPECT_EQ(TipTerms(section, "Top"),
            (std::vector<std::string>{"Match/Report/Tips/Role/Tired", "Match/Report/Tips/Role/Carried"}));
  EXPECT_EQ(section.Find("Top/Tips/Tip1/Text")->Get<LocalizationParams>()->GetParameterValue("PLAYER").value_or(""),
            "Player 11");
  EXPECT_TRUE(TipTerms(section, "Mid").empty());

  // Drops what the first match logged, so that the count at the end covers the second match alone.
  logs.errors.clear();
  auto next = Output();
  // Scaling for the jungle only, so Top, which had a point in the first match, now has nothing to
  // draw.
  Scaling(Play(*next->mutable_match()->add_phases(), 20), pm::ENTITY_ID_BLUE_JNG, 1);
  // One tip where the first match had two: the second slot has to be hidden again, not just left
  // with its old term.
  Tips(*next, kBlue, proto::ROLE_TOP, {"Match/Report/Tips/Role/NotProficient"});
  Show(next);
  EXPECT_EQ(TipTerms(section, "Top"), std::vector<std::string>{"Match/Report/Tips/Role/NotProficient"});
  // The points, the drawn line and the end marker are checked one by one, since clearing one of
  // them does not show that the others were cleared.
  EXPECT_TRUE(graph.Points().empty());
  EXPECT_TRUE(section.Find("Top/PowerGraph/LineRenderer")->Get<PolylineGraphic>()->points.empty());
  EXPECT_FALSE(section.Find("Top/PowerGraph/LineRenderer/EndOfGraphCircle")->ActiveInHierarchy());
  // Every role but the jungle had nothing: one error each.
  EXPECT_EQ(std::count(logs.errors.begin(), logs.errors.end(), "Player data does not contain scaling information"), 4);
}

TEST_F(ReportGraphsTest, ATapOnAPlayerOpensTheDetailsOnItsTeamsPagesAtItsRoleAndOnAChampionItsDetails) {
  std::vector<OpenPlayerDetailsArgs> opened;
  // Both listeners only collect what they receive, so the test can compare the latest entry after
  // each tap and count them at the end.
  InternalGameEventListenerOf<OpenPlayerDetailsArgs> players(
      [&](const OpenPlayerDetailsArgs& a) { opened.push_back(a); });
  std::vector<model::Ptr<rules::Champion>> champions;
  InternalGameEventListenerOf<model::Ptr<rules::Champion>> champion([&](const auto& c) { champions.push_back(c); });
  game->Get<OpenPlayerDetailsEvent>("OpenPlayerDetails").Subscribe(&players);
  game->Get<ChampionEvent>("OpenChampionDetails").Subscribe(&champion);
  Object& section = Build("ReportComparison");
  {
    // Before the comparison was painted there is nobody to open.
    selection_test::LogCapture logs;
    section.Find("Top/Cards/PlayerBlue/Tap")->Get<Button>()->Click();
    EXPECT_EQ(logs.errors, std::vector<std::string>{"Player is null for clicked player"});
    EXPECT_TRUE(opened.empty());
  }
  selection_test::LogCapture quiet;  // a match without plays has no scaling to draw
  Show(Output());

  const char* roles[] = {"Top", "Jng", "Mid", "Bot", "Sup"};
  // The position r serves for everything expected below: the role's name, the page index, the
  // player id team * 10 + r + 1 and the champion r + 1 + (team - 1) * 5. For Red mid r is 2, which
  // gives player 23 and champion 8.
  for (int r = 0; r < 5; ++r)
    for (auto [side, team] : {std::pair{"Blue", 1}, {"Red", 2}}) {
      SCOPED_TRACE(std::string(roles[r]) + side);
      section.Find(std::string(roles[r]) + "/Cards/Player" + side + "/Tap")->Get<Button>()->Click();
      ASSERT_FALSE(opened.empty());
      const OpenPlayerDetailsArgs& args = opened.back();
      // FiveOf makes six players, so five entries mean that the extra one was left out. The size
      // is asserted first because data[r] is read next.
      ASSERT_EQ(args.data.size(), 5u) << "the participating players only";
      EXPECT_EQ(args.currentDataIndex, r);
      EXPECT_EQ(args.data[r].player->playerId, team * 10 + r + 1);
      EXPECT_EQ(args.data[r].team->teamId, team);
      EXPECT_EQ(args.source, PlayerScoutedSource::MatchEndSummaryPlayerComparison);

      section.Find(std::string(roles[r]) + "/Cards/Champion" + side + "/Tap")->Get<Button>()->Click();
      ASSERT_FALSE(champions.empty());
      EXPECT_EQ(champions.back()->id, r + 1 + (team - 1) * 5);
      auto stack = game->Get<PlayerWithTeamListGlobalVariable>("PlayerTeamContextStack").Value();
      // Stops the test before an empty stack or a null entry is dereferenced.
      ASSERT_TRUE(stack && !stack->empty() && stack->front() && stack->front()->player);
      const auto& context = stack->front();
      EXPECT_EQ(context->player->playerId, team * 10 + r + 1) << "the champion's details are for its player";
    }
  // Five roles on two sides with one event each. The ten champion taps and the early tap on the
  // unpainted comparison must have added none.
  EXPECT_EQ(opened.size(), 10u);
  // The listeners are locals, while the events belong to the fixture's assets, which live until
  // TearDown. Unsubscribing keeps the events from holding on to listeners that are gone.
  game->Get<OpenPlayerDetailsEvent>("OpenPlayerDetails").Unsubscribe(&players);
  game->Get<ChampionEvent>("OpenChampionDetails").Unsubscribe(&champion);
}

// ---- calculated matches -----------------------------------------------------------------------------------------

TEST_F(ReportGraphsTest, OverFiftySeededMatchesTheGoldLineEndsAtTheFinalGoldDifferenceAndNothingIsLogged) {
  Object& gold = Build("ReportGoldGraph");
  Object& comparison = Build("ReportComparison");
  GraphWI& graph = *gold.Find("GoldGraph")->Get<GraphWI>();
  selection_test::LogCapture logs;
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The seeds are fixed, so a failure can be repeated from the seed named in the trace. The
    // offset of 100 gives the two setups different seeds within a match.
    auto input = server::match::testing::Input(seed, {.seed = seed}, {.seed = seed + 100});
    auto output = std::make_shared<pm::MatchOutput>(server::match::CalculateMatch(*ShippedCatalogue(), input, seed));
    // Both sections stay built over all fifty outputs, so each match is also painted over the one
    // before it.
    Show(output);
    int difference = 0;
    // Blue's final gold counts as positive and Red's as negative, the same sign the graph uses.
    for (const auto& team : output->match().teams_at_end())
      difference += team.side() == kBlue ? team.gold() : -team.gold();
    ASSERT_FALSE(graph.Points().empty());
    // An exact comparison is fine here: both sides are whole numbers, which a float holds without
    // loss up to 16,777,216.
    EXPECT_EQ(graph.Points().back().y, static_cast<float>(difference));
    // More plays than the grid holds (cancelled ones count) still end the line inside the graph.
    EXPECT_LE(graph.Line().back().x, 920.f + 1e-3f);
    for (const char* role : {"Top", "Jng", "Mid", "Bot", "Sup"})
      EXPECT_FALSE(comparison.Find(std::string(role) + "/PowerGraph")->Get<GraphWI>()->Points().empty()) << role;
  }
  EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}

TEST_F(ReportGraphsTest, InTheReportModalASecondReportShowsTheSecondMatchInBothSections) {
  selection_test::LogCapture logs;  // the roles without scaling say so
  Object& modal = game->Library().Instantiate("MatchSummaryModal", scene->Root());
  auto& system = game->Get<MatchSummarySystem>("MatchSummarySystem");
  // This is the output variable the report is opened from, not the "MatchSummaryOutput" that Show
  // writes. The test thus also covers the step in which opening the summary hands the match on to
  // the sections.
  auto& visOutput = game->Get<MatchOutputGlobalVariable>("MatchOutput");
  game->Get<MatchMetadataGlobalVariable>("MatchVisMatch").Set(metadata);
  const std::string content = "Frame/Panel/Scroll/Content/";
  // The output has to be set before the summary is opened. Ten frames are run, where Show runs
  // one, to let the modal open and its sections paint.
  auto open = [&](std::shared_ptr<pm::MatchOutput> output) {
    visOutput.Set(std::move(output));
    system.OpenMatchEndSummary();
    for (int i = 0; i < 10; ++i) rt->Frame(1 / 60.f);
  };
  auto report = [&](int gold, float scaling) {
    auto o = Output();
    pm::PlayLog& play = Play(*o->mutable_match()->add_phases(), 30);
    Gold(play, kBlue, gold);
    Scaling(play, pm::ENTITY_ID_BLUE_TOP, scaling);
    return o;
  };
  open(report(1200, 2));
  // These references are kept for the second report as well, so the checks at the end look at the
  // very graphs that drew the first one.
  GraphWI& gold = *modal.Find(content + "GoldGraph/Lead/GoldGraph")->Get<GraphWI>();
  GraphWI& top = *modal.Find(content + "Comparison/Roles/Top/PowerGraph")->Get<GraphWI>();
  EXPECT_EQ(gold.Points(), (GraphPoints{{30, 1200}}));
  EXPECT_EQ(top.Points(), (GraphPoints{{30, 2}}));

  // Closes the first report and lets a frame pass, so that the second goes through a full
  // reopening and not an update of an open modal.
  game->Get<GlobalGameEvent>("CloseMatchSummaryModal").Invoke();
  rt->Frame(1 / 60.f);
  open(report(700, 3));
  // A single point each: the first report's 1200 and 2 must be gone, not joined by the new values.
  EXPECT_EQ(gold.Points(), (GraphPoints{{30, 700}}));
  EXPECT_EQ(top.Points(), (GraphPoints{{30, 3}}));
}

}  // namespace
