// The picks system's selection and save, on the game's own assets.
#include <gtest/gtest.h>

#include "backend/endpoints.h"
#include "engine/scene/runtime.h"
#include "match/prep/picks/pick_system.h"
#include "match/prep/selection/play_selection_system.h"
#include "tests/game_assets.h"

using namespace tolva;

class PicksSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<PicksSystem>("PicksSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
  }
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* p = dynamic_cast<backend::SetupPicksRequest*>(r.get())) sent.push_back(p->body.value);
    co_return;
  }
  void Save() {
    Task<void> t = sys->SavePickStrategyAsync();
    ASSERT_TRUE(t.IsDone());
    t.Result();
  }
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  PicksSystem* sys = nullptr;
  std::vector<int32_t> sent;
};

TEST_F(PicksSystemTest, SavingSendsOnlyAChosenPresetThatDiffers) {
  sys->_pickStrategy->Set(std::nullopt);
  sys->OpenPicksModal();
  Save();
  EXPECT_TRUE(sent.empty());  // nothing chosen
  sys->SelectPickStrategy(2);
  Save();
  EXPECT_EQ(sent, std::vector<int32_t>{2});  // nothing saved yet

  sent.clear();
  sys->_pickStrategy->Set(2);
  sys->OpenPicksModal();
  EXPECT_EQ(sys->_tempPickStrategy->Value(), 2);
  Save();
  EXPECT_TRUE(sent.empty());  // the same as saved
  sys->SelectPickStrategy(4);
  Save();
  EXPECT_EQ(sent, std::vector<int32_t>{4});
  EXPECT_EQ(sys->_pickStrategy->Value(), 2);  // only the applied answer changes it
}

TEST_F(PicksSystemTest, SlotsPlayersAndHighlightDeselectEachOther) {
  sys->OpenPicksModal();
  sys->SelectPickPlayerSlot(proto::ROLE_MID);
  sys->SelectPickStrategySlot(0);
  EXPECT_EQ(sys->_selectedPickStrategySlot->Value(), 0);
  EXPECT_FALSE(sys->_selectedPickRoleSlot->Value());  // a strategy slot deselects the player
  sys->HighlightPickStrategy(3);
  sys->HighlightPickStrategy(3);
  EXPECT_FALSE(sys->_highlightedPickStrategyIdInPicksModal->Value());  // a second highlight clears it
  sys->HighlightPickStrategy(3);
  sys->SelectPickStrategySlot(0);
  EXPECT_FALSE(sys->_selectedPickStrategySlot->Value());  // a second tap deselects
  sys->SelectPickStrategySlot(0);
  sys->SelectPickPlayerSlot(proto::ROLE_BOT);
  EXPECT_FALSE(sys->_selectedPickStrategySlot->Value());
  EXPECT_FALSE(sys->_highlightedPickStrategyIdInPicksModal->Value());
  EXPECT_EQ(sys->_selectedPickRoleSlot->Value(), proto::ROLE_BOT);
  sys->SelectPickPlayerSlot(proto::ROLE_BOT);
  EXPECT_FALSE(sys->_selectedPickRoleSlot->Value());

  sys->HighlightPickStrategy(5);
  sys->SelectPickStrategy(5);
  EXPECT_EQ(sys->_tempPickStrategy->Value(), 5);
  EXPECT_FALSE(sys->_highlightedPickStrategyIdInPicksModal->Value());  // choosing clears the highlight
}

TEST_F(PicksSystemTest, ThePlayerSlotLeavesThePlayChoiceItsOwnRoleVariable) {
  // The play choice finds its selected role as the one role variable of the game: the picks' slot is of another
  // payload, so that the lane play and power-play cards still react to a choice.
  auto& play = game->Get<PlaySelectionAspectsSystem>("PlaySelectionAspectsSystem");
  EXPECT_EQ(play._selectedRole.get(), &game->Get<RoleGlobalVariable>("SelectedRole"));
  EXPECT_NE(static_cast<void*>(sys->_selectedPickRoleSlot.get()), static_cast<void*>(play._selectedRole.get()));
}
