// The rating request's modal as content builds it: the message's header and text, the never answer only where
// the message offers it, and the three answers: rate opens the store's page through the opener of web pages (an
// address of another scheme opens nothing) and removes the message; never opts the team out and removes it; not
// now keeps it. Each answer releases the one hold on automatic popups that the showing took.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "features/inbox/message_system.h"
#include "features/rating/rating_system.h"
#include "services/app/app_utilities.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

class RatingModalTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    inbox = &game->Get<MessageSystem>("MessageSystem");
    rating = &game->Get<RatingSystem>("RatingSystem");
    auto record = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      sent.push_back(r->Name());
      co_return;
    };
    inbox->send = record;
    rating->send = record;
    rating->platform = StorePlatform::Android;
    opener = ExternalNavigationSystem::Opener();
    ExternalNavigationSystem::Opener() = [this](const std::string& url) { opened.push_back(url); };
    modal = &game->Library().Instantiate("RatingModal", *root);
  }
  void TearDown() override {
    ExternalNavigationSystem::Opener() = opener;
    GameSceneTest::TearDown();
  }
  void Frames(int n = 40) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  void Open(int64_t id, bool never) {
    auto m = std::make_shared<model::MessageData>();
    m->id = id;
    m->templateId = std::string("Rating");
    m->data = std::string(R"({"headerText":{"text":"Enjoying the league?","textType":"Raw"},)"
                          R"("bodyText":{"text":"A rating helps.","textType":"Raw"},"showNeverButton":)") +
              (never ? "true}" : "false}");
    inbox->_inbox->Set(std::make_shared<std::vector<Ptr<model::MessageData>>>(1, m));  // as the backend lists it
    game->Get<MessageDataEvent>("OpenRatingMessage").Invoke(m);
    Frames();
  }
  Object* Find(const std::string& path) { return modal->Find("Frame/Panel/" + path); }
  void Press(const std::string& path) {
    Object* o = Find(path);
    ASSERT_TRUE(o) << path;
    o->Get<Button>()->Click();
    Frames();
  }
  int Count(const std::string& request) const { return static_cast<int>(std::ranges::count(sent, request)); }

  MessageSystem* inbox = nullptr;
  RatingSystem* rating = nullptr;
  Object* modal = nullptr;
  std::vector<std::string> sent, opened;
  std::function<void(const std::string&)> opener;
};

TEST_F(RatingModalTest, TheMessagesTextsAndTheNeverAnswerOnlyWhereTheMessageOffersIt) {
  Open(3, false);
  // Both texts resolve styled, and a styled text ends in a space.
  EXPECT_EQ(Find("Title")->Get<Label>()->text, "Enjoying the league? ");
  EXPECT_EQ(Find("Text")->Get<Label>()->text, "A rating helps. ");
  EXPECT_FALSE(Find("Buttons/Never/Button")->ActiveSelf());
  Press("Buttons/NotNow");
  Open(4, true);
  EXPECT_TRUE(Find("Buttons/Never/Button")->ActiveSelf());
}

TEST_F(RatingModalTest, EachAnswerDoesWhatItSaysAndReleasesTheHold) {
  // Rate: the store's page, through the opener, and the message goes.
  rating->androidMarketURL = "https://store.example/tolva";
  Open(5, true);
  EXPECT_EQ(inbox->suppressCounter, 1);
  Press("Buttons/Rate");
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/tolva"});
  EXPECT_EQ(Count("InboxDeleteRequest"), 1);
  EXPECT_EQ(inbox->suppressCounter, 0);

  // A store link of another scheme opens nothing.
  rating->androidMarketURL = "file:///etc/passwd";
  Open(6, true);
  Press("Buttons/Rate");
  EXPECT_EQ(opened.size(), 1u);

  // Not now: nothing sent, the message kept.
  sent.clear();
  Open(7, true);
  Press("Buttons/NotNow");
  EXPECT_EQ(Count("InboxDeleteRequest"), 0);
  EXPECT_EQ(Count("AppReviewOptOutRequest"), 0);
  EXPECT_EQ(inbox->suppressCounter, 0);

  // Never: the team opts out, and the message goes.
  Open(8, true);
  Press("Buttons/Never/Button");
  EXPECT_EQ(Count("AppReviewOptOutRequest"), 1);
  EXPECT_EQ(Count("InboxDeleteRequest"), 1);
  EXPECT_EQ(inbox->suppressCounter, 0);
}

}  // namespace
