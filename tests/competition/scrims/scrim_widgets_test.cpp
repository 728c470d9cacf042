// What the scrim screens show: the order of the opponent cards, one card's difficulty style, the displayed
// opponent, and the set-up button's faces and presses.
#include <gtest/gtest.h>

#include "competition/scrims/displayed_opponent.h"
#include "competition/scrims/scrim_opponents.h"
#include "engine/scene/runtime.h"

using namespace tolva;
using model::Ptr;

namespace {

// The difficulty is passed as raw text, so a test can also give one that the game does not know,
// such as "LEGENDARY". The team id serves as the mark by which tests recognise an opponent.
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

// Teams 2 and 4 are both EASY and must come out in the order they went in, so the sort has to be
// stable.
TEST(WidgetsFromScrimTest, OpponentsShowEasiestFirstAndKeepTheirOrderWithinADifficulty) {
  auto list = std::make_shared<std::vector<Ptr<model::Opponent>>>(
      std::vector<Ptr<model::Opponent>>{MakeOpponent(1, "HARD"), MakeOpponent(2, "EASY"), MakeOpponent(3, "MEDIUM"),
                                        MakeOpponent(4, "EASY"), MakeOpponent(5, "LEGENDARY")});
  auto sorted = WidgetsFromScrim::Sorted(list);
  std::vector<int32_t> ids;
  for (auto& o : *sorted) ids.push_back(o->scrimTeam->teamId);
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 2, 4, 3, 1}));  // an unknown difficulty sorts first
  // A missing list stays null and does not turn into an empty one.
  EXPECT_EQ(WidgetsFromScrim::Sorted(nullptr), nullptr);
}

// Gives each test its own runtime on a manual clock, with one scene. `root` points into that scene
// and is valid only as long as `rt` lives.
class ScrimSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
  }
  // Creates a named asset in the runtime's asset store. Tests keep references or pointers to the
  // result, so these must not be used once `rt` is gone.
  template <class V>
  V& Make(const char* name) {
    return rt->assets().Create<V>(name);
  }
  // Handles are filled in after a widget has been added, so OnEnable has to run once they are set.
  // OnDisable goes first so that a widget that is already enabled is not enabled twice in a row.
  static void Enable(WidgetInterface& w) {
    w.OnDisable();
    w.OnEnable();
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
};

TEST_F(ScrimSceneTest, ACardFilledAgainKeepsOnlyTheNewDifficultysStyleAndAnUnknownOneHasNone) {
  auto& easy = Make<Stylesheet>("Easy");
  auto& hard = Make<Stylesheet>("Hard");
  auto& config = Make<DifficultyConfig>("Difficulties");
  // An entry holds the difficulty, a dark colour and sheet, a light colour and sheet, and the text
  // key. Both sheets are the same here, so the result does not depend on which of the two the card
  // uses.
  config._entries = {{model::Difficulty::EASY, {}, Handle<Stylesheet>(&easy), {}, Handle<Stylesheet>(&easy), "D/EASY"},
                     {model::Difficulty::HARD, {}, Handle<Stylesheet>(&hard), {}, Handle<Stylesheet>(&hard), "D/HARD"}};
  // The entries are assigned after the asset was created, so the load step is run by hand. It is
  // also the step that rejects duplicate difficulties, as the end of this test shows.
  config.OnAfterLoad();
  Object& card = root->AddChild("Card");
  auto& wi = card.Add<ScrimOpponentWI>();
  auto& text = card.AddChild("Difficulty").Add<TextWithStylesheet>();
  auto& loca = text.object().Add<Localize>();
  wi._difficultyText = Handle<TextWithStylesheet>(&text);
  wi._difficultyLoca = Handle<Localize>(&loca);
  wi._difficultyConfig = Handle<DifficultyConfig>(&config);

  wi.Set(MakeOpponent(1, "EASY"));
  // The same card is filled a second time without a reset. Exactly one sheet may remain, so the
  // EASY one has to be removed and not just covered by the HARD one.
  wi.Set(MakeOpponent(2, "HARD"));
  ASSERT_EQ(text.Styles().size(), 1u);
  EXPECT_EQ(text.Styles()[0].get(), &hard);
  EXPECT_EQ(loca.GetTerm(), "D/HARD");

  // Without an entry for the difficulty, the card must drop the HARD sheet and key instead of
  // keeping what it showed last.
  wi.Set(MakeOpponent(3, "LEGENDARY"));
  EXPECT_TRUE(text.Styles().empty());
  EXPECT_EQ(loca.GetTerm(), "");
  wi.Set(nullptr);  // a null opponent leaves the card as it is
  EXPECT_EQ(wi.Shown()->scrimTeam->teamId, 3);

  // A second entry of one difficulty is a content error.
  config._entries.push_back(config._entries[0]);
  EXPECT_THROW(config.OnAfterLoad(), std::invalid_argument);
}

// Three components read the same opponent and config: one sets a text's sheet, the others yield a
// text key and a colour. They differ when there is nothing to show: the sheet stays, the key
// becomes empty.
TEST_F(ScrimSceneTest, TheDifficultyStyleAndValuesFollowTheOpponentAndFallBackWithoutAnEntry) {
  auto& easyDark = Make<Stylesheet>("EasyDark");
  auto& easyLight = Make<Stylesheet>("EasyLight");
  auto& fallback = Make<Stylesheet>("Default");
  auto& config = Make<DifficultyConfig>("Difficulties");
  // Unlike in the card test, the dark and light values differ, so a component that picked the
  // light ones would be caught.
  config._entries = {{model::Difficulty::EASY, Color{0, 1, 0, 1}, Handle<Stylesheet>(&easyDark), Color{0, 0, 1, 1},
                      Handle<Stylesheet>(&easyLight), "D/EASY"}};
  config.OnAfterLoad();
  auto& opponent = Make<OpponentGlobalVariable>("Opponent");
  Object& o = root->AddChild("Label");
  auto& text = o.Add<TextWithStylesheet>();
  auto& style = o.Add<TextStylesheetFromTeamDifficulty>();
  style.opponent.UseGlobal(&opponent);
  style.config = Handle<DifficultyConfig>(&config);
  style._defaultStylesheet = Handle<Stylesheet>(&fallback);
  auto& loca = o.Add<TeamDifficultyLocaFromOpponentData>();
  loca.opponent.UseGlobal(&opponent);
  loca.config = Handle<DifficultyConfig>(&config);
  auto& dark = o.Add<TeamDifficultyDarkColorFromOpponentData>();
  dark.opponent.UseGlobal(&opponent);
  dark.config = Handle<DifficultyConfig>(&config);

  opponent.Set(MakeOpponent(1, "EASY"));
  // The stylesheet component is told of the change by hand, since it was never enabled through the
  // helper. The key and the colour are simply read through Value().
  style.OnValueChanged();
  ASSERT_EQ(text.Styles().size(), 1u);
  EXPECT_EQ(text.Styles()[0].get(), &easyDark);
  EXPECT_EQ(loca.Value(), "D/EASY");
  EXPECT_EQ(dark.Value(), (Color{0, 1, 0, 1}));

  opponent.Set(MakeOpponent(2, "HARD"));  // no entry: the default sheet replaces the old one, no key, no colour
  style.OnValueChanged();
  ASSERT_EQ(text.Styles().size(), 1u);
  EXPECT_EQ(text.Styles()[0].get(), &fallback);
  EXPECT_EQ(loca.Value(), std::nullopt);
  EXPECT_EQ(dark.Value(), std::nullopt);

  opponent.Set(nullptr);  // nothing to show: the text keeps its style
  style.OnValueChanged();
  EXPECT_EQ(text.Styles()[0].get(), &fallback);
  EXPECT_EQ(loca.Value(), std::nullopt);
}

// Wires a join button to its variables and events, so that a test can change the match or the
// selected opponent and then compare the visible face with the event a press raises.
class JoinMatchButtonTest : public ScrimSceneTest {
 protected:
  void SetUp() override {
    // The base has to run first, because Make and `root` depend on the runtime it creates.
    ScrimSceneTest::SetUp();
    matchVar = &Make<MatchMetadataGlobalVariable>("Match");
    selected = &Make<TeamGlobalVariable>("Selected");
    league = &Make<TeamGlobalVariable>("League");
    offset = &Make<TimeSpanGlobalVariable>("Offset");
    hasTutorial = &Make<BoolGlobalVariable>("HasTutorial");
    tutorialActive = &Make<BoolGlobalVariable>("TutorialActive");
    displayed = &Make<CurrentlyDisplayedOpponentGlobal>("Displayed");
    displayed->_currentLeagueOpponent.UseGlobal(league);
    // The button reads this same variable as its selected scrim opponent, so a single Set changes
    // both the displayed team and the button.
    displayed->_currentScrimOpponent.UseGlobal(selected);
    join = &Make<GlobalGameEvent>("Join");
    disabled = &Make<GlobalGameEvent>("Disabled");
    start = &Make<TeamEvent>("Start");
    // Each handler overwrites `pressed`, which therefore names the last event raised. The start
    // handler also records the team id, to show which opponent was sent along.
    joins.handler = [this] { pressed = "join"; };
    disables.handler = [this] { pressed = "disabled"; };
    starts.handler = [this](const Ptr<model::Team>& t) { pressed = "start " + std::to_string(t->teamId); };
    join->Subscribe(&joins);
    disabled->Subscribe(&disables);
    start->Subscribe(&starts);

    Object& o = root->AddChild("Join");
    button = &o.Add<JoinMatchButtonWI>();
    button->_currentlyDisplayedOpponent.UseGlobal(displayed);
    button->_selectedScrimOpponent.UseGlobal(selected);
    button->_match.UseGlobal(matchVar);
    button->_hasTutorialMatch.UseGlobal(hasTutorial);
    button->_isTutorialMatchActive.UseGlobal(tutorialActive);
    button->_serverTimeOffset.UseGlobal(offset);
    button->_joinMatchEvent = Handle<GlobalGameEvent>(join);
    button->_disabledJoinButtonEvent = Handle<GlobalGameEvent>(disabled);
    button->_startScrimEvent = Handle<TeamEvent>(start);
    // The names of these three objects are the strings that Face returns, so renaming one changes
    // what the tests must expect.
    button->_joinButton = Handle<Object>(&o.AddChild("Enter"));
    button->_startButton = Handle<Object>(&o.AddChild("Start"));
    button->_playButton = Handle<Object>(&o.AddChild("NotYet"));
    hasTutorial->Set(false);
    tutorialActive->Set(false);
    offset->Set(TimeSpan{0});
    league->Set(TeamWithId(50));
    // Comes last, so that the button first refreshes with all its handles and starting values in
    // place.
    Enable(*button);
  }
  // Builds a new metadata object for each phase and passes it through Set; changing the phase
  // inside the stored object would not notify the button.
  void SetMatch(model::MatchPhaseId phase) {
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = 1;
    m->currentPhase = phase;
    matchVar->Set(m);
  }
  // Joins the names of all active faces with "+": if Enter and Start showed together, the result
  // would be "Enter+Start", and with none active it is empty. Comparing with a single name thus
  // also proves that the other two are hidden.
  std::string Face() const {
    std::string f;
    for (auto& h : {button->_joinButton, button->_startButton, button->_playButton})
      if (h->ActiveSelf()) f += (f.empty() ? "" : "+") + h->name;
    return f;
  }
  // Clears the record first, so an empty result means that the press raised none of the three
  // events.
  std::string Press() {
    pressed.clear();
    button->OnClick();
    return pressed;
  }

  MatchMetadataGlobalVariable* matchVar = nullptr;
  TeamGlobalVariable *selected = nullptr, *league = nullptr;
  TimeSpanGlobalVariable* offset = nullptr;
  BoolGlobalVariable *hasTutorial = nullptr, *tutorialActive = nullptr;
  CurrentlyDisplayedOpponentGlobal* displayed = nullptr;
  GlobalGameEvent *join = nullptr, *disabled = nullptr;
  TeamEvent* start = nullptr;
  // The listeners are subscribed by pointer, so they are members and not locals of SetUp.
  InternalGameEventListener joins, disables;
  InternalGameEventListenerOf<Ptr<model::Team>> starts;
  JoinMatchButtonWI* button = nullptr;
  std::string pressed;
};

// Walks one button through the phases with and without a selected scrim opponent, checking after
// most steps that the press matches the face.
TEST_F(JoinMatchButtonTest, OneFaceShowsAndEveryPressDoesWhatItShows) {
  SetMatch(model::MatchPhaseId::Announced);
  EXPECT_EQ(Face(), "NotYet");
  EXPECT_EQ(Press(), "disabled");

  SetMatch(model::MatchPhaseId::Mid1);
  EXPECT_EQ(Face(), "Enter");
  EXPECT_EQ(Press(), "join");

  // A scrim challenged while no match runs: the displayed opponent is the scrim opponent.
  SetMatch(model::MatchPhaseId::Announced);
  selected->Set(TeamWithId(7));
  EXPECT_EQ(displayed->Value()->teamId, 7);
  EXPECT_EQ(Face(), "Start");
  EXPECT_EQ(Press(), "start 7");

  // Challenged while the match runs: the join face shows, and the press joins rather than starting a scrim
  // that the running match refuses.
  SetMatch(model::MatchPhaseId::Early2);
  EXPECT_EQ(Face(), "Enter");
  EXPECT_EQ(Press(), "join");

  // With the selection cleared, the displayed opponent falls back to the league's, team 50 from
  // SetUp.
  selected->Set(nullptr);
  EXPECT_EQ(displayed->Value()->teamId, 50);
  // A match that has ended no longer counts as running, so there is nothing to join.
  SetMatch(model::MatchPhaseId::Ended);
  EXPECT_EQ(Face(), "NotYet");
}

TEST_F(JoinMatchButtonTest, AnUnknownClockJoinsNothingAndTheTutorialMatchAlwaysJoins) {
  // A fresh variable that was never set stands for an unknown server time offset. The button is
  // pointed at it instead of the one that SetUp set to zero, and even a running match then cannot
  // be joined.
  offset = &Make<TimeSpanGlobalVariable>("Unknown");
  button->_serverTimeOffset.UseGlobal(offset);
  SetMatch(model::MatchPhaseId::Mid1);
  EXPECT_EQ(Face(), "NotYet");
  EXPECT_EQ(Press(), "disabled");

  offset->Set(TimeSpan{0});
  // This phase shows NotYet in the test above, so the Enter face here can only come from the two
  // tutorial flags.
  SetMatch(model::MatchPhaseId::Announced);
  hasTutorial->Set(true);
  tutorialActive->Set(true);
  EXPECT_EQ(Face(), "Enter");
  EXPECT_EQ(Press(), "join");
  matchVar->Set(nullptr);  // but never without a match
  EXPECT_EQ(Face(), "NotYet");
}
