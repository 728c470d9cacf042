/*
 * Remembers which preparation buttons were visited for the current opponent and keeps that in the
 * settings store across sessions. Initialize restores the saved status and then follows the
 * opponent; a different opponent replaces the status with an empty one. Each visit raises an
 * analytics event and, when there is an opponent and a status, is added to the list and saved.
 */
#include "match/prep/match/match_prep_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/services/json.h"
#include "framework/feature_flags.h"
#include "match/prep/match/match_analytics.h"

namespace tolva {

void MatchPrepSystem::Describe(Fields& f) {
  f("_currentOpponent", _currentOpponent)("_currentMatchMetadata", _currentMatchMetadata);
  f.Required("_currentMatchPrepStatus", _currentMatchPrepStatus).Required("_analyticsSystem", _analyticsSystem);
  f.Op("OnPrepButtonVisited", &MatchPrepSystem::OnPrepButtonVisited);
}

std::string MatchPrepSystem::WriteStatus(const MatchPrepStatus& status) {
  // The wrapper holds its own copy, so adding a list here leaves the caller's status untouched.
  MatchPrepStatusWrapper wrapper{status};
  // An empty list is still a list: the stored form always carries "buttonsVisited".
  if (!wrapper.savedStatus.buttonsVisited)
    wrapper.savedStatus.buttonsVisited = std::make_shared<std::vector<int32_t>>();
  return ToJson(wrapper, {.omitDefaults = true, .compact = true});
}

MatchPrepStatus MatchPrepSystem::ReadStatus(const std::string& text) {
  MatchPrepStatusWrapper wrapper;
  FromJson(text, wrapper);
  return wrapper.savedStatus;
}

Task<void> MatchPrepSystem::Initialize() {
  std::string stored = SettingsStore().GetString(MATCHSETUP_VISITED);
  if (!stored.empty()) {
    try {
      // Restored before the subscription below: an opponent handled earlier would find no matching
      // status and save an empty list over the stored one.
      _currentMatchPrepStatus->Set(std::make_shared<MatchPrepStatus>(ReadStatus(stored)));
    } catch (const std::exception& e) {
      log::Warn(std::string("The remembered preparation of the last opponent could not be read and is forgotten: ") +
                e.what());
    }
  }
  // A second Initialize must not subscribe again.
  if (!following_) {
    _currentOpponent.Subscribe(this);
    following_ = true;
  }
  co_return;
}

void MatchPrepSystem::OnValueChanged() {
  auto opponent = _currentOpponent.Value();
  if (!opponent) {
    // Clears the status in memory only; the saved text stays.
    _currentMatchPrepStatus->Set(nullptr);
    return;
  }
  auto status = _currentMatchPrepStatus->Value();
  // The same team keeps its visited buttons, which lets a restored status survive the first report
  // of its opponent.
  if (status && status->teamDescriptor && status->teamDescriptor->IsSameTeam(*opponent)) return;
  auto next = std::make_shared<MatchPrepStatus>();
  next->teamDescriptor = opponent;
  next->buttonsVisited = std::make_shared<std::vector<int32_t>>();
  _currentMatchPrepStatus->Set(next);
  Store();
}

void MatchPrepSystem::OnPrepButtonVisited(int32_t buttonIndex) {
  auto opponent = _currentOpponent.Value();
  // Raised ahead of the check below, so an opening is reported even without an opponent, and on
  // repeated visits too.
  _analyticsSystem->Raise<analytics::OnMatchPrepModalOpen>(GetPrepButtonDetailCategory(buttonIndex),
                                                           SourceScreen::MatchSetup, opponent.get(),
                                                           _currentMatchMetadata.Value().get());
  auto status = _currentMatchPrepStatus->Value();
  if (!opponent || !status) return;
  if (!status->buttonsVisited) status->buttonsVisited = std::make_shared<std::vector<int32_t>>();
  auto& visited = *status->buttonsVisited;
  // Each button is listed once, in order of first visit: visits to 2, 0 and 2 leave 2, 0.
  if (std::ranges::find(visited, buttonIndex) == visited.end()) visited.push_back(buttonIndex);
  _currentMatchPrepStatus->Set(status);
  Store();
}

DetailCategory MatchPrepSystem::GetPrepButtonDetailCategory(int32_t buttonIndex) {
  switch (buttonIndex) {
    case Scouting: return DetailCategory::Scouting;
    case Lineup: return DetailCategory::Lineup;
    case Tactics: return DetailCategory::Tactics;
    case Bans: return DetailCategory::Bans;
    case Picks: return DetailCategory::Picks;
    // An index without a category is reported as Unknown, yet OnPrepButtonVisited still records
    // it.
    default: return DetailCategory::Unknown;
  }
}

// There is one key for all opponents, so saving a new opponent's status overwrites the previous
// one. Without a status nothing is written.
void MatchPrepSystem::Store() {
  auto status = _currentMatchPrepStatus->Value();
  if (status) SettingsStore().SetString(MATCHSETUP_VISITED, WriteStatus(*status));
}

TOLVA_ASSET(MatchPrepSystem);

}  // namespace tolva
