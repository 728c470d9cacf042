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
    config = &root->Add<GameConfigDataSceneVariable>();
    room->Set(std::string("OFFICE"));
    config->Set(std::make_shared<model::GameConfigData>());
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
  GameConfigDataSceneVariable* config = nullptr;
};

TEST_F(HouseValuesTest, TheMaxLevelFlagAndTheStatsFollowANewHouse) {
  auto& notMax = Value<IsNotRoomMaxLevelFromGameConfig>();
  notMax.gameConfig.UseScene(config);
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

// The upgrade button waits for the game configuration as well as the house.
TEST_F(HouseValuesTest, TheMaxLevelFlagHasNoValueWithoutTheGameConfiguration) {
  auto& notMax = Value<IsNotRoomMaxLevelFromGameConfig>();
  notMax.gameConfig.UseScene(config);
  house->Set(HouseWith("READY_TO_UPGRADE", "2"));
  EXPECT_EQ(notMax.Value(), true);
  config->Set(nullptr);
  EXPECT_EQ(notMax.Value(), std::nullopt);
}

// The office's values, whatever room the card shows: its state and its level, none without a house.
TEST_F(HouseValuesTest, TheOfficeValuesReadTheOfficeOfANewHouse) {
  auto& upgrading = root->AddChild("U").Add<IsOfficeUpgradingFromGamingHouse>();
  auto& level = root->AddChild("L").Add<OfficeLevelFromGamingHouse>();
  upgrading.gamingHouse.UseScene(house), level.gamingHouse.UseScene(house);
  level.addInt = 1;
  EXPECT_EQ(upgrading.Value(), std::nullopt);
  EXPECT_EQ(level.Value(), std::nullopt);
  struct Case {
    const char *type, *state;
    std::optional<bool> upgrading;
    std::optional<int32_t> next;
  } cases[] = {{"OFFICE", "UPGRADING", true, 4},
               {"OFFICE", "UPGRADE_FINISHED", false, 4},
               {"TRAINING", "UPGRADING", false, std::nullopt}};
  for (auto& c : cases) {
    auto h = HouseWith(c.state, "2");
    (*h->rooms)[0]->type = std::string(c.type);
    (*h->rooms)[0]->level = 3;
    house->Set(h);
    EXPECT_EQ(upgrading.Value(), c.upgrading) << c.type << " " << c.state;
    EXPECT_EQ(level.Value(), c.next) << c.type << " " << c.state;
  }
}

// A room's countdown keeps the room it found, and finds it again where the house's list no longer holds it there:
// a room put in its place, a list grown or shortened in place, or another house.
TEST(RoomLookupTest, KeepsTheRoomWhileTheHouseHoldsItWhereItStood) {
  auto room = [](const char* type) {
    auto r = std::make_shared<model::GamingHouseRooms>();
    r->type = std::string(type);
    return r;
  };
  auto house = HouseWith("UPGRADING", "2");
  auto& rooms = *house->rooms;
  rooms.insert(rooms.begin(), room("TRAINING"));
  house_values::RoomLookup lookup;
  const std::string office = "OFFICE";
  EXPECT_EQ(lookup.Find(*house, office), rooms[1].get());
  EXPECT_EQ(lookup.Find(*house, office), rooms[1].get()) << "kept";
  rooms[1] = room("OFFICE");
  EXPECT_EQ(lookup.Find(*house, office), rooms[1].get()) << "a new room in its place";
  rooms[1] = room("ANALYSTS");
  EXPECT_EQ(lookup.Find(*house, office), nullptr) << "another type in its place";
  rooms.insert(rooms.begin(), room("OFFICE"));
  EXPECT_EQ(lookup.Find(*house, office), rooms[0].get()) << "the first of its type in a longer list";
  rooms.erase(rooms.begin());
  auto other = HouseWith("UPGRADING", "2");
  EXPECT_EQ(lookup.Find(*other, office), (*other->rooms)[0].get()) << "another house";
  EXPECT_EQ(lookup.Find(*house, "TRAINING"), rooms[0].get()) << "another type asked for";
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
  // While the price stands, the countdown's ticks make no new record of it.
  now->Set(DateTime{start + kTicksPerSecond, DateKind::Utc});
  const auto shown = price.Value();
  now->Set(DateTime{start + 2 * kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(price.Value(), shown);
  now->Set(DateTime{start + 1800 * kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(left.Value(), TimeSpan{0});
  now->Set(DateTime{start + 1801 * kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(left.Value(), std::nullopt) << "an end that has passed";
  EXPECT_EQ(price.Value()->hc, 0);
}

// On the server's clock the countdown hears every second until the end and nothing after it, and the finish price
// only the readings at which it may change: the readings between leave both alone, and both show what they would
// have shown had they heard every reading.
TEST_F(HouseValuesTest, OnTheServersClockTheCountdownAndThePriceHearOnlyTheirReadings) {
  DateTimeClock clock;
  auto& left = root->AddChild("L").Add<UpgradeFinishedDateFromGamingHouse>();
  auto& price = root->AddChild("P").Add<SkipUpgradePriceFromGamingHouse>();
  left.gamingHouse.UseScene(house), left.room.UseScene(room), left.now.UseGlobal(&clock);
  price.gamingHouse.UseScene(house), price.room.UseScene(room), price.now.UseGlobal(&clock);
  const Ticks start = 1'000'000 * kTicksPerSecond;
  house->Set(HouseWith("UPGRADING", "2", start + 1800 * kTicksPerSecond));
  clock.Set(DateTime{start, DateKind::Utc});
  Heard leftHeard, priceHeard;
  left.Subscribe(&leftHeard);
  price.Subscribe(&priceHeard);
  int32_t shownHc = price.Value()->hc;
  int priceChanges = 0;
  for (int s = 1; s <= 1805; ++s) {
    clock.Set(DateTime{start + s * kTicksPerSecond + 17, DateKind::Utc});
    const int32_t hc = price.Value()->hc;
    priceChanges += hc != shownHc;
    shownHc = hc;
  }
  EXPECT_EQ(leftHeard.changes, 1800) << "each second of the countdown, then its end";
  EXPECT_EQ(left.Value(), std::nullopt);
  EXPECT_EQ(shownHc, 0);
  EXPECT_GE(priceHeard.changes, priceChanges);
  EXPECT_LT(priceHeard.changes, 60) << "six prices in half an hour, a few readings each";
  EXPECT_EQ(clock.Listeners().NextWake(), ClockFollower::kNever) << "an ended upgrade waits for no reading";
  // A new upgrade reaches both through the house, and they wait for the clock again.
  house->Set(HouseWith("UPGRADING", "2", start + 4000 * kTicksPerSecond));
  EXPECT_EQ(left.Value(), TimeSpan{(start + 4000 * kTicksPerSecond) - (start + 1805 * kTicksPerSecond + 17)});
  EXPECT_LT(clock.Listeners().NextWake(), ClockFollower::kNever);
  left.Unsubscribe(&leftHeard);
  price.Unsubscribe(&priceHeard);
}

// Woken by the server's clock, the countdown works from the reading and the room it found: it reads neither the
// house nor the room's type, and names no new time; a new house is looked at again.
TEST_F(HouseValuesTest, WokenByTheClockTheCountdownLooksNothingUp) {
  struct CountedHouse : GamingHouseSceneVariable {
    Val Value() override {
      ++reads;
      return GamingHouseSceneVariable::Value();
    }
    int reads = 0;
  };
  auto& counted = root->AddChild("H").Add<CountedHouse>();
  DateTimeClock clock;
  auto& left = root->AddChild("L").Add<UpgradeFinishedDateFromGamingHouse>();
  left.gamingHouse.UseScene(&counted), left.room.UseScene(room), left.now.UseGlobal(&clock);
  const Ticks start = 1'000'000 * kTicksPerSecond;
  counted.Set(HouseWith("UPGRADING", "2", start + 1800 * kTicksPerSecond));
  clock.Set(DateTime{start, DateKind::Utc});
  Heard heard;
  left.Subscribe(&heard);
  counted.reads = 0;
  for (int s = 1; s <= 10; ++s) clock.Set(DateTime{start + s * kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(heard.changes, 10);
  EXPECT_EQ(left.Value(), TimeSpan::FromSeconds(1790));
  EXPECT_EQ(counted.reads, 0);
  // Changing at every reading, it waits for the next one as the clock left it: it names no time, which would move
  // it among the clock's followers each second.
  EXPECT_EQ(left.WakesAt(), ClockFollower::kNextReading);
  counted.Set(HouseWith("UPGRADING", "2", start + 100 * kTicksPerSecond));
  EXPECT_EQ(left.Value(), TimeSpan::FromSeconds(90));
  clock.Set(DateTime{start + 11 * kTicksPerSecond, DateKind::Utc});
  EXPECT_EQ(left.Value(), TimeSpan::FromSeconds(89)) << "the new house's room";
  left.Unsubscribe(&heard);
}

}  // namespace
