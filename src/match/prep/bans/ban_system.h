#pragma once
// The champion bans of the next match: the backend holds the saved ban set-up, the bans modal edits a copy of
// it, narrows its grid with five filters, and saving sends the whole list when it differs from the saved one.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "variables/match_enums.h"

// The filter lists of the bans grid; each is replaced whole on every change, and empty means the filter is off.
TOLVA_PAYLOAD_ALIASES(SideList, ::tolva::ListPayload<::tolva::proto::Side>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(RoleList, ::tolva::ListPayload<::tolva::proto::Role>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(ChampionClassList, ::tolva::ListPayload<::tolva::proto::ChampionClass>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(AspectList, ::tolva::ListPayload<::tolva::proto::Aspect>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(MetaPhaseList, ::tolva::ListPayload<::tolva::proto::MetaPhase>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

namespace bans {
template <class T>
using Options = std::shared_ptr<std::vector<T>>;

/// Whether an element of the list equals the option; false for no list.
template <class T>
bool IsOptionFiltered(const Options<T>& list, const T& option) {
  return list && std::find(list->begin(), list->end(), option) != list->end();
}
/// A new list with the option at the end.
template <class T>
Options<T> AddOption(const Options<T>& list, const T& option) {
  auto out = list ? std::make_shared<std::vector<T>>(*list) : std::make_shared<std::vector<T>>();
  out->push_back(option);
  return out;
}
/// A new list without the first element equal to the option.
template <class T>
Options<T> RemoveOption(const Options<T>& list, const T& option) {
  auto out = list ? std::make_shared<std::vector<T>>(*list) : std::make_shared<std::vector<T>>();
  if (auto it = std::find(out->begin(), out->end(), option); it != out->end()) out->erase(it);
  return out;
}
/// Removes the option when it is on, else appends it: a list keeps the order in which options were switched on.
template <class T>
Options<T> ToggleFilter(const Options<T>& list, const T& option) {
  return IsOptionFiltered(list, option) ? RemoveOption(list, option) : AddOption(list, option);
}
}  // namespace bans

/// Holds the edit of the bans modal and its filters in global variables and offers what its widgets call.
class BansSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  /// Clears the filters, copies the saved set-up into the edit, clears the slot and opens the modal.
  void OpenBansModal();
  void SelectFirstChampionBanSlot();
  /// Writes the highlighted champion into the selected slot of the edit; nothing without either.
  void BanHighlightedChampion();
  void ClearHighlightedChampion();
  /// Sends the edit when it differs from the saved set-up; not awaited.
  void SaveBannedChampions();
  /// The same, awaitable: ends with the request's failure.
  Task<void> SaveBannedChampionsAsync();
  void ClearAllFilters();

  void ToggleStrengthFilter(std::optional<proto::Side> side);
  void SetPlayerRoleFilterSide(std::optional<proto::Side> side);
  void TogglePlayerRoleFilter(std::optional<proto::Role> role);
  void ToggleChampionClassFilter(proto::ChampionClass championClass);
  void ToggleAspectFilter(std::optional<proto::Aspect> aspect);
  void TogglePowerSpikeFilter(std::optional<proto::MetaPhase> phase);

  /// What the scene's listeners of the highlight and slot events write into the two variables.
  void WriteHighlightedChampion(std::optional<int32_t> championId);
  void WriteSelectedBanSlot(std::optional<int32_t> slot);

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<BanSetupGlobalVariable> _banSetup, _tempBanSetup;
  Handle<IntGlobalVariable> _selectedChampionBanSlot, _highlightedChampionIdInBansModal;
  TeamReference _opponentContext;
  MatchMetadataReference _currentMatch;
  Handle<SideListGlobalVariable> _filteredBanChampionStrengths;
  Handle<SideGlobalVariable> _filteredBanChampionPlayerRolesSide;
  Handle<RoleListGlobalVariable> _filteredBanChampionPlayerRoles;
  Handle<ChampionClassListGlobalVariable> _filteredBanChampionClasses;
  Handle<AspectListGlobalVariable> _filteredBanChampionAspects;
  Handle<MetaPhaseListGlobalVariable> _filteredBanChampionPowerSpikes;
  Handle<IntEvent> _highlightChampionIdInBansModal;
  Handle<GlobalGameEvent> _showBansModal;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> saving_;
};

}  // namespace tolva
