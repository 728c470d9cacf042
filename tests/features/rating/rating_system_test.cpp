// The rating prompt's answers as content wires them: the store page until the backend says the review dialog
// was not seen, the dialog's two steps whose failures are logged and send nothing, and the opt-out.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "features/rating/rating_requests.h"
#include "features/rating/rating_system.h"
#include "framework/game_event.h"
#include "tests/game_assets.h"

using namespace tolva;

namespace {

// Stands in for the platform's review service: each step counts its call, then answers with the
// error a test has preset, an empty optional meaning success. Neither step awaits anything, and
// the tests check results right after RequestRatingPopup without running a frame.
struct FakeReview : IReviewService {
  std::optional<std::string> requestError, launchError;
  int requested = 0, launched = 0;
  Task<std::optional<std::string>> RequestReviewFlow() override {
    ++requested;
    co_return requestError;
  }
  Task<std::optional<std::string>> LaunchReviewFlow() override {
    ++launched;
    co_return launchError;
  }
};

// A raise without a link is kept as an empty string, so it would still show as an extra entry in
// urls.
struct Opened : IGameEventListenerOf<std::optional<std::string>> {
  std::vector<std::string> urls;
  void Invoke(const std::optional<std::string>& url) override { urls.push_back(url.value_or("")); }
};

class RatingSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<RatingSystem>("RatingSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      sent.push_back(r->Name());
      co_return;
    };
    sys->reviewService = &review;
    sys->androidMarketURL = "https://store.example/android";
    sys->iOSMarketURL = "https://store.example/ios";
    sys->openUrlEvent->Subscribe(&opened);
    logToken = log::Subscribe([this](const LogEntry& e) {
      if (e.level == LogLevel::Error) errors.push_back(e.text);
    });
  }
  // The log callback captures this fixture and the event holds a pointer to opened, so both are
  // let go first. The event is reached through sys, which belongs to game, so its Unsubscribe must
  // come before game.reset().
  void TearDown() override {
    log::Unsubscribe(logToken);
    sys->openUrlEvent->Unsubscribe(&opened);
    game.reset();
    rt.reset();
  }
  // Until a test calls this the variable keeps its initial state, which the system treats like
  // true: the store page, not the dialog.
  void Seen(bool seen) { game->Get<BoolGlobalVariable>("HasSeenReviewPopup").Set(seen); }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  RatingSystem* sys = nullptr;
  FakeReview review;
  Opened opened;
  std::vector<std::string> sent, errors;
  int logToken = 0;
};

TEST_F(RatingSystemTest, BeforeTheBackendSaidOrOnceTheDialogWasSeenTheRateAnswerOpensTheStorePage) {
  sys->platform = StorePlatform::Android;
  sys->RequestRatingPopup();  // no state yet
  Seen(true);
  sys->platform = StorePlatform::IOS;
  sys->RequestRatingPopup();
  // Other has neither link, so this third call adds nothing and urls ends with two entries from
  // three calls that followed a choice of platform.
  sys->platform = StorePlatform::Other;
  sys->RequestRatingPopup();
  EXPECT_EQ(opened.urls, (std::vector<std::string>{"https://store.example/android", "https://store.example/ios"}));
  EXPECT_EQ(review.requested, 0);
  EXPECT_TRUE(sent.empty());

  // The links are settings of a release: without them nothing opens.
  sys->androidMarketURL.clear();
  // HasSeenReviewPopup is still true here, so the store path is taken again and only the cleared
  // link keeps the count at 2.
  sys->platform = StorePlatform::Android;
  sys->RequestRatingPopup();
  EXPECT_EQ(opened.urls.size(), 2u);
}

TEST_F(RatingSystemTest, TheDialogsStepsThatFailAreLoggedAndTellTheBackendNothing) {
  Seen(false);
  review.requestError = "ERROR_CODE_7";
  sys->RequestRatingPopup();
  // An error from the first step ends the flow, so the launch is never tried.
  EXPECT_EQ(review.launched, 0);
  review.requestError.reset();
  review.launchError = "ERROR_CODE_9";
  sys->RequestRatingPopup();
  // The system joins its text and the error code with no separator, hence "failedERROR_CODE_7".
  EXPECT_EQ(errors, (std::vector<std::string>{"Request Rating Popup failedERROR_CODE_7",
                                              "Launch Rating Popup failedERROR_CODE_9"}));
  EXPECT_TRUE(sent.empty());

  review.launchError.reset();
  sys->RequestRatingPopup();
  // The whole list is compared: one entry after three runs shows that only the run where both
  // steps succeeded told the backend.
  EXPECT_EQ(sent, std::vector<std::string>{"RatingPopupShownRequest"});
  EXPECT_TRUE(opened.urls.empty());
}

TEST_F(RatingSystemTest, NeverOptsTheTeamOut) {
  sys->NeverShowRatingPopup();
  EXPECT_EQ(sent, std::vector<std::string>{"AppReviewOptOutRequest"});
}

}  // namespace
