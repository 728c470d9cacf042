/*
 * Carries out the answers to the rating prompt. The rate answer goes either to the store page or
 * through the review service's two steps and then a report to the backend. Answers that wait for
 * something run as coroutines kept in running_, so the buttons return at once.
 */
#include "features/rating/rating_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "features/rating/rating_requests.h"
#include "services/analytics/analytics_system.h"
#include "shell/unlocks/unlocks.h"

namespace tolva {

void RatingSystem::Describe(Fields& f) {
  f.Required("api", api).Required("analyticsSystem", analyticsSystem).Required("currentScreen", currentScreen);
  f.Required("unlockableStates", unlockableStates)("hasSeenRatingPopup", hasSeenRatingPopup);
  f.Required("openUrlEvent", openUrlEvent)("androidMarketURL", androidMarketURL)("iOSMarketURL", iOSMarketURL);
  f.Op("RequestRatingPopup", &RatingSystem::RequestRatingPopup);
  f.Op("NeverShowRatingPopup", &RatingSystem::NeverShowRatingPopup);
  f.Op("NotNowClicked", &RatingSystem::NotNowClicked);
}

void RatingSystem::Keep(Task<void> task) {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

void RatingSystem::RequestRatingPopup() { Keep(RequestRatingPopupAsync()); }

void RatingSystem::OpenStorePage() {
  // The last branch makes a temporary, so the whole expression yields a copy; binding it to the
  // const reference keeps that copy alive to the end of the method.
  const std::string& url = platform == StorePlatform::Android ? androidMarketURL
                           : platform == StorePlatform::IOS   ? iOSMarketURL
                                                              : std::string();
  if (!url.empty()) openUrlEvent->Invoke(url);
}

Task<void> RatingSystem::RequestRatingPopupAsync() {
  auto seen = hasSeenRatingPopup.Value();
  // An unknown state is treated like an already seen dialog. On this path the backend is told
  // nothing.
  if (!seen || *seen || !reviewService) {
    OpenStorePage();
    co_return;
  }
  if (auto error = co_await reviewService->RequestReviewFlow()) {
    log::Error("Request Rating Popup failed" + *error);
    co_return;
  }
  // Launched only after the first step succeeded; an error in either step ends here, so the
  // backend hears of the dialog only when both went through.
  if (auto error = co_await reviewService->LaunchReviewFlow()) {
    log::Error("Launch Rating Popup failed" + *error);
    co_return;
  }
  try {
    co_await send(api, std::make_shared<backend::RatingPopupShownRequest>());
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void RatingSystem::NeverShowRatingPopup() {
  // The system is passed as a parameter, not captured: a coroutine copies its parameters into its
  // frame, while captures would die with the lambda at the end of this statement, before the
  // request is answered.
  Keep([](RatingSystem* self) -> Task<void> {
    try {
      co_await self->send(self->api, std::make_shared<backend::AppReviewOptOutRequest>());
    } catch (const std::exception&) {
      // the API client has told the player
    }
  }(this));
}

void RatingSystem::NotNowClicked() {
  const std::string feature = unlockableStates->GetUnlockIDByNavigationScreen(currentScreen->Value().get());
  analyticsSystem->OnRatingNotNowClicked(feature == "SETTINGS" ? "settings_screen" : "popup");
}

TOLVA_ASSET(RatingSystem);

}  // namespace tolva
