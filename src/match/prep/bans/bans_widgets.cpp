/*
 * Turns the ban set-up, the filters, the highlight and the selected slot into what the bans modal
 * shows, and passes taps on as events or calls to BansSystem. The modal asks GetChampionsSorted
 * for the champions that pass, hands them to the grid, which pads them and gives each cell its
 * champion. A changed set-up rebuilds the grid at once, while filter changes only raise a flag
 * that LateUpdate turns into one rebuild. Slot and highlight are not written by the widgets: they
 * raise events and react when the variables change. The modal also pushes a player and opponent
 * context during set-up, which has to be popped when it is disabled.
 */
#include "match/prep/bans/bans_widgets.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/sort.h"
#include "engine/scene/object.h"
#include "framework/engine_ext.h"

namespace tolva {

namespace bans {

// The role side is left out because ClearAllFilters sets it to Red: counted, it would make a
// cleared filter look active.
bool Filters::AnyOn() const {
  auto on = [](const auto& list) { return list && !list->empty(); };
  return on(strengths) || on(roles) || on(classes) || on(aspects) || on(powerSpikes);
}

// The key by which ZipChampions orders its groups. An unlisted class gets -1 and so comes before
// Tank in each round.
int ChampionClassToSortOrder(proto::ChampionClass championClass) {
  switch (championClass) {
    case proto::CHAMPION_CLASS_TANK: return 1;
    case proto::CHAMPION_CLASS_MAGE: return 2;
    case proto::CHAMPION_CLASS_ASSASSIN: return 3;
    case proto::CHAMPION_CLASS_MARKSMAN: return 4;
    case proto::CHAMPION_CLASS_SPECIALIST: return 5;
    default: return -1;
  }
}

// Tanks {T1, T2, T3} and mages {M1} give T1, M1, T2, T3: a group that has run out is skipped. No
// group may be empty, since the sort reads the first champion of each for its class;
// GetChampionsSorted creates a group only when it has a champion to put in.
ChampionList ZipChampions(const std::vector<ChampionList>& classGroups) {
  std::vector<const ChampionList*> ordered;
  // Pointers into the argument, so sorting moves no lists.
  for (const auto& g : classGroups) ordered.push_back(&g);
  StableSort(ordered, [](const ChampionList* a, const ChampionList* b) {
    return ChampionClassToSortOrder(a->front()->championClass) < ChampionClassToSortOrder(b->front()->championClass);
  });
  size_t n = 0;
  // The longest group sets the number of rounds.
  for (const auto* g : ordered) n = std::max(n, g->size());
  ChampionList out;
  for (size_t i = 0; i < n; ++i)
    for (const auto* g : ordered)
      if (i < g->size()) out.push_back((*g)[i]);
  return out;
}

namespace {
/// Passes when the filter is empty, else when it holds the option.
template <class T>
bool Passes(const Options<T>& filter, const T& option) {
  // A missing list counts as empty, so a filter that was never set hides nothing.
  return !filter || filter->empty() || IsOptionFiltered(filter, option);
}
/// Passes when the filter is empty, else when it holds any of the options.
template <class T>
bool PassesAny(const Options<T>& filter, const std::vector<T>& options) {
  if (!filter || filter->empty()) return true;
  // One shared option is enough. A champion without options fails as soon as the filter is on.
  return std::any_of(options.begin(), options.end(), [&](const T& o) { return IsOptionFiltered(filter, o); });
}
}  // namespace

// Options within one filter are alternatives, while the filters must all pass. Take mage 5 and
// tank 9 with the lower power spike and mage 2 with the higher one. Sorted they are 5, 9, 2; the
// groups are {5, 2} and {9}; zipped with the tank first they are 9, 5, 2; reversed the result is
// 2, 5, 9. The champion that leads the zipped order thus ends up last, in the bottom line of the
// grid, while PadFront puts the gaps at the top.
ChampionList GetChampionsSorted(const rules::IAlgorithmSettings& catalogue, const Filters& filters,
                                const model::Team* ownTeam, const model::Team* opponentTeam) {
  // Only the role filter depends on this side; the strength filter is given both teams. Any side
  // but Blue or Red, or none, leaves no team.
  const model::Team* rolesTeam = filters.roleSide == proto::SIDE_BLUE  ? ownTeam
                                 : filters.roleSide == proto::SIDE_RED ? opponentTeam
                                                                       : nullptr;
  // Worked out once before the loop: with a filter off, the proficiency look-ups are skipped for
  // the whole catalogue.
  bool strengthOn = filters.strengths && !filters.strengths->empty();
  bool rolesOn = filters.roles && !filters.roles->empty();
  ChampionList kept;
  for (const auto& c : catalogue.AllChampions()) {
    if (strengthOn && !PassesAny(filters.strengths, ChampionExtensions::GetProficiencySides(&c, ownTeam, opponentTeam)))
      continue;
    if (rolesOn && !PassesAny(filters.roles, ChampionExtensions::GetProficiencyRoles(&c, rolesTeam))) continue;
    if (!Passes(filters.classes, c.championClass) || !Passes(filters.aspects, c.aspect) ||
        !Passes(filters.powerSpikes, c.powerSpike))
      continue;
    // Each kept champion is a copy of its own, so the grid's entries stay valid when the catalogue
    // is replaced.
    kept.push_back(std::make_shared<rules::Champion>(c));
  }
  // Power spikes compare by their enum value, and the id breaks ties, which keeps the order
  // independent of the catalogue's.
  StableSort(kept, [](const auto& a, const auto& b) {
    if (a->powerSpike != b->powerSpike) return a->powerSpike < b->powerSpike;
    return a->id < b->id;
  });
  std::vector<ChampionList> groups;
  // Holds positions, not references, because the vector of groups may move its elements as it
  // grows.
  std::map<proto::ChampionClass, size_t> groupOf;
  for (const auto& c : kept) {
    // For a new class the stored position is the current size, which is where the group added next
    // lands; for a known class emplace leaves the old position in place.
    auto [it, added] = groupOf.emplace(c->championClass, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(c);
  }
  if (groups.empty()) return {};
  ChampionList zipped = ZipChampions(groups);
  // Must come after zipping: reversing the groups beforehand would also change which champions
  // share a round.
  std::reverse(zipped.begin(), zipped.end());
  return zipped;
}

// Seven champions in 4 columns leave a remainder of 3, so one empty entry goes in front and the
// length is 8. Eight champions, or none, get no padding.
ChampionList PadFront(ChampionList champions, int columns) {
  // A column count of 0 or less becomes 1, which keeps the remainder below from dividing by zero.
  int c = std::max(columns, 1);
  int r = static_cast<int>(champions.size()) % c;
  if (r != 0) champions.insert(champions.begin(), c - r, nullptr);
  return champions;
}

}  // namespace bans

// ---- ban slot -------------------------------------------------------------------------------------------------

void ChampionSlotButtonWI::Describe(Fields& f) {
  DescribeSlot(f);
  f.Required("_championWI", _championWI)("_selectedChampionBanSlot", _selectedChampionBanSlot)("_banSetup", _banSetup)(
      "_algorithmSettings", _algorithmSettings);
  f.Required("_selectChampionBanSlot", _selectChampionBanSlot);
  f.Op("SelectSlot", &ChampionSlotButtonWI::SelectSlot);
}

void ChampionSlotButtonWI::Setup() {
  SlotButtonWI::Setup();
  Subscribe(_banSetup, &ChampionSlotButtonWI::UpdateChampion);
}

void ChampionSlotButtonWI::UpdateChampion() {
  auto setup = _banSetup.Value();
  auto catalogue = _algorithmSettings.Value();
  // Until both have arrived the card stays as it is.
  if (!setup || !catalogue) return;
  // An empty slot (0), a slot the set-up has not got and an id the catalogue lacks all show the empty card.
  int32_t id = setup->bans && _slot >= 0 && _slot < static_cast<int>(setup->bans->size()) ? (*setup->bans)[_slot] : 0;
  _championWI->Set(ChampionExtensions::Find(catalogue.get(), id), nullptr, nullptr, false, false);
}

void ChampionSlotButtonWI::SelectSlot() {
  // Only the event is raised; the selected look follows once the variable has changed.
  _selectChampionBanSlot->Invoke(IsSelectedSlot() ? std::nullopt : std::optional<int32_t>(_slot));
}

// ---- grid cell ------------------------------------------------------------------------------------------------

void ChampionSelectionButtonWI::Describe(Fields& f) {
  f.Required("_championWI", _championWI)
      .Required("_banButton", _banButton)
      .Required("_overlay", _overlay)
      .Required("_highlightedOverlay", _highlightedOverlay);
  // A new highlight reaches every cell this way, so the cell that loses it updates itself as well.
  Follow(f, "_highlightedChampionIdInBansModal", _highlightedChampionIdInBansModal,
         &ChampionSelectionButtonWI::HighlightedChampionIdChanged);
  // Bound but not followed: a changed set-up makes the modal rebuild the grid, and the grid then
  // calls BanSetupChanged on its cells.
  f("_banSetup", _banSetup).Required("_highlightChampionIdInBansModal", _highlightChampionIdInBansModal);
  f.Op("Highlight", &ChampionSelectionButtonWI::Highlight);
}

bool ChampionSelectionButtonWI::IsHighlighted() {
  // With no highlight the variable is empty and equals no id, so the result is false.
  return _champion && _highlightedChampionIdInBansModal.Value() == static_cast<int32_t>(_champion->id);
}

// There are three looks. Without a highlight, the ban button and both overlays are off. With
// champion 12 highlighted, cell 12 shows its ban button and the highlighted overlay, and cell 7
// shows the plain overlay. A padding cell shows none of them.
void ChampionSelectionButtonWI::HighlightedChampionIdChanged() {
  bool highlighted = IsHighlighted();
  _banButton->object().SetActive(highlighted);
  _overlay->SetActive(_champion && _highlightedChampionIdInBansModal.Value() && !highlighted);
  _highlightedOverlay->SetActive(_champion && highlighted);
}

// Called whenever the grid fills a cell, so it sets every part of the look instead of relying on
// what the cell showed before.
void ChampionSelectionButtonWI::BanSetupChanged(model::Ptr<rules::Champion> champion) {
  _champion = std::move(champion);
  // A padding cell keeps its place in the grid but hides all its parts; the card is switched on
  // again below when a champion comes in.
  if (!_champion) {
    _championWI->object().SetActive(false);
    _banButton->object().SetActive(false);
    _overlay->SetActive(false);
    _highlightedOverlay->SetActive(false);
    return;
  }
  _championWI->object().SetActive(true);
  _championWI->Set(_champion, nullptr, nullptr, true, false);
  // The highlight may be unchanged while the cell's champion is new, so the comparison has to be
  // made again here.
  HighlightedChampionIdChanged();
  auto setup = _banSetup.Value();
  bool banned =
      setup && setup->bans &&
      std::find(setup->bans->begin(), setup->bans->end(), static_cast<int32_t>(_champion->id)) != setup->bans->end();
  // The button of a banned champion can still appear with the highlight but takes no tap. This is
  // what keeps a champion out of a second slot, as BanHighlightedChampion does not look for
  // duplicates.
  _banButton->SetInteractable(!banned);
}

void ChampionSelectionButtonWI::Highlight() {
  // An empty cell takes the other branch and clears the highlight.
  if (!IsHighlighted() && _champion)
    _highlightChampionIdInBansModal->Invoke(static_cast<int32_t>(_champion->id));
  else
    _highlightChampionIdInBansModal->Invoke(std::nullopt);
}

// ---- grid -----------------------------------------------------------------------------------------------------

void WidgetsFromBanChampions::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f.Required("_gridLayoutGroup", _gridLayoutGroup);
}

void WidgetsFromBanChampions::Set(bans::ChampionList champions) {
  // The new list is stored before OnValueChanged, because GetItems returns this member. The column
  // count is read on each call, so a changed layout takes effect with the next list.
  _champions = std::make_shared<bans::ChampionList>(bans::PadFront(std::move(champions), _gridLayoutGroup->columns));
  OnValueChanged();
}

void WidgetsFromBanChampions::SetWidget(ChampionSelectionButtonWI& cell, const model::Ptr<rules::Champion>& item,
                                        int index) {
  // Cells are named after their champion ("BanDex"), the padding in front by place ("Empty1").
  cell.object().name = item ? "Ban" + proto::TextName(item->id) : "Empty" + std::to_string(index);
  // Padding entries are passed on as null, which is how the cell knows to hide itself.
  cell.BanSetupChanged(item);
}

// ---- details panel --------------------------------------------------------------------------------------------

void ChampionBansChampionDetailsWI::Describe(Fields& f) {
  // Highlight, slot and set-up lead to the same handler, since each of them can change what
  // CurrentChampionId returns.
  Follow(f, "_highlightedChampionIdInBansModal", _highlightedChampionIdInBansModal,
         &ChampionBansChampionDetailsWI::UpdateDetails);
  Follow(f, "_selectedChampionBanSlot", _selectedChampionBanSlot, &ChampionBansChampionDetailsWI::UpdateDetails);
  Follow(f, "_banSetup", _banSetup, &ChampionBansChampionDetailsWI::UpdateDetails);
  f.Required("_championWI", _championWI)
      .Required("_subtitleText", _subtitleText)
      .Required("_flavorText", _flavorText)
      .Required("_detailsButton", _detailsButton)("_emptyState", _emptyState)(
          "_preferredRoleImages", _preferredRoleImages)("_comfortPicksBlue", _comfortPicksBlue)(
          "_comfortPicksRed", _comfortPicksRed)("_roleBlue", _roleBlue)("_roleRed", _roleRed)("_roleNone", _roleNone);
  f("_algorithmSettings", _algorithmSettings);
  f("_ownTeam", _ownTeam)("_opponentTeam", _opponentTeam)
      .Required("_championDetailsSystem", _championDetailsSystem)
      .Required("_openChampionDetailsEvent", _openChampionDetailsEvent);
  f.Op("OnClickedDetails", &ChampionBansChampionDetailsWI::OnClickedDetails);
}

// With bans {4, 0, 9} and no highlight, slot 2 gives 9, while slot 1 and slot 5 both give 0: one
// is empty, the other out of range. A highlight wins over the slot, so a candidate can be looked
// at before it replaces the current ban.
int32_t ChampionBansChampionDetailsWI::CurrentChampionId() {
  if (auto id = _highlightedChampionIdInBansModal.Value()) return *id;
  auto slot = _selectedChampionBanSlot.Value();
  auto setup = _banSetup.Value();
  if (slot && setup && setup->bans && *slot >= 0 && *slot < static_cast<int>(setup->bans->size()))
    return (*setup->bans)[*slot];
  return 0;
}

void ChampionBansChampionDetailsWI::UpdateDetails() {
  auto catalogue = _algorithmSettings.Value();
  if (!_banSetup.Value() || !catalogue) return;
  // With nothing to show (an empty slot, an id the catalogue lacks) the panel keeps its last champion.
  auto champion = ChampionExtensions::Find(catalogue.get(), CurrentChampionId());
  if (!champion) return;
  // Kept for OnClickedDetails, which falls back to it when the current id finds no champion.
  _shownChampion = champion;
  // The button goes on and the empty state off with the first champion; nothing here reverses
  // that, in line with the panel keeping its last champion.
  _detailsButton->SetActive(true);
  if (Object* empty = _emptyState.get()) empty->SetActive(false);
  _championWI->Set(champion, nullptr, nullptr, false, true);
  // The terms are built from the numeric id: champion 12 reads "Object/Champion/12/Subtitle".
  std::string id = std::to_string(static_cast<int>(champion->id));
  _subtitleText->SetTerm("Object/Champion/" + id + "/Subtitle");
  _flavorText->SetTerm("Object/Champion/" + id + "/Flavor");
  // Images and preferred roles are paired by position. With three images and two roles the third
  // image is hidden; roles beyond the last image are not shown.
  for (size_t i = 0; i < _preferredRoleImages.size(); ++i) {
    Image* image = _preferredRoleImages[i].get();
    if (!image) continue;
    // The size test comes first and guards the indexing. An unspecified role hides its image just
    // like a missing one.
    bool has = i < champion->preferredRoles.size() && champion->preferredRoles[i] != proto::ROLE_UNSPECIFIED;
    image->object().SetActive(has);
    if (has) image->SetSprite("Champions/Role/Atlas[Ico_Role_" + proto::TextName(champion->preferredRoles[i]) + "]");
  }
  // The same champion is shown against both teams: the own team in blue, the opponent in red.
  ShowComfortPicks(*champion, _ownTeam.Value().get(), _comfortPicksBlue, _roleBlue);
  ShowComfortPicks(*champion, _opponentTeam.Value().get(), _comfortPicksRed, _roleRed);
}

// Every image has a fixed role, taken from the same position in _rolesOrder, so the third one
// stands for Mid. The team's picks change only the colour: a role that has the champion as a
// comfort pick gets the team's colour, the others the faint one. The loop ends with the shorter of
// the two lists.
void ChampionBansChampionDetailsWI::ShowComfortPicks(const rules::Champion& champion, const model::Team* team,
                                                     const std::vector<Handle<Image>>& images, Color color) {
  auto roles = ChampionExtensions::GetProficiencyRoles(&champion, team);
  for (size_t i = 0; i < images.size() && i < _rolesOrder.size(); ++i) {
    Image* image = images[i].get();
    if (!image) continue;
    image->SetSprite("Champions/Role/Atlas[Ico_Role_" + proto::TextName(_rolesOrder[i]) + "]");
    bool plays = std::find(roles.begin(), roles.end(), _rolesOrder[i]) != roles.end();
    image->color = plays ? color : _roleNone;
    // The colour is written straight into the image, so the image has to be told to draw again.
    image->object().MarkDrawDirty();
  }
}

void ChampionBansChampionDetailsWI::OnClickedDetails() {
  // With neither a highlight nor a filled slot the panel keeps its last champion: the button opens that one.
  auto champion = ChampionExtensions::Find(_algorithmSettings.Value().get(), CurrentChampionId());
  if (!champion) champion = _shownChampion;
  if (!champion) return;
  _openChampionDetailsEvent->Invoke(champion);
  _championDetailsSystem->OnChampionDetailsOpened(SourceScreen::Bans, *champion);
}

// ---- modal ----------------------------------------------------------------------------------------------------

void ChampionBansModalWI::Describe(Fields& f) {
  f.Required("_widgetsFromBanChampions", _widgetsFromBanChampions)("_scrollRectOcclusion", _scrollRectOcclusion)
      .Required("_selectASlotBackground", _selectASlotBackground)
      .Required("_selectASlot", _selectASlot)
      .Required("_slotSelectedParent", _slotSelectedParent)
      .Required("_filterButtonNormal", _filterButtonNormal)
      .Required("_filterButtonActive", _filterButtonActive)
      .Required("_noResultsText", _noResultsText)("_selectedChampionBanSlot", _selectedChampionBanSlot)(
          "_banSetup", _banSetup)("_algorithmSettings", _algorithmSettings)("_ownTeam", _ownTeam)(
          "_opponentTeam", _opponentTeam)("_filteredBanChampionStrengths", _filteredBanChampionStrengths)(
          "_filteredBanChampionPlayerRolesSide", _filteredBanChampionPlayerRolesSide)(
          "_filteredBanChampionPlayerRoles", _filteredBanChampionPlayerRoles)("_filteredBanChampionClasses",
                                                                              _filteredBanChampionClasses)(
          "_filteredBanChampionAspects", _filteredBanChampionAspects)("_filteredBanChampionPowerSpikes",
                                                                      _filteredBanChampionPowerSpikes)
      .Required("_bansSystem", _bansSystem)
      .Required("_contextSystem", _contextSystem);
}

void ChampionBansModalWI::Setup() {
  InitContext();
  // LateUpdate, which carries out the rebuild after a filter change, depends on these updates;
  // OnDisable turns them off.
  WantUpdates(true);
  Subscribe(_selectedChampionBanSlot, &ChampionBansModalWI::SelectedChampionBanSlotChanged);
  Subscribe(_banSetup, &ChampionBansModalWI::BanSetupChanged);
  // The role side belongs here although it is no list: changing it changes which team's roles the
  // grid compares.
  SubscribeAll<ChampionBansModalWI>(
      {&_filteredBanChampionStrengths, &_filteredBanChampionPlayerRolesSide, &_filteredBanChampionPlayerRoles,
       &_filteredBanChampionClasses, &_filteredBanChampionAspects, &_filteredBanChampionPowerSpikes},
      &ChampionBansModalWI::FilterChanged);
  // The role side is missing from these because AnyOn does not count it.
  SubscribeAll<ChampionBansModalWI>(
      {&_selectedChampionBanSlot, &_filteredBanChampionStrengths, &_filteredBanChampionPlayerRoles,
       &_filteredBanChampionClasses, &_filteredBanChampionAspects, &_filteredBanChampionPowerSpikes},
      &ChampionBansModalWI::FilterButtonBGChanged);
}

// Gives the context a player and team from the opponent, or from the own team when there is no
// opponent. The player is the one in the top role and stays null when the team has no player list.
void ChampionBansModalWI::InitContext() {
  // A repeated set-up must not push twice, as OnDisable pops one entry of each kind.
  if (_pushedContext) return;
  auto opponent = _opponentTeam.Value();
  auto team = opponent ? opponent : _ownTeam.Value();
  model::Ptr<model::Player> top;
  if (team && team->players) top = team->GetPlayerByRole(proto::ROLE_TOP);
  _contextSystem->PushPlayerTeam(top, team, false);
  // Pushed even when there is no opponent, so that the two pops in OnDisable match.
  _contextSystem->PushOpponentTeam(opponent);
  _pushedContext = true;
}

void ChampionBansModalWI::OnDisable() {
  WidgetInterface::OnDisable();
  WantUpdates(false);
  // Pops only what the set-up pushed.
  if (!_pushedContext) return;
  // Cleared so that a second disable pops nothing and the next set-up pushes again.
  _pushedContext = false;
  _contextSystem->PopPlayerTeam();
  _contextSystem->PopOpponentTeam();
}

void ChampionBansModalWI::SelectedChampionBanSlotChanged() {
  // Each newly selected slot starts without a highlight, and the details panel falls back to the
  // champion in that slot.
  _bansSystem->ClearHighlightedChampion();
  bool selected = _selectedChampionBanSlot.Value().has_value();
  // The two hint groups and the grid's parent are opposites: exactly one side is visible and takes
  // input.
  CanvasGroupExtensions::SetVisibleAndInteractable(*_selectASlotBackground, !selected);
  CanvasGroupExtensions::SetVisibleAndInteractable(*_selectASlot, !selected);
  CanvasGroupExtensions::SetVisibleAndInteractable(*_slotSelectedParent, selected);
  // The occlusion is initialised after its parent has been made visible, and only if the scene has
  // one.
  if (selected)
    if (ScrollViewOcclusion* o = _scrollRectOcclusion.get()) o->Init(false);
}

void ChampionBansModalWI::LateUpdate(float) {
  // Filter changes of one frame rebuild the grid once.
  if (!_filterChanged) return;
  // Reset before the rebuild, so a filter change raised during it is kept for the next frame. The
  // six writes of ClearAllFilters cost a single rebuild this way.
  _filterChanged = false;
  BanSetupChanged();
}

// The values are matched by position with the members of bans::Filters: a new filter needs the
// same place in both.
bans::Filters ChampionBansModalWI::CurrentFilters() {
  return {_filteredBanChampionStrengths.Value(),   _filteredBanChampionPlayerRolesSide.Value(),
          _filteredBanChampionPlayerRoles.Value(), _filteredBanChampionClasses.Value(),
          _filteredBanChampionAspects.Value(),     _filteredBanChampionPowerSpikes.Value()};
}

// Serves both a changed set-up and, through LateUpdate, changed filters. It returns without a
// set-up or catalogue, leaving the grid as it was.
void ChampionBansModalWI::BanSetupChanged() {
  auto catalogue = _algorithmSettings.Value();
  if (!_banSetup.Value() || !catalogue) return;
  // The highlighted champion may not be in the new list, so the highlight is dropped before every
  // rebuild.
  _bansSystem->ClearHighlightedChampion();
  auto champions =
      bans::GetChampionsSorted(*catalogue, CurrentFilters(), _ownTeam.Value().get(), _opponentTeam.Value().get());
  // Read before the list is moved into the grid below. It is the unpadded list, so padding cannot
  // hide an empty result.
  _noResultsText->SetActive(champions.empty());
  _widgetsFromBanChampions->Set(std::move(champions));
}

void ChampionBansModalWI::FilterButtonBGChanged() {
  // Reads the same filters as the grid, so the button and the list cannot disagree about what
  // counts as on.
  bool on = CurrentFilters().AnyOn();
  _filterButtonActive->SetActive(on);
  _filterButtonNormal->SetActive(!on);
}

// ---- side tab -------------------------------------------------------------------------------------------------

void ClassBansFilterButtonWI::Describe(Fields& f) {
  f("_option", _option);
  // Follows the list and not its own tap, so the overlay also goes off when ClearAllFilters
  // empties the filter.
  Follow(f, "_filteredOptions", _filteredOptions, &ClassBansFilterButtonWI::FilteredOptionsChanged);
  f.Required("_bansSystem", _bansSystem)("_toggleButton", _toggleButton).Required("_selectedOverlay", _selectedOverlay);
  f.Op("Toggle", &ClassBansFilterButtonWI::Toggle);
}

void PlayerRoleBansFilterSideTabButtonWI::Describe(Fields& f) {
  f("_side", _side);
  Follow(f, "_selectedSide", _selectedSide, &PlayerRoleBansFilterSideTabButtonWI::SelectedSideChanged);
  f.Required("_bansSystem", _bansSystem).Required("_tabButton", _tabButton);
  f.Op("SelectSide", &PlayerRoleBansFilterSideTabButtonWI::SelectSide);
}

// Each tab compares the stored side with its own, so selecting one tab also deselects the other.
// With no side stored, no tab is selected.
void PlayerRoleBansFilterSideTabButtonWI::SelectedSideChanged() {
  // The tab's look only: its selection group is not told.
  if (_selectedSide.Value() == _side)
    _tabButton->SetSelected_BypassGroup();
  else
    _tabButton->SetDeselected_BypassGroup();
}

// Only concrete widgets are registered; the two filter button templates in the header have no line
// here.
TOLVA_COMPONENT(ChampionSlotButtonWI);
TOLVA_COMPONENT(ChampionSelectionButtonWI);
TOLVA_COMPONENT(WidgetsFromBanChampions);
TOLVA_COMPONENT(ChampionBansChampionDetailsWI);
TOLVA_COMPONENT(ChampionBansModalWI);
TOLVA_COMPONENT(StrengthBansFilterButtonWI);
TOLVA_COMPONENT(PlayerRoleBansFilterButtonWI);
TOLVA_COMPONENT(ClassBansFilterButtonWI);
TOLVA_COMPONENT(AspectBansFilterButtonWI);
TOLVA_COMPONENT(PowerSpikeBansFilterButtonWI);
TOLVA_COMPONENT(PlayerRoleBansFilterSideTabButtonWI);

}  // namespace tolva
