#pragma once
// The client's general dialog: a title, a body and a row of buttons, each with a look and a response. Anyone
// opens one by raising an `AlertModalData` on an alert-modal event; the modal frame in the scene shows it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "model/message_text.h"
#include "variables/navigation_ids.h"

namespace tolva {

using AlertParams = std::shared_ptr<model::LocaParams>;

struct AlertModalButton {
  enum class ModalButtonStyle : int32_t { Normal = 0, CTA = 1, Warning = 2 };

  /// What a press does; called once per press.
  class AlertModalResponseHandler {
   public:
    virtual ~AlertModalResponseHandler() = default;
    virtual void OnButtonPressed() = 0;
    /// Whether the press only closes the alert (an OK, a cancel, a "stay"), as opposed to an answer that does
    /// something; the back key presses such a button.
    virtual bool OnlyCloses() const { return false; }
  };

  /// Raises the close event, then gives its answer to the waiting caller, if any (the first answer stays).
  class CloseAlertModalResponse : public AlertModalResponseHandler {
   public:
    CloseAlertModalResponse(bool response, std::optional<Completion<bool>> tcs, GlobalGameEvent* closeModalEvent)
        : _response(response), _tcs(std::move(tcs)), _closeModalEvent(closeModalEvent) {}
    void OnButtonPressed() override;
    bool OnlyCloses() const override { return true; }

    bool _response;
    std::optional<Completion<bool>> _tcs;
    GlobalGameEvent* _closeModalEvent;
  };

  /// One button of a yes-or-no question: raises the close event, then gives its answer to the waiting caller (the
  /// first answer stays); "no" only closes.
  class AnswerAlertModalResponse : public AlertModalResponseHandler {
   public:
    AnswerAlertModalResponse(bool response, Completion<bool> tcs, Handle<GlobalGameEvent> close)
        : _response(response), _tcs(std::move(tcs)), _closeAlertModalEvent(close) {}
    void OnButtonPressed() override;
    bool OnlyCloses() const override { return !_response; }

    bool _response;
    Completion<bool> _tcs;
    Handle<GlobalGameEvent> _closeAlertModalEvent;
  };

  ModalButtonStyle buttonStyle = ModalButtonStyle::Normal;
  model::Ptr<model::MessageText> buttonText;
  AlertParams buttonTextParams;
  std::shared_ptr<AlertModalResponseHandler> modalResponse;
  std::string unlockId;
};

struct AlertModalData {
  model::Ptr<model::MessageText> title;
  AlertParams titleParams;
  model::Ptr<model::MessageText> content;
  AlertParams contentParams;
  std::vector<AlertModalButton> buttons;

  /// The same as `AlertModalUtils::SendStandardAlert`.
  static void SendStandardAlert(const std::string& titleLocaKey, const std::string& contentLocaKey,
                                TypedEvent<RecordPayload<AlertModalData>>* openAlertModalEvent,
                                GlobalGameEvent* closeAlertModalEvent, AlertParams locaParams = nullptr);
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::AlertModalButton::ModalButtonStyle, Normal, CTA, Warning);

TOLVA_PAYLOAD_ALIASES(AlertModalData, ::tolva::RecordPayload<::tolva::AlertModalData>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(AlertModalButton, ::tolva::RecordPayload<::tolva::AlertModalButton>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
namespace tolva {
/// A record's buttons, shared with the record that holds them; content cannot write one.
struct AlertModalButtonListKind : ListPayload<AlertModalButton> {
  static constexpr bool kStaticInContent = false;
};
}  // namespace tolva
TOLVA_PAYLOAD_ALIASES(AlertModalButtonList, ::tolva::AlertModalButtonListKind, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

/// Builders of the standard alerts. Each raises its record on the open event, once, before it returns, and
/// starts with a plain "Nav/Button/OK" that raises the close event.
struct AlertModalUtils {
  /// Closes every open modal, then raises `_openModalEvent`.
  class ModalRedirectionResponse : public AlertModalButton::AlertModalResponseHandler {
   public:
    explicit ModalRedirectionResponse(GlobalGameEvent* openModalEvent) : _openModalEvent(openModalEvent) {}
    void OnButtonPressed() override;
    GlobalGameEvent* _openModalEvent;
  };
  /// Closes every open modal, requests `_screen`, then, when given, raises the room to scroll to.
  class ScreenRedirectionResponse : public AlertModalButton::AlertModalResponseHandler {
   public:
    ScreenRedirectionResponse(std::string connectedRoom, Handle<NavigationScreen> screen,
                              NavigationScreenEvent* openScreenEvent, StringEvent* scrollToRoomEvent)
        : _connectedRoom(std::move(connectedRoom)),
          _screen(screen),
          _openScreenEvent(openScreenEvent),
          _scrollToRoomEvent(scrollToRoomEvent) {}
    void OnButtonPressed() override;
    std::string _connectedRoom;
    Handle<NavigationScreen> _screen;
    NavigationScreenEvent* _openScreenEvent;
    StringEvent* _scrollToRoomEvent;
  };

  static void SendStandardAlert(const std::string& titleLocaKey, const std::string& contentLocaKey,
                                AlertModalDataEvent* openAlertModalEvent, GlobalGameEvent* closeAlertModalEvent,
                                AlertParams locaParams = nullptr);
  /// Completes when the OK button has been pressed (after its close event), and also when the alert goes away
  /// without a press: its look's close event is raised, or another record is raised on its open event.
  static Task<void> SendStandardAlertAndWaitForClose(std::string titleLocaKey, std::string contentLocaKey,
                                                     AlertModalDataEvent* openAlertModalEvent,
                                                     GlobalGameEvent* closeAlertModalEvent,
                                                     AlertParams locaParams = nullptr);
  static void SendStandardAlertWithRedirection(const std::string& titleLocaKey, const std::string& contentLocaKey,
                                               const std::string& redirectLocaKey,
                                               AlertModalDataEvent* openAlertModalEvent,
                                               GlobalGameEvent* closeAlertModalEvent, Handle<NavigationScreen> screen,
                                               NavigationScreenEvent* openScreenEvent,
                                               AlertParams locaParams = nullptr);
  static void SendStandardAlertWithRedirection(const std::string& titleLocaKey, const std::string& contentLocaKey,
                                               const std::string& redirectLocaKey,
                                               AlertModalDataEvent* openAlertModalEvent,
                                               GlobalGameEvent* closeAlertModalEvent,
                                               GlobalGameEvent* openModalRedirectEvent,
                                               AlertParams locaParams = nullptr);
  static void SendStandardAlertWithGamingHouseRoomRedirection(
      const std::string& titleLocaKey, const std::string& contentLocaKey, AlertModalDataEvent* openAlertModalEvent,
      GlobalGameEvent* closeAlertModalEvent, const std::string& connectedRoom, Handle<NavigationScreen> screen,
      NavigationScreenEvent* openScreenEvent, StringEvent* scrollToRoomEvent, bool isRedirectionButtonVisible,
      AlertParams locaParams = nullptr);

  /// A button captioned by a localisation key.
  static AlertModalButton Button(AlertModalButton::ModalButtonStyle style, const std::string& captionKey,
                                 std::shared_ptr<AlertModalButton::AlertModalResponseHandler> response);
  /// The record with the OK button first.
  static std::shared_ptr<AlertModalData> StandardRecord(const std::string& titleLocaKey,
                                                        const std::string& contentLocaKey,
                                                        GlobalGameEvent* closeAlertModalEvent, AlertParams locaParams,
                                                        std::optional<Completion<bool>> tcs = std::nullopt);
};

}  // namespace tolva
