#pragma once
// What a message's modal does with the message it shows: it marks it read as it opens, and its buttons collect,
// delete or close it. Each way out releases exactly the one hold on automatic popups that the showing took.
#include "engine/scene/callbacks.h"
#include "features/inbox/message_system.h"

namespace tolva {

class InboxMessageActions : public Component {
 public:
  void Describe(Fields& f) override;
  /// Shows the message: keeps it in the modal's variable, marks it read, then opens the modal.
  void Show(model::Ptr<model::MessageData> message);
  void Collect();
  void CollectAll();
  void Delete();
  /// Leaves the message as it is.
  void Close();
  /// Deletes a message that something beside the modal's own buttons ended (a purchase from it): the hold its
  /// showing took goes with the delete, and the modal closes when it shows that message. Any other message is
  /// deleted without touching the hold of the one shown.
  void Remove(model::Ptr<model::MessageData> message);

  Handle<MessageDataSceneVariable> _message;
  Handle<MessageSystem> _system;
  /// Opens and closes the modal.
  Callbacks onShow, onClose;

 private:
  /// Makes sure one hold stands for the way out to release: the read mark takes none for a message it marked
  /// before.
  void Hold();
  bool held_ = false;
};

}  // namespace tolva
