// The picks modal built from the game's own templates: the strategy list, the pick order, the selected player's
// tiers, and a full tier's overflow entry.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "match/prep/picks/picks_widgets.h"
#include "model/model_vars.h"
#include "model/record.h"
#include "tests/game_scene.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;

namespace {

/// Preset 1 picks top first, preset 3 bottom first.
const char* kConfig = R"({"pickPresets": [
  {"presetId": 1, "picks": [{"role": "TOP", "focus": "Early"}, {"role": "JUNGLER", "focus": "Early"},
    {"role": "MID", "focus": "Early"}, {"role": "BOTTOM", "focus": "Early"}, {"role": "SUPPORT", "focus": "Early"}]},
  {"presetId": 3, "picks": [{"role": "BOTTOM", "focus": "Late"}, {"role": "MID", "focus": "Late"},
    {"role": "TOP", "focus": "Late"}, {"role": "SUPPORT", "focus": "Late"}, {"role": "JUNGLER", "focus": "Late"}]}]})";

/// A lineup without a support; the mid player is comfortable with the given champion.
model::Ptr<model::Team> Team(proto::ChampionId comfort) {
  // The player list starts empty and is filled below with ids 1 to 4 in role order. Leaving out
  // the support gives the tests a role that nobody plays.
  auto t = tolva::testing::MakeTeam(1, {});
  int32_t id = 1;
  for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM"}) {
    auto p = tolva::testing::MakePlayer(id++, role, role);
    p->name = std::string(role);
    if (std::string(role) == "MID")
      p->proficiencies->push_back(model::PlayerProficiency::Make(model::PlayerProficiencyType::CHAMPION,
                                                                 std::to_string(static_cast<int>(comfort))));
    t->players->push_back(p);
  }
  return t;
}

}  // namespace

// Sets up the modal with preset 1 in force and a team whose mid player is comfortable with the
// catalogue's first champion. The tests drive it through the widgets or through the picks system,
// and both act on the same variables.
class PicksModalTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the lines after it already use its game and root.
    GameSceneTest::SetUp();
    modal = &game->Library().Instantiate("PicksModal", *root);
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(catalogue);
    game->Get<GameConfigDataGlobalVariable>("GameConfigData").Set(model::ReadRecord<model::GameConfigData>(kConfig));
    game->Get<TeamGlobalVariable>("OwnTeam").Set(Team(catalogue->AllChampions()[0].id));
    sys = &game->Get<PicksSystem>("PicksSystem");
    // The saved preset has to be set before the modal opens, because opening copies it into the
    // temporary choice that the list and the pick order follow.
    sys->_pickStrategy->Set(1);
    sys->OpenPicksModal();
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  Object& At(const std::string& path) { return *modal->Find("Frame/Panel/" + path); }
  float Alpha(const std::string& path) { return At(path).Get<CanvasGroup>()->alpha; }
  // Slots are numbered from 1 in pick order, and an empty string means that the card holds no
  // player. With preset 3, S4 is the support's turn and so gives "".
  std::string SlotName(int i) {
    auto* card = At("Slots/S" + std::to_string(i)).Get<PickPlayerSlotButtonWI>()->_playerCardWI.get();
    return card->Player() ? *card->Player()->name : "";
  }

  std::shared_ptr<const rules::IAlgorithmSettings> catalogue = tolva::testing::ShippedCatalogue();
  Object* modal = nullptr;
  PicksSystem* sys = nullptr;
};

TEST_F(PicksModalTest, TheStrategyListOffersEveryPresetButTheOneInForce) {
  // Nothing is selected yet, so the prompt is the visible panel. Panels are switched through their
  // CanvasGroup's alpha, which is why the tests read alpha here and not the active state.
  EXPECT_EQ(Alpha("SelectASlot"), 1);
  EXPECT_EQ(SlotName(1), "TOP");
  At("Strategy").Get<PickStrategySlotButtonWI>()->SelectSlot();
  Frames(1);
  EXPECT_EQ(Alpha("SelectASlot"), 0);
  EXPECT_EQ(Alpha("Strategies"), 1);
  auto* p1 = At("Strategies/List/P1").Get<PickStrategySelectionButtonWI>();
  auto* p2 = At("Strategies/List/P2").Get<PickStrategySelectionButtonWI>();
  // List entries follow the order of the configuration, not the preset number: the second entry is
  // preset 3 because the configuration has no preset 2.
  EXPECT_EQ(p1->PresetId(), 1);
  EXPECT_EQ(p2->PresetId(), 3);
  EXPECT_FALSE(At("Strategies/List/P3").ActiveSelf());  // entries beyond the presets stay hidden
  // The preset in force is marked as chosen in the list, and only it.
  EXPECT_TRUE(At("Strategies/List/P1/Chosen").ActiveSelf());
  EXPECT_FALSE(At("Strategies/List/P2/Chosen").ActiveSelf());
  p1->Highlight();
  // Highlighting an entry brings up its select button, and highlighting another takes it away
  // again. For the preset in force the button appears but can't be pressed.
  EXPECT_TRUE(p1->_selectButton->object().ActiveSelf());
  EXPECT_FALSE(p1->_selectButton->interactable);  // the preset in force
  p2->Highlight();
  EXPECT_FALSE(p1->_selectButton->object().ActiveSelf());
  EXPECT_TRUE(p2->_selectButton->interactable);
  auto* details = At("Strategies/Details").Get<PickStrategyDetailsWI>();
  EXPECT_EQ(details->_descriptionText->GetTerm(), "Object/PickPreset/3/Desc");
  // Selecting clears the highlight and changes the temporary choice; the saved preset stays 1
  // until an answer is applied. The checks below run without another frame, so the widgets must
  // react to the change itself.
  p2->Select();
  // Without a highlight the details fall back to the strategy in force, now preset 3; the order follows it.
  EXPECT_EQ(details->_descriptionText->GetTerm(), "Object/PickPreset/3/Desc");
  EXPECT_EQ(SlotName(1), "BOTTOM");
  EXPECT_EQ(SlotName(3), "TOP");
  EXPECT_EQ(SlotName(4), "");  // nobody plays support: the card's empty state
  EXPECT_TRUE(At("Strategies/List/P2/Chosen").ActiveSelf());
  EXPECT_FALSE(At("Strategies/List/P1/Chosen").ActiveSelf());
}

// The selected role outlives a change of preset, so the tiers are rebuilt for the same player.
// Picking another role switches straight over, and picking the same role again deselects it.
TEST_F(PicksModalTest, ASelectedPlayerShowsTheirTiersAndARoleNobodyPlaysShowsNone) {
  auto* details = At("Player/Details").Get<PickPlayerDetailsWI>();
  auto* tiers = At("Player/Tiers/List").Get<WidgetsFromPickPredictionTierList>();
  sys->SelectPickPlayerSlot(proto::ROLE_MID);
  Frames(5);
  EXPECT_TRUE(details->IsShowing());
  EXPECT_EQ(Alpha("Player"), 1);
  // This has to stop the test on failure, because rows 0 and 5 are read directly afterwards.
  ASSERT_EQ(tiers->RowCount(), 6u);  // preset 1 aims at a power spike: six tiers
  // Reads the number handed to the localised title, not the finished text, so the check does not
  // depend on a language.
  auto rank = [&](int row) {
    return tiers->Row(row)->Find("Head/Title")->Get<LocalizationParams>()->GetParameterValue("PRIORITY");
  };
  EXPECT_EQ(rank(0), "1");  // ranks count from 1
  EXPECT_EQ(rank(5), "6");
  EXPECT_EQ(details->_playerCardWI->Player()->name, std::optional<std::string>("MID"));

  sys->SelectPickStrategy(4);  // a simple preset: three tiers, rebuilt at once
  Frames(5);
  EXPECT_EQ(tiers->RowCount(), 3u);
  sys->SelectPickPlayerSlot(proto::ROLE_SUP);  // nobody plays it: no tiers, and no failure
  Frames(5);
  EXPECT_EQ(tiers->RowCount(), 0u);
  // A second selection of the same role takes it back, which hides the details and brings the
  // prompt back.
  sys->SelectPickPlayerSlot(proto::ROLE_SUP);
  Frames(5);
  EXPECT_FALSE(details->IsShowing());
  EXPECT_EQ(Alpha("SelectASlot"), 1);
}

// The tier is built on its own under the root, apart from the modal, so its content is exactly
// what the test hands to Set.
TEST_F(PicksModalTest, ATierWithoutChampionsShowsItsEmptyStateInPlaceOfCards) {
  Object& tier = game->Library().Instantiate("PickPredictionTier", *root);
  Frames(1);
  auto* wi = tier.Get<PickPredictionTierWI>();
  PickPredictionTier t;
  wi->Set(t);
  Frames(5);
  EXPECT_TRUE(tier.Find("Empty")->ActiveSelf());
  EXPECT_EQ(tier.Find("Cards")->Get<WidgetsFromChampionIdList>()->RowCount(), 0u);
  t.Champions.push_back(catalogue->AllChampions().front().id);
  // Changing t does not reach the widget by itself here; the tier is handed over again after the
  // champion is added.
  wi->Set(t);
  Frames(5);
  EXPECT_FALSE(tier.Find("Empty")->ActiveSelf());
}

TEST_F(PicksModalTest, AFullTierShowsItsLastPlaceAsTheCountOfTheRest) {
  Object& tier = game->Library().Instantiate("PickPredictionTier", *root);
  Frames(1);
  auto* list = tier.Find("Cards")->Get<WidgetsFromChampionIdList>();
  ASSERT_EQ(list->maxItems, 10);
  const auto& all = catalogue->AllChampions();
  // The same tier is filled twice, going from 12 down to 10. Row 9 is the counter in the first
  // round and has to turn back into a champion card in the second, where all ten fit.
  for (size_t n : {12u, 10u}) {
    PickPredictionTier t;
    for (size_t i = 0; i < n; ++i) t.Champions.push_back(all[n - 1 - i].id);  // handed unsorted
    tier.Get<PickPredictionTierWI>()->Set(t);
    Frames(5);
    ASSERT_EQ(list->RowCount(), n);
    for (size_t i = 0; i < n; ++i) {
      auto* w = list->Row(i)->Get<PickPredictionChampionWI>();
      // With 12 champions, rows 0 to 8 show cards, row 9 shows the count and rows 10 and 11 show
      // neither, although the list still builds all 12 rows. The counter takes a place itself, so
      // it stands for 12 - 9 = 3 champions.
      bool extra = n > 10 && i == 9, unused = n > 10 && i > 9;
      EXPECT_EQ(w->_championWI->object().ActiveSelf(), !extra && !unused) << n << " " << i;
      EXPECT_EQ(w->_extraWidget->ActiveSelf(), extra) << n << " " << i;
      if (extra) EXPECT_EQ(w->_extraWidgetText->Shown(), "+3");
    }
    auto first = list->Row(0)->Get<PickPredictionChampionWI>()->_championWI->Shown();
    ASSERT_NE(first, nullptr);
    // The widget has to do the sorting itself, since t keeps the reversed order it was filled in.
    EXPECT_EQ(first->id, *std::min_element(t.Champions.begin(), t.Champions.end()));  // sorted by id
  }
}
