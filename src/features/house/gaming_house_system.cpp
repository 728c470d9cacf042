/*
 * Runs the upgrade, finish and collect flows of the rooms as coroutines, which Keep holds until
 * they are done. A flow reads the house and team variables, leaves early when something is
 * missing, and either raises an event for a shop, alert or screen or sends a request. A flow that
 * ends at the shop or at the upgrade question is not resumed: the handler it hands over starts a
 * new one, which checks everything again. The finish question is different, as its flow stays
 * suspended until a button answers. Records are copied before a wait, because the answer to a
 * request replaces the shared state.
 */
#include "features/house/gaming_house_system.h"

#include "features/house/house_analytics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "features/house/gaming_house_config.h"
#include "features/house/house_requests.h"
#include "framework/loca.h"
#include "framework/text_format.h"
#include "shell/unlocks/unlocks.h"

namespace tolva {

namespace {

// The result starts with a blank, so it can follow other text directly; the sprite's name goes
// into a tag in front of the number.
std::string Amount(const char* sprite, const std::string& number) {
  return std::string(" <sprite name=\"") + sprite + "\"> " + number;
}

AlertParams LocaArgs(model::LocaParams p) { return std::make_shared<model::LocaParams>(std::move(p)); }

// Takes the completion by value, so the coroutine has its own copy once the button that started it
// is destroyed.
Task<void> AnswerNextFrame(Completion<bool> tcs, bool response) {
  co_await wait::NextFrame{};
  tcs.SetResult(response);
}

/// A button of the finish question whose record went away unanswered (another alert replaced it): the finish
/// does not happen, a frame later, outside whatever dropped it.
class DroppableSkipConfirm final : public GamingHouseSystem::GamingHouseSkipUpgradeConfirmHandler {
 public:
  using GamingHouseSkipUpgradeConfirmHandler::GamingHouseSkipUpgradeConfirmHandler;
  ~DroppableSkipConfirm() override {
    // Both buttons of a question are built on the same completion, so after either has answered,
    // neither destructor does anything.
    if (!_tcs.IsDone()) AnswerNextFrame(_tcs, false);
  }
};

}  // namespace

// ---- nested answers -------------------------------------------------------------------------------------------

// The shop may answer after the system went with its scene: then nobody is left to close or retry.
void GamingHouseSystem::GaminghouseUpgradeRoomPurchaseHandler::OnPurchaseSuccess() {
  if (GamingHouseSystem* s = gamingHouseSystem.get()) {
    s->_closeOnDemandShopEvent->Invoke();
    // Starts from the top with the question on: the running upgrade and the balance are read anew,
    // and a purchase that was too small leads back to the shop.
    s->UpgradeRoom(room, true);
  }
}
void GamingHouseSystem::GaminghouseUpgradeRoomPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (GamingHouseSystem* s = gamingHouseSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}

void GamingHouseSystem::GaminghouseSkipUpgradeRequestPurchaseHandler::OnPurchaseSuccess() {
  if (GamingHouseSystem* s = gamingHouseSystem.get()) {
    s->_closeOnDemandShopEvent->Invoke();
    // The price is worked out again from the time that is left now, so it can differ from the one
    // that led to the shop.
    s->SkipUpgradeRequestedWithAutoUnlock(room, currentRoom, true);
  }
}
void GamingHouseSystem::GaminghouseSkipUpgradeRequestPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (GamingHouseSystem* s = gamingHouseSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}

void GamingHouseSystem::GamingHouseUpgradeRoomConfirmHandler::OnButtonPressed() {
  _closeAlertModalEvent->Invoke();
  // Passing false skips only the question. The check for a running upgrade and the balance check
  // are still made, as both may have changed while the alert was open.
  if (GamingHouseSystem* s = _gamingHouseSystem.get()) s->UpgradeRoom(_room, false);
}

// ---- the system -----------------------------------------------------------------------------------------------

void GamingHouseSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_gamingHouse", _gamingHouse).Required("_team", _team);
  f.Required("_roomInformationModalData", _roomInformationModalData).Required("_infoConfig", _infoConfig);
  f.Required("_analytics", _analytics).Required("_unlockableStates", _unlockableStates);
  f.Required("_openUpgradeScreenEvent", _openUpgradeScreenEvent);
  f.Required("_openUpgradeSecondScreenEvent", _openUpgradeSecondScreenEvent);
  f.Required("_roomUpgradeCollectedEvent", _roomUpgradeCollectedEvent);
  f.Required("_roomUpgradeFeedbackEvent", _roomUpgradeFeedbackEvent);
  f.Required("_roomUpgradeCloseEvent", _roomUpgradeCloseEvent).Required("_currencyNeeded", _currencyNeeded);
  f.Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_openCTAModalEvent", _openCTAModalEvent);
  // The time reference is the one field not marked as required; the code that reads it tests the
  // value before using it.
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent)("_now", _now);
  f.Op("Initialize", &GamingHouseSystem::Initialize);
  // The cast picks the overload with one argument, so an upgrade started through this operation
  // does not ask for confirmation.
  f.Op("UpgradeRoom", static_cast<void (GamingHouseSystem::*)(const std::string&)>(&GamingHouseSystem::UpgradeRoom));
  f.Op("SkipUpgradeRequested", &GamingHouseSystem::SkipUpgradeRequested);
  f.Op("ClickRoom", &GamingHouseSystem::ClickRoom);
  f.Op("RefreshGaminghouse", &GamingHouseSystem::RefreshGaminghouse);
  f.Op("ShowErrorModal", &GamingHouseSystem::ShowErrorModal);
}

void GamingHouseSystem::Keep(Task<void> task) {
  // Finished flows are cleared when another one starts. A flow that starts a new one from inside
  // itself, as the finish flow does on its last line, is not done yet and so stays in the list.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

std::string GamingHouseSystem::PascalRoomName(const std::string& roomType) {
  std::string pascal;
  bool upper = true;
  for (char c : roomType) {
    // An underscore is dropped and only marks the next character as upper case, so several in a
    // row act like one.
    if (c == '_') {
      upper = true;
      continue;
    }
    // The casts to unsigned char are needed because toupper and tolower are undefined for negative
    // char values.
    pascal += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    upper = false;
  }
  return pascal;
}

std::string GamingHouseSystem::RoomNameKey(const std::string& roomType) {
  return "Screen/GamingHouse/Room/Name/" + PascalRoomName(roomType);
}

// Unlike RoomNameKey, which builds its key from the type alone, this reads the configuration and
// throws for a room it lacks.
std::string GamingHouseSystem::ScreenTitleKey(const std::string& roomType) const {
  return _infoConfig->GetLocaTitleFromScreenRoom(roomType);
}

// With 1800 seconds left of 7200 the sine's argument is 1.57, so the sum is 450 + 3 = 453, and 453
// / 90 = 5.03 rounds up to a price of 6.
int32_t GamingHouseSystem::GetSkipUpgradeHCCost(TimeSpan timeTillCompletion, TimeSpan upgradeDuration) {
  const float t = static_cast<float>(timeTillCompletion.TotalSeconds());
  const float d = static_cast<float>(upgradeDuration.TotalSeconds());
  // Guards the division by the duration and makes an upgrade that is already over free.
  if (!(d > 0) || !(t > 0)) return 0;
  const float price = std::ceil((t * 0.25f + 3.0f * std::sin(t * 6.28f / d)) / 90.0f);
  if (!std::isfinite(price)) return 0;
  // The upper bound keeps the value inside the range of int32_t, where the cast is defined.
  return static_cast<int32_t>(std::clamp(price, 0.0f, 2e9f));
}

// Measures how far the curve is from the nearer whole number and divides by the steepest possible
// slope, so the price cannot change sooner. With 1800 seconds left of 7200 the curve is at 5.033,
// which is 0.033 above the step's lower edge; at a slope of about 0.0028 that takes 11.9 seconds,
// and rounding down and taking one off gives 10. The constants must stay the same as in
// GetSkipUpgradeHCCost.
Ticks GamingHouseSystem::SkipUpgradeWake(TimeSpan timeTillCompletion, TimeSpan upgradeDuration) {
  const double t = timeTillCompletion.TotalSeconds();
  const double d = upgradeDuration.TotalSeconds();
  if (!(d > 0) || !(t > 0)) return std::numeric_limits<Ticks>::max();  // nothing to pay, at every later second
  // The curve (t / 4 + 3 sin(6.28 t / d)) / 90 moves at most this much a second; the price is its ceiling.
  const double slope = (0.25 + 3.0 * 6.28 / d) / 90.0;
  const double curve = (t * 0.25 + 3.0 * std::sin(t * 6.28 / d)) / 90.0;
  const double step = std::ceil(curve);
  // Both edges count, because the sine can make the curve rise for a while even as the time runs
  // down.
  const double room = std::min(curve - (step - 1.0), step - curve);
  // A second short of it, for the price's single-precision working.
  const double seconds = std::floor(std::min(room / slope, t)) - 1.0;
  // On or close to an edge no whole second is certain, so the smallest wait, one tick, is returned
  // instead of zero or a negative one.
  if (!std::isfinite(seconds) || seconds < 1.0) return 1;
  // The cap limits the number before it is cast and multiplied into ticks.
  return static_cast<Ticks>(std::min(seconds, 1e9)) * kTicksPerSecond;
}

void GamingHouseSystem::UpgradeRoom(const std::string& roomName, bool askForConfirm) {
  Keep(UpgradeRoomAsync(roomName, askForConfirm));
}

// Works through its checks in a fixed order: a running upgrade, the balance, the question, and
// last the request. The name is taken by value because the coroutine can outlive the caller's
// string.
Task<void> GamingHouseSystem::UpgradeRoomAsync(std::string roomName, bool askForConfirm) {
  // Copies: the answer's state replaces the records while the request is away.
  auto house = _gamingHouse->Value();
  if (!house) co_return;
  if (house->rooms)
    for (auto& r : *house->rooms)
      if (r && r->IsIn(model::UpgradeState::UPGRADING)) {
        const model::GamingHouseRooms running = *r;
        // The running room may be the requested one. Then both names are equal, and the player
        // gets the plain finish question with no further upgrade after it; otherwise the requested
        // room follows once the running one is collected.
        SkipUpgradeRequestedWithAutoUnlock(*running.type, roomName, true);
        _analytics->Raise<analytics::OnUpgradeGamingHouseAttemptFromGaminghouse>(
            roomName, running.level, running.upgradeCost.get(),
            running.type == roomName ? AnalyticsError::GamingHouseAlreadyUpgrading
                                     : AnalyticsError::GamingHouseOtherRoomUpgrading);
        co_return;
      }
  auto found = house->GetRoom(roomName);
  if (!found) co_return;
  const model::GamingHouseRooms room = *found;
  // A room without a cost counts as free.
  const int32_t cost = room.upgradeCost ? room.upgradeCost->vc : 0;
  // Without a loaded team the balance check is passed over, and the flow goes on to the question
  // or the request.
  if (auto team = _team->Value(); team && team->vc < cost) {
    auto need = std::make_shared<model::PriceNeed>();
    need->price = std::make_shared<model::Price>();
    // Only the missing part is asked for: a cost of 500 with 320 in hand gives 180.
    need->price->vc = std::max(0, cost - team->vc);
    need->source = static_cast<int32_t>(OnDemandShopSource::GamingHouseUpgradeRoom);
    need->purchaseResponseHandler =
        std::make_shared<GaminghouseUpgradeRoomPurchaseHandler>(roomName, Handle<GamingHouseSystem>(this));
    _analytics->Raise<analytics::OnUpgradeGamingHouseAttemptFromGaminghouse>(
        roomName, room.level, room.upgradeCost.get(), AnalyticsError::NotEnoughVC);
    _currencyNeeded->Invoke(need);
    co_return;
  }
  // This flow does not wait for the answer. It ends once the alert is raised, and the price
  // button's handler starts a new one with the question off; Cancel only closes the alert.
  if (askForConfirm) {
    auto data = std::make_shared<AlertModalData>();
    data->title = model::MessageText::FromLocaKey("Modal/Confirm/GamingHouse/StartUpgrade/Title");
    data->content = model::MessageText::FromLocaKey("Modal/Confirm/GamingHouse/StartUpgrade/Content");
    const std::string amount = Amount("VC", NumericExtensions::ToAbbreviatedString(cost));
    data->contentParams =
        LocaArgs({{"AMOUNT", amount}, {"ROOM", LocaUtils::GetTranslationWithParams(RoomNameKey(roomName), {})}});
    auto priceButton = AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Button/ConfirmPrice",
                                               std::make_shared<GamingHouseUpgradeRoomConfirmHandler>(
                                                   Handle<GamingHouseSystem>(this), roomName, _closeAlertModalEvent));
    priceButton.buttonTextParams = LocaArgs({{"AMOUNT", amount}});
    data->buttons = {AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
                                             std::make_shared<AlertModalButton::CloseAlertModalResponse>(
                                                 false, std::nullopt, _closeAlertModalEvent.get())),
                     priceButton};
    _openAlertModalEvent->Invoke(data);
    co_return;
  }
  try {
    co_await send(_api, std::make_shared<backend::GaminghouseUpgradeRequest>(roomName));
  } catch (const TaskCancelled&) {
    co_return;
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  // Reached only when the request went through. The room is the copy made before it, so the report
  // carries the level and cost the upgrade started from, not those in the answer's state.
  _analytics->Raise<analytics::OnUpgradeGamingHouseAttemptFromGaminghouse>(roomName, room.level, room.upgradeCost.get(),
                                                                           AnalyticsError::NoError);
}

void GamingHouseSystem::SkipUpgradeRequestedWithAutoUnlock(const std::string& room, const std::string& currentRoom,
                                                           bool autoUnlock) {
  auto house = _gamingHouse->Value();
  auto now = _now.Value();
  if (!house || !now) return;  // without the server's time there is no price to ask
  auto r = house->GetRoom(room);
  if (!r) return;
  const int32_t costs =
      GetSkipUpgradeHCCost(TimeSpan{r->upgradeInDate - now->ticks}, TimeSpan{r->upgradeDuration.ticks});
  // The price is fixed here. The question shows this number and the balance is later compared with
  // it, even if the curve has dropped a step in the meantime.
  Keep(SkipUpgradeTimerWithConfirmation(room, currentRoom, costs, autoUnlock));
}

// Asks the question, waits for one of its buttons, then checks the balance and sends the requests.
// The first name is the room whose upgrade gets finished, the second the room the player wanted.
Task<void> GamingHouseSystem::SkipUpgradeTimerWithConfirmation(std::string room, std::string currentRoom, int32_t costs,
                                                               bool autoUnlock) {
  Completion<bool> answer;
  auto data = std::make_shared<AlertModalData>();
  // When the rooms differ, the player asked for one while another is upgrading. This picks the
  // texts, the event that opens the alert, and whether an upgrade follows at the end.
  const bool other = room != currentRoom;
  const std::string amount =
      Amount("HC", other ? NumericExtensions::ToAbbreviatedString(costs) : std::to_string(costs));
  data->title = model::MessageText::FromLocaKey(other ? "Modal/Error/GhUpgradeInProgress/Title"
                                                      : "Modal/Confirm/GamingHouse/FinishUpgrade/Title");
  data->content = model::MessageText::FromLocaKey(other ? "Modal/Error/GhUpgradeInProgress/Content"
                                                        : "Modal/Confirm/GamingHouse/FinishUpgrade/Content");
  data->contentParams = other ? LocaArgs({{"AMOUNT", amount},
                                          {"ROOM_TO_UPGRADE", ScreenTitleKey(currentRoom)},
                                          {"ROOM_CURRENTLY_UPGRADING", ScreenTitleKey(room)}})
                              : LocaArgs({{"AMOUNT", amount}});
  auto confirm = AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Button/ConfirmPrice",
                                         std::make_shared<DroppableSkipConfirm>(true, answer, _closeAlertModalEvent));
  confirm.buttonTextParams = LocaArgs({{"AMOUNT", amount}});
  data->buttons = {
      AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
                              std::make_shared<DroppableSkipConfirm>(false, answer, _closeAlertModalEvent)),
      confirm};
  // The task is taken before the alert is raised, so it exists before a button can answer.
  Task<bool> asked = answer.task();
  (other ? _openCTAModalEvent : _openAlertModalEvent)->Invoke(data);
  // Gives up this flow's hold on the alert, so that Cancel's handler lives only as long as others
  // keep it. If another alert replaces this one, that handler's destructor then answers no and the
  // wait ends; holding the data across the wait would keep the handler alive and the flow
  // suspended. The local confirm button still holds its own handler, but one of the two is enough.
  data.reset();
  bool yes = false;
  try {
    yes = co_await asked;
  } catch (const TaskCancelled&) {
    co_return;
  }
  if (!yes) co_return;
  // House and team are read again because the player may have taken any length of time to answer;
  // if the room is gone by now, the flow ends.
  auto house = _gamingHouse->Value();
  auto team = _team->Value();
  auto r = house ? house->GetRoom(room) : nullptr;
  if (!r) co_return;
  const model::GamingHouseRooms upgrading = *r;
  if (team && team->hc < costs) {
    auto need = std::make_shared<model::PriceNeed>();
    need->price = std::make_shared<model::Price>();
    // As with an upgrade, the shop is asked for the difference: a price of 6 with 2 in hand gives
    // 4. The analytics event below carries the full 6.
    need->price->hc = costs - team->hc;
    need->source = static_cast<int32_t>(OnDemandShopSource::GaminghouseSkipTimer);
    need->purchaseResponseHandler = std::make_shared<GaminghouseSkipUpgradeRequestPurchaseHandler>(
        room, currentRoom, Handle<GamingHouseSystem>(this));
    model::Price price;
    price.hc = costs;
    auto now = _now.Value();
    const int32_t secondsLeft =
        now ? static_cast<int32_t>(TimeSpan{upgrading.upgradeInDate - now->ticks}.TotalSeconds()) : 0;
    _analytics->Raise<analytics::OnGamingHouseUpgradeTimerSkipAttempt>(room, upgrading.level, &price, 0, secondsLeft,
                                                                       AnalyticsError::NotEnoughHC);
    _currencyNeeded->Invoke(need);
    co_return;
  }
  // Raised before the request is sent, so listeners are told without waiting for the backend, and
  // also when the request then fails.
  _roomUpgradeCloseEvent->Invoke(room);
  try {
    co_await send(_api, std::make_shared<backend::GaminghouseUpgradeSkipRequest>(room));
    // Without the automatic collect the upgrade stays finished but uncollected, and the next tap
    // on the room collects it through ClickRoomAsync.
    if (!autoUnlock) co_return;
    // Must follow the skip, since it collects the upgrade that the skip has just finished.
    co_await send(_api, std::make_shared<backend::GaminghouseUpgradeCollectRequest>(room));
  } catch (const TaskCancelled&) {
    co_return;
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  // Reached only after both requests succeeded, so the finished room no longer blocks this one.
  // The question is on because the player has agreed to the finishing price only, not to the cost
  // of this upgrade.
  if (other) UpgradeRoom(currentRoom, true);
}

void GamingHouseSystem::ClickRoom(const std::string& room) { Keep(ClickRoomAsync(room)); }

Task<void> GamingHouseSystem::ClickRoomAsync(std::string room) {
  auto house = _gamingHouse->Value();
  if (!house) co_return;
  // Set before the lookup, so the information modal's variable names the tapped room even if the
  // house lacks it.
  _roomInformationModalData->Set(room);
  auto found = house->GetRoom(room);
  if (!found) co_return;  // a room the house lacks shows nothing
  const model::GamingHouseRooms r = *found;
  const std::string unlock = r.unlock.value_or("");
  // A room without an unlock is open to everyone; one with an unlock opens if that is already
  // unlocked or could be now.
  const bool openable = unlock.empty() || _unlockableStates->IsUnlockedOrUnlockable(unlock);
  // True only while the unlock is available but not yet confirmed. The request that confirms it is
  // sent after the screen event, so the screen does not wait for the backend.
  const bool confirmUnlock = !unlock.empty() && _unlockableStates->IsUnlockable(unlock);
  try {
    // The lock matters only at level 0; a room that has been built opens whatever its unlock says.
    if (r.level == 0 && !openable) co_return;
    if (r.level == 0 && r.IsIn(model::UpgradeState::READY_TO_UPGRADE)) {
      _openUpgradeSecondScreenEvent->Invoke();
      if (confirmUnlock)
        co_await send(_api, std::make_shared<backend::UnlocksConfirmRequest>(
                                decltype(backend::UnlocksConfirmRequest::body){unlock}));
    } else if (r.IsIn(model::UpgradeState::UPGRADE_FINISHED)) {
      // The two events wait for the answer. A failed collect throws past them, so no feedback is
      // shown for an upgrade that was not collected.
      co_await send(_api, std::make_shared<backend::GaminghouseUpgradeCollectRequest>(room));
      _roomUpgradeCollectedEvent->Invoke();
      _roomUpgradeFeedbackEvent->Invoke(room);
    } else {
      // Takes the remaining cases, such as a room that is still upgrading or one above level 0
      // that is ready for its next upgrade.
      _openUpgradeScreenEvent->Invoke();
      if (confirmUnlock)
        co_await send(_api, std::make_shared<backend::UnlocksConfirmRequest>(
                                decltype(backend::UnlocksConfirmRequest::body){unlock}));
    }
  } catch (const TaskCancelled&) {
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void GamingHouseSystem::RefreshGaminghouse() {
  // The system is passed as an argument and not captured: a coroutine's frame keeps its
  // parameters, while captures belong to the lambda object, which is gone when this method
  // returns.
  auto refresh = [](GamingHouseSystem* self) -> Task<void> {
    try {
      // A failure is swallowed, leaving the rooms as they were.
      co_await self->send(self->_api, std::make_shared<backend::StateGetRequest>());
    } catch (const std::exception&) {
    }
  };
  Keep(refresh(this));
}

void GamingHouseSystem::ShowErrorModal(const std::string& errorType) {
  // The type becomes the middle part of both keys: "GhUpgradeInProgress" gives
  // "Modal/Error/GhUpgradeInProgress/Title" and the matching content key.
  AlertModalUtils::SendStandardAlert("Modal/Error/" + errorType + "/Title", "Modal/Error/" + errorType + "/Content",
                                     _openAlertModalEvent.get(), _closeAlertModalEvent.get());
}

TOLVA_ASSET(GamingHouseSystem);

}  // namespace tolva
