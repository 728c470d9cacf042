#pragma once
// The game-state document of backend answers and its parts. Each feature declares the parts it receives once,
// beside its own code, with its place in the apply order and the receivers it looks up:
//
//   const StatePart<Ptr<model::League>> kLeague{"league", [](auto& league, StateApply& a) { ... }};
//
// The document reads every declared part; `ApplyGameState` applies the present ones phase by phase, each after the
// parts it names.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/runtime.h"
#include "engine/services/settings.h"
#include "framework/basic_payloads.h"
#include "framework/time_payloads.h"
#include "model/account.h"
#include "model/competition.h"
#include "model/effects.h"
#include "model/house.h"
#include "model/items.h"
#include "model/match.h"
#include "model/progress.h"
#include "variables/match_enums.h"
#include "variables/state_rows.h"

namespace tolva::backend {

using model::Ptr;
using model::RefArray;

class FullGameState;
class StateApply;
template <class T>
class StatePart;

/// The phases of the apply order, in their order. A part that says none applies in `Game`.
enum class StatePhase {
  Account,    // who plays: the user, then the session
  OwnTeam,    // the own team and what is shown with it; `$OwnTeam`'s listeners hear once, at the phase's end
  Game,       // the club, tutorial, unlocks, videos, league, match and collections
  Deadlines,  // the timers, which take the deadlines every part before has left
  Features,   // the features switched on
  Addresses,  // the content addresses, last
};

/// An asset a part looks up by name (`a.Set<V>("Name", ...)`, `a.Find<V>("Name")`). The content check fails on a
/// receiver that content has no asset of, unless it is optional (a receiver waiting for a later feature).
struct StateReceiver {
  std::string name;
  std::type_index type;
  bool optional = false;
  bool (*fits)(const Entity*) = nullptr;
};
/// A receiver that content gives.
template <class V>
StateReceiver Receives(std::string name) {
  return {std::move(name), typeid(V), false, [](const Entity* e) { return dynamic_cast<const V*>(e) != nullptr; }};
}
/// A receiver that content may lack: the part skips what it would take.
template <class V>
StateReceiver MayReceive(std::string name) {
  StateReceiver r = Receives<V>(std::move(name));
  r.optional = true;
  return r;
}

/// Where a part stands: its phase, the parts of that phase or an earlier one that apply before it (by name), and
/// the receivers it looks up (those of `SetsVariable` and `RaisesEvent` come with them).
struct StatePlace {
  StatePhase phase = StatePhase::Game;
  std::vector<std::string> after = {};
  std::vector<StateReceiver> receives = {};
};

/// One member of the document, or (with `wire` false) a step of that name that reads what the parts before it
/// left.
class StatePartBase {
 public:
  StatePartBase(std::string name, bool wire, StatePlace place, std::source_location at);
  StatePartBase(const StatePartBase&) = delete;
  StatePartBase& operator=(const StatePartBase&) = delete;
  virtual ~StatePartBase();

  /// The member of the document; empty for a step.
  const std::string& Wire() const { return wire_ ? name_ : kNoWire; }
  /// What `after` names it by: its wire name, or a step's own.
  const std::string& Name() const { return name_; }
  const StatePlace& Place() const { return place_; }
  /// "file:line" of the declaration.
  const std::string& Where() const { return where_; }
  size_t Slot() const { return slot_; }
  /// The receiver of that name that the part declares, when it declares it with that class.
  const StateReceiver* Receiver(std::string_view name, std::type_index type) const;

  virtual void Describe(Fields& f, FullGameState& gs) const = 0;
  virtual void Apply(FullGameState& gs, StateApply& a) const = 0;

 private:
  static const std::string kNoWire;
  std::string name_;
  bool wire_;
  StatePlace place_;
  std::string where_;
  size_t slot_;
};

/// Every declared part in the apply order: phase by phase, each part after those it names, and otherwise by name.
/// A name taken twice, an `after` that names no part or one of a later phase, and a cycle of `after`s throw.
const std::vector<const StatePartBase*>& StateParts();

/// Every part optional: a present part replaces what the client holds, an absent one leaves it alone.
class FullGameState {
 public:
  FullGameState();
  std::optional<std::string> stateVersion;

  void Describe(Fields& f);
  /// The part's value, empty (null) when absent.
  template <class T>
  T& operator[](const StatePart<T>& part);
  template <class T>
  const T& operator[](const StatePart<T>& part) const;

  /// The document with every part absent.
  static const Ptr<FullGameState>& Empty();

 private:
  std::vector<std::any> slots_;
};

/// The apply of `SetsVariable` and `RaisesEvent`: one receiver, which the part declares by taking it.
template <class F>
struct ReceivingStep {
  F apply;
  StateReceiver receiver;
  template <class T>
  void operator()(T& value, StateApply& a) const {
    apply(value, a);
  }
};

/// A part of the wire of type `T` (a record, list or optional: empty means absent) and what applying it does.
template <class T>
class StatePart : public StatePartBase {
 public:
  using Step = std::function<void(T& value, StateApply& a)>;
  StatePart(std::string wire, StatePlace place = {}, std::source_location at = std::source_location::current())
      : StatePartBase(std::move(wire), true, std::move(place), at) {}
  template <class F>
    requires std::is_invocable_v<const F&, T&, StateApply&>
  StatePart(std::string wire, F apply, std::source_location at = std::source_location::current())
      : StatePart(std::move(wire), StatePlace{}, std::move(apply), at) {}
  template <class F>
    requires std::is_invocable_v<const F&, T&, StateApply&>
  StatePart(std::string wire, StatePlace place, F apply, std::source_location at = std::source_location::current())
      : StatePartBase(std::move(wire), true, Taking(std::move(place), apply), at), apply_(std::move(apply)) {}

  void Describe(Fields& f, FullGameState& gs) const override { f(Wire().c_str(), gs[*this]); }
  void Apply(FullGameState& gs, StateApply& a) const override {
    if (apply_ && gs[*this]) apply_(gs[*this], a);
  }

 private:
  template <class F>
  static StatePlace Taking(StatePlace place, const F& apply) {
    if constexpr (requires { apply.receiver; }) place.receives.push_back(apply.receiver);
    return place;
  }
  Step apply_;
};

/// A step between parts that is no member of the wire: it reads the document and what the parts before left.
class StateStep : public StatePartBase {
 public:
  using Step = std::function<void(FullGameState& gs, StateApply& a)>;
  StateStep(std::string name, StatePlace place, Step apply, std::source_location at = std::source_location::current())
      : StatePartBase(std::move(name), false, std::move(place), at), apply_(std::move(apply)) {}
  void Describe(Fields&, FullGameState&) const override {}
  void Apply(FullGameState& gs, StateApply& a) const override { apply_(gs, a); }

 private:
  Step apply_;
};

/// Holds a value's listeners back over one phase, so that they hear once when its parts have all been applied.
class StateHold {
 public:
  using Target = std::function<ValueChangedEvent*(StateApply& a)>;
  StateHold(StatePhase phase, Target target);
  StateHold(const StateHold&) = delete;
  StateHold& operator=(const StateHold&) = delete;
  ~StateHold();
  StatePhase phase;
  Target target;
};

/// A call that code outside content gives the parts (a system's method): typed by its declaration.
template <class Signature>
struct StateHook {
  const char* name;
};

/// Where the parts find their receivers: entities given by name, else the current runtime's asset of that name;
/// and the hooks that systems give. A part whose receiver is missing skips it.
class StateReceivers {
 public:
  void Give(std::string name, Entity& receiver) { given_[std::move(name)] = Handle<Entity>(&receiver); }
  template <class T>
  T* Find(std::string_view name) const {
    if (auto it = given_.find(std::string(name)); it != given_.end()) return dynamic_cast<T*>(it->second.get());
    if (!Runtime::HasCurrent()) return nullptr;
    return Runtime::Current().assets().Find<T>(name);
  }
  template <class Signature>
  void Hook(const StateHook<Signature>& hook, std::function<Signature> call) {
    if (call)
      hooks_[hook.name] = std::move(call);
    else
      hooks_.erase(hook.name);
  }
  template <class Signature>
  const std::function<Signature>* FindHook(const StateHook<Signature>& hook) const {
    auto it = hooks_.find(hook.name);
    return it == hooks_.end() ? nullptr : std::any_cast<std::function<Signature>>(&it->second);
  }
  /// The device's settings, where parts keep what the next start reads.
  Settings* settings = nullptr;

 private:
  std::unordered_map<std::string, Handle<Entity>> given_;
  std::unordered_map<std::string, std::any> hooks_;
};

/// What an applying part sees: the whole document, its receivers, and the deadlines that the parts leave
/// for the timers.
class StateApply {
 public:
  StateApply(FullGameState& gs, const StateReceivers& r) : doc(gs), receivers(r) {}
  FullGameState& doc;
  const StateReceivers& receivers;
  /// The part being applied, which may look up only the receivers it declares.
  const StatePartBase* applying = nullptr;
  /// Moments after which the state is fetched again, in the order the parts named them.
  std::vector<DateTime> deadlines;

  /// The receiver of that name; a part that looks up one it does not declare is a fault of its code, and throws.
  template <class T>
  T* Find(std::string_view name) const {
    if (applying && !applying->Receiver(name, typeid(T))) Undeclared(name);
    return receivers.Find<T>(name);
  }
  /// Sets the variable of that name, when there is one.
  template <class V, class T>
  void Set(std::string_view name, const T& value) const {
    if (auto* v = Find<V>(name)) v->Set(value);
  }
  /// Raises the event of that name, when there is one.
  template <class E, class T>
  void Raise(std::string_view name, const T& value) const {
    if (auto* e = Find<E>(name)) e->Invoke(value);
  }
  template <class Signature, class... Args>
  void Call(const StateHook<Signature>& hook, Args&&... args) const {
    if (auto* call = receivers.FindHook(hook)) (*call)(std::forward<Args>(args)...);
  }
  Settings* settings() const { return receivers.settings; }
  /// The current time: the server's (`ServerTime`) when it has a value, otherwise the device's.
  Ticks Now() const;
  /// A deadline in Unix milliseconds; one outside the calendar is dropped.
  void DueAtTimestamp(int64_t unixMs);

 private:
  [[noreturn]] void Undeclared(std::string_view name) const;
};

/// The step of a part that sets the variable of that name to the part's value.
template <class V>
auto SetsVariable(std::string name) {
  auto apply = [name](auto& value, StateApply& a) { a.Set<V>(name, value); };
  return ReceivingStep<decltype(apply)>{std::move(apply), Receives<V>(std::move(name))};
}
/// The step of a part that raises the event of that name with the part's value.
template <class E>
auto RaisesEvent(std::string name) {
  auto apply = [name](auto& value, StateApply& a) { a.Raise<E>(name, value); };
  return ReceivingStep<decltype(apply)>{std::move(apply), Receives<E>(std::move(name))};
}

/// Applies every present part in the apply order. The version is taken first; when a later step fails it
/// is forgotten again and the failure passes on.
void ApplyGameState(FullGameState& gs, const StateReceivers& r, std::optional<std::string>& stateVersion);

template <class T>
T& FullGameState::operator[](const StatePart<T>& part) {
  if (part.Slot() >= slots_.size()) slots_.resize(part.Slot() + 1);
  std::any& slot = slots_[part.Slot()];
  if (!slot.has_value()) slot = T{};
  return std::any_cast<T&>(slot);
}
template <class T>
const T& FullGameState::operator[](const StatePart<T>& part) const {
  static const T none{};
  if (part.Slot() >= slots_.size() || !slots_[part.Slot()].has_value()) return none;
  return std::any_cast<const T&>(slots_[part.Slot()]);
}

}  // namespace tolva::backend
