/*
 * Carries out the market's buying, selling and rerolling, from the check of what the player has to
 * the popup or event that ends it. Each button method starts a coroutine that Keep holds while it
 * waits for the backend or for the player's answer. A purchase or reroll short of currency raises
 * a need whose handler calls the same method again once the shop has sold the rest, so the checks
 * run anew on the new balance. A reroll by video comes in two halves, joined by a transaction id.
 * The balance, staff, rooms and offers are read from shared variables and are not written here.
 */
#include "features/market/market_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "features/market/market_analytics.h"
#include "features/market/market_requests.h"
#include "features/staff/staff_requests.h"
#include "framework/log_utils.h"
#include "model/string_enums.h"
#include "variables/navigation_ids.h"

namespace tolva {

namespace {

// Both limits are tested against the team as it stands before the action: a purchase is refused at
// 10 players or more, and a sale at 5 or fewer, so a team of 6 can sell one and keep 5.
constexpr size_t kMaxPlayers = 10, kMinPlayersToSell = 5;

AlertParams LocaArgs(model::LocaParams p) { return std::make_shared<model::LocaParams>(std::move(p)); }

// Roles are compared by address, so each entry must be the role's one shared object and not a
// copy. Staff without a known role match no list.
bool IsRole(const model::Staff& s, std::initializer_list<const model::StaffRole*> roles) {
  const model::StaffRole* role = s.GetRole();
  return role && std::ranges::find(roles, role) != roles.end();
}
// This test and the two after it serve to pick the wording of a refusal. Whether a slot is free is
// decided by the staff's position in HasSlotsToAddStaff.
bool IsOfficeStaff(const model::Offer& o) {
  return o.staff && IsRole(*o.staff, {&model::StaffRole::ACCOUNTANT, &model::StaffRole::BUSINESS});
}
bool IsTrainingStaff(const model::Offer& o) {
  return o.staff &&
         IsRole(*o.staff, {&model::StaffRole::STRATEGIC, &model::StaffRole::PERSONAL, &model::StaffRole::POSITION});
}
bool IsStreamerStaff(const model::Offer& o) { return o.staff && IsRole(*o.staff, {&model::StaffRole::STREAMER}); }
bool IsKind(const model::Offer& o, const model::OfferGenerationType& kind) {
  return o.GetOfferGenerationType() == &kind;
}
// The same string goes out with the video request and is compared in RerollAfterVideo, so both
// must take it from here. As a local static it is built at first use, after the video types exist,
// and not during static initialisation.
const std::string& MarketVideoType() {
  static const std::string type = model::VideoType::TRANSFER_REROLL.ToString();
  return type;
}

}  // namespace

// ---- nested answers -------------------------------------------------------------------------------------------

// The shop may answer after the system went with its scene: then nobody is left to close or retry.
void TransferMarketSystem::TransferMarketBuyOfferRequestPurchaseHandler::OnPurchaseSuccess() {
  if (TransferMarketSystem* s = transferMarketSystem.get()) {
    // The shop is closed before the retry, because the retry may open a popup of its own or ask
    // for currency again if the balance is still short.
    s->_closeOnDemandShopEvent->Invoke();
    s->BuyOffer(offer);
  }
}
void TransferMarketSystem::TransferMarketBuyOfferRequestPurchaseHandler::OnPurchaseFailed(FailureReason) {
  // The shop closes and nothing is retried: the offer stays unbought until the player presses the
  // button again.
  if (TransferMarketSystem* s = transferMarketSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}
void TransferMarketSystem::TransferMarketRerollRequestPurchaseHandler::OnPurchaseSuccess() {
  if (TransferMarketSystem* s = transferMarketSystem.get()) {
    s->_closeOnDemandShopEvent->Invoke();
    // The section held since the first try is used again, so its costs are those the player was
    // shown, while the balance is read afresh.
    s->RerollSectionPaid(marketSection);
  }
}
void TransferMarketSystem::TransferMarketRerollRequestPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (TransferMarketSystem* s = transferMarketSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}

void TransferMarketSystem::LineUpModalConfirmHandler::OnButtonPressed() {
  // The alert's close event is raised before the lineup opens, so that it cannot reach the modal
  // that has just come up.
  _closeAlertModalEvent->Invoke();
  if (_openLineupModalEvent) _openLineupModalEvent->Invoke();
}

// ---- the system -----------------------------------------------------------------------------------------------

void TransferMarketSystem::Describe(Fields& f) {
  // Fields named without Required may be missing, and the code copes: no clock skips the reload
  // check, no interval falls back to a default, no removal event is simply not raised, and no
  // lineup modal leaves its button out. The Required ones are used without a null check, so a new
  // field used that way must be Required too.
  f.Required("_api", _api).Required("_team", _team).Required("_transferMarket", _transferMarket);
  f.Required("_gamingHouse", _gamingHouse).Required("_staffList", _staffList)("_now", _now).Required("_user", _user);
  f("_minTimeBetweenReloads", _minTimeBetweenReloads);
  f.Required("_offerBoughtEvent", _offerBoughtEvent)("_playerRemovedEvent", _playerRemovedEvent);
  f.Required("_staffRemEvent", _staffRemEvent).Required("_currencyNeeded", _currencyNeeded);
  f.Required("_videoRequestEvent", _videoRequestEvent).Required("_videoWatchEvent", _videoWatchEvent);
  f.Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_openWarningModalEvent", _openWarningModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent)("_openLineupModal", _openLineupModal);
  f.Required("_openPlayerDetailsEvent", _openPlayerDetailsEvent);
  f.Required("_gamingHouseScreen", _gamingHouseScreen).Required("_openScreenEvent", _openScreenEvent);
  f.Required("_scrollToRoomEvent", _scrollToRoomEvent).Required("_analyticsSystem", _analyticsSystem);
  f.Op("BuyOffer", &TransferMarketSystem::BuyOffer);
  f.Op("SellPlayer", &TransferMarketSystem::SellPlayer);
  f.Op("SellStaff", &TransferMarketSystem::SellStaff);
  f.Op("RerollSectionPaid", &TransferMarketSystem::RerollSectionPaid);
  f.Op("RerollSectionVideo", &TransferMarketSystem::RerollSectionVideo);
  f.Op("RerollAfterVideo", &TransferMarketSystem::RerollAfterVideo);
  f.Op("ViewOffer", &TransferMarketSystem::ViewOffer);
  f.Op("SendViewOfferAnalyticsEvent", &TransferMarketSystem::SendViewOfferAnalyticsEvent);
  f.Op("ShowSlotErrorForSection", &TransferMarketSystem::ShowSlotErrorForSectionId);
  f.Op("CheckForReload", &TransferMarketSystem::CheckForReload);
}

void TransferMarketSystem::Keep(Task<void> task) {
  // Finished tasks are swept out whenever a new one is kept, so the list does not grow with each
  // press. A task that ended without waiting, such as a refused purchase, is never stored.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

TimeSpan TransferMarketSystem::MinTimeBetweenReloads() const {
  auto v = _minTimeBetweenReloads.Value();
  // Ten seconds apply when no interval is set.
  return v ? *v : TimeSpan::FromSeconds(10);
}

int32_t TransferMarketSystem::CountStaff(const model::RoomType* roomType) const {
  auto staff = _staffList->Value();
  // An unknown room type or a staff list not yet received counts as zero; callers that must tell
  // this from an empty room check for it themselves.
  if (!roomType || !staff) return 0;
  return static_cast<int32_t>(
      std::ranges::count_if(*staff, [&](const auto& s) { return s && s->GetPosition() == roomType; }));
}

bool TransferMarketSystem::HasSlotsToAddStaff(const model::RoomType* roomType) const {
  auto house = _gamingHouse->Value();
  // Without a position or a gaming house the answer is no, so a staff purchase is refused rather
  // than sent on a guess.
  if (!roomType || !house) return false;
  // OFFICE has its own slot count and every other room type is measured against the training
  // slots. With 2 slots, 1 member leaves room (1 < 2) and 2 members do not.
  const int32_t slots = roomType == &model::RoomType::OFFICE ? house->officeSlots : house->trainingSlots;
  return CountStaff(roomType) < slots;
}

bool TransferMarketSystem::IsUpgradingSlot(const char* roomType) const {
  auto house = _gamingHouse->Value();
  auto room = house ? house->GetRoom(roomType) : nullptr;
  // A house or room that is not there counts as not upgrading, which leads the caller to the plain
  // message about missing slots.
  return room && room->upgradeState == "UPGRADING";
}

void TransferMarketSystem::ShowErrorPopup(const std::string& titleLoca, const std::string& contentLoca) {
  AlertModalUtils::SendStandardAlert(titleLoca, contentLoca, _openAlertModalEvent.get(), _closeAlertModalEvent.get());
}

void TransferMarketSystem::BuyOffer(model::Ptr<model::Offer> offer) {
  // The record is moved into the coroutine's own parameter, which keeps it alive across the wait.
  if (offer) Keep(BuyOfferAsync(std::move(offer)));
}

Task<void> TransferMarketSystem::BuyOfferAsync(model::Ptr<model::Offer> offer) {
  // The offer is held: the answer's state replaces the market while the request is away.
  auto team = _team->Value();
  // A team not yet received counts as an empty purse, so anything with a price goes to the shop
  // while a free offer passes.
  const int32_t hc = team ? team->hc : 0, vc = team ? team->vc : 0;
  const int32_t hcCost = offer->GetHcCost(), vcCost = offer->GetVcCost();
  if (hc < hcCost || vc < vcCost) {
    auto need = std::make_shared<model::PriceNeed>();
    need->price = std::make_shared<model::Price>();
    // Only the shortfall is asked for, never below zero. With 30 hc and 200 vc against a price of
    // 50 hc and 100 vc, the need is 20 hc and 0 vc.
    need->price->hc = std::max(0, hcCost - hc);
    need->price->vc = std::max(0, vcCost - vc);
    need->source = static_cast<int32_t>(OnDemandShopSource::TransferMarketBuy);
    // The handler takes the offer and a handle to this system, which is all it needs to start the
    // purchase again after the shop has answered.
    need->purchaseResponseHandler =
        std::make_shared<TransferMarketBuyOfferRequestPurchaseHandler>(offer, Handle<TransferMarketSystem>(this));
    // One error is reported even when both currencies are short, and hc comes first.
    SendBuyOfferAttemptAnalyticsEvent(*offer, hc < hcCost ? AnalyticsError::NotEnoughHC : AnalyticsError::NotEnoughVC);
    _currencyNeeded->Invoke(need);
    co_return;
  }
  // Slots matter only for staff offers that carry a staff record; the room is the one the staff's
  // position names.
  if (IsKind(*offer, model::OfferGenerationType::STAFF) && offer->staff &&
      !HasSlotsToAddStaff(offer->staff->GetPosition())) {
    // The upgrade messages are tried first, so that a player whose slots are still being built is
    // told so rather than that there are too few.
    if (IsOfficeStaff(*offer) && IsUpgradingSlot("OFFICE"))
      ShowErrorPopup("Modal/Error/OfficeSlotStillUpgrading/Title", "Modal/Error/OfficeSlotStillUpgrading/Content");
    else if (IsTrainingStaff(*offer) && IsUpgradingSlot("TRAINING"))
      ShowErrorPopup("Modal/Error/TrainingSlotStillUpgrading/Title", "Modal/Error/TrainingSlotStillUpgrading/Content");
    else if (IsOfficeStaff(*offer) || IsStreamerStaff(*offer))
      ShowErrorPopup("Modal/Error/NotEnoughOfficeSlots/Title", "Modal/Error/NotEnoughOfficeSlots/Content");
    else if (IsTrainingStaff(*offer))
      ShowErrorPopup("Modal/Error/NotEnoughCoachSlots/Title", "Modal/Error/NotEnoughCoachSlots/Content");
    SendBuyOfferAttemptAnalyticsEvent(*offer, AnalyticsError::StaffMaxSlotsReached);
    co_return;
  }
  // A team that is not loaded skips this check, and the backend's answer decides.
  if (IsKind(*offer, model::OfferGenerationType::PLAYER) && team && team->players &&
      team->players->size() >= kMaxPlayers) {
    ShowErrorPopup("Modal/Error/TooManyPlayers/Title", "Modal/Error/TooManyPlayers/Content");
    SendBuyOfferAttemptAnalyticsEvent(*offer, AnalyticsError::PlayersMaxSlotsReached);
    co_return;
  }
  LogUtils::LogCrashReportLog("Buy Transfer market: " + std::to_string(offer->offerId));
  try {
    // Everything below this wait runs only when the request succeeded; either catch leaves before
    // the event, the success report and the popup.
    co_await send(_api, std::make_shared<backend::TransferV2BuyRequest>(offer->offerId));
  } catch (const TaskCancelled&) {
    co_return;
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  SendBuyOfferAttemptAnalyticsEvent(*offer, AnalyticsError::NoError);
  _offerBoughtEvent->Invoke();
  // Only a hired player leads to the lineup; for staff the purchase ends with the event. The name
  // comes from the offer held since the press, as the market may no longer list it.
  if (IsKind(*offer, model::OfferGenerationType::PLAYER) && offer->player)
    ShowLineUpRedirectionPopup("Popup/Reward/Title/PlayerHired", "Popup/Reward/Description/PlayerHired",
                               offer->player->name.value_or(""));
}

void TransferMarketSystem::ShowLineUpRedirectionPopup(const std::string& title, const std::string& content,
                                                      const std::string& name) {
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey(title);
  data->content = model::MessageText::FromLocaKey(content);
  data->contentParams = LocaArgs({{"PLAYER_NAME", name}});
  // Cancel comes first and is always there, so the popup can be closed even when no lineup modal
  // is set.
  data->buttons = {AlertModalUtils::Button(
      AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
      std::make_shared<AlertModalButton::CloseAlertModalResponse>(false, std::nullopt, _closeAlertModalEvent.get()))};
  if (_openLineupModal)
    data->buttons.push_back(
        AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Menu/Lineup",
                                std::make_shared<LineUpModalConfirmHandler>(_closeAlertModalEvent, _openLineupModal)));
  _openAlertModalEvent->Invoke(data);
}

Task<bool> TransferMarketSystem::ConfirmSale(std::string titleKey, std::string contentKey, int32_t price) {
  // Both buttons share this one answer, true from confirm and false from cancel, and it is what
  // the coroutine waits for.
  Completion<bool> answer;
  // The same text fills the content and the confirm button: a price of 250 gives a space, the VC
  // sprite and 250.
  const std::string amount = " <sprite name=\"VC\"> " + std::to_string(price);
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey(titleKey);
  data->content = model::MessageText::FromLocaKey(contentKey);
  data->contentParams = LocaArgs({{"AMOUNT", amount}});
  auto confirm =
      AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Warning, "Modal/Confirm/SellPlayer/ConfirmButton",
                              std::make_shared<SellPlayerConfirmHandler>(true, answer, _closeAlertModalEvent));
  // Staff sales use this button too, so its text must stay right for both kinds of sale.
  confirm.buttonTextParams = LocaArgs({{"AMOUNT", amount}});
  data->buttons = {
      AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
                              std::make_shared<SellPlayerConfirmHandler>(false, answer, _closeAlertModalEvent)),
      confirm};
  // The task is taken before the modal opens, so the wait is already tied to the answer when a
  // button can first be pressed.
  Task<bool> asked = answer.task();
  _openWarningModalEvent->Invoke(data);
  // Without this the coroutine's frame would hold the modal's data for as long as the player takes
  // to answer.
  data.reset();
  co_return co_await asked;
}

void TransferMarketSystem::SellPlayer(model::Ptr<model::Player> player) {
  if (player) Keep(SellPlayerAsync(std::move(player)));
}

Task<void> TransferMarketSystem::SellPlayerAsync(model::Ptr<model::Player> player) {
  auto team = _team->Value();
  // A missing team is refused with the same message as one that is too small, before the player is
  // asked to confirm anything.
  if (!team || !team->players || team->players->size() <= kMinPlayersToSell) {
    AlertModalUtils::SendStandardAlert("Modal/Error/CannotSellBelowFive/Title",
                                       "Modal/Error/CannotSellBelowFive/Content", _openAlertModalEvent.get(),
                                       _closeAlertModalEvent.get());
    co_return;
  }
  // An unspecified role means outside the lineup, the same test by which the bench list picks the
  // players it shows.
  if (player->GetCurrentRole() != proto::ROLE_UNSPECIFIED) {
    AlertModalUtils::SendStandardAlert("Modal/Error/CannotSellInLineup/Title", "Modal/Error/CannotSellInLineup/Content",
                                       _openAlertModalEvent.get(), _closeAlertModalEvent.get());
    co_return;
  }
  try {
    // A cancelled modal leaves here without a request or an event. The question stands inside the
    // try, so that a task cancelled while the modal is open ends as quietly as one cancelled
    // during the request.
    if (!co_await ConfirmSale("Modal/Confirm/SellPlayer/Title", "Modal/Confirm/SellPlayer/Content",
                              player->sellingPrice))
      co_return;
    LogUtils::LogCrashReportLog("Transfer market sell player: " + std::to_string(player->playerId));
    co_await send(_api, std::make_shared<backend::PlayerSellRequest>(player->playerId));
  } catch (const TaskCancelled&) {
    co_return;
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  // Raised only after the backend has accepted the sale, so listeners never drop a player who is
  // still owned.
  if (_playerRemovedEvent) _playerRemovedEvent->Invoke();
}

void TransferMarketSystem::SellStaff(model::Ptr<model::Staff> staff) {
  if (staff) Keep(SellStaffAsync(std::move(staff)));
}

Task<void> TransferMarketSystem::SellStaffAsync(model::Ptr<model::Staff> staff) {
  try {
    // Staff have neither a minimum number nor a lineup to respect, so the sale goes straight to
    // the question.
    if (!co_await ConfirmSale("Modal/Confirm/SellStaff/Title", "Modal/Confirm/SellStaff/Content", staff->sellingPrice))
      co_return;
    LogUtils::LogCrashReportLog("Transfer market sell staff: " + std::to_string(staff->staffId));
    // The request is built from the whole staff record, where a player's sale needs just the id.
    co_await send(_api, std::make_shared<backend::StaffSellRequest>(*staff));
  } catch (const TaskCancelled&) {
    co_return;
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  _staffRemEvent->Invoke();
}

void TransferMarketSystem::RerollSectionPaid(model::Ptr<model::TransferMarketSection> section) {
  if (section) Keep(RerollSectionPaidAsync(std::move(section)));
}

Task<void> TransferMarketSystem::RerollSectionPaidAsync(model::Ptr<model::TransferMarketSection> section) {
  // A section without a reroll or without costs is treated as free: both costs become 0, the
  // balance check passes and the request is sent.
  const auto& costs = section->reroll ? section->reroll->costs : nullptr;
  const int32_t hcCost = costs ? costs->hc : 0, vcCost = costs ? costs->vc : 0;
  auto team = _team->Value();
  const int32_t hc = team ? team->hc : 0, vc = team ? team->vc : 0;
  if (hc < hcCost || vc < vcCost) {
    auto need = std::make_shared<model::PriceNeed>();
    need->price = std::make_shared<model::Price>();
    need->price->hc = std::max(0, hcCost - hc);
    need->price->vc = std::max(0, vcCost - vc);
    need->source = static_cast<int32_t>(OnDemandShopSource::TransferMarketReroll);
    // This handler keeps the section instead of an offer and leads back to RerollSectionPaid.
    need->purchaseResponseHandler =
        std::make_shared<TransferMarketRerollRequestPurchaseHandler>(section, Handle<TransferMarketSystem>(this));
    SendRerollAnalyticsEvent(*section, hc < hcCost ? AnalyticsError::NotEnoughHC : AnalyticsError::NotEnoughVC, hcCost,
                             vcCost);
    _currencyNeeded->Invoke(need);
    co_return;
  }
  LogUtils::LogCrashReportLog("Reroll Transfer market payed: " + section->title.value_or(""));
  // Reported before the request, so it counts the attempt whatever the backend answers; a purchase
  // reports its success only afterwards.
  SendRerollAnalyticsEvent(*section, AnalyticsError::NoError, hcCost, vcCost);
  try {
    // With the free flag false and no transaction id, the body leaves its optional id unset, which
    // marks the reroll as paid with currency.
    co_await send(_api,
                  std::make_shared<backend::TransferV2RerollRequest>(backend::TransferRerollBody(section->id, false)));
  } catch (const TaskCancelled&) {
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void TransferMarketSystem::RerollSectionVideo(model::Ptr<model::TransferMarketSection> section) {
  if (!section) return;
  auto user = _user->Value();
  // One id serves the attempt's analytics and whichever event follows, so the two can be matched.
  // The user id falls back to 0 while no user is loaded.
  const std::string transactionId = VideoRequestEvent::GenerateTransactionId(user ? user->userId : 0);
  _analyticsSystem->OnRewardedVideoAttempt(transactionId, MarketVideoType(), section->id);
  if (section->reroll && section->reroll->freeRerollsAvailable > 0) {
    // Nothing is rerolled yet: the request to the backend waits for RerollAfterVideo, once the
    // video has been watched.
    _videoRequestEvent->Invoke(VideoRequestArgs{MarketVideoType(), section->id, transactionId});
    return;
  }
  // With no free rerolls left, or no reroll at all, the video is not requested; the watch event
  // still goes out with the daily cap as its error, so the attempt has an outcome on record.
  VideoWatchArgs capped;
  capped.transactionId = transactionId;
  capped.videoType = MarketVideoType();
  capped.sectionId = section->id;
  capped.errorType = AnalyticsError::RVFeatureDailyCapReached;
  _videoWatchEvent->Invoke(capped);
  ShowErrorPopup("Modal/Error/VideoLimitReached/Title", "Modal/Error/VideoLimitReached/Content");
}

void TransferMarketSystem::RerollAfterVideo(VideoWatchCompletedArgs args) {
  // Completed videos of other types are ignored, since their section ids and rewards do not belong
  // to the market.
  if (args.videoType == MarketVideoType()) Keep(RerollAfterVideoAsync(std::move(args)));
}

Task<void> TransferMarketSystem::RerollAfterVideoAsync(VideoWatchCompletedArgs args) {
  try {
    // The section, the free flag and the id all come from the completed video, not from the
    // current market, which may have changed while it played.
    co_await send(_api, std::make_shared<backend::TransferV2RerollRequest>(
                            backend::TransferRerollBody(args.sectionId, args.useFreeReroll, args.transactionId)));
  } catch (const TaskCancelled&) {
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void TransferMarketSystem::ViewOffer(model::Ptr<model::Offer> offer) {
  auto market = _transferMarket->Value();
  // Staff offers have no details to page through here, so they are ignored.
  if (!offer || !offer->player || !market || !market->sections) return;
  OpenPlayerDetailsArgs args;
  args.source = PlayerScoutedSource::TransferMarket;
  // All sections' player offers go into one list, so the index counts across them. If the first
  // section holds a player, a staff member and a player, and the second holds two players, the
  // second section's first card has index 2.
  for (auto& s : *market->sections)
    if (s && s->offers)
      for (auto& o : *s->offers)
        if (o && o->player) args.data.push_back({.team = nullptr, .offer = o, .player = nullptr});
  // The card's record, or the same offer in a market the state has replaced since.
  auto at = [&](auto same) {
    // Each entry was added with an offer that is not null, so the comparisons may dereference it.
    auto it = std::ranges::find_if(args.data, same);
    return it == args.data.end() ? -1 : static_cast<int32_t>(it - args.data.begin());
  };
  args.currentDataIndex = at([&](const auto& d) { return d.offer == offer; });
  if (args.currentDataIndex < 0)
    args.currentDataIndex = at([&](const auto& d) { return d.offer->offerId == offer->offerId; });
  // An offer no longer in the market under either test opens nothing.
  if (args.currentDataIndex >= 0) _openPlayerDetailsEvent->Invoke(std::move(args));
}

void TransferMarketSystem::SendViewOfferAnalyticsEvent(model::Ptr<model::Offer> offer) {
  // This also guarantees that the branch without a player below has a staff record to read.
  if (!offer || (!offer->player && !offer->staff)) return;
  // Both are positions counted from zero, not ids: the third offer of the second section gives 1
  // and 2. They stay at -1 when this very record is not in the current market, for instance after
  // the state has replaced it.
  int32_t sectionIndex = -1, slot = -1;
  if (auto market = _transferMarket->Value(); market && market->sections)
    for (size_t i = 0; i < market->sections->size() && sectionIndex < 0; ++i)
      if (auto& s = (*market->sections)[i]; s && s->offers)
        if (auto it = std::ranges::find(*s->offers, offer); it != s->offers->end()) {
          sectionIndex = static_cast<int32_t>(i);
          slot = static_cast<int32_t>(it - s->offers->begin());
        }
  const int32_t hc = offer->GetHcCost(), vc = offer->GetVcCost();
  if (auto& p = offer->player)
    _analyticsSystem->Raise<analytics::OnMarketPlayerOfferScouted>(
        *offer, sectionIndex, slot, OfferScoutedSource::TransferMarket, p->playerTemplateId, p->GetProficiencyRole(),
        p->rarity, hc, vc, 0);
  else
    _analyticsSystem->Raise<analytics::OnMarketStaffOfferScouted>(
        *offer, sectionIndex, slot, OfferScoutedSource::TransferMarket, offer->staff->staffTemplateId,
        offer->staff->role.value_or(""), offer->staff->rarity, hc, vc, 0);
}

void TransferMarketSystem::ShowSlotErrorForSection(std::optional<int32_t> sectionId) {
  // Id 1 is the players' section, as in the scroll to a section. Any other id, and a missing one,
  // gets the staff message and the office room.
  const bool players = sectionId == 1;
  const std::string key = std::string("Modal/Error/Transfers/") + (players ? "MorePlayerSlots" : "StaffPlayerSlots");
  const char* roomType = players ? "TALENT_ACQUISITION" : "OFFICE";
  auto house = _gamingHouse->Value();
  auto room = house ? house->GetRoom(roomType) : nullptr;
  // The last argument offers the way to the room only when the room exists and can still be
  // upgraded; otherwise going there could not bring another slot.
  AlertModalUtils::SendStandardAlertWithGamingHouseRoomRedirection(
      key + "/Title", key + "/Content", _openAlertModalEvent.get(), _closeAlertModalEvent.get(), roomType,
      _gamingHouseScreen, _openScreenEvent.get(), _scrollToRoomEvent.get(), room && !room->IsMaxedOut());
}

void TransferMarketSystem::CheckForReload() {
  auto market = _transferMarket->Value();
  auto now = _now.Value();
  if (!market || !now || !market->sections) return;
  if (lastReload_.ticks != 0 && *now - lastReload_ < MinTimeBetweenReloads()) return;
  for (auto& s : *market->sections)
    if (s && s->reroll &&
        DateTime{s->reroll->nextDateTime, DateKind::Local}.ToUniversalTime() < now->ToUniversalTime()) {
      lastReload_ = *now;
      return;
    }
}

void TransferMarketSystem::SendBuyOfferAttemptAnalyticsEvent(const model::Offer& offer, AnalyticsError error) {
  const int32_t hc = offer.GetHcCost(), vc = offer.GetVcCost();
  // The offer's kind picks the event and the record must be there to fill it. An offer that lacks
  // its record sends nothing.
  if (IsKind(offer, model::OfferGenerationType::PLAYER)) {
    if (!offer.player) return;
    _analyticsSystem->Raise<analytics::OnMarketBuyPlayerAttempt>(
        offer.player->playerTemplateId, offer.player->GetProficiencyRole(), offer.player->rarity, hc, vc, 0, error);
  } else if (offer.staff) {
    _analyticsSystem->Raise<analytics::OnMarketBuyStaffAttempt>(
        offer.staff->staffTemplateId, offer.staff->role.value_or(""), offer.staff->rarity, hc, vc, 0, error);
  }
}

void TransferMarketSystem::SendRerollAnalyticsEvent(const model::TransferMarketSection& section, AnalyticsError error,
                                                    int32_t hcCost, int32_t vcCost) {
  std::string placement = section.title.value_or("");
  // The prefix is 24 characters long, and the count must change with it.
  // TRANSFER_MARKET_SECTION_PLAYERS becomes PLAYERS and then PLAYER, the spelling the types use.
  if (placement.starts_with("TRANSFER_MARKET_SECTION_")) placement.erase(0, 24);
  if (placement == "PLAYERS") placement = "PLAYER";
  // A title that matches no type is logged and still reported, as SPECIAL.
  RerollType type = RerollType::SPECIAL;
  if (placement == "PLAYER")
    type = RerollType::PLAYER;
  else if (placement == "STAFF")
    type = RerollType::STAFF;
  else if (placement == "SPECIAL" || placement == "scrim")
    type = placement == "scrim" ? RerollType::scrim : RerollType::SPECIAL;
  else
    log::Error("Could not parse transfer market section title " + placement + " to AnalyticsSystem.RerollType");
  model::Price price;
  price.vc = vcCost;
  price.hc = hcCost;
  // The price is passed by address and lives only until this method returns, so whoever receives
  // the event must copy it to keep it.
  _analyticsSystem->Raise<analytics::OnMarketRerollAttempt>(&price, 0, type, error);
}

TOLVA_ASSET(TransferMarketSystem);

}  // namespace tolva
