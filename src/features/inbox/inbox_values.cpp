// The values an inbox row and a message's modal read of the message, and the list of the inbox's rows.
#include <algorithm>

#include "features/inbox/message_system.h"
#include "framework/one_field_view.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "model/record.h"

namespace tolva {

namespace {

/// The row's text: `inboxText` plain with the message's parameters, those that are localisation keys translated.
std::optional<std::string> InboxStringOf(const model::MessageData& m) {
  if (!m.inboxText) return std::nullopt;
  model::LocaParams params;
  if (m.locaParams)
    for (auto& [name, value] : *m.locaParams) {
      std::string translated = model::TranslateOrEmpty(value.text);
      params[name] = translated.empty() ? value.text : translated;
    }
  return m.inboxText->GetText(false, &params);
}

}  // namespace

TOLVA_VIEW(InboxStringFromMessageData, SceneStringViewBase, MessageDataReference, "_message", InboxStringOf(r));
/// When the message was made, as local time to the whole second.
TOLVA_VIEW(DateTimeFromMessageData, SceneDateTimeViewBase, MessageDataReference, "_message",
           DateTime{model::TimestampToLocal(r.createdAt), DateKind::Local});
TOLVA_VIEW(InboxIconFromMessageData, SceneMessageIconViewBase, MessageDataReference, "_message", r.inboxIcon);
TOLVA_VIEW(SpriteNameFromMessageIcon, SceneStringViewBase, MessageIconReference, "_messageIcon", r.icon);
TOLVA_VIEW(UnreadBoolFromMessageData, SceneBoolViewBase, MessageDataReference, "_message", !r.read);
TOLVA_VIEW(DeletableBoolFromMessageData, SceneBoolViewBase, MessageDataReference, "_message", r.deletable);
TOLVA_VIEW(HasRewardFromMessage, SceneBoolViewBase, MessageDataReference, "_message", r.hasRewards);
TOLVA_VIEW(EmptyBoolFromMessageDataList, SceneBoolViewBase, MessageDataListReference, "_messages", r.empty());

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
    if (!list) return nullptr;
    // Stable by the place in the list: the same order a stable sort gives.
    std::vector<std::pair<size_t, model::Ptr<model::MessageData>>> order;
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i]) order.emplace_back(i, (*list)[i]);
    std::ranges::sort(order, [](auto& a, auto& b) {
      return a.second->createdAt != b.second->createdAt ? a.second->createdAt < b.second->createdAt : a.first < b.first;
    });
    auto items = std::make_shared<std::vector<model::Ptr<model::MessageData>>>();
    for (auto it = order.rbegin(); it != order.rend(); ++it) items->push_back(it->second);
    return items;
  }
  void SetWidget(MessageDataSceneVariable& row, const model::Ptr<model::MessageData>& m, int) override { row.Set(m); }
  MessageDataListReference inbox;
};
TOLVA_COMPONENT(WidgetsFromInbox);

}  // namespace tolva
