#pragma once
// The club's identity in the editors: a working copy of the branding that the branding editor changes item by
// item, the nationality the name editor chose, and the saving of both. On confirmation the system decides whether
// the chosen items are owned or free, locked behind an event, not to be had at all, or bought for hard currency;
// it asks before a purchase, buys what is missing and saves with one request. The backend checks the texts the
// player typed; a refusal is explained in an alert and the editor stays open with what was typed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "features/identity/identity_requests.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/branding_price.h"
#include "model/model_vars.h"
#include "model/vars/items.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/events.h"
#include "variables/rarity.h"

namespace tolva {

/// The selectable countries, each by its upper-case id.
class CountryConfig : public Asset {
 public:
  struct Entry {
    std::string country;
    void Describe(Fields& f) { f("country", country); }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  const std::vector<Entry>& GetAllFlags() const { return _entries; }
  std::vector<Entry> _entries;
};

class TeamBrandingSystem : public Asset, public IValueChangedListener {
 public:
  /// One button of the purchase question: closes it, then answers (the first answer stays).
  class ConfirmTeamBrandingPurchaseResponse : public AlertModalButton::AnswerAlertModalResponse {
   public:
    using AnswerAlertModalResponse::AnswerAlertModalResponse;
  };
  /// The shortfall shop's answer: closes the shop, then answers whether the purchase went through.
  class TeamBrandingPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    TeamBrandingPurchaseHandler(Completion<bool> tcs, Handle<GlobalGameEvent> close)
        : _tcs(std::move(tcs)), _closeOnDemandShopEvent(close) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    Completion<bool> _tcs;
    Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  };

  void Describe(Fields& f) override;
  /// Lists the countries and starts following the own team.
  void OnEnable() override { Initialize(); }
  void OnDisable() override { _ownTeam->Unsubscribe(this); }
  void Initialize();
  /// The own team changed: the working copy follows only a saved branding other than the one it was copied
  /// from, so a refresh of the same team (the keep-alive's) leaves the edits in the open editor.
  void OnValueChanged() override;
  /// The working copy becomes a copy of the own team's branding (the editor opens, a save went through).
  void ResetBranding();
  void ResetCurrentNationalityId();
  void OnNationalitySelected(const std::string& nationalityId);
  /// Opens a tab (none: no tab) and clears the rarity filter, also for the tab open already.
  void SetTeamBrandingEditorTabIndex(std::optional<int32_t> index);
  void SetTeamBrandingEditorTab(int32_t index) { SetTeamBrandingEditorTabIndex(index); }
  void SetTeamBrandingEditorRarityFilter(std::optional<proto::Rarity> rarity);
  void OnEmblemInventoryItemSelected(const model::Ptr<model::SelectedEmblemInventoryItem>& selection);
  void OnTeamNameDataChanged(const model::Ptr<model::TeamNameData>& teamNameData);
  void OnTeamBrandingChanged(const model::Ptr<model::Branding>& branding);

  Task<void> SaveTeamNameData(model::Ptr<model::TeamNameData> teamNameData);
  Task<void> ApplyBranding(model::Ptr<model::Branding> branding);
  Task<void> UpdateBranding(model::Ptr<model::Branding> branding);
  /// Opens the shortfall shop for what the team lacks of `price`; true when a purchase went through.
  Task<bool> UpdateBrandingNotEnoughCurrency(model::Price price);
  Task<bool> ConfirmBrandingPurchase(model::Price price, model::Ptr<model::Branding> branding);
  std::vector<model::EmblemBuy> GetBuyList(const model::Branding& branding) const;
  /// The flows in flight; finished ones are let go at the next start.
  const std::vector<Task<void>>& Running() const { return running_; }

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<TeamGlobalVariable> _ownTeam;
  Handle<GameConfigDataGlobalVariable> _gameConfigData;
  Handle<EmblemInventoryGlobalVariable> _emblemInventory;
  Handle<BrandingGlobalVariable> _currentBranding;
  Handle<StringGlobalVariable> _currentNationalityId;
  Handle<StringListGlobalVariable> _allNationalitiesList;
  Handle<CountryConfig> _countryConfig;
  Handle<IntGlobalVariable> _currentEditorTabIndex;
  Handle<RarityGlobalVariable> _currentEditorRarityFilter;
  Handle<PriceNeedEvent> _currencyNeeded;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<AlertModalDataEvent> _openCTAModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<GlobalGameEvent> _closeTeamBrandingEditorModalEvent;
  /// Closes the name editor once its save went through.
  Handle<GlobalGameEvent> _closeTeamNameEditorModalEvent;

  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Keep(Task<void> task);
  /// Sends, and explains a refusal of what the player chose; false when the request did not go through.
  Task<bool> Sent(std::shared_ptr<backend::TolvaHttpRequest> request);
  model::EmblemInventory Inventory() const;
  const model::GameConfigData& Catalogue() const;
  std::vector<Task<void>> running_;
  /// The saved branding the working copy was last copied from.
  std::string copiedFrom_;
};

}  // namespace tolva
