// The house values of a room: they follow the gaming house itself, so a collected upgrade's new state and figures
// show at once; the time left and the finish price follow the server's clock.
#include <gtest/gtest.h>

#include "features/house/house_values.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::GamingHouse> HouseWith(const char* state, const char* statNext, Ticks endsAt = 0) {
  auto room = std::make_shared<model::GamingHouseRooms>();
  room->type = std::string("OFFICE");
  room->upgradeState = std::string(state);
  room->upgradeDuration.ticks = 3600 * kTicksPerSecond;
  room->upgradeInDate = endsAt;
  auto stat = std::make_shared<model::GamingHouseRoomUpgradeStat>();
  stat->current = std::string("1");
  stat->next = std::string(statNext);
  room->upgrades = std::make_shared<std::vector<Ptr<model::GamingHouseRoomUpgradeStat>>>(1, stat);
  auto h = std::make_shared<model::GamingHouse>();
  h->rooms = std::make_shared<std::vector<Ptr<model::GamingHouseRooms>>>(1, room);
  return h;
}

/// Counts the changes a value announces, as a widget list bound to it would hear them.
struct Heard : IValueChangedListener {
  int changes = 0;
  void OnValueChanged() override { ++changes; }
};

class HouseValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
    house = &root->Add<GamingHouseSceneVariable>();
    room = &root->Add<StringSceneVariable>();
    now = &root->Add<DateTimeSceneVariable>();
    room->Set(std::string("OFFICE"));
  }
  template <class V>
  V& Value() {
    auto& v = root->AddChild("V").Add<V>();
    v.gamingHouse.UseScene(house);
    v.room.UseScene(room);
    return v;
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  GamingHouseSceneVariable* house = nullptr;
  StringSceneVariable* room = nullptr;
  DateTimeSceneVariable* now = nullptr;
};

TEST_F(HouseValuesTest, TheMaxLevelFlagAndTheStatsFollowANewHouse) {
  auto& notMax = Value<IsNotRoomMaxLevelFromGameConfig>();
  auto& stats = Value<RoomStatsFromGameConfig>();
  Heard heard;
  stats.Subscribe(&heard);
  house->Set(HouseWith("UPGRADE_FINISHED", "2"));
  EXPECT_EQ(notMax.Value(), true);
  ASSERT_TRUE(stats.Value());
  EXPECT_EQ((*stats.Value())[0]->next, "2");
  // The collected upgrade's answer: the room at its highest level, its figures new.
  house->Set(HouseWith("MAX_LEVEL", "3"));
  EXPECT_EQ(notMax.Value(), false);
  EXPECT_EQ((*stats.Value())[0]->next, "3");
  EXPECT_EQ(heard.changes, 2) << "the stats' list hears of each new house";
  room->Set(std::string("KITCHEN"));
  EXPECT_EQ(notMax.Value(), std::nullopt) << "a room the house lacks";
  stats.Unsubscribe(&heard);
}

TEST_F(HouseValuesTest, TheTimeLeftAndTheFinishPriceFollowTheServersClock) {
  auto& left = root->AddChild("L").Add<UpgradeFinishedDateFromGamingHouse>();
  auto& price = root->AddChild("P").Add<SkipUpgradePriceFromGamingHouse>();
  left.gamingHouse.UseScene(house), left.room.UseScene(room), left.now.UseScene(now);
  price.gamingHouse.UseScene(house), price.room.UseScene(room), price.now.UseScene(now);
  const Ticks start = 1'000'000 * kTicksPerSecond;
  house->Set(HouseWith("UPGRADING", "2", start + 1800 * kTicksPerSecond));
  EXPECT_EQ(left.Value(), std::nullopt) << "no value without the server's time";
  now->Set(DateTime{start, DateKind::Utc});
  EXPECT_EQ(left.Value(), TimeSpan::FromSeconds(1800));
  EXPECT_EQ(price.Value()->hc, 6);
  now->Set(DateTime{start + 1800 * kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(left.Value(), TimeSpan{0});
  now->Set(DateTime{start + 1801 * kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(left.Value(), std::nullopt) << "an end that has passed";
  EXPECT_EQ(price.Value()->hc, 0);
}

}  // namespace
