/*
 * Runs a scrim from the challenge on a card to the created match, and rerolls the offered
 * opponents for currency or a video. A challenge is checked and announced by SetCurrentOpponent;
 * StartScrim checks again, may ask about low condition, sends the request and waits until the
 * current match is a scrim. Paid rerolls pass through RerollScrimOpponents, whether they come from
 * the confirmation or from the shop after a purchase. The longer steps are coroutines whose tasks
 * are kept in members, and startGeneration_ lets a newer start end the wait of an older one.
 */
#include "features/scrims/scrim_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "features/scrims/scrim_analytics.h"
#include "features/scrims/scrim_requests.h"
#include "features/scrims/scrim_state.h"
#include "framework/loca.h"
#include "model/model_vars.h"
#include "model/string_enums.h"
#include "shell/facade/facade.h"
#include "shell/facade/notifications.h"

namespace tolva {

namespace {

/// Backend milliseconds as a UTC instant, so that it compares with the server clock whatever the time zone.
DateTime UtcFromTimestamp(int64_t ms) { return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}; }
// Instants are compared by their ticks, so both sides must be UTC; a local time would be off by
// its zone's offset.
DateTime Utc(DateTime d) { return d.kind == DateKind::Utc ? d : d.ToUniversalTime(); }

// Built once and returned by reference. WatchVideo sends this name with the request, and
// VideoWatchedAsync compares it to pick out its own videos.
const std::string& ScrimVideoType() {
  static const std::string type = model::VideoType::SCRIM_REROLL.ToString();
  return type;
}

// The completion is taken by value, so the coroutine's frame has its own copy and does not reach
// into the button being destroyed.
Task<void> AnswerNextFrame(Completion<bool> tcs, bool response) {
  co_await wait::NextFrame{};
  tcs.SetResult(response);
}

/// A button of the low-condition question whose record went away unanswered (another alert replaced it, the
/// modal let go of it): the start does not happen, a frame later, outside whatever dropped it.
class DroppableLowConditionResponse final : public ScrimSystem::ConfirmLowConditionStartResponse {
 public:
  using ConfirmLowConditionStartResponse::ConfirmLowConditionStartResponse;
  ~DroppableLowConditionResponse() override {
    // An answer already given stands: the buttons that go away after it add nothing.
    if (!_tcs.IsDone()) AnswerNextFrame(_tcs, false);
  }
};

/// The confirmation's "reroll" button: closes the question, then spends.
class ConfirmedRerollResponse final : public AlertModalButton::AlertModalResponseHandler {
 public:
  ConfirmedRerollResponse(Handle<ScrimSystem> system) : system_(system) {}
  void OnButtonPressed() override {
    // The handle is read at the press, so a press after the system is gone does nothing.
    if (ScrimSystem* s = system_.get()) {
      s->_closeAlertModalEvent->Invoke();
      s->RerollScrimOpponents();
    }
  }

 private:
  Handle<ScrimSystem> system_;
};

}  // namespace

// ---- nested answers -------------------------------------------------------------------------------------------

// The shop may answer after the system went with its scene: then nobody is left to close or reroll.
void ScrimSystem::ScrimRerollPurchaseHandler::OnPurchaseSuccess() {
  // The reroll goes through the full check again, so a purchase that still does not cover the
  // price raises the shortfall once more instead of sending the request.
  if (ScrimSystem* s = scrimSystem.get()) {
    s->_closeOnDemandShopEvent->Invoke();
    s->RerollScrimOpponents();
  }
}

void ScrimSystem::ScrimRerollPurchaseHandler::OnPurchaseFailed(FailureReason) {
  // Closes the shop without a reroll; the offered opponents stay as they are.
  if (ScrimSystem* s = scrimSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}

// The response is fixed when the button is built: true lets the waiting start go on, false ends
// it.
void ScrimSystem::ConfirmLowConditionStartResponse::OnButtonPressed() {
  _closeAlertModalEvent->Invoke();
  _tcs.SetResult(_response);
}

// ---- the system -----------------------------------------------------------------------------------------------

void ScrimSystem::Describe(Fields& f) {
  // The handles left optional here are tested before use: _isAutoPopupSuppressed, watchVideo,
  // _videoWatchEvent, _recreationOffer and _openJoinMatchModal. A further handle added without
  // Required needs such a test too.
  f("_conditionWarningThreshold", _conditionWarningThreshold).Required("_api", _api).Required("_opponent", _opponent);
  f.Required("_selectedScrimOpponent", _selectedScrimOpponent).Required("_ownTeam", _ownTeam);
  f.Required("_rerollCost", _rerollCost)("_isAutoPopupSuppressed", _isAutoPopupSuppressed);
  f.Required("_selectScrimOpponentEvent", _selectScrimOpponentEvent).Required("_joinMatchEvent", _joinMatchEvent);
  f("watchVideo", watchVideo)("_videoWatchEvent", _videoWatchEvent);
  f.Required("rerollsLeft", rerollsLeft)("_serverTime", _serverTime)("_currentMatch", _currentMatch);
  f("_scrimStartBufferTime", _scrimStartBufferTime).Required("_user", _user);
  f.Required("_openScreenEvent", _openScreenEvent).Required("_scrimSetupScreen", _scrimSetupScreen);
  f("_recreationOffer", _recreationOffer);
  f("_openJoinMatchModal", _openJoinMatchModal).Required("_analyticsSystem", _analyticsSystem);
  f.Required("_currencyNeeded", _currencyNeeded).Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_openCTAModalEvent", _openCTAModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f.Op("SetCurrentOpponent", &ScrimSystem::SetCurrentOpponent);
  f.Op("SelectScrimOpponent", &ScrimSystem::SelectScrimOpponent);
  f.Op("CancelScrimSelection", &ScrimSystem::CancelScrimSelection);
  f.Op("NavigateFromScrim", &ScrimSystem::NavigateFromScrim);
  f.Op("StartScrim", &ScrimSystem::StartScrim);
  f.Op("ShowJoinDialog", &ScrimSystem::ShowJoinDialog);
  f.Op("SetOpponents", &ScrimSystem::SetOpponents);
  f.Op("SetRerollCost", &ScrimSystem::SetRerollCost);
  f.Op("JoinScrim", &ScrimSystem::JoinScrim);
  f.Op("ToggleLoadingOverlay", &ScrimSystem::ToggleLoadingOverlay);
  f.Op("ConfirmReroll", &ScrimSystem::ConfirmReroll);
  f.Op("RerollScrimOpponents", &ScrimSystem::RerollScrimOpponents);
  f.Op("WatchVideo", &ScrimSystem::WatchVideo);
  f.Op("VideoWatched", &ScrimSystem::VideoWatched);
}

void ScrimSystem::ShowErrorPopup(const std::string& titleLoca, const std::string& contentLoca) {
  AlertModalUtils::SendStandardAlert(titleLoca, contentLoca, _openAlertModalEvent.get(), _closeAlertModalEvent.get());
}

// Finds the opponent whose team has this id, passing over null entries and opponents without a
// team. The first match wins. The result shares ownership, so a caller can keep it after the list
// is replaced.
model::Ptr<model::Opponent> ScrimSystem::FindOpponent(int32_t teamId) const {
  auto list = _opponent->Value();
  if (!list) return nullptr;
  for (const auto& o : *list)
    if (o && o->scrimTeam && o->scrimTeam->teamId == teamId) return o;
  return nullptr;
}

// ---- analytics ------------------------------------------------------------------------------------------------

void ScrimSystem::ReportOpponentSelected(const model::Opponent& o) {
  // An opponent without a difficulty is reported with an empty name.
  _analyticsSystem->Raise<analytics::OnScrimOpponentSelected>(o.difficulty.value_or(""), o.rewards, o.conditionCost,
                                                              o.scrimTeam.get());
}

void ScrimSystem::ReportStart(const model::Opponent& o) {
  _analyticsSystem->Raise<analytics::OnScrimStart>(o.difficulty.value_or(""), o.rewards, o.conditionCost);
}

// The second cost is 0 because a scrim reroll is priced by its Price alone.
void ScrimSystem::ReportRerollAttempt(const model::Price& price, AnalyticsError error) {
  _analyticsSystem->Raise<analytics::OnScrimRerollAttempt>(&price, 0, error);
}

// ---- checks ---------------------------------------------------------------------------------------------------

namespace {
/// The next-match rule: the current match has begun or begins within the buffer.
bool ScrimsRefused(const model::MatchMetadata* match, DateTime now, float buffer) {
  // Without a current match nothing stands in the way.
  if (!match) return false;
  // Divided as doubles, so parts of a second count. With a buffer of 600, a match 601 seconds away
  // leaves scrims open, one exactly 600 away refuses them, and one that began 30 seconds ago gives
  // -30 and refuses them too.
  double secondsToStart =
      static_cast<double>((UtcFromTimestamp(match->startTime) - Utc(now)).ticks) / static_cast<double>(kTicksPerSecond);
  return secondsToStart <= buffer;
}

/// When scrims open again while the rule refuses them: a match's length after the current match's start, the
/// buffer being that length. None while they are open.
std::optional<DateTime> ScrimsOpenAgain(const model::MatchMetadata* match, DateTime now, float buffer) {
  // With a buffer of 600 seconds and a match at 12:00, a challenge at 11:55 is refused and the
  // answer is 12:10, turned into local time for display.
  if (!match || !ScrimsRefused(match, now, buffer)) return std::nullopt;
  return (UtcFromTimestamp(match->startTime) + TimeSpan::FromSeconds(buffer)).ToLocalTime();
}
}  // namespace

AlertParams ScrimSystem::OpenAgainParams() const {
  auto now = _serverTime.Value();
  auto buffer = _scrimStartBufferTime.Value();
  std::optional<DateTime> open;
  // Unknown clock or buffer is no error here, unlike in CheckNextMatch: the text falls back to
  // "later". The same happens when the backend reports a running match while the rule itself would
  // allow a scrim. A date in open implies that now has a value, which the next line relies on.
  if (now && buffer) open = ScrimsOpenAgain(_currentMatch.Value().get(), *now, *buffer);
  std::string when = open ? LocaUtils::GetHumanReadableDate(*open, now->ToLocalTime(), true)
                          : LocaUtils::GetTranslationWithParams("Scrims/OpenAgain/Later", {});
  return std::make_shared<model::LocaParams>(model::LocaParams{{"OPEN", std::move(when)}});
}

// Shared by the check before a start and by CreateScrim, when the backend answers that a match is
// running.
void ScrimSystem::ShowAlreadyRunning() {
  AlertModalUtils::SendStandardAlert("Modal/Error/ScrimAlreadyRunning/Title", "Modal/Error/ScrimAlreadyRunning/Content",
                                     _openAlertModalEvent.get(), _closeAlertModalEvent.get(), OpenAgainParams());
}

// True when a scrim may start; otherwise the alert has already been shown and the caller just
// stops. Without a clock or buffer the rule cannot be decided, so this throws instead of letting
// the challenge through.
bool ScrimSystem::CheckNextMatch() {
  auto now = _serverTime.Value();
  if (!now) throw std::runtime_error("Unable to get server time");
  auto buffer = _scrimStartBufferTime.Value();
  if (!buffer) throw std::runtime_error("Unable to get scrim buffer time");
  if (!ScrimsRefused(_currentMatch.Value().get(), *now, *buffer)) return true;
  ShowAlreadyRunning();
  return false;
}

/// A value of the next-match rule over the current match, the server clock and the buffer; none while the clock
/// or the buffer is unknown.
template <class Base, class T, auto Rule>
class NextMatchRuleView : public Base {
 public:
  void Describe(Fields& f) override { f("_match", match)("_now", now)("_buffer", buffer); }
  std::optional<T> Compute() override {
    auto n = now.Value();
    auto b = buffer.Value();
    if (!n || !b) return std::nullopt;
    // A plain bool is wrapped and an optional date passes as it is, so "not refused" is a value of
    // false and differs from the empty result above.
    return Rule(match.Value().get(), *n, *b);
  }
  MatchMetadataReference match;
  DateTimeReference now;
  FloatReference buffer;
};

/// When scrims open again, for the screens to say so while they are refused; none while they are open.
class ScrimsOpenAgainFromMatch : public NextMatchRuleView<SceneDateTimeViewBase, DateTime, &ScrimsOpenAgain> {};
TOLVA_COMPONENT(ScrimsOpenAgainFromMatch);

/// Whether a challenge would be refused now, for the screen to show it before the tap: the current match has
/// begun or begins within the buffer. False without a match.
class AreScrimsRefused : public NextMatchRuleView<SceneBoolViewBase, bool, &ScrimsRefused> {};
TOLVA_COMPONENT(AreScrimsRefused);

// The weakest condition in the team decides, not the average: with a cost of 35, a lowest value of
// 34.5 is refused and 35 passes. A missing team counts as 0. The alert is shown here, so callers
// just stop on false.
bool ScrimSystem::CheckCondition(const model::Opponent& opponent) {
  auto team = OwnTeam();
  float lowest = team ? team->GetMinCondition() : 0.f;
  if (lowest >= static_cast<float>(opponent.conditionCost)) return true;
  ShowErrorPopup("Modal/Error/NotEnoughConditionForScrim/Title", "Modal/Error/NotEnoughConditionForScrim/Content");
  return false;
}

// ---- challenge and selection ----------------------------------------------------------------------------------

void ScrimSystem::SetCurrentOpponent(model::Ptr<model::Opponent> opponentData) {
  if (!opponentData) return;
  // The checks run one after the other and each shows its own alert, so a challenge that fails
  // both brings up just one. The event and the report follow only when both pass.
  if (!CheckNextMatch()) return;
  if (!CheckCondition(*opponentData)) return;
  _selectScrimOpponentEvent->Invoke(opponentData->scrimTeam);
  ReportOpponentSelected(*opponentData);
}

void ScrimSystem::SelectScrimOpponent(model::Ptr<model::Team> team) {
  // Set before the screen opens, so that the setup screen finds its opponent in place.
  _selectedScrimOpponent->Set(std::move(team));
  _openScreenEvent->Invoke(_scrimSetupScreen);
}

void ScrimSystem::CancelScrimSelection() {
  // Every screen change cancels: without a selection, the displayed opponent's followers need not hear of it.
  if (_selectedScrimOpponent->Value()) _selectedScrimOpponent->Set(nullptr);
}

void ScrimSystem::NavigateFromScrim(Handle<NavigationScreen> navigationScreen) {
  // SelectScrimOpponent opens this very screen right after setting the selection; cancelling here
  // would empty it at once.
  if (navigationScreen.get() == _scrimSetupScreen.get()) return;
  CancelScrimSelection();
}

void ScrimSystem::SetOpponents(std::shared_ptr<std::vector<model::Ptr<model::Opponent>>> scrimOpponents) {
  _opponent->Set(std::move(scrimOpponents));
}

void ScrimSystem::SetRerollCost(model::Ptr<model::Price> rerollCost) { _rerollCost->Set(std::move(rerollCost)); }

void ScrimSystem::ShowJoinDialog() {
  auto suppressed = _isAutoPopupSuppressed ? _isAutoPopupSuppressed->Value() : std::nullopt;
  // The value is optional, so an unknown one is not equal to false and the dialog stays closed.
  if (suppressed == false && _openJoinMatchModal) _openJoinMatchModal->Invoke();
}

void ScrimSystem::JoinScrim() { _joinMatchEvent->Invoke(); }

void ScrimSystem::ToggleLoadingOverlay(bool open) {
  OpenPreloaderNotification n;
  n.open = open;
  n.source = "scrimlineup";
  AppFacade::Instance().SendNotification(n);
}

// ---- the start ------------------------------------------------------------------------------------------------

void ScrimSystem::StartScrim(model::Ptr<model::Team> team) { starting_ = StartScrimAsync(std::move(team)); }

// Carries one start through its checks, the low-condition question, the request and the wait for
// the match. Any step that fails or is declined ends it, and the player has been told where there
// is something to tell.
Task<void> ScrimSystem::StartScrimAsync(model::Ptr<model::Team> team) {
  // A new start ends the wait of an older one: that one's scrim is not the match that will turn up now.
  const uint64_t start = ++startGeneration_;
  // Stands after the counter is raised, so even a start without a team ends an older wait.
  if (!team) co_return;
  // Held here: the game state may replace the list while the question or the request waits.
  model::Ptr<model::Opponent> opponent = FindOpponent(team->teamId);
  if (!opponent) {
    log::Warn("ScrimSystem: the team to start is no longer among the opponents");
    co_return;
  }
  // Checked again although the challenge was checked: condition and clock may have moved while the
  // setup screen was open.
  if (!CheckCondition(*opponent) || !CheckNextMatch()) co_return;
  auto own = OwnTeam();
  // Here the average counts, where CheckCondition took the lowest. With a cost of 20 and a
  // threshold of 60, players at 30 and 70 pass the check but average 50, so the question is asked.
  if ((own ? own->GetAverageCondition() : 0.f) < static_cast<float>(_conditionWarningThreshold)) {
    asking_ = ShowLowConditionConfirmDialog();
    if (!co_await asking_) co_return;
  }
  if (co_await CreateScrim(team->teamId)) co_await ScrimCreated(opponent, start);
}

// True when the backend created the scrim. Failures end here as false, so StartScrimAsync needs no
// handler of its own.
Task<bool> ScrimSystem::CreateScrim(int32_t teamId) {
  try {
    co_await send(_api, std::make_shared<backend::MatchScrimCreateRequest>(backend::ScrimCreateBody{teamId, -1}));
  } catch (const backend::MatchInProgressException&) {
    ShowAlreadyRunning();
    co_return false;
  } catch (const std::exception& e) {
    // The API client has shown the failure.
    log::Warn(std::string("ScrimSystem: the scrim was not created: ") + e.what());
    co_return false;
  }
  co_return true;
}

Task<void> ScrimSystem::ScrimCreated(model::Ptr<model::Opponent> opponent, uint64_t start) {
  // The match is awaited because the start's analytics read its id from the current match.
  co_await wait::Until{[this, start] {
    // Lets an outdated wait finish instead of hanging until some later scrim appears.
    if (start != startGeneration_) return true;
    auto m = _currentMatch.Value();
    return m && m->GetMatchType() == &model::MatchType::SCRIM;
  }};
  // The wait ends for two reasons; this tells a newer start from the match that was awaited.
  if (start != startGeneration_) co_return;
  _selectedScrimOpponent->Set(nullptr);
  ReportStart(*opponent);
}

// Asks whether to start with a tired team and waits for the answer. False can also stand for the
// recreation button, so the flag decides whether a "no" leads on to that screen.
Task<bool> ScrimSystem::ShowLowConditionConfirmDialog() {
  Completion<bool> answer;
  // Without a training screen there is no recreation to offer: the second button only declines.
  const bool recreation = _recreationOffer && _recreationOffer->Leads();
  _openCTAModalEvent->Invoke(LowConditionQuestion(answer, recreation));
  // The modal holds the record; once it lets go unanswered, the answer is "no".
  bool start = co_await answer.task();
  CloseModalNotification close;
  AppFacade::Instance().SendNotification(close);
  if (!start && recreation) co_await OpenRecreation();
  co_return start;
}

std::shared_ptr<AlertModalData> ScrimSystem::LowConditionQuestion(const Completion<bool>& answer, bool recreation) {
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey("Modal/Confirm/LowConditionScrim/Title");
  data->content = model::MessageText::FromLocaKey("Modal/Confirm/LowConditionScrim/Content");
  // Both buttons get the same completion, so whichever is pressed answers the one wait in
  // ShowLowConditionConfirmDialog.
  auto button = [&](AlertModalButton::ModalButtonStyle style, const char* key, bool response) {
    return AlertModalUtils::Button(
        style, key, std::make_shared<DroppableLowConditionResponse>(response, answer, _closeAlertModalEvent));
  };
  data->buttons = {button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Start", true),
                   button(AlertModalButton::ModalButtonStyle::CTA,
                          recreation ? "Nav/Button/Recreation" : "Nav/Button/Cancel", false)};
  return data;
}

Task<void> ScrimSystem::OpenRecreation() {
  // The offer is held, not the asset's fields, across the frame.
  Handle<ScreenOffer> offer = _recreationOffer;
  if (!offer) co_return;
  _openScreenEvent->Invoke(offer->screen);
  // The offer's follow-up event comes a frame after its screen was asked for. The handle is tested
  // again after the wait because the offer may be gone by then.
  co_await wait::NextFrame{};
  if (offer && offer->then) offer->then->Invoke();
}

// ---- rerolls --------------------------------------------------------------------------------------------------

void ScrimSystem::ConfirmReroll() {
  auto own = OwnTeam();
  auto price = _rerollCost->Value();
  if (!own || !price) return;
  // Asking to confirm a price the team cannot pay would be pointless: with 30 hc against a price
  // of 50 this goes straight on, and the reroll raises the shortfall.
  if (own->hc < price->hc || own->vc < price->vc) return RerollScrimOpponents();
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey("Modal/Confirm/ScrimReroll/Title");
  data->content = model::MessageText::FromLocaKey("Modal/Confirm/ScrimReroll/Content");
  data->contentParams = std::make_shared<model::LocaParams>(model::LocaParams{{"PRICE", std::to_string(price->hc)}});
  data->buttons = {AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
                                           std::make_shared<AlertModalButton::CloseAlertModalResponse>(
                                               false, std::nullopt, _closeAlertModalEvent.get())),
                   AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Scrims/Reroll",
                                           std::make_shared<ConfirmedRerollResponse>(Handle<ScrimSystem>(this)))};
  _openCTAModalEvent->Invoke(data);
}

void ScrimSystem::RerollScrimOpponents() { rerolling_ = RerollScrimOpponentsAsync(); }

Task<void> ScrimSystem::RerollScrimOpponentsAsync() {
  // Team and price are read afresh, since a confirmation or a purchase may lie between the tap and
  // this call.
  auto own = OwnTeam();
  auto price = _rerollCost->Value();
  if (!own || !price) co_return;
  if (own->hc < price->hc || own->vc < price->vc) {
    RaiseShortfall(*own, *price);
    co_return;
  }
  // Reported before the request goes out, so an attempt that then fails is counted as well.
  ReportRerollAttempt(*price, AnalyticsError::NoError);
  try {
    // A paid reroll: not free, and with an empty transaction id. The result is not read here; the
    // new opponents arrive through kScrimOpponentsPart.
    co_await send(_api, std::make_shared<MatchScrimRerollRequest>(false));
  } catch (const std::exception& e) {
    log::Warn(std::string("ScrimSystem: the reroll failed: ") + e.what());
  }
}

// Asks the shop for the missing amount only. With 30 hc against 50 that is 20; a currency held in
// surplus would come out negative and is raised to 0.
void ScrimSystem::RaiseShortfall(const model::Team& own, const model::Price& price) {
  model::Price missing;
  missing.hc = std::max(0, price.hc - own.hc);
  missing.vc = std::max(0, price.vc - own.vc);
  auto need = std::make_shared<model::PriceNeed>();
  need->price = std::make_shared<model::Price>(missing);
  need->source = static_cast<int32_t>(OnDemandShopSource::ScrimReroll);
  // Takes a handle to the system, because the shop may answer much later; on success it starts the
  // reroll again.
  need->purchaseResponseHandler = std::make_shared<ScrimRerollPurchaseHandler>(Handle<ScrimSystem>(this), missing);
  // Analytics gets the full price, not the missing part.
  ReportRerollAttempt(price, AnalyticsError::NotEnoughHC);
  _currencyNeeded->Invoke(need);
}

void ScrimSystem::WatchVideo() {
  auto user = _user->Value();
  // Made before the limit is checked, so that the attempt, the request and a refusal carry the
  // same id.
  std::string transactionId = VideoRequestEvent::GenerateTransactionId(user ? user->userId : 0);
  _analyticsSystem->OnRewardedVideoAttempt(transactionId, ScrimVideoType(), 0);
  // A count that is not known yet is treated like 0: no video is requested.
  auto left = rerollsLeft->Value();
  if (!left || *left <= 0)
    ReportVideoLimit(transactionId);
  else if (watchVideo)
    watchVideo->Invoke(VideoRequestArgs{ScrimVideoType(), 0, transactionId});
}

// Reports the refusal through the same event as a watched video, with the daily cap as its error,
// and then tells the player.
void ScrimSystem::ReportVideoLimit(const std::string& transactionId) {
  VideoWatchArgs result;
  result.transactionId = transactionId;
  result.videoType = ScrimVideoType();
  result.errorType = AnalyticsError::RVFeatureDailyCapReached;
  if (_videoWatchEvent) _videoWatchEvent->Invoke(result);
  ShowErrorPopup("Modal/Error/VideoLimitReached/Title", "Modal/Error/VideoLimitReached/Content");
}

void ScrimSystem::VideoWatched(VideoWatchCompletedArgs args) { videoReroll_ = VideoWatchedAsync(std::move(args)); }

// The arguments are taken by value, so the coroutine owns them while it waits for the backend.
Task<void> ScrimSystem::VideoWatchedAsync(VideoWatchCompletedArgs args) {
  // Videos of other features can arrive here as well and must not pay for a scrim reroll.
  if (args.videoType != ScrimVideoType()) co_return;
  // Kept in a variable, unlike the paid reroll's request, because its response is read after the
  // wait.
  auto request = std::make_shared<MatchScrimRerollRequest>(ScrimRerollBody(true, args.transactionId));
  try {
    co_await send(_api, request);
  } catch (const std::exception& e) {
    log::Warn(std::string("ScrimSystem: the video reroll failed: ") + e.what());
    co_return;
  }
  // An answer without the offer leaves the count as the game state left it.
  if (request->response) rerollsLeft->Set(request->response->freeRerollsLeft);
}

TOLVA_ASSET(ScrimSystem);

}  // namespace tolva
