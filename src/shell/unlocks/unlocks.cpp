/*
 * Decides whether a feature is open from the feature list, the team's fame and league levels and
 * the level of the gaming house's office. The rule book half reads these anew on every question
 * and stores no answers, so a result holds only for the moment of the call. The guard half asks it
 * in a fixed order (unlocked, locked, unlockable) and then raises an event or starts a
 * confirmation with the backend. Started coroutines are held in `running_`, while
 * `_unlocksModalopen` keeps a second reward modal from being announced before the first is closed.
 */
#include "shell/unlocks/unlocks.h"

#include "backend/endpoints.h"
#include "engine/core/scheduler.h"

namespace tolva {

namespace {
using Feature = model::Ptr<model::UnlockableFeature>;

// Covers null elements and elements without a feature id, so the loops below may dereference `f`
// once this has returned true.
bool HasId(const Feature& f, const std::string& id) { return f && f->feature && *f->feature == id; }

/// The parents whose sub-features open with them, in confirmation order.
const std::vector<std::string>& SubFeatures(const std::string& id) {
  // Static because references are returned; an id without sub-features gets the shared empty
  // vector.
  static const std::vector<std::string> transfers{"PLAYER_OFFERS", "STAFF_OFFERS"},
      tasks{"DAILY_TASKS", "WEEKLY_TASKS"}, none;
  if (id == "TRANSFER_MARKET") return transfers;
  if (id == "TASKS") return tasks;
  return none;
}
}  // namespace

// ---- the rule book --------------------------------------------------------------------------------------------------

bool UnlockableStates::IsConditionMet(const model::Ptr<model::UnlockableFeatureConditions>& c) const {
  auto team = _ownTeam.Value();
  auto house = _gamingHouse.Value();
  if (!c || !team || !house) return true;
  // A team without a fame record counts as level 0 and so fails any positive fame requirement.
  int32_t fame = team->fame ? team->fame->level : 0;
  // A requirement of 0 or less is skipped. For example, fame 5, league 0 and house 2 with a team
  // at fame 5 passes the first test, skips the second, and is then decided by whether the office
  // has reached level 2.
  if (c->fameLevel > 0 && fame < c->fameLevel) return false;
  if (c->leagueLevel > 0 && team->primaryLeagueLevel < c->leagueLevel) return false;
  if (c->gamingHouseLevel <= 0) return true;
  auto office = house->GetRoom("OFFICE");
  return office && office->level >= c->gamingHouseLevel;  // no office: nothing to reach the level with
}

// The first entry of the id decides alone, even when the list holds duplicates. A true `state` is
// not enough: the condition is tested again on each call, so a feature can close when a level
// drops.
bool UnlockableStates::IsUnlocked(const std::string& id) const {
  Features list = List();
  if (!list) return true;
  for (auto& f : *list)
    if (HasId(f, id)) return IsConditionMet(f->condition) && f->state;
  return true;
}

// The scan continues past elements that do not fit, so with duplicate ids a later one can still
// give true. A missing list means false here but true in `IsUnlocked`, which is why callers ask
// `IsUnlocked` first.
bool UnlockableStates::IsUnlockable(const std::string& id) const {
  Features list = List();
  if (!list) return false;
  for (auto& f : *list)
    if (HasId(f, id) && !f->state && IsConditionMet(f->condition)) return true;
  return false;
}

bool UnlockableStates::IsLockedAndNotUnlockable(const std::string& id) const {
  Features list = List();
  if (!list) return false;
  for (auto& f : *list)
    if (HasId(f, id) && !f->state && !IsConditionMet(f->condition)) return true;
  return false;
}

// Ignores `state`, so a parent whose confirmation has not yet reached the list already lets its
// sub-features through in `CheckSubAutoUnlockables`.
bool UnlockableStates::IsUnlockedOrUnlockable(const std::string& id) const {
  Features list = List();
  if (!list) return true;
  for (auto& f : *list)
    if (HasId(f, id)) return IsConditionMet(f->condition);
  return true;
}

namespace {
/// The first positive condition of the first element of the id that has one: its name and level.
std::pair<std::string, int32_t> FirstCondition(const std::vector<Feature>* list, const std::string& id) {
  if (!list) return {"", 0};
  for (auto& f : *list) {
    if (!HasId(f, id) || !f->condition) continue;
    auto& c = *f->condition;
    // The order of these tests sets the priority: fame 0, league 3 and house 2 gives
    // {"LeagueLevel", 3}. Whether the team already meets the condition plays no part.
    if (c.fameLevel > 0) return {"FameLevel", c.fameLevel};
    if (c.leagueLevel > 0) return {"LeagueLevel", c.leagueLevel};
    if (c.gamingHouseLevel > 0) return {"GHUpgrade", c.gamingHouseLevel};
  }
  return {"", 0};
}
}  // namespace

std::string UnlockableStates::GetConditionName(const std::string& id) const {
  // The temporary returned by `List()` lives until the end of the full expression, so the raw
  // pointer stays valid throughout the search.
  return FirstCondition(List().get(), id).first;
}

int32_t UnlockableStates::GetRequiredLevel(const std::string& id) const {
  return FirstCondition(List().get(), id).second;
}

// Looks at the league level alone, independently of `FirstCondition`. With fame 5 and league 3 the
// condition name is "FameLevel", yet this still returns "Object/LeagueLevel/3/Name".
std::string UnlockableStates::GetRequiredLeagueLevelLocaKey(const std::string& id) const {
  Features list = List();
  if (!list) return "";
  for (auto& f : *list)
    if (HasId(f, id) && f->condition && f->condition->leagueLevel > 0)
      return "Object/LeagueLevel/" + std::to_string(f->condition->leagueLevel) + "/Name";
  return "";
}

std::string UnlockableStates::GetUnlockIDByNavigationScreen(const NavigationScreen* screen) const {
  if (!List()) return "";
  // Matches by object identity. Entries without a linked screen are skipped first, so a null
  // `screen` cannot match one of them.
  for (auto& e : _features)
    if (e.linkedScreen && e.linkedScreen.get() == screen) return e.feature;
  return "";
}

std::string UnlockableStates::GetUnlockIDByNavigationOverlay(const NavigationOverlay* overlay) const {
  if (!List()) return "";
  for (auto& e : _features)
    if (e.linkedOverlay && e.linkedOverlay.get() == overlay) return e.feature;
  return "";
}

// The first entry with the name ends the search, even if it links only an overlay; the handle
// returned is then empty.
Handle<NavigationScreen> UnlockableStates::GetNavigationScreenByName(const std::string& name) const {
  if (!List()) return {};
  for (auto& e : _features)
    if (e.feature == name) return e.linkedScreen;
  return {};
}

// The member pointer lets one loop serve all three level kinds. The match is exact: for level 3,
// elements requiring 3, 5 and 3 yield two ids, and level 4 yields none. Level 0 returns the
// elements whose member is 0, that is, those without such a requirement.
std::vector<std::string> UnlockableStates::ByLevel(int32_t level,
                                                   int32_t model::UnlockableFeatureConditions::* member) const {
  std::vector<std::string> out;
  Features list = List();
  if (!list) return out;
  for (auto& f : *list)
    if (f && f->condition && (*f->condition).*member == level) out.push_back(f->feature.value_or(""));
  return out;
}

std::vector<std::string> UnlockableStates::GetUnlockableFeatureByFameLevel(int32_t level) const {
  return ByLevel(level, &model::UnlockableFeatureConditions::fameLevel);
}
std::vector<std::string> UnlockableStates::GetUnlockableFeatureByLeagueLevel(int32_t level) const {
  return ByLevel(level, &model::UnlockableFeatureConditions::leagueLevel);
}
std::vector<std::string> UnlockableStates::GetUnlockableFeatureByGamingHouseLevel(int32_t level) const {
  return ByLevel(level, &model::UnlockableFeatureConditions::gamingHouseLevel);
}

// ---- the guard ------------------------------------------------------------------------------------------------------

void UnlockSystem::Describe(Fields& f) {
  f("_api", _api)("_unlockableFeatures", _unlockableFeatures)("_unlockableStates", _unlockableStates);
  f("_unlockPassedEvent", _unlockPassedEvent)("_openUnlocksRewardModal", _openUnlocksRewardModal);
  f("_openInfoboxEvent", _openInfoboxEvent)("_suppressAutoPopup", _suppressAutoPopup)("_allowAutoPopup",
                                                                                      _allowAutoPopup);
  f.Op("SetUnlockables", &UnlockSystem::SetUnlockables);
  // Bound to private forwarders rather than the public methods; the one for new unlocks also
  // stores the returned task in `pending_`.
  f.Op("CheckForLocked", &UnlockSystem::CheckForLockedOp);
  f.Op("CheckForNewUnlocks", &UnlockSystem::NewUnlocksOp);
  f.Op("UnlocksModalClosed", &UnlockSystem::UnlocksModalClosed);
}

// `_unlockableStates` must be set before any check runs, since the handle is dereferenced
// directly.
UnlockableStates& UnlockSystem::Rules() const { return *_unlockableStates; }

void UnlockSystem::SetUnlockables(std::shared_ptr<std::vector<model::Ptr<model::UnlockableFeature>>> features) {
  _unlockableFeatures->Set(std::move(features));
}

bool UnlockSystem::CheckForLockedID(const std::string& id, bool showMessage) {
  bool locked = false;
  auto& rules = Rules();
  if (rules.IsUnlocked(id)) {
    locked = false;
  } else if (rules.IsLockedAndNotUnlockable(id)) {
    if (showMessage) ShowLockedMessage(id);
    locked = true;
  } else if (rules.IsUnlockable(id)) {
    // The confirmation is only started here, and `locked` stays false, so the caller may open the
    // feature without waiting for the backend.
    UnlockFeature(id);
  } else {
    locked = true;  // recorded as unlocked, but its condition no longer holds
  }
  // Runs whatever was decided above; the coroutine ends at once if the parent's own condition is
  // unmet.
  running_.push_back(CheckSubAutoUnlockables(id));
  return locked;
}

bool UnlockSystem::CheckForLockedScreen(const NavigationScreen* screen) {
  return CheckForLockedID(Rules().GetUnlockIDByNavigationScreen(screen), true);
}

bool UnlockSystem::CheckForLockedOverlay(const NavigationOverlay* overlay) {
  return CheckForLockedID(Rules().GetUnlockIDByNavigationOverlay(overlay), true);
}

void UnlockSystem::CheckForLocked(std::string id) {
  auto& rules = Rules();
  if (rules.IsUnlocked(id)) {
    if (_unlockPassedEvent) _unlockPassedEvent->Invoke(id);
  } else if (rules.IsLockedAndNotUnlockable(id)) {
    ShowLockedMessage(id);
  } else if (rules.IsUnlockable(id)) {
    // Listeners hear of the pass before the confirmation is started, so opening does not depend on
    // the backend's answer.
    if (_unlockPassedEvent) _unlockPassedEvent->Invoke(id);
    UnlockFeature(id);
  }
  running_.push_back(CheckSubAutoUnlockables(id));
}

// Nothing here writes the entry's `state`; the feature keeps counting as unlockable until the list
// itself is updated.
void UnlockSystem::UnlockFeature(const std::string& id) { running_.push_back(Confirm(id)); }

// Takes the id by value because the coroutine can outlive its caller's string; `sendConfirmation`
// receives a reference to this copy.
Task<void> UnlockSystem::Confirm(std::string id) {
  // Finished confirmations are let go here, so the list stays as short as what is in flight.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (sendConfirmation) {
    co_await sendConfirmation(id);
  } else {
    co_await _api->Execute(
        std::make_shared<backend::UnlocksConfirmRequest>(decltype(backend::UnlocksConfirmRequest::body){id}));
  }
}

Task<void> UnlockSystem::CheckSubAutoUnlockables(std::string id) {
  if (!Rules().IsUnlockedOrUnlockable(id)) co_return;
  // Confirmations are gathered first and awaited afterwards, so the loop over the sub-features is
  // not held up by a backend answer.
  std::vector<Task<void>> sent;
  for (auto& sub : SubFeatures(id))
    if (Rules().IsUnlockable(sub)) sent.push_back(Confirm(sub));
  for (auto& t : sent) co_await t;
}

void UnlockSystem::ShowLockedMessage(const std::string& id) {
  auto& rules = Rules();
  // Title and content share this one map. Both values are filled in whichever condition applies,
  // and the condition name then selects the texts, such as "Popup/Locked/Title/LeagueLevel".
  auto params = std::make_shared<std::map<std::string, model::AnyValue>>();
  (*params)["LEVEL"] = model::AnyValue{std::to_string(rules.GetRequiredLevel(id))};
  (*params)["LEAGUE_NAME"] = model::AnyValue{rules.GetRequiredLeagueLevelLocaKey(id)};
  auto config = std::make_shared<model::InfoboxConfig>();
  std::string condition = rules.GetConditionName(id);
  config->titleLoca = "Popup/Locked/Title/" + condition;
  config->contentLoca = "Popup/Locked/Content/" + condition;
  config->titleParams = params;
  config->contentParams = params;
  if (_openInfoboxEvent) _openInfoboxEvent->Invoke(config);
}

Task<void> UnlockSystem::CheckForNewUnlocks(std::optional<int32_t> fameLevel) {
  if (!fameLevel || _unlocksModalopen || Rules().GetUnlockableFeatureByFameLevel(*fameLevel).empty()) co_return;
  // Set before the wait, so that a second call during the 0.45 seconds returns early and does not
  // raise the suppress event again.
  _unlocksModalopen = true;
  if (_suppressAutoPopup) _suppressAutoPopup->Invoke();
  co_await wait::Seconds{0.45f};
  if (_openUnlocksRewardModal) _openUnlocksRewardModal->Invoke(fameLevel);
}

void UnlockSystem::UnlocksModalClosed() {
  // A close without an announced modal is ignored, so the allow event is raised only after an
  // opening that set the flag.
  if (!_unlocksModalopen) return;
  _unlocksModalopen = false;
  if (_allowAutoPopup) _allowAutoPopup->Invoke();
}

TOLVA_ASSET(UnlockableStates);
TOLVA_ASSET(UnlockSystem);

}  // namespace tolva
