#pragma once
// The gaming house's actions. The backend owns the house: each action checks the own team's balance, asks where
// it must, sends one request and lets the answer's game state repaint the rooms. A room is upgraded for soft
// currency, finished early for hard currency, and collected with a tap; asking to upgrade while another room
// upgrades offers to finish that one first.
#include <memory>
#include <string>
#include <vector>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/house.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/events.h"

namespace tolva {

class UnlockableStates;
class GamingHouseInfoConfig;

class GamingHouseSystem : public Asset {
 public:
  /// After a purchase in the shortfall shop the upgrade is asked again, with its confirmation.
  class GaminghouseUpgradeRoomPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    GaminghouseUpgradeRoomPurchaseHandler(std::string room, Handle<GamingHouseSystem> system)
        : room(std::move(room)), gamingHouseSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    std::string room;
    Handle<GamingHouseSystem> gamingHouseSystem;
  };
  /// After a purchase the skip is asked again, and this time collects.
  class GaminghouseSkipUpgradeRequestPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    GaminghouseSkipUpgradeRequestPurchaseHandler(std::string room, std::string currentRoom,
                                                 Handle<GamingHouseSystem> system)
        : room(std::move(room)), currentRoom(std::move(currentRoom)), gamingHouseSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    std::string room, currentRoom;
    Handle<GamingHouseSystem> gamingHouseSystem;
  };
  /// The price button of the upgrade question: closes it, then upgrades without asking again.
  class GamingHouseUpgradeRoomConfirmHandler : public AlertModalButton::AlertModalResponseHandler {
   public:
    GamingHouseUpgradeRoomConfirmHandler(Handle<GamingHouseSystem> system, std::string room,
                                         Handle<GlobalGameEvent> close)
        : _gamingHouseSystem(system), _room(std::move(room)), _closeAlertModalEvent(close) {}
    void OnButtonPressed() override;
    Handle<GamingHouseSystem> _gamingHouseSystem;
    std::string _room;
    Handle<GlobalGameEvent> _closeAlertModalEvent;
  };
  /// One button of the finish question: closes it, then gives its answer (the first one stays).
  class GamingHouseSkipUpgradeConfirmHandler : public AlertModalButton::AnswerAlertModalResponse {
   public:
    using AnswerAlertModalResponse::AnswerAlertModalResponse;
  };

  void Describe(Fields& f) override;

  void Initialize() {}
  void UpgradeRoom(const std::string& roomName) { UpgradeRoom(roomName, false); }
  void UpgradeRoom(const std::string& roomName, bool askForConfirm);
  Task<void> UpgradeRoomAsync(std::string roomName, bool askForConfirm);
  void SkipUpgradeRequested(const std::string& room) { SkipUpgradeRequestedWithAutoUnlock(room, room, false); }
  void SkipUpgradeRequestedWithAutoUnlock(const std::string& room, const std::string& currentRoom, bool autoUnlock);
  /// The hard-currency price of finishing an upgrade with `timeTillCompletion` left of `upgradeDuration`:
  /// ceiling((t / 4 + 3 sin(6.28 t / D)) / 90) in seconds and single precision, never below 0 (an end time that
  /// has passed costs nothing), 0 for an upgrade without a duration.
  static int32_t GetSkipUpgradeHCCost(TimeSpan timeTillCompletion, TimeSpan upgradeDuration);
  /// How long, at least, the price of finishing stands from `timeTillCompletion` on, in ticks; never once it is
  /// nothing. The price is a step of a curve whose slope is bounded, so the step's distance from its edges gives it.
  static Ticks SkipUpgradeWake(TimeSpan timeTillCompletion, TimeSpan upgradeDuration);
  Task<void> SkipUpgradeTimerWithConfirmation(std::string room, std::string currentRoom, int32_t costs,
                                              bool autoUnlock);
  void ClickRoom(const std::string& room);
  Task<void> ClickRoomAsync(std::string room);
  void RefreshGaminghouse();
  void ShowErrorModal(const std::string& errorType);

  /// What the shortfall, upgrade and finish flows in flight are; finished ones are let go at the next start.
  const std::vector<Task<void>>& Running() const { return running_; }

  Handle<backend::TolvaAPI> _api;
  Handle<GamingHouseGlobalVariable> _gamingHouse;
  Handle<TeamGlobalVariable> _team;
  Handle<StringGlobalVariable> _roomInformationModalData;
  Handle<GamingHouseInfoConfig> _infoConfig;
  Handle<AnalyticsSystem> _analytics;
  Handle<UnlockableStates> _unlockableStates;
  Handle<GlobalGameEvent> _openUpgradeScreenEvent;
  Handle<GlobalGameEvent> _openUpgradeSecondScreenEvent;
  Handle<GlobalGameEvent> _roomUpgradeCollectedEvent;
  Handle<StringEvent> _roomUpgradeFeedbackEvent;
  Handle<StringEvent> _roomUpgradeCloseEvent;
  Handle<PriceNeedEvent> _currencyNeeded;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<AlertModalDataEvent> _openCTAModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  DateTimeReference _now;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

  /// A room type in Pascal case, as titles and the house's cards name it: "TEAM_MANAGEMENT" gives "TeamManagement".
  static std::string PascalRoomName(const std::string& roomType);

 private:
  void Keep(Task<void> task);
  /// The room's type as a title key: "Screen/GamingHouse/Room/Name/" and the type in Pascal case.
  static std::string RoomNameKey(const std::string& roomType);
  std::string ScreenTitleKey(const std::string& roomType) const;
  std::vector<Task<void>> running_;
};

}  // namespace tolva
