// The values an inbox row and a message's modal read of the message, and the list of the inbox's rows.
#include <algorithm>

#include "features/inbox/message_system.h"
#include "features/inbox/message_values.h"
#include "features/inbox/message_view.h"
#include "framework/one_field_view.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/record.h"

namespace tolva {

/// The inbox's rows, newest first: sorted by `createdAt` ascending, stably, then reversed, so that of two made at
/// the same moment the later in the list comes first.
class WidgetsFromInbox : public WidgetsFrom<model::Ptr<model::MessageData>, MessageDataSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_inbox", inbox);
  }

 protected:
  bool InstantiateAsChildren() const override { return true; }
  size_t MaxLoadedItemsAtOnce() const override { return 200; }
  Items GetItems() override {
    auto list = inbox.Value();
    return list ? NewestFirst(*list) : nullptr;
  }
  void SetWidget(MessageDataSceneVariable& row, const model::Ptr<model::MessageData>& m, int) override { row.Set(m); }
  MessageDataListReference inbox;
};
TOLVA_COMPONENT(WidgetsFromInbox);

}  // namespace tolva
