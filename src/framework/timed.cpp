/*
 * Runs callback lists when a raised event finds its condition true or when an interval has run
 * out. The listener subscribes on enable, and a raise reaches Invoke, which has Holds read the
 * chosen pair of references at that moment. The trigger polls a clock in Update and measures from
 * lastTriggerTime_.
 */
#include "framework/timed.h"
#include "engine/core/enum_members.h"

#include <string>

#include "engine/core/scheduler.h"
#include "engine/scene/registry.h"

using CEL = tolva::ConditionalEventListener;
TOLVA_ENUM_MEMBERS(CEL::ConditionType, None, Bool, Int, Float, String);
TOLVA_ENUM_MEMBERS(CEL::BoolOperator, Equal, NotEqual);
TOLVA_ENUM_MEMBERS(CEL::NumberOperator, Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual);
TOLVA_ENUM_MEMBERS(CEL::StringOperator, Equal, NotEqual, Contains, IsContainedIn);

namespace tolva {

void ConditionalEventListener::Describe(Fields& f) {
  f("Event", Event)("Response", Response)("_type", type);
  f("_boolA", boolA)("_intA", intA)("_floatA", floatA)("_stringA", stringA);
  f("_boolOperator", boolOperator)("_intOperator", intOperator)("_floatOperator", floatOperator);
  f("_stringOperator", stringOperator);
  f("_boolB", boolB)("_intB", intB)("_floatB", floatB)("_stringB", stringB);
}

void ConditionalEventListener::OnEnable() {
  if (auto* e = Event.get()) e->Subscribe(this);
}

// The handle is read again here, so Event must still be the one subscribed to in OnEnable for that
// subscription to end.
void ConditionalEventListener::OnDisable() {
  if (auto* e = Event.get()) e->Unsubscribe(this);
}

void ConditionalEventListener::Invoke() {
  if (Holds()) Response.Invoke();
}

namespace {
// Two absent values count as equal, and one absent value as different. The ordering operators need
// both present, so two absent values satisfy Equal but not GreaterOrEqual.
template <class T>
bool Compare(const std::optional<T>& a, const std::optional<T>& b, CEL::NumberOperator op, const char* what) {
  using Op = CEL::NumberOperator;
  switch (op) {
    case Op::Equal: return a == b;
    case Op::NotEqual: return a != b;
    case Op::Greater: return a && b && *a > *b;
    case Op::Less: return a && b && *a < *b;
    case Op::GreaterOrEqual: return a && b && *a >= *b;
    case Op::LessOrEqual: return a && b && *a <= *b;
  }
  log::Error(std::string("Unknown ") + what + " Operator:" + std::to_string(static_cast<int32_t>(op)));
  return true;
}

bool CompareText(const std::optional<std::string>& a, const std::optional<std::string>& b, CEL::StringOperator op) {
  using Op = CEL::StringOperator;
  switch (op) {
    case Op::Equal: return a == b;
    case Op::NotEqual: return a != b;
    // Case matters, and an empty b is found in any present a. With a "gold_pack" and b "pack",
    // find gives 5, so Contains holds and IsContainedIn does not.
    case Op::Contains: return a && b && a->find(*b) != std::string::npos;
    case Op::IsContainedIn: return a && b && b->find(*a) != std::string::npos;
  }
  log::Error("Unknown String Operator:" + std::to_string(static_cast<int32_t>(op)));
  return true;
}
}  // namespace

bool ConditionalEventListener::Holds() {
  switch (type) {
    case ConditionType::None: return true;
    case ConditionType::Bool:
      if (boolOperator == BoolOperator::Equal) return boolA.Value() == boolB.Value();
      if (boolOperator == BoolOperator::NotEqual) return boolA.Value() != boolB.Value();
      log::Error("Unknown Bool Operator:" + std::to_string(static_cast<int32_t>(boolOperator)));
      return true;
    case ConditionType::Int: return Compare(intA.Value(), intB.Value(), intOperator, "Int");
    case ConditionType::Float: return Compare(floatA.Value(), floatB.Value(), floatOperator, "Float");
    case ConditionType::String: return CompareText(stringA.Value(), stringB.Value(), stringOperator);
  }
  log::Error("Unknown Condition Type:" + std::to_string(static_cast<int32_t>(type)));
  return true;
}

void TimedTrigger::Describe(Fields& f) {
  f("_delayBetweenTicks", delayBetweenTicks)("_unscaledTime", unscaledTime)("_resetOnEnable", resetOnEnable);
  f("_onTick", onTick);
}

void TimedTrigger::OnEnable() {
  WantUpdates(true);
  // Without the reset, time spent disabled counts: an interval that ran out meanwhile ticks on the
  // first update after a re-enable.
  if (resetOnEnable) lastTriggerTime_ = CurrentTime();
}

double TimedTrigger::CurrentTime() const { return unscaledTime ? CurrentRealTime() : CurrentGameTime(); }

void TimedTrigger::Update(float) {
  double now = CurrentTime();
  // With a delay of 2 and a last tick at 10, an update at 11.9 waits and one at 12.05 ticks; the
  // next is due at 14.05, not 14. A long frame gives one tick, with no catching up.
  if (delayBetweenTicks.Value().value_or(1.f) > now - lastTriggerTime_) return;
  lastTriggerTime_ = now;
  onTick.Invoke();
}

TOLVA_COMPONENT(ConditionalEventListener);
TOLVA_COMPONENT(TimedTrigger);

}  // namespace tolva
