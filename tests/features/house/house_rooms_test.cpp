// What the house shows of a room beyond its numbers, built from the game's own templates and assets: the unlock
// rules of a room as its lock and marks read them, the decorations of each level of a visual set, the upgrade
// modal's turn between its pages, and the parts of a page that belong to one room type.
#include <gtest/gtest.h>

#include "engine/content/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "features/house/gaming_house_config.h"
#include "features/house/house_modal.h"
#include "features/house/house_rooms.h"
#include "framework/loca.h"
#include "framework/transitions.h"
#include "model/model_vars.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::GamingHouse> HouseOf(int level, const char* state, const char* unlock) {
  auto room = std::make_shared<model::GamingHouseRooms>();
  room->type = std::string("TRAINING");
  room->level = level;
  room->upgradeState = std::string(state);
  room->unlock = std::string(unlock);
  auto h = std::make_shared<model::GamingHouse>();
  h->rooms = std::make_shared<std::vector<Ptr<model::GamingHouseRooms>>>(1, room);
  return h;
}

}  // namespace

class HouseRoomsTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    house = &game->Get<GamingHouseGlobalVariable>("OwnGamingHouse");
    rules = &game->Get<UnlockableStates>("UnlockableStates");
    // One feature that opens with fame level 5, one already met at fame level 1.
    auto team = std::make_shared<model::Team>();
    team->fame = std::make_shared<model::Fame>();
    team->fame->level = 1;
    game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
    auto list = std::make_shared<std::vector<Ptr<model::UnlockableFeature>>>();
    for (auto [id, fame] : {std::pair{"ROOM_FAR", 5}, std::pair{"ROOM_NEAR", 1}}) {
      auto f = std::make_shared<model::UnlockableFeature>();
      f->feature = std::string(id);
      f->state = false;
      f->condition = std::make_shared<model::UnlockableFeatureConditions>();
      f->condition->fameLevel = fame;
      list->push_back(f);
    }
    game->Get<UnlockableFeatureListGlobalVariable>("UnlockableFeatures").Set(list);
  }
  template <class V>
  V& Value() {
    auto& v = root->AddChild("V").Add<V>();
    v.gamingHouse.UseGlobal(house);
    v.room.UseConstant(std::string("TRAINING"));
    v.unlockableStates = Handle<UnlockableStates>(rules);
    return v;
  }
  GamingHouseGlobalVariable* house = nullptr;
  UnlockableStates* rules = nullptr;
};

// The edge cases of the rule values, a room each: a level-0 room ready to open whose condition is met, the same
// room with an unmet condition (and finished), and a built room whose condition is unmet.
TEST_F(HouseRoomsTest, ARoomsUnlockRulesSayWhetherItIsLockedNewOrReady) {
  auto& unlocked = Value<IsGamingHouseRoomUnlocked>();
  auto& locked = Value<IsGamingHouseRoomLocked>();
  auto& lockedAtZero = Value<IsGamingHouseRoomLocked>();
  lockedAtZero.checkLevelZero = true;
  auto& notActivated = Value<IsGamingHouseRoomNotActivated>();
  auto& ready = Value<IsUpgradeReadyFromGamingHouseRoom>();
  auto& readyAboveZero = Value<IsUpgradeReadyFromGamingHouseRoom>();
  readyAboveZero.excludeLevelZero = true;
  auto& tapWorth = Value<IsRoomUnlockedOrCollectableFromGamingHouseRoom>();
  auto& conditionLevel = Value<ConditionLevelFromGamingHouseRoom>();
  auto& conditionName = Value<ConditionNameFromGamingHouseRoom>();

  struct Case {
    int level;
    const char* state;
    const char* unlock;
    bool unlocked, locked, lockedAtZero, notActivated, ready, readyAboveZero, tapWorth;
    int conditionLevel;
  };
  const Case cases[] = {
      {0, "READY_TO_UPGRADE", "ROOM_NEAR", true, false, false, false, true, false, true, 1},
      {0, "READY_TO_UPGRADE", "ROOM_FAR", false, true, true, true, false, false, false, 5},
      {0, "UPGRADE_FINISHED", "ROOM_FAR", false, false, false, true, false, false, true, 5},
      {2, "READY_TO_UPGRADE", "ROOM_FAR", false, true, false, false, false, false, false, 5},
      {2, "READY_TO_UPGRADE", "", false, false, false, false, true, true, false, 0},
  };
  for (const Case& c : cases) {
    house->Set(HouseOf(c.level, c.state, c.unlock));
    const std::string at = std::string("level ") + std::to_string(c.level) + " " + c.state + " " + c.unlock;
    EXPECT_EQ(unlocked.Value(), c.unlocked) << at;
    EXPECT_EQ(locked.Value(), c.locked) << at;
    EXPECT_EQ(lockedAtZero.Value(), c.lockedAtZero) << at;
    EXPECT_EQ(notActivated.Value(), c.notActivated) << at;
    EXPECT_EQ(ready.Value(), c.ready) << at;
    EXPECT_EQ(readyAboveZero.Value(), c.readyAboveZero) << at;
    EXPECT_EQ(tapWorth.Value(), c.tapWorth) << at;
    EXPECT_EQ(conditionLevel.Value(), c.conditionLevel) << at;
    EXPECT_EQ(conditionName.Value(), *c.unlock ? "FameLevel" : "") << at;
  }
  house->Set(HouseOf(1, "UPGRADING", "ROOM_NEAR"));
  EXPECT_EQ(unlocked.Value(), false) << "a room past level 0 is no new room";
  house->Set(HouseOf(0, "UPGRADING", "ROOM_NEAR"));
  EXPECT_EQ(unlocked.Value(), false);
  unlocked.includeUpgradingState = true;
  house->Set(HouseOf(0, "UPGRADING", "ROOM_NEAR"));
  EXPECT_EQ(unlocked.Value(), true) << "an opening room counts with includeUpgradingState";
  house->Set(nullptr);
  EXPECT_EQ(locked.Value(), std::nullopt) << "no house, no value";
}

// The lock's text names the condition, and is the key of no condition for a room without one or a house that has
// not come.
TEST_F(HouseRoomsTest, TheUnlockConditionKeyNamesTheConditionOrNone) {
  auto& key = root->AddChild("K").Add<UnlockConditionFromGamingHouseRoom>();
  key.gamingHouse.UseGlobal(house);
  key.room.UseConstant(std::string("TRAINING"));
  key.unlockableStates = Handle<UnlockableStates>(rules);
  EXPECT_EQ(key.Value(), "Popup/Locked/Content/");
  house->Set(HouseOf(0, "READY_TO_UPGRADE", "ROOM_FAR"));
  EXPECT_EQ(key.Value(), "Popup/Locked/Content/FameLevel");
  house->Set(HouseOf(0, "READY_TO_UPGRADE", ""));
  EXPECT_EQ(key.Value(), "Popup/Locked/Content/");
  auto& noRoom = root->AddChild("N").Add<UnlockConditionFromGamingHouseRoom>();
  noRoom.gamingHouse.UseGlobal(house);
  noRoom.unlockableStates = Handle<UnlockableStates>(rules);
  EXPECT_EQ(noRoom.Value(), std::nullopt) << "no room type";
}

// A room whose condition is unmet is veiled with what opens it and its level; a room that the office's level opens
// offers the way to the office, one that fame opens does not.
TEST_F(HouseRoomsTest, ALockedRoomsVeilSaysWhatOpensIt) {
  auto list = game->Get<UnlockableFeatureListGlobalVariable>("UnlockableFeatures").Value();
  auto office = std::make_shared<model::UnlockableFeature>();
  office->feature = std::string("ROOM_OFFICE");
  office->state = false;
  office->condition = std::make_shared<model::UnlockableFeatureConditions>();
  office->condition->gamingHouseLevel = 4;
  list->push_back(office);
  house->Set(HouseOf(0, "READY_TO_UPGRADE", "ROOM_FAR"));
  Object& lock = game->Library().Build(ParseYaml("{use: GamingHouseRoomLock, room: TRAINING}", "test.yaml"), *root);
  rt->Frame(1 / 60.f);
  Object& condition = *lock.Find("Veil/Condition");
  auto said = [&] {
    return condition.Get<Localize>()->GetTerm() + " " +
           condition.Get<LocalizationParams>()->GetParameterValue("LEVEL").value_or("-");
  };
  ASSERT_TRUE(lock.Find("Veil")->ActiveSelf());
  EXPECT_EQ(said(), "Popup/Locked/Content/FameLevel 5");
  EXPECT_FALSE(lock.Find("Veil/Office/Go")->ActiveSelf());
  house->Set(HouseOf(0, "READY_TO_UPGRADE", "ROOM_OFFICE"));
  rt->Frame(1 / 60.f);
  EXPECT_EQ(said(), "Popup/Locked/Content/GHUpgrade 4");
  EXPECT_TRUE(lock.Find("Veil/Office/Go")->ActiveSelf());
  house->Set(HouseOf(0, "READY_TO_UPGRADE", "ROOM_NEAR"));
  rt->Frame(1 / 60.f);
  EXPECT_FALSE(lock.Find("Veil")->ActiveSelf()) << "a met condition lifts the veil";
}

// A room card as the house shows it: a room whose condition is unmet is veiled, offers no upgrade and no countdown;
// one that its condition now opens calls for a tap and is marked new; a tap's confirmation leaves the new mark; a
// room built before its condition held is neither veiled nor new.
TEST_F(HouseRoomsTest, ARoomCardShowsItsLockOrItsMarksAndNoEmptyCountdown) {
  house->Set(HouseOf(0, "READY_TO_UPGRADE", "ROOM_FAR"));
  UiSystem::Get().SetViewport({1080, 2160});
  Object& main = game->Library().Build(
      ParseYaml("{name: Main, use: MainCanvas, children: [{name: Card, use: GamingHouseRoomCard, room: TRAINING}]}",
                "test.yaml"),
      *root);
  for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  Object& card = *main.Find("SafeArea/Card");
  // Shown: switched on and laid out with room to be seen.
  auto shown = [&](const char* path) {
    const Object& o = *card.Find(path);
    return o.ActiveInHierarchy() && o.WorldRect().w > 0 && o.WorldRect().h > 0;
  };
  EXPECT_TRUE(shown("Picture/Lock/Veil"));
  EXPECT_FALSE(shown("Actions"));
  EXPECT_FALSE(shown("Countdown")) << "no empty line where a running upgrade's time would be";
  EXPECT_FALSE(shown("Picture/Marks/Ready"));
  EXPECT_FALSE(shown("Picture/Marks/Open/New"));

  house->Set(HouseOf(0, "READY_TO_UPGRADE", "ROOM_NEAR"));
  rt->Frame(1 / 60.f);
  EXPECT_FALSE(shown("Picture/Lock/Veil"));
  EXPECT_TRUE(shown("Actions/Upgrade"));
  EXPECT_FALSE(shown("Countdown"));
  EXPECT_TRUE(shown("Picture/Marks/Ready")) << "an unlock to confirm";
  EXPECT_TRUE(shown("Picture/Marks/Open/New"));

  auto list = game->Get<UnlockableFeatureListGlobalVariable>("UnlockableFeatures").Value();
  auto confirmed = std::make_shared<std::vector<Ptr<model::UnlockableFeature>>>(*list);
  for (auto& f : *confirmed) {
    f = std::make_shared<model::UnlockableFeature>(*f);
    f->state = true;
  }
  game->Get<UnlockableFeatureListGlobalVariable>("UnlockableFeatures").Set(confirmed);
  rt->Frame(1 / 60.f);
  EXPECT_FALSE(shown("Picture/Marks/Ready"));
  EXPECT_TRUE(shown("Picture/Marks/Open/New")) << "new until its first level";

  house->Set(HouseOf(1, "READY_TO_UPGRADE", "ROOM_FAR"));
  rt->Frame(1 / 60.f);
  EXPECT_FALSE(shown("Picture/Lock/Veil")) << "a room built before its condition held stays open";
  EXPECT_TRUE(shown("Actions/Upgrade"));
}

// A switch after level 3: levels 1 to 3 take the first set's sub-levels 0 to 2, level 4 the second set's first;
// level 0 and a level past the sub-levels have none; a decoration without a placement sits on the zero rectangle.
TEST(GamingHouseInfoConfigTest, EachLevelHasTheDecorationsOfItsOwnSubLevelInItsSet) {
  GamingHouseInfoConfig config;
  auto& room = config._rooms["OFFICE"];
  room.switchAssetAfterLevel = 3;
  for (const char* a : {"B1", "B2", "B3"})
    room.beforeLevelSwitch.subLevels.push_back({{{a, std::string(R"({"xMin": 0.1, "yMax": 0.5})")}}});
  room.afterLevelSwitch.subLevels.push_back({{{"A1", std::nullopt}, {"A1b", std::string("{\"xMax\": 0.9}")}}});

  const std::pair<int, std::vector<std::string>> levels[] = {
      {0, {}}, {1, {"B1"}}, {2, {"B2"}}, {3, {"B3"}}, {4, {"A1", "A1b"}}, {5, {}},
  };
  for (auto& [level, addresses] : levels) {
    std::vector<std::string> got;
    for (auto& d : config.GetRoomSubLevelData("OFFICE", level)) got.push_back(d.imageAddress);
    EXPECT_EQ(got, addresses) << "level " << level;
    EXPECT_EQ(config.GetRoomHeaderSwitchLevel("OFFICE", level), level > 3 ? 3 : 0) << "level " << level;
  }
  EXPECT_TRUE(config.GetRoomSubLevelData("OFFICE", std::nullopt).empty());
  auto second = config.GetRoomSubLevelData("OFFICE", 4);
  EXPECT_EQ(second[0].position, (Vec4{0, 0, 0, 0})) << "no placement";
  EXPECT_EQ(second[1].position, (Vec4{0, 0.9f, 0, 0}));
  EXPECT_EQ(config.GetRoomSubLevelData("OFFICE", 1)[0].position, (Vec4{0.1f, 0, 0, 0.5f}));
}

// The house card's picture shows the decorations its level's set has gained, each where its placement puts it:
// the office at level 3 (its second set from level 2) has the second set's first two, and none of the first set's.
TEST_F(HouseRoomsTest, ARoomsPictureShowsTheDecorationsOfItsSetUpToItsLevelWhereTheyArePlaced) {
  auto office = std::make_shared<model::GamingHouseRooms>();
  office->type = std::string("OFFICE");
  office->level = 3;
  auto h = std::make_shared<model::GamingHouse>();
  h->rooms = std::make_shared<std::vector<Ptr<model::GamingHouseRooms>>>(1, office);
  house->Set(h);
  Object& picture = game->Library().Build(
      ParseYaml("{use: GamingHouseRoomPicture, room: OFFICE, size: [1000, 400]}", "test.yaml"), *root);
  for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  std::vector<GamingHouseRoomAssetDataSceneVariable*> rows;
  picture.GetAllInChildren(rows);  // the active ones
  std::vector<std::string> shown;
  for (auto* row : rows) {
    auto data = row->Value();
    const Transform& t = row->object().transform();
    shown.push_back(data->imageAddress);
    EXPECT_FLOAT_EQ(t.anchorMin.x, data->position.x) << data->imageAddress;
    EXPECT_FLOAT_EQ(t.anchorMax.y, data->position.w) << data->imageAddress;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"House/Deco_Poster", "House/Deco_Screen"}));
}

// Opened on its first page, the price button turns the card to the second page and a second press turns it back;
// while it turns neither page takes a tap; opened on the second page the price button closes the modal.
TEST_F(HouseRoomsTest, TheUpgradeModalTurnsBetweenItsPagesOrClosesWhenOpenedOnTheSecond) {
  Object& modal = game->Library().Instantiate("GamingHouseUpgradeModal", *root);
  rt->Frame(1 / 60.f);
  auto& m = *modal.Find("Frame/Panel/Pages")->Get<GamingHouseUpgradeModalMediator>();
  auto run = [&](float seconds) {
    for (float t = 0; t < seconds; t += 1 / 60.f) rt->Frame(1 / 60.f);
  };
  auto takesTaps = [](CanvasGroup* g) { return g->interactable && g->blocksInput; };

  m.OpenPage1();
  run(0.5f);
  EXPECT_EQ(m.page1->alpha, 1);
  EXPECT_EQ(m.page2->alpha, 0);
  m.PurchaseClicked();
  run(0.1f);
  EXPECT_FALSE(takesTaps(m.page1.get()));
  EXPECT_FALSE(takesTaps(m.page2.get())) << "mid-turn";
  EXPECT_LT(m.modal->transform().scale.x, 1) << "the card turns edge-on";
  run(0.3f);
  EXPECT_TRUE(m.Flipped());
  EXPECT_EQ(m.page1->alpha, 0);
  EXPECT_EQ(m.page2->alpha, 1);
  EXPECT_TRUE(takesTaps(m.page2.get()));
  EXPECT_FLOAT_EQ(m.modal->transform().scale.x, 1);
  m.PurchaseClicked();
  run(0.4f);
  EXPECT_FALSE(m.Flipped()) << "a modal opened on page 1 turns back";
  EXPECT_EQ(m.page1->alpha, 1);
  EXPECT_TRUE(takesTaps(m.page1.get()));
  EXPECT_FALSE(m.transition->IsHidden());

  m.OpenPage2();
  run(0.5f);
  EXPECT_EQ(m.page2->alpha, 1);
  EXPECT_TRUE(takesTaps(m.page2.get()));
  m.PurchaseClicked();
  run(0.5f);
  EXPECT_TRUE(m.transition->IsHidden()) << "opened on page 2, the price button closes it";
}

// A page's office and training parts follow the room type; the condition panel shows the team's condition in
// percent and fills its bar to it.
TEST_F(HouseRoomsTest, APageShowsItsRoomTypesPartAndTheTrainingRoomTheCondition) {
  auto& room = game->Get<StringGlobalVariable>("RoomInformationModalData");
  room.Set(std::string("TRAINING"));
  auto team = std::make_shared<model::Team>();
  auto player = std::make_shared<model::Player>();
  player->condition = 80;
  player->currentRole = std::string("TOP");
  team->players = std::make_shared<std::vector<Ptr<model::Player>>>(1, player);
  game->Get<TeamGlobalVariable>("OwnTeam").Set(team);
  Object& page = game->Library().Instantiate("GamingHouseRoomPage", *root);
  rt->Frame(1 / 60.f);
  Object& office = *page.Find("Kind/Office");
  Object& training = *page.Find("Kind/Training");
  EXPECT_FALSE(office.ActiveSelf());
  EXPECT_TRUE(training.ActiveSelf());
  EXPECT_EQ(training.Find("Value")->Get<Label>()->Shown(), "80%");
  EXPECT_FLOAT_EQ(training.Find("Bar/BackgroundImage/FillImage")->Get<Image>()->fillAmount, 0.8f);
  room.Set(std::string("OFFICE"));
  EXPECT_TRUE(office.ActiveSelf());
  EXPECT_FALSE(training.ActiveSelf());
  room.Set(std::string("ANALYSTS"));
  EXPECT_FALSE(office.ActiveSelf());
  EXPECT_FALSE(training.ActiveSelf());
}
