#pragma once
// Scrims: practice matches against opponents the backend offers. The offer, the reroll price and the video
// rerolls left are global variables that the game state fills; this system challenges an opponent, starts the
// scrim, and rerolls the offer for currency or after a rewarded video.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/scrims.h"
#include "services/ads/video_events.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/events.h"
#include "variables/navigation_ids.h"
#include "variables/screen_offer.h"

namespace tolva {

class ScrimSystem : public Asset {
 public:
  /// Answers the currency-shortfall shop for a paid reroll: after a purchase the reroll runs again.
  class ScrimRerollPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    ScrimRerollPurchaseHandler(Handle<ScrimSystem> scrimSystem, model::Price price)
        : scrimSystem(scrimSystem), price(price) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    Handle<ScrimSystem> scrimSystem;
    model::Price price;  // the missing amounts
  };

  /// One button of the low-condition question: closes the alert, then gives its answer (the first one stays).
  class ConfirmLowConditionStartResponse : public AlertModalButton::AlertModalResponseHandler {
   public:
    ConfirmLowConditionStartResponse(bool response, Completion<bool> tcs, Handle<GlobalGameEvent> closeAlertModalEvent)
        : _response(response), _tcs(std::move(tcs)), _closeAlertModalEvent(closeAlertModalEvent) {}
    void OnButtonPressed() override;
    bool _response;
    Completion<bool> _tcs;
    Handle<GlobalGameEvent> _closeAlertModalEvent;
  };

  void Describe(Fields& f) override;

  /// The challenge of an opponent card: the checks, then the selection event.
  void SetCurrentOpponent(model::Ptr<model::Opponent> opponentData);
  /// Keeps the team as the selected opponent and opens the scrim set-up screen.
  void SelectScrimOpponent(model::Ptr<model::Team> team);
  void CancelScrimSelection();
  /// A screen opened: any but the set-up screen clears the selection.
  void NavigateFromScrim(Handle<NavigationScreen> navigationScreen);
  /// Checks, asks when the team is tired, creates the scrim; not awaited.
  void StartScrim(model::Ptr<model::Team> team);
  /// The same, awaitable.
  Task<void> StartScrimAsync(model::Ptr<model::Team> team);
  void ShowJoinDialog();
  void SetOpponents(std::shared_ptr<std::vector<model::Ptr<model::Opponent>>> scrimOpponents);
  void SetRerollCost(model::Ptr<model::Price> rerollCost);
  /// Whether the next match leaves time for a scrim; alerts when not. Throws without a clock or buffer.
  bool CheckNextMatch();
  /// Whether every fielded player has the opponent's condition cost; alerts when not.
  bool CheckCondition(const model::Opponent& opponent);
  void JoinScrim();
  void ToggleLoadingOverlay(bool open);
  /// The reroll button: asks before spending currency the team has, and goes straight to the shortfall when it
  /// has too little.
  void ConfirmReroll();
  /// A paid reroll, or the currency shortfall; not awaited.
  void RerollScrimOpponents();
  Task<void> RerollScrimOpponentsAsync();
  /// Asks for a reroll video, or reports that none is left.
  void WatchVideo();
  void ShowErrorPopup(const std::string& titleLoca, const std::string& contentLoca);
  /// The alert that a match is running or near, saying when scrims open again.
  void ShowAlreadyRunning();
  /// A video watched to its end: the free reroll when it was a scrim video; not awaited.
  void VideoWatched(VideoWatchCompletedArgs args);
  Task<void> VideoWatchedAsync(VideoWatchCompletedArgs args);
  /// True when the player chose to start anyway.
  Task<bool> ShowLowConditionConfirmDialog();

  /// The wait for the created scrim to become the current match; a newer start ends an older wait.
  const Task<void>& Starting() const { return starting_; }

  int32_t _conditionWarningThreshold = 75;
  Handle<backend::TolvaAPI> _api;
  Handle<OpponentListGlobalVariable> _opponent;
  Handle<TeamGlobalVariable> _selectedScrimOpponent;
  Handle<TeamGlobalVariable> _ownTeam;
  Handle<PriceGlobalVariable> _rerollCost;
  /// Optional until the inbox holds automatic popups back, as the join-match modal and the two video events are
  /// until the game shows rewarded videos.
  Handle<BoolGlobalVariable> _isAutoPopupSuppressed;
  Handle<TeamEvent> _selectScrimOpponentEvent;
  Handle<GlobalGameEvent> _joinMatchEvent;
  Handle<VideoRequestEvent> watchVideo;
  Handle<VideoWatchEvent> _videoWatchEvent;
  Handle<IntGlobalVariable> rerollsLeft;
  DateTimeReference _serverTime;
  MatchMetadataReference _currentMatch;
  FloatReference _scrimStartBufferTime;
  Handle<UserGlobalVariable> _user;
  Handle<NavigationScreenEvent> _openScreenEvent;
  Handle<NavigationScreen> _scrimSetupScreen;
  /// The training screen and the event that opens its recreation offer, as the training declares them. Optional:
  /// without an offer that leads somewhere the second button of the low-condition question only cancels.
  Handle<ScreenOffer> _recreationOffer;
  Handle<GlobalGameEvent> _openJoinMatchModal;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<PriceNeedEvent> _currencyNeeded;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<AlertModalDataEvent> _openCTAModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  /// OPEN: when scrims open again ("today at 20:45"), or that they do once the match has been played.
  AlertParams OpenAgainParams() const;
  Task<void> ScrimCreated(model::Ptr<model::Opponent> opponent, uint64_t start);
  /// Sends the create request; false when it failed (and whoever had to has told the player).
  Task<bool> CreateScrim(int32_t teamId);
  std::shared_ptr<AlertModalData> LowConditionQuestion(const Completion<bool>& answer, bool recreation);
  Task<void> OpenRecreation();
  void RaiseShortfall(const model::Team& own, const model::Price& price);
  void ReportVideoLimit(const std::string& transactionId);
  model::Ptr<model::Opponent> FindOpponent(int32_t teamId) const;
  void ReportOpponentSelected(const model::Opponent& o);
  void ReportStart(const model::Opponent& o);
  void ReportRerollAttempt(const model::Price& price, AnalyticsError error);
  model::Ptr<model::Team> OwnTeam() const { return _ownTeam->Value(); }
  uint64_t startGeneration_ = 0;
  Task<void> starting_, rerolling_, videoReroll_;
  Task<bool> asking_;
};

}  // namespace tolva
