#pragma once
// Value-change notification: providers own a listener list; listeners re-read what they depend on.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace tolva {

/// Told that something it reads has changed; it re-reads.
class IValueChangedListener {
 public:
  IValueChangedListener() : life_(std::make_shared<LifeToken>()) {}
  IValueChangedListener(const IValueChangedListener&) : IValueChangedListener() {}
  IValueChangedListener& operator=(const IValueChangedListener&) { return *this; }
  virtual ~IValueChangedListener() { life_->alive = false; }
  virtual void OnValueChanged() = 0;
  const std::shared_ptr<LifeToken>& ListenerLife() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

/// Something listeners can subscribe to.
class IValueChangedEventProvider {
 public:
  IValueChangedEventProvider() : life_(std::make_shared<LifeToken>()) {}
  IValueChangedEventProvider(const IValueChangedEventProvider&) : IValueChangedEventProvider() {}
  IValueChangedEventProvider& operator=(const IValueChangedEventProvider&) { return *this; }
  virtual ~IValueChangedEventProvider() { life_->alive = false; }
  virtual void Subscribe(IValueChangedListener* listener) = 0;
  virtual void Unsubscribe(IValueChangedListener* listener) = 0;
  const std::shared_ptr<LifeToken>& ProviderLife() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

/// An ordered list of listeners. Invoke walks the live list by index, re-reading its length at each step, so a
/// listener added during the walk is reached and one that removes itself makes the walk pass over its successor.
/// A listener destroyed without unsubscribing is skipped and dropped, never called.
class ValueChangedEvent : public IValueChangedEventProvider {
 public:
  /// Holds notifications back while alive; the last guard released replays one if any was swallowed.
  class Suppressor {
   public:
    explicit Suppressor(ValueChangedEvent* e);
    Suppressor(Suppressor&& o) noexcept : event_(o.event_), life_(std::move(o.life_)) { o.event_ = nullptr; }
    Suppressor(const Suppressor&) = delete;
    Suppressor& operator=(const Suppressor&) = delete;
    /// Releases the guard; may run listeners, which may throw. Releasing twice does nothing.
    void Release();
    /// Releases if still held; a failing listener is logged here, since destructors must not throw.
    ~Suppressor();

   private:
    ValueChangedEvent* event_;
    std::shared_ptr<LifeToken> life_;
  };

  ValueChangedEvent() = default;
  /// A copy takes the listeners and the suppression, not the walks in progress.
  ValueChangedEvent(const ValueChangedEvent& o)
      : IValueChangedEventProvider(o),
        listeners_(o.listeners_),
        suppressionLevel_(o.suppressionLevel_),
        wasInvokedWhileSuppressed_(o.wasInvokedWhileSuppressed_) {}
  ValueChangedEvent& operator=(const ValueChangedEvent& o) {
    listeners_ = o.listeners_;
    suppressionLevel_ = o.suppressionLevel_;
    wasInvokedWhileSuppressed_ = o.wasInvokedWhileSuppressed_;
    return *this;
  }
  /// Tells the walks over its listeners in progress (a listener may destroy the event's owner) that it is gone.
  ~ValueChangedEvent() override;
  void Subscribe(IValueChangedListener* listener) override;
  void Unsubscribe(IValueChangedListener* listener) override;
  /// Tells the listeners in order. One listener (a value's one reader) is called straight, with no loop set up.
  void Invoke();
  [[nodiscard]] Suppressor Suppress() { return Suppressor(this); }
  int NumSubscribers() const { return static_cast<int>(listeners_.size()); }
  bool Suppressed() const { return suppressionLevel_ > 0; }

 private:
  struct Entry {
    IValueChangedListener* listener;
    LifeToken* life;  // kept alive by `hold`
    std::shared_ptr<LifeToken> hold;
  };
  /// A walk over the listeners in progress, innermost first: a listener may invoke the event again.
  struct Walk {
    Walk* outer;
    bool ended = false;
  };
  /// Ends a walk on the way out, unless the event ended it (a listener destroyed the event).
  struct Unnote {
    ValueChangedEvent* event;
    Walk& walk;
    ~Unnote() {
      if (!walk.ended) event->walk_ = walk.outer;
    }
  };
  /// The walk over the listeners from `first` on.
  void InvokeFrom(size_t first);
  std::vector<Entry> listeners_;
  Walk* walk_ = nullptr;
  int32_t suppressionLevel_ = 0;
  bool wasInvokedWhileSuppressed_ = false;
};

inline void ValueChangedEvent::Invoke() {
  if (listeners_.size() != 1 || suppressionLevel_ > 0 || !listeners_[0].life->alive) return InvokeFrom(0);
  // A listener may destroy this event's owner: the walk notes itself on the event, whose end marks it.
  Walk walk{walk_};
  walk_ = &walk;
  {
    Unnote unnote{this, walk};
    listeners_[0].listener->OnValueChanged();
    if (walk.ended) return;
  }
  if (listeners_.size() > 1) InvokeFrom(1);  // those that came while it heard
}

/// A listener that pairs one provider with one callback; widgets keep them.
class Subscription : public IValueChangedListener {
 public:
  using Action = void (*)(void* target);
  Subscription(IValueChangedEventProvider* provider, void* target, Action action, const void* key)
      : provider_(provider),
        providerLife_(provider ? provider->ProviderLife() : nullptr),
        target_(target),
        action_(action),
        key_(key) {}
  void OnValueChanged() override { action_(target_); }
  /// Detaches from the provider, if the provider still exists.
  void Unsubscribe();
  void SubscribeToProvider();
  IValueChangedEventProvider* Provider() const { return providerLife_ && providerLife_->alive ? provider_ : nullptr; }
  bool Matches(const IValueChangedEventProvider* p, const void* key) const { return provider_ == p && key_ == key; }
  /// Runs the action unless the subscription has been detached meanwhile.
  void Run() {
    if (!detached_) action_(target_);
  }

 private:
  IValueChangedEventProvider* provider_;
  std::shared_ptr<LifeToken> providerLife_;
  void* target_;
  Action action_;
  const void* key_;  // identifies the method, so that an equal callback made again matches
  bool detached_ = false;
};

}  // namespace tolva
