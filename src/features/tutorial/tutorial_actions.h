#pragma once
// The small components that authors put in a step and wire to buttons and callbacks: advancing the tutorial,
// pressing a real button for the player, timers, flags and events; and the value conditions.
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/component.h"
#include "features/tutorial/tutorial_controller.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/image_values.h"
#include "framework/request_sender.h"
#include "model/inbox.h"
#include "model/record.h"

namespace tolva {

class Button;
class TutorialStep;
class TutorialSystem;
class UITrackingTutorialDynamic;

/// Advances, ends or skips the tutorial, and presses buttons for the player.
class TutorialAction : public Component {
 public:
  void Describe(Fields& f) override;
  /// The first tap finishes the step's intro animations; the next advances the current sequence.
  void NextStep();
  void NextStepIgnoring(int32_t) { NextStep(); }
  /// A tap on the guide: the first finishes the step's intro animations; the next advances where the guide offers
  /// to go on (`offer`, her Next, shown), and otherwise leaves the step to the action it asks for.
  void NextStepOffered(Handle<Object> offer);
  /// The same, straight to the controller above, for the action's own step.
  void NextStepV3();
  void NextStepIfLevelupMessage(model::Ptr<model::MessageData> message);
  void EndSequence();
  void ShowMatchStartButton();
  void SkipTutorial();
  void FinishTutorial() { SkipTutorial(); }
  void DisableTutorial();
  void FinishTutorialMatch();
  void ClickButton(Handle<Button> button);
  /// Presses the referenced button once it exists, unless the step that asked has been hidden meanwhile.
  void ClickButtonReference();
  /// Presses the first button at or below the parent's child `buttonIndex` (1-based).
  void ClickButtonDynamic(Handle<Object> parent);
  void ClickUITrackingButton(Handle<UITrackingTutorialDynamic> element);
  /// The step this action belongs to: on its object or above.
  TutorialStep* Step();

  Handle<GlobalGameEvent> _tutorialCompleteEvent;
  TutorialTarget _buttonToClickReference;
  Handle<backend::TolvaAPI> _api;
  Handle<TutorialSystem> _tutorialSystem;
  int32_t buttonIndex = 0;
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> PressWhenThere(Handle<TutorialStep> step, uint64_t showing);
  Task<void> pressing_;
  Task<void> finishing_;
  Handle<TutorialStep> step_;
};

/// Runs `OnTimeElapsed` `Seconds` after it first starts (once in its life) and may advance the tutorial then.
/// Disabling it stops the timer for good.
class Wait : public Component {
 public:
  void Describe(Fields& f) override;
  void Start() override;
  void OnDisable() override { timer_.Kill(); }
  bool IsRunning() const { return timer_.IsPlaying(); }
  float Seconds = 1;
  Callbacks OnTimeElapsed;
  bool NextStepWhenDone = false;

 private:
  Tween timer_;
};

/// Sets every listed flag to the value given.
class TutorialSetBool : public Component {
 public:
  void Describe(Fields& f) override;
  void SetBool(bool value);
  std::vector<Handle<BoolGlobalVariable>> boolVariablesToSet;
};

/// Raises its event each time it is enabled (each time its step shows).
class TutorialTriggerGameEvent : public Component {
 public:
  void Describe(Fields& f) override { f.Required("_gameEvent", _gameEvent); }
  void OnEnable() override { _gameEvent->Invoke(); }
  Handle<GlobalGameEvent> _gameEvent;
};

/// Presses, for the player, the button of the rectangle a reference holds: its own, else the first below it.
class ButtonOnClickFromRectTransform : public Component {
 public:
  void Describe(Fields& f) override;
  void ClickButton();
  RectTransformReference _buttonRectTransform;
};

/// Marks an object that opens a screen in the tutorial; it has no behaviour.
class TutorialOpenScreen : public Component {};

/// Conditions on a value: `IsAlwaysTrue` when they check nothing.
struct BoolCondition {
  void Describe(Fields& f) { f("_checksValue", _checksValue)("_mustBeTrue", _mustBeTrue); }
  bool IsAlwaysTrue() const { return !_checksValue; }
  bool Matches(bool v) const { return !_checksValue || v == _mustBeTrue; }
  bool _checksValue = false, _mustBeTrue = false;
};
template <class T>
struct RangeCondition {
  void Describe(Fields& f) {
    f("_hasMinValue", _hasMinValue)("_minValue", _minValue)("_hasMaxValue", _hasMaxValue)("_maxValue", _maxValue);
  }
  bool IsAlwaysTrue() const { return !_hasMinValue && !_hasMaxValue; }
  bool Matches(T v) const { return !(_hasMinValue && v < _minValue) && !(_hasMaxValue && v > _maxValue); }
  bool _hasMinValue = false;
  T _minValue{};
  bool _hasMaxValue = false;
  T _maxValue{};
};
using IntCondition = RangeCondition<int32_t>;
using FloatCondition = RangeCondition<float>;
struct StringCondition {
  void Describe(Fields& f) {
    f("_mustBe", _mustBe)("_mustBeValue", _mustBeValue)("_mustNotBe", _mustNotBe)("_mustNotBeValue", _mustNotBeValue);
  }
  bool IsAlwaysTrue() const { return !_mustBe && !_mustNotBe; }
  /// A missing string equals only a missing string.
  bool Matches(const std::optional<std::string>& v) const {
    return !(_mustBe && v != _mustBeValue) && !(_mustNotBe && v == _mustNotBeValue);
  }
  bool _mustBe = false;
  std::optional<std::string> _mustBeValue;
  bool _mustNotBe = false;
  std::optional<std::string> _mustNotBeValue;
};

}  // namespace tolva
