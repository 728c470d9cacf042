/*
 * Explains one of a champion's five plays at a time. PlayDetailsWI::Set caches the five plays and
 * an index, and FillPlayData pushes the play at that index into the header, the strip, the two
 * chance entries and the outcome entries. Next and Previous only move the index and redraw from
 * the cache, so a catalogue change shows after the next Set. A play without a phase list is
 * treated as the power play by the header and the strip. PlayDataFromContext stands apart and
 * reads the play context stack.
 */
#include "match/prep/champions/play_details.h"

namespace tolva {

namespace mc = proto::matchcalc;

// ---- header -----------------------------------------------------------------------------------------------------

void PlayDetailsHeaderWI::Describe(Fields& f) {
  f.Required("_title", _title).Required("_powerPlayIcon", _powerPlayIcon);
  f.Required("_roleIcon1", _roleIcon1).Required("_roleIcon2", _roleIcon2);
}

void PlayDetailsHeaderWI::Set(bool hasPowerPlay, proto::Role role1, proto::Role role2) {
  _powerPlayIcon->SetActive(hasPowerPlay);
  for (auto [icon, role] : {std::pair{_roleIcon1.get(), role1}, std::pair{_roleIcon2.get(), role2}}) {
    bool shown = role != proto::ROLE_UNSPECIFIED;
    // The icon's parent is switched, not the icon itself, so an icon that had been hidden comes
    // back together with its holder.
    if (Object* holder = icon->object().Parent()) holder->SetActive(shown);
    if (shown) icon->SetSprite("Champions/Role/Atlas[Ico_Position_" + proto::TextName(role) + "]");
  }
  _title->SetTerm(hasPowerPlay ? "Popup/PlayDetails/Title/PowerPlay" : "Popup/PlayDetails/Title/StandardPlay");
}

// ---- a slot of the strip ----------------------------------------------------------------------------------------

void PlayDetailsPlayListPlayWI::Describe(Fields& f) {
  f.Required("_border", _border).Required("_champion", _champion).Required("_darken", _darken);
}

void PlayDetailsPlayListPlayWI::Set(const ChampionRef& champion, const PlayDataRef& play,
                                    const std::optional<std::vector<proto::MetaPhase>>& phases, PlayState state,
                                    bool unavailable) {
  object().SetActive(champion && play);
  // Only the champion is tested, because the lines below dereference it but not the play; a slot
  // without a play is still painted while it is hidden.
  if (!champion) return;
  _champion->SetSprite("Match/MatchWorld/Atlas[Map_Champ_" + std::to_string(static_cast<int>(champion->id)) + "]");
  _champion->greyed = unavailable;
  // greyed is written as a plain field, so the redraw is asked for by hand.
  _champion->object().MarkDrawDirty();
  // Silver for a standard play, gold for the power play (the one without a phase list).
  _border->SetColor(phases ? Color{0.58f, 0.63f, 0.78f, 1} : Color{1, 0.77f, 0.24f, 1});
  // An unavailable play is darkened even when it is selected; the scale below depends on the
  // selection alone.
  _darken->SetActive(state == PlayState::Unselected || unavailable);
  float scale = state == PlayState::Selected ? 1.38f : 1.f;
  object().EditTransform().scale = {scale, scale, 1};
}

// ---- the lines of one outcome -----------------------------------------------------------------------------------

void PlayEffectEntryWI::Describe(Fields& f) {
  f("_entries", _entries)("_entriesParams", _entriesParams)("_championCard", _championCard)("_emptyState", _emptyState);
  f("_diceRollOutcome", _diceRollOutcome);
}

void PlayEffectEntryWI::Set(const ChampionRef& champion, const PlayDataRef& play,
                            const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay) {
  if (play) FillList(_diceRollOutcome, *play);
  if (ChampionDetailsPlayCardWI* card = _championCard.get()) card->Set(champion, play, phases, isPowerplay);
}

namespace {
std::string RoleTerm(proto::Role role) { return "Match/PlayConsequence/Role/" + proto::TextName(role); }
std::string RolesTerm(const std::vector<proto::Role>& roles) {
  // Exactly one role gives that role's own term, and a list of another length gives the shared All
  // term, so front() is not reached on an empty list.
  return roles.size() == 1 ? RoleTerm(roles.front()) : "Match/PlayConsequence/Role/All";
}
template <class V>
const V* At(const rules::PerOutcome<V>& map, mc::DiceRollOutcome outcome) {
  // Null means that the play has no entry for this outcome. Callers therefore test the pointer
  // first and the value after it.
  return map.Find(outcome);
}
}  // namespace

int PlayEffectEntryWI::FillList(mc::DiceRollOutcome outcome, const rules::PlayData& p) {
  // A line needs both a text and its parameters, so the shorter list sets the limit: six texts
  // with five parameter sets give five lines.
  size_t lines = std::min(_entries.size(), _entriesParams.size());
  // Everything is hidden first, so a play with fewer lines does not leave texts of the previous
  // play on screen.
  for (auto& e : _entries)
    if (Localize* l = e.get()) l->object().SetActive(false);
  size_t n = 0;
  // The order of the calls below is the priority, since a line that comes when the slots are used
  // up is dropped. Parameters are set before the term and OnLocalize runs last, so the text is
  // built with this line's values. isTerm covers the whole set of parameters and tells whether the
  // values are themselves terms to translate.
  auto line = [&](const std::string& term, std::vector<std::pair<std::string, std::string>> params, bool isTerm) {
    if (n >= lines) return;
    for (auto& [name, value] : params) _entriesParams[n]->SetParameterValue(name, value, isTerm);
    _entries[n]->object().SetActive(true);
    _entries[n]->SetTerm(term);
    _entriesParams[n]->OnLocalize();
    ++n;
  };

  // The key runs phase, play name, outcome, side. A manual text takes the first slot but does not
  // replace the derived lines that follow.
  std::string manual = "Match/PlayConsequence/Manual/" + proto::TextName(p.metaPhase) + "/" + proto::TextName(p.name) +
                       "/" + proto::TextName(outcome) + "/" + proto::TextName(p.side);
  if (Loca::Current().HasTerm(manual)) line(manual, {}, false);

  // The number is shown without its sign because the term already tells the direction: 2 gives
  // TeamIniPenalty with 2, and -2 gives TeamIniBonus with 2. Zero gives no line.
  if (const int* ini = At(p.teamInitiativeBonus, outcome); ini && *ini != 0)
    // The texts carry the sign: a value above 0 plays later (a penalty), below 0 earlier.
    line(*ini > 0 ? "Match/PlayConsequence/Blue/TeamIniPenalty" : "Match/PlayConsequence/Blue/TeamIniBonus",
         {{"INT_VALUE", std::to_string(std::abs(*ini))}}, false);
  // Three things can be absent here: the outcome's entry, the optional in it, or the text itself.
  // GROUP and ROLE get the same term, so a translation can use either placeholder.
  if (const auto* focus = At(p.offenseFocus, outcome); focus && *focus && !(*focus)->empty()) {
    std::string group = "Match/PlayConsequence/OffenseGroup/" + **focus;
    line("Match/PlayConsequence/Blue/OffenseFocus", {{"GROUP", group}, {"ROLE", group}}, true);
  }
  if (const auto* focus = At(p.defenseFocus, outcome); focus && *focus && !(*focus)->empty()) {
    std::string group = "Match/PlayConsequence/DefenseGroup/" + **focus;
    line("Match/PlayConsequence/Blue/DefenseFocus", {{"GROUP", group}, {"ROLE", group}}, true);
  }
  // The data names only the role, so the amount of 1 is fixed here.
  if (const proto::Role* role = At(p.levelupBonusRole, outcome); role && *role != proto::ROLE_UNSPECIFIED)
    line("Match/PlayConsequence/Blue/LevelBonus", {{"ROLE", RoleTerm(*role)}, {"INT_VALUE", "1"}}, true);
  if (const auto* roles = At(p.levelupDelayRole, outcome); roles && !roles->empty())
    line("Match/PlayConsequence/Blue/LevelDelay", {{"ROLE", RolesTerm(*roles)}}, true);
  if (const auto* delay = At(p.roamDelay, outcome); delay && *delay)
    line("Match/PlayConsequence/Blue/RoamDelay", {{"ROLE", RolesTerm((*delay)->roles)}}, true);
  if (const auto* delay = At(p.opponentRoamDelay, outcome); delay && *delay)
    line("Match/PlayConsequence/Blue/EnemyRoamDelay", {{"ROLE", RolesTerm((*delay)->roles)}}, true);
  // The flag is tested as well as its presence, because an entry may say false outright.
  if (const bool* b = At(p.selfSurprised, outcome); b && *b)
    line("Match/PlayConsequence/Blue/SelfSurprised", {}, false);
  if (const bool* b = At(p.opponentSurprised, outcome); b && *b)
    line("Match/PlayConsequence/Blue/EnemySurprised", {}, false);
  if (const bool* b = At(p.fullHeal, outcome); b && *b) line("Match/PlayConsequence/Blue/FullHeal", {}, false);
  // n also counts a manual text, so a play with nothing but that does not show the empty state.
  if (Object* empty = _emptyState.get()) empty->SetActive(n == 0);
  return static_cast<int>(n);
}

// ---- the modal's body -------------------------------------------------------------------------------------------

void PlayDetailsWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_selectedChampion", _selectedChampion);
  f.Required("_aspectInfo", _aspectInfo).Required("_initiativeInfo", _initiativeInfo);
  f("_effectEntries", _effectEntries)("_playSlots", _playSlots).Required("_header", _header);
  f.Required("_playName", _playName).Required("_playDescription", _playDescription);
  f.Required("_playDescriptionParams", _playDescriptionParams);
  f.Op("Set", &PlayDetailsWI::Set).Op("Next", &PlayDetailsWI::Next).Op("Previous", &PlayDetailsWI::Previous);
}

void PlayDetailsWI::Set(std::optional<int32_t> index) {
  auto settings = _algorithmSettings.Value();
  auto champion = _selectedChampion.Value();
  // Leaves the earlier play, index and cache untouched when something is missing.
  if (!index || !settings || !champion) return;
  _champion = champion;
  _cachedPlays = ChampionPlays::FivePlays(settings, *champion);
  // An index outside the strip lands on its nearest end: -1 becomes 0 and 7 becomes 4. This keeps
  // the array access in FillPlayData within bounds.
  _currentIndex = std::clamp(*index, 0, 4);
  FillPlayData();
}

void PlayDetailsWI::Next() {
  _currentIndex = (_currentIndex + 1) % 5;
  FillPlayData();
}

void PlayDetailsWI::Previous() {
  // Adding 4 steps back by one without going negative: 0 becomes 4 and 3 becomes 2. With -1
  // instead, index 0 would give -1, as % keeps the sign in C++.
  _currentIndex = (_currentIndex + 4) % 5;
  FillPlayData();
}

void PlayDetailsWI::FillPlayData() {
  // Next or Previous can be called before a Set has succeeded, when there is no champion and the
  // cache is empty.
  if (!_champion) return;
  const ChampionPlay& current = _cachedPlays[_currentIndex];
  // The chance and outcome entries learn of the power play from its place in the middle of the
  // five, while the header goes by the missing phase list.
  bool powerPlay = _currentIndex == 2;
  _header->Set(!current.phases, _champion->preferredRoles[0], _champion->preferredRoles[1]);
  for (size_t i = 0; i < _playSlots.size() && i < _cachedPlays.size(); ++i)
    if (auto* slot = _playSlots[i].get())
      slot->Set(_champion, _cachedPlays[i].play, _cachedPlays[i].phases,
                static_cast<int32_t>(i) == _currentIndex ? PlayDetailsPlayListPlayWI::PlayState::Selected
                                                         : PlayDetailsPlayListPlayWI::PlayState::Unselected,
                false);
  // Tested after the header and the strip are drawn, so both follow the index onto an empty slot
  // too.
  if (!current.play) {
    // A champion without this play (an empty power-play slot): nothing to explain.
    _playName->SetTerm("");
    _playDescription->SetTerm("");
    return;
  }
  _aspectInfo->Set(_champion, current.play, current.phases, powerPlay);
  _initiativeInfo->Set(_champion, current.play, current.phases, powerPlay);
  for (auto& e : _effectEntries)
    if (auto* entry = e.get()) entry->Set(_champion, current.play, current.phases, powerPlay);
  std::string name = proto::TextName(current.play->name);
  // Set before the description's term, so that the text is resolved with this champion's name.
  _playDescriptionParams->SetParameterValue("CHAMPION", _champion->name.value_or(""));
  _playName->SetTerm("Match/Play/" + name + "/Name");
  _playDescription->SetTerm("Match/Play/" + name + "/Desc");
}

model::Ptr<rules::PlayData> PlayDataFromContext::Compute() {
  auto stack = _playDataContextStack.Value();
  // The top of the stack is the front element, not the back.
  return stack && !stack->empty() ? stack->front() : nullptr;
}

TOLVA_COMPONENT(PlayDetailsHeaderWI);
TOLVA_COMPONENT(PlayDetailsPlayListPlayWI);
TOLVA_COMPONENT(PlayEffectEntryWI);
TOLVA_COMPONENT(PlayDetailsWI);
TOLVA_ASSET(PlayDataFromContext);
TOLVA_PAYLOAD_REGISTER_VARIABLES(PlayData);

}  // namespace tolva
