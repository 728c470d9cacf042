/*
 * Keeps the training selection in one shared state and carries a start from its checks to its
 * result. PrepareNewPlayerTraining or PrepareKeepPlayerTraining fills the selected ids and the
 * plan, and taps then go through TogglePlayerSelection; these paths ask IsPlayerSelectable, which
 * acts on the verdict of TrainingBlockFor. StartTraining launches a coroutine that runs the checks
 * in order, may wait in WatchRecreationVideo until OnVideoWatched answers, sends the request and
 * raises the first result. A purchase of missing hc comes back through
 * TrainingRecreationPurchaseHandler, which runs the start again from the top. A plan must be
 * selected first: without one, taps and starts do nothing.
 */
#include "features/training/training_system.h"

#include <algorithm>
#include <charconv>

#include "features/training/training_analytics.h"
#include "features/training/training_requests.h"
#include "framework/transitions.h"
#include "model/string_enums.h"

namespace tolva {

namespace {

constexpr int32_t kFullCondition = 100;
constexpr int32_t kWholeRoster = 5;  // `playersNeeded` of a plan that every rostered player takes
constexpr const char* kTacticRoom = "ANALYSTS";

DateTime UtcFromTimestamp(int64_t ms) { return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}; }
// Tick counts compare correctly only within one kind, so a time of another kind is converted
// before its ticks are read.
DateTime Utc(DateTime d) { return d.kind == DateKind::Utc ? d : d.ToUniversalTime(); }

bool Has(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Types are compared by address: each named type is one shared instance, and the getter returns a
// pointer to it.
bool IsSession(const model::TrainingConfig& plan, const model::TrainingSessionType& type) {
  return plan.GetTrainingSessionType() == &type;
}

bool AnyEffectOf(const model::RefArray<model::Effect>& effects, const model::EffectType& type) {
  if (!effects) return false;
  return std::any_of(effects->begin(), effects->end(),
                     [&](const model::Ptr<model::Effect>& e) { return e && e->GetEffectType() == &type; });
}

bool CostsCondition(const model::TrainingConfig& plan) {
  return plan.cost && plan.cost->GetEffectType() == &model::EffectType::CONDITION;
}

/// The tactic an effect's subtype names in decimal; none for any other text.
std::optional<int32_t> TacticId(const model::Str& subType) {
  // The whole text must be a number that fits 32 bits: "12" gives 12, while "12a", " 12" and
  // "99999999999" give none. from_chars skips no leading blanks, and the test of end rejects
  // trailing characters.
  if (!subType || subType->empty()) return std::nullopt;
  int32_t id = 0;
  auto [end, ec] = std::from_chars(subType->data(), subType->data() + subType->size(), id);
  if (ec != std::errc() || end != subType->data() + subType->size()) return std::nullopt;
  return id;
}

AlertParams LocaArgs(model::LocaParams p) { return std::make_shared<model::LocaParams>(std::move(p)); }

}  // namespace

void TrainingSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_state", _state).Required("_ownTeam", _ownTeam);
  // The match, the time, the video limits and the market screen are not marked as required, and
  // the code copes without them: no match means nobody is playing, no limit means no video
  // recreation, and no market screen means a plain alert.
  f("_currentMatch", _currentMatch)("_now", _now).Required("_gamingHouse", _gamingHouse);
  f.Required("_analyticsSystem", _analyticsSystem).Required("_gamingHouseScreen", _gamingHouseScreen);
  f("_transferMarketScreen", _transferMarketScreen).Required("_openScreenEvent", _openScreenEvent);
  f.Required("_scrollToRoomEvent", _scrollToRoomEvent).Required("_trainingResultEvent", _trainingResultEvent);
  f.Required("_currencyNeeded", _currencyNeeded).Required("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent)
      .Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f.Required("_showAttributeTrainingSummaryEvent", _showAttributeTrainingSummaryEvent);
  f.Required("_showRecreationTrainingSummaryEvent", _showRecreationTrainingSummaryEvent);
  f.Required("_showTacticsTrainingSummaryEvent", _showTacticsTrainingSummaryEvent);
  f.Required("_openPlayerSelectionTrainingModalEvent", _openPlayerSelectionTrainingModalEvent);
  f.Required("_openRecreationTrainingModalEvent", _openRecreationTrainingModalEvent)("_videoLimits", _videoLimits);
  f.Required("_videoRequestEvent", _videoRequestEvent).Required("_user", _user);
  f.Op("Initialize", &TrainingSystem::Initialize);
  f.Op("PrepareNewPlayerTraining", &TrainingSystem::PrepareNewPlayerTraining);
  f.Op("PrepareKeepPlayerTraining", &TrainingSystem::PrepareKeepPlayerTraining);
  f.Op("TogglePlayerSelection", &TrainingSystem::TogglePlayerSelection);
  f.Op("StartTraining", &TrainingSystem::StartTraining);
  f.Op("ShowSummaryScreen", &TrainingSystem::ShowSummaryScreen);
  f.Op("ShowTacticsPlans", &TrainingSystem::ShowTacticsPlans);
  f.Op("OnVideoWatched", &TrainingSystem::OnVideoWatched)
      .Op("ShowRecreatonScreen", &TrainingSystem::ShowRecreatonScreen);
}

void TrainingSystem::Initialize() { _state->Set(std::make_shared<model::TrainingState>()); }

// Only a missing state is filled in, so enabling the system again keeps a selection already made.
void TrainingSystem::OnEnable() {
  if (!_state->Value()) Initialize();
}

std::vector<int32_t> TrainingSystem::SelectedPlayerIds() const {
  auto s = _state->Value();
  return s && s->selectedPlayerIds ? *s->selectedPlayerIds : std::vector<int32_t>{};
}

namespace {
/// The state's two lists, made when missing; the state itself is changed in place.
std::vector<int32_t>& List(model::Array<int32_t>& list) {
  // The reference points into the vector the state owns. Callers hold the state pointer while they
  // use it, since Initialize puts a new state in its place.
  if (!list) list = std::make_shared<std::vector<int32_t>>();
  return *list;
}
}  // namespace

// Sorts the roster afresh into the two lists, so nothing of an earlier selection survives. Players
// are tested with warnings off, which keeps alerts from popping up while the modal is being
// prepared. Without a team both lists end empty and the selection still opens.
void TrainingSystem::PrepareNewPlayerTraining(model::Ptr<model::TrainingConfig> plan) {
  auto state = _state->Value();
  auto team = _ownTeam->Value();
  if (!state || !plan) return;
  auto& selected = List(state->selectedPlayerIds);
  auto& unavailable = List(state->unavailablePlayerIds);
  selected.clear();
  unavailable.clear();
  if (team && team->players)
    for (auto& p : *team->players)
      if (p) (IsPlayerSelectable(p.get(), plan.get(), false) ? selected : unavailable).push_back(p->playerId);
  SelectTrainingPlanAndOpenPlayerSelection(std::move(plan));
}

void TrainingSystem::PrepareKeepPlayerTraining(model::Ptr<model::TrainingConfig> plan) {
  auto state = _state->Value();
  auto team = _ownTeam->Value();
  if (!state || !plan) return;
  auto& selected = List(state->selectedPlayerIds);
  auto& unavailable = List(state->unavailablePlayerIds);
  if (team && team->players)
    for (auto& p : *team->players)
      if (p && Has(selected, p->playerId) && !IsPlayerSelectable(p.get(), plan.get(), false)) {
        // The loop walks the team's players, not the selected ids, so erasing an id here does not
        // disturb the iteration.
        std::erase(selected, p->playerId);
        unavailable.push_back(p->playerId);
      }
  SelectTrainingPlanAndOpenPlayerSelection(std::move(plan));
}

// The state object is changed in place rather than set anew, so listeners must be told by hand.
// They are told before the modal opens, when the plan and both id lists are already in place.
void TrainingSystem::SelectTrainingPlanAndOpenPlayerSelection(model::Ptr<model::TrainingConfig> plan) {
  auto state = _state->Value();
  if (!state) return;
  state->selectedTraining = std::move(plan);
  _state->OnChange.Invoke();
  _openPlayerSelectionTrainingModalEvent->Invoke();
}

bool IsInRunningMatch(const model::Player& player, const model::MatchMetadata* match, std::optional<DateTime> now) {
  if (player.GetCurrentRole() == proto::ROLE_UNSPECIFIED || !match) return false;
  if (!now) return true;
  // The start instant itself counts as running: with a startTime of 5000, a time of 4999 ms after
  // the epoch is before the match and 5000 is in it.
  return Utc(*now).ticks >= UtcFromTimestamp(match->startTime).ticks;
}

// The first reason found wins, so a player at full potential who is also in a match is reported as
// FullPotential. That order decides which alert IsPlayerSelectable shows.
TrainingBlock TrainingBlockFor(const model::Player& player, const model::TrainingConfig& plan,
                               const model::MatchMetadata* match, std::optional<DateTime> now) {
  // A plan for the whole roster skips the potential test, so a player who can grow no further does
  // not keep the team from training together. With playersNeeded 1 the test applies, with 5 it
  // does not.
  if (plan.playersNeeded < kWholeRoster && player.GetPowerLevel(nullptr, true) >= player.GetPowerPotential(nullptr))
    return TrainingBlock::FullPotential;
  if (IsInRunningMatch(player, match, now)) return TrainingBlock::InMatch;
  // The condition may equal the cost: a cost of 20 blocks a player at 19 and admits one at 20.
  if (CostsCondition(plan) && player.condition < plan.cost->GetValue()) return TrainingBlock::Condition;
  return TrainingBlock::None;
}

bool TrainingSystem::IsPlayerInMatch(const model::Player& player) const {
  auto match = _currentMatch.Value();
  return IsInRunningMatch(player, match.get(), _now.Value());
}

// Turns the block into a yes or no and, when warnings are on, into the alert that explains it. The
// flag changes more than the alert: the last rule, about removing a player from a whole-roster
// plan, applies only when it is true. The Prepare methods pass false and a tap passes true.
bool TrainingSystem::IsPlayerSelectable(const model::Player* player, const model::TrainingConfig* plan,
                                        bool displayWarningModal) {
  if (!player || !plan) return false;
  auto match = _currentMatch.Value();
  const TrainingBlock block = TrainingBlockFor(*player, *plan, match.get(), _now.Value());
  if (block == TrainingBlock::FullPotential) {
    if (displayWarningModal) {
      const AlertParams name = LocaArgs({{"PLAYERNAME", player->name.value_or("")}});
      if (_transferMarketScreen)
        AlertModalUtils::SendStandardAlertWithRedirection("Modal/Error/FullPotential/Title",
                                                          "Modal/Error/FullPotential/Content", "Nav/Button/Market",
                                                          _openAlertModalEvent.get(), _closeAlertModalEvent.get(),
                                                          _transferMarketScreen, _openScreenEvent.get(), name);
      else
        Alert("Modal/Error/FullPotential", name);
    }
    return false;
  }
  if (block == TrainingBlock::InMatch) {
    if (displayWarningModal) Alert("Modal/Error/Training/PlayerSelect/MatchRunning");
    return false;
  }
  if (block == TrainingBlock::Condition) {
    if (displayWarningModal) AlertWithRecreation("Modal/Error/Training/PlayerSelect/Condition");
    return false;
  }
  // What follows concerns only a tap on a player who is already selected, under a whole-roster
  // plan. Other cases have passed the tests above and are accepted. Returning false below makes
  // TogglePlayerSelection leave the player in the selection.
  if (!Has(SelectedPlayerIds(), player->playerId) || !displayWarningModal || plan->playersNeeded != kWholeRoster)
    return true;
  // A whole-roster plan whose effects need every player keeps a selected player selected.
  if (AnyEffectOf(plan->effects, model::EffectType::CONDITION) ||
      AnyEffectOf(plan->effects, model::EffectType::GAIN_TACTIC)) {
    Alert("Modal/Error/Training/Start/AllPlayersNeeded");
    return false;
  }
  return true;
}

void TrainingSystem::TogglePlayerSelection(model::Ptr<model::Player> player) {
  auto state = _state->Value();
  if (!player || !state || !state->selectedTraining) return;
  // Asking with warnings on shows the player why a tap is refused, and also turns on the rule that
  // keeps a whole roster together. The selection is changed only after this has passed.
  if (!IsPlayerSelectable(player.get(), state->selectedTraining.get(), true)) return;
  auto& selected = List(state->selectedPlayerIds);
  if (Has(selected, player->playerId))
    std::erase(selected, player->playerId);
  else
    selected.push_back(player->playerId);
  _state->OnChange.Invoke();
}

// One key stands for two texts: "Modal/Error/FullCondition" becomes
// "Modal/Error/FullCondition/Title" and "Modal/Error/FullCondition/Content", so both entries must
// exist under the key given.
void TrainingSystem::Alert(const std::string& key, AlertParams params) {
  AlertModalUtils::SendStandardAlert(key + "/Title", key + "/Content", _openAlertModalEvent.get(),
                                     _closeAlertModalEvent.get(), std::move(params));
}

void TrainingSystem::AlertWithRecreation(const std::string& key) {
  AlertModalUtils::SendStandardAlertWithRedirection(key + "/Title", key + "/Content", "Nav/Button/Recreation",
                                                    _openAlertModalEvent.get(), _closeAlertModalEvent.get(),
                                                    _openRecreationTrainingModalEvent.get());
}

// Compares the number of selected ids with the number the plan needs, and on a shortfall looks
// through the roster for the reason to show. It does not test the selected players again; that
// happened when they were selected.
bool TrainingSystem::CheckPlayersAvailable(const model::TrainingConfig& plan) {
  auto team = _ownTeam->Value();
  const size_t roster = team && team->players ? team->players->size() : 0;
  // A plan for five means the roster as it is, not the number five: with seven players on the
  // team, six selected are too few, and with four, four are enough. Otherwise a negative
  // playersNeeded counts as 0, which also keeps the cast to size_t from producing a huge number.
  const size_t needed =
      plan.playersNeeded == kWholeRoster ? roster : static_cast<size_t>(std::max(0, plan.playersNeeded));
  if (SelectedPlayerIds().size() >= needed) return true;
  if (plan.playersNeeded != kWholeRoster) {
    Alert("Modal/Error/Training/Start/MinAmountPlayers");
    return false;
  }
  // Both reasons are gathered over the entire roster, because a specific alert is shown only when
  // exactly one of them applies. With one tired player and another in a match, or with neither
  // reason found, the general alert is shown.
  bool shortOfCondition = false, inMatch = false;
  if (team && team->players)
    for (auto& p : *team->players) {
      if (!p) continue;
      shortOfCondition |= CostsCondition(plan) && p->condition < plan.cost->GetValue();
      inMatch |= IsPlayerInMatch(*p);
    }
  // The recreation that would restore the condition comes with its own modal; until then the alert has no button.
  if (shortOfCondition && !inMatch)
    AlertWithRecreation("Modal/Error/Training/Start/Condition");
  else if (inMatch && !shortOfCondition)
    Alert("Modal/Error/Training/Start/MatchRunning");
  else
    Alert("Modal/Error/TrainingPlayersUnavailable");
  return false;
}

// Stops a recreation that would restore nothing. One player at 99 is enough to let it go on. A
// missing team or an empty roster counts as full and stops it as well.
bool TrainingSystem::CheckRecreationFullCondition(const model::TrainingConfig& plan) {
  if (!IsSession(plan, model::TrainingSessionType::RECREATION)) return true;
  auto team = _ownTeam->Value();
  const bool full = !team || !team->players ||
                    std::all_of(team->players->begin(), team->players->end(), [](const model::Ptr<model::Player>& p) {
                      return !p || p->condition == kFullCondition;
                    });
  if (full) Alert("Modal/Error/FullCondition");
  return !full;
}

/// The watches left of the recreation's videos; none without the limit.
static std::optional<int32_t> RecreationWatchesLeft(const model::RefArray<model::VideoLimit>& limits) {
  if (limits)
    for (auto& l : *limits)
      if (l && l->type == model::VideoType::RECREATION_COST.ToString()) return l->currentValue;
  return std::nullopt;
}

// Requires a recreation whose boost type is COST and at least one watch left. CheckEnoughHC and
// StartTrainingAsync both ask this, so the start that skips the payment check is the one that goes
// on to wait for a video.
bool TrainingSystem::IsVideoRecreation(const model::TrainingConfig& plan) const {
  auto left = RecreationWatchesLeft(_videoLimits.Value());
  return IsSession(plan, model::TrainingSessionType::RECREATION) &&
         plan.GetTrainingBoostType() == &model::TrainingBoostType::COST && left && *left > 0;
}

bool TrainingSystem::CheckEnoughHC(const model::TrainingConfig& plan) {
  // A video pays the cost instead.
  if (IsVideoRecreation(plan)) return true;
  // Only a recreation is paid in hc here; the condition cost of other sessions is dealt with when
  // players are selected.
  if (!IsSession(plan, model::TrainingSessionType::RECREATION)) return true;
  auto team = _ownTeam->Value();
  // A missing cost counts as free and a missing team as owning nothing. With a cost of 50 and 30
  // hc, the shop is asked for 20.
  const int32_t cost = plan.cost ? plan.cost->GetValue() : 0;
  const int32_t hc = team ? team->hc : 0;
  if (hc >= cost) return true;
  // The shop is asked for what is missing, not for the whole price.
  auto need = std::make_shared<model::PriceNeed>();
  need->price = std::make_shared<model::Price>();
  need->price->hc = std::max(0, cost - hc);
  need->source = static_cast<int32_t>(OnDemandShopSource::TrainingRecreationBasic);
  // The start that found too little hc ends here. On success the handler calls StartTraining,
  // which reads the selected plan and runs the checks again, so hc must be enough by then.
  need->purchaseResponseHandler = std::make_shared<TrainingRecreationPurchaseHandler>(Handle<TrainingSystem>(this));
  _currencyNeeded->Invoke(need);
  return false;
}

// One tactic that can still rise is enough to let the plan start, whether it stands in the effects
// or in the bonus effects. The alert appears only after both lists have been searched in vain.
bool TrainingSystem::CheckTacticMaxLevel(const model::TrainingConfig& plan) {
  if (!IsSession(plan, model::TrainingSessionType::TACTICS)) return true;
  auto team = _ownTeam->Value();
  for (auto* list : {&plan.effects, &plan.bonusEffects}) {
    if (!*list) continue;
    for (auto& e : **list) {
      auto id = e ? TacticId(e->subType) : std::nullopt;
      if (!id || !team) continue;
      auto level = team->GetTacticLevel(*id);
      // A tactic the team has no level for counts as trainable. With a maximum of 5, level 4
      // passes and level 5 does not.
      if (!level || level->trainingLevel < team->tacticMaxLevel) return true;
    }
  }
  auto house = _gamingHouse->Value();
  auto room = house ? house->GetRoom(kTacticRoom) : nullptr;
  AlertModalUtils::SendStandardAlertWithGamingHouseRoomRedirection(
      "Modal/Error/Training/Tactic/MaxLevelReached/Title", "Modal/Error/Training/Tactic/MaxLevelReached/Content",
      _openAlertModalEvent.get(), _closeAlertModalEvent.get(), kTacticRoom, _gamingHouseScreen, _openScreenEvent.get(),
      _scrollToRoomEvent.get(), room && !room->IsMaxedOut());
  return false;
}

void TrainingSystem::ReportStart(const model::TrainingConfig& plan,
                                 const std::vector<model::Ptr<model::Player>>& players, const model::TrainingData* data,
                                 AnalyticsError error) {
  // Serves both outcomes of a start. A refused one passes no players and null data, so its results
  // stay empty; a finished one passes the players copied before the request, for Populate to use
  // with the response.
  TrainingPlayersList selected{.selected_players = SelectedPlayerIds()};
  TrainingTacticsList tactics;
  if (plan.effects)
    for (auto& e : *plan.effects)
      if (e && e->GetEffectType() == &model::EffectType::BOOST_TACTIC)
        if (auto id = TacticId(e->subType)) tactics.selected_tactics.push_back(*id);
  TrainingResults results;
  if (data) results.Populate(data, players);
  _analyticsSystem->Raise<analytics::OnTrainingStart>(plan, selected, tactics, results, false, error);
}

// The shop may answer after the system went with its scene: then nobody is left to close or start.
void TrainingSystem::TrainingRecreationPurchaseHandler::OnPurchaseSuccess() {
  if (TrainingSystem* s = trainingSystem.get()) {
    s->_closeOnDemandShopEvent->Invoke();
    s->StartTraining();
  }
}
void TrainingSystem::TrainingRecreationPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (TrainingSystem* s = trainingSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}

// Holds the tasks that are still under way, since a task needs an owner until it ends. Finished
// ones are dropped on the next call, so the list does not grow with each start, and a task already
// done on arrival is not stored.
void TrainingSystem::Keep(Task<void> task) {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

void TrainingSystem::StartTraining() { Keep(StartTrainingAsync()); }

// Checks, waits for a video if one pays, sends the request, then reports. A refused check is
// reported with its error, while a wait taken over or a failed request ends without a report.
Task<void> TrainingSystem::StartTrainingAsync() {
  auto state = _state->Value();
  // This copy of the pointer keeps the plan alive across the waits below, and keeps this start on
  // the same plan even if another is selected meanwhile.
  auto plan = state ? state->selectedTraining : nullptr;
  if (!plan) co_return;
  AnalyticsError error = AnalyticsError::NoError;
  // Each check shows its own alert or shop request, and the chain stops at the first that fails,
  // so the player is told one reason at a time. The first two checks share UnknownError in the
  // report.
  if (!CheckPlayersAvailable(*plan) || !CheckRecreationFullCondition(*plan))
    error = AnalyticsError::UnknownError;
  else if (!CheckEnoughHC(*plan))
    error = AnalyticsError::NotEnoughHC;
  else if (!CheckTacticMaxLevel(*plan))
    error = AnalyticsError::TacticMaxValueReached;
  if (error != AnalyticsError::NoError) {
    ReportStart(*plan, {}, nullptr, error);
    co_return;
  }
  // The players checked are the ones sent, whatever the selection has become while a video played.
  const std::vector<int32_t> players = SelectedPlayerIds();
  const model::VideoType* video = nullptr;
  std::string transactionId;
  // Nothing is awaited between CheckEnoughHC and this line, so both see the same video limits.
  if (IsVideoRecreation(*plan)) {
    auto watched = co_await WatchRecreationVideo(*plan);
    if (!watched) co_return;  // a later start took the wait over
    video = &model::VideoType::RECREATION_COST;
    transactionId = watched->transactionId;
  }
  // The players as they were before the training: their gains are read against these.
  std::vector<model::Ptr<model::Player>> before;
  // The player objects are copied because the pointers alone would show whatever the team holds
  // after the response. An id no longer on the team is skipped, so this list can be shorter than
  // the ids sent.
  if (auto team = _ownTeam->Value())
    for (int32_t id : players)
      if (auto p = team->GetPlayerByPlayerId(id)) before.push_back(std::make_shared<model::Player>(*p));
  auto request = std::make_shared<backend::TrainingStartRequest>(plan->trainingOptionId, players, video, transactionId);
  try {
    co_await send(_api, request);
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  ReportStart(*plan, before, request->response.get(), AnalyticsError::NoError);
  // Only the first entry of the history is raised. A response without history still counts as a
  // successful start in the report but opens no result.
  if (request->response && request->response->trainingHistory && !request->response->trainingHistory->empty())
    _trainingResultEvent->Invoke(request->response->trainingHistory->front());
}

void TrainingSystem::ShowSummaryScreen(model::Ptr<model::TrainingResult> result) {
  if (!result || !result->results) return;
  auto any = [&](auto test) {
    return std::any_of(result->results->begin(), result->results->end(),
                       [&](const model::Ptr<model::EffectResult>& r) { return r && test(*r); });
  };
  auto of = [](const model::EffectType& type) {
    return [&type](const model::EffectResult& r) { return r.GetEffectType() == &type; };
  };
  // Each summary is asked for on its own: a result may open more than one.
  if (any(of(model::EffectType::ATTRIBUTE))) _showAttributeTrainingSummaryEvent->Invoke(result);
  // A condition result can also be a cost. A value of -20 does not open the recreation summary,
  // while 0 or 30 does.
  if (any([](const model::EffectResult& r) {
        return r.GetEffectType() == &model::EffectType::CONDITION && r.value >= 0;
      }))
    _showRecreationTrainingSummaryEvent->Invoke(result);
  if (any(of(model::EffectType::GAIN_TACTIC)) || any(of(model::EffectType::BOOST_TACTIC)))
    _showTacticsTrainingSummaryEvent->Invoke(result);
}

// Sets up the wait, asks for the video and suspends until OnVideoWatched or a later call sets a
// result. The caller must keep the plan alive, as it is taken by reference.
Task<std::optional<VideoWatchCompletedArgs>> TrainingSystem::WatchRecreationVideo(const model::TrainingConfig& plan) {
  // An earlier waiting start gets an empty result and ends without sending anything. Were its
  // completion simply replaced, that start would stay suspended in running_.
  if (videoWait_) videoWait_->SetResult(std::nullopt);
  auto wait = std::make_shared<Completion<std::optional<VideoWatchCompletedArgs>>>();
  // The wait is stored before the video is requested, because OnVideoWatched ignores a completion
  // that finds no wait.
  videoWait_ = wait;
  auto user = _user->Value();
  const std::string transactionId = VideoRequestEvent::GenerateTransactionId(user ? user->userId : 0);
  const std::string type = model::VideoType::RECREATION_COST.ToString();
  _analyticsSystem->OnRewardedVideoAttempt(transactionId, type, 0);
  _videoRequestEvent->Invoke(VideoRequestArgs{type, plan.trainingOptionId, transactionId});
  co_return co_await wait->task();
}

void TrainingSystem::OnVideoWatched(VideoWatchCompletedArgs args) {
  if (args.videoType != model::VideoType::RECREATION_COST.ToString() || !videoWait_) return;
  // The wait is taken out of the field before its result is set, so a repeated completion finds
  // nothing to pay for, and a start resumed by the result can store a new wait without losing it.
  auto wait = std::move(videoWait_);
  videoWait_ = nullptr;
  wait->SetResult(std::move(args));
}

void TrainingSystem::ShowRecreatonScreen() {
  // The modals are closed first; in the other order the recreation modal would be closed along
  // with the rest.
  CanvasUpdater::CloseAllModals();
  _openRecreationTrainingModalEvent->Invoke();
}

TOLVA_ASSET(TrainingSystem);

}  // namespace tolva
