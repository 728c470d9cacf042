// The inbox's message system as content wires it: automatic popups one at a time, read marks, collection and
// deletion answered by every status the backend may give, unknown templates consumed, and the hold on popups
// always released, so that they never stop for the rest of the run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "features/inbox/inbox_requests.h"
#include "features/inbox/message_system.h"
#include "shell/cta/cta.h"
#include "shell/navigation/navigation.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::MessageData;
using model::Ptr;

namespace {

/// The end of a tap in a window corner.
InputEvent Tap() {
  InputEvent e{};
  e.type = InputEvent::Type::PointerUp;
  e.pos = {1, 1};
  return e;
}

constexpr const char* kReward = R"({"rewards":[{"effectType":"CURRENCY","subType":"HC","value":5}]})";

Ptr<MessageData> Message(int64_t id, std::string templateId, bool autopopup, const char* data = "{}") {
  auto m = std::make_shared<MessageData>();
  m->id = id;
  m->templateId = std::move(templateId);
  m->autopopup = autopopup;
  m->data = std::string(data);
  m->OnAfterRead();
  return m;
}

/// A template's modal: counts what it was asked to open, and shows it (marking it read) or fails.
struct Modal : IGameEventListenerOf<Ptr<MessageData>> {
  MessageSystem* sys = nullptr;
  std::vector<int64_t> opened;
  bool fails = false, marks = true;
  void Invoke(const Ptr<MessageData>& m) override {
    opened.push_back(m->id);
    if (fails) throw std::runtime_error("the modal is broken");
    if (marks) sys->MarkMessageRead(m);
  }
};

class MessageSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<MessageSystem>("MessageSystem");
    modal.sys = sys;
    game->Get<MessageDataEvent>("OpenRewardMessage").Subscribe(&modal);
    game->Get<MessageDataEvent>("OpenLevelUpMessage").Subscribe(&modal);
    Show("HomeNav");
    Touch();
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      sent.push_back(r->Name());
      if (fail) throw std::runtime_error("refused");
      if (auto* c = dynamic_cast<backend::InboxCollectRequest*>(r.get())) c->status = status;
      if (auto* d = dynamic_cast<backend::InboxDeleteRequest*>(r.get())) d->status = status;
      co_return;
    };
  }
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  void Show(const char* screen) {
    game->Get<NavigationScreenGlobalVariable>("CurrentScreen")
        .Set(Handle<NavigationScreen>(&game->Get<NavigationScreen>(screen)));
  }
  /// The player's tap somewhere.
  void Touch() {
    UiSystem::Get().Post(Tap());
    Frames();
  }
  void Frames(int n = 1, float dt = 1 / 60.f) {
    for (int i = 0; i < n; ++i) rt->Frame(dt);
  }
  void Inbox(std::vector<Ptr<MessageData>> list) {
    game->Get<MessageDataListEvent>("RemoteInboxChanged")
        .Invoke(std::make_shared<std::vector<Ptr<MessageData>>>(std::move(list)));
  }
  size_t Count() {
    auto list = sys->_inbox->Value();
    return list ? list->size() : 0;
  }
  bool Suppressed() { return sys->_isAutoPopupSuppressed->Value().value_or(false); }
  int Badge() { return game->Get<RuntimeCTA>("InboxCTA").Count(); }
  int Sent(std::string_view name) { return static_cast<int>(std::ranges::count(sent, name)); }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  MessageSystem* sys = nullptr;
  Modal modal;
  std::vector<std::string> sent;
  int64_t status = 200;
  bool fail = false;
};

TEST_F(MessageSystemTest, AutomaticMessagesPopUpOneAtATimeLastFirstAndOnlyOnceTheHoldIsReleased) {
  // A modal that marks the message read only later: a second call in the same frame is the same run.
  modal.marks = false;
  Inbox({Message(1, "Reward", true, kReward), Message(2, "LevelUp", true), Message(3, "LevelUp", false)});
  EXPECT_EQ(Badge(), 3);
  sys->ShowAutoPopupMessage();
  Frames();
  EXPECT_EQ(modal.opened, std::vector<int64_t>{2});
  modal.marks = true;
  sys->MarkMessageRead(sys->GetMessageById(2));
  EXPECT_EQ(Badge(), 2);
  EXPECT_TRUE(Suppressed());
  EXPECT_EQ(Sent("InboxReadRequest"), 1);

  // Shown again by a new state: one read mark, one hold; nothing else pops up while it is held.
  sys->MarkMessageRead(sys->GetMessageById(2));
  EXPECT_EQ(sys->suppressCounter, 1);
  Inbox({Message(1, "Reward", true, kReward), Message(2, "LevelUp", true), Message(3, "LevelUp", false)});
  sys->GetMessageById(2)->read = true;
  Frames(3);
  EXPECT_EQ(modal.opened, std::vector<int64_t>{2});
  EXPECT_EQ(Sent("InboxReadRequest"), 1);

  // Closed without collecting: the next one follows.
  sys->AllowAutoPopup();
  EXPECT_FALSE(Suppressed());
  Frames();
  EXPECT_EQ(modal.opened, (std::vector<int64_t>{2, 1}));
}

TEST_F(MessageSystemTest, AutomaticMessagesPopUpOverHomeAloneWithoutAnOverlayAndAfterTheFirstTouch) {
  Show("GamingHouseNav");
  Inbox({Message(1, "LevelUp", true)});
  Frames(3);
  EXPECT_TRUE(modal.opened.empty());
  auto& overlay = game->Get<NavigationOverlayGlobalVariable>("CurrentOverlay");
  overlay.Set(Handle<NavigationOverlay>(&game->Get<NavigationOverlay>("ManageOverlayNav")));
  Show("HomeNav");
  Frames(3);
  EXPECT_TRUE(modal.opened.empty()) << "an overlay stands over home";
  overlay.Set(nullptr);
  Frames();
  EXPECT_EQ(modal.opened, std::vector<int64_t>{1});
}

TEST(MessageSystemStartTest, AStartShowsHomeAsItIsUntilTheFirstTouch) {
  auto rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
  auto game = std::make_unique<tolva::testing::GameAssets>();
  Modal modal;
  modal.sys = &game->Get<MessageSystem>("MessageSystem");
  game->Get<MessageDataEvent>("OpenLevelUpMessage").Subscribe(&modal);
  game->Get<NavigationScreenGlobalVariable>("CurrentScreen")
      .Set(Handle<NavigationScreen>(&game->Get<NavigationScreen>("HomeNav")));
  game->Get<MessageDataListEvent>("RemoteInboxChanged")
      .Invoke(std::make_shared<std::vector<Ptr<MessageData>>>(1, Message(1, "LevelUp", true)));
  for (int i = 0; i < 120; ++i) rt->Frame(1 / 60.f);
  EXPECT_TRUE(modal.opened.empty());
  UiSystem::Get().Post(Tap());
  rt->Frame(1 / 60.f);
  EXPECT_EQ(modal.opened, std::vector<int64_t>{1});
  game.reset();
}

TEST_F(MessageSystemTest, ACollectTakesTheMessageOnlyWhenTheBackendAnsweredOrNoLongerHadIt) {
  struct Case {
    const char* what;
    bool fail;
    int64_t status;
    bool taken;
  };
  for (const Case& c : {Case{"answered", false, 200, true}, Case{"not found", false, 400, true},
                        Case{"a status let pass", false, 409, false}, Case{"failed", true, 0, false}}) {
    SCOPED_TRACE(c.what);
    sys->_lastCollectedMessage->Set(nullptr);
    Inbox({Message(7, "Reward", false, kReward)});
    sys->SuppressAutoPopup();  // the modal's hold
    fail = c.fail, status = c.status;
    int closed = 0;
    struct Closed : IGameEventListener {
      int* n;
      void Invoke() override { ++*n; }
    } listener;
    listener.n = &closed;
    sys->_inboxMessageClosed->Subscribe(&listener);
    const int before = Sent("InboxCollectRequest");
    sys->CollectRewardMessage(sys->GetMessageById(7));
    Frames(40);
    sys->_inboxMessageClosed->Unsubscribe(&listener);
    EXPECT_EQ(Sent("InboxCollectRequest"), before + 1);
    EXPECT_EQ(Count(), c.taken ? 0u : 1u);
    EXPECT_EQ(closed, c.taken ? 1 : 0);
    EXPECT_EQ(sys->suppressCounter, 0) << "the hold is released";
    EXPECT_FALSE(Suppressed());
    if (!c.taken) {
      // A retry sends again.
      fail = false, status = 200;
      sys->SuppressAutoPopup();
      sys->CollectRewardMessage(sys->GetMessageById(7));
      Frames(40);
      EXPECT_EQ(Sent("InboxCollectRequest"), before + 2);
      EXPECT_EQ(Count(), 0u);
      EXPECT_EQ(sys->suppressCounter, 0);
    }
  }
}

TEST_F(MessageSystemTest, TwoCollectsOfOneMessageSendOnceThoughTheListWasReplacedBetween) {
  Inbox({Message(4, "Reward", false, kReward)});
  sys->SuppressAutoPopup();
  sys->CollectRewardMessage(sys->GetMessageById(4));
  Inbox({Message(4, "Reward", false, kReward)});  // a new state: another object of the same message
  sys->SuppressAutoPopup();
  sys->CollectRewardMessage(sys->GetMessageById(4));
  Frames(40);
  EXPECT_EQ(Sent("InboxCollectRequest"), 1);
  EXPECT_EQ(sys->suppressCounter, 0);
}

// Collecting all of a template's rewards collects every unread automatic message of the template, a second apart,
// though messages of another template stand between them (a club back after seasons away finds its season results
// and fame levels in turn); then the first of the others pops up.
TEST_F(MessageSystemTest, CollectingAllTakesEveryRewardOfTheTemplateThenShowsTheNextMessage) {
  // The last message of the list pops up first.
  Inbox({Message(5, "Reward", true, kReward), Message(4, "LevelUp", true, kReward), Message(3, "Reward", true, kReward),
         Message(2, "LevelUp", true, kReward), Message(1, "Reward", true, kReward)});
  Frames();
  ASSERT_EQ(modal.opened, std::vector<int64_t>{1});
  sys->CollectAllRewardMessages(sys->GetMessageById(1));
  Frames(300, 0.05f);  // 15 s of real time
  EXPECT_EQ(Sent("InboxCollectRequest"), 3);
  EXPECT_EQ(sys->GetMessageById(3), nullptr);
  EXPECT_EQ(sys->GetMessageById(5), nullptr);
  EXPECT_EQ(modal.opened, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(Count(), 2u);
}

TEST_F(MessageSystemTest, ADeleteTheBackendDidNotAnswerWithAStateRemovesTheMessageHere) {
  for (int64_t s : {400, 409}) {
    Inbox({Message(5, "LevelUp", false)});
    status = s;
    sys->SuppressAutoPopup();
    sys->DeleteMessage(sys->GetMessageById(5));
    Frames(2);
    EXPECT_EQ(Count(), 0u) << s;
    EXPECT_EQ(sys->suppressCounter, 0) << s;
  }
  // A failure keeps it, and releases the hold.
  Inbox({Message(5, "LevelUp", false)});
  fail = true;
  sys->SuppressAutoPopup();
  sys->DeleteMessage(sys->GetMessageById(5));
  Frames(2);
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(sys->suppressCounter, 0);
}

TEST_F(MessageSystemTest, UnknownTemplatesAreConsumedAndAKnownOneWhoseModalFailsIsReadAndKept) {
  // Unknown, with and without rewards: collected, deleted; the popups go on afterwards.
  status = 400;
  Inbox({Message(8, "NoSuchTemplate", true), Message(9, "NoSuchTemplate", true, kReward)});
  Frames(40);
  EXPECT_EQ(Sent("InboxCollectRequest"), 1);
  Frames(40);
  EXPECT_EQ(Sent("InboxDeleteRequest"), 1);
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(sys->suppressCounter, 0);
  EXPECT_FALSE(Suppressed());

  // Consumed while another screen holds the popups back: that hold stands afterwards.
  sys->SuppressAutoPopup();
  Inbox({Message(11, "NoSuchTemplate", false)});
  sys->OpenMessage(sys->GetMessageById(11));
  Frames(5);
  EXPECT_EQ(Sent("InboxDeleteRequest"), 2);
  EXPECT_EQ(sys->suppressCounter, 1);
  EXPECT_TRUE(Suppressed());
  sys->AllowAutoPopup();

  // Known, not deletable, the modal throws: nothing is sent but the read mark, and it does not pop up again.
  modal.fails = true;
  auto kept = Message(10, "LevelUp", true);
  Inbox({kept});
  Frames(5);
  sys->ShowAutoPopupMessage();
  Frames(5);
  EXPECT_EQ(modal.opened, std::vector<int64_t>{10});
  EXPECT_EQ(Count(), 1u);
  EXPECT_TRUE(sys->GetMessageById(10)->read);
  EXPECT_EQ(Sent("InboxDeleteRequest"), 2);
  EXPECT_EQ(Sent("InboxCollectRequest"), 1);
  EXPECT_EQ(sys->suppressCounter, 0);
  EXPECT_EQ(Badge(), 0);
}

}  // namespace
