/*
 * Runs what a player can do with staff: collect a ready reward, look at the details, or pay hard
 * currency to end a cooldown early. A tap on a slot is sorted by the slot's state, and readiness
 * is judged against the server's time turned to the local clock. Collecting and skipping are
 * coroutines handed to Keep, while everything shown on screen is asked for through events. A skip
 * may pass through the shop, whose purchase handler starts it over, and then through a question
 * whose buttons share one completion.
 */
#include "features/staff/staff_system.h"

#include "features/staff/staff_analytics.h"

#include "features/house/gaming_house_system.h"
#include "features/staff/staff_requests.h"
#include "services/analytics/analytics_event.h"
#include "services/analytics/analytics_service.h"
#include "services/app/app_systems.h"
#include "shell/cta/cta.h"
#include "shell/facade/legacy_requests.h"

namespace tolva {

namespace {

// Takes the completion by value: the coroutine's frame holds its own copy, which is still there a
// frame later when the button that started it has been destroyed.
Task<void> AnswerNextFrame(Completion<bool> tcs, bool response) {
  co_await wait::NextFrame{};
  tcs.SetResult(response);
}

/// A button of the skip question whose record went away unanswered: the skip does not happen, a frame later.
class DroppableSkipConfirm final : public StaffSystem::StaffTimerSkipConfirmHandler {
 public:
  using StaffTimerSkipConfirmHandler::StaffTimerSkipConfirmHandler;
  // Both buttons share one completion, so after a tap the other button's record finds it done and
  // leaves the answer alone.
  ~DroppableSkipConfirm() override {
    if (!_tcs.IsDone()) AnswerNextFrame(_tcs, false);
  }
};

AlertParams LocaArgs(model::LocaParams p) { return std::make_shared<model::LocaParams>(std::move(p)); }

}  // namespace

// ---- nested answers -------------------------------------------------------------------------------------------

void StaffSystem::StaffTimerSkipPurchaseHandler::OnPurchaseSuccess() {
  // The handler may outlive the system, hence the handle. The skip starts over instead of going on
  // with old figures: balance, time and price are read again, so a cooldown that ended during the
  // purchase leads to a plain collection, and a balance still too low asks for the shop again.
  if (StaffSystem* s = staffSystem.get()) {
    s->_closeOnDemandShopEvent->Invoke();
    s->SkipStaffTimer(staff);
  }
}
void StaffSystem::StaffTimerSkipPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (StaffSystem* s = staffSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}

// ---- the system -----------------------------------------------------------------------------------------------

void StaffSystem::Describe(Fields& f) {
  // The market screen is put in without Required because InteractWithStaffSlot copes with its
  // absence.
  f.Required("_api", _api).Required("_staffList", _staffList)("transferMarketScreen", transferMarketScreen);
  f.Required("gamingHouseScreen", gamingHouseScreen).Required("_gaminghouseSystem", _gaminghouseSystem);
  f.Required("_analyticsSystem", _analyticsSystem)("_team", _team)("_serverTime", _serverTime);
  f.Required("_featureSystem", _featureSystem)("_opponentTeamContext", _opponentTeamContext);
  f.Required("_openScreenEvent", _openScreenEvent).Required("_openStaffDetailsEvent", _openStaffDetailsEvent);
  f.Required("_scrollToRoomEvent", _scrollToRoomEvent);
  f.Required("_scrollToTransferMarketSectionEvent", _scrollToTransferMarketSectionEvent);
  f.Required("_currencyNeeded", _currencyNeeded).Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f.Required("_closeStaffViewModal", _closeStaffViewModal).Required("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_openCTAModalEvent", _openCTAModalEvent).Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f.Required("_openInfoboxEvent", _openInfoboxEvent).Required("_officeStaffCTA", _officeStaffCTA);
  f.Required("_trainingStaffCTA", _trainingStaffCTA);
  f.Op("SetStaff", &StaffSystem::SetStaff);
  f.Op("InteractWithStaffSlot", &StaffSystem::InteractWithStaffSlot);
  // The name is bound to the slot version, not to the coroutine that is called CollectStaff here.
  f.Op("CollectStaff", &StaffSystem::CollectStaffSlot);
  f.Op("ViewStaff", &StaffSystem::ViewStaff);
  f.Op("SkipStaffTimer", &StaffSystem::SkipStaffTimer);
  f.Op("ShowErrorModal", &StaffSystem::ShowErrorModal);
}

void StaffSystem::Keep(Task<void> task) {
  // The new task has already begun by the time it gets here; one that ended without waiting for
  // anything is not stored at all.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

std::optional<Ticks> StaffSystem::ServerTicks() const {
  auto now = _serverTime.Value();
  if (!now) return std::nullopt;
  return (now->kind == DateKind::Local ? *now : now->ToLocalTime()).ticks;
}

void StaffSystem::SetStaff(model::RefArray<model::Staff> staff) {
  _staffList->Set(staff);
  // Cleared before the null check, so that a missing list leaves both badges empty rather than
  // showing the previous staff.
  _officeStaffCTA->Clear();
  _trainingStaffCTA->Clear();
  if (!staff) return;
  // Read once, so that the whole list is judged at the same moment. While the time is unknown
  // nobody counts as ready and the badges stay empty.
  const auto now = ServerTicks();
  for (auto& s : *staff) {
    if (!s || !s->IsCollectable(now)) continue;
    // Positions are compared by address, as room types are shared constants. Staff with neither
    // position go into no badge.
    if (s->GetPosition() == &model::RoomType::OFFICE)
      _officeStaffCTA->Add(std::to_string(s->staffId));
    else if (s->GetPosition() == &model::RoomType::TRAINING)
      _trainingStaffCTA->Add(std::to_string(s->staffId));
  }
}

void StaffSystem::InteractWithStaffSlot(model::Ptr<model::StaffSlot> slot) {
  if (!slot) return;
  // The order of the checks matters: a closed slot points to its room whatever else it holds, and
  // only an open one is looked at for a staff member.
  if (slot->isLocked || slot->isUpgrading) {
    const bool office = slot->roomType == &model::RoomType::OFFICE;
    const std::string kind = office ? "Business" : "Coach";
    ShowGHRedirectionPopup("Modal/Locked/StaffSlot/" + kind + "/Title", "Modal/Locked/StaffSlot/" + kind + "/Content",
                           slot->connectedRoom.value_or(""));
    return;
  }
  if (!slot->staff) {
    if (!transferMarketScreen) return;  // no market to hire from yet
    _openScreenEvent->Invoke(transferMarketScreen);
    _scrollToTransferMarketSectionEvent->Invoke(std::string("STAFF_OFFERS"));
    return;
  }
  // A running cooldown or an unknown server time falls through to the details.
  if (slot->staff->IsCollectable(ServerTicks())) return CollectStaffSlot(slot);
  ViewStaff(slot);
}

void StaffSystem::ShowGHRedirectionPopup(const std::string& title, const std::string& content,
                                         const std::string& connectedRoom) {
  auto config = std::make_shared<model::InfoboxConfig>();
  config->titleLoca = title;
  config->contentLoca = content;
  config->source = static_cast<int32_t>(SourceScreen::Corporate);
  auto redirect = std::make_shared<InfoboxRedirect>();
  redirect->loca = "Nav/Button/Gaminghouse";
  // The click comes after this method has returned, so the callback keeps a handle to the system
  // and its own copies of the strings, and does nothing once the system is gone.
  Handle<StaffSystem> self(this);
  redirect->onClick = [self, title, connectedRoom] {
    StaffSystem* s = self.get();
    if (!s) return;
    if (s->_featureSystem->HasFeature(FeatureToggle::GHUpgradeFromStaff)) {
      s->_gaminghouseSystem->UpgradeRoom(connectedRoom, true);
      return;
    }
    s->_openScreenEvent->Invoke(s->gamingHouseScreen);
    s->_scrollToRoomEvent->Invoke(connectedRoom);
    s->_analyticsSystem->OnInfoboxClick(title, s->gamingHouseScreen.get(), SourceScreen::Corporate,
                                        s->_opponentTeamContext.Value().get());
  };
  config->redirect = redirect;
  _openInfoboxEvent->Invoke(config);
}

void StaffSystem::CollectStaffSlot(model::Ptr<model::StaffSlot> slot) {
  if (!slot || !slot->staff || !ServerTicks()) return;
  Keep(CollectStaff(slot->staff));
}

Task<void> StaffSystem::CollectStaff(model::Ptr<model::Staff> staff) {
  // Checked here as well as by callers, since slot taps, CollectStaffMember and the skip all end
  // up here. The event below is recorded before the request is sent, so it counts attempts,
  // including those that fail.
  if (!staff || !staff->IsCollectable(ServerTicks())) co_return;
  if (IAnalyticsService* service = _analyticsSystem->Service())
    service->RecordEvent(AnalyticsEvent("StaffCollect")
                             .Add("role", staff->role.value_or(""))
                             .Add("rarity", proto::TextName(staff->rarity))
                             .Add("cooldown", staff->cooldown));
  try {
    co_await send(_api, std::make_shared<backend::StaffCollectRequest>(*staff));
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void StaffSystem::CollectStaffMember(model::Ptr<model::Staff> staff) { Keep(CollectStaff(std::move(staff))); }

void StaffSystem::ViewStaff(model::Ptr<model::StaffSlot> slot) {
  if (slot && slot->staff) _openStaffDetailsEvent->Invoke(slot->staff);
}

void StaffSystem::SkipStaffTimer(model::Ptr<model::Staff> staff) { Keep(SkipStaffTimerAsync(std::move(staff))); }

Task<void> StaffSystem::SkipStaffTimerAsync(model::Ptr<model::Staff> staff) {
  auto now = ServerTicks();
  auto team = _team.Value();
  if (!staff || !now || !team) co_return;
  // Nothing is left to skip, so the reward is collected without a price.
  if (staff->IsCollectable(now)) {
    co_await CollectStaff(staff);
    co_return;
  }
  auto price = staff->GetTimerSkipPrice(*now, *team);
  // With a price of 30 and a balance of 12 the shop is asked for 18; a balance equal to the price
  // goes on to the question.
  if (team->hc < price->hc) {
    // The shop is asked for what is missing, not for the whole price.
    auto need = std::make_shared<model::PriceNeed>();
    need->price = std::make_shared<model::Price>();
    need->price->hc = price->hc - team->hc;
    need->source = static_cast<int32_t>(OnDemandShopSource::StaffSkipTimer);
    need->purchaseResponseHandler = std::make_shared<StaffTimerSkipPurchaseHandler>(staff, Handle<StaffSystem>(this));
    // The cast drops the fraction: 90.9 seconds are reported as 90.
    const auto secondsLeft =
        static_cast<int32_t>(static_cast<double>(staff->GetTimeTillCooldown(*now)) / kTicksPerSecond);
    _analyticsSystem->Raise<analytics::OnStaffTimerSkipAttempt>(*staff, price.get(), 0, secondsLeft,
                                                                AnalyticsError::NotEnoughHC);
    _currencyNeeded->Invoke(need);
    // This flow ends here; only the purchase handler carries it on.
    co_return;
  }
  co_await ShowConfirmSkipModal(staff);
}

Task<void> StaffSystem::ShowConfirmSkipModal(model::Ptr<model::Staff> staff) {
  // Read anew because this method can be called on its own; the price shown comes from this
  // reading.
  auto now = ServerTicks();
  auto team = _team.Value();
  if (!staff || !now || !team) co_return;
  auto priceToSkip = staff->GetTimerSkipPrice(*now, *team);
  const std::string amount = " <sprite name=\"HC\"> " + std::to_string(priceToSkip->hc);
  Completion<bool> answer;
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey("Modal/Confirm/FinishUpgrade/Title");
  data->content = model::MessageText::FromLocaKey("Modal/Confirm/FinishUpgrade/Content");
  data->contentParams = LocaArgs({{"AMOUNT", amount}});
  auto confirm = AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Button/ConfirmPrice",
                                         std::make_shared<DroppableSkipConfirm>(true, answer, _closeAlertModalEvent));
  confirm.buttonTextParams = LocaArgs({{"AMOUNT", amount}});
  data->buttons = {
      AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
                              std::make_shared<DroppableSkipConfirm>(false, answer, _closeAlertModalEvent)),
      confirm};
  Task<bool> asked = answer.task();
  _openCTAModalEvent->Invoke(data);
  // Lets go of the modal's data before waiting. The Cancel record then lives only as long as
  // others hold it, and its destructor answers no when the modal goes away untapped; kept in this
  // frame, it could not, and the wait might not end. The confirm button does stay in the frame, so
  // that answer rests on Cancel.
  data.reset();
  bool yes = false;
  try {
    yes = co_await asked;
  } catch (const TaskCancelled&) {
    co_return;
  }
  if (!yes) co_return;
  // Uses the time read before the question, so the seconds reported belong to the price the player
  // saw, not to the moment of the tap.
  const auto secondsLeft =
      static_cast<int32_t>(static_cast<double>(staff->GetTimeTillCooldown(*now)) / kTicksPerSecond);
  _analyticsSystem->Raise<analytics::OnStaffTimerSkipAttempt>(*staff, priceToSkip.get(), 0, secondsLeft,
                                                              AnalyticsError::NoError);
  try {
    // The request is built from the staff member alone; the price shown is not passed to it.
    co_await send(_api, std::make_shared<backend::StaffTimerSkipRequest>(*staff));
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  // Reached only when the request went through; after a failure or a no the staff view stays open.
  _closeStaffViewModal->Invoke();
}

void StaffSystem::ShowErrorModal(const std::string& errorType) { ShowErrorModalWithParams(errorType, nullptr); }

void StaffSystem::ShowErrorModalWithParams(const std::string& errorType, AlertParams locaParams) {
  // The error type is the middle part of both text keys, so each type needs a Title and a Content
  // entry under Modal/Error.
  AlertModalUtils::SendStandardAlert("Modal/Error/" + errorType + "/Title", "Modal/Error/" + errorType + "/Content",
                                     _openAlertModalEvent.get(), _closeAlertModalEvent.get(), std::move(locaParams));
}

TOLVA_ASSET(StaffSystem);

}  // namespace tolva
