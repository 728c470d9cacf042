/*
 * Picks today's day out of the login calendar and derives from it the badge, the day's texts,
 * amount and picture, and whether its button takes taps. The system listens to the configuration
 * and the login reward, and on a change updates the badge first and then today's variable. The
 * system and the list view share one choice function, so equal inputs give them the same day. A
 * collection goes out as a request, and its event is raised only after that request has succeeded.
 */
#include "features/daily/daily_login.h"

#include <algorithm>

#include "framework/loca.h"
#include "model/record.h"
#include "shell/cta/cta.h"
#include "shell/unlocks/unlocks.h"

namespace tolva {

using model::DailyLoginRewardState;

namespace {

std::optional<Ticks> TicksOf(const DateTimeReference& r) {
  auto v = r.Value();
  return v ? std::optional<Ticks>(v->ticks) : std::nullopt;
}

// The pointer is borrowed from the configuration's list, so it must not outlive it. It is also
// null when the first entry itself is null, which callers treat like having no effects.
const model::EffectResult* FirstEffect(const model::DailyLoginRewardConfig& c) {
  if (!c.effects || c.effects->empty()) return nullptr;
  return c.effects->front().get();
}

}  // namespace

// One pass serves both choices: a collectable day returns at once, while the smallest day not yet
// ready is remembered in case none is found. With day 1 collected and days 3 and 2 not ready, in
// that order, 3 is kept first and then replaced by 2.
model::Ptr<model::DailyLoginRewardConfig> TodayOf(const std::vector<model::Ptr<model::DailyLoginRewardConfig>>& days,
                                                  const model::DailyLoginReward& current,
                                                  std::optional<Ticks> serverTime) {
  model::Ptr<model::DailyLoginRewardConfig> notReady;
  for (auto& d : days) {
    if (!d) continue;
    const auto state = d->GetState(current, serverTime);
    if (state == DailyLoginRewardState::CAN_COLLECT) return d;
    if (state == DailyLoginRewardState::NOT_READY_TO_COLLECT && (!notReady || d->day < notReady->day)) notReady = d;
  }
  if (notReady) return notReady;
  // Reached when no day is collectable or waiting. Null entries are skipped here too, so a list of
  // nothing but nulls gives null.
  for (auto& d : days)
    if (d) return d;
  return nullptr;
}

void DailyLoginRewardSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_dailyRewardCollected", _dailyRewardCollected);
  f("_gameConfigData", _gameConfigData).Required("_dailyLoginCTA", _dailyLoginCTA);
  f.Required("_unlockableStates", _unlockableStates)("_serverTime", _serverTime);
  f("_currentDailyLoginReward", _currentDailyLoginReward);
  f.Required("_currentDailyLoginRewardConfig", _currentDailyLoginRewardConfig);
  f.Op("Initialize", &DailyLoginRewardSystem::Initialize).Op("OnValueChanged", &DailyLoginRewardSystem::OnValueChanged);
  f.Op("CollecDailyLoginReward", &DailyLoginRewardSystem::CollecDailyLoginReward);
}

void DailyLoginRewardSystem::Initialize() {
  // Unsubscribing first lets this run again, from OnEnable or as the "Initialize" operation,
  // without a second subscription. The server time is not subscribed to, so its change alone does
  // not update the badge or today's day.
  _gameConfigData.Unsubscribe(this), _currentDailyLoginReward.Unsubscribe(this);
  _gameConfigData.Subscribe(this), _currentDailyLoginReward.Subscribe(this);
}

void DailyLoginRewardSystem::OnValueChanged() {
  auto config = _gameConfigData.Value();
  auto current = _currentDailyLoginReward.Value();
  auto now = TicksOf(_serverTime);
  // Leaving here keeps the badge and today's variable as they were; neither is cleared when an
  // input is missing.
  if (!config || !config->dailyLogin || config->dailyLogin->empty() || !current || !now) return;
  UpdateCTA();
  _currentDailyLoginRewardConfig->Set(TodayOf(*config->dailyLogin, *current, now));
}

void DailyLoginRewardSystem::UpdateCTA() {
  // A locked feature turns the badge off whatever the reward's state, so the reward is not even
  // read.
  if (!_unlockableStates->IsUnlockedOrUnlockable("DAILY_LOGIN")) {
    _dailyLoginCTA->SetActive(false);
    return;
  }
  auto current = _currentDailyLoginReward.Value();
  _dailyLoginCTA->SetActive(current && current->IsCollectable(TicksOf(_serverTime)));
}

void DailyLoginRewardSystem::CollecDailyLoginReward() {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  auto task = CollectAsync();
  if (!task.IsDone()) running_.push_back(std::move(task));
}

Task<void> DailyLoginRewardSystem::CollectAsync() {
  try {
    co_await send(_api, std::make_shared<backend::DailyLoginRewardCollectRequest>());
  } catch (const TaskCancelled&) {
    // Both handlers must leave the coroutine: running on past them would announce a collection
    // that did not happen.
    co_return;
  } catch (const std::exception&) {
    co_return;  // the API client has told the player
  }
  _dailyRewardCollected->Invoke();
}

void WidgetsFromDailyLoginRewardConfigList::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_gameConfigData", _gameConfigData);
}

WidgetsFromDailyLoginRewardConfigList::Items WidgetsFromDailyLoginRewardConfigList::GetItems() {
  auto config = _gameConfigData.Value();
  return config ? config->dailyLogin : nullptr;
}

void HasStateFromDailyLoginReward::Describe(Fields& f) {
  f("_currentDailyReward", currentDailyReward)("_dailyLoginRewardConfig", dailyLoginRewardConfig);
  f("_serverTime", serverTime)("_trueStates", trueStates);
}

std::optional<bool> HasStateFromDailyLoginReward::Compute() {
  auto config = dailyLoginRewardConfig.Value();
  auto current = currentDailyReward.Value();
  auto now = TicksOf(serverTime);
  // A missing input gives no value rather than false, so "unknown" stays distinct from "in none of
  // the states".
  if (!config || !current || !now) return std::nullopt;
  return std::ranges::find(trueStates, config->GetState(*current, now)) != trueStates.end();
}

std::optional<std::string> LocalizedDayStringFromDailyLoginRewardConfig::Compute() {
  auto c = config.Value();
  if (!c || !FirstEffect(*c)) return std::nullopt;
  return LocaUtils::GetTranslationWithParam("Popup/DailyLogin/Day", "DAY", std::to_string(c->day));
}

std::optional<int32_t> AmountIntFromDailyLoginRewardConfig::Compute() {
  auto c = config.Value();
  const model::EffectResult* effect = c ? FirstEffect(*c) : nullptr;
  return effect ? std::optional<int32_t>(effect->value) : std::nullopt;
}

void CurrentDailyLoginRewardFromDailyLoginRewardList::Describe(Fields& f) {
  f("_list", list)("_currentDailyReward", currentDailyReward)("_serverTime", serverTime);
}

CurrentDailyLoginRewardFromDailyLoginRewardList::Val CurrentDailyLoginRewardFromDailyLoginRewardList::Compute() {
  auto days = list.Value();
  auto current = currentDailyReward.Value();
  auto now = TicksOf(serverTime);
  if (!days || days->empty() || !current || !now) return nullptr;
  return TodayOf(*days, *current, now);
}

// Lists the inherited fields itself instead of calling the base, because the day is bound here as
// "_currentDailyRewardConfig" and not under the base's name.
void CurrentDailyLoginRewardStateFromDailyLoginRewardList::Describe(Fields& f) {
  f("_list", list)("_currentDailyReward", currentDailyReward)("_currentDailyRewardConfig", dailyLoginRewardConfig);
  f("_serverTime", serverTime);
}

void ImageFromDailyLoginRewardState::Describe(Fields& f) {
  f("_dailyLoginRewardStateConfig", state)("_image", image);
  f("dailyRewardImageStateMappings", mappings)("defaultMapping", defaultMapping);
}

void ImageFromDailyLoginRewardState::OnValueChanged() {
  auto value = state.Value();
  if (!value) return;
  // Only a handle that was never set falls back to the object's own image. One whose image has
  // been destroyed is not replaced, and the next check returns.
  if (!image && !image.Destroyed()) image = Handle<Image>(object().Get<Image>());
  if (!image) return;
  // The lookup is built once, at the first state that arrives, so later changes to mappings have
  // no effect. If a state is listed twice, the first entry wins, as emplace does not overwrite.
  if (!byState_) {
    byState_.emplace();
    for (auto& m : mappings) byState_->emplace(m.state, m);
  }
  auto it = byState_->find(static_cast<DailyLoginRewardState>(*value));
  const DailyRewardImageStateMapping& m = it == byState_->end() ? defaultMapping : it->second;
  image->SetSprite(m.sprite);
  image->SetEnabled(m.enabled);
}

void InteractableFromDailyReward::Describe(Fields& f) {
  InteractableBase::Describe(f);
  f("_dailyLoginRewardStateConfig", state);
}

void InteractableFromDailyReward::OnValueChanged() {
  // The own button is added before the base handles the change, so that it is already among the
  // targets. Once added, the list is no longer empty and the lookup is not repeated.
  if (TargetButtons.empty())
    if (auto* own = object().Get<Button>()) TargetButtons.push_back(Handle<Button>(own));
  InteractableBase::OnValueChanged();
}

bool InteractableFromDailyReward::GetValue() {
  auto v = state.Value();
  return v && *v == static_cast<int32_t>(DailyLoginRewardState::CAN_COLLECT);
}

std::optional<DateTime> NextRewardAt(const model::DailyLoginReward& current, const DateTime& now) {
  // Integer division drops the fraction toward zero: 90.7 seconds ahead become 90, and the result
  // is now plus 90 seconds. A moment less than a second past also becomes 0 and still returns now;
  // none is returned from one full second past.
  const Ticks seconds = (model::TimestampToLocal(current.loginRewardAvailableAt) - now.ticks) / kTicksPerSecond;
  if (seconds < 0) return std::nullopt;
  DateTime at = now;
  at.ticks += seconds * kTicksPerSecond;
  return at;
}

TOLVA_ASSET(DailyLoginRewardSystem);
TOLVA_COMPONENT(WidgetsFromDailyLoginRewardConfigList);
TOLVA_COMPONENT(HasStateFromDailyLoginReward);
TOLVA_COMPONENT(LocalizedDayStringFromDailyLoginRewardConfig);
TOLVA_COMPONENT(AmountIntFromDailyLoginRewardConfig);
TOLVA_COMPONENT(CurrentDailyLoginRewardFromDailyLoginRewardList);
TOLVA_COMPONENT(CurrentDailyLoginRewardStateFromDailyLoginRewardList);
TOLVA_COMPONENT(ImageFromDailyLoginRewardState);
TOLVA_COMPONENT(InteractableFromDailyReward);

}  // namespace tolva
