#pragma once
// What the staff card and the staff details show of a staff member: portrait, rarity, role, reward, the skip of
// the cooldown and its price, the contract, and what a coach's training reward works on.
#include <typeinfo>

#include "features/staff/staff_roles.h"
#include "framework/clock_listeners.h"
#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/vars/house.h"
#include "model/vars/staff.h"
#include "variables/rarity.h"

namespace tolva {

namespace staff_values {
/// A server time on the local clock, as the staff records compare it.
inline Ticks LocalTicks(const DateTime& t) { return (t.kind == DateKind::Local ? t : t.ToLocalTime()).ticks; }
}  // namespace staff_values

TOLVA_VIEW(UpgradeCompleteDateFromStaffSlot, SceneDateTimeViewBase, StaffSlotReference, "_slot",
           r.upgradeCompleteAt ? std::optional<DateTime>(DateTime{*r.upgradeCompleteAt, DateKind::Utc}) : std::nullopt);

namespace staff_values {
/// Whether the slot is the next one its own room's upgrade opens: false while that room upgrades; none without the
/// room.
std::optional<bool> NextToOpen(const model::StaffSlot& slot, const model::GamingHouse& house);
}  // namespace staff_values

/// Whether the slot is the next one its own room's upgrade opens; none without the slot, the house or the room.
TOLVA_VIEW2(IsUpgradableFromStaffSlot, SceneBoolViewBase, StaffSlotReference, "_slot", slot, GamingHouseReference,
            "_gamingHouse", gamingHouse, staff_values::NextToOpen(slot, gamingHouse));

TOLVA_VIEW(RoleFromStaff, SceneStaffRoleViewBase, StaffReference, "_staff",
           r.role ? EnumFromName<StaffRole>(*r.role) : std::nullopt);
namespace staff_values {
/// The reading of the clock at which the reward becomes ready; never for one that is ready or being collected.
Ticks ReadyReading(const model::Staff& staff, const DateTime& now);

/// A flag of a staff member at a clock's time that changes only when the reward becomes ready, and hears the clock
/// again then: `Rule` gives it from the staff member and the local time (none without a time); none without the
/// staff member.
template <std::optional<bool> (*Rule)(const model::Staff&, std::optional<Ticks>)>
class ReadinessValue : public SceneBoolViewBase, public ClockFollower {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_now", now); }
  std::optional<bool> Compute() override {
    auto s = staff.Value();
    auto t = now.Value();
    WakeAt(!s ? kNever : t ? ReadyReading(*s, *t) : kNextReading);
    if (!s) return std::nullopt;
    return Rule(*s, t ? std::optional<Ticks>(LocalTicks(*t)) : std::nullopt);
  }
  StaffReference staff;
  DateTimeReference now;
};

/// Whether the reward can be collected; false without a time.
inline std::optional<bool> Collectable(const model::Staff& s, std::optional<Ticks> local) {
  return s.IsCollectable(local);
}
/// Only a coach's cooldown is skipped, and only while it runs and nothing is being collected; none without a time.
inline std::optional<bool> Skippable(const model::Staff& s, std::optional<Ticks> local) {
  if (!local) return std::nullopt;
  return !s.IsCollectable(local) && !s.isCollecting && s.GetPosition() == &model::RoomType::TRAINING;
}
/// A server timestamp on the local clock, kept: turned again for another timestamp, or when the zone's offset of
/// the readings it is compared with moves (a new zone, or summer time beginning or ending).
class TurnedTimestamp {
 public:
  Ticks Of(int64_t timestampMs, Ticks readingOffset) {
    if (!known_ || timestampMs_ != timestampMs || offset_ != readingOffset) {
      local_ = model::TimestampToLocal(timestampMs);
      timestampMs_ = timestampMs;
      offset_ = readingOffset;
      known_ = true;
    }
    return local_;
  }

 private:
  int64_t timestampMs_ = 0;
  Ticks offset_ = 0, local_ = 0;
  bool known_ = false;
};
}  // namespace staff_values

/// Whether a coach's running cooldown can be skipped now.
class IsTimerSkippableFromStaff : public staff_values::ReadinessValue<&staff_values::Skippable> {};

/// The rarity; `Basic` without a staff member.
class RarityFromStaff : public SceneRarityViewBase {
 public:
  void Describe(Fields& f) override { f("_staff", staff); }
  std::optional<proto::Rarity> Compute() override;
  StaffReference staff;
};

/// Whether the reward can be collected now; false without a server time, none without a staff member.
class IsCollectableFromStaff : public staff_values::ReadinessValue<&staff_values::Collectable> {};

/// The gems that skip the rest of the cooldown; none without a server time or a team, for a ready reward and while
/// one is being collected. The team is read, not followed: its gems do not change the price. The price stays for
/// minutes while the clock ticks every second: the record given last is given again while its gems stand.
class SkipTimerPriceFromStaff : public ScenePriceViewBase {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_now", now)("_team", team); }
  model::Ptr<model::Price> Compute() override;
  StaffReference staff;
  DateTimeReference now;
  TeamReference team;

 protected:
  Sources EventSources() override { return {staff, now}; }

 private:
  model::Ptr<model::Price> held_;
};

/// The server time as the values of a staff member read it where they are not clocks themselves (the skip button's
/// price): passed on while the reward cools down (or none is there to collect), and from the first second the
/// reward is ready, held at that second while the clock goes on. Nothing shown of a ready reward moves with the
/// clock, so its values are not worked out again each second; a new cooldown, a collection under way or a clock set
/// back passes the time on again. Its readers follow the staff member themselves. It is a clock to its readers, and
/// hears the server's clock only while it passes it on. It gives the reading on the local clock, which is what the
/// staff values compare, so that they need not each turn the server's time into it every second.
class StaffClockFromStaff : public SceneClockViewBase, public ClockFollower {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_now", now); }
  std::optional<DateTime> Compute() override;
  /// A server timestamp (milliseconds) on the local clock, as `model::TimestampToLocal` gives it. The card's values
  /// all ask for the same end of the cooldown each second: it is turned once, and again for another end or when the
  /// zone's offset of the clock's reading moves (a new zone, or summer time beginning or ending).
  Ticks LocalTimeOf(int64_t timestampMs);
  StaffReference staff;
  DateTimeReference now;

 private:
  model::Ptr<model::Staff> heldStaff_;    // the staff member read at the last change of a source
  std::optional<DateTime> held_;          // the second at which the reward was first seen ready
  int64_t heldExpiry_ = 0;                // the end of the cooldown it was ready after
  staff_values::TurnedTimestamp turned_;  // the last timestamp turned to the local clock
  Ticks offset_ = 0;                      // the zone's offset of the last reading that had one
};

namespace staff_values {
/// The card's clock that a value reads as `now`, or null where it reads another time (the server's own clock): a
/// look at the source's type, not a search of its bases.
inline StaffClockFromStaff* CardClockOf(const DateTimeReference& now) {
  auto* source = now.UseSceneVariable() ? now.scene_.get() : nullptr;
  return source && typeid(*source) == typeid(StaffClockFromStaff) ? static_cast<StaffClockFromStaff*>(source) : nullptr;
}
/// A server timestamp on the local clock, through the card's clock where `now` reads one, which turned it once for
/// all the card's values.
inline Ticks LocalTimeOf(int64_t timestampMs, const DateTimeReference& now) {
  StaffClockFromStaff* clock = CardClockOf(now);
  return clock ? clock->LocalTimeOf(timestampMs) : model::TimestampToLocal(timestampMs);
}
/// The time from a local reading to the end of the staff member's cooldown, negative once it is ready; read through
/// the card's clock, which gives the local reading and the end, it turns nothing.
inline Ticks CooldownLeft(const model::Staff& staff, const DateTime& now, const DateTimeReference& clock) {
  return LocalTimeOf(staff.cooldownExpireAt, clock) - LocalTicks(now);
}
/// 1 less the share of the cooldown left.
inline float Progress(const model::Staff& staff, Ticks left) { return 1.0f - staff.ShareOfCooldown(left); }

/// A value of the cooldown at a clock's time: `Rule` gives it from the staff member and the time left (none without
/// either). It hears every reading while the cooldown runs and none from the first at which it is ready, where
/// what it gives stands as the card's clock holds. Woken by its clock, it works from the reading handed, on the
/// local clock as the clock worked it out for all its followers, and the staff member it read last; the end of the
/// cooldown is turned to the local clock once, or taken from the card's clock where it reads one.
template <class Base, typename Base::Val (*Rule)(const model::Staff&, Ticks)>
class CooldownValue : public Base, public ClockFollower {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_serverTime", serverTime); }
  typename Base::Val Compute() override {
    const ClockReading* handed = HandedReading();
    if (!handed) heldStaff_ = staff.Value();
    const std::optional<DateTime> t = handed ? std::optional<DateTime>(handed->Time()) : serverTime.Value();
    if (!heldStaff_ || !t) {
      WakeAt(heldStaff_ ? kNextReading : kNever);
      return {};
    }
    const Ticks local = handed ? handed->Local() : LocalTicks(*t);
    const int64_t endMs = heldStaff_->cooldownExpireAt;
    StaffClockFromStaff* card = CardClockOf(serverTime);
    const Ticks left = (card ? card->LocalTimeOf(endMs) : end_.Of(endMs, local - t->ticks)) - local;
    WakeAt(left > 0 ? kNextReading : kNever);
    return Rule(*heldStaff_, left);
  }
  StaffReference staff;
  DateTimeReference serverTime;

 private:
  model::Ptr<model::Staff> heldStaff_;
  TurnedTimestamp end_;
};
inline std::optional<TimeSpan> TimeLeft(const model::Staff&, Ticks left) { return TimeSpan{left}; }
inline std::optional<float> ProgressLeft(const model::Staff& staff, Ticks left) {
  return staff.cooldown > 0 ? std::optional<float>(Progress(staff, left)) : std::nullopt;
}
}  // namespace staff_values

/// The time to the next reward, negative once it is ready; none without the time.
class TimeTillCollectionFromStaff : public staff_values::CooldownValue<SceneTimeSpanViewBase, &staff_values::TimeLeft> {
};
/// The share of the cooldown that has run: 0 just after a collection, 1 when ready; none without a cooldown.
class ProgressToCollectionFromStaff
    : public staff_values::CooldownValue<SceneFloatViewBase, &staff_values::ProgressLeft> {};

/// The contract's time left at the server time; it changes only with the staff member, not with the clock.
class ContractTimeLeftFromStaff : public SceneTimeSpanViewBase {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_serverTime", serverTime); }
  std::optional<TimeSpan> Compute() override;
  StaffReference staff;
  DateTimeReference serverTime;

 protected:
  Sources EventSources() override { return {staff}; }
};

/// The contract's whole length in days (`_showTotalLength`) or its time left; none without a server time.
class ContractLengthFromStaff : public SceneTimeSpanViewBase {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_showTotalLength", showTotalLength)("_now", now); }
  std::optional<TimeSpan> Compute() override;
  StaffReference staff;
  BoolReference showTotalLength;
  DateTimeReference now;
};

/// The attributes a coach's training reward trains, their short names joined by " / ".
class AttributeTextFromStaff : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override {
    f("_gameConfigData", gameConfigData)("_staff", staff)("_originalNaming", originalNaming)("_targetNaming",
                                                                                             targetNaming);
  }
  std::optional<std::string> Compute() override;
  GameConfigDataReference gameConfigData;
  StaffReference staff;
  Handle<NamingScheme> originalNaming, targetNaming;
};

/// The aspect of each attribute a coach's training reward trains, joined by " / " (an aspect may repeat).
class AspectNameFromStaff : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_gameConfigData", gameConfigData)("_staff", staff); }
  std::optional<std::string> Compute() override;
  GameConfigDataReference gameConfigData;
  StaffReference staff;
};

/// The tactics a coach's training reward teaches, in the trainings' order, duplicates kept.
class TacticsFromStaff : public SceneTacticConfigListViewBase {
 public:
  void Describe(Fields& f) override { f("_staff", staff)("_gameConfigData", gameConfigData); }
  model::RefArray<model::TacticConfig> Compute() override;
  StaffReference staff;
  GameConfigDataReference gameConfigData;
};

}  // namespace tolva
