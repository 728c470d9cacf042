/*
 * Fills the small player widgets and turns a tap on a card into the event that opens the player
 * details. A lineup slot resolves its player from a team reference and hands player and team to
 * the card's Set, which stores the pair; the border colour and the tap later read what was stored.
 * A tap may first wait for a seen request and builds its pages after that wait. The proficiency
 * list sorts a player's proficiencies and gives its small slots one each, or null. The helpers in
 * player_cards pick roles, parse champion numbers and compare types for these widgets.
 */
#include "match/prep/players/player_cards.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/sort.h"
#include "engine/services/format.h"

namespace tolva {

// ---- pages of the player details ---------------------------------------------------------------------------------

int32_t player_pages::IndexOfPlayer(const std::vector<OpenPlayerDetailsArgs::ArgsData>& data, int32_t playerId) {
  // The first match wins, and entries without a player are passed over before an id is read. With
  // ids 7, 9, 9 a search for 9 gives 1.
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].player && data[i].player->playerId == playerId) return static_cast<int32_t>(i);
  // PagesOfTeam passes -1 on as currentDataIndex, and PlayerDetailsWI::Set refuses a negative
  // index, so a player missing from the pages does not lead to somebody else's page.
  return -1;
}

OpenPlayerDetailsArgs player_pages::PagesOfTeam(const model::Ptr<model::Team>& team, int32_t playerId,
                                                PlayerScoutedSource source) {
  OpenPlayerDetailsArgs args;
  args.data = OpenPlayerDetailsUtils::GetOtherPlayersFromTeam(team, true, false);
  // The index is a position in this very list, so the list must be filled first and not reordered
  // afterwards.
  args.currentDataIndex = IndexOfPlayer(args.data, playerId);
  args.source = source;
  return args;
}

// ---- helpers -----------------------------------------------------------------------------------------------------

bool player_cards::IsOfType(const model::PlayerProficiency& proficiency, const model::PlayerProficiencyType& type) {
  // Types are compared by address, not by content: only the shared objects such as
  // PlayerProficiencyType::CHAMPION match, a copy of one would not.
  return proficiency.GetProficiencyType() == &type;
}

// std::stoi stops at the first character that is not a digit, so the count of characters it used
// is compared with the length. "12" uses 2 of 2 and gives 12; "12a" uses 2 of 3 and is refused.
int32_t player_cards::ChampionNumber(const model::PlayerProficiency& proficiency) {
  const std::string text = proficiency.specifier.value_or("");
  size_t used = 0;
  int32_t number = 0;
  try {
    number = std::stoi(text, &used, 10);
  } catch (const std::exception&) {
    // Text without digits and a number too large for int both end here, so callers meet a single
    // exception type for a bad specifier.
    used = 0;
  }
  if (used == 0 || used != text.size())
    throw std::invalid_argument("champion proficiency \"" + text + "\" is not a decimal number");
  return number;
}

proto::Role player_cards::ShownRole(const model::Player& player) {
  // A reserve has no current role, so its card falls back to the role it is proficient in instead
  // of showing none.
  proto::Role role = player.GetCurrentRole();
  return role != proto::ROLE_UNSPECIFIED ? role : player.GetProficiencyRole();
}

// ---- stat bar ----------------------------------------------------------------------------------------------------

void TeamStatsDisplayWI::Describe(Fields& f) {
  f.Required("_icon", _icon).Required("_colorConfig", _colorConfig);
  f.Required("_fillImage", _fillImage).Required("_backgroundImage", _backgroundImage);
}

void TeamStatsDisplayWI::Set(float value, const std::string& iconAddress) {
  // Infinity becomes 0 here as well as NaN. Finite values are not clamped, so callers scale to the
  // range 0 to 1 themselves.
  if (!std::isfinite(value)) value = 0;
  _fillImage->SetFillAmount(value);
  // The bands are looked up on a scale of 100: a value of 0.45 asks for the entry of 45.
  const TeamStatsColorValues::Entry& entry = _colorConfig->EntryFor(value * 100);
  _fillImage->SetColor(entry.colorFill);
  _backgroundImage->SetColor(entry.colorBackground);
  _icon->Set(iconAddress);
}

// ---- player card -------------------------------------------------------------------------------------------------

void PlayerCardWI::Describe(Fields& f) {
  f("_ownTeam", _ownTeam)("_opponentTeamContext", _opponentTeamContext);
  f("_ownTeamBorderColor", _ownTeamBorderColor)("_opponentTeamBorderColor", _opponentTeamBorderColor);
  f("_neutralBorderColor", _neutralBorderColor);
  f.Required("_setupSystem", _setupSystem).Required("_portrait", _portrait);
  f("_condition", _condition)("_playBonus", _playBonus).Required("_role", _role);
  f("_cta", _cta).Required("_playerName", _playerName).Required("_playerPower", _playerPower);
  f("_roleText", _roleText).Required("_teamBorder", _teamBorder);
  f.Required("_filledState", _filledState).Required("_emptyState", _emptyState);
  f.Required("_openPlayerDetailsEvent", _openPlayerDetailsEvent)("_analyticsSource", _analyticsSource);
  f("_useCTA", _useCTA)("_colorReservesBorder", _colorReservesBorder)("_keepOriginalColor", _keepOriginalColor);
  f.Op("OnClick", &PlayerCardWI::OnClick);
}

void PlayerCardWI::Set(model::Ptr<model::Player> player, model::Ptr<model::Team> team, bool greyedOut) {
  // The pair is stored before the check for an empty card, so setting a null player also forgets
  // the earlier one and a later tap opens nothing.
  _player = std::move(player);
  _team = std::move(team);
  const bool filled = _player && _team;
  _filledState->SetActive(filled);
  _emptyState->SetActive(!filled);
  if (!filled) {
    // An empty card hides the marker whatever _useCTA says; a filled card touches it only with
    // _useCTA set.
    if (Object* cta = _cta.get()) cta->SetActive(false);
    return;
  }
  const model::Player& p = *_player;
  const model::StatModMap* mods = _team->StatMods().get();
  if (p.profilePicture) _portrait->Set(p.profilePicture, _team->branding, false, greyedOut);
  // A player with neither a role nor a role proficiency shows no role icon.
  const proto::Role role = player_cards::ShownRole(p);
  _role->Set(role == proto::ROLE_UNSPECIFIED ? "" : "Champions/Role/Atlas[Ico_Position_" + proto::TextName(role) + "]");
  // Condition and play bonus are whole percentages. A condition of 85 goes to the bar as 0.85,
  // which multiplies it by 100 again to choose its colours.
  if (TeamStatsDisplayWI* condition = _condition.get())
    condition->Set(static_cast<float>(p.condition) / 100.f, "Icons/Atlas[Ico_Condition]");
  if (TeamStatsDisplayWI* playBonus = _playBonus.get())
    playBonus->Set(static_cast<float>(p.playBonus) / 100.f, "Icons/Atlas[Ico_PlayerBonus]");
  _playerName->SetText(p.name.value_or(""));
  _playerPower->SetText("<sprite name=AttackPower> " + std::to_string(p.GetPowerLevel(mods, true)));
  // The text names the proficiency role while the icon prefers the current one, so the two differ
  // for a player lined up in another role.
  if (Localize* roleText = _roleText.get())
    roleText->SetTerm("Object/PlayerRole/Short/" + proto::TextName(p.GetProficiencyRole()));
  if (Object* cta = _cta.get(); cta && _useCTA) cta->SetActive(!p.seen);
  // BorderColor reads the stored player and team without checking them, so it may run only past
  // the early return above.
  _teamBorder->SetColor(BorderColor());
}

// The order of the tests decides. Keeping the original colour beats everything, then reserves stay
// neutral unless _colorReservesBorder is set, and the own team is compared before the opponent, so
// it wins if both references hold the same team.
Color PlayerCardWI::BorderColor() const {
  if (_keepOriginalColor) return _neutralBorderColor;
  if (!_colorReservesBorder && _player->GetCurrentRole() == proto::ROLE_UNSPECIFIED) return _neutralBorderColor;
  if (auto own = _ownTeam.Value(); own && own->teamId == _team->teamId) return _ownTeamBorderColor;
  if (auto opponent = _opponentTeamContext.Value(); opponent && opponent->teamId == _team->teamId)
    return _opponentTeamBorderColor;
  return _neutralBorderColor;
}

// The running task is kept in the card, because nobody awaits it and a local one would end with
// this call.
void PlayerCardWI::OnClick() { clicking_ = ClickAndReport(); }

Task<void> PlayerCardWI::ClickAndReport() {
  try {
    co_await OnClickAsync();
  } catch (const TaskCancelled&) {
    // Cancellation is caught ahead of the general handler and passed on, so that it is not logged
    // as a failed opening.
    throw;
  } catch (const std::exception& e) {
    // The API client has shown the failure already; the details stay closed.
    log::Warn(std::string("PlayerCardWI: the player details did not open: ") + e.what());
  }
}

Task<void> PlayerCardWI::OnClickAsync() {
  // Everything the click needs is taken now; an empty card opens nothing.
  model::Ptr<model::Player> player = _player;
  // Local pointers keep both objects alive across the wait below, during which Set may give the
  // card another pair.
  model::Ptr<model::Team> team = _team;
  if (!player || !team) co_return;
  const int32_t playerId = player->playerId;
  // Only an unseen player on a card with the marker costs a request; otherwise the details open
  // without waiting. If the request throws, the coroutine ends before the event and ClickAndReport
  // logs it.
  if (!player->seen && _useCTA) {
    // A member coroutine: it never resumes once the card is gone.
    co_await _setupSystem->PlayerSeen(playerId);
    if (Object* cta = _cta.get()) cta->SetActive(false);
    // The screen may have closed meanwhile: a card no longer shown opens nothing.
    if (!object().ActiveInHierarchy()) co_return;
    // The answer's game state may have given the card a new team record: the pages come from what it shows now.
    if (_team) team = _team;
  }
  // The page is found by id: the team's player objects may not be those the click began with.
  _openPlayerDetailsEvent->Invoke(player_pages::PagesOfTeam(team, playerId, _analyticsSource));
}

// ---- lineup slot card --------------------------------------------------------------------------------------------

void PlayerCardStandaloneWI::Describe(Fields& f) {
  Follow(f, "_team", _team, &PlayerCardStandaloneWI::Show);
  f.Required("_playerCard", _playerCard)("_role", _role)("_reserveSlot", _reserveSlot);
}

model::Ptr<model::Player> PlayerCardStandaloneWI::SlotPlayer() const {
  model::Ptr<model::Team> team = _team.Value();
  if (!team) return nullptr;
  // ROLE_UNSPECIFIED doubles as the mark of a reserve slot, so _reserveSlot counts only when no
  // role is set.
  if (!IsReservePlayer()) return team->GetPlayerByRole(_role);
  if (!team->players || _reserveSlot < 0) return nullptr;
  std::vector<model::Ptr<model::Player>> reserves = team->GetReservePlayers();
  // With three reserves, slot 2 gives the last one and slot 3 gives null, which the card shows as
  // empty.
  return static_cast<size_t>(_reserveSlot) < reserves.size() ? reserves[_reserveSlot] : nullptr;
}

void PlayerCardStandaloneWI::Show() {
  model::Ptr<model::Team> team = _team.Value();
  // Without a team the card keeps what it showed. A team with nobody in the slot does reach Set,
  // with a null player, and empties the card.
  if (!team) return;
  _playerCard->Set(SlotPlayer(), team, false);
}

// ---- small proficiency list --------------------------------------------------------------------------------------

void PlayerProficiencySmallWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings);
  f.Required("_championIcon", _championIcon).Required("_championClassIcon", _championClassIcon);
}

void PlayerProficiencySmallWI::Set(const model::Ptr<model::PlayerProficiency>& proficiency) {
  // At most one of the two addresses gets filled, and both are set at the end, so a reused slot
  // loses the icon of its previous proficiency.
  std::string champion, championClass;
  if (proficiency && player_cards::IsOfType(*proficiency, model::PlayerProficiencyType::CHAMPION)) {
    auto catalogue = _algorithmSettings.Value();
    // The number is parsed outside the try: a malformed specifier throws out to the caller, while
    // a well-formed number unknown to the catalogue is caught below.
    const int32_t number = player_cards::ChampionNumber(*proficiency);
    try {
      if (catalogue) {
        const rules::Champion& c = catalogue->GetChampion(static_cast<rules::ChampionId>(number));
        champion = "Match/MatchWorld/Atlas[Map_Champ_" + std::to_string(static_cast<int>(c.id)) + "]";
      }
    } catch (const rules::CatalogueKeyError&) {
      // A champion the catalogue does not hold shows as an empty slot.
    }
  } else if (proficiency) {
    // Any type other than CHAMPION is read as a class here, which holds for the list because
    // Ordered drops the roles.
    proto::ChampionClass c = model::EnumStringConvertUtil::ChampionClassFromString(proficiency->specifier);
    championClass = "Champions/Class/Atlas[Ico_Class_" + text::AsciiUpper(proto::TextName(c)) + "]";
  }
  _championIcon->Set(champion);
  _championClassIcon->Set(championClass);
}

void PlayerProficiencyListSmallWI::Describe(Fields& f) { f("_playerProficiencySmallWIs", _playerProficiencySmallWIs); }

std::vector<model::Ptr<model::PlayerProficiency>> PlayerProficiencyListSmallWI::Ordered(const model::Player& player) {
  using model::PlayerProficiencyType;
  // The key is a pair compared left to right: 0 for classes and 1 for the rest, then the champion
  // number. Champion 12, a class, champion 3 come out as the class, 3, 12; compared as text, 12
  // would precede 3.
  std::vector<std::pair<std::pair<int, int32_t>, model::Ptr<model::PlayerProficiency>>> keyed;
  if (player.proficiencies)
    for (const auto& p : *player.proficiencies) {
      if (!p || player_cards::IsOfType(*p, PlayerProficiencyType::ROLE)) continue;
      const bool isClass = player_cards::IsOfType(*p, PlayerProficiencyType::CLASS);
      const bool isChampion = player_cards::IsOfType(*p, PlayerProficiencyType::CHAMPION);
      // Only champions are parsed, as other specifiers need not be numbers and would throw. The
      // rest get 0.
      keyed.push_back({{isClass ? 0 : 1, isChampion ? player_cards::ChampionNumber(*p) : 0}, p});
    }
  // All classes share the key (0, 0), so a stable sort is what keeps them in the player's own
  // order.
  StableSort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<model::Ptr<model::PlayerProficiency>> out;
  for (auto& [key, p] : keyed) out.push_back(p);
  return out;
}

void PlayerProficiencyListSmallWI::Set(const model::Ptr<model::Player>& player) {
  if (!player) return;
  std::vector<model::Ptr<model::PlayerProficiency>> items = Ordered(*player);
  // The loop runs over the slots, not the items: with three slots and two proficiencies the third
  // is cleared and hidden, and proficiencies beyond the last slot are not shown.
  for (size_t i = 0; i < _playerProficiencySmallWIs.size(); ++i) {
    PlayerProficiencySmallWI* slot = _playerProficiencySmallWIs[i].get();
    if (!slot) continue;
    const bool has = i < items.size();
    slot->Set(has ? items[i] : nullptr);
    slot->object().SetActive(has);
  }
}

TOLVA_COMPONENT(TeamStatsDisplayWI);
TOLVA_COMPONENT(PlayerCardWI);
TOLVA_COMPONENT(PlayerCardStandaloneWI);
TOLVA_COMPONENT(PlayerProficiencySmallWI);
TOLVA_COMPONENT(PlayerProficiencyListSmallWI);

}  // namespace tolva
