#pragma once
// The trainings' actions. A plan opens the player selection with every player who may take it selected (or with
// the last selection, less those who no longer may); a tap adds or removes a player; the start checks the
// selection and the team's resources, tells the player what stops it, sends the start and raises the result.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/house.h"
#include "model/vars/training.h"
#include "services/ads/video_events.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/events.h"
#include "variables/state_rows.h"

namespace tolva {

/// Whether a fielded player is playing now: a current match exists and has started, or the time is not known
/// yet. A bench player never is.
bool IsInRunningMatch(const model::Player& player, const model::MatchMetadata* match, std::optional<DateTime> now);
/// Whether a player may take a plan, before anything a tap adds: not at full potential for a plan of chosen
/// players, not in a running match, with the condition a condition cost asks.
enum class TrainingBlock { None, FullPotential, InMatch, Condition };
TrainingBlock TrainingBlockFor(const model::Player& player, const model::TrainingConfig& plan,
                               const model::MatchMetadata* match, std::optional<DateTime> now);

class TrainingSystem : public Asset {
 public:
  /// Starts the training again once the shop sold the gems it lacked; closes the on-demand shop either way.
  class TrainingRecreationPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    explicit TrainingRecreationPurchaseHandler(Handle<TrainingSystem> system) : trainingSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    Handle<TrainingSystem> trainingSystem;
  };

  void Describe(Fields& f) override;

  /// A fresh, empty selection. Enabling the system makes one when it has none, so a plan can be prepared from
  /// the first frame.
  void Initialize();
  void OnEnable() override;
  /// A copy of the selected ids, in the order they were added.
  std::vector<int32_t> SelectedPlayerIds() const;
  void PrepareNewPlayerTraining(model::Ptr<model::TrainingConfig> plan);
  void PrepareKeepPlayerTraining(model::Ptr<model::TrainingConfig> plan);
  void SelectTrainingPlanAndOpenPlayerSelection(model::Ptr<model::TrainingConfig> plan);
  void TogglePlayerSelection(model::Ptr<model::Player> player);
  bool IsPlayerSelectable(const model::Player* player, const model::TrainingConfig* plan, bool displayWarningModal);
  bool IsPlayerInMatch(const model::Player& player) const;
  /// Starts the selected plan; the system keeps the start until it ends.
  void StartTraining();
  Task<void> StartTrainingAsync();
  /// Opens the summaries a training's result asks for: the attribute gains, the restored condition, the tactics.
  void ShowSummaryScreen(model::Ptr<model::TrainingResult> result);
  /// A watched video: a recreation's completion pays the one start that waits for it, if any.
  void OnVideoWatched(VideoWatchCompletedArgs args);
  /// Closes every modal and opens the recreation's.
  void ShowRecreatonScreen();
  /// Asks the training screen to bring its tactics plans into view once it shows; the screen takes the request.
  void ShowTacticsPlans() {
    tacticsPlansAsked_ = true;
    if (tacticsPlansListener_) tacticsPlansListener_();
  }
  bool TakeTacticsPlansRequest() { return std::exchange(tacticsPlansAsked_, false); }
  /// Who is told at once of a request while the training screen shows (none: the screen takes it when it shows).
  void ListenForTacticsPlans(std::function<void()> listener) { tacticsPlansListener_ = std::move(listener); }
  /// Whether a start of the plan waits for a video instead of paying its gems.
  bool IsVideoRecreation(const model::TrainingConfig& plan) const;

  Handle<backend::TolvaAPI> _api;
  Handle<TrainingStateGlobalVariable> _state;
  Handle<TeamGlobalVariable> _ownTeam;
  MatchMetadataReference _currentMatch;
  DateTimeReference _now;
  Handle<GamingHouseGlobalVariable> _gamingHouse;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<NavigationScreen> _gamingHouseScreen;
  /// Optional until the transfer market exists: the full-potential alert then has no market button.
  Handle<NavigationScreen> _transferMarketScreen;
  Handle<NavigationScreenEvent> _openScreenEvent;
  Handle<StringEvent> _scrollToRoomEvent;
  Handle<TrainingResultEvent> _trainingResultEvent;
  Handle<TrainingResultEvent> _showAttributeTrainingSummaryEvent, _showRecreationTrainingSummaryEvent;
  Handle<TrainingResultEvent> _showTacticsTrainingSummaryEvent;
  Handle<PriceNeedEvent> _currencyNeeded;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<GlobalGameEvent> _openPlayerSelectionTrainingModalEvent;
  Handle<GlobalGameEvent> _openRecreationTrainingModalEvent;
  /// The free videos left per purpose, the request of a video, and the user its transaction names.
  VideoLimitListReference _videoLimits;
  Handle<VideoRequestEvent> _videoRequestEvent;
  Handle<UserGlobalVariable> _user;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  bool CheckPlayersAvailable(const model::TrainingConfig& plan);
  bool CheckRecreationFullCondition(const model::TrainingConfig& plan);
  bool CheckEnoughHC(const model::TrainingConfig& plan);
  bool CheckTacticMaxLevel(const model::TrainingConfig& plan);
  void Alert(const std::string& key, AlertParams params = nullptr);
  /// An alert of too little condition: its second button opens the recreation.
  void AlertWithRecreation(const std::string& key);
  void ReportStart(const model::TrainingConfig& plan, const std::vector<model::Ptr<model::Player>>& players,
                   const model::TrainingData* data, AnalyticsError error);
  void Keep(Task<void> task);
  /// Asks for a recreation's video and waits for it; none when a later start took the wait over.
  Task<std::optional<VideoWatchCompletedArgs>> WatchRecreationVideo(const model::TrainingConfig& plan);
  std::vector<Task<void>> running_;
  bool tacticsPlansAsked_ = false;
  std::function<void()> tacticsPlansListener_;
  /// The one start that waits for a video. A new wait drops the one before (whose video failed or was closed),
  /// so a completed video pays one training, never every start made since.
  std::shared_ptr<Completion<std::optional<VideoWatchCompletedArgs>>> videoWait_;
};

}  // namespace tolva
