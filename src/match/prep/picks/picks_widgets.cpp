/*
 * Draws the picks modal from shared variables and turns taps into calls on `PicksSystem`. A tap
 * does not redraw a widget directly: the system changes a variable, and the widgets that follow or
 * subscribe to it refresh from its new value. Variables carry only ids and roles, so the widgets
 * look the preset up in the game configuration and the player up in the own team each time they
 * refresh. Parents hand data down through `Set`, which must come before a child's own state means
 * anything, since its refresh methods compare the variables with the id or role stored there.
 */
#include "match/prep/picks/picks_widgets.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "framework/engine_ext.h"
#include "model/attributes.h"

namespace tolva {

namespace picks {

// Scans in list order, skips null entries and returns the first match. A missing configuration,
// list or id ends in null as well, so callers can pass an unset variable straight in and test only
// the result.
model::Ptr<model::PickPresetConfig> PresetById(const model::GameConfigData* config, std::optional<int32_t> id) {
  if (!config || !config->pickPresets || !id) return nullptr;
  for (const auto& p : *config->pickPresets)
    if (p && p->presetId == *id) return p;
  return nullptr;
}

// Because skipped picks leave no gap, an index in the result is a position among the usable picks,
// not in `preset.picks`: Top, an unknown role, Mid gives Top at 0 and Mid at 1.
std::vector<proto::Role> PickOrder(const model::PickPresetConfig& preset) {
  std::vector<proto::Role> out;
  if (!preset.picks) return out;
  for (const auto& pick : *preset.picks) {
    if (!pick) continue;
    proto::Role role = model::EnumStringConvertUtil::RoleFromString(pick->role);
    if (role != proto::ROLE_UNSPECIFIED) out.push_back(role);
  }
  return out;
}

// The text becomes part of sprite names and localization terms below, so a changed spelling would
// break the role icons and the player title, not just a label.
std::string RoleName(proto::Role role) { return proto::TextName(role); }

/// A role that names a player slot: any but Unspecified.
std::optional<proto::Role> SelectedRole(PickRoleSlotReference& ref) {
  // An unset variable and one holding Unspecified both mean that nothing is selected; folding them
  // here spares the callers a second test.
  auto role = ref.Value();
  if (!role || *role == proto::ROLE_UNSPECIFIED) return std::nullopt;
  return role;
}

}  // namespace picks

// ---- preset ---------------------------------------------------------------------------------------------------

void PickStrategyWI::Describe(Fields& f) {
  f.Required("_pickStrategyName", _pickStrategyName)
      .Required("_powerspikeImage", _powerspikeImage)("_pickOrderRoleImages", _pickOrderRoleImages);
}

// Fills the whole widget from one preset and keeps no reference to it, so a later change of the
// preset shows only after another call.
void PickStrategyWI::Set(const model::PickPresetConfig& preset) {
  // The id is the only variable part of the term: preset 3 reads "Object/PickPreset/3/Name".
  _pickStrategyName->SetTerm("Object/PickPreset/" + std::to_string(preset.presetId) + "/Name");
  std::vector<proto::MetaPhase> phases;
  // Without picks the phases stay empty and are still passed on, so the image does not keep the
  // phases of the preset shown before.
  if (preset.picks && !preset.picks->empty()) phases = preset.GetPowerSpikePhases();
  _powerspikeImage->Set(phases);
  auto order = picks::PickOrder(preset);
  // More images than picks stay empty; more picks than images are not shown.
  for (size_t i = 0; i < _pickOrderRoleImages.size(); ++i) {
    Image* image = _pickOrderRoleImages[i].get();
    if (!image) continue;
    // The active state is set for used and unused images alike, since an earlier preset may have
    // left the image in the other state. With three roles and five images, images 0 to 2 are on
    // and 3 and 4 are off.
    image->object().SetActive(i < order.size());
    if (i < order.size()) image->SetSprite("Champions/Role/Atlas[Ico_Role_" + picks::RoleName(order[i]) + "]");
  }
}

// ---- strategy slot --------------------------------------------------------------------------------------------

void PickStrategySlotButtonWI::Describe(Fields& f) {
  DescribeSlot(f);
  f.Required("_pickStrategyWI", _pickStrategyWI)("_pickStrategy", _pickStrategy)(
      "_selectedPickStrategySlot", _selectedPickStrategySlot)("_gameConfigData", _gameConfigData);
  f.Required("_picksSystem", _picksSystem);
  f.Op("SelectSlot", &PickStrategySlotButtonWI::SelectSlot);
}

void PickStrategySlotButtonWI::Setup() {
  // The base set-up still has to run, as this override adds the strategy subscription to it and
  // does not replace it.
  SlotButtonWI::Setup();
  Subscribe(_pickStrategy, &PickStrategySlotButtonWI::PickStrategyChanged);
}

void PickStrategySlotButtonWI::PickStrategyChanged() {
  // An unset or unknown id leaves the slot showing the last preset it resolved.
  if (auto preset = picks::PresetById(_gameConfigData.Value().get(), _pickStrategy.Value()))
    _pickStrategyWI->Set(*preset);
}

// ---- strategy list entry --------------------------------------------------------------------------------------

void PickStrategySelectionButtonWI::Describe(Fields& f) {
  f.Required("_pickStrategyWI", _pickStrategyWI)
      .Required("_selectButton", _selectButton)
      .Required("_highlightedOverlay", _highlightedOverlay)
      .Required("_chosenMark", _chosenMark);
  Follow(f, "_highlightedPickStrategyIdInPicksModal", _highlightedPickStrategyIdInPicksModal,
         &PickStrategySelectionButtonWI::UpdateHighlight);
  Follow(f, "_pickStrategy", _pickStrategy, &PickStrategySelectionButtonWI::UpdateInteractable);
  f.Required("_picksSystem", _picksSystem);
  f.Op("Highlight", &PickStrategySelectionButtonWI::Highlight).Op("Select", &PickStrategySelectionButtonWI::Select);
}

// The id is stored first because both updates compare it with the variables. They are called here
// explicitly because a new id can change both answers while neither variable changes.
void PickStrategySelectionButtonWI::Set(const model::PickPresetConfig& preset) {
  _presetId = preset.presetId;
  _pickStrategyWI->Set(preset);
  UpdateHighlight();
  UpdateInteractable();
}

void PickStrategySelectionButtonWI::UpdateHighlight() {
  // An unset variable equals no id, so without a highlight the button and the overlay are both
  // hidden.
  bool highlighted = _highlightedPickStrategyIdInPicksModal.Value() == _presetId;
  _selectButton->object().SetActive(highlighted);
  _highlightedOverlay->SetActive(highlighted);
}

void PickStrategySelectionButtonWI::UpdateInteractable() {
  // The preset in force cannot be chosen again, and is marked as the chosen one.
  const bool chosen = _pickStrategy.Value() == _presetId;
  // Independent of the highlight: the entry in force can still be highlighted to read its details,
  // and then shows a Select button that does not react.
  _selectButton->SetInteractable(!chosen);
  _chosenMark->SetActive(chosen);
}

// ---- strategy details -----------------------------------------------------------------------------------------

void PickStrategyDetailsWI::Describe(Fields& f) {
  Follow(f, "_highlightedPickStrategyIdInPicksModal", _highlightedPickStrategyIdInPicksModal,
         &PickStrategyDetailsWI::UpdateDetails);
  Follow(f, "_selectedPickStrategySlot", _selectedPickStrategySlot, &PickStrategyDetailsWI::UpdateDetails);
  Follow(f, "_pickStrategy", _pickStrategy, &PickStrategyDetailsWI::UpdateDetails);
  f.Required("_pickStrategyWI", _pickStrategyWI)
      .Required("_subtitleText", _subtitleText)
      .Required("_descriptionText", _descriptionText)("_gameConfigData", _gameConfigData);
}

// Runs for a change of any of the three variables and works out the choice afresh. With 3
// highlighted and 2 in force it shows 3; once the highlight is cleared it shows 2 if the strategy
// slot is selected. Otherwise the id stays unset, the lookup gives null and the texts are left
// alone.
void PickStrategyDetailsWI::UpdateDetails() {
  std::optional<int32_t> shown = _highlightedPickStrategyIdInPicksModal.Value();
  // Tests whether a slot is selected, not which one, so slot 0 counts like any other.
  if (!shown && _selectedPickStrategySlot.Value()) shown = _pickStrategy.Value();
  auto preset = picks::PresetById(_gameConfigData.Value().get(), shown);
  if (!preset) return;
  _pickStrategyWI->Set(*preset);
  std::string id = std::to_string(preset->presetId);
  _subtitleText->SetTerm("Object/PickPreset/" + id + "/Name");
  _descriptionText->SetTerm("Object/PickPreset/" + id + "/Desc");
}

// ---- pick order -----------------------------------------------------------------------------------------------

void PickPlayerSlotButtonWI::Describe(Fields& f) {
  Follow(f, "_selectedPlayerSlot", _selectedPlayerSlot, &PickPlayerSlotButtonWI::UpdateOverlay);
  Follow(f, "_ownTeam", _ownTeam, &PickPlayerSlotButtonWI::UpdateCard);
  f.Required("_playerCardWI", _playerCardWI)
      .Required("_picksSystem", _picksSystem)
      .Required("_selectionOverlay", _selectionOverlay);
  f.Op("OnClick", &PickPlayerSlotButtonWI::OnClick);
}

// The role must be stored before the two refreshes, which read it. Calling it again with another
// role moves the slot to that player and re-evaluates the selection mark.
void PickPlayerSlotButtonWI::Set(proto::Role role) {
  _role = role;
  UpdateCard();
  UpdateOverlay();
}

void PickPlayerSlotButtonWI::UpdateCard() {
  // The team may change before the slot has been given a role; the card is then filled by the
  // later `Set`.
  if (!_role) return;
  auto team = _ownTeam.Value();
  // A role nobody plays shows the card's empty state.
  _playerCardWI->Set(team && team->players ? team->GetPlayerByRole(*_role) : nullptr, team, false);
}

void PickPlayerSlotButtonWI::UpdateOverlay() {
  // The test of `_role` matters: two empty optionals compare equal, so without it a slot that has
  // no role yet would be marked whenever nothing is selected.
  _selectionOverlay->SetActive(_role && _selectedPlayerSlot.Value() == _role);
}

void PickSlotsWI::Describe(Fields& f) {
  Follow(f, "_tempPickStrategy", _tempPickStrategy, &PickSlotsWI::TempStrategyChanged);
  f("_gameConfigData", _gameConfigData)("_playerSlots", _playerSlots);
}

void PickSlotsWI::TempStrategyChanged() {
  auto preset = picks::PresetById(_gameConfigData.Value().get(), _tempPickStrategy.Value());
  if (!preset) return;
  auto order = picks::PickOrder(*preset);
  // The shorter of the two lists sets the limit, and slots past the end of the order keep their
  // role. A null slot still uses up its position, so the pick at that index is not moved to the
  // next slot.
  for (size_t i = 0; i < _playerSlots.size() && i < order.size(); ++i)
    if (PickPlayerSlotButtonWI* slot = _playerSlots[i].get()) slot->Set(order[i]);
}

// ---- selected player ------------------------------------------------------------------------------------------

void PickPlayerDetailsWI::Describe(Fields& f) {
  f("_ownTeam", _ownTeam);
  Follow(f, "_selectedPlayerSlot", _selectedPlayerSlot, &PickPlayerDetailsWI::SelectedPlayerChanged);
  f.Required("_titleParams", _titleParams)
      .Required("_playerCardWI", _playerCardWI)
      .Required("_contextSystem", _contextSystem)
      .Required("_transition", _transition);
}

// The title, card and context are filled before the slide-in, so the panel does not appear with
// the previous player. On deselection it returns before touching them, and the old content stays
// visible while the panel slides out.
void PickPlayerDetailsWI::SelectedPlayerChanged() {
  auto role = picks::SelectedRole(_selectedPlayerSlot);
  if (!role) return AnimateOut();
  auto team = _ownTeam.Value();
  auto player = team && team->players ? team->GetPlayerByRole(*role) : nullptr;
  _titleParams->SetParameterValue("ROLE", "Object/PlayerRole/Long/" + picks::RoleName(*role), true);
  // The parameter is set first, so that the title is localized again with the new role.
  _titleParams->OnLocalize();
  _playerCardWI->Set(player, team, false);
  // Replaces instead of pushing: `PicksModalWI` pushes one player context and pops one, so a push
  // for each selection would leave entries behind.
  _contextSystem->ReplacePlayerTeam(player, team, false);
  AnimateIn();
}

void PickPlayerDetailsWI::AnimateIn() {
  // Going from one selected player straight to another changes the content but does not play the
  // transition again.
  if (isShowing) return;
  isShowing = true;
  _transition->PlayInIgnoreCanvasOptimization();
}

void PickPlayerDetailsWI::AnimateOut() {
  // Also covers the deselected state before any player was shown, when there is nothing to slide
  // out.
  if (!isShowing) return;
  isShowing = false;
  _transition->PlayOutIgnoreCanvasOptimization();
}

// ---- prediction -----------------------------------------------------------------------------------------------

void PickPredictionChampionWI::Describe(Fields& f) {
  f.Required("_championWI", _championWI)("_algorithmSettings", _algorithmSettings)
      .Required("_extraWidget", _extraWidget)
      .Required("_extraWidgetText", _extraWidgetText);
}

// This method and the two below each set both objects, so the outcome does not depend on what the
// card showed before.
void PickPredictionChampionWI::SetChampion(proto::ChampionId championId) {
  _championWI->object().SetActive(true);
  _extraWidget->SetActive(false);
  _championWI->Set(ChampionExtensions::Find(_algorithmSettings.Value().get(), championId), nullptr, nullptr, false,
                   true);
}

void PickPredictionChampionWI::SetExtraWidget(int additional) {
  _championWI->object().SetActive(false);
  _extraWidget->SetActive(true);
  _extraWidgetText->SetText("+" + std::to_string(additional));
}

void PickPredictionChampionWI::SetUnused() {
  _championWI->object().SetActive(false);
  _extraWidget->SetActive(false);
}

void WidgetsFromChampionIdList::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("maxItems", maxItems);
}

// Compares the pointers, not the contents: passing the same list again after editing it in place
// does nothing. A caller with new contents must pass a new list.
void WidgetsFromChampionIdList::Set(std::shared_ptr<std::vector<proto::ChampionId>> data) {
  if (data == _data) return;
  _data = std::move(data);
  OnValueChanged();
}

WidgetsFromChampionIdList::Items WidgetsFromChampionIdList::GetItems() {
  auto items = std::make_shared<std::vector<std::optional<proto::ChampionId>>>();
  // Before the first `Set` the result is an empty list, not a null pointer.
  if (!_data) return items;
  // The limit is raised to at least 1 before the cast, as a negative value would turn into a huge
  // unsigned one.
  size_t n = _data->size(), max = static_cast<size_t>(std::max(maxItems, 1));
  for (size_t i = 0; i < n; ++i) items->push_back(n > max && i >= max ? std::nullopt : std::optional((*_data)[i]));
  return items;
}

void WidgetsFromChampionIdList::SetWidget(PickPredictionChampionWI& widget,
                                          const std::optional<proto::ChampionId>& item, int index) {
  int n = _data ? static_cast<int>(_data->size()) : 0, max = std::max(maxItems, 1);
  if (n > max && index == max) return widget.SetExtraWidget(n - max + 1);
  if (n > max && index > max) return widget.SetUnused();
  if (item) widget.SetChampion(*item);
}

void PickPredictionTierWI::Describe(Fields& f) {
  f.Required("_championCardsUI", _championCardsUI)
      .Required("_titleParams", _titleParams)
      .Required("_descriptionLoca", _descriptionLoca)("_emptyState", _emptyState);
}

void PickPredictionTierWI::Set(const PickPredictionTier& tier) {
  // Priorities count from 0 and the title from 1, so priority 0 reads "1".
  _titleParams->SetParameterValue("PRIORITY", std::to_string(tier.Priority + 1));
  _titleParams->OnLocalize();
  _descriptionLoca->SetTerm(tier.DescriptionLoca);
  auto ids = std::make_shared<std::vector<proto::ChampionId>>(tier.Champions);
  std::sort(ids->begin(), ids->end());  // a new list each time, so the cards always rebuild
  // The sort works on this copy, so the tier passed in keeps its own order.
  _championCardsUI->Set(std::move(ids));
  if (Object* empty = _emptyState.get()) empty->SetActive(tier.Champions.empty());
}

void WidgetsFromPickPredictionTierList::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_ownTeam", _ownTeam)("_selectedPlayerSlot", _selectedPlayerSlot)("_tempPickPresetId", _tempPickPresetId)(
      "_algorithmSettings", _algorithmSettings);
}

// Each missing input returns the same empty, non-null list, so the builder runs only with a team,
// a known role, settings and a preset in range.
WidgetsFromPickPredictionTierList::Items WidgetsFromPickPredictionTierList::GetItems() {
  auto items = std::make_shared<std::vector<PickPredictionTier>>();
  auto team = _ownTeam.Value();
  auto role = picks::SelectedRole(_selectedPlayerSlot);
  auto catalogue = _algorithmSettings.Value();
  auto preset = _tempPickPresetId.Value();
  if (!team || !team->players || !role || !catalogue || !preset) return items;
  // No player in the role, or a preset without a strategy, predicts nothing.
  auto player = team->GetPlayerByRole(*role);
  if (!player || *preset < 1 || *preset > 5) return items;
  *items = PickPredictionBuilder(*catalogue).WithPickPreset(*preset).WithPlayer(player).Build();
  return items;
}

void WidgetsFromPickPredictionTierList::SetWidget(PickPredictionTierWI& widget, const PickPredictionTier& item,
                                                  int index) {
  // The object name uses the list index from 0, unlike the title, which adds 1 to the tier's
  // priority.
  widget.object().name = "Tier" + std::to_string(index);
  widget.Set(item);
}

// ---- modal ----------------------------------------------------------------------------------------------------

void PicksModalWI::Describe(Fields& f) {
  f("_selectedPickStrategySlot", _selectedPickStrategySlot)("_selectedPickPlayerSlot", _selectedPickPlayerSlot)(
      "_gameConfigData", _gameConfigData)("_ownTeam", _ownTeam)("_opponentTeam", _opponentTeam)(
      "_pickStrategySelectionButtonWIs", _pickStrategySelectionButtonWIs)
      .Required("_selectASlot", _selectASlot)
      .Required("_pickStrategySlotSelectedParent", _pickStrategySlotSelectedParent)
      .Required("_playerSlotSelectedParent", _playerSlotSelectedParent)
      .Required("_contextSystem", _contextSystem);
}

void PicksModalWI::Setup() {
  // The flag keeps a repeated set-up from pushing a second pair of contexts, which the single pop
  // in `OnDisable` would not remove.
  if (!_pushedContext) {
    auto team = _ownTeam.Value();
    // No player is selected by the modal itself at this point, so the Top player serves as the
    // starting context, or null when there is no team or player list.
    _contextSystem->PushPlayerTeam(team && team->players ? team->GetPlayerByRole(proto::ROLE_TOP) : nullptr, team,
                                   false);
    _contextSystem->PushOpponentTeam(_opponentTeam.Value());
    _pushedContext = true;
  }
  Subscribe(_selectedPickStrategySlot, &PicksModalWI::SelectedSlotChanged);
  Subscribe(_selectedPickPlayerSlot, &PicksModalWI::SelectedSlotChanged);
}

void PicksModalWI::OnDisable() {
  WidgetInterface::OnDisable();
  // Pops only what the set-up pushed.
  if (!_pushedContext) return;
  // Clearing the flag prevents a second pop when disabled twice, and lets a later set-up push
  // again.
  _pushedContext = false;
  _contextSystem->PopPlayerTeam();
  _contextSystem->PopOpponentTeam();
}

// Serves both selection variables, so it reads both each time instead of relying on which one
// changed. The hint is visible only when neither holds a selection.
void PicksModalWI::SelectedSlotChanged() {
  bool strategy = _selectedPickStrategySlot.Value().has_value();
  bool player = picks::SelectedRole(_selectedPickPlayerSlot).has_value();
  CanvasGroupExtensions::SetVisibleAndInteractable(*_selectASlot, !strategy && !player);
  CanvasGroupExtensions::SetVisibleAndInteractable(*_pickStrategySlotSelectedParent, strategy);
  CanvasGroupExtensions::SetVisibleAndInteractable(*_playerSlotSelectedParent, player);
  // The list is refilled only when its area shows; otherwise the entries keep their state inside
  // the hidden group.
  if (!strategy) return;
  auto config = _gameConfigData.Value();
  if (!config || !config->pickPresets) return;
  // More presets than entries are not shown; entries beyond the presets stay hidden.
  size_t n = config->pickPresets->size();
  for (size_t i = 0; i < _pickStrategySelectionButtonWIs.size(); ++i) {
    PickStrategySelectionButtonWI* entry = _pickStrategySelectionButtonWIs[i].get();
    if (!entry) continue;
    // The conditional yields a temporary pointer, which the const reference keeps alive until the
    // end of the iteration.
    const auto& preset = i < n ? (*config->pickPresets)[i] : nullptr;
    // A null preset within the list hides its entry in the same way as an index past the end, and
    // the entries after it do not move up.
    entry->object().SetActive(preset != nullptr);
    if (preset) entry->Set(*preset);
  }
}

// ---- plain entry ----------------------------------------------------------------------------------------------

void PickSelectable::Describe(Fields& f) {
  f("_icon", _icon)("title", title)("highlight", highlight)("presetId", presetId);
  f.Op("ClickSelectable", &PickSelectable::ClickSelectable);
}

// Can be called again to reuse the entry: the id, the callback and the highlight are all
// overwritten. Icon, title and highlight handles may be empty, and the parts that are missing are
// skipped.
void PickSelectable::Populate(const model::PickPresetConfig& pick, std::function<void(int32_t)> cb, bool selected) {
  presetId = pick.presetId;
  callback = std::move(cb);
  // The zero is fixed text in front of the id, so preset 3 uses "Ico_Picks_03".
  if (Image* icon = _icon.get()) icon->SetSprite("Icons/Atlas[Ico_Picks_0" + std::to_string(presetId) + "]");
  if (Localize* t = title.get()) t->SetTerm("Object/PickPreset/" + std::to_string(presetId) + "/Name");
  Highlight(selected);
}

void PickSelectable::Highlight(bool on) {
  if (Object* h = highlight.get()) h->SetActive(on);
}

// Only reports the id; the highlight does not change here, so the owner has to call `Highlight` on
// the entries concerned. A tap before `Populate` does nothing, as calling an empty `std::function`
// would throw.
void PickSelectable::ClickSelectable() {
  if (callback) callback(presetId);
}

TOLVA_COMPONENT(PickStrategyWI);
TOLVA_COMPONENT(PickStrategySlotButtonWI);
TOLVA_COMPONENT(PickStrategySelectionButtonWI);
TOLVA_COMPONENT(PickStrategyDetailsWI);
TOLVA_COMPONENT(PickPlayerSlotButtonWI);
TOLVA_COMPONENT(PickSlotsWI);
TOLVA_COMPONENT(PickPlayerDetailsWI);
TOLVA_COMPONENT(PickPredictionChampionWI);
TOLVA_COMPONENT(WidgetsFromChampionIdList);
TOLVA_COMPONENT(PickPredictionTierWI);
TOLVA_COMPONENT(WidgetsFromPickPredictionTierList);
TOLVA_COMPONENT(PicksModalWI);
TOLVA_COMPONENT(PickSelectable);

}  // namespace tolva
