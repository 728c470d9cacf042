#pragma once
// What the house screen, its room cards and the upgrade modal show of a room beyond its numbers: whether it can be
// opened, what unlocks it, its popup texts from the configuration, its decorations, and the parts of a page that
// belong to one room type.
#include <optional>
#include <string>

#include "features/house/gaming_house_config.h"
#include "features/house/house_values.h"
#include "framework/widget_list.h"
#include "model/string_enums.h"
#include "shell/unlocks/unlocks.h"

TOLVA_RECORD_PAYLOAD(GamingHouseRoomAssetData, ::tolva::GamingHouseInfoConfig::GamingHouseRoomAssetData)

namespace tolva {

class Label;
class ScrollView;
class TeamStatsDisplayWI;

namespace house_values {

/// A room's unlock rule read through the rule book: none without the house, the room type or the room.
template <class Base>
class RoomRuleValue : public Base {
 public:
  typename Base::Val Compute() override {
    auto house = gamingHouse.Value();
    auto type = room.Value();
    if (!house || !type) return {};
    const model::GamingHouseRooms* r = Room(*house, *type);
    if (!r) return {};
    return Rule(*r, r->unlock.value_or(""));
  }
  GamingHouseReference gamingHouse;
  StringReference room;
  Handle<UnlockableStates> unlockableStates;

 protected:
  virtual typename Base::Val Rule(const model::GamingHouseRooms& r, const std::string& unlock) = 0;
};

}  // namespace house_values

/// True for a room at level 0 that may be opened now: its condition is met and it is ready to upgrade (also while
/// upgrading or finished with `includeUpgradingState`).
class IsGamingHouseRoomUnlocked : public house_values::RoomRuleValue<SceneBoolViewBase> {
 public:
  void Describe(Fields& f) override;
  TeamReference ownTeam;
  UnlockableFeatureListReference unlockableFeature;
  bool includeUpgradingState = false;

 protected:
  std::optional<bool> Rule(const model::GamingHouseRooms& r, const std::string& unlock) override;
};

/// True while the room's condition is unmet and no finished upgrade waits; with `checkLevelZero` only at level 0.
class IsGamingHouseRoomLocked : public house_values::RoomRuleValue<SceneBoolViewBase> {
 public:
  void Describe(Fields& f) override;
  TeamReference ownTeam;
  UnlockableFeatureListReference unlockableFeatures;
  bool checkLevelZero = false;

 protected:
  std::optional<bool> Rule(const model::GamingHouseRooms& r, const std::string& unlock) override;
};

/// True for a room at level 0 whose condition is unmet.
class IsGamingHouseRoomNotActivated : public house_values::RoomRuleValue<SceneBoolViewBase> {
 public:
  void Describe(Fields& f) override;
  TeamReference ownTeam;
  UnlockableFeatureListReference unlockableFeatures;

 protected:
  std::optional<bool> Rule(const model::GamingHouseRooms& r, const std::string& unlock) override;
};

/// True while a finished upgrade waits or the room's feature waits to be unlocked: a tap does something new.
class IsRoomUnlockedOrCollectableFromGamingHouseRoom : public house_values::RoomRuleValue<SceneBoolViewBase> {
 public:
  void Describe(Fields& f) override;
  TeamReference ownTeam;
  UnlockableFeatureListReference unlockableList;

 protected:
  std::optional<bool> Rule(const model::GamingHouseRooms& r, const std::string& unlock) override;
};

/// True for a room ready to upgrade whose condition is met; above level 0 only with `_excludeLevelZero`.
class IsUpgradeReadyFromGamingHouseRoom : public house_values::RoomRuleValue<SceneBoolViewBase> {
 public:
  void Describe(Fields& f) override;
  UnlockableFeatureListReference unlockableFeature;
  bool excludeLevelZero = false;

 protected:
  std::optional<bool> Rule(const model::GamingHouseRooms& r, const std::string& unlock) override;
};

/// The fame, league or office level that unlocks the room; 0 without a condition.
class ConditionLevelFromGamingHouseRoom : public house_values::RoomRuleValue<SceneIntViewBase> {
 public:
  void Describe(Fields& f) override;

 protected:
  std::optional<int32_t> Rule(const model::GamingHouseRooms& r, const std::string& unlock) override;
};

/// "FameLevel", "LeagueLevel", "GHUpgrade", or the empty text without a condition.
class ConditionNameFromGamingHouseRoom : public house_values::RoomRuleValue<SceneStringViewBase> {
 public:
  void Describe(Fields& f) override;

 protected:
  std::optional<std::string> Rule(const model::GamingHouseRooms& r, const std::string& unlock) override;
};

/// The key that says what unlocks the room, "Popup/Locked/Content/" and the condition's name. Without the house
/// the key of no condition; none without a room type.
class UnlockConditionFromGamingHouseRoom : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override;
  std::optional<std::string> Compute() override;
  StringReference room;
  GamingHouseReference gamingHouse;
  Handle<UnlockableStates> unlockableStates;
};

/// Whether the room type is that of `room`, compared exactly; the empty type is no room.
class IsRoomMatchingFromGamingHouse : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override;
  std::optional<bool> Compute() override;
  StringReference currentRoom;
  const model::RoomType* room = &model::RoomType::OFFICE;
};

/// Switches on the office's part or the training room's part of a page as the room type names one of them.
class ToggleByRoomType : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  StringReference roomType;
  Handle<Object> office, training;
};

/// The team's condition in percent as a number and a filled bar; an unknown condition leaves both as they were.
class ConditionPanelWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnConditionChanged();
  Handle<TeamStatsDisplayWI> _teamStatDisplay;
  Handle<ReadableGlobalFloat> _condition;
  Handle<Label> _valueText;

 protected:
  void Setup() override;
};

/// The decorations one level adds over the room's picture, a row each; rebuilt when the room type changes.
class WidgetsFromGamingHouseRoomLevel : public WidgetsFrom<model::Ptr<GamingHouseInfoConfig::GamingHouseRoomAssetData>,
                                                           GamingHouseRoomAssetDataSceneVariable> {
 public:
  void Describe(Fields& f) override;
  StringReference room;
  Handle<GamingHouseInfoConfig> config;
  IntReference level;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Sources EventSources() override { return {room}; }  // the level alone names no other room's rows
  Items GetItems() override;
  void SetWidget(GamingHouseRoomAssetDataSceneVariable& row,
                 const model::Ptr<GamingHouseInfoConfig::GamingHouseRoomAssetData>& item, int) override {
    row.Set(item);
  }
};

/// The rows of a room's upgrade preview: a statistic each.
class WidgetsFromGamingHouseRoom
    : public WidgetsFromList<GamingHouseRoomUpgradeStatListPayload, GamingHouseRoomUpgradeStatPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};

/// Scrolls the house's list to the card of a room type ("TEAM_MANAGEMENT"): the child of the list's content named by
/// the type in Pascal case ("TeamManagement"). A type without a card leaves the list where it is.
class ScrollToGamingHouseRoom : public Component {
 public:
  void Describe(Fields& f) override;
  void ScrollTo(const std::string& roomType);
  Handle<ScrollView> _scroll;
};

/// One row per room type of the list.
class WidgetsFromGamingHouse : public WidgetsFromList<StringListPayload, StringPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};

}  // namespace tolva
