#include "framework/clock_listeners.h"

#include <algorithm>
#include <array>

#include "engine/scene/registry.h"

namespace tolva {

ClockFollower::~ClockFollower() {
  if (clock_) clock_->Remove(this);
}

ClockListeners::~ClockListeners() {
  if (ended_) *ended_ = true;
  for (auto* list : {&soon_, &order_, &woken_})
    for (Waiting& w : *list)
      if (w.follower) {
        w.follower->clock_ = nullptr;
        w.follower->slot_ = w.follower->flight_ = ClockFollower::kOut;
        w.follower->soon_ = false;
      }
}

void ClockListeners::Subscribe(IValueChangedListener* listener) {
  auto* f = dynamic_cast<ClockFollower*>(listener);
  if (!f || f->clock_) return plain_.Subscribe(listener);
  f->clock_ = this;
  f->wakeAt_ = ClockFollower::kNextReading;  // until it names its time
  Put(f->wakeAt_, f, listener);
}

void ClockListeners::Unsubscribe(IValueChangedListener* listener) {
  auto* f = dynamic_cast<ClockFollower*>(listener);
  if (f && f->clock_ == this) return Remove(f);
  plain_.Unsubscribe(listener);
}

void ClockListeners::Place(uint32_t i, Waiting w) {
  order_[i] = w;
  w.follower->slot_ = i;
}

void ClockListeners::Up(uint32_t i) {
  Waiting w = order_[i];
  while (i > 0) {
    const uint32_t parent = (i - 1) / 2;
    if (order_[parent].at <= w.at) break;
    Place(i, order_[parent]);
    i = parent;
  }
  Place(i, w);
}

void ClockListeners::Down(uint32_t i) {
  Waiting w = order_[i];
  const auto n = static_cast<uint32_t>(order_.size());
  for (;;) {
    uint32_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && order_[child + 1].at < order_[child].at) ++child;
    if (w.at <= order_[child].at) break;
    Place(i, order_[child]);
    i = child;
  }
  Place(i, w);
}

void ClockListeners::Push(Ticks at, ClockFollower* f, IValueChangedListener* listener) {
  // Sifted up from the end as it stands in registers, and written field by field where it goes: a record stored
  // and read back whole at once waits for its parts to be stored.
  order_.emplace_back();
  auto i = static_cast<uint32_t>(order_.size() - 1);
  while (i > 0) {
    const uint32_t parent = (i - 1) / 2;
    if (order_[parent].at <= at) break;
    Place(i, order_[parent]);
    i = parent;
  }
  Waiting& w = order_[i];
  w.at = at;
  w.follower = f;
  w.listener = listener;
  f->slot_ = i;
}

Ticks ClockListeners::NextWake() const {
  Ticks first = order_.empty() ? ClockFollower::kNever : order_[0].at;
  for (const Waiting& w : soon_) first = std::min(first, w.at);
  return first;
}

void ClockListeners::Put(Ticks at, ClockFollower* f, IValueChangedListener* listener) {
  if (at <= horizon_) return PushSoon(at, f, listener);
  Push(at, f, listener);
}

void ClockListeners::PushSoon(Ticks at, ClockFollower* f, IValueChangedListener* listener) {
  f->slot_ = static_cast<uint32_t>(soon_.size());
  f->soon_ = true;
  soon_.push_back({at, f, listener});
}

void ClockListeners::RemoveSoon(uint32_t i) {
  soon_[i].follower->soon_ = false;
  if (i + 1 < soon_.size()) {
    soon_[i] = soon_.back();
    soon_[i].follower->slot_ = i;
  }
  soon_.pop_back();
}

void ClockListeners::Remove(ClockFollower* f) {
  const bool placed = f->soon_ || f->slot_ != ClockFollower::kOut;
  if (f->soon_) {
    RemoveSoon(f->slot_);
  } else if (f->slot_ != ClockFollower::kOut) {
    const uint32_t i = f->slot_;
    const Waiting last = order_.back();
    order_.pop_back();
    if (i < order_.size()) {
      Place(i, last);
      Up(i);
      Down(last.follower->slot_);
    }
  }
  if (f->flight_ != ClockFollower::kOut) {
    woken_[f->flight_].follower = nullptr;
    if (!placed) --flying_;
  }
  if (handing_ == f) handing_ = nullptr;
  f->clock_ = nullptr;
  f->slot_ = f->flight_ = ClockFollower::kOut;
}

void ClockListeners::Moved(ClockFollower* f) {
  const uint32_t i = f->slot_;
  const Ticks at = f->wakeAt_;
  if (f->soon_) {
    if (at <= horizon_) {
      soon_[i].at = at;
      return;
    }
    IValueChangedListener* listener = soon_[i].listener;
    RemoveSoon(i);
    return Push(at, f, listener);
  }
  if (at <= horizon_) {
    IValueChangedListener* listener = order_[i].listener;
    Remove(f);
    f->clock_ = this;
    return PushSoon(at, f, listener);
  }
  order_[i].at = at;
  Up(i);
  Down(f->slot_);
}

void ClockListeners::Invoke(const std::optional<DateTime>& reading) {
  if (telling_) {
    pending_ = reading;
    return;
  }
  bool ended = false;  // a listener may end the clock
  ended_ = &ended;
  telling_ = true;
  Tell(reading, ended);
  while (!ended && pending_) {
    const std::optional<DateTime> next = *pending_;
    pending_.reset();
    Tell(next, ended);
  }
  if (ended) return;
  telling_ = false;
  ended_ = nullptr;
}

void ClockListeners::Tell(const std::optional<DateTime>& time, const bool& ended) {
  const std::optional<Ticks> reading = time ? std::optional<Ticks>(time->ticks) : std::nullopt;
  const bool back = !reading || (last_ && *reading < *last_);
  last_ = reading;
  if (time) {
    reading_.time_ = *time;
    reading_.localKnown_ = false;
  }
  if (plain_.NumSubscribers() > 0) {
    plain_.Invoke();
    if (ended) return;
  }
  // Everyone's time counts from readings gone by, so a reading that goes back, or none, wakes every follower.
  const Ticks now = back ? ClockFollower::kNever : *reading;
  woken_.clear();
  // They hear the reading in the order of their times. The list keeps none: its due followers (a few) are ordered by
  // their times as read from the list, where they have stood since the last reading, and their records then taken
  // in that order, so that no record is read back as it is being written. They keep their places, waiting for the
  // next reading as they hear this one; the heap's come off its top in order and are put back after.
  // Most readings find every one of the list due, standing in the order of their times (a countdown's followers,
  // all waiting for the next reading): they are taken as they stand.
  bool inTurn = true;
  for (size_t i = 0; i < soon_.size() && inTurn; ++i)
    inTurn = soon_[i].at <= now && (i == 0 || soon_[i - 1].at <= soon_[i].at);
  bool few = true;
  if (inTurn) {
    woken_.assign(soon_.begin(), soon_.end());
    for (Waiting& w : soon_) w.at = ClockFollower::kNextReading;
  } else {
    constexpr size_t kFew = 16;
    std::array<Ticks, kFew> times;
    std::array<uint32_t, kFew> places;
    size_t due = 0;
    for (uint32_t i = 0; i < soon_.size() && few; ++i) {
      const Ticks at = soon_[i].at;
      if (at > now) continue;
      if (due == kFew) few = false;
      size_t j = due++;
      for (; few && j > 0 && at < times[j - 1]; --j) {
        times[j] = times[j - 1];
        places[j] = places[j - 1];
      }
      if (few) times[j] = at, places[j] = i;
    }
    if (few) {
      for (size_t k = 0; k < due; ++k) {
        Waiting& w = soon_[places[k]];
        woken_.push_back(w);
        w.at = ClockFollower::kNextReading;
      }
    } else {
      for (Waiting& w : soon_)
        if (w.at <= now) {
          woken_.push_back(w);
          w.at = ClockFollower::kNextReading;
        }
    }
  }
  const size_t fromList = woken_.size();
  while (!order_.empty() && order_[0].at <= now) {
    Waiting w = order_[0];
    const Waiting last = order_.back();
    order_.pop_back();
    if (!order_.empty()) {
      Place(0, last);
      Down(0);
    }
    w.follower->slot_ = ClockFollower::kOut;
    woken_.push_back(w);
  }
  // The list's and the heap's are merged where they cross (or the list's were too many to order apart).
  if (!few || (fromList > 0 && woken_.size() > fromList && woken_[fromList].at < woken_[fromList - 1].at))
    for (size_t i = 1; i < woken_.size(); ++i) {
      if (woken_[i - 1].at <= woken_[i].at) continue;
      const Waiting w = woken_[i];
      size_t j = i;
      for (; j > 0 && w.at < woken_[j - 1].at; --j) woken_[j] = woken_[j - 1];
      woken_[j] = w;
    }
  for (size_t i = 0; i < woken_.size(); ++i) woken_[i].follower->flight_ = static_cast<uint32_t>(i);
  horizon_ = reading ? *reading + kTicksPerSecond : ClockFollower::kNextReading;
  flying_ = static_cast<uint32_t>(woken_.size() - fromList);
  for (size_t i = 0; i < woken_.size(); ++i) {
    ClockFollower* f = woken_[i].follower;
    if (!f) continue;  // left while an earlier one heard the reading
    f->wakeAt_ = ClockFollower::kNextReading;
    handing_ = time ? f : nullptr;
    woken_[i].listener->OnValueChanged();
    if (ended) return;
    handing_ = nullptr;
    if (!woken_[i].follower) continue;  // left while it heard it
    f->flight_ = ClockFollower::kOut;
    if (f->soon_ || f->slot_ != ClockFollower::kOut) continue;  // in the list still, or placed by a new time
    --flying_;
    Put(f->wakeAt_, f, woken_[i].listener);
  }
  woken_.clear();
}

void DateTimeClock::Set(std::optional<DateTime> v) {
  value_ = v;
  // Those that subscribed to the event itself, which are seldom any.
  if (OnChange.NumSubscribers() > 0 || OnChange.Suppressed()) OnChange.Invoke();
  listeners_.Invoke(v);
}
TOLVA_ASSET(DateTimeClock);

void SceneClockViewBase::Subscribe(IValueChangedListener* l) {
  if (!relayed_) {
    relayed_ = true;
    SceneDateTimeViewBase::Subscribe(&relay_);
  }
  listeners_.Subscribe(l);
}

void SceneClockViewBase::Relay::OnValueChanged() { owner_->listeners_.Invoke(owner_->Value()); }

Ticks clock_times::ReadingAtLocal(const DateTime& now, Ticks local, Ticks target) {
  const Ticks offset = local - now.ticks;
  const Ticks at = target - offset;
  if (now.kind == DateKind::Local || at <= now.ticks) return at;
  const DateTime then{at, now.kind};
  if (then.ToLocalTime().ticks - at == offset) return at;
  return std::min(at, now.ticks + kTicksPerMinute);
}

}  // namespace tolva
