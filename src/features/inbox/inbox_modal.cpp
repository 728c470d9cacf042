/*
 * Keeps the modal's hold on automatic popups in step with the message system's counter. Showing a
 * message may take a hold; collecting or deleting hands one over to the system along with the
 * message, while Close gives back its own.
 */
#include "features/inbox/inbox_modal.h"

namespace tolva {

void InboxMessageActions::Describe(Fields& f) {
  f.Required("_message", _message).Required("_system", _system)("onShow", onShow)("onClose", onClose);
  f.Op("Show", &InboxMessageActions::Show).Op("Collect", &InboxMessageActions::Collect);
  f.Op("CollectAll", &InboxMessageActions::CollectAll).Op("Delete", &InboxMessageActions::Delete);
  f.Op("Close", &InboxMessageActions::Close).Op("Remove", &InboxMessageActions::Remove);
}

void InboxMessageActions::Show(model::Ptr<model::MessageData> message) {
  if (!message) return;
  if (held_) _system->AllowAutoPopup();  // shown again over itself: the earlier showing's hold goes
  _message->Set(message);
  // The counter tells whether the mark took a hold: from 0 to 1 sets held_, while a message that
  // was also the last one marked leaves 0 at 0.
  const int32_t before = _system->suppressCounter;
  _system->MarkMessageRead(message);
  held_ = _system->suppressCounter > before;
  onShow.Invoke();
}

void InboxMessageActions::Hold() {
  if (!held_) _system->SuppressAutoPopup();
  // From here the hold belongs to the system's collect or delete, so a later Close must not
  // release it again.
  held_ = false;
}

void InboxMessageActions::Collect() {
  auto m = _message->Value();
  if (!m) return;
  Hold();
  _system->CollectRewardMessage(m);
  onClose.Invoke();
}

void InboxMessageActions::CollectAll() {
  auto m = _message->Value();
  if (!m) return;
  Hold();
  _system->CollectAllRewardMessages(m);
  onClose.Invoke();
}

void InboxMessageActions::Delete() {
  auto m = _message->Value();
  if (!m) return;
  Hold();
  _system->DeleteMessage(m);
  onClose.Invoke();
}

void InboxMessageActions::Close() {
  if (held_) _system->AllowAutoPopup();
  held_ = false;
  onClose.Invoke();
}

void InboxMessageActions::Remove(model::Ptr<model::MessageData> message) {
  if (!message) return;
  auto shown = _message->Value();
  // Compared by id, so another object for the same message still counts as the one shown.
  if (!shown || shown->id != message->id) {
    _system->SuppressAutoPopup();  // the delete releases one hold: this one
    _system->DeleteMessage(message);
    return;
  }
  Hold();
  _system->DeleteMessage(message);
  onClose.Invoke();
}

TOLVA_COMPONENT(InboxMessageActions);

}  // namespace tolva
