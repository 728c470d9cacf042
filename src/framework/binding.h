#pragma once
// Bindings and widgets: UI that follows values while enabled (and, if asked, while its screen is visible).
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/scene/component.h"
#include "framework/notify.h"

namespace tolva {

/// The visibility of a screen or tab view, which bindings and widgets may follow.
class IVisibilityGroup {
 public:
  virtual ~IVisibilityGroup() = default;
  using VisibilityCallback = std::function<void(bool)>;
  /// Adds a callback; the returned token removes it.
  virtual int AddVisibilityListener(VisibilityCallback cb) = 0;
  virtual void RemoveVisibilityListener(int token) = 0;
  virtual bool Visible() const = 0;
};

/// Raised by components that changed the layout under them: widget lists with true, toggles with false.
class ILayoutModifier {
 public:
  virtual ~ILayoutModifier() = default;
  virtual int AddLayoutListener(std::function<void(bool)> cb) = 0;
  virtual void RemoveLayoutListener(int token) = 0;
};

/// The providers a binding follows, built anew on each read: `return {_house, _room};`.
class Sources : public std::vector<IValueChangedEventProvider*> {
 public:
  struct Item {
    IValueChangedEventProvider* p;
    Item(IValueChangedEventProvider& r) : p(&r) {}
    Item(IValueChangedEventProvider* r) : p(r) {}
  };
  Sources() = default;
  Sources(std::initializer_list<Item> items) {
    for (auto& i : items) push_back(i.p);
  }
};

/// The value sources a description lists, in its order: every field that is a reference to a variable or a
/// derived value, also inside lists, optionals and nested records. Handles, settings and other leaves are not.
Sources DescribedSources(const std::function<void(Fields&)>& describe);

/// Watches the visibility group found at enable, for bindings and widgets alike.
class VisibilityFollower {
 protected:
  virtual ~VisibilityFollower() = default;
  /// The enable step shared by bindings and widgets: follow the group if asked, else subscribe and refresh.
  void StartFollowing(Component& self, bool react);
  /// The disable step: leave the group, then unsubscribe.
  void StopFollowing();
  /// Hidden: unsubscribe. Shown: subscribe and refresh.
  void FollowVisibility(bool visible);
  IVisibilityGroup* Group() const { return group_; }

  virtual void SubscribeForFollowing() = 0;
  virtual void UnsubscribeForFollowing() = 0;
  virtual void RefreshForFollowing() = 0;
  /// Called when the group's visibility changes; overridable, the default follows it.
  virtual void VisibilityChangedForFollowing(bool visible) { FollowVisibility(visible); }

 private:
  IVisibilityGroup* group_ = nullptr;
  Handle<Entity> groupOwner_;
  int token_ = 0;
  bool attached_ = false;
};

/// Recomputes one output whenever one of its sources changes.
class Binding : public Component, public IValueChangedListener, protected VisibilityFollower {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { UnsubscribeFromSources(); }
  /// Recompute and write the output.
  void OnValueChanged() override = 0;

 protected:
  /// What to follow: every described reference to a variable or a value, as for a derived value. A binding that
  /// follows something else (an asset, the language) or not all of its references says so here. Read at subscribe.
  virtual Sources EventSources() {
    return DescribedSources([this](Fields& f) { Describe(f); });
  }
  /// Follow the screen's visibility: hidden screens hold no subscriptions.
  virtual bool ReactToVisibility() const { return false; }
  virtual void OnVisibilityChanged(bool visible) { FollowVisibility(visible); }
  void EnsureSubscribeToSources();
  void UnsubscribeFromSources();
  bool Subscribed() const { return subscribed_; }

 private:
  void SubscribeForFollowing() override { EnsureSubscribeToSources(); }
  void UnsubscribeForFollowing() override { UnsubscribeFromSources(); }
  void RefreshForFollowing() override { OnValueChanged(); }
  void VisibilityChangedForFollowing(bool visible) override { OnVisibilityChanged(visible); }

  bool subscribed_ = false;
  Sources subscribedTo_;
};

/// Registers pairs of a provider and an action; each source has its own reaction.
class WidgetInterface : public Component, protected VisibilityFollower {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { UnsubscribeFromSources(); }
  /// Runs every registered action in order (a refresh).
  void OnValueChanged();

 protected:
  /// Registers the widget's pairs; runs once per subscribed period. A widget that follows nothing leaves it out.
  virtual void Setup() {}
  virtual bool ReactToVisibility() const { return false; }
  virtual void OnVisibilityChanged(bool visible) { FollowVisibility(visible); }

  template <class W>
  void Subscribe(IValueChangedEventProvider& provider, void (W::*method)()) {
    AddSubscription(&provider, static_cast<W*>(this), MethodKey(method), &CallMethod<W>, method);
  }
  template <class W>
  void Unsubscribe(IValueChangedEventProvider& provider, void (W::*method)()) {
    RemoveSubscription(&provider, static_cast<W*>(this), MethodKey(method));
  }
  template <class W>
  void SubscribeAll(std::initializer_list<IValueChangedEventProvider*> providers, void (W::*method)()) {
    for (auto* p : providers) Subscribe(*p, method);
  }
  template <class W>
  void UnsubscribeAll(std::initializer_list<IValueChangedEventProvider*> providers, void (W::*method)()) {
    for (auto* p : providers) Unsubscribe(*p, method);
  }
  /// Detaches every pair and empties the list (also after a manual clear).
  void UnsubscribeFromSources();
  size_t SubscriptionCount() const { return subscriptions_.size(); }

 private:
  template <class W>
  struct Method {
    W* self;
    void (W::*m)();
  };
  template <class W>
  static void CallMethod(void* p) {
    auto* m = static_cast<Method<W>*>(p);
    (m->self->*(m->m))();
  }
  template <class M>
  static const void* MethodKey(M method) {
    // One key per distinct method: a static per method type and value would need the value at compile time,
    // so the key is interned from the method pointer's bytes.
    return InternKey(&method, sizeof(method));
  }
  static const void* InternKey(const void* bytes, size_t n);
  template <class W>
  void AddSubscription(IValueChangedEventProvider* provider, W* self, const void* key, Subscription::Action call,
                       void (W::*method)()) {
    auto holder = std::make_shared<Method<W>>(Method<W>{self, method});
    Entry e{std::make_shared<Subscription>(provider, holder.get(), call, key), holder, self};
    e.sub->SubscribeToProvider();
    subscriptions_.push_back(std::move(e));
  }
  void RemoveSubscription(IValueChangedEventProvider* provider, const void* self, const void* key);
  void EnsureSubscribeToSources();
  void SubscribeForFollowing() override { EnsureSubscribeToSources(); }
  void UnsubscribeForFollowing() override { UnsubscribeFromSources(); }
  void RefreshForFollowing() override { OnValueChanged(); }
  void VisibilityChangedForFollowing(bool visible) override { OnVisibilityChanged(visible); }

  struct Entry {
    std::shared_ptr<Subscription> sub;
    std::shared_ptr<void> holder;
    const void* self;
  };
  std::vector<Entry> subscriptions_;
  bool subscribed_ = false;
};

}  // namespace tolva
