/*
 * Shows one toast at a time while enabled: a term raised on the event sets the label, plays the
 * transition in and books its play-out `_seconds` later.
 */
#include "match/prep/match/match_setup.h"

#include "engine/anim/tween.h"

namespace tolva {

void MatchToastWI::Describe(Fields& f) {
  f.Required("_showToastEvent", _showToastEvent)("_transition", _transition)("_text", _text)("_seconds", _seconds);
  f.Op("Show", &MatchToastWI::Show);
}

void MatchToastWI::OnEnable() {
  listener_.handler = [this](const std::optional<std::string>& term) {
    if (term) Show(*term);
  };
  _showToastEvent->Subscribe(&listener_);
}

void MatchToastWI::OnDisable() {
  _showToastEvent->Unsubscribe(&listener_);
  TweenSystem::Get().StopOwner(this);
}

void MatchToastWI::Show(const std::string& term) {
  if (Label* l = _text.get()) l->SetTerm(term);
  ToastTransition* t = _transition.get();
  if (!t) return;
  auto& tweens = TweenSystem::Get();
  // Cancels the play-out booked by the previous toast, which would hide this one early: with 2.5
  // seconds, a toast raised at 2.0 stays until 4.5.
  tweens.StopOwner(this);
  t->PlayIn();
  Handle<ToastTransition> h(t);
  tweens.DelayedCall(this, _seconds, [h] {
    if (h) h->PlayOut();
  });
}

TOLVA_COMPONENT(MatchToastWI);
TOLVA_COMPONENT(MatchPresent);

}  // namespace tolva
