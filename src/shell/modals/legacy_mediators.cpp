#include "shell/modals/legacy_mediators.h"

namespace tolva {

TOLVA_COMPONENT(LegacyAlertModalMediator);

void LegacyAlertModalMediator::Describe(Fields& f) {
  f("_openAlertModal", _openAlertModal)("_closeAlertModal", _closeAlertModal)("_openCTAModal", _openCTAModal);
  f("_closeCTAModal", _closeCTAModal)("_openWarningModal", _openWarningModal);
  f("_closeWarningModal", _closeWarningModal)("_openInfobox", _openInfobox)("_closeInfobox", _closeInfobox);
}

void LegacyAlertModalMediator::BeforeRegister() {
  RegisterNotification(&LegacyAlertModalMediator::OpenDangerousModal);
  RegisterNotification(&LegacyAlertModalMediator::OpenModal);
  RegisterNotification(&LegacyAlertModalMediator::CloseModal);
  RegisterNotification(&LegacyAlertModalMediator::OpenErrorModal);
  RegisterNotification(&LegacyAlertModalMediator::CloseErrorModal);
  RegisterNotification(&LegacyAlertModalMediator::OpenInfoboxModal);
}

void LegacyAlertModalMediator::OpenModal(OpenModalNotification& notification) {
  if (auto* e = _openAlertModal.get()) e->Invoke(notification.ConvertToAlertModalData());
}

void LegacyAlertModalMediator::OpenInfoboxModal(OpenInfoboxNotification& notification) {
  if (auto* e = _openInfobox.get()) e->Invoke(notification.ConvertToInfoboxConfig());
}

void LegacyAlertModalMediator::OpenDangerousModal(DangerousConfirmNotification& notification) {
  // The warning look has its own close event; the standard one would leave this dialog up.
  Handle<GlobalGameEvent> close = _closeWarningModal;
  auto data = notification.ConvertToAlertModalData([close] { Raise(close); });
  if (auto* e = _openWarningModal.get()) e->Invoke(data);
}

}  // namespace tolva
