#pragma once
// The store rating prompt: the three answers of the rating message's modal. The first rate answer shows the
// platform's in-app review dialog and tells the backend; later ones open the app's store page; never opts the team
// out on the backend; not now is only reported.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/request_sender.h"
#include "variables/navigation_ids.h"

namespace tolva {

class AnalyticsSystem;
class UnlockableStates;

/// The platform's in-app review service, in its two steps; each gives an error's name, or none on success. A
/// platform without one has none, and the rate answer opens the store page there.
class IReviewService {
 public:
  virtual ~IReviewService() = default;
  virtual Task<std::optional<std::string>> RequestReviewFlow() = 0;
  virtual Task<std::optional<std::string>> LaunchReviewFlow() = 0;
};

enum class StorePlatform { Android, IOS, Other };

class RatingSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// The rate answer: starts it and returns at once.
  void RequestRatingPopup();
  Task<void> RequestRatingPopupAsync();
  /// The never answer.
  void NeverShowRatingPopup();
  /// The not-now answer: reported with the source "settings_screen" on the settings screen, else "popup".
  void NotNowClicked();
  /// The store page of the platform; nothing where the link is empty or the platform has no store.
  void OpenStorePage();

  Handle<backend::TolvaAPI> api;
  Handle<AnalyticsSystem> analyticsSystem;
  Handle<NavigationScreenGlobalVariable> currentScreen;
  Handle<UnlockableStates> unlockableStates;
  /// Whether the backend said the dialog was seen; none until a state has told.
  BoolReference hasSeenRatingPopup;
  Handle<StringEvent> openUrlEvent;
  /// The app's pages in the two stores: settings of the release, empty until it has them.
  std::string androidMarketURL, iOSMarketURL;
  StorePlatform platform = StorePlatform::Other;
  /// The platform's review service; none on a platform without one.
  IReviewService* reviewService = nullptr;
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Keep(Task<void> task);
  std::vector<Task<void>> running_;
};

}  // namespace tolva
