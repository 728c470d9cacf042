// The player selection modal as content builds it: a card per roster slot with its player, the ring of a selected
// player and the veil of one who cannot take part, a tap that toggles, the count selected, and whether a card's
// player may take a plan now.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/training/training_selection.h"
#include "model/model_vars.h"
#include "tests/features/training/training_records.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;
using tolva::testing::TrainablePlayer;

namespace {

constexpr int64_t kNowMs = 1'767'225'600'000;
DateTime At(int64_t ms) { return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}; }

Ptr<model::TrainingConfig> MakePlan(int32_t needed, int32_t conditionCost) {
  auto t = std::make_shared<model::TrainingConfig>();
  t->trainingOptionId = 101;
  t->sessionType = std::string("MECHANICS");
  t->playersNeeded = needed;
  t->cost = std::make_shared<model::Effect>();
  t->cost->effectType = std::string("CONDITION");
  t->cost->minValue = t->cost->maxValue = conditionCost;
  t->effects = std::make_shared<std::vector<Ptr<model::Effect>>>();
  return t;
}

class TrainingSelectionTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    team = std::make_shared<model::Team>();
    team->players = std::make_shared<std::vector<Ptr<model::Player>>>();
    for (auto [id, role] : std::vector<std::pair<int32_t, const char*>>{
             {1, "TOP"}, {2, "JUNGLER"}, {3, "MID"}, {4, "BOTTOM"}, {5, "SUPPORT"}, {6, ""}, {7, ""}})
      team->players->push_back(TrainablePlayer(id, role));
    game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
    game->Get<DateTimeGlobalVariable>("ServerTime").Set(At(kNowMs));
    game->Get<TrainingSystem>("TrainingSystem").Initialize();
    modal = &game->Library().Instantiate("TrainingPlayerSelectionModal", *root);
    rt->Frame(1 / 60.f);
  }
  TrainingPlayerSelectionWI& Slot(const char* path) {
    return *modal->Find(std::string("Frame/Panel/") + path)->Get<TrainingPlayerSelectionWI>();
  }
  bool Shown(const char* path, const char* part) {
    Object* o = modal->Find(std::string("Frame/Panel/") + path + "/" + part);
    return o && o->ActiveSelf();
  }
  Ptr<model::Team> team;
  Object* modal = nullptr;
};

}  // namespace

// Each role's card holds the player of that role and a reserve card the reserve at its place; a reserve place past
// the reserves stays empty and a tap on it does nothing. A plan ringed the players it selected and veiled the one too
// tired for its cost; a tap takes a player out, the count follows, and the modal's plan is the one prepared.
TEST_F(TrainingSelectionTest, CardsShowTheirSlotsPlayersSelectedOrNotAndATapToggles) {
  team->players->at(2)->condition = 5;
  auto& system = game->Get<TrainingSystem>("TrainingSystem");
  auto plan = MakePlan(3, -10);
  system.PrepareNewPlayerTraining(plan);
  rt->Frame(1 / 60.f);
  auto id = [&](const char* slot) { return Slot(slot).SlotPlayer() ? Slot(slot).SlotPlayer()->playerId : 0; };
  EXPECT_EQ(id("Roles/Top"), 1);
  EXPECT_EQ(id("Roles/Sup"), 5);
  EXPECT_EQ(id("Reserves/Reserve1"), 7);
  EXPECT_EQ(id("Reserves/Reserve2"), 0);
  EXPECT_EQ(modal->Find("Frame/Panel")->Get<TrainingConfigSceneVariable>()->Value(), plan);
  EXPECT_TRUE(Shown("Roles/Top", "Highlight"));
  EXPECT_FALSE(Shown("Roles/Top", "Darken"));
  EXPECT_FALSE(Shown("Roles/Mid", "Highlight"));
  EXPECT_TRUE(Shown("Roles/Mid", "Darken")) << "too tired for the cost";
  EXPECT_EQ(system.SelectedPlayerIds().size(), 6u);

  Slot("Roles/Top").OnClick();
  Slot("Reserves/Reserve2").OnClick();
  rt->Frame(1 / 60.f);
  EXPECT_FALSE(Shown("Roles/Top", "Highlight"));
  EXPECT_EQ(system.SelectedPlayerIds(), (std::vector<int32_t>{2, 4, 5, 6, 7}));
}

// The count of selected players, none before the state has its list.
TEST_F(TrainingSelectionTest, TheCountFollowsTheSelection) {
  auto& count = root->AddChild("N").Add<NumPlayersSelectedFromTrainingState>();
  count._trainingState.UseGlobal(&game->Get<TrainingStateGlobalVariable>("TrainingSelection"));
  EXPECT_FALSE(count.Value());
  game->Get<TrainingSystem>("TrainingSystem").PrepareNewPlayerTraining(MakePlan(5, -10));
  EXPECT_EQ(count.Value(), std::optional<int32_t>(7));
}

// A card's player may take a plan unless at full potential (for a plan of chosen players only), fielded in a match
// that has started, or short of the condition it costs; a bench player is never in a match; nothing is said before
// the server time is known.
TEST_F(TrainingSelectionTest, ACardsPlayerMayTakeThePlanUnlessBlocked) {
  auto& planVar = root->Add<TrainingConfigSceneVariable>();
  auto& playerVar = root->Add<PlayerSceneVariable>();
  auto& now = root->Add<DateTimeSceneVariable>();
  auto& match = root->Add<MatchMetadataSceneVariable>();
  auto& may = root->AddChild("M").Add<IsPlayerSelectableFromTrainingConfig>();
  may._trainingConfig.UseScene(&planVar);
  may._player.UseScene(&playerVar);
  may._now.UseScene(&now);
  may._currentMatch.UseScene(&match);
  auto started = std::make_shared<model::MatchMetadata>();
  started->startTime = kNowMs - 1000;

  planVar.Set(MakePlan(3, -10));
  playerVar.Set(TrainablePlayer(1, "TOP"));
  EXPECT_EQ(may.Value(), std::nullopt) << "no server time yet";
  now.Set(At(kNowMs));
  struct Case {
    const char* what;
    int32_t needed, condition, potential;
    const char* role;
    bool inMatch, may;
  };
  for (const Case& c : std::initializer_list<Case>{{"free", 3, 100, 1000, "TOP", false, true},
                                                   {"full potential", 3, 100, 0, "TOP", false, false},
                                                   {"full potential, whole roster", 5, 100, 0, "TOP", false, true},
                                                   {"fielded in a running match", 3, 100, 1000, "TOP", true, false},
                                                   {"benched during a match", 3, 100, 1000, "", true, true},
                                                   {"too tired", 3, 9, 1000, "TOP", false, false},
                                                   {"just fit enough", 3, 10, 1000, "TOP", false, true}}) {
    auto p = TrainablePlayer(1, c.role, c.condition);
    p->powerPotential = c.potential;
    planVar.Set(MakePlan(c.needed, -10));
    match.Set(c.inMatch ? started : nullptr);
    playerVar.Set(p);
    EXPECT_EQ(may.Value(), std::optional<bool>(c.may)) << c.what;
  }
}

// The game's system has its selection from the start: a plan tapped first thing selects its players, without
// anything calling the system's initialisation.
class TrainingFromStartTest : public tolva::testing::GameSceneTest {};
TEST_F(TrainingFromStartTest, APlanTappedFirstThingSelectsItsPlayers) {
  auto team = std::make_shared<model::Team>();
  team->players = std::make_shared<std::vector<Ptr<model::Player>>>(1, TrainablePlayer(1, "TOP"));
  game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
  game->Get<DateTimeGlobalVariable>("ServerTime").Set(At(kNowMs));
  auto& system = game->Get<TrainingSystem>("TrainingSystem");
  system.PrepareNewPlayerTraining(MakePlan(1, -10));
  EXPECT_EQ(system.SelectedPlayerIds(), (std::vector<int32_t>{1}));
}
