// The rooms' unlock rules, popup texts, decorations and per-type parts, registered.
#include "features/house/house_rooms.h"

#include "engine/core/sort.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "features/house/gaming_house_system.h"
#include "framework/text_format.h"
#include "match/prep/players/player_cards.h"

namespace tolva {

using house_values::StateIs;
using model::UpgradeState;

namespace {

// True when the room can start an upgrade. With includeUpgrading an upgrade that is running or
// waits to be collected counts too; a room at its maximum level does not count by that state
// either way.
bool ReadyOrBusy(const model::GamingHouseRooms& r, bool includeUpgrading) {
  if (StateIs(r, UpgradeState::READY_TO_UPGRADE)) return true;
  return includeUpgrading && (StateIs(r, UpgradeState::UPGRADING) || StateIs(r, UpgradeState::UPGRADE_FINISHED));
}

}  // namespace

// ---- the unlock rules of a room ---------------------------------------------------------------------------------

void IsGamingHouseRoomUnlocked::Describe(Fields& f) {
  f("_ownTeam", ownTeam)("_unlockableFeature", unlockableFeature)("_gamingHouse", gamingHouse)("_room", room);
  f("includeUpgradingState", includeUpgradingState).Required("_unlockableStates", unlockableStates);
}
// RoomRuleValue::Compute has already found the house and the room, so the rule answers true or
// false and never none. A room without an unlock condition arrives here with the empty text, and
// the rule book decides what that means.
std::optional<bool> IsGamingHouseRoomUnlocked::Rule(const model::GamingHouseRooms& r, const std::string& unlock) {
  // Level 0 alone is not enough: once the upgrade has started, the state is no longer
  // READY_TO_UPGRADE, and the value turns false unless includeUpgradingState is set.
  return r.level == 0 && unlockableStates->IsUnlockedOrUnlockable(unlock) && ReadyOrBusy(r, includeUpgradingState);
}
TOLVA_COMPONENT(IsGamingHouseRoomUnlocked);

void IsGamingHouseRoomLocked::Describe(Fields& f) {
  f("_ownTeam", ownTeam)("_unlockableFeatures", unlockableFeatures)("_gamingHouse", gamingHouse)("_room", room);
  f("checkLevelZero", checkLevelZero).Required("_unlockableStates", unlockableStates);
}
std::optional<bool> IsGamingHouseRoomLocked::Rule(const model::GamingHouseRooms& r, const std::string& unlock) {
  // A finished upgrade overrides an unmet condition, so a room with something to collect is not
  // shown as locked. For a room at level 2 with an unmet condition and no finished upgrade, this
  // gives true without checkLevelZero and false with it.
  return !unlockableStates->IsUnlockedOrUnlockable(unlock) && !StateIs(r, UpgradeState::UPGRADE_FINISHED) &&
         (!checkLevelZero || r.level == 0);
}
TOLVA_COMPONENT(IsGamingHouseRoomLocked);

void IsGamingHouseRoomNotActivated::Describe(Fields& f) {
  f("_ownTeam", ownTeam)("_unlockableFeatures", unlockableFeatures)("_gamingHouse", gamingHouse)("_room", room);
  f.Required("_unlockableStates", unlockableStates);
}
std::optional<bool> IsGamingHouseRoomNotActivated::Rule(const model::GamingHouseRooms& r, const std::string& unlock) {
  // Unlike IsGamingHouseRoomLocked this does not look at the upgrade's state: a level 0 room with
  // an unmet condition and a finished upgrade is true here and false there.
  return r.level == 0 && !unlockableStates->IsUnlockedOrUnlockable(unlock);
}
TOLVA_COMPONENT(IsGamingHouseRoomNotActivated);

void IsRoomUnlockedOrCollectableFromGamingHouseRoom::Describe(Fields& f) {
  f("_ownTeam", ownTeam)("_unlockableList", unlockableList)("_gamingHouse", gamingHouse)("_room", room);
  f.Required("_unlockableStates", unlockableStates);
}
std::optional<bool> IsRoomUnlockedOrCollectableFromGamingHouseRoom::Rule(const model::GamingHouseRooms& r,
                                                                         const std::string& unlock) {
  // Asks IsUnlockable, not IsUnlockedOrUnlockable as the rules above do, because a feature that is
  // already unlocked offers nothing new to tap. A finished upgrade is enough by itself, whatever
  // the condition says.
  return StateIs(r, UpgradeState::UPGRADE_FINISHED) || unlockableStates->IsUnlockable(unlock);
}
TOLVA_COMPONENT(IsRoomUnlockedOrCollectableFromGamingHouseRoom);

void IsUpgradeReadyFromGamingHouseRoom::Describe(Fields& f) {
  f("_unlockableFeature", unlockableFeature)("_gamingHouse", gamingHouse)("_room", room);
  f("_excludeLevelZero", excludeLevelZero).Required("_unlockableStates", unlockableStates);
}
std::optional<bool> IsUpgradeReadyFromGamingHouseRoom::Rule(const model::GamingHouseRooms& r,
                                                            const std::string& unlock) {
  // By default a ready room at level 0 counts as well; with excludeLevelZero the same room gives
  // false, and level 1 is the first that can give true.
  return StateIs(r, UpgradeState::READY_TO_UPGRADE) && unlockableStates->IsUnlockedOrUnlockable(unlock) &&
         (!excludeLevelZero || r.level > 0);
}
TOLVA_COMPONENT(IsUpgradeReadyFromGamingHouseRoom);

void ConditionLevelFromGamingHouseRoom::Describe(Fields& f) {
  f("_room", room)("_gamingHouse", gamingHouse).Required("_unlockableStates", unlockableStates);
}
std::optional<int32_t> ConditionLevelFromGamingHouseRoom::Rule(const model::GamingHouseRooms&,
                                                               const std::string& unlock) {
  // The level depends on the unlock text alone, but the room must still exist:
  // RoomRuleValue::Compute gives none before this is reached when the house lacks it.
  return unlockableStates->GetRequiredLevel(unlock);
}
TOLVA_COMPONENT(ConditionLevelFromGamingHouseRoom);

void ConditionNameFromGamingHouseRoom::Describe(Fields& f) {
  f("_room", room)("_gamingHouse", gamingHouse).Required("_unlockableStates", unlockableStates);
}
std::optional<std::string> ConditionNameFromGamingHouseRoom::Rule(const model::GamingHouseRooms&,
                                                                  const std::string& unlock) {
  // This is the bare name. UnlockConditionFromGamingHouseRoom asks the same question and puts the
  // name at the end of a text key.
  return unlockableStates->GetConditionName(unlock);
}
TOLVA_COMPONENT(ConditionNameFromGamingHouseRoom);

void UnlockConditionFromGamingHouseRoom::Describe(Fields& f) {
  f("_room", room)("_gamingHouse", gamingHouse).Required("_unlockableStates", unlockableStates);
}
// Does its own lookup instead of using RoomRuleValue, because that base gives none without the
// house, while this value still has to give a key then.
std::optional<std::string> UnlockConditionFromGamingHouseRoom::Compute() {
  auto type = room.Value();
  if (!type) return std::nullopt;
  auto house = gamingHouse.Value();
  const model::GamingHouseRooms* r = house ? house_values::Room(*house, *type) : nullptr;
  // A missing house, a missing room and a room without a condition may all be shown the same way:
  // the first two give the empty name directly, the last asks the rule book with the empty text.
  const std::string name = r ? unlockableStates->GetConditionName(r->unlock.value_or("")) : std::string();
  // A room unlocked by fame gives "Popup/Locked/Content/FameLevel"; with the empty name the key
  // ends at the slash.
  return "Popup/Locked/Content/" + name;
}
TOLVA_COMPONENT(UnlockConditionFromGamingHouseRoom);

// ---- parts of one room type -------------------------------------------------------------------------------------

void IsRoomMatchingFromGamingHouse::Describe(Fields& f) { f("_currentRoom", currentRoom)("room", room); }
std::optional<bool> IsRoomMatchingFromGamingHouse::Compute() {
  auto type = currentRoom.Value();
  // An unknown room type gives false, not none. The order of the tests matters, as both the
  // pointer and the optional are read in the last one.
  return room && type && *type == room->ToString();
}
TOLVA_COMPONENT(IsRoomMatchingFromGamingHouse);

void ToggleByRoomType::Describe(Fields& f) {
  f("_roomType", roomType).Required("_office", office).Required("_training", training);
}
void ToggleByRoomType::OnValueChanged() {
  // A missing type becomes the empty text, which matches neither room, so both parts are switched
  // off. The same happens for a room type other than these two.
  const std::string type = roomType.Value().value_or("");
  office->SetActive(type == model::RoomType::OFFICE.ToString());
  training->SetActive(type == model::RoomType::TRAINING.ToString());
}
TOLVA_COMPONENT(ToggleByRoomType);

void ScrollToGamingHouseRoom::Describe(Fields& f) {
  f.Required("_scroll", _scroll);
  f.Op("ScrollTo", &ScrollToGamingHouseRoom::ScrollTo);
}
void ScrollToGamingHouseRoom::ScrollTo(const std::string& roomType) {
  Object* content = _scroll->content.get();
  // The list may have no content object, and an empty type names no card; both end here, before
  // the name is built and looked up.
  if (!content || roomType.empty()) return;
  // The cards are found by object name, so a card in the content must keep the Pascal-case name of
  // its room type or the list will not move to it.
  if (Object* card = content->Find(GamingHouseSystem::PascalRoomName(roomType))) _scroll->ScrollTo(*card);
}
TOLVA_COMPONENT(ScrollToGamingHouseRoom);

void ConditionPanelWI::Describe(Fields& f) {
  f.Required("_teamStatDisplay", _teamStatDisplay).Required("_condition", _condition);
  f.Required("_valueText", _valueText);
}
void ConditionPanelWI::Setup() { Subscribe(*_condition, &ConditionPanelWI::OnConditionChanged); }
void ConditionPanelWI::OnConditionChanged() {
  // While the condition has no value both displays keep what they last showed, rather than falling
  // to zero.
  auto value = _condition->Value();
  if (!value) return;
  _valueText->SetText(FloatText(*value) + "%");
  // The text takes the percentage and the bar takes a fraction: a condition of 75 fills the bar to
  // 0.75.
  _teamStatDisplay->Set(*value / 100, "Icons/Atlas[Ico_Condition]");
}
TOLVA_COMPONENT(ConditionPanelWI);

// ---- the configuration's texts and pictures ---------------------------------------------------------------------

namespace {

/// A key of a room's configuration entry: none without a room type or for a type the configuration lacks.
template <auto Key>
class RoomConfigText : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_roomType", roomType).Required("_config", config); }
  std::optional<std::string> Compute() override {
    auto type = roomType.Value();
    // The type is checked against the configuration first, so the getter is called only for a room
    // that has an entry.
    if (!type || !config->_rooms.contains(*type)) return std::nullopt;
    // Key is a pointer to a member function of the configuration, fixed at compile time. Each text
    // below is therefore a class of its own that differs only in the getter it names.
    return (config.get()->*Key)(*type);
  }
  StringReference roomType;
  Handle<GamingHouseInfoConfig> config;
};

}  // namespace

/// The room's title: the popup's with `forPopup`, else the screen's.
class RoomNameFromGamingHouse : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_roomType", roomType)("forPopup", forPopup).Required("_config", config); }
  std::optional<std::string> Compute() override {
    auto type = roomType.Value();
    if (!type || !config->_rooms.contains(*type)) return std::nullopt;
    return forPopup ? config->GetLocaTitleFromPopupRoom(*type) : config->GetLocaTitleFromScreenRoom(*type);
  }
  StringReference roomType;
  bool forPopup = false;
  Handle<GamingHouseInfoConfig> config;
};
TOLVA_COMPONENT(RoomNameFromGamingHouse);

class RoomInfoTextFromGamingHouse : public RoomConfigText<&GamingHouseInfoConfig::GetLocaContentFromPopupRoom> {};
TOLVA_COMPONENT(RoomInfoTextFromGamingHouse);
class InfoTitleFromGamingHouseRoom : public RoomConfigText<&GamingHouseInfoConfig::GetInfoLocaTitleFromPopupRoom> {};
TOLVA_COMPONENT(InfoTitleFromGamingHouseRoom);
class InfoContentFromGamingHouseRoom : public RoomConfigText<&GamingHouseInfoConfig::GetInfoLocaContentFromPopupRoom> {
};
TOLVA_COMPONENT(InfoContentFromGamingHouseRoom);

/// The level from which the visual set of the room's level (raised by `_addLevel`) counts: 0 in the first set.
class RoomVisualStateLevelSwitchFromGamingHouseRoom : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override {
    f("_gaminghouse", gamingHouse)("_roomType", roomType)("_addLevel", addLevel).Required("_config", config);
  }
  std::optional<int32_t> Compute() override {
    auto house = gamingHouse.Value();
    auto type = roomType.Value();
    // Unlike the plain text keys this needs the house as well, since the visual set follows the
    // room's current level.
    if (!house || !type || !config->_rooms.contains(*type)) return std::nullopt;
    const model::GamingHouseRooms* r = house_values::Room(*house, *type);
    if (!r) return std::nullopt;
    // A room at level 3 with addLevel 1 asks for level 4, the picture after the next upgrade.
    // RoomHeaderImageFromGamingHouse adds the two in the same way, so equal settings speak of the
    // same level.
    return config->GetRoomHeaderSwitchLevel(*type, r->level + addLevel);
  }
  GamingHouseReference gamingHouse;
  StringReference roomType;
  int32_t addLevel = 0;
  Handle<GamingHouseInfoConfig> config;
};
TOLVA_COMPONENT(RoomVisualStateLevelSwitchFromGamingHouseRoom);

TOLVA_VIEW(ImageAddressFromGamingHouseRoomAssetData, SceneStringViewBase, GamingHouseRoomAssetDataReference,
           "_roomData", r.imageAddress);
TOLVA_VIEW(RelativePositionFromGamingHouseRoomAssetData, SceneVector4ViewBase, GamingHouseRoomAssetDataReference,
           "_roomData", r.position);

void WidgetsFromGamingHouseRoomLevel::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_room", room).Required("_config", config)("_level", level);
}
WidgetsFromGamingHouseRoomLevel::Items WidgetsFromGamingHouseRoomLevel::GetItems() {
  auto type = room.Value();
  // An unknown room gives no list at all, while a known room without decorations at this level
  // gives an empty one.
  if (!type || !config->_rooms.contains(*type)) return nullptr;
  auto items = std::make_shared<std::vector<model::Ptr<GamingHouseInfoConfig::GamingHouseRoomAssetData>>>();
  // Each row gets its own copy of the decoration's record, so what a row holds does not depend on
  // the list the configuration returned.
  for (auto& a : config->GetRoomSubLevelData(*type, level.Value()))
    items->push_back(std::make_shared<GamingHouseInfoConfig::GamingHouseRoomAssetData>(a));
  return items;
}
TOLVA_COMPONENT(WidgetsFromGamingHouseRoomLevel);

namespace {
// Works on a copy of the list of pointers, so that filtering and sorting leave the house's own
// order untouched. A house without rooms gives an empty list.
std::shared_ptr<std::vector<std::string>> RoomTypes(const model::GamingHouse& house) {
  auto rooms = house.rooms ? *house.rooms : std::vector<model::Ptr<model::GamingHouseRooms>>{};
  // Must come before the sort and the loop, which read through each pointer and each type without
  // checking.
  std::erase_if(rooms, [](auto& r) { return !r || !r->type; });
  // Rooms with the same index keep the order they had in the house: A, B and C with indices 2, 1
  // and 1 come out as B, C, A.
  StableSort(rooms, [](auto& a, auto& b) { return a->orderIndex < b->orderIndex; });
  auto types = std::make_shared<std::vector<std::string>>();
  for (auto& r : rooms) types->push_back(*r->type);
  return types;
}
}  // namespace
/// The house's room types in the order the house gives its rooms.
TOLVA_VIEW(RoomTypesFromGamingHouse, SceneStringListViewBase, GamingHouseReference, "_gamingHouse", RoomTypes(r));

// Both classes are written whole in the header, so their registration is all they need here.
TOLVA_COMPONENT(WidgetsFromGamingHouseRoom);
TOLVA_COMPONENT(WidgetsFromGamingHouse);

}  // namespace tolva
