// The gaming house's values of a room, registered, and those read only by content.
#include "features/house/house_values.h"

#include "features/house/gaming_house_config.h"
#include "framework/one_field_view.h"

namespace tolva {

using house_values::Room;
using house_values::StateIs;

// The classes registered here are defined entirely in the header, most of them as a rule plugged
// into RoomValue or RoomTimeValue; a change to how one finds its room or waits for the clock
// belongs in those templates.
TOLVA_COMPONENT(IsUpgradingFromGamingHouse);
TOLVA_COMPONENT(IsRoomCollectableFromGamingHouseRoom);
TOLVA_COMPONENT(IsOfficeUpgradingFromGamingHouse);
TOLVA_COMPONENT(OfficeLevelFromGamingHouse);
TOLVA_COMPONENT(UpgradeTimeFromGamingHouse);
TOLVA_COMPONENT(UpgradePriceFromGamingHouse);
TOLVA_COMPONENT(UnlockIDFromGamingHouse);
TOLVA_COMPONENT(RoomStatsFromGameConfig);
TOLVA_COMPONENT(UpgradeFinishedDateFromGamingHouse);
TOLVA_COMPONENT(SkipUpgradePriceFromGamingHouse);

/// The room's level, raised by `_addLevel` (the next level's picture).
class RoomLevelFromGamingHouse : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_roomType", roomType)("_gamingHouse", gamingHouse)("_addLevel", addLevel); }
  std::optional<int32_t> Compute() override {
    auto house = gamingHouse.Value();
    auto type = roomType.Value();
    if (!house || !type) return std::nullopt;
    const model::GamingHouseRooms* r = Room(*house, *type);
    if (!r) return std::nullopt;
    // A room at level 3 with addLevel 1 gives 4. The sum is not held to the room's highest level,
    // so a raised value can name a level the room will not reach.
    return r->level + addLevel;
  }
  StringReference roomType;
  GamingHouseReference gamingHouse;
  int32_t addLevel = 0;
};
TOLVA_COMPONENT(RoomLevelFromGamingHouse);

namespace {
/// The key of the room's state; the empty text for another state or a room the house lacks.
std::string StatusKey(const model::GamingHouse& house, const std::string& type) {
  const model::GamingHouseRooms* r = Room(house, type);
  // A room the house lacks gives the empty text and not none, unlike the numeric values here, so a
  // label bound to it is given an empty key.
  if (!r) return std::string();
  if (StateIs(*r, model::UpgradeState::MAX_LEVEL)) return std::string("Popup/GamingHouseUpgrade/Info/MaxLevel");
  // A room ready to upgrade shows the key about the duration, since what matters then is how long
  // the upgrade would take.
  if (StateIs(*r, model::UpgradeState::READY_TO_UPGRADE))
    return std::string("Popup/GamingHouseUpgrade/Info/UpgradeDuration");
  if (StateIs(*r, model::UpgradeState::UPGRADING)) return std::string("Popup/GamingHouseUpgrade/Info/InProgress");
  if (StateIs(*r, model::UpgradeState::UPGRADE_FINISHED)) return std::string("Popup/GamingHouseUpgrade/Info/Upgrade");
  return std::string();
}
}  // namespace
TOLVA_VIEW2(RoomStatusTextFromGamingHouse, SceneStringViewBase, GamingHouseReference, "_gamingHouse", gamingHouse,
            StringReference, "_roomType", roomType, StatusKey(gamingHouse, roomType));

/// The address of the room's picture at its level raised by `_addLevel`, from the visual set of that level.
class RoomHeaderImageFromGamingHouse : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override {
    f("_gamingHouse", gamingHouse)("_roomType", roomType)("_addLevel", addLevel).Required("_config", config);
  }
  std::optional<std::string> Compute() override {
    auto house = gamingHouse.Value();
    auto type = roomType.Value();
    // The configuration is asked only for a type it holds; a room type known to the house but not
    // to the configuration gives none.
    if (!house || !type || !config->_rooms.contains(*type)) return std::nullopt;
    const model::GamingHouseRooms* r = Room(*house, *type);
    if (!r) return std::nullopt;
    int32_t from = 0;
    // GetRoomData takes the level already raised: level 3 with addLevel 1 asks for the data of
    // level 4. The local passed as its third argument is not read afterwards, as only the
    // picture's address is needed.
    return config->GetRoomData(*type, r->level + addLevel, from).headerAddress;
  }
  GamingHouseReference gamingHouse;
  StringReference roomType;
  int32_t addLevel = 0;
  Handle<GamingHouseInfoConfig> config;
};
TOLVA_COMPONENT(RoomHeaderImageFromGamingHouse);

/// A room's screen title key from the configuration.
class RoomTitleFromGamingHouseConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_roomType", roomType).Required("_config", config); }
  std::optional<std::string> Compute() override {
    auto type = roomType.Value();
    // Needs no house, so the title is there as soon as the type is known and the configuration has
    // an entry for it.
    if (!type || !config->_rooms.contains(*type)) return std::nullopt;
    return config->GetLocaTitleFromScreenRoom(*type);
  }
  StringReference roomType;
  Handle<GamingHouseInfoConfig> config;
};
TOLVA_COMPONENT(RoomTitleFromGamingHouseConfig);

// Compares the two figures as they are stored, before the empty text stands in for a missing one.
// Two missing figures are the same, but a missing one and an empty text differ, although both are
// shown as empty.
TOLVA_VIEW(IsStatSameFromGamingHouseRoomUpgradeStat, SceneBoolViewBase, GamingHouseRoomUpgradeStatReference, "_stat",
           r.current == r.next);
TOLVA_VIEW(StatNameFromGamingHouseRoomUpgradeStat, SceneStringViewBase, GamingHouseRoomUpgradeStatReference, "_stat",
           r.loca.value_or(""));
// A missing figure is given as the empty text, so a row of the upgrade preview still gets a value
// to show.
TOLVA_VIEW(StatCurrentFromGamingHouseRoomUpgradeStat, SceneStringViewBase, GamingHouseRoomUpgradeStatReference, "_stat",
           r.current.value_or(""));
TOLVA_VIEW(StatNextFromGamingHouseRoomUpgradeStat, SceneStringViewBase, GamingHouseRoomUpgradeStatReference, "_stat",
           r.next.value_or(""));

namespace {
// A room without an upgrade cost gives none, which keeps it apart from an upgrade that costs 0.
// UpgradePrice hands on the whole price record; this takes only its vc amount, for places that
// show a plain number.
std::optional<int32_t> UpgradeVc(const model::GamingHouseRooms& r) {
  return r.upgradeCost ? std::optional<int32_t>(r.upgradeCost->vc) : std::nullopt;
}
}  // namespace
/// The soft currency of the room's next upgrade, as its card's price shows it.
class UpgradeVCFromGamingHouse : public house_values::RoomValue<SceneIntViewBase, "_room", &UpgradeVc> {};
TOLVA_COMPONENT(UpgradeVCFromGamingHouse);

}  // namespace tolva
