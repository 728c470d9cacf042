#pragma once
// A listener whose response runs only while a comparison of two references holds, and a trigger that ticks.
#include <cstdint>

#include "engine/scene/callbacks.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"

namespace tolva {

/// Listens to a payload-less event while enabled; runs `Response` only when its condition holds at the raise.
/// An operator or type outside its enumeration logs an error and lets the response run.
class ConditionalEventListener : public Component, public IGameEventListener {
 public:
  enum class ConditionType : int32_t { None, Bool, Int, Float, String };
  enum class BoolOperator : int32_t { Equal, NotEqual };
  enum class NumberOperator : int32_t { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };
  enum class StringOperator : int32_t { Equal, NotEqual, Contains, IsContainedIn };

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Invoke() override;
  bool Holds();

  Handle<GlobalGameEvent> Event;
  Callbacks Response;
  ConditionType type = ConditionType::None;
  BoolReference boolA, boolB;
  IntReference intA, intB;
  FloatReference floatA, floatB;
  StringReference stringA, stringB;
  BoolOperator boolOperator = BoolOperator::Equal;
  NumberOperator intOperator = NumberOperator::Equal, floatOperator = NumberOperator::Equal;
  StringOperator stringOperator = StringOperator::Equal;
};

/// Runs `_onTick` every `_delayBetweenTicks` seconds (1 without a value) while enabled, measured from the frame
/// that fired.
class TimedTrigger : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void Start() override { lastTriggerTime_ = CurrentTime(); }
  void Update(float dt) override;

  FloatReference delayBetweenTicks;
  bool unscaledTime = true;
  bool resetOnEnable = false;
  Callbacks onTick;

 private:
  double CurrentTime() const;
  double lastTriggerTime_ = 0;
};

}  // namespace tolva
