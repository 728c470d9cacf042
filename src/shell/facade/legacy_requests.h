#pragma once
// The link of an infobox, the extra button of a legacy infobox request, and the button of a legacy modal request
// with its conversion into an alert-modal button: records the notifications carry, so they sit with them.
#include <functional>
#include <memory>
#include <string>

#include "variables/alert_modal.h"
#include "variables/navigation_ids.h"

namespace tolva {

/// Where an infobox's link leads: a screen, else a callback. `loca` is the caption's localisation key.
struct InfoboxRedirect {
  std::string loca;
  Handle<NavigationScreen> screen;
  std::function<void()> onClick;
};

/// The extra button of a legacy infobox request; a locked one is not shown.
struct InfoboxCustomButtonConfig {
  std::string captionLocaKey;
  std::function<void()> onClick;
  bool locked = false;
};

/// A button of a legacy modal request: a caption shown as written and what a press does.
struct ModalButtonDefinition {
  /// Runs the legacy callback; it does not close the modal (a callback that wants that closes it itself).
  class LegacyAlertModalResponse : public AlertModalButton::AlertModalResponseHandler {
   public:
    explicit LegacyAlertModalResponse(std::function<void()> callback) : legacyCallback(std::move(callback)) {}
    void OnButtonPressed() override;
    std::function<void()> legacyCallback;
  };

  std::string buttonText;
  std::function<void()> callback;

  /// A `Normal` button captioned by the literal `buttonText`, whose press runs `callback`.
  AlertModalButton ConvertToAlertModalButton() const;
};

}  // namespace tolva
