/*
 * Turns what authors wire into a step, such as taps, callbacks and timers, into requests that
 * advance, end or skip the tutorial, or into presses of real buttons. `NextStep` and `EndSequence`
 * send a `TutorialNotification` whose action text names the request, so they need no pointer to
 * the controller, while `NextStepV3` calls the controller above it directly. The tap methods look
 * at the step's intro animations first and spend the tap on finishing them if they still run. The
 * waiting press and the match request are tasks held in members of the component.
 */
#include "features/tutorial/tutorial_actions.h"

#include "backend/endpoints.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "features/tutorial/tutorial_notifications.h"
#include "features/tutorial/tutorial_system.h"
#include "features/tutorial/tutorial_tracking.h"

namespace tolva {

namespace {

// The action is plain text, so a misspelt one still compiles. `sender` may be null, as
// `EndSequence` passes it.
void Notify(const char* action, Entity* sender) {
  TutorialNotification n;
  n.action = action;
  n.sender = sender;
  AppFacade::Instance().SendNotification(n);
}

/// The first button at or below `o`, depth first.
Button* FirstButton(Object& o) {
  // The object's own button wins; then each child's subtree is searched to its end before the next
  // sibling. No test for activity is made here.
  if (auto* b = o.Get<Button>()) return b;
  for (auto& c : o.Children())
    if (Button* b = FirstButton(*c)) return b;
  return nullptr;
}

}  // namespace

// Each op's name is a string of its own, so renaming a method in code does not change the name it
// is registered under. The cached step and the two tasks are left out, being run-time state.
void TutorialAction::Describe(Fields& f) {
  f("_tutorialCompleteEvent", _tutorialCompleteEvent)("_buttonToClickReference", _buttonToClickReference);
  f("_api", _api)("_tutorialSystem", _tutorialSystem)("buttonIndex", buttonIndex);
  f.Op("NextStep", &TutorialAction::NextStep).Op("NextStepIgnoring", &TutorialAction::NextStepIgnoring);
  f.Op("NextStepOffered", &TutorialAction::NextStepOffered);
  f.Op("NextStepV3", &TutorialAction::NextStepV3);
  f.Op("NextStepIfLevelupMessage", &TutorialAction::NextStepIfLevelupMessage);
  f.Op("EndSequence", &TutorialAction::EndSequence).Op("ShowMatchStartButton", &TutorialAction::ShowMatchStartButton);
  f.Op("SkipTutorial", &TutorialAction::SkipTutorial).Op("FinishTutorial", &TutorialAction::FinishTutorial);
  f.Op("DisableTutorial", &TutorialAction::DisableTutorial);
  f.Op("FinishTutorialMatch", &TutorialAction::FinishTutorialMatch).Op("ClickButton", &TutorialAction::ClickButton);
  f.Op("ClickButtonReference", &TutorialAction::ClickButtonReference);
  f.Op("ClickButtonDynamic", &TutorialAction::ClickButtonDynamic);
  f.Op("ClickUITrackingButton", &TutorialAction::ClickUITrackingButton);
}

TutorialStep* TutorialAction::Step() {
  // The search upwards runs again on each call as long as the handle is empty.
  if (!step_) step_ = object().GetInParent<TutorialStep>();
  return step_.get();
}

void TutorialAction::NextStep() {
  // Without a step above there is no intro to wait for, and the request goes out on the first tap.
  if (TutorialStep* s = Step(); s && !s->HasIntroAnimationCompleted()) {
    s->SkipIntroAnimation();
    return;
  }
  Notify("ShowNextStep", this);
}

void TutorialAction::NextStepOffered(Handle<Object> offer) {
  if (TutorialStep* s = Step(); s && !s->HasIntroAnimationCompleted()) {
    s->SkipIntroAnimation();
    return;
  }
  // A missing or hidden offer sends nothing.
  if (offer && offer->ActiveInHierarchy()) Notify("ShowNextStep", this);
}

void TutorialAction::NextStepV3() {
  TutorialStep* s = Step();
  if (!s) {
    log::Error("TutorialStep is null");
    return;
  }
  if (!s->HasIntroAnimationCompleted()) {
    s->SkipIntroAnimation();
    return;
  }
  // The step's own `Sequence` goes along as the key, so the controller can drop the request if
  // another sequence is current once the frame ends.
  if (TutorialController* c = object().GetInParent<TutorialController>()) c->ShowNextStep(s->Sequence);
}

void TutorialAction::NextStepIfLevelupMessage(model::Ptr<model::MessageData> message) {
  // A matching message still goes through `NextStep`, so it may do no more than finish the intro
  // animations.
  if (message && message->templateId == "LevelUp") NextStep();
}

void TutorialAction::EndSequence() { Notify("EndSequence", nullptr); }

void TutorialAction::ShowMatchStartButton() { Notify("ShowMatchStartButton", this); }

void TutorialAction::SkipTutorial() {
  if (_tutorialCompleteEvent) _tutorialCompleteEvent->Invoke();
}

void TutorialAction::DisableTutorial() {
  if (_tutorialSystem) _tutorialSystem->DisableNotifications();
}

void TutorialAction::FinishTutorialMatch() {
  // The lambda captures nothing and takes the component as a parameter: a coroutine copies its
  // parameters into its frame, whereas captures would stay in the lambda object, which is gone
  // when this method returns.
  auto body = [](TutorialAction* self) -> Task<void> {
    co_await self->send(self->_api, std::make_shared<backend::TutorialMatchFinishedRequest>());
  };
  finishing_ = body(this);
}

void TutorialAction::ClickButton(Handle<Button> button) {
  if (button) button->Click();
}

void TutorialAction::ClickButtonReference() {
  TutorialStep* s = Step();
  // The show count is taken at the time of asking, so the waiting press can tell this showing from
  // a later one: asked in showing 3, it is dropped once the count reads 4.
  pressing_ = PressWhenThere(s, s ? s->ShowCount() : 0);
}

Task<void> TutorialAction::PressWhenThere(Handle<TutorialStep> step, uint64_t showing) {
  Object* o = nullptr;
  // The lookup comes before the first wait, so a target that is already there is pressed without
  // waiting for the frame's end.
  while (!(o = _buttonToClickReference.Resolve())) {
    co_await wait::EndOfFrame{};
    // The step that asked for the press has gone, or shows anew: the press is not the player's any more.
    if (step.Destroyed() || (step && (!step->IsShown() || step->ShowCount() != showing))) co_return;
  }
  if (Button* b = FirstButton(*o)) b->Click();
}

void TutorialAction::ClickButtonDynamic(Handle<Object> parent) {
  if (!parent) return;
  // The child is looked up at each press, so children created after loading can be reached too.
  Object* child = NthChild(*parent, buttonIndex);
  if (!child) return;
  if (Button* b = FirstButton(*child)) b->Click();
}

void TutorialAction::ClickUITrackingButton(Handle<UITrackingTutorialDynamic> element) {
  if (element) element->ClickButton();
}

void Wait::Describe(Fields& f) {
  f("Seconds", Seconds, 1.f)("OnTimeElapsed", OnTimeElapsed)("NextStepWhenDone", NextStepWhenDone);
}

void Wait::Start() {
  timer_ = TweenSystem::Get().DelayedCall(this, Seconds, [this] {
    // Cleared before the callbacks run: `IsRunning` is then false for them, and a callback that
    // disables this component finds no timer to kill.
    timer_ = {};
    OnTimeElapsed.Invoke();
    if (NextStepWhenDone) Notify("ShowNextStep", this);
  });
}

void TutorialSetBool::Describe(Fields& f) {
  f("boolVariablesToSet", boolVariablesToSet);
  f.Op("SetBool", &TutorialSetBool::SetBool);
}

void TutorialSetBool::SetBool(bool value) {
  for (auto& v : boolVariablesToSet)
    if (v) v->Set(value);
}

void ButtonOnClickFromRectTransform::Describe(Fields& f) {
  f("_buttonRectTransform", _buttonRectTransform);
  f.Op("ClickButton", &ButtonOnClickFromRectTransform::ClickButton);
}

void ButtonOnClickFromRectTransform::ClickButton() {
  // Read at each press, so the press goes to whatever rectangle the reference holds at that
  // moment.
  Handle<Object> rect = _buttonRectTransform.Value();
  if (!rect) return;
  Button* b = rect->Get<Button>();
  if (!b) b = rect->GetInChildren<Button>();
  if (b) b->Click();
}

// The list also registers the two components whose code lies wholly in the header.
TOLVA_COMPONENT(TutorialAction);
TOLVA_COMPONENT(ButtonOnClickFromRectTransform);
TOLVA_COMPONENT(Wait);
TOLVA_COMPONENT(TutorialSetBool);
TOLVA_COMPONENT(TutorialTriggerGameEvent);
TOLVA_COMPONENT(TutorialOpenScreen);

}  // namespace tolva
