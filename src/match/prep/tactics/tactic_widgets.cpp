/*
 * Shows and edits phase tactics and the priority lane through cards, a menu, pick lists, info
 * panels and a separate form with a button per phase. In the modal, clicks go to TacticSystem,
 * which changes global variables, and the widgets following those variables redraw themselves.
 * Many handlers return on an empty value and so leave the last display standing. In the button
 * form, TacticsSetupWI raises an event with a phase's order index, and TacticsSelectionWI lists
 * the tactics allowed in its phase and sends the confirmed one itself, without the temporary
 * set-up.
 */
#include "match/prep/tactics/tactic_widgets.h"

#include "engine/core/log.h"
#include "engine/services/format.h"
#include "model/attributes.h"

namespace tolva {

namespace {

/// The own team's training level of a tactic; 0 without a team or a level.
int32_t LevelOf(const model::Team* team, int32_t tacticId) {
  if (!team) return 0;
  auto level = team->GetTacticLevel(tacticId);
  // Zero also stands for "not trained": TacticSelectorWI::ShowChoice offers the hint instead of
  // the choose button for it.
  return level ? level->trainingLevel : 0;
}

/// The catalogue's tactic of that id; none (and a warning) for an id it does not hold.
const rules::TacticConfig* CatalogueTactic(const rules::IAlgorithmSettings* catalogue, int32_t id) {
  // A null catalogue gives none without a warning; only an unknown id is logged.
  if (!catalogue) return nullptr;
  try {
    // The result points to the catalogue's own record, so callers keep their reference to the
    // catalogue while they use it.
    return &catalogue->GetTacticConfig(id);
  } catch (const rules::CatalogueKeyError&) {
    log::Warn("tactics: the catalogue has no tactic " + std::to_string(id));
    return nullptr;
  }
}

// Hides by transparency and leaves the object active. Input has to be switched off as well, or an
// invisible group would still catch taps meant for the group shown in its place.
void SetGroup(CanvasGroup* g, bool active) {
  if (!g) return;
  g->SetAlpha(active ? 1.f : 0.f);
  g->blocksInput = active;
  g->interactable = active;
}

// Replaces each "{0}" and resumes the search behind the inserted value, so a value that itself
// contains "{0}" cannot loop forever. For example, "+{0}%" with "12" matches at 1, becomes "+12%",
// and the search goes on at 3. A pattern without the mark comes back unchanged.
std::string Format(const std::string& pattern, const std::string& value) {
  std::string out = pattern;
  for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size()))
    out.replace(at, 3, value);
  return out;
}

// LaneSelectionWI::Setup hands these out by index, so their order is the order of the lane
// selectors.
constexpr Lane kLanes[3] = {proto::matchcalc::LANE_TOP, proto::matchcalc::LANE_MID, proto::matchcalc::LANE_BOT};

}  // namespace

// ---- tactic card ----------------------------------------------------------------------------------------------------

void TacticCardWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_ownTeam", _ownTeam)("_selectedChosenTactic", _selectedChosenTactic)(
      "_selectedMenuTactic", _selectedMenuTactic)("_selectedSlot", _selectedSlot)("_tacticSystem", _tacticSystem)(
      "_tacticName", _tacticName)("_tacticBoost", _tacticBoost)("_highlight", _highlight)("_tacticIcon", _tacticIcon)(
      "_spikeIcon", _spikeIcon)("_mode", _mode);
  f.Op("OnClick", &TacticCardWI::OnClick);
}

// A card listens just to the variable that UpdateHighlight compares in its mode: the slot for a
// menu card, the highlighted tactic for a list card.
void TacticCardWI::Setup() {
  if (_mode == ClickMode::Menu) Subscribe(_selectedSlot, &TacticCardWI::UpdateHighlight);
  if (_mode == ClickMode::Selection) Subscribe(_selectedChosenTactic, &TacticCardWI::UpdateHighlight);
}

// The second number is what the highlight is matched on, and it depends on the place: the slot (0
// to 2) in the menu, the tactic id in the list, and -1 in the info panel, which is no slot.
void TacticCardWI::Set(int32_t tacticId, int32_t id) { Show(tacticId, LevelOf(_ownTeam.Value().get(), tacticId), id); }

// Uses the level carried by the match info, so the own team is not consulted.
void TacticCardWI::Set(const proto::matchcalc::TacticPhaseTeamInfo& info) { Show(info.id(), info.level(), info.id()); }

// Stores the ids before touching the display, because UpdateHighlight at the end compares the new
// id. Each part of the card is optional. An id unknown to the catalogue still gets its name and
// level, but no icon and no phase.
void TacticCardWI::Show(int32_t tacticId, int32_t level, int32_t id) {
  auto catalogue = _algorithmSettings.Value();
  const rules::TacticConfig* t = CatalogueTactic(catalogue.get(), tacticId);
  _assignedId = id;
  _assignedTacticId = tacticId;
  level_ = level;
  if (Image* icon = _tacticIcon.get()) {
    // Without the catalogue's record there is no aspect to show: no picture rather than an empty one.
    icon->object().SetActive(t != nullptr);
    if (t) icon->SetSprite("Match/MatchUI/Atlas[Ico_Aspect_" + proto::TextName(t->boostAspect) + "]");
  }
  // An unknown tactic passes an empty list, so the strip is not left with the phase of the tactic
  // shown before.
  if (AspectPhaseWI* strip = _spikeIcon.get()) {
    std::vector<proto::MetaPhase> phases;
    if (t) phases.push_back(t->metaPhase);
    strip->Set(phases);
  }
  if (Label* l = _tacticName.get()) l->SetTerm("Object/Tactic/" + std::to_string(tacticId) + "/Name");
  if (Label* l = _tacticBoost.get()) l->SetText("+" + std::to_string(level) + "%");
  UpdateHighlight();
}

// The test of _assignedId is needed because two empty optionals compare equal: without it, a card
// that was never set would light up while nothing is selected. It tests presence, not the number,
// so slot 0 works like the others.
void TacticCardWI::UpdateHighlight() {
  Object* h = _highlight.get();
  if (!h) return;
  if (_mode == ClickMode::Menu) h->SetActive(_assignedId && _selectedSlot.Value() == _assignedId);
  if (_mode == ClickMode::Selection) h->SetActive(_assignedId && _selectedChosenTactic.Value() == _assignedId);
}

void TacticCardWI::OnClick() {
  TacticSystem* system = _tacticSystem.get();
  if (!system || !_assignedId) return;
  if (_mode == ClickMode::Selection) system->SelectChosenTactic(*_assignedId);
  // In the menu _assignedId is the slot, so the mid card showing tactic 12 calls
  // SelectMenuTactic(12, 1).
  if (_mode == ClickMode::Menu && _assignedTacticId) system->SelectMenuTactic(*_assignedTacticId, *_assignedId);
}

// ---- lane card ------------------------------------------------------------------------------------------------------

void LaneCardWI::Describe(Fields& f) {
  f("_selectedMenuLane", _selectedMenuLane)("_selectedChosenLane", _selectedChosenLane)("_tacticSystem", _tacticSystem)(
      "_laneDisplay", _laneDisplay)("_laneName", _laneName)("_highlight", _highlight)("_mode", _mode);
  f.Op("OnClick", &LaneCardWI::OnClick);
}

// As with the tactic card, the mode decides which selection marks the card.
void LaneCardWI::Setup() {
  if (_mode == ClickMode::Menu) Subscribe(_selectedMenuLane, &LaneCardWI::UpdateHighlight);
  if (_mode == ClickMode::Selection) Subscribe(_selectedChosenLane, &LaneCardWI::UpdateHighlight);
}

// LANE_TOP gives the sprite "Ico_Position_Top" and the term "Object/PriorityLane/Top/Short". The
// lane is stored first, since UpdateHighlight compares it.
void LaneCardWI::Set(Lane lane) {
  _assignedLane = lane;
  if (Image* img = _laneDisplay.get())
    img->SetSprite("Champions/Role/Atlas[Ico_Position_" + tactics::LaneName(lane) + "]");
  if (Label* name = _laneName.get()) name->SetTerm("Object/PriorityLane/" + tactics::LaneName(lane) + "/Short");
  UpdateHighlight();
}

// An unset card must stay dark while no lane is selected, hence the test before comparing two
// optionals.
void LaneCardWI::UpdateHighlight() {
  Object* h = _highlight.get();
  if (!h) return;
  if (_mode == ClickMode::Menu) h->SetActive(_assignedLane && _selectedMenuLane.Value() == _assignedLane);
  if (_mode == ClickMode::Selection) h->SetActive(_assignedLane && _selectedChosenLane.Value() == _assignedLane);
}

// Either mode only moves selections; the temporary lane changes when TacticSystem::ChooseLane
// runs. The menu call also clears the tactic selection.
void LaneCardWI::OnClick() {
  TacticSystem* system = _tacticSystem.get();
  if (!system || !_assignedLane) return;
  if (_mode == ClickMode::Selection) system->SelectChosenLane(*_assignedLane);
  if (_mode == ClickMode::Menu) system->SelectMenuLane(*_assignedLane);
}

// ---- menu -----------------------------------------------------------------------------------------------------------

void TacticSelectWI::Describe(Fields& f) {
  // Both menu selections lead to one handler, because which group is visible depends on the two
  // together.
  Follow(f, "_priorityLane", _priorityLane, &TacticSelectWI::OnPriorityLaneChanged);
  Follow(f, "_selectedMenuLane", _selectedMenuLane, &TacticSelectWI::OnMenuSelectionChanged);
  Follow(f, "_selectedMenuTactic", _selectedMenuTactic, &TacticSelectWI::OnMenuSelectionChanged);
  Follow(f, "_tempLane", _tempLane, &TacticSelectWI::OnTempLaneChanged);
  Follow(f, "_tempTacticSetup", _tempTacticSetup, &TacticSelectWI::OnTempSetupChanged);
  Follow(f, "_tacticSetup", _tacticSetup, &TacticSelectWI::OnSavedSetupChanged);
  f("_algorithmSettings", _algorithmSettings);
  f("_menuLaneCard", _menuLaneCard)("_menuTacticCardEarly", _menuTacticCardEarly)(
      "_menuTacticCardMid", _menuTacticCardMid)("_menuTacticCardLate", _menuTacticCardLate)("_noElements", _noElements)(
      "_tacticElements", _tacticElements)("_laneElements", _laneElements);
}

void TacticSelectWI::OnSavedSetupChanged() {
  // Shown where no edit is open (the set-up screen's summary); an open edit keeps showing itself.
  auto shown = _tempTacticSetup.Value();
  if (!shown) shown = _tacticSetup.Value();
  if (shown) ShowSetup(*shown);
}

// Without a saved lane this changes nothing, even during an edit; OnTempLaneChanged draws an
// edited lane on its own.
void TacticSelectWI::OnPriorityLaneChanged() {
  auto saved = _priorityLane.Value();
  if (!saved) return;
  // A saved state may arrive while an edit is open: what is shown stays the edit, which is what saving sends.
  auto temp = _tempLane.Value();
  if (LaneCardWI* card = _menuLaneCard.get()) card->Set(temp ? *temp : *saved);
  // The tactic cards follow the same rule as the lane card: the temporary set-up if there is one,
  // else the saved one.
  auto tempSetup = _tempTacticSetup.Value();
  auto shown = tempSetup ? tempSetup : _tacticSetup.Value();
  if (shown) ShowSetup(*shown);
}

// An emptied temporary lane leaves the card as it is.
void TacticSelectWI::OnTempLaneChanged() {
  auto temp = _tempLane.Value();
  if (!temp) return;
  if (LaneCardWI* card = _menuLaneCard.get()) card->Set(*temp);
}

// Runs when the modal opens with a fresh copy, and again when ChooseTactic announces its edit in
// place.
void TacticSelectWI::OnTempSetupChanged() {
  if (auto temp = _tempTacticSetup.Value()) ShowSetup(*temp);
}

// The slot index picks the phase and also becomes the card's id, which is what a click reports and
// the highlight compares. A phase without an entry leaves its card unchanged.
void TacticSelectWI::ShowSetup(const model::TacticSetup& setup) {
  TacticCardWI* cards[3] = {_menuTacticCardEarly.get(), _menuTacticCardMid.get(), _menuTacticCardLate.get()};
  for (int slot = 0; slot < 3; ++slot) {
    auto entry = tactics::EntryOf(&setup, tactics::PhaseOfSlot(slot));
    if (cards[slot] && entry) cards[slot]->Set(entry->tacticId, slot);
  }
}

// TacticSystem clears one selection before it sets the other, so normally a single group is
// visible. With both empty, as after ChooseTactic, the no-selection group shows.
void TacticSelectWI::OnMenuSelectionChanged() {
  bool lane = _selectedMenuLane.Value().has_value();
  bool tactic = _selectedMenuTactic.Value().has_value();
  SetGroup(_noElements.get(), !lane && !tactic);
  SetGroup(_laneElements.get(), lane);
  SetGroup(_tacticElements.get(), tactic);
}

// ---- tactic list ----------------------------------------------------------------------------------------------------

void TacticSelectorWI::Describe(Fields& f) {
  f("_selectedChosenTactic", _selectedChosenTactic)
      .Required("_tacticSystem", _tacticSystem)("_tacticCard", _tacticCard)("_chooseButton", _chooseButton)(
          "_untrainedHint", _untrainedHint);
  f.Op("OnTacticSelected", &TacticSelectorWI::OnTacticSelected).Op("OnTacticChosen", &TacticSelectorWI::OnTacticChosen);
}

// In the list the card is matched by tactic id, so the id is passed twice. It is also kept here
// for TacticSelectionWI to compare with the highlighted tactic.
void TacticSelectorWI::Set(int32_t tacticId) {
  assignedTacticId = tacticId;
  if (TacticCardWI* card = _tacticCard.get()) card->Set(tacticId, tacticId);
}

void TacticSelectorWI::OnTacticSelected() {
  if (assignedTacticId) _tacticSystem->SelectChosenTactic(*assignedTacticId);
}

// A highlighted entry shows either the button or the hint, the others neither: level 3 gives the
// button, level 0 the hint. An entry without a card has no level to ask for and counts as trained.
void TacticSelectorWI::ShowChoice(bool highlighted) {
  TacticCardWI* card = _tacticCard.get();
  bool trained = !card || card->Level() > 0;
  if (Object* button = _chooseButton.get()) button->SetActive(highlighted && trained);
  if (Object* hint = _untrainedHint.get()) hint->SetActive(highlighted && !trained);
}

// Chooses the globally highlighted tactic, not this entry's own id. The two agree as long as the
// button is shown only on the highlighted entry, which ShowChoice takes care of.
void TacticSelectorWI::OnTacticChosen() { _tacticSystem->ChooseTactic(); }

void TacticSelectionWI::Describe(Fields& f) {
  Follow(f, "_selectedMenuSlot", _selectedMenuSlot, &TacticSelectionWI::OnMenuSlotChanged);
  Follow(f, "_selectedChosenTactic", _selectedChosenTactic, &TacticSelectionWI::OnChosenTacticChanged);
  f("_algorithmSettings", _algorithmSettings);
  f("_selectedMenuTactic", _selectedMenuTactic);
  f("_tacticSelectors", _tacticSelectors)("_darkOverlay", _darkOverlay);
}

// Fills the entries, in catalogue order, with the tactics whose phase is that of the selected
// slot. Slot 2, for example, lists the tactics marked META_PHASE_LATE.
void TacticSelectionWI::OnMenuSlotChanged() {
  // Relies on SelectMenuTactic setting the tactic before the slot. When a lane is selected or a
  // choice is made, the menu tactic is empty and the list stays as it was.
  if (!_selectedMenuTactic.Value()) return;
  auto slot = _selectedMenuSlot.Value();
  // No slot becomes -1, which maps to the unspecified phase.
  proto::MetaPhase meta = tactics::MetaPhaseOfSlot(slot.value_or(-1));
  auto catalogue = _algorithmSettings.Value();
  if (!catalogue) return;
  size_t next = 0;
  for (const rules::TacticConfig& t : catalogue->AllTacticConfigs()) {
    if (t.metaPhase != meta) continue;
    if (next >= _tacticSelectors.size()) {
      // More tactics than entries: the list shows the first ones rather than writing past its end.
      log::Warn("TacticSelectionWI: more tactics of phase " + proto::TextName(meta) + " than selectors");
      break;
    }
    // A missing entry still uses up its position, so the tactics after it keep their places.
    if (TacticSelectorWI* s = _tacticSelectors[next].get()) s->Set(t.id);
    ++next;
  }
  // The entries now hold other tactics, so the highlight has to be worked out again even though
  // the highlighted id may not have changed.
  OnChosenTacticChanged();
}

// Shows the choice on the matching entry, withdraws it from the others, and brings the match to
// the front. An empty highlight leaves the list as it is.
void TacticSelectionWI::OnChosenTacticChanged() {
  auto chosen = _selectedChosenTactic.Value();
  if (!chosen) return;
  for (auto& handle : _tacticSelectors) {
    TacticSelectorWI* s = handle.get();
    if (!s) continue;
    // `chosen` has a value here, so an entry that was never given a tactic cannot match.
    bool isChosen = s->assignedTacticId == chosen;
    s->ShowChoice(isChosen);
    if (!isChosen) continue;
    Object& o = s->object();
    Object* parent = o.Parent();
    if (!parent) continue;
    // Later siblings are drawn over earlier ones, so the last index puts the entry in front.
    o.SetSiblingIndex(static_cast<int>(parent->ChildCount()) - 1);
    Object* overlay = _darkOverlay.get();
    // Sibling positions only mean something under one parent, so an overlay elsewhere stays where
    // it is. With five children, the overlay moves to 4 and pushes the entry to 3; moving the
    // entry back to 4 leaves the overlay at 3, dimming the rest but not the entry.
    if (overlay && overlay->Parent() == parent) {
      overlay->SetSiblingIndex(static_cast<int>(parent->ChildCount()) - 1);
      o.SetSiblingIndex(static_cast<int>(parent->ChildCount()) - 1);  // the overlay directly below it
    }
  }
}

// ---- tactic info ----------------------------------------------------------------------------------------------------

void TacticInfoWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings);
  Follow(f, "_selectedChosenTactic", _selectedChosenTactic, &TacticInfoWI::OnChosenTacticChanged);
  f("_ownTeam", _ownTeam)("_tacticName", _tacticName)("_tacticDescription", _tacticDescription)(
      "_tacticLevel", _tacticLevel)("_tacticLevelParams", _tacticLevelParams)("_tacticCard", _tacticCard)("_champions",
                                                                                                          _champions);
}

// Fills the panel from the highlighted tactic's id, its level in the own team, and the catalogue.
// When the highlight is cleared, the last tactic stays on display.
void TacticInfoWI::OnChosenTacticChanged() {
  auto chosen = _selectedChosenTactic.Value();
  if (!chosen) return;
  int32_t t = *chosen;
  if (TacticCardWI* card = _tacticCard.get()) card->Set(t, -1);
  std::string id = std::to_string(t);
  if (Label* l = _tacticName.get()) l->SetTerm("Object/Tactic/" + id + "/Name");
  if (Label* l = _tacticDescription.get()) l->SetTerm("Object/Tactic/" + id + "/Desc");
  int32_t level = LevelOf(_ownTeam.Value().get(), t);
  // The level reaches the text by two routes: as the LEVEL parameter of the params component, and
  // already inserted in the label's translation below.
  if (LocalizationParams* p = _tacticLevelParams.get()) p->SetParameterValue("LEVEL", std::to_string(level));
  if (Label* l = _tacticLevel.get())
    l->SetText(LocaUtils::GetTranslationWithParam("Popup/TacticDetail/TacticLevel", "LEVEL", std::to_string(level)));
  auto catalogue = _algorithmSettings.Value();
  const rules::TacticConfig* config = CatalogueTactic(catalogue.get(), t);
  // These pointers go into the catalogue's champions and hold only while the local `catalogue`
  // reference lives. Without a record for the tactic the list stays empty and the pictures are
  // hidden.
  std::vector<const rules::Champion*> champions;
  if (config)
    for (const rules::Champion& c : catalogue->AllChampions())
      if (c.aspect == config->boostAspect) champions.push_back(&c);
  // With three matching champions and five pictures, 0 to 2 are filled and 3 and 4 hidden.
  // Champions beyond the number of pictures are left out.
  for (size_t i = 0; i < _champions.size(); ++i) {
    Image* img = _champions[i].get();
    if (!img) continue;
    // The picture's parent is switched where it has one, so that no empty frame remains around a
    // hidden picture.
    Object* slot = img->object().Parent();
    bool shown = i < champions.size();
    if (shown) img->SetSprite("Match/MatchWorld/Atlas[Map_Champ_" + std::to_string(champions[i]->id) + "]");
    (slot ? slot : &img->object())->SetActive(shown);
  }
}

// ---- lane list ------------------------------------------------------------------------------------------------------

std::string LaneDisplayWI::GetLaneName(Lane lane) {
  // Differs from tactics::LaneName for the bottom lane only. Sprite names and terms in this code
  // are built with the short "Bot", so this form does not fit there.
  return lane == proto::matchcalc::LANE_BOT ? "Bottom" : tactics::LaneName(lane);
}

void LaneDisplayWI::Describe(Fields& f) {
  f("_laneName", _laneName)("_activeState", _activeState)("_gradient", _gradient)("_icon", _icon)(
      "_tacticSystem", _tacticSystem)("_assignedLane", _assignedLane);
  f.Op("OnLaneChosen", &LaneDisplayWI::OnLaneChosen);
}

// Draws the display for a lane as highlighted or not; LaneSelectionWI calls it on each entry
// whenever another lane is highlighted.
void LaneDisplayWI::Set(Lane lane, bool active) {
  _assignedLane = lane;
  std::string name = tactics::LaneName(lane);
  if (Object* o = _activeState.get()) o->SetActive(active);
  if (TolvaGradient* g = _gradient.get())
    g->ChangeGradient(active ? GradientStyles::PlaySelectionCardHighlighted : GradientStyles::Panel1, false);
  if (Image* img = _icon.get()) img->SetSprite("Champions/Role/Atlas[Ico_Position_" + name + "]");
  if (Label* l = _laneName.get()) l->SetTerm("Object/PriorityLane/" + name + "/Short");
}

void LaneDisplayWI::OnLaneChosen() {
  TacticSystem* system = _tacticSystem.get();
  if (!system || !_assignedLane) return;
  // Must come before ChooseLane, which takes its lane from the highlighted variable and would
  // otherwise apply the previous highlight. One tap thus both highlights the lane and writes it to
  // the temporary choice.
  system->SelectChosenLane(*_assignedLane);
  system->ChooseLane();
}

void LaneSelectorWI::Describe(Fields& f) {
  f("_selectedChosenLane", _selectedChosenLane)("_tacticSystem", _tacticSystem)("_laneDisplay", _laneDisplay)(
      "_assignedLane", _assignedLane);
}

void LaneSelectorWI::Set(Lane lane) {
  _assignedLane = lane;
  // Records the lane without drawing, so a tap already knows its lane. The drawing is done by
  // LaneSelectionWI::OnChosenLaneChanged.
  if (LaneDisplayWI* d = _laneDisplay.get()) d->_assignedLane = lane;
}

void LaneSelectorWI::SetForeground(bool active) {
  // In front: drawn over its siblings (and a list's overlay among them) and the first of them to take a tap.
  // A canvas of its own would be drawn over the whole screen, and stay there once the modal has gone.
  foreground_ = active;
  Object* parent = object().Parent();
  // Leaving the foreground moves nothing: the next entry brought to the front passes this one.
  if (active && parent) object().SetSiblingIndex(static_cast<int>(parent->ChildCount()) - 1);
}

void LaneSelectionWI::Describe(Fields& f) {
  f("_selectedChosenLane", _selectedChosenLane)("_selectedMenuTactic", _selectedMenuTactic)("_laneSelectors",
                                                                                            _laneSelectors);
}

// Hands out the lanes before subscribing, because OnChosenLaneChanged skips entries that have
// none. The bound of 3 is the length of kLanes; further entries stay without a lane.
void LaneSelectionWI::Setup() {
  for (size_t i = 0; i < _laneSelectors.size() && i < 3; ++i)
    if (LaneSelectorWI* s = _laneSelectors[i].get()) s->Set(kLanes[i]);
  Subscribe(_selectedChosenLane, &LaneSelectionWI::OnChosenLaneChanged);
  Subscribe(_selectedMenuTactic, &LaneSelectionWI::OnMenuTacticChanged);
}

// Redraws each entry that has a lane, so the previous one loses its highlight in the same pass.
// Moving an entry to the front is harmless to the loop, which walks the handles and not the
// parent's children.
void LaneSelectionWI::OnChosenLaneChanged() {
  auto chosen = _selectedChosenLane.Value();
  if (!chosen) return;
  for (auto& handle : _laneSelectors) {
    LaneSelectorWI* s = handle.get();
    if (!s || !s->_assignedLane) continue;
    bool active = s->_assignedLane == chosen;
    if (LaneDisplayWI* d = s->_laneDisplay.get()) d->Set(*s->_assignedLane, active);
    s->SetForeground(active);
  }
}

// Passes the event on only when a tactic is selected, not when that selection is cleared.
void LaneSelectionWI::OnMenuTacticChanged() {
  if (!_selectedMenuTactic.Value()) return;
  for (auto& handle : _laneSelectors)
    if (LaneSelectorWI* s = handle.get()) s->OnSelectedMenuTacticChanged();
}

void LaneInfoWI::Describe(Fields& f) {
  Follow(f, "_selectedChosenLane", _selectedChosenLane, &LaneInfoWI::OnChosenLaneChanged);
  f("_laneName", _laneName)("_laneDescription", _laneDescription)("_laneCard", _laneCard);
}

// For LANE_MID the terms are "Object/PriorityLane/Mid/Title" and "Object/PriorityLane/Mid/Desc".
// With no lane highlighted the last texts remain.
void LaneInfoWI::OnChosenLaneChanged() {
  auto lane = _selectedChosenLane.Value();
  if (!lane) return;
  if (LaneCardWI* card = _laneCard.get()) card->Set(*lane);
  std::string name = tactics::LaneName(*lane);
  if (Label* l = _laneName.get()) l->SetTerm("Object/PriorityLane/" + name + "/Title");
  if (Label* l = _laneDescription.get()) l->SetTerm("Object/PriorityLane/" + name + "/Desc");
}

// ---- phase-button form ----------------------------------------------------------------------------------------------

void TacticsButtonWI::Describe(Fields& f) {
  f("_ownTeam", _ownTeam)("_nameLoca", _nameLoca)("_levelParamsManager", _levelParamsManager)(
      "_attribute1Loca", _attribute1Loca)("_attribute2Loca", _attribute2Loca)("_attribute1Number", _attribute1Number)(
      "_attribute2Number", _attribute2Number)("_tacticIcon", _tacticIcon)("_selectionBorder", _selectionBorder)(
      "_attributeFormat", _attributeFormat)("OnTacticSelected", onTacticSelected);
  f.Op("OnClick", &TacticsButtonWI::OnClick);
}

// Stores the tactic before the early return, so a click and the selection border use the new one,
// or none, even when the labels cannot be filled. `c` gives the id, and `w`, which may be null,
// only the attributes.
void TacticsButtonWI::SetTactic(model::Ptr<model::TacticConfig> c, model::Ptr<model::TacticConfigV3> w) {
  _tactic = std::move(c);
  auto team = _ownTeam.Value();
  if (!_tactic || !team) return;
  int32_t level = LevelOf(team.get(), _tactic->tacticId);
  std::string id = std::to_string(_tactic->tacticId);
  if (LocalizationParams* p = _levelParamsManager.get()) p->SetParameterValue("LEVEL", std::to_string(level));
  if (Label* l = _nameLoca.get())
    l->SetText(LocaUtils::GetTranslationWithParam("Object/Tactic/" + id + "/Name", "LEVEL", std::to_string(level)));
  std::vector<std::string> attributes;
  if (w && w->testStats)
    for (const std::string& s : *w->testStats) {
      // Each name is converted in its own try block, so an unknown one is logged and skipped and
      // the next takes its place on the labels.
      try {
        auto type = model::PlayerAttributeExtensions::FromShortString(s);
        attributes.push_back("Object/Attribute/Short/" +
                             model::PlayerAttributeExtensions::ToCapitalizedLongString(type));
      } catch (const std::exception& e) {
        log::Warn(std::string("TacticsButtonWI: ") + e.what());
      }
    }
  Label* locas[2] = {_attribute1Loca.get(), _attribute2Loca.get()};
  Label* numbers[2] = {_attribute1Number.get(), _attribute2Number.get()};
  for (int i = 0; i < 2; ++i) {
    // Only the first two attributes fit. With one attribute, the second label gets an empty term
    // instead of keeping that of an earlier tactic.
    if (locas[i])
      locas[i]->SetTerm(static_cast<size_t>(i) < attributes.size() ? attributes[static_cast<size_t>(i)] : "");
    if (numbers[i]) numbers[i]->SetText(Format(_attributeFormat, std::to_string(level)));
  }
  if (Image* icon = _tacticIcon.get()) icon->SetSprite("Tactics/Atlas[Ico_Tactics_" + id + "]");
}

void TacticsButtonWI::SelectedTacticChanged(const model::Ptr<model::TacticConfig>& c) {
  // Compares ids, not pointers, so separate records of one tactic match. A null on either side
  // removes the border.
  if (Object* border = _selectionBorder.get()) border->SetActive(c && _tactic && c->tacticId == _tactic->tacticId);
}

void TacticsButtonWI::OnClick() {
  // The owning widget's callback runs before the scene event, so listeners of that event find the
  // selection already updated. The tactic passed may be null.
  if (OnTacticSelected) OnTacticSelected(_tactic);
  onTacticSelected.Invoke();
}

void TacticsSetupWI::Describe(Fields& f) {
  Follow(f, "_tacticSetup", _tacticSetup, &TacticsSetupWI::OnSetupChanged);
  f("_gameConfigData", _gameConfigData)
      .Required("_openTacticSelect", _openTacticSelect)("_earlyTacticsButton", _earlyTacticsButton)(
          "_midTacticsButton", _midTacticsButton)("_lateTacticsButton", _lateTacticsButton);
}

void TacticsSetupWI::OnCreate() {
  // The callbacks keep a bare `this`, so the buttons must not be clicked once this widget is gone.
  for (auto* b : {_earlyTacticsButton.get(), _midTacticsButton.get(), _lateTacticsButton.get()})
    if (b) b->OnTacticSelected = [this](const model::Ptr<model::TacticConfig>& t) { OnButtonSelected(t); };
}

// Looks up two records for each slot's tactic id: the plain one and the first V3 one with the same
// id, which supplies the attributes.
void TacticsSetupWI::OnSetupChanged() {
  auto setup = _tacticSetup.Value();
  if (!setup) return;
  auto config = _gameConfigData.Value();
  TacticsButtonWI* buttons[3] = {_earlyTacticsButton.get(), _midTacticsButton.get(), _lateTacticsButton.get()};
  for (int slot = 0; slot < 3; ++slot) {
    auto entry = tactics::EntryOf(setup.get(), tactics::PhaseOfSlot(slot));
    model::Ptr<model::TacticConfig> c;
    model::Ptr<model::TacticConfigV3> w;
    if (entry && config) {
      c = config->GetTacticConfigById(entry->tacticId);
      if (config->tacticsV3)
        for (const auto& v : *config->tacticsV3)
          if (v && v->tacticId == entry->tacticId) {
            w = v;
            break;
          }
    }
    // Called even when no entry or configuration was found: the button then holds no tactic, and
    // OnButtonSelected ignores its click.
    if (buttons[slot]) buttons[slot]->SetTactic(c, w);
  }
}

// A button passes only its tactic, so the phase is found by asking the tactic itself, from early
// to late, and the first valid phase is opened. The event carries the order index, the form in
// which TacticsSelectionWI reads its phase.
void TacticsSetupWI::OnButtonSelected(const model::Ptr<model::TacticConfig>& tactic) {
  if (!tactic) return;
  for (const model::MatchPhase* p : {&model::MatchPhase::EARLY1, &model::MatchPhase::MID1, &model::MatchPhase::LATE1})
    if (tactic->IsValidPhase(p)) return _openTacticSelect->Invoke(p->OrderIndex());
}

void TacticsSelectionWI::Describe(Fields& f) {
  f("_gameConfigData", _gameConfigData)("_ownTeam", _ownTeam)
      .Required("_api", _api)
      .Required("_showInfoboxEvent", _showInfoboxEvent);
  Follow(f, "_matchPhase", _matchPhase, &TacticsSelectionWI::OnPhaseChanged);
  f("_widgets", _widgets)("_headerTitleParams", _headerTitleParams)("_selectedTitle", _selectedTitle)(
      "_selectedDescription", _selectedDescription);
  f.Op("ConfirmSelection", &TacticsSelectionWI::ConfirmSelection)
      .Op("ShowSelectedTacticDetails", &TacticsSelectionWI::ShowSelectedTacticDetails);
}

void TacticsSelectionWI::OnCreate() {
  for (auto& h : _widgets)
    if (TacticsButtonWI* b = h.get())
      b->OnTacticSelected = [this](const model::Ptr<model::TacticConfig>& t) { SetSelectedTactic(t); };
}

std::string TacticsSelectionWI::ScalingTerm(int32_t k) {
  // Tested from the latest stage down, since an index that reaches LATE1 also reaches MID1. MID1's
  // own index gives "Screen/TeamSetup/Tactics/Scaling/Mid", and an index below it gives "Early".
  const char* stage = k >= model::MatchPhase::LATE1.OrderIndex()  ? "Late"
                      : k >= model::MatchPhase::MID1.OrderIndex() ? "Mid"
                                                                  : "Early";
  return std::string("Screen/TeamSetup/Tactics/Scaling/") + stage;
}

// Rebuilds the list for the phase: collects the allowed tactics in configuration order, hands them
// to the buttons, then selects what the team has now.
void TacticsSelectionWI::OnPhaseChanged() {
  auto k = _matchPhase.Value();
  if (!k) return;
  const model::MatchPhase* phase = model::MatchPhase::FromOrderIndex(*k);
  auto config = _gameConfigData.Value();
  std::vector<model::Ptr<model::TacticConfig>> allowed;
  if (config && config->tactics)
    for (const auto& t : *config->tactics) {
      if (!t) continue;
      auto phases = t->GetMatchPhases();
      // This compares addresses, so GetMatchPhases and FromOrderIndex have to hand out the same
      // shared phase objects.
      if (std::find(phases.begin(), phases.end(), phase) != phases.end()) allowed.push_back(t);
    }
  // With four allowed tactics and six buttons, the last two are hidden; tactics beyond the number
  // of buttons are not shown.
  for (size_t i = 0; i < _widgets.size(); ++i) {
    TacticsButtonWI* b = _widgets[i].get();
    if (!b) continue;
    bool has = i < allowed.size();
    b->object().SetActive(has);
    if (!has) continue;
    model::Ptr<model::TacticConfigV3> w;
    // `config` needs no test here: a button only gets this far when `allowed` has an entry for it,
    // and that takes a configuration.
    if (config->tacticsV3)
      for (const auto& v : *config->tacticsV3)
        if (v && v->tacticId == allowed[i]->tacticId) {
          w = v;
          break;
        }
    b->SetTactic(allowed[i], w);
  }
  model::Ptr<model::TacticConfig> selected;
  auto team = _ownTeam.Value();
  if (team && config)
    if (auto entry = team->GetTacticConfigOfPhase(phase)) selected = config->GetTacticConfigById(entry->tacticId);
  // Comes after the buttons got their tactics, because the border compares against the tactic a
  // button holds. Without a team entry for the phase this clears the earlier selection.
  SetSelectedTactic(selected);
  if (LocalizationParams* p = _headerTitleParams.get()) {
    p->SetParameterValue("PHASE", ScalingTerm(*k), true);
    p->OnLocalize();
  }
}

// Null means no selection: borders vanish, both labels are hidden, and neither confirming nor the
// details do anything until a tactic is picked.
void TacticsSelectionWI::SetSelectedTactic(const model::Ptr<model::TacticConfig>& tactic) {
  tacticSelected = tactic;
  for (auto& h : _widgets)
    if (TacticsButtonWI* b = h.get()) b->SelectedTacticChanged(tactic);
  Label* labels[2] = {_selectedTitle.get(), _selectedDescription.get()};
  for (Label* l : labels)
    if (l) l->object().SetActive(tactic != nullptr);
  if (!tactic) return;
  std::string id = std::to_string(tactic->tacticId);
  if (labels[0]) labels[0]->SetTerm("Object/Tactic/" + id + "/Name");
  if (labels[1]) labels[1]->SetTerm("Object/Tactic/" + id + "/Desc");
}

// Combines the selected tactic with the phase current at the moment of the click; a missing tactic
// or phase sends nothing.
void TacticsSelectionWI::ConfirmSelection() {
  auto k = _matchPhase.Value();
  if (!tacticSelected || !k) return;
  model::TacticPhaseSetup entry;
  entry.tacticId = tacticSelected->tacticId;
  entry.SetMatchPhase(model::MatchPhase::FromOrderIndex(*k));
  // Nothing awaits this task, so it is kept in a member.
  confirming_ = Confirm(std::move(entry));
}

// Takes the entry by value, so the coroutine has its own copy after ConfirmSelection has returned.
Task<void> TacticsSelectionWI::Confirm(model::TacticPhaseSetup entry) {
  auto request = std::make_shared<backend::SetupTacticRequest>(entry);
  try {
    co_await send(_api, request);
  } catch (const std::exception& e) {
    // A failure ends here, as no caller waits for it. The selection on screen is not rolled back.
    log::Warn(std::string("TacticsSelectionWI: the tactic was not taken: ") + e.what());
  }
}

// Opens the infobox with the general tactic title and the tactic's own "/Info" text, a different
// term from the "/Desc" shown beside the list.
void TacticsSelectionWI::ShowSelectedTacticDetails() {
  if (!tacticSelected) return;
  auto config = std::make_shared<model::InfoboxConfig>();
  config->titleLoca = "Modal/Info/Tactic/Title";
  config->contentLoca = "Object/Tactic/" + std::to_string(tacticSelected->tacticId) + "/Info";
  config->source = static_cast<int32_t>(SourceScreen::TacticsSelection);
  _showInfoboxEvent->Invoke(config);
}

TOLVA_COMPONENT(TacticCardWI);
TOLVA_COMPONENT(LaneCardWI);
TOLVA_COMPONENT(TacticSelectWI);
TOLVA_COMPONENT(TacticSelectorWI);
TOLVA_COMPONENT(TacticSelectionWI);
TOLVA_COMPONENT(TacticInfoWI);
TOLVA_COMPONENT(LaneDisplayWI);
TOLVA_COMPONENT(LaneSelectorWI);
TOLVA_COMPONENT(LaneSelectionWI);
TOLVA_COMPONENT(LaneInfoWI);
TOLVA_COMPONENT(TacticsButtonWI);
TOLVA_COMPONENT(TacticsSetupWI);
TOLVA_COMPONENT(TacticsSelectionWI);

}  // namespace tolva
