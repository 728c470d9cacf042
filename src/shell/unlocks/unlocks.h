#pragma once
// Feature unlocks: the rule book that tells whether a feature is open, may be unlocked now or is still locked,
// and the guard that navigation and feature buttons ask before they open something.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"
#include "model/progress.h"
#include "model/vars/house.h"
#include "variables/navigation_ids.h"
#include "variables/state_rows.h"
#include "variables/widget_lists.h"

namespace tolva {

/// The read-only rule book. "The list" is the value of `_unlockables`; "the entry" of an id is the first element
/// of the list with that feature id.
class UnlockableStates : public IUnlockRules {
 public:
  /// Links a feature id to the screen or overlay it guards.
  struct Entry {
    std::string feature;
    Handle<NavigationScreen> linkedScreen;
    Handle<NavigationOverlay> linkedOverlay;
    void Describe(Fields& f) { f("feature", feature)("linkedScreen", linkedScreen)("linkedOverlay", linkedOverlay); }
  };

  void Describe(Fields& f) override {
    f("_unlockables", _unlockables)("_ownTeam", _ownTeam)("_gamingHouse", _gamingHouse)("_features", _features);
  }

  /// No list or no entry: true; else the entry's condition is met and its state is true.
  bool IsUnlocked(const std::string& id) const;
  /// Some element of the id has state false and its condition met; false without a list.
  bool IsUnlockable(const std::string& id) const;
  /// Some element of the id has state false and its condition unmet; false without a list.
  bool IsLockedAndNotUnlockable(const std::string& id) const;
  /// No list or no entry: true; else the entry's condition is met.
  bool IsUnlockedOrUnlockable(const std::string& id) const;
  /// "FameLevel", "LeagueLevel" or "GHUpgrade" for the first positive condition of the first element with any;
  /// "" when there is none.
  std::string GetConditionName(const std::string& id) const;
  /// The level of that condition; 0 when there is none.
  int32_t GetRequiredLevel(const std::string& id) const override;
  /// "Object/LeagueLevel/{level}/Name" for the first positive league level of the id; "" otherwise.
  std::string GetRequiredLeagueLevelLocaKey(const std::string& id) const;
  std::string GetUnlockIDByNavigationScreen(const NavigationScreen* screen) const;
  std::string GetUnlockIDByNavigationOverlay(const NavigationOverlay* overlay) const;
  Handle<NavigationScreen> GetNavigationScreenByName(const std::string& name) const;
  /// The ids whose fame (league, office) level equals `level` exactly, in list order.
  std::vector<std::string> GetUnlockableFeatureByFameLevel(int32_t level) const;
  std::vector<std::string> GetUnlockableFeatureByLeagueLevel(int32_t level) const;
  std::vector<std::string> GetUnlockableFeatureByGamingHouseLevel(int32_t level) const;
  /// True without a condition, team or gaming house; else every positive member holds. An office condition
  /// without an "OFFICE" room is unmet.
  bool IsConditionMet(const model::Ptr<model::UnlockableFeatureConditions>& condition) const;

  UnlockableFeatureListReference _unlockables;
  TeamReference _ownTeam;
  GamingHouseReference _gamingHouse;
  std::vector<Entry> _features;

 private:
  using Features = std::shared_ptr<std::vector<model::Ptr<model::UnlockableFeature>>>;
  Features List() const { return _unlockables.Value(); }
  std::vector<std::string> ByLevel(int32_t level, int32_t model::UnlockableFeatureConditions::* member) const;
};

/// The guard: decides, shows the locked infobox, and confirms unlocks with the backend.
class UnlockSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  void SetUnlockables(std::shared_ptr<std::vector<model::Ptr<model::UnlockableFeature>>> features);
  /// True when the feature must stay closed; an unlockable feature is confirmed and opens.
  bool CheckForLockedID(const std::string& id, bool showMessage = true);
  bool CheckForLockedScreen(const NavigationScreen* screen);
  bool CheckForLockedOverlay(const NavigationOverlay* overlay);
  /// The same decision for buttons: raises the unlock-passed event for an open or unlockable feature.
  void CheckForLocked(std::string id);
  void UnlockFeature(const std::string& id);
  Task<void> CheckForNewUnlocks(std::optional<int32_t> fameLevel);
  void UnlocksModalClosed();
  bool UnlocksModalOpen() const { return _unlocksModalopen; }

  /// Sends one confirmation; by default through `_api`. Tests replace it.
  std::function<Task<void>(const std::string& feature)> sendConfirmation;

  Handle<backend::TolvaAPI> _api;
  Handle<UnlockableFeatureListGlobalVariable> _unlockableFeatures;
  Handle<UnlockableStates> _unlockableStates;
  Handle<StringEvent> _unlockPassedEvent;
  Handle<IntEvent> _openUnlocksRewardModal;
  Handle<InfoboxConfigEvent> _openInfoboxEvent;
  Handle<GlobalGameEvent> _suppressAutoPopup, _allowAutoPopup;

 private:
  void CheckForLockedOp(std::string id) { CheckForLocked(std::move(id)); }
  void NewUnlocksOp(int32_t level) { pending_ = CheckForNewUnlocks(level); }
  void ShowLockedMessage(const std::string& id);
  Task<void> Confirm(std::string id);
  Task<void> CheckSubAutoUnlockables(std::string id);
  UnlockableStates& Rules() const;

  bool _unlocksModalopen = false;
  Task<void> pending_;
  std::vector<Task<void>> running_;
};

}  // namespace tolva
