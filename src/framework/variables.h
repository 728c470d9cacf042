#pragma once
// The typed variable family: for each payload, a global (asset) and a scene (component) variable, a reference that
// reads either or a constant, derived-value bases, an event with its listener and trigger, and a binding.
// A payload is one row: TOLVA_PAYLOAD_ALIASES(Int, ...) in basic_payloads.h, or TOLVA_RECORD_PAYLOAD(Team, Team)
// beside a record of the data model.
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/library.h"
#include "engine/content/node.h"
#include "engine/core/clock.h"
#include "engine/core/enum_members.h"
#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "framework/binding.h"
#include "framework/game_event.h"
#include "framework/notify.h"
#include "framework/time_types.h"

namespace tolva {

// ---- time values ----------------------------------------------------------------------------------------------------

template <>
struct TypeOfCustom<TimeSpan> {
  static const TypeInfo& Get();
};
template <>
struct TypeOfCustom<DateTime> {
  static const TypeInfo& Get();
};

namespace detail {
/// Whether TypeOf<T> exists, so that a shared handle can offer its element to JSON.
template <class T>
constexpr bool kHasTypeInfo = Describable<T> || std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                              std::is_same_v<T, std::string> || requires { TypeOfCustom<T>::Get(); };
template <class E>
constexpr bool kHasTypeInfo<std::vector<E>> = kHasTypeInfo<E>;
template <class E>
constexpr bool kHasTypeInfo<std::optional<E>> = kHasTypeInfo<E>;
template <class V>
constexpr bool kHasTypeInfo<std::map<std::string, V>> = kHasTypeInfo<V>;
}  // namespace detail

/// A shared record or array written in content as its value: a mapping of fields or a list. Template copies get
/// a copy of their own. JSON sees it as a nullable holder of its element (`element`, `has`, `held`, `clear`, and
/// `emplace` where the element can be made), so null differs from an empty record or list.
template <class T>
struct TypeOfCustom<std::shared_ptr<T>> {
  static const TypeInfo& Get() {
    static const TypeInfo info = [] {
      TypeInfo t{Kind::Custom, "shared"};
      if constexpr (detail::kHasTypeInfo<T>) {
        t.element = &TypeOf<T>();
        t.has = [](const void* p) { return static_cast<bool>(*static_cast<const std::shared_ptr<T>*>(p)); };
        t.held = [](void* p) -> void* { return static_cast<std::shared_ptr<T>*>(p)->get(); };
        t.value = t.held;
        t.clear = [](void* p) { static_cast<std::shared_ptr<T>*>(p)->reset(); };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
          t.emplace = [](void* p) -> void* {
            auto& out = *static_cast<std::shared_ptr<T>*>(p);
            out = std::make_shared<T>();
            return out.get();
          };
      }
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.load = [](void* p, const Node& node, LoadContext& ctx) {
          auto& out = *static_cast<std::shared_ptr<T>*>(p);
          if (node.IsNull()) return out.reset();
          auto v = std::make_shared<T>();
          ctx.Read({&TypeOf<T>(), v.get()}, node);
          out = std::move(v);
        };
      if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
        t.assign = [](void* d, const void* s) {
          auto& src = *static_cast<const std::shared_ptr<T>*>(s);
          *static_cast<std::shared_ptr<T>*>(d) = src ? std::make_shared<T>(*src) : nullptr;
        };
      return t;
    }();
    return info;
  }
};

namespace detail {
/// Whether content can write a value of this type: records only when they have a description.
template <class T>
constexpr bool kContentWritable = true;
template <class T>
constexpr bool kContentWritable<std::shared_ptr<T>> = Describable<T>;
}  // namespace detail

// ---- payload kinds --------------------------------------------------------------------------------------------------
// A kind gives: `Val` (what readers get, empty = no value), `Static` (a reference's constant), `kHasInitial` (the
// variable loads a silent initial value), `kHasStatic` (references hold a constant), `kStaticInContent`,
// `kSettable` (SetValue / SetToNull for scene wiring), `FromStatic`, `Differs` (compare-and-cache) and `IsNull`.

namespace change {
/// ((d1² + d2²) + d3²) + d4² in 32-bit floats, each step rounded: no fused multiply-add.
inline float SquaredDistance(float d1, float d2, float d3, float d4) {
#pragma clang fp contract(off)
  float s = d1 * d1 + d2 * d2;
  s = s + d3 * d3;
  return s + d4 * d4;
}
/// Whether a new derived result differs from the cached one.
template <class T>
bool Differs(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return !(a == b);  // IEEE: NaN differs from everything, 0.0 equals -0.0
  } else if constexpr (std::is_same_v<T, Color>) {
    return SquaredDistance(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a) >= 9.99999944e-11f;
  } else if constexpr (std::is_same_v<T, Vec4>) {
    return SquaredDistance(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) >= 9.99999944e-11f;
  } else {
    return !(a == b);
  }
}
}  // namespace change

/// Plain values and text, held as an optional; content writes a constant and an initial value.
template <class T>
struct ValuePayload {
  using Type = T;
  using Val = std::optional<T>;
  using Static = T;
  static constexpr bool kHasInitial = true, kHasStatic = true, kStaticInContent = true, kSettable = true;
  static Val FromStatic(const Static& s) { return s; }
  static bool IsNull(const Val& v) { return !v; }
  static bool Differs(const Val& a, const Val& b) {
    if (a.has_value() != b.has_value()) return true;
    return a && change::Differs(*a, *b);
  }
};

/// A value with no initial value whose constant may itself be empty (the vanity slot's shape).
template <class T>
struct OptionalValuePayload : ValuePayload<T> {
  using Static = std::optional<T>;
  static constexpr bool kHasInitial = false;
  static std::optional<T> FromStatic(const Static& s) { return s; }
};

/// Records, messages and interfaces, shared by identity; null means no value.
template <class T>
struct RecordPayload {
  using Type = T;
  using Val = std::shared_ptr<T>;
  using Static = std::shared_ptr<T>;
  static constexpr bool kHasInitial = false, kHasStatic = true, kSettable = true;
  static constexpr bool kStaticInContent = Describable<T>;
  static Val FromStatic(const Static& s) { return s; }
  static bool IsNull(const Val& v) { return !v; }
  static bool Differs(const Val& a, const Val& b) { return a != b; }  // identity
};

/// Arrays, shared by identity; null differs from empty, and elements of records are shared handles.
template <class E>
struct ListPayload {
  using Element = E;
  using Type = std::vector<E>;
  using Val = std::shared_ptr<std::vector<E>>;
  using Static = std::shared_ptr<std::vector<E>>;
  static constexpr bool kHasInitial = false, kHasStatic = true, kSettable = true;
  static constexpr bool kStaticInContent = detail::kContentWritable<E>;
  static Val FromStatic(const Static& s) { return s; }
  static bool IsNull(const Val& v) { return !v; }
  static bool Differs(const Val& a, const Val& b) { return a != b; }  // identity, whatever the contents
};

/// Assets and engine objects, held weakly.
template <class T>
struct HandlePayload {
  using Type = T;
  using Val = Handle<T>;
  using Static = Handle<T>;
  static constexpr bool kHasInitial = false, kHasStatic = true, kStaticInContent = true, kSettable = true;
  static Val FromStatic(const Static& s) { return s; }
  static bool IsNull(const Val& v) { return !v; }
  static bool Differs(const Val& a, const Val& b) { return a.get() != b.get(); }
};

/// A callback without arguments. Readables of it add Invoke(); variables have no SetValue or SetToNull.
struct ActionPayload {
  using Type = std::function<void()>;
  using Val = std::function<void()>;
  using Static = std::function<void()>;
  static constexpr bool kHasInitial = false, kHasStatic = true, kStaticInContent = false, kSettable = false;
  static constexpr bool kCallable = true;
  static Val FromStatic(const Static& s) { return s; }
  static bool IsNull(const Val& v) { return !v; }
  static bool Differs(const Val&, const Val&) { return true; }  // callbacks have no identity to compare
};

// ---- readable bases -------------------------------------------------------------------------------------------------

/// The read-only face shared by stored variables and derived values: a reader cannot tell them apart.
template <class P, class Host>
class Readable : public Host, public IValueChangedEventProvider {
 public:
  using Payload = P;
  using Val = typename P::Val;
  virtual Val Value() = 0;
  /// The value where the readable holds it, without a copy (a shared record read so costs no counts); where it
  /// works its value out at each read, `scratch` takes it. Good until the readable next changes.
  virtual const Val& Read(Val& scratch) { return scratch = Value(); }

  /// Callback payloads: reads Value once and calls the callback when there is one.
  void Invoke()
    requires requires { P::kCallable; }
  {
    if (Val f = Value()) f();
  }
};

// ---- stored variables -----------------------------------------------------------------------------------------------

/// A variable: `Set` stores and always notifies; value payloads start from their initial value after loading,
/// without a notification.
template <class P, class Host>
class StoredVariable : public Readable<P, Host> {
 public:
  using Val = typename P::Val;
  using Static = typename P::Static;

  void Describe(Fields& f) override {
    if constexpr (P::kHasInitial) f("_hasInitialValue", hasInitialValue_)("_initialValue", initialValue_);
    if constexpr (P::kSettable) {
      f.Op("SetValue", &StoredVariable::SetValue);
      if constexpr (std::is_base_of_v<Component, Host>) f.Op("SetToNull", &StoredVariable::SetToNull);
    }
  }
  void OnAfterLoad() override {
    if constexpr (P::kHasInitial)
      if (hasInitialValue_) value_ = initialValue_;
  }

  Val Value() override { return value_; }
  const Val& Read(Val&) override { return value_; }
  virtual void Set(Val v) {
    value_ = std::move(v);
    OnChange.Invoke();
  }
  void SetValue(Static v)
    requires(P::kSettable)
  {
    Set(P::FromStatic(v));
  }
  void SetToNull()
    requires(P::kSettable && std::is_base_of_v<Component, Host>)
  {
    Set(Val{});
  }
  void Subscribe(IValueChangedListener* l) override { OnChange.Subscribe(l); }
  void Unsubscribe(IValueChangedListener* l) override { OnChange.Unsubscribe(l); }

  ValueChangedEvent OnChange;

 protected:
  bool hasInitialValue_ = true;
  Static initialValue_{};
  Val value_{};
};

// ---- references -----------------------------------------------------------------------------------------------------

/// The modes of every reference but one, saved by name.
enum class ReferenceMode : int32_t { None = 0, StaticValue = 1, GlobalVariable = 2, SceneVariable = 3 };
/// The modes of references without a constant, numbered apart: the match metadata reference.
enum class SourceReferenceMode : int32_t { None = 0, GlobalVariable = 1, SceneVariable = 2 };
}  // namespace tolva
TOLVA_ENUM_MEMBERS(tolva::ReferenceMode, None, StaticValue, GlobalVariable, SceneVariable);
TOLVA_ENUM_MEMBERS(tolva::SourceReferenceMode, None, GlobalVariable, SceneVariable);
namespace tolva {

/// The modes a payload's references save: the usual four, or those its payload names (`ReferenceModes`).
template <class P>
struct ModesOf {
  using type = ReferenceMode;
};
template <class P>
  requires requires { typename P::ReferenceModes; }
struct ModesOf<P> {
  using type = typename P::ReferenceModes;
};

/// A record whose references hold no constant and number their modes apart (the match metadata's shape).
template <class T>
struct SourceOnlyRecordPayload : RecordPayload<T> {
  using ReferenceModes = SourceReferenceMode;
};

/// Reads a value from nothing, a constant, a global readable or a scene readable, and passes subscriptions on.
/// A destroyed source reads as unassigned. In content: a constant (`3`, `[1, 2]`), `$Asset` (global), `@Path`
/// (scene), an inline derived value `{Class: {...}}`, or the full form `{_referenceMode: ..., ...}`.
template <class P, class Mode = typename ModesOf<P>::type>
class Reference : public IValueChangedEventProvider {
 public:
  using Val = typename P::Val;
  using Static = typename P::Static;
  using Global = Readable<P, Asset>;
  using Scene = Readable<P, Component>;
  static constexpr bool kHasStatic = P::kHasStatic && requires { Mode::StaticValue; };

  void Describe(Fields& f) {
    f("_referenceMode", mode_)("_globalSource", global_)("_sceneSource", scene_);
    if constexpr (kHasStatic && P::kStaticInContent) f("_staticValue", static_);
  }

  Val Value() const {
    if (mode_ == Mode::None) return Val{};
    if constexpr (kHasStatic)
      if (mode_ == Mode::StaticValue) return P::FromStatic(static_);
    if (mode_ == Mode::GlobalVariable) {
      Global* g = global_.get();
      return g ? g->Value() : Val{};
    }
    if (mode_ == Mode::SceneVariable) {
      Scene* s = scene_.get();
      return s ? s->Value() : Val{};
    }
    log::Error("Invalid reference mode");
    return Val{};
  }
  /// The value where its source holds it (`Readable::Read`), or in `scratch`: a read of a shared record held by a
  /// variable copies no handle. Good until the source next changes.
  const Val& Read(Val& scratch) const {
    if (mode_ == Mode::GlobalVariable)
      if (Global* g = global_.get()) return g->Read(scratch);
    if (mode_ == Mode::SceneVariable)
      if (Scene* s = scene_.get()) return s->Read(scratch);
    if constexpr (kHasStatic && std::is_same_v<Val, Static>)
      if (mode_ == Mode::StaticValue) return static_;
    return scratch = Value();
  }
  /// Attaches to the source the mode selects; nothing for a constant, an unset source or an invalid mode.
  void Subscribe(IValueChangedListener* l) override {
    if (mode_ == Mode::SceneVariable && scene_) scene_->Subscribe(l);
    if (mode_ == Mode::GlobalVariable && global_) global_->Subscribe(l);
  }
  /// Detaches from both sources, whatever the mode.
  void Unsubscribe(IValueChangedListener* l) override {
    if (global_) global_->Unsubscribe(l);
    if (scene_) scene_->Unsubscribe(l);
  }

  bool UseGlobalVariable() const { return mode_ == Mode::GlobalVariable; }
  bool UseSceneVariable() const { return mode_ == Mode::SceneVariable; }
  bool MissingGlobalVariable() const { return UseGlobalVariable() && !global_; }
  bool MissingSceneVariable() const { return UseSceneVariable() && !scene_; }

  // Set up from code (tests, tools); content sets these through Describe.
  void UseConstant(Static v)
    requires(kHasStatic)
  {
    mode_ = Mode::StaticValue;
    static_ = std::move(v);
  }
  void UseGlobal(Global* g) {
    mode_ = Mode::GlobalVariable;
    global_ = Handle<Global>(g);
  }
  void UseScene(Scene* s) {
    mode_ = Mode::SceneVariable;
    scene_ = Handle<Scene>(s);
  }
  void UseNothing() { mode_ = Mode::None; }
  /// Stores a raw mode number, valid or not.
  void SetModeNumber(int32_t n) { mode_ = static_cast<Mode>(n); }
  Mode GetMode() const { return mode_; }

  Mode mode_ = Mode::None;
  Handle<Global> global_;
  Handle<Scene> scene_;
  Static static_{};
};

/// Reads a reference from content: `$Asset`, `@Path`, `{DerivedClass: {...}}`, a constant, or the full form.
template <class R>
void LoadReference(void* p, const Node& node, LoadContext& ctx) {
  using P = typename R::Payload;
  auto& ref = *static_cast<R*>(p);
  if (node.IsNull()) return ref.UseNothing();
  bool full = node.IsMapping() && !node.entries.empty() && node.entries[0].first.starts_with("_");
  if (full) return ctx.ReadFields([&](Fields& f) { ref.Describe(f); }, node, "reference");
  bool inlineValue = node.IsMapping() && node.entries.size() == 1 && Registry::Get().Find(node.entries[0].first);
  if (node.IsScalar() && node.text.starts_with("$")) {
    ref.mode_ = R::ModeOf::GlobalVariable;
    ctx.Read({&TypeOf<decltype(ref.global_)>(), &ref.global_}, node);
  } else if (inlineValue || (node.IsScalar() && node.text.starts_with("@"))) {
    ref.mode_ = R::ModeOf::SceneVariable;
    ctx.Read({&TypeOf<decltype(ref.scene_)>(), &ref.scene_}, node);
  } else if constexpr (R::kHasStatic && P::kStaticInContent) {
    ref.mode_ = R::ModeOf::StaticValue;
    ctx.Read({&TypeOf<typename P::Static>(), &ref.static_}, node);
  } else {
    ctx.Error(node, "this reference takes $Asset, @Path or an inline derived value");
  }
}

/// A reference as a field type of its own, with its member name.
template <class P, class Mode = typename ModesOf<P>::type>
class NamedReference : public Reference<P, Mode> {
 public:
  using Payload = P;
  using ModeOf = Mode;
};

template <class R>
const TypeInfo& ReferenceTypeInfo(const char* name) {
  static const TypeInfo info = [&] {
    TypeInfo t{Kind::Record, name};
    t.describe = [](void* p, Fields& f) { static_cast<R*>(p)->Describe(f); };
    t.load = &LoadReference<R>;
    t.source = [](void* p) -> IValueChangedEventProvider* { return static_cast<R*>(p); };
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
/// Computes at the first read after a change and keeps a non-empty result until a source changes.
struct Lazy {};
}  // namespace policy

namespace detail {
/// Runs the view's release when its host ends: a component when destroyed, an asset when disabled. The release
/// reads the virtual EventSources, so it cannot run from a destructor.
template <class Base, bool kComponent = std::is_base_of_v<Component, Base>>
class ReleaseHook : public Base {
 public:
  void OnDestroy() override { Release(); }

 protected:
  virtual void Release() = 0;
};
template <class Base>
class ReleaseHook<Base, false> : public Base {
 public:
  void OnDisable() override { Release(); }

 protected:
  virtual void Release() = 0;
};
}  // namespace detail

/// A derived value: computes its value from its sources, which are the value sources its description lists
/// unless it names others. Subscribes to them at its first listener (a Compare view also at its first read) and
/// stays attached until it is destroyed (a scene value) or disabled (a global one). A failed subscription is
/// retried at the next use.
template <class P, class Host, class Policy = policy::Pass>
class View : public detail::ReleaseHook<Readable<P, Host>>, public IValueChangedListener {
 public:
  using Val = typename P::Val;
  static constexpr bool kCompare = std::is_same_v<Policy, policy::Compare>;
  static constexpr bool kLazy = std::is_same_v<Policy, policy::Lazy>;

  Val Value() override {
    if constexpr (kCompare) {
      if (!destroyed_) EnsureSubscribed();
      return cached_;
    } else if constexpr (kLazy) {
      if (P::IsNull(cached_)) cached_ = Compute();  // an empty result is not kept
      return cached_;
    } else {
      return Compute();
    }
  }
  /// A kept result where it stands; a pass-through value computes into `scratch`.
  const Val& Read(Val& scratch) override {
    if constexpr (kCompare) {
      if (!destroyed_) EnsureSubscribed();
      return cached_;
    } else if constexpr (kLazy) {
      if (P::IsNull(cached_)) cached_ = Compute();
      return cached_;
    } else {
      return scratch = Compute();
    }
  }
  void Subscribe(IValueChangedListener* l) override {
    if (!destroyed_) EnsureSubscribed();
    onChange_.Subscribe(l);
  }
  void Unsubscribe(IValueChangedListener* l) override { onChange_.Unsubscribe(l); }
  void OnValueChanged() final {
    if constexpr (kCompare) {
      Val next = Compute();
      if (!P::Differs(next, cached_)) return;
      cached_ = std::move(next);
    } else if constexpr (kLazy) {
      cached_ = Val{};
    }
    onChange_.Invoke();
  }
  /// Drops a kept result without telling anyone; the next read computes.
  void InvalidateCache()
    requires(kLazy)
  {
    cached_ = Val{};
  }
  bool SubscribedToSources() const { return subscribed_; }

 protected:
  /// What to follow: every described reference to a variable or a value. A value that follows something else
  /// (a system asset, the language) or not all of its references says so here. Read when attaching, and when
  /// releasing without having attached.
  virtual Sources EventSources() {
    return DescribedSources([this](Fields& f) { this->Describe(f); });
  }
  virtual Val Compute() = 0;
  ValueChangedEvent onChange_;

  void Release() override {
    if constexpr (std::is_base_of_v<Component, Host>) destroyed_ = true;
    std::vector<Held> held = std::move(held_);
    held_.clear();
    if (!subscribed_)
      for (auto* p : EventSources())
        if (p) held.push_back({p, p->ProviderLife()});
    subscribed_ = false;
    for (auto& h : held)
      if (h.life->alive) h.p->Unsubscribe(this);
  }

 private:
  struct Held {
    IValueChangedEventProvider* p;
    std::shared_ptr<LifeToken> life;  // a source may die first at scene unload
  };
  void EnsureSubscribed() {
    if (subscribed_) return;
    std::vector<Held> held;
    for (auto* p : EventSources())
      if (p) {
        p->Subscribe(this);
        held.push_back({p, p->ProviderLife()});
      }
    held_ = std::move(held);
    subscribed_ = true;  // only after every source took it
    if constexpr (kCompare) cached_ = Compute();
    if constexpr (kLazy) cached_ = Val{};  // a value read before attaching may be stale by now
  }

  bool subscribed_ = false;
  bool destroyed_ = false;
  std::vector<Held> held_;
  Val cached_{};
};

// ---- events ---------------------------------------------------------------------------------------------------------

/// A field name given at registration: `EventTrigger<P, "_offer">`.
template <size_t N>
struct FieldName {
  char text[N];
  constexpr FieldName(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

/// What an event of a payload carries: its optional value, or the bare value for events that cannot be empty.
template <class P, bool kBare>
using Carried = std::conditional_t<kBare, typename P::Type, typename P::Val>;

template <class P, bool kBare = false>
class TypedEvent : public GlobalGameEventOf<Carried<P, kBare>> {};

template <class P, bool kBare = false>
class TypedEventListener : public GameEventListenerOf<Carried<P, kBare>, TypedEvent<P, kBare>> {};

/// Raises its event with its reference's current value; the scene binds Invoke to a control. A bare event
/// cannot carry an empty value: the trigger then fails before anything is raised. `EventP` names the event's
/// payload where it differs from the reference's.
template <class P, FieldName kRefField, bool kBare = false, class EventP = P>
class EventTrigger : public Component {
 public:
  using Ref = NamedReference<P>;
  void Describe(Fields& f) override {
    f(kRefField.text, reference)("_event", event);
    f.Op("Invoke", &EventTrigger::Invoke);
  }
  void Invoke() {
    auto* e = event.get();
    if (!e) return log::Warn(std::string("an event trigger without an event: ") + object().Path());
    auto v = reference.Value();
    if constexpr (kBare) {
      if (P::IsNull(v)) throw std::logic_error(std::string("nothing to raise: ") + kRefField.text + " has no value");
      e->Invoke(*v);
    } else {
      e->Invoke(v);
    }
  }
  /// True where the event carries the bare value, so that an empty reference is an error.
  static constexpr bool kRefusesEmpty = kBare;
  Ref reference;
  Handle<TypedEvent<EventP, kBare>> event;
};

// ---- bindings -------------------------------------------------------------------------------------------------------

/// Copies a reference's value into a scene variable on enable and at every change. A wired binding writes the
/// target set in content and skips a missing or destroyed one; the others use the variable on their own object,
/// found at the first write.
template <class P, FieldName kSource, FieldName kTarget, bool kWired = true>
class VariableBinding : public Binding {
 public:
  using Target = StoredVariable<P, Component>;
  void Describe(Fields& f) override {
    f(kSource.text, source);
    if constexpr (kWired) f(kTarget.text, target);
  }
  void OnValueChanged() override {
    if constexpr (!kWired)
      if (!target && !target.Destroyed()) target = Handle<Target>(object().template Get<Target>());
    if (Target* t = target.get()) t->Set(source.Value());
  }

  NamedReference<P> source;
  Handle<Target> target;
};

}  // namespace tolva

// ---- one row per payload --------------------------------------------------------------------------------------------

/// Declares a payload's family with the usual field names ("_Int" for the trigger, "_sourceInt"/"_targetInt" for a
/// wired binding): TOLVA_PAYLOAD_ALIASES(Int, ::tolva::ValuePayload<int32_t>, ::tolva::policy::Compare,
/// ::tolva::policy::Compare). Register the classes that exist for it with the TOLVA_PAYLOAD_REGISTER_* macros.
#define TOLVA_PAYLOAD_ALIASES(Name, Kind, GlobalPolicy, ScenePolicy) \
  TOLVA_PAYLOAD_ROW(Name, Kind, GlobalPolicy, ScenePolicy, false, "_" #Name, "_source" #Name, "_target" #Name, true)

/// The same with the member's particulars: whether its event carries the bare value (and its trigger fails on an
/// empty reference), the trigger's reference field, the binding's source and target fields, and whether the
/// binding's target is wired in content (else found on its own object).
#define TOLVA_PAYLOAD_ROW(Name, Kind, GlobalPolicy, ScenePolicy, Bare, TriggerField, SourceField, TargetField, Wired) \
  namespace tolva {                                                                                                   \
  using Name##Payload = Kind;                                                                                         \
  using ReadableGlobal##Name = Readable<Kind, Asset>;                                                                 \
  using ReadableScene##Name = Readable<Kind, Component>;                                                              \
  using Name##GlobalVariable = StoredVariable<Kind, Asset>;                                                           \
  using Name##SceneVariable = StoredVariable<Kind, Component>;                                                        \
  using Name##Reference = NamedReference<Kind>;                                                                       \
  using Global##Name##ViewBase = View<Kind, Asset, GlobalPolicy>;                                                     \
  using Scene##Name##ViewBase = View<Kind, Component, ScenePolicy>;                                                   \
  using Name##Event = TypedEvent<Kind, Bare>;                                                                         \
  using Name##EventListener = TypedEventListener<Kind, Bare>;                                                         \
  using Name##EventTrigger = EventTrigger<Kind, TriggerField, Bare>;                                                  \
  using Name##VariableBinding = VariableBinding<Kind, SourceField, TargetField, Wired>;                               \
  template <>                                                                                                         \
  struct TypeOfCustom<NamedReference<Kind>> {                                                                         \
    static const TypeInfo& Get() { return ReferenceTypeInfo<NamedReference<Kind>>(#Name "Reference"); }               \
  };                                                                                                                  \
  }

/// One line for a record of the data model: declares and registers every member, all pass-through.
#define TOLVA_RECORD_PAYLOAD(Name, Type)                                                                  \
  TOLVA_PAYLOAD_ALIASES(Name, ::tolva::RecordPayload<Type>, ::tolva::policy::Pass, ::tolva::policy::Pass) \
  namespace tolva {                                                                                       \
  inline const bool tolva_record_payload_##Name = TOLVA_PAYLOAD_REGISTER_EXPR(Name);                      \
  }

/// One line for an array of records: `TOLVA_RECORD_LIST_PAYLOAD(TeamList, Team)`.
#define TOLVA_RECORD_LIST_PAYLOAD(Name, Element)                                                     \
  TOLVA_PAYLOAD_ALIASES(Name, ::tolva::ListPayload<std::shared_ptr<Element>>, ::tolva::policy::Pass, \
                        ::tolva::policy::Pass)                                                       \
  namespace tolva {                                                                                  \
  inline const bool tolva_record_payload_##Name = TOLVA_PAYLOAD_REGISTER_EXPR(Name);                 \
  }

#define TOLVA_PAYLOAD_VARIABLES_EXPR(Name)                                               \
  (::tolva::Registry::AddAsset<::tolva::Name##GlobalVariable>(#Name "GlobalVariable") && \
   ::tolva::Registry::AddComponent<::tolva::Name##SceneVariable>(#Name "SceneVariable"))
#define TOLVA_PAYLOAD_EVENTS_EXPR(Name)                                                    \
  (::tolva::Registry::AddAsset<::tolva::Name##Event>(#Name "Event") &&                     \
   ::tolva::Registry::AddComponent<::tolva::Name##EventListener>(#Name "EventListener") && \
   ::tolva::Registry::AddComponent<::tolva::Name##EventTrigger>(#Name "EventTrigger"))
#define TOLVA_PAYLOAD_BINDING_EXPR(Name) \
  ::tolva::Registry::AddComponent<::tolva::Name##VariableBinding>(#Name "VariableBinding")
#define TOLVA_PAYLOAD_REGISTER_EXPR(Name) \
  (TOLVA_PAYLOAD_VARIABLES_EXPR(Name) && TOLVA_PAYLOAD_EVENTS_EXPR(Name) && TOLVA_PAYLOAD_BINDING_EXPR(Name))

/// In one .cpp file: registers a payload's variables; its events, listener and trigger; its binding.
#define TOLVA_PAYLOAD_REGISTER_VARIABLES(Name) \
  [[maybe_unused]] static const bool tolva_payload_vars_##Name = TOLVA_PAYLOAD_VARIABLES_EXPR(Name)
#define TOLVA_PAYLOAD_REGISTER_EVENTS(Name) \
  [[maybe_unused]] static const bool tolva_payload_events_##Name = TOLVA_PAYLOAD_EVENTS_EXPR(Name)
/// Bindings exist for a few payloads only, so they are registered by the class name that content mounts:
/// TOLVA_PAYLOAD_REGISTER_BINDING(GearVariableBinding).
#define TOLVA_PAYLOAD_REGISTER_BINDING(Class)                        \
  [[maybe_unused]] static const bool tolva_payload_binding_##Class = \
      ::tolva::Registry::AddComponent<::tolva::Class>(#Class)
