/*
 * Builds the data of alert modals and infoboxes from the legacy notifications that ask for them.
 * Each conversion is const and fills a newly allocated object, so converting leaves the
 * notification as it was. The callbacks travel inside the result: a modal's in the response
 * objects of its buttons, an infobox's in its redirect.
 */
#include "shell/facade/notifications.h"

namespace tolva {

std::shared_ptr<AlertModalData> OpenModalNotification::ConvertToAlertModalData() const {
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromRawString(title);
  data->content = model::MessageText::FromRawString(content);
  // A null list and an empty one both give a modal without buttons; otherwise the order is kept.
  if (buttons)
    for (const ModalButtonDefinition& b : *buttons) data->buttons.push_back(b.ConvertToAlertModalButton());
  return data;
}

std::shared_ptr<model::InfoboxConfig> OpenInfoboxNotification::ConvertToInfoboxConfig() const {
  auto config = std::make_shared<model::InfoboxConfig>();
  config->useLocaWithoutKey = useLocaWithoutKey;
  config->titleLoca = titleLocaKey;
  config->titleParams = titleParams;
  config->contentLoca = contentLocaKey;
  config->contentParams = contentParams;
  config->source = source;
  // The redirect's screen handle stays empty, which leaves `onClick` as the link's target. Without
  // an unlocked button no redirect is set at all.
  if (extraButton && !extraButton->locked)
    config->redirect = std::make_shared<InfoboxRedirect>(
        InfoboxRedirect{extraButton->captionLocaKey, Handle<NavigationScreen>(), extraButton->onClick});
  return config;
}

void DangerousConfirmNotification::LegacyDangerousConfirmationResponse::OnButtonPressed() {
  // An empty callback is passed over silently here, so a cancel button without `onCancel` still
  // closes the modal.
  if (legacyCallback) legacyCallback();
  if (closeOnPressed) closeOnPressed();
}

std::shared_ptr<AlertModalData> DangerousConfirmNotification::ConvertToAlertModalData(
    std::function<void()> closeModalAfterCallback) const {
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey(titleLocaKey);
  data->content = model::MessageText::FromLocaKey(contentLocaKey);
  data->titleParams = contentParams;  // the title takes the content's parameters
  data->contentParams = contentParams;
  auto button = [&](AlertModalButton::ModalButtonStyle style, const std::string& key,
                    std::shared_ptr<model::LocaParams> params, std::function<void()> callback) {
    // Each response gets its own copy of the close callback; moving it would leave nothing for the
    // second button.
    AlertModalButton b = AlertModalUtils::Button(
        style, key,
        std::make_shared<LegacyDangerousConfirmationResponse>(std::move(callback), closeModalAfterCallback));
    b.buttonTextParams = std::move(params);
    return b;
  };
  data->buttons.push_back(button(AlertModalButton::ModalButtonStyle::Normal, cancelLocaKey, cancelParams, onCancel));
  data->buttons.push_back(
      button(AlertModalButton::ModalButtonStyle::Warning, confirmLocaKey, confirmParams, onConfirm));
  return data;
}

}  // namespace tolva
