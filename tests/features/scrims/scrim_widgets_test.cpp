// What the scrim screens show, built from the game's own templates and assets: the order of the opponent cards,
// one card's difficulty, the difficulty values and style, the displayed opponent, and the set-up button's faces
// and presses.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "engine/scene/runtime.h"
#include "features/scrims/scrim_opponents.h"
#include "match/prep/match/displayed_opponent.h"
#include "model/model_vars.h"
#include "model/vars/scrims.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

// The name is made from the id, so a test can tell from the shown text which opponent filled a
// widget.
Ptr<model::Opponent> MakeOpponent(int32_t teamId, const char* difficulty) {
  auto o = std::make_shared<model::Opponent>();
  o->difficulty = std::string(difficulty);
  o->scrimTeam = std::make_shared<model::Team>();
  o->scrimTeam->teamId = teamId;
  o->scrimTeam->name = "Team " + std::to_string(teamId);
  return o;
}

Ptr<model::Team> TeamWithId(int32_t id) {
  auto t = std::make_shared<model::Team>();
  t->teamId = id;
  return t;
}

}  // namespace

// Teams 2 and 4 are both EASY and must stay in that order, which only a stable sort promises. The
// ids differ from the expected places, so a list left unsorted would fail.
TEST(WidgetsFromScrimTest, OpponentsShowEasiestFirstAndKeepTheirOrderWithinADifficulty) {
  auto list = std::make_shared<std::vector<Ptr<model::Opponent>>>(
      std::vector<Ptr<model::Opponent>>{MakeOpponent(1, "HARD"), MakeOpponent(2, "EASY"), MakeOpponent(3, "MEDIUM"),
                                        MakeOpponent(4, "EASY"), MakeOpponent(5, "LEGENDARY")});
  auto sorted = WidgetsFromScrim::Sorted(list);
  std::vector<int32_t> ids;
  for (auto& o : *sorted) ids.push_back(o->scrimTeam->teamId);
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 2, 4, 3, 1}));  // an unknown difficulty sorts first
  // No list gives no list back, not an empty one.
  EXPECT_EQ(WidgetsFromScrim::Sorted(nullptr), nullptr);
}

class ScrimSceneTest : public tolva::testing::GameSceneTest {
 protected:
  // Builds a piece of scene from YAML under the root, with the game's own library, so a test can
  // put together just the components it needs.
  Object& Build(const char* yaml) { return game->Library().Build(ParseYaml(yaml, "test.yaml"), *root); }
  template <class T>
  T& Asset(const char* name) {
    return game->Get<T>(name);
  }
};

TEST_F(ScrimSceneTest, ACardFilledAgainKeepsOnlyTheNewDifficultysStyleAndAnUnknownOneHasNone) {
  Object& card = game->Library().Instantiate("ScrimOpponentCard", *root);
  rt->Frame(1 / 60.f);
  auto& wi = *card.Get<ScrimOpponentWI>();
  Object& difficulty = *card.Find("Top/Info/Facts/DifficultyChip/DifficultyText");
  auto& text = *difficulty.Get<TextWithStylesheet>();
  Object& chip = *difficulty.Parent();

  // Filled twice on purpose: a card that added a style without taking off the old one would end
  // with two.
  wi.Set(MakeOpponent(1, "EASY"));
  wi.Set(MakeOpponent(2, "HARD"));
  ASSERT_EQ(text.Styles().size(), 1u);
  EXPECT_EQ(text.Styles()[0].get(), &Asset<Stylesheet>("ScrimHardText"));
  EXPECT_EQ(wi._difficultyLoca->GetTerm(), "Scrims/Difficulty/HARD");
  EXPECT_TRUE(chip.ActiveSelf());
  EXPECT_EQ(card.Find("Top/Info/TeamName")->Get<Label>()->Shown(), "Team 2");

  // A difficulty without an entry hides the whole chip, so neither a bare key nor the last
  // opponent's colour is left on the card.
  wi.Set(MakeOpponent(3, "LEGENDARY"));
  EXPECT_TRUE(text.Styles().empty());
  EXPECT_FALSE(chip.ActiveSelf());
  wi.Set(nullptr);  // a null opponent leaves the card as it is
  EXPECT_EQ(wi.Shown()->scrimTeam->teamId, 3);

  // A second entry of one difficulty is a content error.
  auto& config = Asset<DifficultyConfig>("ScrimDifficulties");
  // This spoils the shared config asset, so it comes last in the test. Running OnAfterLoad again
  // repeats the check that content gets when it is loaded.
  config._entries.push_back(config._entries[0]);
  EXPECT_THROW(config.OnAfterLoad(), std::invalid_argument);
}

TEST_F(ScrimSceneTest, TheDifficultyStyleAndValuesFollowTheOpponentAndFallBackWithoutAnEntry) {
  // Created before the scene is built, since the YAML refers to it as $Shown.
  auto& opponent = rt->assets().Create<OpponentGlobalVariable>("Shown");
  Object& o = Build(R"({name: Label, TextWithStylesheet: {},
      TextStylesheetFromTeamDifficulty: {opponent: $Shown, _defaultStylesheet: $ScrimDifficultyDefaultText},
      TeamDifficultyLocaFromOpponentData: {opponent: $Shown},
      TeamDifficultyDarkColorFromOpponentData: {opponent: $Shown}})");
  auto& text = *o.Get<TextWithStylesheet>();
  auto& style = *o.Get<TextStylesheetFromTeamDifficulty>();
  auto& loca = *o.Get<TeamDifficultyLocaFromOpponentData>();
  auto& dark = *o.Get<TeamDifficultyDarkColorFromOpponentData>();
  // The expected sheet and colour are read from the config, so a change of palette in content does
  // not break the test.
  const auto& easy = *Asset<DifficultyConfig>("ScrimDifficulties").DataForDifficulty(model::DifficultyId::EASY);

  opponent.Set(MakeOpponent(1, "EASY"));
  // The style is applied only when it is told of a change, so the test tells it by hand. The two
  // values below read the variable whenever they are asked and need no such call.
  style.OnValueChanged();
  ASSERT_EQ(text.Styles().size(), 1u);
  EXPECT_EQ(text.Styles()[0].get(), easy.colorDarkStylesheet.get());
  EXPECT_EQ(loca.Value(), "Scrims/Difficulty/EASY");
  EXPECT_EQ(dark.Value(), easy.colorDark);

  opponent.Set(MakeOpponent(2, "LEGENDARY"));  // no entry: the default sheet replaces the old one, no key, no colour
  style.OnValueChanged();
  ASSERT_EQ(text.Styles().size(), 1u);
  EXPECT_EQ(text.Styles()[0].get(), &Asset<Stylesheet>("ScrimDifficultyDefaultText"));
  EXPECT_EQ(loca.Value(), std::nullopt);
  EXPECT_EQ(dark.Value(), std::nullopt);

  // A null opponent differs from an unknown difficulty: the style is left alone, while the values
  // have nothing to give.
  opponent.Set(nullptr);  // nothing to show: the text keeps its style
  style.OnValueChanged();
  EXPECT_EQ(text.Styles()[0].get(), &Asset<Stylesheet>("ScrimDifficultyDefaultText"));
  EXPECT_EQ(loca.Value(), std::nullopt);
}

TEST_F(ScrimSceneTest, TheOneFieldValuesOfAnOpponentReadItAndHaveNoneWithoutIt) {
  auto& opponent = rt->assets().Create<OpponentGlobalVariable>("Shown");
  Object& o = Build(R"({name: Values, children: [
      {name: Name, TeamNameFromOpponentData: {opponent: $Shown}},
      {name: Difficulty, TeamDifficultyFromOpponentData: {opponent: $Shown}},
      {name: Cost, ConditionCostFromOpponentData: {opponent: $Shown}}]})");
  auto& name = *o.Find("Name")->Get<SceneStringViewBase>();
  auto& difficulty = *o.Find("Difficulty")->Get<SceneStringViewBase>();
  auto& cost = *o.Find("Cost")->Get<SceneIntViewBase>();
  auto easy = MakeOpponent(4, "EASY");
  easy->conditionCost = 12;
  opponent.Set(easy);
  EXPECT_EQ(name.Value(), "Team 4");
  // This value is the raw difficulty of the opponent, not the loca key that the other component
  // makes from it.
  EXPECT_EQ(difficulty.Value(), "EASY");
  EXPECT_EQ(cost.Value(), 12);
  // Each value must be empty and not "" or 0, so that a missing opponent can't be taken for one
  // without a name or a cost.
  opponent.Set(nullptr);
  EXPECT_EQ(name.Value(), std::nullopt);
  EXPECT_EQ(difficulty.Value(), std::nullopt);
  EXPECT_EQ(cost.Value(), std::nullopt);
}

/// The set-up's button as content builds it, its presses heard instead of acted on.
class JoinMatchButtonTest : public ScrimSceneTest {
 protected:
  void SetUp() override {
    ScrimSceneTest::SetUp();
    Object& o = game->Library().Instantiate("MatchJoinButton", *root);
    // These two nodes would act on the presses. With them off, a press only raises its event, and
    // the listeners below note which one it was.
    o.Find("Logic/Join")->SetActive(false);
    o.Find("Logic/WhyNot")->SetActive(false);
    button = o.Find("Logic")->Get<JoinMatchButtonWI>();
    joins.handler = [this] { pressed = "join"; };
    disables.handler = [this] { pressed = "disabled"; };
    starts.handler = [this](const Ptr<model::Team>& t) { pressed = "start " + std::to_string(t->teamId); };
    Asset<GlobalGameEvent>("JoinCurrentMatch").Subscribe(&joins);
    Asset<GlobalGameEvent>("JoinButtonDisabled").Subscribe(&disables);
    Asset<TeamEvent>("StartScrim").Subscribe(&starts);
    Asset<BoolGlobalVariable>("HasTutorialMatch").Set(false);
    Asset<BoolGlobalVariable>("IsTutorialMatchActive").Set(false);
    // An offset of zero means that the server's time is known. Left empty, the button would join
    // nothing.
    Asset<TimeSpanGlobalVariable>("ServerTimeOffset").Set(TimeSpan{0});
    // The opponent of the regular match, which is displayed while no scrim opponent is selected.
    Asset<TeamGlobalVariable>("CurrentOpponent").Set(TeamWithId(50));
  }
  // The events belong to the game that the base class takes down, so the listeners have to leave
  // before that.
  void TearDown() override {
    Asset<GlobalGameEvent>("JoinCurrentMatch").Unsubscribe(&joins);
    Asset<GlobalGameEvent>("JoinButtonDisabled").Unsubscribe(&disables);
    Asset<TeamEvent>("StartScrim").Unsubscribe(&starts);
    ScrimSceneTest::TearDown();
  }
  void SetMatch(model::MatchPhaseId phase) {
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = 1;
    m->currentPhase = phase;
    Asset<MatchMetadataGlobalVariable>("CurrentMatch").Set(m);
  }
  void Select(Ptr<model::Team> team) { Asset<TeamGlobalVariable>("SelectedScrimOpponent").Set(std::move(team)); }
  Ptr<model::Team> Displayed() { return Asset<GlobalTeamViewBase>("CurrentlyDisplayedOpponent").Value(); }
  // Joins the names of all faces that are active, so two at once would read like "Enter+Start" and
  // none as "". One comparison thus also proves that the other faces are hidden.
  std::string Face() const {
    std::string f;
    for (auto& h : {button->_joinButton, button->_startButton, button->_playButton})
      if (h->ActiveSelf()) f += (f.empty() ? "" : "+") + h->name;
    return f;
  }
  // Clears the last note first, so a press that raises nothing gives "" and not the result of the
  // one before.
  std::string Press() {
    pressed.clear();
    button->OnClick();
    return pressed;
  }

  InternalGameEventListener joins, disables;
  InternalGameEventListenerOf<Ptr<model::Team>> starts;
  JoinMatchButtonWI* button = nullptr;
  std::string pressed;
};

// Walks one button through the phases of a match, with and without a selected scrim. Face and
// press are checked separately because they follow different rules: the phase can change the face
// while a selected scrim still decides the press.
TEST_F(JoinMatchButtonTest, OneFaceShowsAndAPressStartsTheScrimFirst) {
  SetMatch(model::MatchPhaseId::Announced);
  EXPECT_EQ(Face(), "NotYet");
  EXPECT_EQ(Press(), "disabled");

  SetMatch(model::MatchPhaseId::Mid1);
  EXPECT_EQ(Face(), "Enter");
  EXPECT_EQ(Press(), "join");

  // A scrim challenged while no match runs: the displayed opponent is the scrim opponent.
  SetMatch(model::MatchPhaseId::Announced);
  Select(TeamWithId(7));
  EXPECT_EQ(Displayed()->teamId, 7);
  EXPECT_EQ(Face(), "Start");
  EXPECT_EQ(Press(), "start 7");

  // Challenged while the match runs: the join face shows, but the press still starts the scrim, whose own
  // checks refuse it.
  SetMatch(model::MatchPhaseId::Early2);
  EXPECT_EQ(Face(), "Enter");
  EXPECT_EQ(Press(), "start 7");

  // With the selection gone, the displayed opponent falls back to team 50 of the regular match.
  Select(nullptr);
  EXPECT_EQ(Displayed()->teamId, 50);
  // A match that is over can't be joined any more, so it shows the same face as one that has not
  // begun.
  SetMatch(model::MatchPhaseId::Ended);
  EXPECT_EQ(Face(), "NotYet");
}

TEST_F(JoinMatchButtonTest, AnUnknownClockJoinsNothingAndTheTutorialMatchAlwaysJoins) {
  auto& offset = Asset<TimeSpanGlobalVariable>("ServerTimeOffset");
  // The match is in a phase that could be joined a test earlier; only the missing offset turns the
  // button off.
  offset.Set(std::nullopt);
  SetMatch(model::MatchPhaseId::Mid1);
  EXPECT_EQ(Face(), "NotYet");
  EXPECT_EQ(Press(), "disabled");

  offset.Set(TimeSpan{0});
  // An announced match normally can't be joined, so the join below comes from the two tutorial
  // flags alone.
  SetMatch(model::MatchPhaseId::Announced);
  Asset<BoolGlobalVariable>("HasTutorialMatch").Set(true);
  Asset<BoolGlobalVariable>("IsTutorialMatchActive").Set(true);
  EXPECT_EQ(Face(), "Enter");
  EXPECT_EQ(Press(), "join");
  Asset<MatchMetadataGlobalVariable>("CurrentMatch").Set(nullptr);  // but never without a match
  EXPECT_EQ(Face(), "NotYet");
}

TEST_F(ScrimSceneTest, TheChallengeIsGreyedFromAQuarterOfAnHourBeforeTheMatch) {
  Object& card = game->Library().Instantiate("ScrimOpponentCard", *root);
  auto& challenge = *card.Find("Bottom/Challenge")->Get<Button>();
  auto& now = Asset<DateTimeGlobalVariable>("ServerTime");
  auto& current = Asset<MatchMetadataGlobalVariable>("CurrentMatch");
  const DateTime t0 = DateTime::Make(2026, 1, 1, 0, 0, 0, 0, DateKind::Utc);  // 1767225600000 ms
  auto match = std::make_shared<model::MatchMetadata>();
  // Starting 20 minutes after t0 with a buffer of 15, the match greys the button from minute 5 on.
  match->startTime = 1767225600000 + 20 * 60 * 1000;
  struct Step {
    int minutes;  // from t0
    bool withMatch, interactable;
  };
  // Minute 4 leaves 16 minutes and is still open, while minute 5 leaves exactly 15 and is closed.
  // At minute 25 the match has been running for 5 minutes, and the button must not open again just
  // because the start has passed.
  for (auto s :
       {Step{0, false, true}, Step{0, true, true}, Step{4, true, true}, Step{5, true, false}, Step{25, true, false}}) {
    SCOPED_TRACE(std::to_string(s.minutes) + (s.withMatch ? " with a match" : ""));
    current.Set(s.withMatch ? match : nullptr);
    now.Set(DateTime{t0.ticks + s.minutes * kTicksPerMinute, DateKind::Utc});
    // The button takes up the new time and match when a frame runs, so it is read only after one.
    rt->Frame(1 / 60.f);
    EXPECT_EQ(challenge.Interactable(), s.interactable);
  }
}
