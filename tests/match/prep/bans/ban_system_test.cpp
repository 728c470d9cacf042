// The bans system's edit, save and filters, on the game's own assets.
#include <gtest/gtest.h>

#include "backend/endpoints_match.h"
#include "engine/scene/runtime.h"
#include "match/prep/bans/ban_system.h"
#include "tests/game_assets.h"

using namespace tolva;

// Runs the bans system on the game's assets with its request sender replaced by a recorder, so
// that a test can compare three lists: the saved set-up, the temporary copy being edited and what
// was sent. Opening the modal makes the copy from the saved set-up, Ban edits it and Save sends
// it. A highlight travels as a raised event that the fixture's listener writes back into the
// system, and the ban then reads it. The counter on the temporary set-up shows whether an action
// notified its listeners.
class BansSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<BansSystem>("BansSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    auto saved = std::make_shared<model::BanSetup>();
    *saved->bans = {3, 9, 14, 21, 28};
    sys->_banSetup->Set(saved);
    // The scene's listener: the raised highlight becomes the variable's value.
    sys->_highlightChampionIdInBansModal->Subscribe(&highlightListener);
    sys->_tempBanSetup->Subscribe(&tempChanges);
  }
  void TearDown() override {
    // The listeners are members of the fixture and sys points into the game's assets, so both are
    // taken off while the assets still exist. After the reset sys dangles.
    sys->_highlightChampionIdInBansModal->Unsubscribe(&highlightListener);
    sys->_tempBanSetup->Unsubscribe(&tempChanges);
    game.reset();
    rt.reset();
  }
  // The co_return makes this a coroutine, so the exception goes to its promise and not straight to
  // the caller of send. The list is recorded before the throw, so a refused save leaves an entry
  // in sent too.
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* b = dynamic_cast<backend::SetupBansRequest*>(r.get())) sent.push_back(b->body.value);
    if (fail) throw std::runtime_error("backend said no");
    co_return;
  }
  // No frame runs here, so the save has to finish within the call, which it can because Record
  // never waits. Result rethrows a refusal, which is kept as a flag; nothing resets the flag
  // within a test.
  void Save() {
    Task<void> t = sys->SaveBannedChampionsAsync();
    ASSERT_TRUE(t.IsDone());
    try {
      t.Result();
    } catch (const std::exception&) {
      failed = true;
    }
  }
  // The order matters: the slot and the highlight must both be set when the ban is made.
  void Ban(int slot, int champion) {
    sys->WriteSelectedBanSlot(slot);
    sys->_highlightChampionIdInBansModal->Invoke(champion);
    sys->BanHighlightedChampion();
  }
  std::vector<int32_t> Saved() { return *sys->_banSetup->Value()->bans; }
  std::vector<int32_t> Temp() { return *sys->_tempBanSetup->Value()->bans; }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  BansSystem* sys = nullptr;
  InternalGameEventListenerOf<std::optional<int32_t>> highlightListener{
      [this](const std::optional<int32_t>& id) { sys->WriteHighlightedChampion(id); }};
  std::vector<std::vector<int32_t>> sent;
  struct Counter : IValueChangedListener {
    void OnValueChanged() override { ++n; }
    int n = 0;
  } tempChanges;
  bool fail = false, failed = false;
};

TEST_F(BansSystemTest, ABanEditsTheCopyAndSavingSendsTheWholeList) {
  sys->OpenBansModal();
  Save();
  EXPECT_TRUE(sent.empty());  // an unchanged edit sends nothing

  tempChanges.n = 0;
  // Slots count from 0, so slot 2 of {3, 9, 14, 21, 28} is the one with 14, and 40 takes its
  // place.
  Ban(2, 40);
  EXPECT_EQ(tempChanges.n, 1);
  EXPECT_FALSE(sys->_highlightedChampionIdInBansModal->Value());  // the ban clears the highlight
  EXPECT_EQ(Temp(), (std::vector<int32_t>{3, 9, 40, 21, 28}));
  EXPECT_EQ(Saved(), (std::vector<int32_t>{3, 9, 14, 21, 28}));  // the copy is deep
  Save();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<int32_t>{3, 9, 40, 21, 28}));
  EXPECT_EQ(Saved(), (std::vector<int32_t>{3, 9, 14, 21, 28}));  // only the applied answer changes it

  // A refused save keeps the edit for the next one, and the saved set-up as it was.
  fail = true;
  Save();
  EXPECT_TRUE(failed);
  EXPECT_EQ(Temp(), (std::vector<int32_t>{3, 9, 40, 21, 28}));
  sys->OpenBansModal();
  EXPECT_EQ(Temp(), Saved());  // the next opening shows what is saved
}

TEST_F(BansSystemTest, BanningWithoutSlotOrHighlightChangesNothing) {
  sys->OpenBansModal();
  tempChanges.n = 0;
  sys->_highlightChampionIdInBansModal->Invoke(40);
  sys->BanHighlightedChampion();  // no slot
  sys->WriteSelectedBanSlot(1);
  // Slot 1 is now selected, so clearing the 40 raised above leaves the highlight as the one thing
  // missing.
  sys->ClearHighlightedChampion();
  sys->BanHighlightedChampion();  // no highlight
  sys->WriteSelectedBanSlot(7);
  sys->_highlightChampionIdInBansModal->Invoke(40);
  sys->BanHighlightedChampion();  // a slot the set-up has not got
  // Comparing the lists alone would miss a write of equal contents; the count also rules out a
  // needless notification.
  EXPECT_EQ(tempChanges.n, 0);
  EXPECT_EQ(Temp(), Saved());
}

TEST_F(BansSystemTest, FiltersToggleInTheOrderSwitchedOnAndOpeningClearsThem) {
  using proto::CHAMPION_CLASS_MAGE;
  using proto::CHAMPION_CLASS_TANK;
  auto classes = [&] { return *sys->_filteredBanChampionClasses->Value(); };
  sys->OpenBansModal();
  sys->ToggleChampionClassFilter(CHAMPION_CLASS_MAGE);
  sys->ToggleChampionClassFilter(CHAMPION_CLASS_MAGE);
  EXPECT_TRUE(classes().empty());
  sys->ToggleChampionClassFilter(CHAMPION_CLASS_MAGE);
  auto before = sys->_filteredBanChampionClasses->Value();
  sys->ToggleChampionClassFilter(CHAMPION_CLASS_TANK);
  EXPECT_EQ(classes(), (std::vector{CHAMPION_CLASS_MAGE, CHAMPION_CLASS_TANK}));
  EXPECT_EQ(before->size(), 1u);  // a toggle replaces the list, never edits the old one
  sys->ToggleChampionClassFilter(CHAMPION_CLASS_MAGE);
  EXPECT_EQ(classes(), (std::vector{CHAMPION_CLASS_TANK}));

  // Each remaining filter gets a value, so that the checks after the second opening cannot pass on
  // lists that were empty all along.
  sys->ToggleStrengthFilter(proto::SIDE_BLUE);
  sys->SetPlayerRoleFilterSide(proto::SIDE_BLUE);
  sys->TogglePlayerRoleFilter(proto::ROLE_MID);
  sys->ToggleAspectFilter(proto::ASPECT_PER_KNW);
  sys->TogglePowerSpikeFilter(proto::META_PHASE_LATE);
  sys->OpenBansModal();
  // Opening sets the side to red and does not leave it empty; blue was chosen above so that the
  // reset shows.
  EXPECT_EQ(sys->_filteredBanChampionPlayerRolesSide->Value(), proto::SIDE_RED);
  EXPECT_TRUE(sys->_filteredBanChampionStrengths->Value()->empty());
  EXPECT_TRUE(sys->_filteredBanChampionPlayerRoles->Value()->empty());
  EXPECT_TRUE(classes().empty());
  EXPECT_TRUE(sys->_filteredBanChampionAspects->Value()->empty());
  EXPECT_TRUE(sys->_filteredBanChampionPowerSpikes->Value()->empty());
  EXPECT_FALSE(sys->_selectedChampionBanSlot->Value());
}
