#pragma once
// The game-state document of backend answers and its parts. Each feature declares the parts it receives once,
// beside its own code, with the step at which each applies:
//
//   const StatePart<Ptr<model::League>> kLeague{"league", 275, [](auto& league, StateApply& a) { ... }};
//
// The document reads every declared part; `ApplyGameState` applies the present ones in the order of their steps.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
#include "model/inbox.h"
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

/// One member of the document, or (with an empty wire name) a step that reads what the parts before it left.
class StatePartBase {
 public:
  StatePartBase(std::string wire, int step);
  StatePartBase(const StatePartBase&) = delete;
  StatePartBase& operator=(const StatePartBase&) = delete;
  virtual ~StatePartBase();

  const std::string& Wire() const { return wire_; }
  int Step() const { return step_; }
  size_t Slot() const { return slot_; }

  virtual void Describe(Fields& f, FullGameState& gs) const = 0;
  virtual void Apply(FullGameState& gs, StateApply& a) const = 0;

 private:
  std::string wire_;
  int step_;
  size_t slot_;
};

/// Every declared part in the order of its steps. A second part on a taken step, or a wire name taken, throws.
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

/// A part of the wire of type `T` (a record, list or optional: empty means absent) and what applying it does.
template <class T>
class StatePart : public StatePartBase {
 public:
  using Step = std::function<void(T& value, StateApply& a)>;
  StatePart(std::string wire, int step, Step apply = nullptr)
      : StatePartBase(std::move(wire), step), apply_(std::move(apply)) {}

  void Describe(Fields& f, FullGameState& gs) const override { f(Wire().c_str(), gs[*this]); }
  void Apply(FullGameState& gs, StateApply& a) const override {
    if (apply_ && gs[*this]) apply_(gs[*this], a);
  }

 private:
  Step apply_;
};

/// A step between parts that is no member of the wire: it reads the document and what the parts before left.
class StateStep : public StatePartBase {
 public:
  using Step = std::function<void(FullGameState& gs, StateApply& a)>;
  StateStep(int step, Step apply) : StatePartBase("", step), apply_(std::move(apply)) {}
  void Describe(Fields&, FullGameState&) const override {}
  void Apply(FullGameState& gs, StateApply& a) const override { apply_(gs, a); }

 private:
  Step apply_;
};

/// Holds a value's listeners back from the first step to the last, so that they hear once when the parts
/// between have all been applied.
class StateHold {
 public:
  using Target = std::function<ValueChangedEvent*(StateApply& a)>;
  StateHold(int first, int last, Target target);
  StateHold(const StateHold&) = delete;
  StateHold& operator=(const StateHold&) = delete;
  ~StateHold();
  int first, last;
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
  /// Moments after which the state is fetched again, in the order the parts named them.
  std::vector<DateTime> deadlines;

  template <class T>
  T* Find(std::string_view name) const {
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
};

/// The step of a part that sets the variable of that name to the part's value.
template <class V>
auto SetsVariable(std::string name) {
  return [name = std::move(name)](auto& value, StateApply& a) { a.Set<V>(name, value); };
}
/// The step of a part that raises the event of that name with the part's value.
template <class E>
auto RaisesEvent(std::string name) {
  return [name = std::move(name)](auto& value, StateApply& a) { a.Raise<E>(name, value); };
}

/// Applies every present part in the order of the steps. The version is taken first; when a later step fails it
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
