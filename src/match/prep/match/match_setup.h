#pragma once
// What the plain match set-up screen and the match scene show around joining: whether a match is there, and the
// short notices of the match scene.
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/transitions.h"
#include "model/model_vars.h"

namespace tolva {

/// Shows a term raised on its event as a toast for a few seconds; a new one replaces the one on screen.
class MatchToastWI : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Show(const std::string& term);

  Handle<StringEvent> _showToastEvent;
  Handle<ToastTransition> _transition;
  Handle<Label> _text;
  float _seconds = 2.5f;

 private:
  InternalGameEventListenerOf<std::optional<std::string>> listener_;
};

}  // namespace tolva

namespace tolva {

/// True while a match is present.
class MatchPresent : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_match", _match); }
  MatchMetadataReference _match;

 protected:
  std::optional<bool> Compute() override { return _match.Value() != nullptr; }
};

}  // namespace tolva
