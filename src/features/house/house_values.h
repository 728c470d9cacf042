#pragma once
// What the house screen shows of a room: its state, level, times, prices and texts, read from the gaming house by
// room type. A room the house lacks gives no value, except where a text says otherwise.
#include <optional>
#include <string>
#include <type_traits>

#include "features/house/gaming_house_system.h"
#include "framework/clock_listeners.h"
#include "framework/one_field_view.h"
#include "framework/time_converters.h"
#include "model/model_vars.h"
#include "model/vars/house.h"

namespace tolva {

namespace house_values {

inline const model::GamingHouseRooms* Room(const model::GamingHouse& house, const std::string& type) {
  return house.GetRoom(type).get();
}

/// A room of the house found by type and kept: while the house holds the same rooms, in the same list, the room
/// found is given again after one look at the place it stood in, not searched for by name.
class RoomLookup {
 public:
  const model::GamingHouseRooms* Find(const model::GamingHouse& house, const std::string& type) {
    const auto* rooms = house.rooms.get();
    if (rooms && rooms == rooms_ && size_ == rooms->size() && index_ < size_ && (*rooms)[index_] == room_ &&
        room_->type == type)
      return room_.get();
    room_ = house.GetRoom(type);
    rooms_ = room_ ? rooms : nullptr;
    size_ = rooms ? rooms->size() : 0;
    index_ = 0;
    if (room_)
      while ((*rooms)[index_] != room_) ++index_;
    return room_.get();
  }

 private:
  const std::vector<model::Ptr<model::GamingHouseRooms>>* rooms_ = nullptr;
  size_t size_ = 0, index_ = 0;
  model::Ptr<model::GamingHouseRooms> room_;
};

inline bool StateIs(const model::GamingHouseRooms& r, model::UpgradeState state) { return r.IsIn(state); }

/// A value of one room of the house: none without the house, the room type or the room.
template <class Base, FieldName kRoom, auto Rule>
class RoomValue : public Base {
 public:
  void Describe(Fields& f) override { f("_gamingHouse", gamingHouse)(kRoom.text, room); }
  typename Base::Val Compute() override {
    auto house = gamingHouse.Value();
    auto type = room.Value();
    if (!house || !type) return {};
    const model::GamingHouseRooms* r = Room(*house, *type);
    if (!r) return {};
    return Rule(*r);
  }
  GamingHouseReference gamingHouse;
  StringReference room;
};

/// A value of one room and the server's time: none while the time is unknown. `Wake` says how long after the time
/// read the value next changes (`ClockFollower::kNever` for a value the clock no longer moves), and the value hears
/// the clock again then; a room or house that changes reaches it anyway. Woken by the clock, it works from the
/// reading handed and the room it found last, and looks up nothing.
template <class Base, auto Rule, auto Wake>
class RoomTimeValue : public Base, public ClockFollower {
 public:
  void Describe(Fields& f) override { f("_room", room)("_gamingHouse", gamingHouse)("_now", now); }
  typename Base::Val Compute() override {
    const ClockReading* handed = HandedReading();
    if (handed && found_) return FromRoom(*found_, handed->Time().ticks);
    found_ = nullptr;
    auto house = gamingHouse.Value();
    auto type = room.Value();
    auto n = now.Value();
    if (!n) WakeAt(kNextReading);
    if (!house || !type || !n) {
      if (n) WakeAt(kNever);
      return {};
    }
    const model::GamingHouseRooms* r = lookup_.Find(*house, *type);
    if (!r) {
      WakeAt(kNever);
      return {};
    }
    found_ = r;
    return FromRoom(*r, n->ticks);
  }
  GamingHouseReference gamingHouse;
  StringReference room;
  DateTimeReference now;

 private:
  typename Base::Val FromRoom(const model::GamingHouseRooms& r, Ticks now) {
    const TimeSpan left{r.upgradeInDate - now};
    // A value that changes at every reading waits for the next one as it is told this one: it names no new time.
    const Ticks after = Wake(r, left);
    WakeAt(after == kNever ? kNever : after <= 1 ? kNextReading : now + after);
    // A rule may keep what it gave last, to give it again while it stands.
    if constexpr (std::is_invocable_v<decltype(Rule), const model::GamingHouseRooms&, TimeSpan, typename Base::Val&>)
      return Rule(r, left, held_);
    else
      return Rule(r, left);
  }

  typename Base::Val held_{};
  RoomLookup lookup_;                               // holds the room found
  const model::GamingHouseRooms* found_ = nullptr;  // the room the last look found, while the lookup holds it
};

inline std::optional<bool> Upgrading(const model::GamingHouseRooms& r) {
  return StateIs(r, model::UpgradeState::UPGRADING);
}
inline std::optional<bool> Collectable(const model::GamingHouseRooms& r) {
  return StateIs(r, model::UpgradeState::UPGRADE_FINISHED);
}
inline std::optional<bool> NotMaxLevel(const model::GamingHouseRooms& r) {
  return !StateIs(r, model::UpgradeState::MAX_LEVEL);
}
inline std::optional<bool> RoomNotMaxLevel(const model::GamingHouse& house, const std::string& type) {
  const model::GamingHouseRooms* r = Room(house, type);
  if (!r) return std::nullopt;
  return NotMaxLevel(*r);
}
inline std::optional<TimeSpan> UpgradeTime(const model::GamingHouseRooms& r) {
  return TimeSpan{r.upgradeDuration.ticks};
}
inline model::Ptr<model::Price> UpgradePrice(const model::GamingHouseRooms& r) { return r.upgradeCost; }
inline std::optional<std::string> UnlockId(const model::GamingHouseRooms& r) { return r.unlock.value_or(""); }
inline model::RefArray<model::GamingHouseRoomUpgradeStat> Stats(const model::GamingHouseRooms& r) { return r.upgrades; }

inline std::optional<TimeSpan> TimeLeft(const model::GamingHouseRooms&, TimeSpan left) {
  if (left.ticks < 0) return std::nullopt;
  return left;
}
/// The time left changes at every reading until it runs out, and is none from then on.
inline Ticks TimeLeftWake(const model::GamingHouseRooms&, TimeSpan left) {
  return left.ticks < 0 ? ClockFollower::kNever : 1;
}
/// How long the price of finishing stands at least (`GamingHouseSystem::SkipUpgradeWake`).
inline Ticks SkipPriceWake(const model::GamingHouseRooms& r, TimeSpan left) {
  return GamingHouseSystem::SkipUpgradeWake(left, TimeSpan{r.upgradeDuration.ticks});
}
/// The price of finishing now, the record given last while the price stands.
inline model::Ptr<model::Price> SkipPrice(const model::GamingHouseRooms& r, TimeSpan left,
                                          model::Ptr<model::Price>& held) {
  const int32_t hc = GamingHouseSystem::GetSkipUpgradeHCCost(left, TimeSpan{r.upgradeDuration.ticks});
  if (!held || held->hc != hc) {
    held = std::make_shared<model::Price>();
    held->hc = hc;
  }
  return held;
}

}  // namespace house_values

class IsUpgradingFromGamingHouse
    : public house_values::RoomValue<SceneBoolViewBase, "_room", &house_values::Upgrading> {};
class IsRoomCollectableFromGamingHouseRoom
    : public house_values::RoomValue<SceneBoolViewBase, "_room", &house_values::Collectable> {};
/// Whether the room can still be upgraded: none until the game configuration has come, and none for a room the
/// house lacks. The gaming house is a source, so that a collected upgrade's new state shows at once.
TOLVA_VIEW3(IsNotRoomMaxLevelFromGameConfig, SceneBoolViewBase, StringReference, "_room", room, GameConfigDataReference,
            "_gameConfig", gameConfig, GamingHouseReference, "_gamingHouse", gamingHouse,
            ((void)gameConfig, house_values::RoomNotMaxLevel(gamingHouse, room)));
/// Whether the office is upgrading; false for a house without an office.
class IsOfficeUpgradingFromGamingHouse : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_gamingHouse", gamingHouse); }
  std::optional<bool> Compute() override {
    auto house = gamingHouse.Value();
    if (!house) return std::nullopt;
    const model::GamingHouseRooms* office = house_values::Room(*house, "OFFICE");
    return office && house_values::StateIs(*office, model::UpgradeState::UPGRADING);
  }
  GamingHouseReference gamingHouse;
};
/// The office's level raised by `_addInt` (the next level's conditions); none for a house without an office.
class OfficeLevelFromGamingHouse : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_gamingHouse", gamingHouse)("_addInt", addInt); }
  std::optional<int32_t> Compute() override {
    auto house = gamingHouse.Value();
    if (!house) return std::nullopt;
    const model::GamingHouseRooms* office = house_values::Room(*house, "OFFICE");
    if (!office) return std::nullopt;
    return office->level + addInt;
  }
  GamingHouseReference gamingHouse;
  int32_t addInt = 0;
};
class UpgradeTimeFromGamingHouse
    : public house_values::RoomValue<SceneTimeSpanViewBase, "_room", &house_values::UpgradeTime> {};
class UpgradePriceFromGamingHouse
    : public house_values::RoomValue<ScenePriceViewBase, "_room", &house_values::UpgradePrice> {};
class UnlockIDFromGamingHouse
    : public house_values::RoomValue<SceneStringViewBase, "_roomType", &house_values::UnlockId> {};
/// The gaming house is a source, so that a collected upgrade's new figures show at once.
class RoomStatsFromGameConfig
    : public house_values::RoomValue<SceneGamingHouseRoomUpgradeStatListViewBase, "_room", &house_values::Stats> {};
class UpgradeFinishedDateFromGamingHouse
    : public house_values::RoomTimeValue<SceneTimeSpanViewBase, &house_values::TimeLeft, &house_values::TimeLeftWake> {
};
/// The gems that skip a room's upgrade now. The price stays for minutes while its countdown ticks every second: the
/// record is made anew only when the price changes.
class SkipUpgradePriceFromGamingHouse
    : public house_values::RoomTimeValue<ScenePriceViewBase, &house_values::SkipPrice, &house_values::SkipPriceWake> {};
}  // namespace tolva
