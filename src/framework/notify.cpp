#include "framework/notify.h"

#include "engine/core/log.h"

namespace tolva {

void ValueChangedEvent::Subscribe(IValueChangedListener* listener) {
  listeners_.push_back({listener, listener->ListenerLife().get(), listener->ListenerLife()});
}

void ValueChangedEvent::Unsubscribe(IValueChangedListener* listener) {
  for (size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i].listener == listener && listeners_[i].life->alive) {
      listeners_.erase(listeners_.begin() + i);
      return;
    }
}

void ValueChangedEvent::InvokeFrom(size_t first) {
  if (suppressionLevel_ > 0) {
    wasInvokedWhileSuppressed_ = true;
    return;
  }
  if (listeners_.size() <= first) return;  // nothing to walk: a clock's readers that all follow it in order
  // A listener may destroy this event's owner: the walk notes itself on the event, whose end marks it, rather than
  // holding a shared count on the event's life at every call.
  Walk walk{walk_};
  walk_ = &walk;
  Unnote unnote{this, walk};
  for (size_t i = first; i < listeners_.size(); ++i) {
    Entry& e = listeners_[i];
    if (!e.life->alive) {
      listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
      continue;
    }
    e.listener->OnValueChanged();
    if (walk.ended) return;
  }
}

ValueChangedEvent::~ValueChangedEvent() {
  for (Walk* w = walk_; w; w = w->outer) w->ended = true;
}

ValueChangedEvent::Suppressor::Suppressor(ValueChangedEvent* e) : event_(e), life_(e->ProviderLife()) {
  ++event_->suppressionLevel_;
}

void ValueChangedEvent::Suppressor::Release() {
  ValueChangedEvent* e = event_;
  event_ = nullptr;
  if (!e || !life_->alive) return;
  if (--e->suppressionLevel_ != 0) return;
  if (e->wasInvokedWhileSuppressed_) {
    e->Invoke();
    if (life_->alive) e->wasInvokedWhileSuppressed_ = false;
  }
}

ValueChangedEvent::Suppressor::~Suppressor() {
  try {
    Release();
  } catch (...) {
    log::Exception(std::current_exception(), "a listener replayed by a suppression guard");
  }
}

void Subscription::Unsubscribe() {
  detached_ = true;
  if (IValueChangedEventProvider* p = Provider()) p->Unsubscribe(this);
}

void Subscription::SubscribeToProvider() {
  detached_ = false;
  if (IValueChangedEventProvider* p = Provider()) p->Subscribe(this);
}

}  // namespace tolva
