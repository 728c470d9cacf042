#pragma once
// The transfer market's actions. The backend owns the market: each action checks what the client can (currency,
// roster size, staff slots, lineup), raises a shortfall, an error or a confirmation where needed, sends one
// request and lets the answer's game state repaint the market, the team and the staff.
#include <memory>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/house.h"
#include "model/vars/staff.h"
#include "services/ads/video_events.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/events.h"
#include "variables/state_rows.h"

namespace tolva {

class NavigationScreen;

class TransferMarketSystem : public Asset {
 public:
  /// After a purchase in the shortfall shop the buy is tried again from the start.
  class TransferMarketBuyOfferRequestPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    TransferMarketBuyOfferRequestPurchaseHandler(model::Ptr<model::Offer> offer, Handle<TransferMarketSystem> system)
        : offer(std::move(offer)), transferMarketSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    model::Ptr<model::Offer> offer;
    Handle<TransferMarketSystem> transferMarketSystem;
  };
  /// After a purchase in the shortfall shop the reroll is tried again from the start.
  class TransferMarketRerollRequestPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    TransferMarketRerollRequestPurchaseHandler(model::Ptr<model::TransferMarketSection> section,
                                               Handle<TransferMarketSystem> system)
        : marketSection(std::move(section)), transferMarketSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    model::Ptr<model::TransferMarketSection> marketSection;
    Handle<TransferMarketSystem> transferMarketSystem;
  };
  /// One button of a sale's confirmation: closes it, then gives its answer (the first one stays).
  class SellPlayerConfirmHandler : public AlertModalButton::AnswerAlertModalResponse {
   public:
    using AnswerAlertModalResponse::AnswerAlertModalResponse;
  };
  class SellStaffConfirmHandler : public SellPlayerConfirmHandler {
   public:
    using SellPlayerConfirmHandler::SellPlayerConfirmHandler;
  };
  /// The lineup button of the hiring popup: closes it, then opens the lineup.
  class LineUpModalConfirmHandler : public AlertModalButton::AlertModalResponseHandler {
   public:
    LineUpModalConfirmHandler(Handle<GlobalGameEvent> close, Handle<GlobalGameEvent> open)
        : _closeAlertModalEvent(close), _openLineupModalEvent(open) {}
    void OnButtonPressed() override;
    Handle<GlobalGameEvent> _closeAlertModalEvent, _openLineupModalEvent;
  };

  void Describe(Fields& f) override;

  void BuyOffer(model::Ptr<model::Offer> offer);
  void SellPlayer(model::Ptr<model::Player> player);
  void SellStaff(model::Ptr<model::Staff> staff);
  void RerollSectionPaid(model::Ptr<model::TransferMarketSection> section);
  /// Asks for the video that pays a free reroll of the section, or tells that the section has none left.
  void RerollSectionVideo(model::Ptr<model::TransferMarketSection> section);
  /// A video watched to its end: the free reroll of its section when it was a market video; not awaited.
  void RerollAfterVideo(VideoWatchCompletedArgs args);
  /// Opens the player details on a player offer, paged through every player offer of the market in section order;
  /// an offer the market no longer holds opens nothing.
  void ViewOffer(model::Ptr<model::Offer> offer);
  /// Reports the offer looked at, with its section's and its own place on the market.
  void SendViewOfferAnalyticsEvent(model::Ptr<model::Offer> offer);
  /// The staff whose position is the room, and whether one more fits its slots; no room has no slots.
  int32_t CountStaff(const model::RoomType* roomType) const;
  bool HasSlotsToAddStaff(const model::RoomType* roomType) const;
  /// The modal that tells that the players (section 1) or the staff (any other) need more slots.
  void ShowSlotErrorForSection(std::optional<int32_t> sectionId);
  void ShowSlotErrorForSectionId(int32_t sectionId) { ShowSlotErrorForSection(sectionId); }
  /// Notes the moment when a section's refresh time has passed, at most once every `MinTimeBetweenReloads`;
  /// the timers fetch the refreshed market.
  void CheckForReload();
  TimeSpan MinTimeBetweenReloads() const;
  DateTime LastReload() const { return lastReload_; }

  /// What the buys, sales and rerolls in flight are; finished ones are let go at the next start.
  const std::vector<Task<void>>& Running() const { return running_; }

  Handle<backend::TolvaAPI> _api;
  Handle<TeamGlobalVariable> _team;
  Handle<TransferMarketDataGlobalVariable> _transferMarket;
  Handle<GamingHouseGlobalVariable> _gamingHouse;
  Handle<StaffListGlobalVariable> _staffList;
  DateTimeReference _now;
  Handle<UserGlobalVariable> _user;
  TimeSpanReference _minTimeBetweenReloads;
  Handle<GlobalGameEvent> _offerBoughtEvent;
  Handle<GlobalGameEvent> _playerRemovedEvent;  // skipped when not set
  Handle<GlobalGameEvent> _staffRemEvent;
  Handle<VideoRequestEvent> _videoRequestEvent;
  Handle<VideoWatchEvent> _videoWatchEvent;
  Handle<PriceNeedEvent> _currencyNeeded;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<AlertModalDataEvent> _openWarningModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  /// The lineup modal is not built yet: without it the hiring popup offers only its close.
  Handle<GlobalGameEvent> _openLineupModal;
  Handle<OpenPlayerDetailsEvent> _openPlayerDetailsEvent;
  Handle<NavigationScreen> _gamingHouseScreen;
  Handle<NavigationScreenEvent> _openScreenEvent;
  Handle<StringEvent> _scrollToRoomEvent;
  Handle<AnalyticsSystem> _analyticsSystem;

  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> BuyOfferAsync(model::Ptr<model::Offer> offer);
  Task<void> SellPlayerAsync(model::Ptr<model::Player> player);
  Task<void> SellStaffAsync(model::Ptr<model::Staff> staff);
  Task<void> RerollSectionPaidAsync(model::Ptr<model::TransferMarketSection> section);
  Task<void> RerollAfterVideoAsync(VideoWatchCompletedArgs args);
  /// Asks whether to sell for the price; true on yes.
  Task<bool> ConfirmSale(std::string titleKey, std::string contentKey, int32_t price);
  void ShowErrorPopup(const std::string& titleLoca, const std::string& contentLoca);
  void ShowLineUpRedirectionPopup(const std::string& title, const std::string& content, const std::string& name);
  void SendBuyOfferAttemptAnalyticsEvent(const model::Offer& offer, AnalyticsError error);
  void SendRerollAnalyticsEvent(const model::TransferMarketSection& section, AnalyticsError error, int32_t hcCost,
                                int32_t vcCost);
  bool IsUpgradingSlot(const char* roomType) const;
  void Keep(Task<void> task);
  std::vector<Task<void>> running_;
  DateTime lastReload_{};
};

}  // namespace tolva
