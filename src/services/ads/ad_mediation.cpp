/*
 * Answers video requests by showing an ad from the slot the request maps to, then reports how the
 * showing ended. ShowVideoAd shows a ready ad at once; without pre-cache logic it otherwise loads
 * one with the request bound to it, and OnLoaded shows it. With pre-cache logic
 * InitializePreloadAds fills the slots ahead of requests, and the load callbacks call it again to
 * move on to the next slot. The callbacks and the request path share the slot states, so a
 * callback checks that its binding is still the slot's current one before it clears the loading
 * mark.
 */
#include "services/ads/ad_mediation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "framework/log_utils.h"
#include "model/string_enums.h"
#include "services/app/app_systems.h"

namespace tolva {

namespace {

/// The pre-cache chain's order.
constexpr AdMediationSystem::Slot kChainOrder[] = {
    AdMediationSystem::Slot::Recreation, AdMediationSystem::Slot::MarketRerollPlayer,
    AdMediationSystem::Slot::MarketRerollStaff, AdMediationSystem::Slot::ScrimReroll};

const char* CachedLine(AdMediationSystem::Slot slot) {
  switch (slot) {
    case AdMediationSystem::Slot::MarketRerollStaff: return "staff reroll Ad cached";
    case AdMediationSystem::Slot::MarketRerollPlayer: return "player reroll Ad cached";
    case AdMediationSystem::Slot::Recreation: return "Recreation Ad cached";
    case AdMediationSystem::Slot::ScrimReroll: return "Scrim Ad cached";
  }
  return "";
}

// The enum's values, 0 to 3, index slots_, so a new slot also needs a larger kSlots. The chain's
// order is separate and does not affect the index.
size_t IndexOf(AdMediationSystem::Slot slot) { return static_cast<size_t>(slot); }

}  // namespace

void AdsConfig::Describe(Fields& f) {
  f("appIdAndroid", appIdAndroid)("appIdIOS", appIdIOS);
  f("rewardedAdUnitIdMarketRerollStaffAndroid", rewardedAdUnitIdMarketRerollStaffAndroid);
  f("rewardedAdUnitIdMarketRerollStaffIOS", rewardedAdUnitIdMarketRerollStaffIOS);
  f("rewardedAdUnitIdMarketRerollPlayerAndroid", rewardedAdUnitIdMarketRerollPlayerAndroid);
  f("rewardedAdUnitIdMarketRerollPlayerIOS", rewardedAdUnitIdMarketRerollPlayerIOS);
  f("rewardedAdUnitIdRecreationAndroid", rewardedAdUnitIdRecreationAndroid);
  f("rewardedAdUnitIdRecreationIOS", rewardedAdUnitIdRecreationIOS);
  f("rewardedAdUnitIdScrimRerollAndroid", rewardedAdUnitIdScrimRerollAndroid);
  f("rewardedAdUnitIdScrimRerollIOS", rewardedAdUnitIdScrimRerollIOS);
}

void AdMediationSystem::Describe(Fields& f) {
  // The required references are used below without a null check; _gdpr and _videoRequestEvent are
  // optional and tested before use.
  f.Required("adsConfig", adsConfig);
  f.Required("_network", _network);
  f("_gdpr", _gdpr);  // a test's system may start without a consent store: no consent then
  f.Required("videoWatchEvent", videoWatchEvent);
  f.Required("videoWatchCompletedEvent", videoWatchCompletedEvent);
  f.Required("showLoadingIndicator", showLoadingIndicator);
  f.Required("hideLoadingIndicator", hideLoadingIndicator);
  f.Required("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f("usePreCacheLogic", usePreCacheLogic);
  f("_videoRequestEvent", _videoRequestEvent);
  f.Op("ShowVideoAd", &AdMediationSystem::ShowVideoAd);
}

void AdMediationSystem::OnEnable() {
  // The handler is set before the subscription, so the listener is never registered without one.
  requests_.handler = [this](const VideoRequestArgs& request) { ShowVideoAd(request); };
  if (_videoRequestEvent) _videoRequestEvent->Subscribe(&requests_);
}

void AdMediationSystem::OnDisable() {
  if (_videoRequestEvent) _videoRequestEvent->Unsubscribe(&requests_);
}

// The loading overlay hears these two, as the modals' scene wires them.
void AdMediationSystem::ShowLoading(bool on) { (on ? showLoadingIndicator : hideLoadingIndicator)->Invoke(); }

Task<void> AdMediationSystem::Initialize() {
  InitializeAdMediation();
  co_return;
}

void AdMediationSystem::InitializeAdMediation() {
  // Consent as stored, on every start: the consent modal gives it only in the run in which it is accepted.
  _network->SetConsent(_gdpr && _gdpr->IsGdprConfirmed());
  // The network may call back after this system is gone, so the callback holds a handle and checks
  // it first. Preloading starts only here, once the network reports that it is initialised.
  _network->Initialize([self = Handle<AdMediationSystem>(this)] {
    if (!self) return;
    self->_network->SetPauseWhileShown(true);
    if (self->usePreCacheLogic) self->InitializePreloadAds();
  });
}

// Only a transfer reroll looks at the section: 1 is the player market, 2 the staff market, and a
// section of 3 gives no slot. The other types map to their slot whatever the section.
std::optional<AdMediationSystem::Slot> AdMediationSystem::SlotOf(const VideoRequestArgs& request) {
  if (request.videoType == model::VideoType::TRANSFER_REROLL.ToString()) {
    if (request.sectionId == 1) return Slot::MarketRerollPlayer;
    if (request.sectionId == 2) return Slot::MarketRerollStaff;
    return std::nullopt;
  }
  if (request.videoType == model::VideoType::RECREATION_COST.ToString()) return Slot::Recreation;
  if (request.videoType == model::VideoType::SCRIM_REROLL.ToString()) return Slot::ScrimReroll;
  return std::nullopt;
}

void AdMediationSystem::ShowVideoAd(VideoRequestArgs request) {
  // A type outside the vocabulary throws here and changes nothing.
  model::VideoType::FromString(request.videoType);
  auto slot = SlotOf(request);
  // A valid type without a slot ends here silently, with neither a report nor an alert.
  if (!slot) return;
  SlotState& s = slots_[IndexOf(*slot)];
  // An ad that already carries a request belongs to that request, even if it is ready, so only an
  // unclaimed one is taken. Moving it to `shown` empties the slot for the next load while the
  // showing keeps its own binding and request.
  if (s.current && s.current->ad->IsReady() && !s.current->request) {
    s.shown = std::move(s.current);
    s.current.reset();
    s.shown->request = std::move(request);
    ShowRewardedAdDirectly(s.shown);
    return;
  }
  if (usePreCacheLogic) {
    // A request never waits for a load here; the chain loads the slot on its own (no indicator: nothing waits).
    Track(&request, AnalyticsError::RVAdLoadFailed, "");
    ShowVideoUnavailableError();
    if (!s.loading && Now() >= s.retryAt) s.current = Load(*slot);
    return;
  }
  // The flag covers all slots: while a scrim ad loads, a recreation request is refused as well.
  if (isLoadingAd) {
    // One load at a time: the request is answered at once, so that its requester stops waiting.
    Track(&request, AnalyticsError::RVAdLoadFailed, "");
    ShowVideoUnavailableError();
    return;
  }
  ShowLoading(true);
  auto b = Load(*slot);
  // The request and the slot are set before the load starts. OnLoaded shows the ad only if it
  // finds a request, and the callbacks hold the binding weakly, so the slot has to own it by then.
  b->request = std::move(request);
  s.current = b;
  b->ad->Load();
}

// Each call starts at most one load and returns; OnLoaded and OnFailedToLoad call it again, which
// carries the chain through the remaining slots. The scan restarts from the first slot every time,
// so an earlier slot that has become free is served first.
void AdMediationSystem::InitializePreloadAds() {
  const double now = Now();
  for (Slot slot : kChainOrder) {
    SlotState& s = slots_[IndexOf(slot)];
    if (s.loading || now < s.retryAt) continue;
    if (s.current && s.current->ad->IsReady()) continue;
    s.current = Load(slot);
    s.current->ad->Load();
    return;
  }
  // What waits out a delay is tried again when the earliest delay has passed.
  double due = 0;
  for (const SlotState& s : slots_)
    if (!s.loading && s.retryAt > now && (due == 0 || s.retryAt < due)) due = s.retryAt;
  // Only an earlier due time replaces the pending timer. With a wake-up set for 10, a slot due at
  // 6 moves it forward, while one due at 15 changes nothing, because the scan at 10 finds it and
  // sets the next timer.
  if (due > 0 && (!retryDue_ || due < *retryDue_)) {
    retryDue_ = due;
    retry_ = RetryLater(due - now);
  }
}

Task<void> AdMediationSystem::RetryLater(double seconds) {
  co_await wait::Seconds{seconds};
  // Cleared before the scan; a past due time left here would keep any later one from being
  // scheduled.
  retryDue_.reset();
  InitializePreloadAds();
}

// Builds the binding and marks the slot and the system as loading. It does not start the network
// load, which is the handle's own Load().
std::shared_ptr<AdMediationSystem::Binding> AdMediationSystem::Load(Slot slot) {
  auto b = std::make_shared<Binding>();
  b->slot = slot;
  b->ad = _network->MakeRewardedAd(UnitIdOf(slot));
  // The callbacks hold the binding weakly: the handle holds the callbacks, the binding the handle.
  std::weak_ptr<Binding> weak = b;
  Handle<AdMediationSystem> self(this);
  // Wraps a member function as a callback that does nothing once the binding or the system is
  // gone. The locked pointer also keeps the binding alive for the whole call, so a handler may
  // reset the slot that owned it and still use `b`.
  auto with = [weak, self](auto call) {
    return [weak, self, call](auto&&... args) {
      auto b = weak.lock();
      if (b && self) (self.get()->*call)(b, args...);
    };
  };
  b->ad->callbacks.loaded = with(&AdMediationSystem::OnLoaded);
  b->ad->callbacks.failedToLoad = with(&AdMediationSystem::OnFailedToLoad);
  b->ad->callbacks.closed = with(&AdMediationSystem::OnClosed);
  b->ad->callbacks.failedToShow = with(&AdMediationSystem::OnFailedToShow);
  b->ad->callbacks.earnedReward = with(&AdMediationSystem::OnEarnedReward);
  isLoadingAd = true;
  slots_[IndexOf(slot)].loading = true;
  return b;
}

void AdMediationSystem::OnLoaded(const std::shared_ptr<Binding>& b) {
  LogUtils::LogCrashReportLog(CachedLine(b->slot));
  isLoadingAd = false;
  SlotState& s = slots_[IndexOf(b->slot)];
  // A binding that is no longer the slot's current one must not clear the loading mark of its
  // successor.
  if (s.current == b) {
    s.loading = false;
    s.failures = 0;
  }
  if (usePreCacheLogic) {
    InitializePreloadAds();
    return;
  }
  // Without pre-cache logic an ad is loaded for a request; with none bound there is nobody to show
  // it to.
  if (!b->request) return;
  ShowLoading(false);
  ShowRewardedAdDirectly(b);
}

void AdMediationSystem::OnFailedToLoad(const std::shared_ptr<Binding>& b, const std::string& error) {
  LogUtils::LogCrashReportLog("Ad failed to Load: " + error);
  isLoadingAd = false;
  SlotState& s = slots_[IndexOf(b->slot)];
  if (s.current == b) {
    s.loading = false;
    s.current.reset();
  }
  Track(b->request ? &*b->request : nullptr, AnalyticsError::RVAdLoadFailed, error);
  if (usePreCacheLogic) {
    // The slot waits a growing pause before its next try, and the chain goes on to the others meanwhile.
    ++s.failures;
    // The pause doubles with each failure in a row: 2 seconds after the first, 4 after the second,
    // 256 after the eighth, and the cap of 300 from the ninth on, where doubling would give 512. A
    // successful load sets the count back to zero.
    s.retryAt = Now() + std::min(kLongestRetryDelay, std::pow(2.0, s.failures));
    InitializePreloadAds();
    return;
  }
  ShowLoading(false);
  ShowVideoUnavailableError();
}

// Relies on the reward callback coming before this one: `rewarded` decides whether the player is
// told that the video was closed early. The report carries NoError in both cases.
void AdMediationSystem::OnClosed(const std::shared_ptr<Binding>& b) {
  LogUtils::LogCrashReportLog("Rewarded Ad Closed: " + (b->request ? b->request->videoType : std::string()));
  Track(b->request ? &*b->request : nullptr, AnalyticsError::NoError, "");
  // Closed before its reward: nothing is paid, and the player is told so.
  if (b->request && !b->rewarded)
    AlertModalUtils::SendStandardAlert("Modal/Video/ClosedEarly/Title", "Modal/Video/ClosedEarly/Content",
                                       _openAlertModalEvent.get(), _closeAlertModalEvent.get());
  if (usePreCacheLogic) {
    SlotState& s = slots_[IndexOf(b->slot)];
    // A load already under way for this slot is kept. Replacing its binding would drop the last
    // owner, and its callbacks would then do nothing.
    if (!s.loading) {
      s.current = Load(b->slot);
      s.current->ad->Load();
    }
  }
}

void AdMediationSystem::OnFailedToShow(const std::shared_ptr<Binding>& b, const std::string& message) {
  LogUtils::LogCrashReportLog("Ad failed to Show: " + message);
  isLoadingAd = false;
  Track(b->request ? &*b->request : nullptr, AnalyticsError::RVAdLoadFailed, message);
  ShowVideoUnavailableError();
}

void AdMediationSystem::OnEarnedReward(const std::shared_ptr<Binding>& b) {
  if (!b->request || b->rewarded) return;
  // Set before the event goes out, so a repeated reward callback, even one raised by a listener,
  // pays nothing more.
  b->rewarded = true;
  LogUtils::LogCrashReportLog("Watch Ad Complete: " + b->request->videoType);
  VideoWatchCompletedArgs done;
  done.videoType = b->request->videoType;
  done.sectionId = b->request->sectionId;
  done.useFreeReroll = true;
  done.transactionId = b->request->transactionId;
  videoWatchCompletedEvent->Invoke(done);
}

// The binding must carry a request, which is read here without a check; both callers make sure of
// it.
void AdMediationSystem::ShowRewardedAdDirectly(const std::shared_ptr<Binding>& b) {
  LogUtils::LogCrashReportLog("Watch Ad: " + b->request->videoType);
  auto held = b;  // the showing's callbacks may replace the slot's binding
  held->ad->Show();
}

// With a null request, as when a preload fails, the report keeps its default transaction, type and
// section and carries just the error.
void AdMediationSystem::Track(const VideoRequestArgs* request, AnalyticsError error, const std::string& message) {
  VideoWatchArgs report;
  if (request) {
    report.transactionId = request->transactionId;
    report.videoType = request->videoType;
    report.sectionId = request->sectionId;
  }
  report.errorType = error;
  report.errorMsg = message;
  videoWatchEvent->Invoke(report);
}

void AdMediationSystem::ShowVideoUnavailableError() {
  AlertModalUtils::SendStandardAlert("Modal/Error/VideoNotAvailable/Title", "Modal/Error/VideoNotAvailable/Content",
                                     _openAlertModalEvent.get(), _closeAlertModalEvent.get());
}

const std::string& AdMediationSystem::UnitIdOf(Slot slot) const {
  switch (slot) {
    case Slot::MarketRerollStaff: return adsConfig->rewardedAdUnitIdMarketRerollStaffAndroid;
    case Slot::MarketRerollPlayer: return adsConfig->rewardedAdUnitIdMarketRerollPlayerAndroid;
    case Slot::Recreation: return adsConfig->rewardedAdUnitIdRecreationAndroid;
    case Slot::ScrimReroll: return adsConfig->rewardedAdUnitIdScrimRerollAndroid;
  }
  return adsConfig->rewardedAdUnitIdScrimRerollAndroid;
}

double AdMediationSystem::Now() const { return CurrentGameTime(); }

TOLVA_ASSET(AdsConfig);
TOLVA_ASSET(AdMediationSystem);

}  // namespace tolva
