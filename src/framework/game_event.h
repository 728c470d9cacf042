#pragma once
// Game events: signals that carry something happening. Listeners run from the last subscribed to the first.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/component.h"

namespace tolva {

/// The life of a listener object, so that a list never calls one that is gone.
class ListenerLife {
 public:
  ListenerLife() : life_(std::make_shared<LifeToken>()) {}
  ListenerLife(const ListenerLife&) : ListenerLife() {}
  ListenerLife& operator=(const ListenerLife&) { return *this; }
  virtual ~ListenerLife() { life_->alive = false; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

class IGameEventListener : public virtual ListenerLife {
 public:
  virtual void Invoke() = 0;
};

template <class T>
class IGameEventListenerOf : public virtual ListenerLife {
 public:
  virtual void Invoke(const T& value) = 0;
};

namespace detail {
/// The shared walk: from the last listener down; a listener may remove itself; late subscribers wait.
template <class L, class Call>
void WalkDown(std::vector<std::pair<L*, std::shared_ptr<LifeToken>>>& list, Call&& call) {
  for (size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) continue;  // the list shrank under us
    auto entry = list[i];
    if (!entry.second->alive) {
      list.erase(list.begin() + i);
      continue;
    }
    call(entry.first);
  }
}
}  // namespace detail

/// What can be raised without a payload and listened to.
class IGameEvent {
 public:
  virtual ~IGameEvent() = default;
  virtual void Subscribe(IGameEventListener* l) = 0;
  virtual void Unsubscribe(IGameEventListener* l) = 0;
  virtual void Invoke() = 0;
};

/// A plain list of payload-less listeners.
class GameEvent : public IGameEvent {
 public:
  void Subscribe(IGameEventListener* l) override { listeners_.emplace_back(l, l->Life()); }
  void Unsubscribe(IGameEventListener* l) override;
  void Invoke() override {
    detail::WalkDown(listeners_, [](IGameEventListener* l) { l->Invoke(); });
  }
  int NumListeners() const { return static_cast<int>(listeners_.size()); }

 private:
  std::vector<std::pair<IGameEventListener*, std::shared_ptr<LifeToken>>> listeners_;
};

template <class T>
class GameEventOf {
 public:
  void Subscribe(IGameEventListenerOf<T>* l) { listeners_.emplace_back(l, l->Life()); }
  void Unsubscribe(IGameEventListenerOf<T>* l) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].first == l) {
        listeners_.erase(listeners_.begin() + i);
        return;
      }
  }
  void Invoke(const T& value) {
    T held = value;  // a listener may change what the raiser passed
    detail::WalkDown(listeners_, [&](IGameEventListenerOf<T>* l) { l->Invoke(held); });
  }
  int NumListeners() const { return static_cast<int>(listeners_.size()); }

 private:
  std::vector<std::pair<IGameEventListenerOf<T>*, std::shared_ptr<LifeToken>>> listeners_;
};

/// An event asset without payload: `$OpenShop` in content.
class GlobalGameEvent : public Asset, public IGameEvent {
 public:
  void Describe(Fields& f) override { f.Op("Invoke", &GlobalGameEvent::Invoke); }
  void Subscribe(IGameEventListener* l) override { event_.Subscribe(l); }
  void Unsubscribe(IGameEventListener* l) override { event_.Unsubscribe(l); }
  void Invoke() override { event_.Invoke(); }
  int NumListeners() const { return event_.NumListeners(); }

 private:
  GameEvent event_;
};

/// An event asset with a payload. The typed events of the game derive from it.
template <class T>
class GlobalGameEventOf : public Asset {
 public:
  void Subscribe(IGameEventListenerOf<T>* l) { event_.Subscribe(l); }
  void Unsubscribe(IGameEventListenerOf<T>* l) { event_.Unsubscribe(l); }
  void Invoke(const T& value) { event_.Invoke(value); }
  int NumListeners() const { return event_.NumListeners(); }

 private:
  GameEventOf<T> event_;
};

/// A listener for code: runs its handler.
class InternalGameEventListener : public IGameEventListener {
 public:
  explicit InternalGameEventListener(std::function<void()> h = {}) : handler(std::move(h)) {}
  void Invoke() override {
    if (handler) handler();
  }
  std::function<void()> handler;
};

template <class T>
class InternalGameEventListenerOf : public IGameEventListenerOf<T> {
 public:
  explicit InternalGameEventListenerOf(std::function<void(const T&)> h = {}) : handler(std::move(h)) {}
  void Invoke(const T& v) override {
    if (handler) handler(v);
  }
  std::function<void(const T&)> handler;
};

/// Forwards an event to scene callbacks while enabled.
class GameEventListener : public Component, public IGameEventListener {
 public:
  void Describe(Fields& f) override { f.Required("Event", event)("Response", response); }
  void OnEnable() override;
  void OnDisable() override;
  void Invoke() override { response.Invoke(); }

  Handle<GlobalGameEvent> event;
  Callbacks response;
};

/// A parameterless callback that whoever answers a callback event may call, to call back the raiser.
using CallbackPayload = std::function<void()>;
class CallbackGameEvent : public GlobalGameEventOf<CallbackPayload> {};

/// The scene-wired list of calls that take the callback: each call receives it as its argument.
class CallbackEvent : public Callbacks {
 public:
  void Invoke(const CallbackPayload& callback) const { Callbacks::Invoke(Arg(std::any(callback))); }
};
template <>
struct TypeOfCustom<CallbackEvent> {
  static const TypeInfo& Get() {
    static const TypeInfo info = [] {
      TypeInfo t = TypeOfCustom<Callbacks>::Get();
      t.name = "callback event";
      return t;
    }();
    return info;
  }
};

/// Forwards a typed event, with its payload, to scene callbacks while enabled.
template <class T, class EventAsset = GlobalGameEventOf<T>, class Response = Callbacks>
class GameEventListenerOf : public Component, public IGameEventListenerOf<T> {
 public:
  void Describe(Fields& f) override { f.Required("Event", event)("Response", response); }
  void OnEnable() override {
    if (auto* e = event.get()) e->Subscribe(this);
  }
  void OnDisable() override {
    if (auto* e = event.get()) e->Unsubscribe(this);
  }
  void Invoke(const T& value) override {
    if constexpr (std::is_same_v<Response, Callbacks>)
      response.Invoke(Arg(std::any(value)));
    else
      response.Invoke(value);
  }

  Handle<EventAsset> event;
  Response response;
};

/// Forwards a callback event to its response while enabled.
class CallbackGameEventListener : public GameEventListenerOf<CallbackPayload, CallbackGameEvent, CallbackEvent> {};

}  // namespace tolva
