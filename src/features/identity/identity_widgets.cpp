/*
 * Runs the screens where a club edits its names, country, emblem, colours and jersey, and hands a
 * team on to scouting. The widgets share no direct calls across screens: they read shared
 * variables such as the working branding, the inventory and the game config, and answer by
 * invoking events. A click in the grid sends out the chosen item; once the working branding
 * changes, the grid moves its mark and the editor prices the result again. The saved team decides
 * what shows as equipped, the working branding what shows as selected. The colour rows at the end
 * fall back to a base entry.
 */
#include "features/identity/identity_widgets.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/same_text.h"
#include "framework/loca.h"
#include "model/branding_price.h"
#include "widgets/portrait/names.h"

namespace tolva {

namespace {

// The cast to `unsigned char` is needed: `std::toupper` is undefined for a negative value, which a
// plain `char` above 127 can be. It works byte by byte, which suits ids such as "se".
std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "se" gives "Flags/Atlas[SE]". The atlas name is matched in upper case, so the id may come in
// either.
std::string FlagAddress(const std::string& id) { return "Flags/Atlas[" + Upper(id) + "]"; }

/// `Basic` (5) sorts above `Legend` (4): the grid orders by the rarity's number, highest first.
int RarityOrder(proto::Rarity r) { return static_cast<int>(r); }

}  // namespace

// ---- the preview's player -------------------------------------------------------------------------------------

void BrandingSystem::ResetPlayerSelection() {
  // Selects the first active player. Without a team, or with nobody active, the event still goes
  // out, carrying null, so listeners have to take a null player.
  auto team = _ownTeam->Value();
  model::Ptr<model::Player> first;
  if (team) {
    auto active = team->ActivePlayers();
    if (!active.empty()) first = active.front();
  }
  _selectBrandingPlayerEvent->Invoke(first);
}

// ---- the name editor ------------------------------------------------------------------------------------------

void TeamBrandingWI::Describe(Fields& f) {
  f("_team", _team);
  Follow(f, "_currentNationalityId", _currentNationalityId, &TeamBrandingWI::SetNationalityUI);
  f.Required("_nameInput", _nameInput).Required("_tagInput", _tagInput).Required("_coachNameInput", _coachNameInput);
  f.Required("_nationalityText", _nationalityText).Required("_nationalityFlag", _nationalityFlag);
  f.Required("_openNationalityModal", _openNationalityModal).Required("_teamBrandingSystem", _teamBrandingSystem);
  f.Op("Reset", &TeamBrandingWI::Reset);
  f.Op("OnNationalityFlagClick", &TeamBrandingWI::OnNationalityFlagClick);
  f.Op("OnConfirmClicked", &TeamBrandingWI::OnConfirmClicked);
}

void TeamBrandingWI::Setup() {
  Reset();
  DescribedWidget::Setup();
}

// Without a team the three inputs keep their text, but the nationality is reset all the same. A
// name the team lacks becomes empty text, not the text left from before.
void TeamBrandingWI::Reset() {
  if (auto team = _team.Value()) {
    _nameInput->SetText(team->name.value_or(""));
    _tagInput->SetText(team->tag.value_or(""));
    _coachNameInput->SetText(team->coachName.value_or(""));
  }
  _teamBrandingSystem->ResetCurrentNationalityId();
}

void TeamBrandingWI::SetNationalityUI() {
  const std::string id = _currentNationalityId.Value().value_or("");
  // An unset or empty id leaves the text and flag last shown; it does not blank them.
  if (id.empty()) return;
  _nationalityText->SetText(Upper(id));
  _nationalityFlag->Set(FlagAddress(id));
}

void TeamBrandingWI::OnConfirmClicked() {
  // A fresh record for each confirm, so a listener that kept an earlier one does not see it
  // change. The texts go out as typed, with no check here, and an unset nationality goes out as an
  // empty string.
  auto data = std::make_shared<model::TeamNameData>();
  data->name = _nameInput->text;
  data->tag = _tagInput->text;
  data->coachName = _coachNameInput->text;
  data->nationalityId = _currentNationalityId.Value().value_or("");
  _teamBrandingSystem->OnTeamNameDataChanged(data);
}

// ---- the country list -----------------------------------------------------------------------------------------

void TeamBrandingNationalityItemWI::Describe(Fields& f) {
  Follow(f, "_currentNationalityId", _currentNationalityId,
         &TeamBrandingNationalityItemWI::CurrentlySelectedNationalityUpdated);
  f.Required("_nationalityText", _nationalityText).Required("_nationalityFlagIcon", _nationalityFlagIcon);
  f.Required("_equippedImage", _equippedImage);
  f.Required("_setCurrentNationalityIdEvent", _setCurrentNationalityIdEvent);
  f.Required("_closeNationalityModal", _closeNationalityModal);
  f.Op("OnClick", &TeamBrandingNationalityItemWI::OnClick);
}

void TeamBrandingNationalityItemWI::Set(const std::string& nationalityId) {
  _nationalityId = nationalityId;
  NationalityUpdated();
}

void TeamBrandingNationalityItemWI::NationalityUpdated() {
  if (!_nationalityId.empty()) {
    _nationalityFlagIcon->Set(FlagAddress(_nationalityId));
    _nationalityText->SetText(Upper(_nationalityId));
  }
  // The mark depends on this cell's id as well as on the current one. A cell given another country
  // needs it worked out again even though the current nationality has not changed.
  CurrentlySelectedNationalityUpdated();
}

void TeamBrandingNationalityItemWI::CurrentlySelectedNationalityUpdated() {
  // Compares an optional with a plain string: while no nationality is set the result is false,
  // even for a cell whose own id is empty.
  _equippedImage->SetActive(_currentNationalityId.Value() == _nationalityId);
}

void TeamBrandingNationalityItemWI::OnClick() {
  // The choice is sent before the modal is told to close, so the new nationality is announced
  // while the list is still open.
  _setCurrentNationalityIdEvent->Invoke(_nationalityId);
  _closeNationalityModal->Invoke();
}

// ---- the branding grid ----------------------------------------------------------------------------------------

void EmblemInventoryItemWI::Describe(Fields& f) {
  Follow(f, "_ownTeam", _ownTeam, &EmblemInventoryItemWI::TeamUpdated);
  Follow(f, "_currentInventory", _currentInventory, &EmblemInventoryItemWI::CurrentInventoryUpdated);
  f("_currentBranding", _currentBranding)("_gameConfigData", _gameConfigData);
  f.Required("_workingPalette", _workingPalette);
  f.Required("_selectEmblemInventoryItemEvent", _selectEmblemInventoryItemEvent);
  f.Required("_icon", _icon).Required("_background", _background);
  f.Required("_equippedIcon", _equippedIcon)
      .Required("_selectedIcon", _selectedIcon)
      .Required("_lockedIcon", _lockedIcon);
  f.Op("OnClicked", &EmblemInventoryItemWI::OnClicked);
}

// Takes over a new item and redraws all that depends on it. A null item returns early and leaves
// the old icon, background and badges standing. `_colourA` says which of the two colour slots the
// cell stands for.
void EmblemInventoryItemWI::Set(model::Ptr<model::EmblemInventoryItem> item, bool colourA) {
  _item = std::move(item);
  _colourA = colourA;
  if (!_item) return;
  // Rarity decides first: an item with one gets the background named after it, a jersey pattern
  // included. Only without a rarity does the kind matter, and then a jersey pattern gets the
  // neutral background and the other kinds none.
  if (_item->rarity != proto::RARITY_UNSPECIFIED)
    _background->Set("RarityBackgrounds/Atlas[Background_" + std::string(EnumName(_item->rarity)) + "]");
  else if (_item->brandingType == &model::BrandingType::JERSEY_PATTERN)
    _background->Set("Emblem/Icons/Atlas[Img_Neutral_Background]");
  else
    _background->Set("");
  // All three are called by hand because the variables they read have not changed, only the item
  // has.
  SetIcon();
  TeamUpdated();
  CurrentInventoryUpdated();
}

void EmblemInventoryItemWI::SetIcon() {
  auto working = _currentBranding.Value();
  if (!_item) return;
  // The item is tried on a copy, so drawing a cell never alters the working branding. With no
  // working branding, the item is tried on a default one.
  model::Branding clone = working ? *working : model::Branding{};
  const model::BrandingType* type = _item->brandingType;
  model::Ptr<model::SpriteDefinition> definition;
  // An emblem takes the working colours A and B, a jersey style those and the base colour: they draw in the
  // working rows, shared. A colour or a jersey colour shows itself whatever the club wears.
  std::shared_ptr<const SharedPalette> shared;
  if (type == &model::BrandingType::EMBLEM) {
    clone.emblem = _item->id;
    definition = clone.EmblemSpriteDefinition();
    shared = _workingPalette->Emblem();
  } else if (type == &model::BrandingType::COLOR_AB) {
    definition = model::Branding::ColorSpriteDefinition(_item->id);
  } else if (type == &model::BrandingType::JERSEY_COLOR) {
    definition = clone.JerseyColorSpriteDefinition(_item->id);
  } else if (type == &model::BrandingType::JERSEY_PATTERN) {
    clone.jerseyPattern = _item->id;
    definition = clone.JerseyPatternIconSpriteDefinition();
    shared = _workingPalette->Jersey();
  }
  // Called on all paths, with null for the kinds that have no shared rows, since the same cell may
  // have shown an emblem or a jersey before.
  _icon->DrawWith(std::move(shared));
  _icon->Set(definition);
}

void EmblemInventoryItemWI::SetSelected(bool selected) { _selectedIcon->SetActive(selected); }

void EmblemInventoryItemWI::TeamUpdated() {
  auto team = _ownTeam.Value();
  if (!_item || !team) return;
  // Equipped is judged by the saved team, not by the working branding, so a pick not yet confirmed
  // does not move this icon. A team without branding has nothing equipped.
  _equippedIcon->SetActive(team->branding &&
                           model::TeamBrandingUtils::HasInventoryItem(*team->branding, *_item, _colourA));
}

void EmblemInventoryItemWI::CurrentInventoryUpdated() {
  auto inventory = _currentInventory.Value();
  // Until both an item and an inventory are there, the lock stays as it was. A missing config is
  // no reason to stop: the unlock check then gets a null entry.
  if (!_item || !inventory) return;
  auto config = _gameConfigData.Value();
  auto entry = config ? config->GetBrandingConfigById(_item->brandingType, _item->id) : nullptr;
  _lockedIcon->SetActive(
      !model::TeamBrandingUtils::IsUnlocked(_item->id, _item->brandingType, *inventory, entry.get()));
}

void EmblemInventoryItemWI::OnClicked() {
  // Made again only for another item: a listener that kept the one before keeps what it was told.
  if (!chosen_ || chosen_->item != _item || chosen_->colorA != _colourA) {
    chosen_ = std::make_shared<model::SelectedEmblemInventoryItem>();
    chosen_->item = _item;
    chosen_->colorA = _colourA;
  }
  // Sent on each click, also when the record is the same as last time. Two clicks on one cell send
  // the same pointer twice.
  _selectEmblemInventoryItemEvent->Invoke(chosen_);
}

void WidgetsFromEmblemInventory::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_brandingType", _brandingType)("_rarityFilter", _rarityFilter)("_emblemInventory", _emblemInventory);
  f("_gameConfigData", _gameConfigData)("_colourA", _colourA)("emptyCells", emptyCells);
  f("_currentBranding", _currentBranding);
}

// `marks_` gets its grid before it is subscribed, so no notice can reach it without one. Changes
// made while the grid was off were not heard, hence the `MarkSelected` at the end.
void WidgetsFromEmblemInventory::OnEnable() {
  WidgetsFrom::OnEnable();
  marks_.grid = this;
  if (_currentBranding) _currentBranding->Subscribe(&marks_);
  MarkSelected();
}

void WidgetsFromEmblemInventory::OnDisable() {
  if (_currentBranding) _currentBranding->Unsubscribe(&marks_);
  WidgetsFrom::OnDisable();
}

void WidgetsFromEmblemInventory::OnDestroy() {
  // Repeats what `OnDisable` does, so that `marks_`, which lives inside this grid, is not left
  // subscribed once the grid is gone.
  if (_currentBranding) _currentBranding->Unsubscribe(&marks_);
  WidgetsFrom::OnDestroy();
}

// Points into `b`, so the result is good only as long as `b` is. It is null until `kind_` is
// known, which is when the first cell gets an item. Kinds are compared by address, and an unset
// `_colourA` counts as colour A.
const model::Str* WidgetsFromEmblemInventory::SelectedField(const model::Branding& b) const {
  return kind_ == &model::BrandingType::EMBLEM           ? &b.emblem
         : kind_ == &model::BrandingType::COLOR_AB       ? (_colourA.Value().value_or(true) ? &b.colorA : &b.colorB)
         : kind_ == &model::BrandingType::JERSEY_COLOR   ? &b.jerseyBaseColor
         : kind_ == &model::BrandingType::JERSEY_PATTERN ? &b.jerseyPattern
                                                         : nullptr;
}

// The same lookup as in `MarkSelected`, but returning a copy that may outlive the branding. An
// unset field gives an empty string.
std::string WidgetsFromEmblemInventory::SelectedId() const {
  model::Ptr<model::Branding> scratch;
  const model::Ptr<model::Branding>& working = _currentBranding ? _currentBranding->Read(scratch) : scratch;
  const model::Str* field = working ? SelectedField(*working) : nullptr;
  return field && *field ? **field : std::string();
}

void WidgetsFromEmblemInventory::MarkSelected() {
  // The id is compared where the branding holds it, read where the variable holds it: a change of another kind copies
  // nothing.
  model::Ptr<model::Branding> scratch;
  // `working` may refer to `scratch`, and `id` below is a view into the branding, so `scratch` has
  // to live until the id has been copied into `markedId_`.
  const model::Ptr<model::Branding>& working = _currentBranding ? _currentBranding->Read(scratch) : scratch;
  const model::Str* field = working ? SelectedField(*working) : nullptr;
  const std::string_view id = field && *field ? std::string_view(**field) : std::string_view();
  if (SameName(id, markedId_)) return;
  // The old cell loses its mark before the new one is looked up, so the way out for a missing cell
  // does not leave the old one marked.
  if (EmblemInventoryItemWI* was = marked_.get()) was->SetSelected(false);
  marked_ = {};
  // Stored even when no cell shows the id yet: `SetWidget` compares against it when that cell
  // arrives.
  markedId_.assign(id);
  if (markedId_.empty()) return;
  auto it = cells_.find(markedId_);
  if (it == cells_.end() || !it->second) return;  // its cell comes in a later frame, and takes the mark then
  marked_ = it->second;
  marked_->SetSelected(true);
}

void WidgetsFromEmblemInventory::OnValueChanged() {
  // The cells are handed their items again: each takes its place among the ids as it is set.
  cells_.clear();
  // `markedId_` is kept on purpose, since `SetWidget` uses it to give the mark back. Both resets
  // must come before the base call: if that sets cells, clearing afterwards would lose them.
  marked_ = {};
  WidgetsFrom::OnValueChanged();
  auto items = GetItems();
  // Placeholders fill the places the items leave. With five of them and three items, numbers 0 to
  // 2 are hidden and 3 and 4 shown; without an inventory all five are shown.
  const size_t shown = items ? items->size() : 0;
  for (size_t i = 0; i < emptyCells.size(); ++i)
    if (Object* cell = emptyCells[i].get()) cell->SetActive(i >= shown);
}

WidgetsFromEmblemInventory::Items WidgetsFromEmblemInventory::GetItems() {
  auto inventory = _emblemInventory.Value();
  auto config = _gameConfigData.Value();
  // No inventory gives null, while a missing kind, config or emblem catalogue gives an empty list.
  // Callers have to check for null.
  if (!inventory) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::EmblemInventoryItem>>>();
  const auto kind = _brandingType.Value();
  if (!kind || !config || !config->emblems) return out;
  const auto filter = _rarityFilter.Value();
  // Filtered first, then copied out in one pass per rarity, which keeps equals in order without a
  // sort. Items rated 4, 5, 5 come out as the two 5s, then the 4. A rarity outside the loop's
  // range would not be listed at all.
  std::vector<model::Ptr<model::EmblemInventoryItem>> kept;
  for (auto& item : model::TeamBrandingUtils::GetAllEmblemInventoryItems(*inventory, *config->emblems))
    if (model::BrandingType::ToId(item->brandingType) == *kind && (!filter || item->rarity == *filter))
      kept.push_back(item);
  // Highest rarity number first, catalogue order among equals.
  for (int r = proto::RARITY_BASIC; r >= proto::RARITY_UNSPECIFIED; --r)
    for (auto& item : kept)
      if (RarityOrder(item->rarity) == r) out->push_back(item);
  return out;
}

void WidgetsFromEmblemInventory::SetWidget(EmblemInventoryItemWI& cell,
                                           const model::Ptr<model::EmblemInventoryItem>& item, int) {
  // A cell answers to its item's id, so that a path names the item it shows.
  if (item && item->id) cell.object().name = *item->id;
  cell.Set(item, _colourA.Value().value_or(true));
  if (!item) return cell.SetSelected(false);
  // The grid learns its kind from the first item it shows. Before that `SelectedField` had nothing
  // to point at, so the selected id is read now, in time for this very cell.
  if (!kind_) {
    kind_ = item->brandingType;
    markedId_ = SelectedId();
  }
  const std::string id = item->id.value_or("");
  Handle<EmblemInventoryItemWI> handle(&cell);
  // A cell handed another item leaves the id it showed.
  std::erase_if(cells_, [&](const auto& entry) { return entry.second == handle && entry.first != id; });
  // If two cells show the same id, the one set later holds the entry and is the one `MarkSelected`
  // finds.
  cells_[id] = handle;
  // An item without an id is never selected, even though an empty `markedId_` would equal it.
  const bool selected = !id.empty() && id == markedId_;
  cell.SetSelected(selected);
  // Remembered so that `MarkSelected` can take the mark off again without searching.
  if (selected) marked_ = handle;
}

// ---- the branding editor --------------------------------------------------------------------------------------

void TeamBrandingEditorWI::Describe(Fields& f) {
  f("_currentTab", _currentTab)("_currentBranding", _currentBranding);
  f("_emblemInventory", _emblemInventory)("_gameConfigData", _gameConfigData);
  f.Required("_updateTeamBranding", _updateTeamBranding).Required("_resetTeamBranding", _resetTeamBranding);
  f.Required("_tabGroup", _tabGroup)("_tabs", _tabs)("_tabButtons", _tabButtons)("_brandingPreviews",
                                                                                 _brandingPreviews);
  f.Required("_confirmButtonLoca", _confirmButtonLoca).Required("_confirmButtonText", _confirmButtonText);
  f.Op("OnClickConfirm", &TeamBrandingEditorWI::OnClickConfirm);
}

void TeamBrandingEditorWI::Setup() {
  // The reset is asked for before the handlers are subscribed, so what it changes at once does not
  // run them one by one.
  _resetTeamBranding->Invoke();
  Subscribe(_currentTab, &TeamBrandingEditorWI::CurrentTabUpdated);
  Subscribe(_currentBranding, &TeamBrandingEditorWI::CurrentBrandingUpdated);
  // The price table is built from both records, so a change to either has to discard it.
  SubscribeAll({&_emblemInventory, &_gameConfigData}, &TeamBrandingEditorWI::PricesUpdated);
}

void TeamBrandingEditorWI::CurrentTabUpdated() {
  auto tab = _currentTab.Value();
  if (!tab) return;
  // A tab number outside the editor's tabs shows no tab's content and selects no button.
  for (size_t i = 0; i < _tabs.size(); ++i)
    if (Object* t = _tabs[i].get()) t->SetActive(static_cast<int>(i) == *tab);
  // Called for a tab number without a tab as well. Emblem shows the first preview, Jersey the
  // second and Colors both; other numbers hide the two.
  UpdateBrandingPreview(*tab);
  if (*tab >= 0 && static_cast<size_t>(*tab) < _tabButtons.size())
    if (ArboButton* b = _tabButtons[*tab].get()) _tabGroup->Select(b);
}

void TeamBrandingEditorWI::UpdateBrandingPreview(int currentTab) {
  if (_brandingPreviews.size() > 0)
    if (Object* p = _brandingPreviews[0].get()) p->SetActive(currentTab == Emblem || currentTab == Colors);
  if (_brandingPreviews.size() > 1)
    if (Object* p = _brandingPreviews[1].get()) p->SetActive(currentTab == Jersey || currentTab == Colors);
}

void TeamBrandingEditorWI::PricesUpdated() {
  // Dropping the table is what forces new prices: `CurrentBrandingUpdated` rebuilds it when it is
  // missing. With no working branding yet, that waits until one arrives.
  prices_.reset();
  CurrentBrandingUpdated();
}

void TeamBrandingEditorWI::CurrentBrandingUpdated() {
  model::Ptr<model::Branding> scratch;
  const model::Ptr<model::Branding>& working = _currentBranding.Read(scratch);
  if (!working) return;
  if (!prices_) {
    auto inventory = _emblemInventory.Value();
    auto config = _gameConfigData.Value();
    // An empty record stands in only for a missing one.
    prices_.emplace(inventory ? *inventory : model::EmblemInventory{}, config ? *config : model::GameConfigData{});
    for (PricedField& p : priced_) p.valid = false;
    // Must be forgotten along with the cached prices. Otherwise `OnlyEdited` could name one field,
    // and the sum would take in old prices for the others.
    pricedBranding_ = {};
  }
  // The price of `TeamBrandingUtils::GetPrice`, with only the fields that changed since looked up again.
  const model::Branding& b = *working;
  // `priced_` is indexed by the field's number, so it needs one slot for each entry of
  // `kBrandingFields`. A field added to the list alone stops the build here.
  static_assert(std::size(kBrandingFields) == std::tuple_size_v<decltype(priced_)>);
  const auto look = [&](BrandingField field) {
    PricedField& p = priced_[static_cast<size_t>(field)];
    const model::Str& id = BrandingFieldOf(b, field);
    // A price is reused only while it is valid and its id is unchanged. Validity is checked
    // separately because after a rebuild the old id is still stored and would match.
    if (p.valid && SameName(p.id, id)) return;
    p.hc = prices_->Of(&BrandingTypeOf(field), id).hc;
    WriteName(p.id, id);
    p.valid = true;
  };
  // After a pick on the record priced last (every field priced from it), only the field it wrote is compared.
  if (const std::optional<BrandingField> only = pricedBranding_.OnlyEdited(working))
    look(*only);
  else
    for (BrandingField field : kBrandingFields) look(field);
  // Recorded only after the fields are priced, since the next call trusts the cache for a record
  // seen here.
  pricedBranding_.Saw(working);
  int32_t hc = 0;
  for (const PricedField& p : priced_) hc += p.hc;
  // A colour chosen twice is paid once.
  if (SameName(b.colorB, b.colorA)) hc -= priced_[static_cast<size_t>(BrandingField::ColorB)].hc;
  model::Price price;
  price.hc = hc;
  const bool free = price.hc <= 0 && price.vc <= 0;
  // The caption is written again only when it would read otherwise: a change of colour among free ones (or at the
  // same price) leaves the button as it stands.
  const ConfirmCaption caption{free, free ? 0 : price.hc, free ? 0 : price.vc};
  // The amounts in the caption are zeroed when free, so two free prices always compare equal.
  if (shownCaption_ == caption) return;
  shownCaption_ = caption;
  // The localised term and the price share one button: the term is on only when nothing is to be
  // paid, and is switched off before a price is written.
  _confirmButtonLoca->SetEnabled(free);
  if (free) {
    _confirmButtonLoca->SetTerm("Nav/Button/Confirm");
    // Localised at once, as the button may still show a price written straight into its text.
    _confirmButtonLoca->OnLocalize(true);
    return;
  }
  std::string text;
  // A currency appears only when it costs something: an hc of 120 with a vc of 0 gives the HC
  // sprite and 120, with no VC part.
  if (price.hc > 0) text += " <sprite name=HC> " + std::to_string(price.hc);
  if (price.vc > 0) text += " <sprite name=VC> " + std::to_string(price.vc);
  _confirmButtonText->SetText(text);
}

void TeamBrandingEditorWI::OnClickConfirm() { _updateTeamBranding->Invoke(_currentBranding.Value()); }

// ---- a team handed on to scouting -------------------------------------------------------------------------------

model::Ptr<model::TeamDescriptor> TeamDescriptorFromTeam::Compute() {
  auto team = _team.Value();
  if (!team) return nullptr;
  // Written on the team itself, and the same object is returned, not a copy. Whoever else holds
  // this team sees the new source, and the last writer wins.
  team->source = static_cast<int32_t>(_analyticsSource);
  return team;
}

model::Ptr<model::TeamDescriptor> TeamDescriptorFromTeamPreview::Compute() {
  auto preview = _teamPreview.Value();
  if (!preview) return nullptr;
  preview->source = static_cast<int32_t>(_analyticsSource);
  return preview;
}

void TeamDescriptorEventButtonWI::Describe(Fields& f) {
  Follow(f, "_team", _team, &TeamDescriptorEventButtonWI::TeamChanged);
  f.Required("_scoutTeamEvent", _scoutTeamEvent)("_analyticsSource", _analyticsSource);
  f.Required("_button", _button)("_effect", _effect);
  f.Op("OnClick", &TeamDescriptorEventButtonWI::OnClick);
}

void TeamDescriptorEventButtonWI::TeamChanged() {
  const bool present = _team.Value() != nullptr;
  _button->SetInteractable(present);
  // The effect is optional and runs opposite to the button: on while there is no team.
  if (_effect) _effect->SetEnabled(!present);
}

void TeamDescriptorEventButtonWI::OnClick() {
  auto team = _team.Value();
  // Stamped at the click, because the same team may have been given another screen's source since
  // it was shown. Without a team the event still goes out, with null.
  if (team) team->source = static_cast<int32_t>(_analyticsSource);
  _scoutTeamEvent->Invoke(team);
}

// ---- the colour names' palette rows ------------------------------------------------------------------------------

namespace {

// An empty name means the base row and is looked up without a warning. An unknown name is logged
// and gets the base row instead. The result is empty only when the map has no base row either.
std::optional<std::string> ColourNameRow(const std::map<std::string, std::string>& rows, const std::string& name) {
  const std::string wanted = name.empty() ? ShaderColorConfig::kBase : name;
  auto it = rows.find(wanted);
  if (it == rows.end() && !name.empty()) {
    log::Warn("Could not find Shader Color Config entry " + name);
    it = rows.find(ShaderColorConfig::kBase);
  }
  return it == rows.end() ? std::nullopt : std::optional<std::string>(it->second);
}

}  // namespace

std::optional<std::string> ShaderColorConfig::GetBaseColorSprite() const { return ColourNameRow(_colors, kBase); }
std::optional<std::string> ShaderColorConfig::GetColorSprite(const std::string& name) const {
  return ColourNameRow(_colors, name);
}
// The fallback stays within the jersey map: an unknown jersey colour gets the base row of
// `_jerseyColors`, not that of `_colors`.
std::optional<std::string> ShaderColorConfig::GetJerseyColorSprite(const std::string& name) const {
  return ColourNameRow(_jerseyColors, name);
}

TOLVA_ASSET(BrandingSystem);
TOLVA_COMPONENT(TeamBrandingWI);
TOLVA_COMPONENT(TeamBrandingNationalityItemWI);
TOLVA_COMPONENT(WidgetsFromCountryConfigEntryList);
TOLVA_COMPONENT(EmblemInventoryItemWI);
TOLVA_COMPONENT(WidgetsFromEmblemInventory);
TOLVA_COMPONENT(TeamBrandingEditorWI);
TOLVA_COMPONENT(TeamDescriptorFromTeam);
TOLVA_COMPONENT(TeamDescriptorFromTeamPreview);
TOLVA_COMPONENT(TeamDescriptorEventButtonWI);
TOLVA_ASSET(ShaderColorConfig);

}  // namespace tolva
