/*
 * Keeps the edit of the bans modal in global variables, apart from the saved set-up, until it is
 * sent to the backend. Opening the modal fills the edit, a ban overwrites one slot of it, and
 * saving compares it with the saved set-up and sends the whole list. The highlight and the slot
 * arrive through events whose listeners call the two Write operations. The filters live in
 * variables of their own, and a toggle stores a new list there, never an edited one.
 */
#include "match/prep/bans/ban_system.h"

#include "backend/endpoints_match.h"
#include "engine/core/log.h"
#include "framework/edit_save.h"
#include "match/prep/match/match_analytics.h"

namespace tolva {

// The same five list names as in the header's TOLVA_PAYLOAD_ALIASES.
TOLVA_PAYLOAD_REGISTER_VARIABLES(SideList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(RoleList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(ChampionClassList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(AspectList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(MetaPhaseList);

void BansSystem::Describe(Fields& f) {
  f.Required("_api", _api)
      .Required("_analyticsSystem", _analyticsSystem)
      .Required("_banSetup", _banSetup)
      .Required("_tempBanSetup", _tempBanSetup)
      .Required("_selectedChampionBanSlot", _selectedChampionBanSlot)
      .Required("_highlightedChampionIdInBansModal", _highlightedChampionIdInBansModal)(
          "_opponentContext", _opponentContext)("_currentMatch", _currentMatch)
      .Required("_filteredBanChampionStrengths", _filteredBanChampionStrengths)
      .Required("_filteredBanChampionPlayerRolesSide", _filteredBanChampionPlayerRolesSide)
      .Required("_filteredBanChampionPlayerRoles", _filteredBanChampionPlayerRoles)
      .Required("_filteredBanChampionClasses", _filteredBanChampionClasses)
      .Required("_filteredBanChampionAspects", _filteredBanChampionAspects)
      .Required("_filteredBanChampionPowerSpikes", _filteredBanChampionPowerSpikes)
      .Required("_highlightChampionIdInBansModal", _highlightChampionIdInBansModal)
      .Required("_showBansModal", _showBansModal);
  f.Op("OpenBansModal", &BansSystem::OpenBansModal);
  f.Op("SelectFirstChampionBanSlot", &BansSystem::SelectFirstChampionBanSlot);
  f.Op("BanHighlightedChampion", &BansSystem::BanHighlightedChampion);
  f.Op("ClearHighlightedChampion", &BansSystem::ClearHighlightedChampion);
  f.Op("SaveBannedChampions", &BansSystem::SaveBannedChampions);
  f.Op("ClearAllFilters", &BansSystem::ClearAllFilters);
  f.Op("ToggleStrengthFilter", &BansSystem::ToggleStrengthFilter);
  f.Op("SetPlayerRoleFilterSide", &BansSystem::SetPlayerRoleFilterSide);
  f.Op("TogglePlayerRoleFilter", &BansSystem::TogglePlayerRoleFilter);
  f.Op("ToggleChampionClassFilter", &BansSystem::ToggleChampionClassFilter);
  f.Op("ToggleAspectFilter", &BansSystem::ToggleAspectFilter);
  f.Op("TogglePowerSpikeFilter", &BansSystem::TogglePowerSpikeFilter);
  f.Op("WriteHighlightedChampion", &BansSystem::WriteHighlightedChampion);
  f.Op("WriteSelectedBanSlot", &BansSystem::WriteSelectedBanSlot);
}

void BansSystem::OpenBansModal() {
  // The filters, the edit and the slot are reset before the event at the end, so its listeners
  // find the state of a fresh modal.
  ClearAllFilters();
  // A copy of the record and its list: an edit of the copy never reaches the saved set-up.
  auto saved = _banSetup->Value();
  std::shared_ptr<model::BanSetup> copy;
  if (saved) {
    copy = std::make_shared<model::BanSetup>();
    // A missing list stays missing in the copy; banning and saving both return early on it.
    copy->bans = saved->bans ? std::make_shared<std::vector<int32_t>>(*saved->bans) : nullptr;
  }
  // Without a saved set-up the edit is set to null, which drops the edit of an earlier opening.
  _tempBanSetup->Set(copy);
  _selectedChampionBanSlot->Set(std::nullopt);
  _showBansModal->Invoke();
}

void BansSystem::ClearAllFilters() {
  // Each list starts as a new empty vector, which the grid treats like a missing one: everything
  // passes.
  _filteredBanChampionStrengths->Set(std::make_shared<std::vector<proto::Side>>());
  _filteredBanChampionPlayerRolesSide->Set(proto::SIDE_RED);  // by default the role filter looks at the opponent
  _filteredBanChampionPlayerRoles->Set(std::make_shared<std::vector<proto::Role>>());
  _filteredBanChampionClasses->Set(std::make_shared<std::vector<proto::ChampionClass>>());
  _filteredBanChampionAspects->Set(std::make_shared<std::vector<proto::Aspect>>());
  _filteredBanChampionPowerSpikes->Set(std::make_shared<std::vector<proto::MetaPhase>>());
}

// Takes slot 0 without looking at the set-up; the range is checked when a champion is banned.
void BansSystem::SelectFirstChampionBanSlot() { _selectedChampionBanSlot->Set(0); }

// Raises the event with no id and leaves the variable alone; WriteHighlightedChampion is what sets
// it.
void BansSystem::ClearHighlightedChampion() { _highlightChampionIdInBansModal->Invoke(std::optional<int32_t>{}); }

// With bans {4, 0, 9}, slot 1 and highlight 7 the edit becomes {4, 7, 9} and the analytics event
// carries 0 as the old id and 7 as the new one. A champion that is already in the list is not
// refused here: the grid cell disables its ban button for that case.
void BansSystem::BanHighlightedChampion() {
  auto temp = _tempBanSetup->Value();
  auto slot = _selectedChampionBanSlot->Value();
  auto highlighted = _highlightedChampionIdInBansModal->Value();
  if (!temp || !temp->bans || !slot || !highlighted) return;
  if (*slot < 0 || *slot >= static_cast<int>(temp->bans->size())) return;  // a slot the set-up has not got
  // Read before the write below, as the analytics event needs the replaced id.
  int32_t old = (*temp->bans)[*slot];
  (*temp->bans)[*slot] = *highlighted;
  // No Set takes place, so the listeners have to be told by hand; without this the slots and the
  // grid would keep the old ban.
  _tempBanSetup->OnChange.Invoke();  // the same record, edited in place
  // The local copy of the highlight stays valid for the event below.
  ClearHighlightedChampion();
  _analyticsSystem->Raise<analytics::OnMatchPrepChangeBans>(
      DetailCategory::Bans, old, *highlighted, _opponentContext.Value().get(), _currentMatch.Value().get());
}

Task<void> BansSystem::SaveBannedChampionsAsync() {
  auto saved = _banSetup->Value();
  auto temp = _tempBanSetup->Value();
  // The comparison is by position: {1, 2} and {2, 1} differ and are sent. An unchanged edit costs
  // no request.
  if (!saved || !temp || !saved->bans || !temp->bans || *saved->bans == *temp->bans) co_return;
  co_await send(_api, std::make_shared<backend::SetupBansRequest>(*temp->bans));
}

// The task is held in a member, since the caller gets nothing to await.
void BansSystem::SaveBannedChampions() { saving_ = SaveEdit(SaveBannedChampionsAsync(), "BansSystem", "the bans"); }

// An absent option changes nothing. From {Blue}, toggling Red gives {Blue, Red}, and toggling Blue
// then gives {Red}.
void BansSystem::ToggleStrengthFilter(std::optional<proto::Side> side) {
  if (side) _filteredBanChampionStrengths->Set(bans::ToggleFilter(_filteredBanChampionStrengths->Value(), *side));
}
// Unlike in the toggles, an absent side is stored too; the role filter then has no team to look
// at.
void BansSystem::SetPlayerRoleFilterSide(std::optional<proto::Side> side) {
  _filteredBanChampionPlayerRolesSide->Set(side);
}
void BansSystem::TogglePlayerRoleFilter(std::optional<proto::Role> role) {
  if (role) _filteredBanChampionPlayerRoles->Set(bans::ToggleFilter(_filteredBanChampionPlayerRoles->Value(), *role));
}
void BansSystem::ToggleChampionClassFilter(proto::ChampionClass championClass) {
  _filteredBanChampionClasses->Set(bans::ToggleFilter(_filteredBanChampionClasses->Value(), championClass));
}
void BansSystem::ToggleAspectFilter(std::optional<proto::Aspect> aspect) {
  if (aspect) _filteredBanChampionAspects->Set(bans::ToggleFilter(_filteredBanChampionAspects->Value(), *aspect));
}
void BansSystem::TogglePowerSpikeFilter(std::optional<proto::MetaPhase> phase) {
  if (phase) _filteredBanChampionPowerSpikes->Set(bans::ToggleFilter(_filteredBanChampionPowerSpikes->Value(), *phase));
}

void BansSystem::WriteHighlightedChampion(std::optional<int32_t> championId) {
  _highlightedChampionIdInBansModal->Set(championId);
}
void BansSystem::WriteSelectedBanSlot(std::optional<int32_t> slot) { _selectedChampionBanSlot->Set(slot); }

TOLVA_ASSET(BansSystem);

}  // namespace tolva
