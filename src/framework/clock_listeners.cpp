#include "framework/clock_listeners.h"

#include <algorithm>

#include "engine/scene/registry.h"

namespace tolva {

ClockFollower::~ClockFollower() {
  if (clock_) clock_->Remove(this);
}

void ClockFollower::WakeAt(Ticks ticks) {
  if (wakeAt_ == ticks) return;
  wakeAt_ = ticks;
  if (clock_ && slot_ != kOut) clock_->Moved(this);
}

ClockListeners::~ClockListeners() {
  life_->alive = false;
  for (auto* list : {&order_, &woken_})
    for (Waiting& w : *list)
      if (w.follower) {
        w.follower->clock_ = nullptr;
        w.follower->slot_ = w.follower->flight_ = ClockFollower::kOut;
      }
}

void ClockListeners::Subscribe(IValueChangedListener* listener) {
  auto* f = dynamic_cast<ClockFollower*>(listener);
  if (!f || f->clock_) return plain_.Subscribe(listener);
  f->clock_ = this;
  f->wakeAt_ = ClockFollower::kNextReading;  // until it names its time
  Push(f->wakeAt_, f, listener);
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

void ClockListeners::Remove(ClockFollower* f) {
  if (f->slot_ != ClockFollower::kOut) {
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
    --flying_;
  }
  f->clock_ = nullptr;
  f->slot_ = f->flight_ = ClockFollower::kOut;
}

void ClockListeners::Moved(ClockFollower* f) {
  const uint32_t i = f->slot_;
  order_[i].at = f->wakeAt_;
  Up(i);
  Down(f->slot_);
}

void ClockListeners::Invoke(std::optional<Ticks> reading) {
  if (telling_) {
    pending_ = reading;
    return;
  }
  const std::shared_ptr<LifeToken> life = life_;  // a listener may end the clock
  telling_ = true;
  Tell(reading);
  while (life->alive && pending_) {
    const std::optional<Ticks> next = *pending_;
    pending_.reset();
    Tell(next);
  }
  if (life->alive) telling_ = false;
}

void ClockListeners::Tell(std::optional<Ticks> reading) {
  const bool back = !reading || (last_ && *reading < *last_);
  last_ = reading;
  const std::shared_ptr<LifeToken>& life = life_;
  LifeToken* alive = life.get();
  if (plain_.NumSubscribers() > 0) {
    plain_.Invoke();
    if (!alive->alive) return;
  }
  // Everyone's time counts from readings gone by, so a reading that goes back, or none, wakes every follower.
  const Ticks now = back ? ClockFollower::kNever : *reading;
  woken_.clear();
  while (!order_.empty() && order_[0].at <= now) {
    Waiting w = order_[0];
    const Waiting last = order_.back();
    order_.pop_back();
    if (!order_.empty()) {
      Place(0, last);
      Down(0);
    }
    w.follower->slot_ = ClockFollower::kOut;
    w.follower->flight_ = static_cast<uint32_t>(woken_.size());
    woken_.push_back(w);
  }
  flying_ = static_cast<uint32_t>(woken_.size());
  for (size_t i = 0; i < woken_.size(); ++i) {
    ClockFollower* f = woken_[i].follower;
    if (!f) continue;  // left while an earlier one heard the reading
    f->wakeAt_ = ClockFollower::kNextReading;
    woken_[i].listener->OnValueChanged();
    if (!alive->alive) return;
    if (!woken_[i].follower) continue;  // left while it heard it
    f->flight_ = ClockFollower::kOut;
    --flying_;
    Push(f->wakeAt_, f, woken_[i].listener);
  }
  woken_.clear();
}

void DateTimeClock::Set(std::optional<DateTime> v) {
  value_ = v;
  OnChange.Invoke();  // those that subscribed to the event itself
  listeners_.Invoke(v ? std::optional<Ticks>(v->ticks) : std::nullopt);
}
TOLVA_ASSET(DateTimeClock);

void SceneClockViewBase::Subscribe(IValueChangedListener* l) {
  if (!relayed_) {
    relayed_ = true;
    SceneDateTimeViewBase::Subscribe(&relay_);
  }
  listeners_.Subscribe(l);
}

void SceneClockViewBase::Relay::OnValueChanged() {
  const std::optional<DateTime> v = owner_->Value();
  owner_->listeners_.Invoke(v ? std::optional<Ticks>(v->ticks) : std::nullopt);
}

Ticks clock_times::ReadingAtLocal(const DateTime& now, Ticks local, Ticks target) {
  const Ticks offset = local - now.ticks;
  const Ticks at = target - offset;
  if (now.kind == DateKind::Local || at <= now.ticks) return at;
  const DateTime then{at, now.kind};
  if (then.ToLocalTime().ticks - at == offset) return at;
  return std::min(at, now.ticks + kTicksPerMinute);
}

}  // namespace tolva
