#pragma once
// A clock whose listeners say when they next need it. Each listener that can (a `ClockFollower`) names the first
// reading at which what it gives changes: a countdown its next second, a date its next minute or day, a reward that
// is ready never. The clock keeps them in order of that time and a reading wakes only those whose time has come;
// listeners that name no time hear every reading, as they would any other source.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "framework/basic_payloads.h"
#include "framework/notify.h"

namespace tolva {

class ClockListeners;

/// A reading of a clock as the clock hands it to its followers: the time, and the same time on the local clock,
/// worked out at the first follower that asks and given to every other as it stands.
class ClockReading {
 public:
  const DateTime& Time() const { return time_; }
  Ticks Local() const {
    if (!localKnown_) {
      local_ = time_.kind == DateKind::Local ? time_.ticks : time_.ToLocalTime().ticks;
      localKnown_ = true;
    }
    return local_;
  }

 private:
  friend class ClockListeners;
  DateTime time_{};
  mutable Ticks local_ = 0;
  mutable bool localKnown_ = false;
};

/// A clock's listener that names the next reading it must hear (`WakeAt`). It hears a reading when the reading
/// reaches that time, when the clock goes back or loses its value, and, until it names a time again, at the next
/// reading after each time it heard one. What else it follows reaches it as before, and it names its time again
/// as it works its value out. It follows one clock so; a second one it hears tells it every reading.
class ClockFollower {
 public:
  /// A reading no clock reaches: what follows nothing of the clock until another source changes.
  static constexpr Ticks kNever = std::numeric_limits<Ticks>::max();
  /// The next reading, whatever it is.
  static constexpr Ticks kNextReading = std::numeric_limits<Ticks>::min();

  ClockFollower() = default;
  ClockFollower(const ClockFollower&) {}
  ClockFollower& operator=(const ClockFollower&) { return *this; }
  virtual ~ClockFollower();

  /// Hears the clock next at its first reading of `ticks` or later (in the reading's own ticks).
  inline void WakeAt(Ticks ticks);
  /// The reading it waits for.
  Ticks WakesAt() const { return wakeAt_; }
  /// The reading the clock hands it as it tells it one, for the first ask while it is told: what it computes then
  /// follows that reading alone, and it may give what it found of its other sources again. Null otherwise (another
  /// source changed, or the clock lost its value): it reads them all.
  inline const ClockReading* HandedReading();

 private:
  friend class ClockListeners;
  static constexpr uint32_t kOut = std::numeric_limits<uint32_t>::max();
  ClockListeners* clock_ = nullptr;
  uint32_t slot_ = kOut;    // its place in the clock's order, or kOut while it hears a reading
  uint32_t flight_ = kOut;  // its place among the listeners a reading is waking
  bool soon_ = false;       // its place is among those due within a second of the last reading
  Ticks wakeAt_ = kNextReading;
};

/// The listeners of a clock: those that name no time in their order of subscription, each told every reading, and
/// the followers by the time they wait for, each told the readings that reach it. A follower due within a second
/// of the last reading (a countdown's next second) waits in a short list the next reading runs through; the others
/// wait ordered by their time (a binary heap), so a reading looks at no follower whose time is further.
class ClockListeners {
 public:
  ClockListeners() = default;
  ClockListeners(const ClockListeners&) : ClockListeners() {}
  ClockListeners& operator=(const ClockListeners&) { return *this; }
  ~ClockListeners();

  void Subscribe(IValueChangedListener* listener);
  void Unsubscribe(IValueChangedListener* listener);
  /// Tells every listener that names no time, then the followers whose time `reading` reaches: all of them when it
  /// goes back or is none. A reading given while one is told waits for it to end.
  void Invoke(const std::optional<DateTime>& reading);

  int NumSubscribers() const {
    return plain_.NumSubscribers() + static_cast<int>(soon_.size() + order_.size() + flying_);
  }
  /// The followers that wait for a reading, and the time the first of them waits for.
  int NumWaiting() const { return static_cast<int>(soon_.size() + order_.size()); }
  Ticks NextWake() const;
  /// Those of them in the short list of the next second's, which a reading runs through whole.
  int NumDueSoon() const { return static_cast<int>(soon_.size()); }

 private:
  friend class ClockFollower;
  struct Waiting {
    Ticks at;
    ClockFollower* follower;
    IValueChangedListener* listener;
  };
  void Push(Ticks at, ClockFollower* f, IValueChangedListener* listener);
  void Remove(ClockFollower* f);
  void Moved(ClockFollower* f);  // its time changed: restore the order
  void Up(uint32_t i);
  void Down(uint32_t i);
  void Place(uint32_t i, Waiting w);
  void Put(Ticks at, ClockFollower* f, IValueChangedListener* listener);  // into the list or the heap
  void PushSoon(Ticks at, ClockFollower* f, IValueChangedListener* listener);
  void RemoveSoon(uint32_t i);
  void Tell(const std::optional<DateTime>& reading, const bool& ended);

  ValueChangedEvent plain_;
  std::vector<Waiting> soon_;   // due by `horizon_`, in no order
  std::vector<Waiting> order_;  // a min-heap on `at`
  std::vector<Waiting> woken_;  // those a reading wakes; a follower that leaves meanwhile is cleared
  uint32_t flying_ = 0;         // woken followers still to be told and put back
  std::optional<Ticks> last_;
  ClockReading reading_;                         // the reading told
  ClockFollower* handing_ = nullptr;             // the follower being told it, until it asks for it
  Ticks horizon_ = ClockFollower::kNextReading;  // a second after the last reading: the list's times reach it
  std::optional<std::optional<DateTime>> pending_;
  bool telling_ = false;
  bool* ended_ = nullptr;  // set while a reading is told, for a listener that ends the clock
};

// Inlined where a follower works its value out each second: a compare, and the clock's fields where it hears one.
void ClockFollower::WakeAt(Ticks ticks) {
  if (wakeAt_ == ticks) return;
  wakeAt_ = ticks;
  if (!clock_ || slot_ == kOut) return;
  // A countdown's next whole second, named as it hears this one: it stays in the list, at its new time.
  if (soon_ && ticks <= clock_->horizon_) {
    clock_->soon_[slot_].at = ticks;
    return;
  }
  clock_->Moved(this);
}

const ClockReading* ClockFollower::HandedReading() {
  if (!clock_ || clock_->handing_ != this) return nullptr;
  clock_->handing_ = nullptr;
  return &clock_->reading_;
}

/// The server's clock as a variable: a time that its listeners hear through `ClockListeners`.
class DateTimeClock : public DateTimeGlobalVariable {
 public:
  void Set(std::optional<DateTime> v) override;
  void Subscribe(IValueChangedListener* l) override { listeners_.Subscribe(l); }
  void Unsubscribe(IValueChangedListener* l) override { listeners_.Unsubscribe(l); }
  const ClockListeners& Listeners() const { return listeners_; }

 private:
  ClockListeners listeners_;
};

/// A scene value that is itself a clock (a time that follows another, held at times): its readers are ordered as
/// a clock's are. It follows its sources while it has readers.
class SceneClockViewBase : public SceneDateTimeViewBase {
 public:
  void Subscribe(IValueChangedListener* l) override;
  void Unsubscribe(IValueChangedListener* l) override { listeners_.Unsubscribe(l); }
  const ClockListeners& Listeners() const { return listeners_; }

 private:
  /// Hears the value's changes and tells the readers.
  class Relay : public IValueChangedListener {
   public:
    explicit Relay(SceneClockViewBase* owner) : owner_(owner) {}
    void OnValueChanged() override;

   private:
    SceneClockViewBase* owner_;
  };
  Relay relay_{this};
  bool relayed_ = false;
  ClockListeners listeners_;
};

namespace clock_times {
/// The reading at which a local time is reached, from a reading `now` and its local time `local` (equal ticks for a
/// local reading). Where the zone's offset at that reading is not the one now, a minute on, at the latest.
Ticks ReadingAtLocal(const DateTime& now, Ticks local, Ticks target);
}  // namespace clock_times

}  // namespace tolva
