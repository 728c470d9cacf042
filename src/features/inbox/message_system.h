#pragma once
// The inbox: the messages the backend addresses to the team, kept in a global variable from every game state that
// carries them. The message system opens a message in its template's modal, marks it read, collects its rewards,
// deletes it, pops unread automatic messages up one at a time while nothing holds them back, and keeps the badge
// of unread messages. It lives as long as the game and hears the inbox before the first login.
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/vars/inbox.h"
#include "services/app/app_systems.h"
#include "variables/alert_modal.h"
#include "variables/navigation_ids.h"

namespace tolva {

class RuntimeCTA;

/// Whether the message's payload holds at least one reward; false for a payload that does not read.
bool ContainsReward(const model::MessageData& message);

/// The OK of the alert that a message could not open: closes the alert, and the consumption of the message goes on.
class MessageErrorAlertHandler : public AlertModalButton::AlertModalResponseHandler {
 public:
  MessageErrorAlertHandler(Completion<void> p, Handle<GlobalGameEvent> close)
      : pressed(std::move(p)), closeAlertModal(close) {}
  void OnButtonPressed() override;
  bool OnlyCloses() const override { return true; }
  Completion<void> pressed;
  Handle<GlobalGameEvent> closeAlertModal;
};

class MessageSystem : public Asset,
                      public IGameEventListenerOf<model::RefArray<model::MessageData>>,
                      public IValueChangedListener {
 public:
  using MessagePtr = model::Ptr<model::MessageData>;
  using MessageList = model::RefArray<model::MessageData>;

  void Describe(Fields& f) override;
  /// Hears the inbox part of every applied game state.
  void OnEnable() override;
  void OnDisable() override;
  void Invoke(const MessageList& list) override { SetInboxLocal(list); }
  /// The screen changed: back on home, what waits pops up.
  void OnValueChanged() override;

  /// Stores the list, pops up what is due, rebuilds the badge.
  void SetInboxLocal(MessageList list);
  void InboxMessageClicked(MessagePtr message) { OpenMessage(std::move(message)); }
  /// Raises the event of the message's template, which opens its modal. A template the table lacks is consumed:
  /// its rewards collected, or the message deleted. A known template whose modal fails to open is marked read
  /// and kept.
  void OpenMessage(MessagePtr message);
  /// Called by a modal that shows the message: marks it read here and on the backend, and holds auto-popups back
  /// until the modal's closing action releases them.
  void MarkMessageRead(MessagePtr message);
  void CollectRewardMessage(MessagePtr message);
  /// Collects this message, then every further unread automatic reward message of its template, one a second.
  void CollectAllRewardMessages(MessagePtr message);
  void DeleteMessage(MessagePtr message);
  void SuppressAutoPopup();
  /// Releases one suppression; the last one lets the next automatic message pop up.
  void AllowAutoPopup();
  /// Pops up (or, during collect-all, collects) the last unread automatic message, at the end of the frame, while
  /// home is on show; calls made before then are one run, which chooses and checks once the frame has ended.
  void ShowAutoPopupMessage();
  void MarkMessageReadLocal(std::optional<int64_t> id);
  void DeleteMessageLocal(std::optional<int64_t> id);
  MessagePtr GetMessageById(int64_t id);
  void UpdateCTA();
  /// The inbox comes with the game state; this old entry point only says so.
  void FetchInbox();
  void DebugAddMessages(MessageList) {}

  Task<void> OpenAsync(MessagePtr message);
  Task<void> CollectAsync(MessagePtr message);
  Task<void> DeleteAsync(MessagePtr message);

  Handle<RuntimeCTA> _cta;
  Handle<MessageDataListGlobalVariable> _inbox;
  Handle<BoolGlobalVariable> _isAutoPopupSuppressed;
  Handle<MessageDataGlobalVariable> _lastCollectedMessage;
  Handle<GlobalGameEvent> _inboxMessageClosed;
  Handle<MessageDataListEvent> _remoteInboxChanged;
  Handle<backend::TolvaAPI> _api;
  Handle<AlertModalDataEvent> _openAlertModal;
  Handle<GlobalGameEvent> _closeAlertModal;
  Handle<FeatureToggleSystem> _featureToggleSystem;
  /// Automatic messages pop up over home only, without an overlay over it, and not before the player's first tap
  /// or key of the run: a start shows home as it is, and what waits follows the first touch.
  Handle<NavigationScreenGlobalVariable> _currentScreen;
  Handle<NavigationOverlayGlobalVariable> _currentOverlay;
  Handle<NavigationScreen> _homeScreen;
  /// The template table: a template id to the event that opens its modal.
  std::map<std::string, Handle<MessageDataEvent>> _messageEvents;

  int32_t suppressCounter = 0;
  int64_t lastReadMessageID = -1;
  std::optional<std::string> autocollectTemplateId;
  double lastAutocollectTime = -std::numeric_limits<double>::infinity();
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> ShowAutoPopupAsync();
  bool OverHome();
  bool touched_ = false;
  int inputObserver_ = 0;
  Task<void> ReadAsync(MessagePtr message);
  Task<void> AutoCollectAsync(MessagePtr message);
  void Keep(Task<void> task);
  bool autoPopupPending_ = false;
  std::vector<Task<void>> running_;
};

}  // namespace tolva
