/*
 * Converts a legacy button into an alert-modal button whose response object keeps its own copy of
 * the callback; a press with an empty callback only logs a warning.
 */
#include "shell/facade/legacy_requests.h"

#include "framework/log_utils.h"

namespace tolva {

void ModalButtonDefinition::LegacyAlertModalResponse::OnButtonPressed() {
  if (!legacyCallback) return LogUtils::LogWarning("Legacy Modal button does not have callback");
  legacyCallback();
}

AlertModalButton ModalButtonDefinition::ConvertToAlertModalButton() const {
  AlertModalButton b;
  b.buttonStyle = AlertModalButton::ModalButtonStyle::Normal;
  b.buttonText = model::MessageText::FromRawString(buttonText);
  b.modalResponse = std::make_shared<LegacyAlertModalResponse>(callback);
  return b;
}

}  // namespace tolva
