// The staff slots of a room, built from the gaming house and the staff list: open, locked, the one a running
// upgrade is opening, and who works in each; the same slot objects each time.
#include <gtest/gtest.h>

#include "features/staff/staff_slots.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using model::Ptr;

namespace {

// The room gets its own price record, so a test can tell by the amount which room a slot took its
// price from. The default endsAt of 0 is for rooms with no running upgrade.
Ptr<model::GamingHouseRooms> Room(const char* type, const char* state, int vc, Ticks endsAt = 0) {
  auto r = std::make_shared<model::GamingHouseRooms>();
  r->type = std::string(type);
  r->upgradeState = std::string(state);
  r->upgradeCost = std::make_shared<model::Price>();
  r->upgradeCost->vc = vc;
  r->upgradeInDate = endsAt;
  return r;
}

// The position is matched against a room's type, such as "OFFICE"; ids start above 0 in these
// tests because 0 stands for an empty slot in the checks.
Ptr<model::Staff> Member(int32_t id, const char* position) {
  auto s = std::make_shared<model::Staff>();
  s->staffId = id;
  s->position = std::string(position);
  return s;
}

/// A listener, as the widget list bound to the slots is one: the slots follow their sources while one listens.
struct Heard : IValueChangedListener {
  int changes = 0;
  void OnValueChanged() override { ++changes; }
};

class StaffSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
    house = &root->Add<GamingHouseSceneVariable>();
    staff = &root->Add<StaffListSceneVariable>();
    slots = &root->AddChild("V").Add<StaffSlotsFromGamingHouse>();
    slots->gamingHouse.UseScene(house);
    slots->staffList.UseScene(staff);
    // Subscribed only after both sources are bound, so every house or staff list a test sets
    // arrives while the slots are listened to.
    slots->Subscribe(&heard);
  }
  // heard is declared last and so destroyed before the runtime that owns the slots; unsubscribing
  // here keeps them from holding a pointer to a dead listener.
  void TearDown() override { slots->Unsubscribe(&heard); }
  // Each call sets a whole new house, so nothing carries over from an earlier one.
  void SetHouse(int officeSlots, int trainingSlots, std::vector<Ptr<model::GamingHouseRooms>> rooms) {
    auto h = std::make_shared<model::GamingHouse>();
    h->officeSlots = officeSlots;
    h->trainingSlots = trainingSlots;
    h->rooms = std::make_shared<std::vector<Ptr<model::GamingHouseRooms>>>(std::move(rooms));
    house->Set(h);
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  GamingHouseSceneVariable* house = nullptr;
  StaffListSceneVariable* staff = nullptr;
  StaffSlotsFromGamingHouse* slots = nullptr;
  Heard heard;
};

TEST_F(StaffSlotsTest, AnOfficeSlotIsOpenedByTeamManagementAndOnlyTheFirstLockedOneUpgrades) {
  const Ticks end = 42 * kTicksPerSecond;
  SetHouse(1, 1, {Room("OFFICE", "READY_TO_UPGRADE", 100), Room("TEAM_MANAGEMENT", "UPGRADING", 3000, end)});
  // The trainer stands first in the list, so finding 9 in the first slot shows that members are
  // picked by position, not by their place in the list.
  staff->Set(std::make_shared<std::vector<Ptr<model::Staff>>>(
      std::vector<Ptr<model::Staff>>{Member(4, "TRAINING"), Member(9, "OFFICE")}));
  auto list = slots->Value();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  // With one office slot, slot 1 is open and holds member 9; slots 2 and 3 are locked, and only
  // slot 2 carries the running upgrade and its end.
  struct Want {
    bool locked, upgrading;
    int32_t staffId;
  } want[] = {{false, false, 9}, {true, true, 0}, {true, false, 0}};
  for (size_t i = 0; i < 3; ++i) {
    auto& s = *(*list)[i];
    EXPECT_EQ(s.slotNr, static_cast<int32_t>(i + 1));
    EXPECT_EQ(s.isLocked, want[i].locked) << i;
    EXPECT_EQ(s.isUpgrading, want[i].upgrading) << i;
    EXPECT_EQ(s.staff ? s.staff->staffId : 0, want[i].staffId) << i;
    EXPECT_EQ(s.upgradePrice->vc, 3000) << "the price of the connected room's upgrade";
    EXPECT_EQ(s.connectedRoom, "TEAM_MANAGEMENT");
    EXPECT_EQ(s.upgradeCompleteAt, want[i].upgrading ? std::optional<Ticks>(end) : std::nullopt) << i;
  }
}

TEST_F(StaffSlotsTest, CoachesFillTheTrainingSlotsInListOrderAndTheSlotsChangeInPlace) {
  // The other test leaves roomType alone and gets the office's slots.
  slots->roomType = StaffSlotsFromGamingHouse::RoomTypeEnum::Training;
  // The three costs differ, so the 800 checked below can only be the training room's own.
  SetHouse(1, 3,
           {Room("OFFICE", "READY_TO_UPGRADE", 100), Room("TRAINING", "READY_TO_UPGRADE", 800),
            Room("TEAM_MANAGEMENT", "READY_TO_UPGRADE", 3000)});
  staff->Set(std::make_shared<std::vector<Ptr<model::Staff>>>(
      std::vector<Ptr<model::Staff>>{Member(5, "TRAINING"), Member(6, "OFFICE"), Member(2, "TRAINING")}));
  auto first = slots->Value();
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[0]->staff->staffId, 5);
  EXPECT_EQ((*first)[1]->staff->staffId, 2);
  EXPECT_FALSE((*first)[2]->staff);
  EXPECT_FALSE((*first)[2]->isLocked);
  EXPECT_EQ((*first)[2]->upgradePrice->vc, 800);
  // The address is kept because a new slot with equal contents would pass a comparison of fields.
  const model::StaffSlot* kept = (*first)[0].get();
  // With member 5 gone, member 2 moves up from the second slot to the first, and the second must
  // lose its former occupant.
  staff->Set(std::make_shared<std::vector<Ptr<model::Staff>>>(std::vector<Ptr<model::Staff>>{Member(2, "TRAINING")}));
  auto second = slots->Value();
  EXPECT_EQ((*second)[0].get(), kept) << "the same slot, rewritten";
  EXPECT_EQ(kept->staff->staffId, 2);
  EXPECT_FALSE((*second)[1]->staff);
  EXPECT_GE(heard.changes, 1);
}

}  // namespace
