/*
 * Builds the standard alerts and carries out what their buttons do when pressed. Each sender makes
 * a record through `StandardRecord`, may append a redirect button, and raises the record on the
 * open event it was given. From then on control comes back through the response objects inside the
 * buttons, which raise the close event or close all modals and redirect. A waiting sender is tied
 * to its OK button by a shared completion, which is fulfilled either by the press or by the
 * destruction of the response.
 */
#include "variables/alert_modal.h"

#include "engine/core/scheduler.h"
#include "framework/transitions.h"

namespace tolva {

TOLVA_PAYLOAD_REGISTER_VARIABLES(AlertModalData);
TOLVA_PAYLOAD_REGISTER_EVENTS(AlertModalData);
TOLVA_PAYLOAD_REGISTER_VARIABLES(NavigationScreen);
TOLVA_PAYLOAD_REGISTER_EVENTS(NavigationScreen);
TOLVA_PAYLOAD_REGISTER_VARIABLES(NavigationOverlay);
TOLVA_PAYLOAD_REGISTER_EVENTS(NavigationOverlay);
TOLVA_PAYLOAD_REGISTER_VARIABLES(AlertModalButton);
TOLVA_PAYLOAD_REGISTER_EVENTS(AlertModalButton);
// The button list is registered for variables alone, while the other payloads here also get
// events.
TOLVA_PAYLOAD_REGISTER_VARIABLES(AlertModalButtonList);
TOLVA_ASSET(NavigationScreen);
TOLVA_ASSET(NavigationOverlay);

namespace {

// Takes the completion by value, so it stays usable after the response that started this has been
// destroyed.
Task<void> CompleteNextFrame(Completion<bool> tcs, bool response) {
  co_await wait::NextFrame{};
  tcs.SetResult(response);
}

/// The OK button of a waiting alert. When its record is dropped unpressed (the modal showed another record,
/// or went away and let go of it), the waiting caller goes on a frame later, outside whatever dropped it.
class WaitingCloseResponse final : public AlertModalButton::CloseAlertModalResponse {
 public:
  using CloseAlertModalResponse::CloseAlertModalResponse;
  ~WaitingCloseResponse() override {
    // After a press the completion is already done and nothing happens here. Otherwise the caller
    // receives the same `_response` a press would have given, so it cannot tell the two apart by
    // the answer.
    if (_tcs && !_tcs->IsDone()) CompleteNextFrame(*_tcs, _response);
  }
};

}  // namespace

void AlertModalButton::CloseAlertModalResponse::OnButtonPressed() {
  // The close event goes out before the answer, so the waiting caller is released only after the
  // alert has been told to close.
  if (_closeModalEvent) _closeModalEvent->Invoke();
  if (_tcs) _tcs->SetResult(_response);
}

void AlertModalButton::AnswerAlertModalResponse::OnButtonPressed() {
  // The close handle is required here, unlike in `CloseAlertModalResponse`, where a null event is
  // skipped.
  _closeAlertModalEvent->Invoke();
  _tcs.SetResult(_response);
}

void AlertModalUtils::ModalRedirectionResponse::OnButtonPressed() {
  // Must come before the event: closing afterwards would also take down the modal that the event
  // has just opened.
  CanvasUpdater::CloseAllModals();
  if (_openModalEvent) _openModalEvent->Invoke();
}

void AlertModalUtils::ScreenRedirectionResponse::OnButtonPressed() {
  CanvasUpdater::CloseAllModals();
  // The screen is requested before the room is announced, because the scroll concerns the newly
  // opened screen. Alerts without a room pass a null scroll event, and `_connectedRoom` is then
  // unused.
  if (_openScreenEvent) _openScreenEvent->Invoke(_screen);
  if (_scrollToRoomEvent) _scrollToRoomEvent->Invoke(_connectedRoom);
}

AlertModalButton AlertModalUtils::Button(AlertModalButton::ModalButtonStyle style, const std::string& captionKey,
                                         std::shared_ptr<AlertModalButton::AlertModalResponseHandler> response) {
  // Caption parameters and `unlockId` keep their defaults; a caller that needs them sets them on
  // the returned button.
  AlertModalButton b;
  b.buttonStyle = style;
  b.buttonText = model::MessageText::FromLocaKey(captionKey);
  b.modalResponse = std::move(response);
  return b;
}

std::shared_ptr<AlertModalData> AlertModalUtils::StandardRecord(const std::string& titleLocaKey,
                                                                const std::string& contentLocaKey,
                                                                GlobalGameEvent* closeAlertModalEvent,
                                                                AlertParams locaParams,
                                                                std::optional<Completion<bool>> tcs) {
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey(titleLocaKey);
  data->content = model::MessageText::FromLocaKey(contentLocaKey);
  // Title and content point to the same parameter object, so a later change to it shows in both.
  data->titleParams = locaParams;
  data->contentParams = locaParams;
  std::shared_ptr<AlertModalButton::AlertModalResponseHandler> ok;
  // Only a waiting caller gets the response that reacts to being dropped; a plain alert can
  // disappear without anyone being told.
  if (tcs)
    ok = std::make_shared<WaitingCloseResponse>(true, std::move(tcs), closeAlertModalEvent);
  else
    ok = std::make_shared<AlertModalButton::CloseAlertModalResponse>(true, std::nullopt, closeAlertModalEvent);
  // OK goes in first, and the senders below append, so it stays at index 0 with any redirect
  // button after it.
  data->buttons.push_back(Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/OK", std::move(ok)));
  return data;
}

void AlertModalUtils::SendStandardAlert(const std::string& titleLocaKey, const std::string& contentLocaKey,
                                        AlertModalDataEvent* openAlertModalEvent, GlobalGameEvent* closeAlertModalEvent,
                                        AlertParams locaParams) {
  openAlertModalEvent->Invoke(StandardRecord(titleLocaKey, contentLocaKey, closeAlertModalEvent, locaParams));
}

void AlertModalData::SendStandardAlert(const std::string& titleLocaKey, const std::string& contentLocaKey,
                                       AlertModalDataEvent* openAlertModalEvent, GlobalGameEvent* closeAlertModalEvent,
                                       AlertParams locaParams) {
  AlertModalUtils::SendStandardAlert(titleLocaKey, contentLocaKey, openAlertModalEvent, closeAlertModalEvent,
                                     std::move(locaParams));
}

// The strings are taken by value because a coroutine's parameters must stay valid across
// suspension.
Task<void> AlertModalUtils::SendStandardAlertAndWaitForClose(std::string titleLocaKey, std::string contentLocaKey,
                                                             AlertModalDataEvent* openAlertModalEvent,
                                                             GlobalGameEvent* closeAlertModalEvent,
                                                             AlertParams locaParams) {
  Completion<bool> closed;
  // The record is a temporary and must not be kept in a local: this coroutine would then hold the
  // OK response alive while waiting for it to be dropped, and an unpressed alert would never
  // release the caller. If no listener keeps the record, the response dies at the end of this
  // statement and the caller goes on a frame later.
  openAlertModalEvent->Invoke(StandardRecord(titleLocaKey, contentLocaKey, closeAlertModalEvent, locaParams, closed));
  co_await closed.task();
}

void AlertModalUtils::SendStandardAlertWithRedirection(
    const std::string& titleLocaKey, const std::string& contentLocaKey, const std::string& redirectLocaKey,
    AlertModalDataEvent* openAlertModalEvent, GlobalGameEvent* closeAlertModalEvent, Handle<NavigationScreen> screen,
    NavigationScreenEvent* openScreenEvent, AlertParams locaParams) {
  auto data = StandardRecord(titleLocaKey, contentLocaKey, closeAlertModalEvent, locaParams);
  // The redirect button raises no close event of its own; its response closes all modals instead.
  // The empty room and null scroll event make it a plain change of screen.
  data->buttons.push_back(Button(AlertModalButton::ModalButtonStyle::CTA, redirectLocaKey,
                                 std::make_shared<ScreenRedirectionResponse>("", screen, openScreenEvent, nullptr)));
  openAlertModalEvent->Invoke(data);
}

// Differs from the overload above in its target: the second button raises an event that opens
// another modal rather than requesting a screen.
void AlertModalUtils::SendStandardAlertWithRedirection(
    const std::string& titleLocaKey, const std::string& contentLocaKey, const std::string& redirectLocaKey,
    AlertModalDataEvent* openAlertModalEvent, GlobalGameEvent* closeAlertModalEvent,
    GlobalGameEvent* openModalRedirectEvent, AlertParams locaParams) {
  auto data = StandardRecord(titleLocaKey, contentLocaKey, closeAlertModalEvent, locaParams);
  data->buttons.push_back(Button(AlertModalButton::ModalButtonStyle::CTA, redirectLocaKey,
                                 std::make_shared<ModalRedirectionResponse>(openModalRedirectEvent)));
  openAlertModalEvent->Invoke(data);
}

void AlertModalUtils::SendStandardAlertWithGamingHouseRoomRedirection(
    const std::string& titleLocaKey, const std::string& contentLocaKey, AlertModalDataEvent* openAlertModalEvent,
    GlobalGameEvent* closeAlertModalEvent, const std::string& connectedRoom, Handle<NavigationScreen> screen,
    NavigationScreenEvent* openScreenEvent, StringEvent* scrollToRoomEvent, bool isRedirectionButtonVisible,
    AlertParams locaParams) {
  auto data = StandardRecord(titleLocaKey, contentLocaKey, closeAlertModalEvent, locaParams);
  // When the flag is false, the room, screen and both redirect events go unused and the alert has
  // just its OK button.
  if (isRedirectionButtonVisible)
    data->buttons.push_back(
        Button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Button/Gaminghouse",
               std::make_shared<ScreenRedirectionResponse>(connectedRoom, screen, openScreenEvent, scrollToRoomEvent)));
  openAlertModalEvent->Invoke(data);
}

}  // namespace tolva
