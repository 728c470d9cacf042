#include "framework/binding.h"

#include <cstring>
#include <set>
#include <string>

#include "engine/scene/object.h"

namespace tolva {

namespace {
/// Gathers the value sources of a description, looking through containers and nested records.
class SourceCollector : public Fields {
 public:
  explicit SourceCollector(Sources& out) : out_(out) {}
  void Field(const char*, Slot slot) override { Visit(slot); }

 private:
  void Visit(Slot slot) {
    const TypeInfo& t = *slot.type;
    if (t.source) return out_.push_back(t.source(slot.ptr));
    switch (t.kind) {
      case Kind::List:
        for (size_t i = 0, n = t.size(slot.ptr); i < n; ++i) Visit({t.element, t.at(slot.ptr, i)});
        break;
      case Kind::Map: t.mapEach(slot.ptr, [&](const std::string&, void* v) { Visit({t.element, v}); }); break;
      case Kind::Optional:
        if (void* v = t.value(slot.ptr)) Visit({t.element, v});
        break;
      case Kind::Record:
        if (t.describe) t.describe(slot.ptr, *this);
        break;
      default: break;  // leaves, handles to entities, shared records of data
    }
  }
  Sources& out_;
};
}  // namespace

Sources DescribedSources(const std::function<void(Fields&)>& describe) {
  Sources out;
  SourceCollector collector(out);
  describe(collector);
  return out;
}

// ---- VisibilityFollower --------------------------------------------------------------------------------------------

void VisibilityFollower::StartFollowing(Component& self, bool react) {
  if (attached_ && groupOwner_) group_->RemoveVisibilityListener(token_);
  attached_ = false;
  group_ = self.object().GetInParent<IVisibilityGroup>();
  groupOwner_ = Handle<Entity>(dynamic_cast<Entity*>(group_));
  if (group_ && react) {
    token_ = group_->AddVisibilityListener([this](bool v) { VisibilityChangedForFollowing(v); });
    attached_ = true;
    VisibilityChangedForFollowing(group_->Visible());
    return;
  }
  SubscribeForFollowing();
  RefreshForFollowing();
}

void VisibilityFollower::StopFollowing() {
  if (attached_ && groupOwner_) group_->RemoveVisibilityListener(token_);
  attached_ = false;
  UnsubscribeForFollowing();
}

void VisibilityFollower::FollowVisibility(bool visible) {
  if (!visible) return UnsubscribeForFollowing();
  SubscribeForFollowing();
  RefreshForFollowing();
}

// ---- Binding -------------------------------------------------------------------------------------------------------

void Binding::OnEnable() { StartFollowing(*this, ReactToVisibility()); }

void Binding::OnDisable() { StopFollowing(); }

void Binding::EnsureSubscribeToSources() {
  if (subscribed_) return;
  subscribed_ = true;
  subscribedTo_ = EventSources();
  for (auto* p : subscribedTo_)
    if (p) p->Subscribe(this);
}

void Binding::UnsubscribeFromSources() {
  if (!subscribed_) return;
  subscribed_ = false;
  // The sources read at subscription: a source may be gone by now (scene unload), and reading them anew would
  // miss one that was swapped meanwhile.
  Sources sources = std::move(subscribedTo_);
  subscribedTo_.clear();
  for (auto* p : sources)
    if (p && p->ProviderLife()->alive) p->Unsubscribe(this);
}

// ---- WidgetInterface ----------------------------------------------------------------------------------------------

const void* WidgetInterface::InternKey(const void* bytes, size_t n) {
  static std::set<std::string> keys;
  return keys.insert(std::string(static_cast<const char*>(bytes), n)).first->data();
}

void WidgetInterface::OnEnable() { StartFollowing(*this, ReactToVisibility()); }

void WidgetInterface::OnDisable() { StopFollowing(); }

void WidgetInterface::EnsureSubscribeToSources() {
  if (subscribed_) return;
  subscribed_ = true;
  Setup();
}

void WidgetInterface::UnsubscribeFromSources() {
  // Always empties the list, also for pairs registered after a manual clear, so a hidden or destroyed widget
  // is never called again.
  subscribed_ = false;
  auto subs = std::move(subscriptions_);
  subscriptions_.clear();
  for (auto& e : subs) e.sub->Unsubscribe();
}

void WidgetInterface::RemoveSubscription(IValueChangedEventProvider* provider, const void* self, const void* key) {
  for (size_t i = 0; i < subscriptions_.size(); ++i)
    if (subscriptions_[i].self == self && subscriptions_[i].sub->Matches(provider, key)) {
      auto e = std::move(subscriptions_[i]);
      subscriptions_.erase(subscriptions_.begin() + i);
      e.sub->Unsubscribe();
      return;
    }
}

void WidgetInterface::OnValueChanged() {
  // A snapshot that shares the subscriptions: an action that detaches pairs (hiding its own widget) leaves them
  // alive until the walk ends, and detached ones do not run.
  std::vector<std::shared_ptr<Subscription>> snapshot;
  snapshot.reserve(subscriptions_.size());
  for (auto& e : subscriptions_) snapshot.push_back(e.sub);
  Handle<Component> self(this);
  for (auto& s : snapshot) {
    s->Run();
    if (!self) break;
  }
}

}  // namespace tolva
