#pragma once
// The bridge from legacy modal notifications to the event-driven alert modals and infobox.
#include "framework/game_event.h"
#include "model/model_vars.h"
#include "shell/facade/notifications.h"

namespace tolva {

/// Turns legacy modal, dangerous-confirmation and infobox notifications into alert-modal and infobox events.
/// Wire it or `InfoboxMediator`, not both: each legacy infobox would show twice.
class LegacyAlertModalMediator : public ComponentMediator<LegacyAlertModalMediator> {
 public:
  static constexpr const char* kName = "LegacyAlertModalMediator";
  void Describe(Fields& f) override;
  void BeforeRegister() override;

  void OpenModal(OpenModalNotification& notification);
  void OpenErrorModal(OpenErrorModalNotification& notification) { OpenModal(notification); }
  void OpenInfoboxModal(OpenInfoboxNotification& notification);
  /// The warning modal; both its buttons close the warning look.
  void OpenDangerousModal(DangerousConfirmNotification& notification);
  void CloseModal(CloseModalNotification&) { Raise(_closeAlertModal); }
  void CloseErrorModal(CloseErrorModalNotification&) { Raise(_closeAlertModal); }

  Handle<AlertModalDataEvent> _openAlertModal;
  Handle<GlobalGameEvent> _closeAlertModal;
  Handle<AlertModalDataEvent> _openCTAModal;
  Handle<GlobalGameEvent> _closeCTAModal;
  Handle<AlertModalDataEvent> _openWarningModal;
  Handle<GlobalGameEvent> _closeWarningModal;
  Handle<InfoboxConfigEvent> _openInfobox;
  Handle<GlobalGameEvent> _closeInfobox;

 private:
  static void Raise(const Handle<GlobalGameEvent>& e) {
    if (GlobalGameEvent* g = e.get()) g->Invoke();
  }
};

}  // namespace tolva
