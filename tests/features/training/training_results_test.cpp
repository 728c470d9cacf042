// What the summaries show of a training's result, against one fixed answer: which summaries it opens, the rows per
// player in their order with the power now and the gains, the tactic rows, and the values of a result and of one
// of its effects.
#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "features/training/training_results.h"
#include "features/training/training_system.h"
#include "rules/catalogue.h"
#include "tests/features/training/training_records.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

using tolva::testing::Gain;
using tolva::testing::Result;

Ptr<model::Player> MakePlayer(int32_t id, const char* role, const char* name) {
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  p->name = std::string(name);
  if (role) p->currentRole = std::string(role);
  p->condition = 80;
  p->attributes = std::make_shared<std::vector<Ptr<model::PlayerAttribute>>>();
  for (const char* a : {"PERCEPTION", "POSITIONING", "PRECISION", "SURVIVAL", "AGGRESSION", "DISCIPLINE", "KNOWLEDGE",
                        "LEADERSHIP", "TIMING", "CREATIVITY"}) {
    auto attr = std::make_shared<model::PlayerAttribute>();
    attr->type = std::string(a);
    attr->currentValue = 20;
    p->attributes->push_back(attr);
  }
  return p;
}

/// The answer every test reads: gains for a support, a bench player, a mid laner and a player since sold, and
/// the condition the training cost.
Ptr<model::TrainingResult> Answer() {
  return Result({Gain("ATTRIBUTE", "PERCEPTION", 3, 5), Gain("CONDITION", "", -10, 5),
                 Gain("ATTRIBUTE", "PRECISION", 2, 9), Gain("ATTRIBUTE", "KNOWLEDGE", 4, 5),
                 Gain("ATTRIBUTE", "AGGRESSION", 1, 3), Gain("ATTRIBUTE", "LEADERSHIP", 2, 77)});
}

class TrainingResultsTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    team = std::make_shared<model::Team>();
    team->players = std::make_shared<std::vector<Ptr<model::Player>>>(
        std::vector<Ptr<model::Player>>{MakePlayer(3, "MID", "Mira"), MakePlayer(5, "SUPPORT", "Sol"),
                                        MakePlayer(9, nullptr, "Bex"), MakePlayer(4, "TOP", "Tor")});
    game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
  }
  std::vector<int32_t> Order(const Ptr<model::TrainingResult>& result) {
    std::vector<int32_t> ids;
    for (auto& group : training_results::ResultsPerPlayer(result.get(), team.get()))
      ids.push_back(group->front()->playerId);
    return ids;
  }
  Ptr<model::Team> team;
};

}  // namespace

// Each summary is asked for on its own: attribute gains open the attribute summary, any condition result of 0 or
// more the recreation, a tactic gain or, failing one, a boost the tactics; a result may open several or none.
TEST_F(TrainingResultsTest, AResultOpensTheSummariesItsGainsAskFor) {
  auto& sys = game->Get<TrainingSystem>("TrainingSystem");
  std::vector<std::string> opened;
  auto listen = [&](TrainingResultEvent& e, const char* name) {
    auto l = std::make_shared<InternalGameEventListenerOf<Ptr<model::TrainingResult>>>();
    l->handler = [&opened, name](const Ptr<model::TrainingResult>&) { opened.push_back(name); };
    e.Subscribe(l.get());
    return l;
  };
  auto a = listen(*sys._showAttributeTrainingSummaryEvent, "attributes");
  auto r = listen(*sys._showRecreationTrainingSummaryEvent, "recreation");
  auto t = listen(*sys._showTacticsTrainingSummaryEvent, "tactics");
  struct Case {
    Ptr<model::TrainingResult> result;
    std::vector<std::string> opens;
  };
  for (const Case& c : {
           Case{Answer(), {"attributes"}},  // a condition cost is negative
           Case{Result({Gain("ATTRIBUTE", "PERCEPTION", 2), Gain("CONDITION", "", 0)}), {"attributes", "recreation"}},
           Case{Result({Gain("CONDITION", "", 30)}), {"recreation"}},
           Case{Result({Gain("BOOST_TACTIC", "4", 1)}), {"tactics"}},
           Case{Result({Gain("GAIN_TACTIC", "4", 1), Gain("BOOST_TACTIC", "5", 1)}), {"tactics"}},
           Case{Result({}), {}},
           Case{nullptr, {}},
       }) {
    opened.clear();
    sys.ShowSummaryScreen(c.result);
    EXPECT_EQ(opened, c.opens);
  }
  sys._showAttributeTrainingSummaryEvent->Unsubscribe(a.get());
  sys._showRecreationTrainingSummaryEvent->Unsubscribe(r.get());
  sys._showTacticsTrainingSummaryEvent->Unsubscribe(t.get());
}

// Players come bench first, then by role, a player no longer on the roster before all; equal roles keep their
// order, and each group its results in result order.
TEST_F(TrainingResultsTest, ThePlayerRowsComeByRoleWithAFormerPlayerFirst) {
  EXPECT_EQ(Order(Answer()), (std::vector<int32_t>{77, 9, 3, 5}));
  auto groups = training_results::ResultsPerPlayer(Answer().get(), team.get());
  ASSERT_EQ(groups[3]->size(), 3u);
  EXPECT_EQ(*(*groups[3])[2]->subType, "KNOWLEDGE");
  EXPECT_TRUE(training_results::ResultsPerPlayer(Answer().get(), nullptr).empty());
  EXPECT_TRUE(training_results::ResultsPerPlayer(nullptr, team.get()).empty());
}

// The attribute summary's details, as the template builds them: one row per player who gained, with the name, the
// power the team now holds, what the attribute gains add up to (the condition cost adds nothing) and a chip for
// each gain with its aspect's early tactic as its icon.
TEST_F(TrainingResultsTest, APlayersRowShowsThePowerNowTheSumOfTheGainsAndAChipEach) {
  auto catalogue = rules::StringSettingsLoader::FromFolder(build_paths::SourceDir() / "content/rules", nullptr).Load();
  game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(catalogue);
  Object& modal = game->Library().Instantiate("TrainingAttributeSummary", *root);
  modal.Get<TrainingResultSceneVariable>()->Set(Answer());
  Object& details = *modal.Find("Frame/Panel/Details");
  details.SetActive(true);
  for (int i = 0; i < 4; ++i) rt->Frame(1 / 60.f);
  auto& list = *details.Find("Scroll/Players")->Get<PlayerWidgetsFromTrainingResult>();
  ASSERT_EQ(list.RowCount(), 4u);
  Object& sol = *list.Row(3);
  EXPECT_EQ(sol.Find("About/PlayerName")->Get<Label>()->Shown(), "Sol");
  EXPECT_EQ(sol.Find("Power/PlayerPower")->Get<Label>()->Shown(),
            std::to_string(team->GetPlayerByPlayerId(5)->GetPowerLevel(team->StatMods().get(), true)));
  EXPECT_EQ(sol.Find("Power/PowerIncrease")->Get<Label>()->Shown(), "+7");
  auto& chips = *sol.Find("About/EffectsList")->Get<WidgetsFromEffectResults>();
  ASSERT_EQ(chips.RowCount(), 2u);
  EXPECT_EQ(chips.Row(1)->Find("StatValue")->Get<Label>()->Shown(), "+4");
  // Knowledge is an insight gain: its icon is that of the early tactic that boosts insight.
  int early = 0;
  for (auto& t : catalogue->AllTacticConfigs())
    if (t.boostAspect == proto::ASPECT_PER_KNW && t.metaPhase == proto::META_PHASE_EARLY && !early) early = t.id;
  ASSERT_NE(early, 0);
  EXPECT_EQ(training_results::AspectIconAddress("KNOWLEDGE", catalogue.get()),
            "Tactics/Atlas[Ico_Tactics_" + std::to_string(early) + "]");
  EXPECT_EQ(training_results::AspectIconAddress("NOT_AN_ATTRIBUTE", catalogue.get()), "");

  // The row of a player since sold stays empty; the bench player's shows the one gain.
  EXPECT_EQ(list.Row(0)->Find("About/PlayerName")->Get<Label>()->Shown(), "");
  EXPECT_EQ(list.Row(1)->Find("Power/PowerIncrease")->Get<Label>()->Shown(), "+2");

  // The same array again builds nothing; an equal new one fills the rows again.
  Label& value = *chips.Row(0)->Find("StatValue")->Get<Label>();
  auto same = std::make_shared<std::vector<Ptr<model::EffectResult>>>(
      std::vector<Ptr<model::EffectResult>>{Gain("ATTRIBUTE", "PERCEPTION", 3, 5)});
  chips.Set(same);
  rt->Frame(1 / 60.f);
  value.SetText("x");
  chips.Set(same);
  EXPECT_EQ(value.Shown(), "x");
  chips.Set(std::make_shared<std::vector<Ptr<model::EffectResult>>>(*same));
  EXPECT_EQ(value.Shown(), "+3");
}

// The tactic rows come by tactic id, gains and boosts alike; a smaller result reuses the rows from the top and
// destroys the rest, and no result destroys them all.
TEST_F(TrainingResultsTest, TheTacticRowsReuseTheirRowsFromTheTop) {
  Object& modal = game->Library().Instantiate("TrainingTacticsSummary", *root);
  auto& result = *modal.Get<TrainingResultSceneVariable>();
  Object& tactics = *modal.Find("Frame/Panel/Details/Tactics");
  tactics.Parent()->SetActive(true);
  auto& rows = *tactics.Get<WidgetsFromTacticsTrainingResult>();
  auto shown = [&] {
    std::vector<std::string> ids;
    for (size_t i = 0; i < rows.RowCount(); ++i)
      ids.push_back(*rows.Row(i)->Get<EffectResultSceneVariable>()->Value()->subType);
    return ids;
  };
  result.Set(Result({Gain("GAIN_TACTIC", "12", 1), Gain("ATTRIBUTE", "AGGRESSION", 2), Gain("BOOST_TACTIC", "3", 2),
                     Gain("GAIN_TACTIC", "7", 1)}));
  rt->Frame(1 / 60.f);
  EXPECT_EQ(shown(), (std::vector<std::string>{"3", "7", "12"}));
  Object* first = rows.Row(0);
  result.Set(Result({Gain("GAIN_TACTIC", "5", 1)}));
  rt->Frame(1 / 60.f);
  EXPECT_EQ(shown(), (std::vector<std::string>{"5"}));
  EXPECT_EQ(rows.Row(0), first);
  EXPECT_EQ(tactics.ChildCount(), 1u);
  result.SetToNull();
  rt->Frame(1 / 60.f);
  EXPECT_EQ(rows.RowCount(), 0u);
  EXPECT_EQ(tactics.ChildCount(), 0u);
}

// The values of a result: whether it restored condition, is standard or trained tactics, and the share of the
// team's condition it restored.
TEST_F(TrainingResultsTest, TheResultValuesTellRecreationStandardAndTactics) {
  auto& result = root->Add<TrainingResultSceneVariable>();
  auto& own = root->Add<TeamSceneVariable>();
  Object& v = root->AddChild("V");
  auto& recreation = v.Add<IsRecreationFromTrainingResult>();
  auto& notRecreation = v.Add<IsNotRecreationFromTrainingResult>();
  auto& standard = v.Add<IsStandardTrainingResult>();
  auto& tactic = v.Add<IsTacticTrainingFromTrainingResult>();
  auto& share = v.Add<TeamConditionPercentRestoredFromTrainingResult>();
  for (auto* r : {&recreation.source, &notRecreation.source, &standard.source, &tactic.source}) r->UseScene(&result);
  share.result.UseScene(&result);
  share.team.UseScene(&own);
  auto roster = [](int n) {
    auto t = std::make_shared<model::Team>();
    t->players = std::make_shared<std::vector<Ptr<model::Player>>>();
    for (int i = 0; i < n; ++i) t->players->push_back(MakePlayer(i + 1, "TOP", "P"));
    return t;
  };
  struct Case {
    Ptr<model::TrainingResult> result;
    int roster;
    std::optional<bool> recreation, standard, tactic;
    std::optional<float> share;
  };
  auto rested = Result({Gain("CONDITION", "", 20), Gain("CONDITION", "", 20), Gain("CONDITION", "", 20),
                        Gain("CONDITION", "", 20), Gain("CONDITION", "", 20)});
  auto three = Result({Gain("CONDITION", "", 30), Gain("CONDITION", "", 30), Gain("CONDITION", "", 30)});
  for (const Case& c : {
           Case{rested, 5, true, false, false, 0.2f},
           Case{three, 6, true, false, false, 90.f / 600},
           Case{Result({Gain("CONDITION", "", 0)}), 5, false, true, false, 0.f},  // restores nothing: standard
           Case{Result({Gain("ATTRIBUTE", "PRECISION", 2), Gain("GAIN_TACTIC", "4", 1)}), 5, false, false, true, 0.f},
           Case{Result({}), 5, false, true, false, 0.f},
           Case{rested, 0, true, false, false, 0.f},  // an empty roster has nothing restored
           Case{nullptr, 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
       }) {
    result.Set(c.result);
    own.Set(roster(c.roster));
    EXPECT_EQ(recreation.Value(), c.recreation);
    EXPECT_EQ(notRecreation.Value(), c.recreation ? std::optional(!*c.recreation) : std::nullopt);
    EXPECT_EQ(standard.Value(), c.standard);
    EXPECT_EQ(tactic.Value(), c.tactic);
    ASSERT_EQ(share.Value().has_value(), c.share.has_value());
    if (c.share) EXPECT_FLOAT_EQ(*share.Value(), *c.share);
  }
}

// A result's rarity is its plan's in the client's plan table, Basic for a plan the table lacks and without a
// result.
TEST_F(TrainingResultsTest, AResultsRarityIsItsPlansAndBasicWithoutOne) {
  auto& result = root->Add<TrainingResultSceneVariable>();
  auto& rarity = root->AddChild("V").Add<RarityFromTrainingResult>();
  rarity._trainingResult.UseScene(&result);
  rarity._trainingConstants =
      Handle<backend::TrainingConstants>(&game->Get<backend::TrainingConstants>("TrainingConstants"));
  auto plan = [](int32_t id) {
    auto r = Result({});
    r->configTrainingId = id;
    return r;
  };
  for (auto [given, expected] : {std::pair{plan(121), proto::RARITY_STAR},
                                 {plan(101), proto::RARITY_ROOKIE},
                                 {plan(999), proto::RARITY_BASIC},
                                 {nullptr, proto::RARITY_BASIC}}) {
    result.Set(given);
    EXPECT_EQ(rarity.Value(), expected);
  }
}

// A reward-like result reads as its inline sprite and amount: fame and tickets by their own names, another currency
// by its subtype, anything else as no sprite; no result writes nothing.
TEST(TextFromEffectResultTest, AResultReadsAsItsSpriteAndAmount) {
  struct Case {
    Ptr<model::EffectResult> result;
    const char* text;
  };
  for (const Case& c : {Case{Gain("CURRENCY", "FAME", 25), "<sprite name=\"Fame\"> 25"},
                        Case{Gain("CURRENCY", "HC", 3), "<sprite name=\"HC\"> 3"},
                        Case{Gain("TICKET", "BasicTicket", 1), "<sprite name=\"TournamentTicket\"> 1"},
                        Case{Gain("CONDITION", "", 10), "<sprite name=\"N/A\"> 10"}, Case{nullptr, ""}})
    EXPECT_EQ(TextFromEffectResult::Text(c.result.get()), c.text);
}
