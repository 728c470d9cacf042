#pragma once
// The typed variable family: for each payload, a global (asset) and a scene (component) variable, a reference that
// reads either or a constant, derived-value bases, an event with its listener and trigger, and a binding.
// A payload is one row: TOLVA_VALUE_PAYLOAD(Int, int32_t, ...) below, or the same macros beside a record.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "framework/binding.h"
#include "framework/game_event.h"
#include "framework/notify.h"

namespace tolva {

// ---- payload kinds --------------------------------------------------------------------------------------------------

/// Plain values and text: held as an optional; content can write a constant and an initial value.
template <class T>
struct ValuePayload {
  using Type = T;
  using Val = std::optional<T>;
  using Static = T;
  static constexpr bool kHasInitial = true;
  static Val FromStatic(const Static& s) { return s; }
  /// Whether a new result differs from the cached one, for compare-and-cache bases.
  static bool Differs(const Val& a, const Val& b) {
    if (a.has_value() != b.has_value()) return true;
    if (!a) return false;
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isnan(*a) || std::isnan(*b)) return true;  // NaN always differs
    }
    if constexpr (std::is_same_v<T, Color>) {
      float dr = a->r - b->r, dg = a->g - b->g, db = a->b - b->b, da = a->a - b->a;
      return dr * dr + dg * dg + db * db + da * da >= 9.99999944e-11f;
    } else if constexpr (std::is_same_v<T, Vec4>) {
      float dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z, dw = a->w - b->w;
      return dx * dx + dy * dy + dz * dz + dw * dw >= 9.99999944e-11f;
    } else {
      return !(*a == *b);
    }
  }
};

/// Records, messages and interfaces, shared by identity; null means no value.
template <class T>
struct RecordPayload {
  using Type = T;
  using Val = std::shared_ptr<T>;
  using Static = std::shared_ptr<T>;
  static constexpr bool kHasInitial = false;
  static Val FromStatic(const Static& s) { return s; }
  static bool Differs(const Val& a, const Val& b) { return a != b; }  // identity
};

/// Arrays, shared by identity; null differs from empty.
template <class E>
struct ListPayload {
  using Type = std::vector<E>;
  using Val = std::shared_ptr<std::vector<E>>;
  using Static = std::shared_ptr<std::vector<E>>;
  static constexpr bool kHasInitial = false;
  static Val FromStatic(const Static& s) { return s; }
  static bool Differs(const Val& a, const Val& b) { return a != b; }
};

/// Assets and engine objects, held weakly.
template <class T>
struct HandlePayload {
  using Type = T;
  using Val = Handle<T>;
  using Static = Handle<T>;
  static constexpr bool kHasInitial = false;
  static Val FromStatic(const Static& s) { return s; }
  static bool Differs(const Val& a, const Val& b) { return a.get() != b.get(); }
};

// ---- readable bases -------------------------------------------------------------------------------------------------

/// The read-only face shared by stored variables and derived values: a reader cannot tell them apart.
template <class P, class Host>
class Readable : public Host, public IValueChangedEventProvider {
 public:
  using Val = typename P::Val;
  virtual Val Value() = 0;
};

// ---- stored variables -----------------------------------------------------------------------------------------------

/// A variable: `Set` stores and always notifies; value payloads start from their initial value after loading.
template <class P, class Host>
class StoredVariable : public Readable<P, Host> {
 public:
  using Val = typename P::Val;
  using Static = typename P::Static;

  void Describe(Fields& f) override {
    if constexpr (P::kHasInitial) f("_hasInitialValue", hasInitialValue_)("_initialValue", initialValue_);
    f.Op("SetValue", &StoredVariable::SetValue);
    if constexpr (std::is_base_of_v<Component, Host>) f.Op("SetToNull", &StoredVariable::SetToNull);
  }
  void OnAfterLoad() override {
    if constexpr (P::kHasInitial)
      if (hasInitialValue_) value_ = initialValue_;  // silent
  }

  Val Value() override { return value_; }
  virtual void Set(Val v) {
    value_ = std::move(v);
    OnChange.Invoke();
  }
  void SetValue(Static v) { Set(P::FromStatic(v)); }
  void SetToNull() { Set(Val{}); }
  void Subscribe(IValueChangedListener* l) override { OnChange.Subscribe(l); }
  void Unsubscribe(IValueChangedListener* l) override { OnChange.Unsubscribe(l); }

  ValueChangedEvent OnChange;

 protected:
  bool hasInitialValue_ = true;
  Static initialValue_{};
  Val value_{};
};

// ---- references -----------------------------------------------------------------------------------------------------

enum class ReferenceMode : int32_t { None = 0, StaticValue = 1, GlobalVariable = 2, SceneVariable = 3 };
}  // namespace tolva
TOLVA_ENUM(tolva::ReferenceMode, {{"None", tolva::ReferenceMode::None},
                                  {"StaticValue", tolva::ReferenceMode::StaticValue},
                                  {"GlobalVariable", tolva::ReferenceMode::GlobalVariable},
                                  {"SceneVariable", tolva::ReferenceMode::SceneVariable}});
namespace tolva {

/// Reads a value from nothing, a constant, a global variable or a scene variable, and passes subscriptions on.
/// In content: a constant (`3`), `$Asset` (global), `@Path` (scene), or an inline derived value `{Class: {...}}`.
template <class P>
class Reference : public IValueChangedEventProvider {
 public:
  using Val = typename P::Val;
  using Static = typename P::Static;

  void Describe(Fields& f) {
    f("_referenceMode", mode_)("_globalSource", global_)("_sceneSource", scene_);
    if constexpr (P::kHasInitial) f("_staticValue", static_);
  }

  Val Value() const {
    switch (mode_) {
      case ReferenceMode::None: return Val{};
      case ReferenceMode::StaticValue: return P::FromStatic(static_);
      case ReferenceMode::GlobalVariable: return global_ ? global_->Value() : Val{};
      case ReferenceMode::SceneVariable: return scene_ ? scene_->Value() : Val{};
    }
    log::Error("Invalid reference mode");
    return Val{};
  }
  void Subscribe(IValueChangedListener* l) override {
    if (mode_ == ReferenceMode::SceneVariable && scene_) scene_->Subscribe(l);
    if (mode_ == ReferenceMode::GlobalVariable && global_) global_->Subscribe(l);
  }
  void Unsubscribe(IValueChangedListener* l) override {
    if (global_) global_->Unsubscribe(l);
    if (scene_) scene_->Unsubscribe(l);
  }

  bool UseStaticValue() const { return mode_ == ReferenceMode::StaticValue; }
  bool UseGlobalVariable() const { return mode_ == ReferenceMode::GlobalVariable; }
  bool UseSceneVariable() const { return mode_ == ReferenceMode::SceneVariable; }
  bool MissingGlobalVariable() const { return UseGlobalVariable() && !global_; }
  bool MissingSceneVariable() const { return UseSceneVariable() && !scene_; }

  // Set up from code (tests, tools); content sets these through Describe.
  void UseConstant(Static v) {
    mode_ = ReferenceMode::StaticValue;
    static_ = std::move(v);
  }
  void UseGlobal(Readable<P, Asset>* g) {
    mode_ = ReferenceMode::GlobalVariable;
    global_ = Handle<Readable<P, Asset>>(g);
  }
  void UseScene(Readable<P, Component>* s) {
    mode_ = ReferenceMode::SceneVariable;
    scene_ = Handle<Readable<P, Component>>(s);
  }
  ReferenceMode Mode() const { return mode_; }

  ReferenceMode mode_ = ReferenceMode::None;
  Handle<Readable<P, Asset>> global_;
  Handle<Readable<P, Component>> scene_;
  Static static_{};
};

/// Reads a reference from content: `$Asset`, `@Path`, `{DerivedClass: {...}}`, a constant, or the full form
/// `{_referenceMode: GlobalVariable, _globalSource: $X}`.
template <class P>
void LoadReference(void* p, const Node& node, LoadContext& ctx) {
  auto& ref = *static_cast<Reference<P>*>(p);
  if (node.IsNull()) {
    ref.mode_ = ReferenceMode::None;
    return;
  }
  bool full = node.IsMapping() && !node.entries.empty() && node.entries[0].first.starts_with("_");
  if (full) return ctx.ReadFields([&](Fields& f) { ref.Describe(f); }, node, "reference");
  bool inlineValue = node.IsMapping() && node.entries.size() == 1;
  if (node.IsScalar() && node.text.starts_with("$")) {
    ref.mode_ = ReferenceMode::GlobalVariable;
    ctx.Read({&TypeOf<decltype(ref.global_)>(), &ref.global_}, node);
  } else if (inlineValue || (node.IsScalar() && node.text.starts_with("@"))) {
    ref.mode_ = ReferenceMode::SceneVariable;
    ctx.Read({&TypeOf<decltype(ref.scene_)>(), &ref.scene_}, node);
  } else if constexpr (P::kHasInitial) {
    ref.mode_ = ReferenceMode::StaticValue;
    ctx.Read({&TypeOf<typename P::Static>(), &ref.static_}, node);
  } else {
    ctx.Error(node, "this reference takes $Asset, @Path or an inline derived value");
  }
}

template <class P>
const TypeInfo& ReferenceTypeInfo(const char* name) {
  static const TypeInfo info = [&] {
    TypeInfo t{Kind::Record, name};
    t.describe = [](void* p, Fields& f) { static_cast<Reference<P>*>(p)->Describe(f); };
    t.load = &LoadReference<P>;
    return t;
  }();
  return info;
}

// ---- derived values -------------------------------------------------------------------------------------------------

namespace policy {
/// Computes on every read and passes every source change on.
struct Pass {};
/// Caches the result and notifies only when it changes; attaches at the first read too.
struct Compare {};
}  // namespace policy

/// A derived value: names its sources and computes its value. Subscribes to its sources at its first listener and
/// stays attached until it is destroyed (a scene value) or disabled (a global one).
template <class P, class Host, class Policy = policy::Pass>
class View : public Readable<P, Host>, public IValueChangedListener {
 public:
  using Val = typename P::Val;

  Val Value() override {
    if constexpr (std::is_same_v<Policy, policy::Compare>) {
      if (!destroyed_) EnsureSubscribed();
      return cached_;
    } else {
      return Compute();
    }
  }
  void Subscribe(IValueChangedListener* l) override {
    EnsureSubscribed();
    onChange_.Subscribe(l);
  }
  void Unsubscribe(IValueChangedListener* l) override { onChange_.Unsubscribe(l); }
  void OnValueChanged() final {
    if constexpr (std::is_same_v<Policy, policy::Compare>) {
      Val next = Compute();
      if (!P::Differs(next, cached_)) return;
      cached_ = std::move(next);
    }
    onChange_.Invoke();
  }

  void OnDestroy() override {
    if constexpr (std::is_base_of_v<Component, Host>) Detach();
  }
  void OnDisable() override {
    if constexpr (std::is_base_of_v<Asset, Host>) Detach();
  }

 protected:
  virtual Sources EventSources() = 0;
  virtual Val Compute() = 0;
  ValueChangedEvent onChange_;

 private:
  void EnsureSubscribed() {
    if (subscribed_) return;
    Sources s = EventSources();
    for (auto* p : s)
      if (p) p->Subscribe(this);
    sources_ = std::move(s);
    subscribed_ = true;  // only after every source took it, so a failure is retried next time
    if constexpr (std::is_same_v<Policy, policy::Compare>) cached_ = Compute();
  }
  void Detach() {
    if constexpr (std::is_base_of_v<Component, Host>) destroyed_ = true;
    Sources s = subscribed_ ? std::move(sources_) : EventSources();
    for (auto* p : s)
      if (p && p->ProviderLife()->alive) p->Unsubscribe(this);
    sources_.clear();
    subscribed_ = false;
  }

  bool subscribed_ = false;
  bool destroyed_ = false;
  Sources sources_;
  Val cached_{};
};

// ---- events ---------------------------------------------------------------------------------------------------------

template <class P>
class TypedEvent : public GlobalGameEventOf<typename P::Val> {};

template <class P>
class TypedEventListener : public GameEventListenerOf<typename P::Val, TypedEvent<P>> {};

/// Raises its event with its reference's current value; the scene binds Invoke to a control.
template <class P>
class EventTrigger : public Component {
 public:
  void Describe(Fields& f) override {
    f(referenceField_, reference)("_event", event);
    f.Op("Invoke", &EventTrigger::Invoke);
  }
  void Invoke() {
    if (auto* e = event.get()) e->Invoke(reference.Value());
  }
  Reference<P> reference;
  Handle<TypedEvent<P>> event;

 protected:
  const char* referenceField_ = "_reference";
};

// ---- bindings -------------------------------------------------------------------------------------------------------

/// Copies a reference's value into a scene variable: the wired target, or else the one on its own object.
template <class P>
class VariableBinding : public Binding {
 public:
  void Describe(Fields& f) override { f("_source", source)("_target", target); }
  void OnValueChanged() override {
    StoredVariable<P, Component>* t = target.get();
    if (!t && !target.Destroyed()) t = object().template Get<StoredVariable<P, Component>>();
    if (t) t->Set(source.Value());  // a missing or destroyed target is skipped
  }

  Reference<P> source;
  Handle<StoredVariable<P, Component>> target;

 protected:
  Sources EventSources() override { return {source}; }
};

}  // namespace tolva

// ---- one row per payload --------------------------------------------------------------------------------------------

/// Declares the family's names for a payload kind: TOLVA_PAYLOAD_ALIASES(Int, ::tolva::ValuePayload<int>,
/// ::tolva::policy::Pass, ::tolva::policy::Compare). Register the concrete classes with TOLVA_PAYLOAD_REGISTER.
#define TOLVA_PAYLOAD_ALIASES(Name, Kind, GlobalPolicy, ScenePolicy)                  \
  namespace tolva {                                                                   \
  using Name##Payload = Kind;                                                         \
  using ReadableGlobal##Name = Readable<Kind, Asset>;                                 \
  using ReadableScene##Name = Readable<Kind, Component>;                              \
  using Name##GlobalVariable = StoredVariable<Kind, Asset>;                           \
  using Name##SceneVariable = StoredVariable<Kind, Component>;                        \
  using Name##Reference = Reference<Kind>;                                            \
  using Global##Name##ViewBase = View<Kind, Asset, GlobalPolicy>;                     \
  using Scene##Name##ViewBase = View<Kind, Component, ScenePolicy>;                   \
  using Name##Event = TypedEvent<Kind>;                                               \
  using Name##EventListener = TypedEventListener<Kind>;                               \
  using Name##EventTrigger = EventTrigger<Kind>;                                      \
  using Name##VariableBinding = VariableBinding<Kind>;                                \
  template <>                                                                         \
  struct TypeOfCustom<Reference<Kind>> {                                              \
    static const TypeInfo& Get() { return ReferenceTypeInfo<Kind>(#Name "Reference"); } \
  };                                                                                  \
  }

/// Registers a payload's variables, events, listeners, triggers and bindings by name, in one .cpp file.
#define TOLVA_PAYLOAD_REGISTER(Name)                                                                \
  [[maybe_unused]] static const bool tolva_payload_##Name =                                         \
      ::tolva::Registry::AddAsset<::tolva::Name##GlobalVariable>(#Name "GlobalVariable") &&         \
      ::tolva::Registry::AddComponent<::tolva::Name##SceneVariable>(#Name "SceneVariable") &&       \
      ::tolva::Registry::AddAsset<::tolva::Name##Event>(#Name "Event") &&                           \
      ::tolva::Registry::AddComponent<::tolva::Name##EventListener>(#Name "EventListener") &&       \
      ::tolva::Registry::AddComponent<::tolva::Name##EventTrigger>(#Name "EventTrigger") &&         \
      ::tolva::Registry::AddComponent<::tolva::Name##VariableBinding>(#Name "VariableBinding")
