#pragma once
// The staff's actions. Staff work in the office and the training room and yield their reward each time their
// cooldown runs out: a tap on a ready slot collects it, a running cooldown is skipped for hard currency after a
// confirmation, and a locked slot points to the room upgrade that opens it. Two badges list who is ready.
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
#include "model/vars/staff.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/events.h"

namespace tolva {

class GamingHouseSystem;
class RuntimeCTA;
class FeatureToggleSystem;

class StaffSystem : public Asset {
 public:
  /// After a purchase in the shortfall shop the skip is asked again from the start.
  class StaffTimerSkipPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    StaffTimerSkipPurchaseHandler(model::Ptr<model::Staff> staff, Handle<StaffSystem> system)
        : staff(std::move(staff)), staffSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    model::Ptr<model::Staff> staff;
    Handle<StaffSystem> staffSystem;
  };
  /// One button of the skip question: closes it, then gives its answer (the first one stays).
  class StaffTimerSkipConfirmHandler : public AlertModalButton::AnswerAlertModalResponse {
   public:
    using AnswerAlertModalResponse::AnswerAlertModalResponse;
  };

  void Describe(Fields& f) override;

  /// Stores the list and rebuilds both badges.
  void SetStaff(model::RefArray<model::Staff> staff);
  void InteractWithStaffSlot(model::Ptr<model::StaffSlot> slot);
  void CollectStaffSlot(model::Ptr<model::StaffSlot> slot);
  Task<void> CollectStaff(model::Ptr<model::Staff> staff);
  /// `CollectStaff` of one staff member, kept by the system until it ends.
  void CollectStaffMember(model::Ptr<model::Staff> staff);
  void ViewStaff(model::Ptr<model::StaffSlot> slot);
  void SkipStaffTimer(model::Ptr<model::Staff> staff);
  Task<void> SkipStaffTimerAsync(model::Ptr<model::Staff> staff);
  Task<void> ShowConfirmSkipModal(model::Ptr<model::Staff> staff);
  void ShowGHRedirectionPopup(const std::string& title, const std::string& content, const std::string& connectedRoom);
  void ShowErrorModal(const std::string& errorType);
  void ShowErrorModalWithParams(const std::string& errorType, AlertParams locaParams);

  /// The flows in flight; finished ones are let go at the next start.
  const std::vector<Task<void>>& Running() const { return running_; }

  Handle<backend::TolvaAPI> _api;
  Handle<StaffListGlobalVariable> _staffList;
  /// Optional until the transfer market exists: an empty slot then does nothing.
  Handle<NavigationScreen> transferMarketScreen;
  Handle<NavigationScreen> gamingHouseScreen;
  Handle<GamingHouseSystem> _gaminghouseSystem;
  Handle<AnalyticsSystem> _analyticsSystem;
  TeamReference _team;
  DateTimeReference _serverTime;
  Handle<FeatureToggleSystem> _featureSystem;
  TeamReference _opponentTeamContext;
  Handle<NavigationScreenEvent> _openScreenEvent;
  Handle<StaffEvent> _openStaffDetailsEvent;
  Handle<StringEvent> _scrollToRoomEvent;
  Handle<StringEvent> _scrollToTransferMarketSectionEvent;
  Handle<PriceNeedEvent> _currencyNeeded;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  Handle<GlobalGameEvent> _closeStaffViewModal;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<AlertModalDataEvent> _openCTAModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<InfoboxConfigEvent> _openInfoboxEvent;
  Handle<RuntimeCTA> _officeStaffCTA;
  Handle<RuntimeCTA> _trainingStaffCTA;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Keep(Task<void> task);
  /// The server's time on the local clock, as the staff records compare it; none while it is unknown.
  std::optional<Ticks> ServerTicks() const;
  std::vector<Task<void>> running_;
};

}  // namespace tolva
