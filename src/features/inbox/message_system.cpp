/*
 * Runs the life of an inbox message as coroutines around one list variable and one suppression
 * counter. A new list, the first input, a screen change or the release of the last hold starts a
 * popup run, which waits for the frame's end, picks one unread automatic message and either opens
 * it through its template's event or collects it. Collecting and deleting send a request and give
 * a hold back once they are through, which in turn lets the next run start.
 */
#include "features/inbox/message_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/ui/ui_system.h"
#include "features/inbox/inbox_requests.h"
#include "framework/transitions.h"
#include "model/record.h"
#include "shell/cta/cta.h"

namespace tolva {

using model::MessageData;

bool ContainsReward(const MessageData& message) {
  if (!message.data || message.data->empty()) return false;
  try {
    // Judges by the parsed payload alone; the message's hasRewards flag plays no part here.
    auto payload = model::ReadRecord<model::RewardMessageData>(*message.data);
    return payload->rewards && !payload->rewards->empty();
  } catch (const JsonError&) {
    return false;
  }
}

void MessageErrorAlertHandler::OnButtonPressed() {
  if (closeAlertModal) closeAlertModal->Invoke();
  // Completes the task that OpenAsync waits on, so the message is dealt with only after the alert
  // was told to close.
  pressed.SetResult();
}

void MessageSystem::Describe(Fields& f) {
  f.Required("_cta", _cta).Required("_inbox", _inbox).Required("_isAutoPopupSuppressed", _isAutoPopupSuppressed);
  f.Required("_lastCollectedMessage", _lastCollectedMessage).Required("_inboxMessageClosed", _inboxMessageClosed);
  f.Required("_remoteInboxChanged", _remoteInboxChanged).Required("_api", _api);
  f.Required("_openAlertModal", _openAlertModal).Required("_closeAlertModal", _closeAlertModal);
  f.Required("_featureToggleSystem", _featureToggleSystem)("_messageEvents", _messageEvents);
  f.Required("_currentScreen", _currentScreen).Required("_currentOverlay", _currentOverlay);
  f.Required("_homeScreen", _homeScreen);
  f.Op("SetInboxLocal", &MessageSystem::SetInboxLocal).Op("InboxMessageClicked", &MessageSystem::InboxMessageClicked);
  f.Op("OpenMessage", &MessageSystem::OpenMessage).Op("MarkMessageRead", &MessageSystem::MarkMessageRead);
  f.Op("CollectRewardMessage", &MessageSystem::CollectRewardMessage);
  f.Op("CollectAllRewardMessages", &MessageSystem::CollectAllRewardMessages);
  f.Op("DeleteMessage", &MessageSystem::DeleteMessage).Op("SuppressAutoPopup", &MessageSystem::SuppressAutoPopup);
  f.Op("AllowAutoPopup", &MessageSystem::AllowAutoPopup);
  f.Op("ShowAutoPopupMessage", &MessageSystem::ShowAutoPopupMessage).Op("UpdateCTA", &MessageSystem::UpdateCTA);
  f.Op("FetchInbox", &MessageSystem::FetchInbox).Op("DebugAddMessages", &MessageSystem::DebugAddMessages);
}

void MessageSystem::OnEnable() {
  // Unsubscribing first keeps a repeated OnEnable from leaving two subscriptions.
  _remoteInboxChanged->Unsubscribe(this);
  _remoteInboxChanged->Subscribe(this);
  auto* self = static_cast<IValueChangedListener*>(this);
  _currentScreen->Unsubscribe(self), _currentOverlay->Unsubscribe(self);
  _currentScreen->Subscribe(self), _currentOverlay->Subscribe(self);
  if (!inputObserver_)
    inputObserver_ = UiSystem::Get().ObserveInput([this](const InputEvent& e) {
      using T = InputEvent::Type;
      // Only the first input counts: touched_ stays set from then on, even across OnDisable, and
      // later events return here.
      if (touched_ || (e.type != T::PointerUp && e.type != T::Key && e.type != T::Wheel)) return;
      touched_ = true;
      ShowAutoPopupMessage();  // at the frame's end, once the input has done what it does
    });
}

void MessageSystem::OnDisable() {
  _remoteInboxChanged->Unsubscribe(this);
  _currentScreen->Unsubscribe(static_cast<IValueChangedListener*>(this));
  _currentOverlay->Unsubscribe(static_cast<IValueChangedListener*>(this));
  if (inputObserver_) UiSystem::Get().StopObservingInput(inputObserver_);
  inputObserver_ = 0;
}

void MessageSystem::OnValueChanged() {
  // A cheap early check; the run tests OverHome again at the frame's end, as the screen may have
  // changed by then.
  if (OverHome()) ShowAutoPopupMessage();
}

bool MessageSystem::OverHome() {
  return touched_ && _currentScreen->Value() == _homeScreen && !_currentOverlay->Value();
}

void MessageSystem::Keep(Task<void> task) {
  // Finished tasks are cleared out only when a new one arrives. A task that ended without waiting
  // is not stored at all.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

void MessageSystem::SetInboxLocal(MessageList list) {
  _inbox->Set(std::move(list));
  ShowAutoPopupMessage();
  UpdateCTA();
}

void MessageSystem::SuppressAutoPopup() {
  // Holds are counted, so several holders can overlap; the variable only mirrors whether there is
  // one.
  ++suppressCounter;
  _isAutoPopupSuppressed->Set(true);
}

void MessageSystem::AllowAutoPopup() {
  // From 2 the counter drops to 1 and nothing else happens; from 1 it drops to 0, the flag clears
  // and a run starts. At 0 it stays at 0, never negative, and still clears the flag and starts a
  // run.
  const int32_t c = suppressCounter;
  if (c > 0) {
    suppressCounter = c - 1;
    if (c != 1) return;
  }
  _isAutoPopupSuppressed->Set(false);
  ShowAutoPopupMessage();
}

void MessageSystem::ShowAutoPopupMessage() {
  // One run at a time: a call while a run waits for the frame's end is that run, which looks at the inbox and the
  // suppression only then.
  if (autoPopupPending_) return;
  Keep(ShowAutoPopupAsync());
}

Task<void> MessageSystem::ShowAutoPopupAsync() {
  autoPopupPending_ = true;
  co_await wait::EndOfFrame{};
  // Cleared before the inbox is read, so a call made from here on starts a run of its own instead
  // of being lost.
  autoPopupPending_ = false;
  auto list = _inbox->Value();
  MessagePtr next, nextToCollect;
  if (list)
    for (auto& m : *list)
      if (m && !m->read && m->autopopup) {
        next = m;  // the last candidate pops first
        // With collect-all on template X and a list of A (X, with rewards) then B (Y), next ends
        // as B but nextToCollect as A, so A is taken.
        if (autocollectTemplateId && m->templateId == autocollectTemplateId && m->hasRewards) nextToCollect = m;
      }
  // While all of a template's rewards are collected, the messages of other templates between them wait: the last
  // of the template is taken, not only one that is also the last of all.
  if (nextToCollect) next = nextToCollect;
  if (!next) {
    // Nothing is left to pop up, so collect-all ends too; otherwise a later message of that
    // template would be collected without being shown.
    autocollectTemplateId.reset();
    co_return;
  }
  // Leaves autocollectTemplateId set, so a collect-all that is held back goes on with a later run.
  if (_isAutoPopupSuppressed->Value().value_or(false) || !OverHome()) co_return;
  // During collect-all, a choice that does not fit the template means its rewards have run out:
  // the mode ends and the message opens as usual.
  if (!autocollectTemplateId || next->templateId != autocollectTemplateId || !next->hasRewards) {
    autocollectTemplateId.reset();
    OpenMessage(next);
    co_return;
  }
  // CollectAsync gives this hold back when it is through, and that release starts the run that
  // takes the template's next message. Until then the hold keeps other runs from popping anything
  // up.
  SuppressAutoPopup();
  co_await AutoCollectAsync(next);
}

Task<void> MessageSystem::AutoCollectAsync(MessagePtr message) {
  // Spaces the starts of collections a second apart: 0.3 seconds after the last one it waits 0.7.
  // The initial minus infinity makes the first elapsed time infinite, so that one does not wait.
  const double elapsed = CurrentRealTime() - lastAutocollectTime;
  if (elapsed < 1.0) co_await wait::RealSeconds{1.0 - elapsed};
  lastAutocollectTime = CurrentRealTime();
  CollectRewardMessage(std::move(message));
}

void MessageSystem::OpenMessage(MessagePtr message) { Keep(OpenAsync(std::move(message))); }

Task<void> MessageSystem::OpenAsync(MessagePtr message) {
  if (!message) co_return;
  const std::string templateId = message->templateId.value_or("");
  std::string failure;
  bool known = false;
  // An entry with a null event counts as an unknown template, just like a missing one.
  if (auto it = _messageEvents.find(templateId); it != _messageEvents.end() && it->second) {
    known = true;
    try {
      it->second->Invoke(message);
      // No hold is taken on this path: the opened modal takes it when it calls MarkMessageRead.
      co_return;
    } catch (const std::exception& e) {
      failure = e.what();
    }
  } else {
    failure = "Inbox Auto Message template ID " + templateId + " does not exist";
  }
  log::Error(failure);
  CanvasUpdater::CloseAllModals();
  if (_featureToggleSystem->HasFeature(FeatureToggle::MessageSystemErrors)) {
    Completion<void> pressed;
    // The task must be fetched before the completion is moved into the OK button's handler below.
    Task<void> answered = pressed.task();
    auto alert = std::make_shared<AlertModalData>();
    alert->title = model::MessageText::FromLocaKey("Modal/Error/MessageError/Title");
    alert->content = model::MessageText::FromLocaKey("Modal/Error/MessageError/Content");
    alert->contentParams = std::make_shared<std::map<std::string, std::string, std::less<>>>();
    (*alert->contentParams)["EXCEPTION_TEXT"] = failure;
    AlertModalButton ok;
    ok.buttonText = model::MessageText::FromLocaKey("Nav/Button/OK");
    ok.modalResponse = std::make_shared<MessageErrorAlertHandler>(std::move(pressed), _closeAlertModal);
    alert->buttons.push_back(std::move(ok));
    _openAlertModal->Invoke(alert);
    try {
      co_await answered;
    } catch (const TaskCancelled&) {
      co_return;
    }
  }
  if (known) {
    // A template the game knows whose modal failed: the message stays, read, so that it does not pop up again.
    if (message->read) co_return;
    // Calling MarkMessageRead here instead would take a hold that no modal is there to release.
    MarkMessageReadLocal(message->id);
    co_await ReadAsync(message);
    co_return;
  }
  // Consumed: the collect or delete releases the suppression taken here.
  SuppressAutoPopup();
  if (ContainsReward(*message))
    co_await CollectAsync(message);
  else
    co_await DeleteAsync(message);
}

void MessageSystem::MarkMessageRead(MessagePtr message) {
  // Returns before taking a hold, so a caller that must release one has to compare suppressCounter
  // before and after.
  if (!message || message->id == lastReadMessageID) return;
  SuppressAutoPopup();
  auto last = _lastCollectedMessage->Value();
  // A message just collected keeps the hold but sends no read request, since collecting has
  // already marked it here.
  if (last && last->id == message->id) return;
  MarkMessageReadLocal(message->id);
  lastReadMessageID = message->id;
  Keep(ReadAsync(std::move(message)));
}

Task<void> MessageSystem::ReadAsync(MessagePtr message) {
  try {
    co_await send(_api, std::make_shared<backend::InboxReadRequest>(std::move(message)));
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void MessageSystem::CollectRewardMessage(MessagePtr message) { Keep(CollectAsync(std::move(message))); }

void MessageSystem::CollectAllRewardMessages(MessagePtr message) {
  // Set before the collection starts: the run that follows its release finds the template and
  // collects the rest. A null message leaves the mode as it was.
  if (message) autocollectTemplateId = message->templateId.value_or("");
  CollectRewardMessage(std::move(message));
}

Task<void> MessageSystem::CollectAsync(MessagePtr message) {
  // `message` is held here across every wait: a new game state may replace the list meanwhile.
  auto same = [this](const MessagePtr& m) {
    auto last = _lastCollectedMessage->Value();
    return last && m && last->id == m->id;
  };
  if (same(message)) co_return;  // a repeated tap
  co_await wait::EndOfFrame{};
  if (!message || !ContainsReward(*message)) {
    log::Error("Message doesn't contain a reward");
    AllowAutoPopup();
    co_return;
  }
  // Checked again because the wait lets two calls in one frame both pass the first check. The
  // first to resume records the message below; the second stops here and gives back its hold.
  if (same(message)) {
    log::Warn("Message already collected, not collecting again");
    AllowAutoPopup();
    co_return;
  }
  // Recorded before the request goes out, so a second collect is turned away while the answer is
  // pending.
  _lastCollectedMessage->Set(message);
  MarkMessageReadLocal(message->id);
  auto request = std::make_shared<backend::InboxCollectRequest>(message);
  bool gone = false;
  try {
    co_await send(_api, request);
    gone = request->Gone();
  } catch (const TaskCancelled&) {
    co_return;
  } catch (const std::exception&) {
    // the API client has told the player; the message stays collectable
  }
  // A request that threw leaves gone false, and so does any answered status other than 200 or 400.
  if (!gone) {
    // Failed: a retry must be able to send again, and the auto-popups must go on.
    if (same(message)) _lastCollectedMessage->Set(nullptr);
    AllowAutoPopup();
    co_return;
  }
  DeleteMessageLocal(message->id);
  // The hold stays in place for this half second, so no automatic message opens right after the
  // collection.
  co_await wait::Seconds{0.5};
  // The run this starts looks at the inbox only at the frame's end, so the closed event below is
  // raised before anything new pops up.
  AllowAutoPopup();
  _inboxMessageClosed->Invoke();
}

void MessageSystem::DeleteMessage(MessagePtr message) { Keep(DeleteAsync(std::move(message))); }

Task<void> MessageSystem::DeleteAsync(MessagePtr message) {
  co_await wait::EndOfFrame{};
  if (!message) {
    AllowAutoPopup();
    co_return;
  }
  // Looked up by id only after the frame's end, so that a list replaced in the meantime is the one
  // consulted.
  if (!GetMessageById(message->id)) {
    // A state applied meanwhile no longer lists it (a bought offer goes with the purchase): the backend took it.
    _inboxMessageClosed->Invoke();
    AllowAutoPopup();
    co_return;
  }
  auto request = std::make_shared<backend::InboxDeleteRequest>(message);
  try {
    co_await send(_api, request);
  } catch (const TaskCancelled&) {
    co_return;
  } catch (const backend::InboxMessageNotFoundException&) {
    request->status = 400;  // gone already: as done
  } catch (const std::exception&) {
    // The list stays untouched and no closed event is raised, but the hold must go or popups would
    // stay blocked.
    AllowAutoPopup();
    co_return;
  }
  // A 200 brings the new inbox; on 400 or a status let pass no state comes, and the list would keep the message.
  if (request->status != 200) DeleteMessageLocal(message->id);
  _inboxMessageClosed->Invoke();
  AllowAutoPopup();
}

void MessageSystem::MarkMessageReadLocal(std::optional<int64_t> id) {
  if (!id) return;
  // Marks the object now in the list, which need not be the one the caller holds once a new state
  // has replaced the list.
  auto m = GetMessageById(*id);
  if (!m) return;
  m->read = true;
  // The flag changes inside a message while the list pointer stays the same, so the change has to
  // be announced by hand.
  _inbox->OnChange.Invoke();
  _cta->Remove(std::to_string(*id));
}

void MessageSystem::DeleteMessageLocal(std::optional<int64_t> id) {
  if (!id) return;
  auto list = _inbox->Value();
  if (list) {
    // Builds a new list instead of erasing in place, so whoever still holds the old one sees it
    // unchanged. Null entries are kept.
    auto kept = std::make_shared<std::vector<MessagePtr>>();
    for (auto& m : *list)
      if (!m || m->id != *id) kept->push_back(m);
    _inbox->Set(kept);
  }
  UpdateCTA();
}

MessageSystem::MessagePtr MessageSystem::GetMessageById(int64_t id) {
  auto list = _inbox->Value();
  if (!list) return nullptr;
  for (auto& m : *list)
    if (m && m->id == id) return m;
  return nullptr;
}

void MessageSystem::UpdateCTA() {
  // Cleared before the list is checked, so a missing list leaves an empty badge. The keys are the
  // ids as text, the same form MarkMessageReadLocal removes.
  _cta->Clear();
  auto list = _inbox->Value();
  if (!list) return;
  for (auto& m : *list)
    if (m && !m->read) _cta->Add(std::to_string(m->id));
}

void MessageSystem::FetchInbox() {
  log::Error("Inbox Fetch called via Event without get request, delete event and this function call");
}

TOLVA_ASSET(MessageSystem);

}  // namespace tolva
