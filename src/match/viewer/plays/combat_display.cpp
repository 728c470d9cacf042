/*
 * Paints the fight of a play onto cards from its combat log. PlayerCombatWI::Set looks up who took
 * part, then fills the player cards, the lane rows, the wave and structure cards and the monster
 * cards in turn. A shown card resets its message counter, lets WriteMessages put the fighter's
 * statistics on the next free lines, adds a buff line where one applies and calls Finish to hide
 * the rest. The list of active cards is cleared while the structures are placed, so the monsters
 * have to follow them.
 */
#include "match/viewer/plays/combat_display.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/scene/registry.h"
#include "match/replay/core/entity_utils.h"
#include "match/viewer/intro/intro_common.h"

namespace tolva {

namespace plays {

using match::EntityUtils;

namespace {
// The names' colours, deep enough to read on the light sheet that the card's lines sit on.
constexpr const char* kBlueName = "<color=#1160D6>";
constexpr const char* kOtherName = "<color=#BF002C>";
}  // namespace

// The two monsters are matched by id before the side is asked, since the side test knows just two
// answers: Blue, or the colour for the rest. The result is an opening tag that the caller has to
// close.
std::string EntityColor(pm::EntityId id) {
  if (id == pm::ENTITY_ID_DRAGON) return "<color=#7F6926>";
  if (id == pm::ENTITY_ID_HYDRA) return "<color=#9929DF>";
  return EntityUtils::GetSideFromEntityId(id) == proto::SIDE_BLUE ? kBlueName : kOtherName;
}

// A term without a translation gives an empty name, yet the tags still pair up as long as
// `closing` holds the end tag.
std::string ColoredName(pm::EntityId id, const std::string& closing) {
  return EntityColor(id) + Loca::Current().Translate("Match/Entity/" + EntityUtils::Name(id)).value_or("") + closing;
}

// ColoredName closes a name with the end tag plus a comma and a space, and the last separator is
// cut afterwards. Kills of A and B first read "A, B, " between their tags and end as "A, B".
std::string KillList(const google::protobuf::RepeatedField<int>& kills) {
  std::string list;
  for (int k : kills) list += ColoredName(static_cast<pm::EntityId>(k), "</color>, ");
  // The size test keeps an empty list from wrapping the unsigned subtraction round to a huge
  // length.
  if (list.size() >= 2) list.resize(list.size() - 2);
  return list;
}

// The pointer aims into the log, so it is valid only while the log lives unchanged. Null means the
// entity has no statistics, and its card then shows no message lines.
const pm::CombatStats* StatsOf(const pm::CombatLog& combat, pm::EntityId entity) {
  for (const auto& s : combat.combat_stats())
    if (s.entity() == entity) return &s;
  return nullptr;
}

// Needs a team whenever a player with a picture is passed, because the team's branding is read
// without a test. Callers meet this by taking the player from that same team.
void ShowPicture(PortraitFromProfilePictureSetupWI& portrait, const model::Ptr<model::Player>& player,
                 const model::Ptr<model::Team>& team, bool greyed) {
  if (player && player->profilePicture) return portrait.Set(player->profilePicture, team->branding, false, greyed);
  // Emptying the layers keeps a portrait painted for an earlier player from showing that player's
  // image.
  for (auto& slot : portrait.layers) slot.Set(nullptr, false);
}

// Works in the order parameters, term, text, so that the final write picks up the new values
// together with the new term.
void SetLocalizedLine(Localize& line, const std::string& term, const LocaParams& params) {
  auto* holder = line.object().Get<LocalizationParams>();
  // Old values go even when the new term takes none; otherwise a parameter of the last play could
  // linger on the line.
  if (holder) holder->ClearParameterValues();
  if (!params.empty()) {
    // The holder is added on first need, so a line without parameters does not gain a component.
    if (!holder) holder = &line.object().Add<LocalizationParams>();
    for (const auto& p : params) holder->SetParameterValue(p.name, p.value, false);
  }
  line.SetTerm(term);
  // An inactive line is not written here, so callers that reveal a line switch its object on
  // first.
  if (line.ActiveAndEnabled()) line.OnLocalize(true);
}

namespace {
// Turns channels from 0 to 255 into the range 0 to 1 at full opacity; 96 becomes about 0.376.
constexpr Color Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }
// The same blue as kBlueName in decimal: hex 11, 60 and D6 are 17, 96 and 214. kRedTint matches
// kOtherName likewise, so a colour change has to be made in both forms to keep icons and names
// alike.
const Color kBlueTint = Rgb(17, 96, 214);
const Color kRedTint = Rgb(191, 0, 44);
const Color kRoleTint = Rgb(160, 129, 69);

// Empty entries in the line-up are stepped over. A null result, from a missing team or an unfilled
// role, leads to an empty name and portrait on the card.
model::Ptr<model::Player> ActivePlayerOf(const model::Ptr<model::Team>& team, proto::Role role) {
  if (!team) return nullptr;
  for (const auto& p : team->ActivePlayers())
    if (p && p->GetCurrentRole() == role) return p;
  return nullptr;
}
}  // namespace

}  // namespace plays

namespace pm = plays::pm;
using match::EntityUtils;

// ---- the lines of a card -------------------------------------------------------------------------------------------

void CombatOutcomeLinesWI::DescribeLines(Fields& f) {
  // Called from the Describe of both card classes, so the shared fields are bound in one place.
  // The line list is not marked as required, and the code below copes with a short or empty one.
  f.Required("_content", _content)("_outcomes", _outcomes).Required("_outcomesLayoutGroup", _outcomesLayoutGroup);
}

// `index` picks the line, while the counter goes up by one per written line whatever the index.
// The two agree when calls come through Next, which passes the counter itself; Finish relies on
// that to know where the unused lines start.
void CombatOutcomeLinesWI::SetOutcome(int index, const std::string& locaKey, const std::string& locaParam,
                                      const std::string& locaParamValue, const std::string& locaParam2,
                                      const std::string& locaParamValue2) {
  // Also covers a card whose template holds fewer lines than kCombatLines: the message is dropped
  // and not counted.
  if (index < 0 || index >= static_cast<int>(_outcomes.size())) return;
  Localize* line = _outcomes[index].get();
  if (!line) return;
  // Switched on before the text is set, because SetLocalizedLine writes at once only to a line
  // that is active and enabled.
  line->object().SetActive(true);
  LocaParams params;
  if (!locaParam.empty()) params.push_back({locaParam, locaParamValue, false});
  if (!locaParam2.empty()) params.push_back({locaParam2, locaParamValue2, false});
  plays::SetLocalizedLine(*line, locaKey, params);
  ++currentCombatMessage;
}

// The counter doubles as the index of the next free line, so the caller's order of messages
// decides which ones survive when there are too many.
void CombatOutcomeLinesWI::Next(const std::string& key, const std::string& p1, const std::string& v1,
                                const std::string& p2, const std::string& v2) {
  // A card has four lines: what comes after the fourth message is dropped.
  if (currentCombatMessage >= plays::kCombatLines) return;
  SetOutcome(currentCombatMessage, key, p1, v1, p2, v2);
}

// Messages are tried in a fixed order, and statistics at zero take no line. A fighter who joined
// in round 1, dealt 300, took 250 and missed twice has used up four lines, so kills, a retreat or
// the death are no longer written.
bool CombatOutcomeLinesWI::WriteMessages(const pm::CombatStats& s) {
  const std::string base = "Match/Report/Phases/Details/Combat/";
  if (s.join_round() > 0) Next(base + "JoinRound", "JOIN_ROUND", std::to_string(s.join_round()));
  if (s.damage_dealt() > 0) Next(base + "DamageDealt", "DAMAGE_DEALT", std::to_string(s.damage_dealt()));
  if (s.damage_taken() > 0) Next(base + "DamageTaken", "DAMAGE_TAKEN", std::to_string(s.damage_taken()));
  if (s.num_misses() > 0) Next(base + "Missed", "MISSED", std::to_string(s.num_misses()));
  if (s.kills_size() > 0) Next(base + "Kills", "ENTITY", plays::KillList(s.kills()));
  if (s.assists() > 0) Next(base + "Assists", "NUMBER", std::to_string(s.assists()));
  if (s.flee_round() > 0) Next(base + "FleeRound", "FLEE_ROUND", std::to_string(s.flee_round()));
  if (s.retreated()) Next(base + "Retreated");
  // Death is read from the killer's id, not from the round. The result does not depend on whether
  // the death line found room, so a player's card with four earlier messages is still greyed.
  bool died = s.killed_by() != pm::ENTITY_ID_UNSPECIFIED;
  if (died)
    Next(base + "GotKilled", "ENTITY", plays::ColoredName(s.killed_by()), "DEATH_ROUND",
         std::to_string(s.death_round()));
  return died;
}

// Has to follow the last message: lines from the counter onwards are switched off, which removes
// text left by an earlier play. With three messages on a card of four lines, index 3 is hidden.
void CombatOutcomeLinesWI::Finish() {
  for (int i = currentCombatMessage; i < static_cast<int>(_outcomes.size()); ++i)
    if (Localize* line = _outcomes[i].get()) line->object().SetActive(false);
  _outcomesLayoutGroup->SetActive(currentCombatMessage > 0);
}

// ---- a player's card -----------------------------------------------------------------------------------------------

void CombatOutcomeWI::Describe(Fields& f) {
  DescribeLines(f);
  f.Required("_portrait", _portrait).Required("_champion", _champion).Required("_role", _role);
  f.Required("_hydraBuff", _hydraBuff).Required("_xpText", _xpText).Required("_itemText", _itemText);
  f.Required("_playerName", _playerName);
}

// Side and role give the fighter's id, under which levels and statistics are found; the player
// comes from the team by role. Champion and portrait are painted last because their greying
// depends on what WriteMessages returns.
void CombatOutcomeWI::Set(bool active, const pm::PlayLog& playLog, const model::Ptr<model::Team>& team,
                          proto::Side side, proto::Role role, int champion) {
  _content->SetActive(active);
  // A hidden card keeps its old contents, which the next active call replaces.
  if (!active) return;
  const pm::EntityId entity = EntityUtils::GetEntityFromSideAndRole(side, role);
  const pm::SuccessfulPlayLog& success = playLog.success_data();
  model::Ptr<model::Player> player = plays::ActivePlayerOf(team, role);

  // The first outcome entry of the side decides. What counts is whether a hydra value is present,
  // not how large it is.
  bool hydra = false;
  for (const auto& t : success.team_outcome())
    if (t.side() == side) {
      hydra = t.has_hydra_value();
      break;
    }
  intro::SetImage(_role, "Champions/Role/Atlas[Ico_Position_" + proto::TextName(role) + "]", false, plays::kRoleTint);
  _hydraBuff->SetActive(hydra);
  _playerName->SetText(player ? player->name.value_or("") : std::string());

  // The levels are those at the start of the play. Without an entry both texts are emptied rather
  // than shown as zero.
  const pm::PlayerState* state = nullptr;
  for (const auto& p : success.players_at_start())
    if (p.entity_id() == entity) {
      state = &p;
      break;
    }
  _xpText->SetText(state ? std::to_string(state->xp_level()) : std::string());
  _itemText->SetText(state ? std::to_string(state->gold_level()) : std::string());

  // The card is reused, so the counter has to start from zero; a leftover count of four would make
  // Next drop the new messages.
  currentCombatMessage = 0;
  bool greyed = false;
  if (const pm::CombatStats* stats = plays::StatsOf(success.combat(), entity)) {
    greyed = WriteMessages(*stats);
    // Tried after the combat messages, so it appears just when fewer than four lines are used. It
    // also needs a statistics entry: without one, a side holding the buff shows the icon but not
    // this line.
    if (hydra && team) Next("Match/Report/Phases/Details/Combat/HydraBuffActive", "TEAM_TAG", team->tag.value_or(""));
  }
  // Runs without statistics too; the counter is then still zero and the whole line group is
  // hidden.
  Finish();

  intro::SetImage(_champion, "Champions/Small/Atlas[Img_Champ_" + std::to_string(champion) + "]", greyed);
  plays::ShowPicture(*_portrait, player, team, greyed);
}

// ---- a wave's, structure's or monster's card -----------------------------------------------------------------------

void CombatOutcomeMonsterWI::Describe(Fields& f) {
  DescribeLines(f);
  // The metadata serves just the team tag on a monster's buff line, where its absence is handled.
  f("_matchMetadata", _matchMetadata).Required("_icon", _icon).Required("_background", _background);
  f.Required("_entityName", _entityName);
}

// An empty card is called with an unspecified entity, which is not looked at because the early
// return comes first.
void CombatOutcomeMonsterWI::Set(bool active, const pm::PlayLog& playLog, pm::EntityId entity) {
  _content->SetActive(active);
  if (!active) return;
  plays::SetLocalizedLine(*_entityName, "Match/Entity/" + EntityUtils::Name(entity));
  // Monsters get their icon and background by id, while waves and structures get them by type and
  // side.
  const bool monster = entity == pm::ENTITY_ID_DRAGON || entity == pm::ENTITY_ID_HYDRA;
  if (monster) {
    const bool dragon = entity == pm::ENTITY_ID_DRAGON;
    intro::SetImage(_icon, std::string("Match/MatchUI/Atlas[Ico_") + (dragon ? "Dragon" : "Hydra") + "]");
    _background->ChangeStyle(dragon ? GradientStyles::MatchDragon : GradientStyles::MatchHydra);
  } else {
    proto::Side side = EntityUtils::GetSideFromEntityId(entity);
    if (side == proto::SIDE_BLUE || side == proto::SIDE_RED) {
      const bool blue = side == proto::SIDE_BLUE;
      // The type's name selects the icon, so a tower and a core differ by sprite, while the two
      // sides share a sprite and differ by tint.
      std::string type = proto::TextName(EntityUtils::GetEntityTypeFromEntityId(entity));
      intro::SetImage(_icon, "Match/MatchUI/Atlas[Ico_" + type + "]", false, blue ? plays::kBlueTint : plays::kRedTint);
      _background->ChangeStyle(blue ? GradientStyles::Player : GradientStyles::Opponent);
    }
  }

  currentCombatMessage = 0;
  if (const pm::CombatStats* stats = plays::StatsOf(playLog.success_data().combat(), entity)) {
    // The returned death flag is not used: these cards are not greyed, and the test below asks for
    // the killer itself.
    WriteMessages(*stats);
    // Only a monster that was killed hands its buff to the killer's team; a survivor gives nobody anything.
    if (monster && stats->killed_by() != pm::ENTITY_ID_UNSPECIFIED) {
      auto metadata = _matchMetadata.Value();
      // A killer that is not on Blue's side counts as Red's, for the team as well as for the
      // colour.
      const bool blueKiller = EntityUtils::GetSideFromEntityId(stats->killed_by()) == proto::SIDE_BLUE;
      model::Ptr<model::Team> team = metadata ? (blueKiller ? metadata->teamBlue : metadata->teamRed) : nullptr;
      // Missing metadata or a missing tag leaves an empty name between the colour tags; the buff
      // line is still written if one is free.
      std::string tag = (blueKiller ? plays::kBlueName : plays::kOtherName) +
                        (team ? team->tag.value_or("") : std::string()) + "</color>";
      Next(std::string("Match/Report/Phases/Details/Combat/") +
               (entity == pm::ENTITY_ID_DRAGON ? "GotDragonBuff" : "GotHydraBuff"),
           "TEAM_TAG", tag);
    }
  }
  Finish();
}

// ---- the panel -----------------------------------------------------------------------------------------------------

void PlayerCombatWI::Describe(Fields& f) {
  // These two references are not marked as required. Without the match output a champion falls
  // back to 0, and without the metadata the player cards get no team.
  f("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata);
  f.Required("_blueTop", _blueTop).Required("_blueMid", _blueMid).Required("_blueJng", _blueJng);
  f.Required("_blueBot", _blueBot).Required("_blueSup", _blueSup).Required("_redTop", _redTop);
  f.Required("_redMid", _redMid).Required("_redJng", _redJng).Required("_redBot", _redBot);
  f.Required("_redSup", _redSup).Required("_minionTower1", _minionTower1).Required("_minionTower2", _minionTower2);
  f.Required("_minionTower3", _minionTower3).Required("_minionTower4", _minionTower4);
  f.Required("_hydraDragon1", _hydraDragon1).Required("_hydraDragon2", _hydraDragon2);
  f.Required("_topPanel", _topPanel).Required("_midPanel", _midPanel).Required("_jngPanel", _jngPanel);
  f.Required("_botPanel", _botPanel).Required("_supPanel", _supPanel);
  f.Required("_minionTowers1", _minionTowers1).Required("_minionTowers2", _minionTowers2);
  f.Required("_hydraDragons", _hydraDragons);
}

namespace {

// The waves and structures of a fight, and the two marks of a card: emptied, or left as the template has it
// (empty too: a card painted for an earlier fight is emptied again).
enum class Fighter : uint8_t { BlueWave, RedWave, BlueTower, RedTower, BlueCore, RedCore, Empty, Keep };
// Turns fighters into a bit mask in which an enumerator's value is the position of its bit.
// BlueWave is 0, RedWave 1 and BlueTower 2, so those three give 1 + 2 + 4 = 7. Empty and Keep are
// marks for cards and do not belong in a mask.
constexpr unsigned Needs(std::initializer_list<Fighter> fighters) {
  unsigned bits = 0;
  for (Fighter f : fighters) bits |= 1u << static_cast<unsigned>(f);
  return bits;
}
struct CardPlacement {
  unsigned needs;                // the fighters that must all take part
  std::array<Fighter, 4> cards;  // what the four wave and structure cards show
};

// The first row whose fighters all take part places the cards. Blue goes to cards 1 and 3, Red to 2 and 4, and
// at most one structure shows; a wave named beside a structure may be absent, which empties its card.
const CardPlacement& PlaceCards(unsigned present) {
  using enum Fighter;
  // The order carries meaning: rows asking for more fighters stand before those asking for fewer,
  // and towers before cores. With both waves, a blue tower and a blue core the mask is 1 + 2 + 4 +
  // 16 = 23; the first row needs 7 and matches, so the tower shows and the core does not. The
  // table is static, so the returned reference outlives the call.
  static constexpr CardPlacement kPlacements[] = {
      {Needs({BlueWave, RedWave, BlueTower}), {BlueWave, RedWave, BlueTower, Empty}},
      {Needs({BlueWave, RedWave, RedTower}), {BlueWave, RedWave, Empty, RedTower}},
      {Needs({BlueWave, RedWave, BlueCore}), {BlueWave, RedWave, BlueCore, Empty}},
      {Needs({BlueWave, RedWave, RedCore}), {BlueWave, RedWave, Empty, RedCore}},
      {Needs({BlueWave, RedWave}), {BlueWave, RedWave, Keep, Keep}},
      {Needs({BlueWave, BlueTower}), {BlueWave, Empty, BlueTower, Keep}},
      {Needs({BlueWave, RedTower}), {BlueWave, RedTower, Keep, Keep}},
      {Needs({BlueWave, BlueCore}), {BlueWave, Empty, BlueCore, Keep}},
      {Needs({BlueWave, RedCore}), {BlueWave, RedCore, Keep, Keep}},
      {Needs({BlueWave}), {BlueWave, Empty, Keep, Keep}},
      {Needs({BlueTower}), {BlueTower, RedWave, Keep, Keep}},
      {Needs({BlueCore}), {BlueCore, RedWave, Keep, Keep}},
      {Needs({RedWave}), {Empty, RedWave, Keep, Keep}},
      {Needs({RedTower}), {Empty, RedTower, Keep, Keep}},
      {Needs({RedCore}), {Empty, RedCore, Keep, Keep}},
      {0, {Keep, Keep, Keep, Keep}},
  };
  // The last row needs nothing and so matches every mask, 0 included, which is why the result can
  // be dereferenced without a test. Blue wave with red tower is 1 + 8 = 9: the row needing 5
  // fails, as 9 & 5 is 1, and the next one, needing 9, fits.
  return *std::find_if(std::begin(kPlacements), std::end(kPlacements),
                       [&](const CardPlacement& p) { return (p.needs & present) == p.needs; });
}

}  // namespace

/// The participants of one fight, looked up by id or by type and side.
struct PlayerCombatWI::Participants {
  // Copies nothing, so the log has to outlive this object, as it does within PlayerCombatWI::Set.
  explicit Participants(const pm::CombatLog& combat) : all(combat.participants()) {}
  template <class Test>
  const pm::CombatParticipant* First(Test&& test) const {
    for (const auto& p : all)
      if (test(p)) return &p;
    return nullptr;
  }
  const pm::CombatParticipant* WithId(pm::EntityId id) const {
    return First([id](const pm::CombatParticipant& p) { return p.id() == id; });
  }
  // Finds a tower or core without knowing its id; when a side has two towers in the fight, the
  // first one listed is taken. The type is derived from the id, the side is the participant's own
  // field.
  const pm::CombatParticipant* OfType(pm::EntityType type, proto::Side side) const {
    return First([=](const pm::CombatParticipant& p) {
      return EntityUtils::GetEntityTypeFromEntityId(p.id()) == type && p.side() == side;
    });
  }
  // Takes the accessor's own return type, which for a repeated protobuf field is a const reference
  // into the log.
  decltype(std::declval<const pm::CombatLog&>().participants()) all;
};

// One lookup is shared by the four steps. Cards of absent fighters are visited as well, so a
// repeated call leaves nothing of the previous fight visible.
void PlayerCombatWI::Set(const pm::PlayLog& playLog) {
  const Participants participants(playLog.success_data().combat());
  SetPlayers(playLog, participants);
  SetRoleRows(participants);
  SetStructures(playLog, participants);
  SetMonsters(playLog, participants);
}

void PlayerCombatWI::SetPlayers(const pm::PlayLog& playLog, const Participants& participants) {
  auto metadata = _matchMetadata.Value();
  // Pairs an id with the card that shows it; SetPlayer later derives side, role and champion from
  // the id alone.
  const std::array<std::pair<pm::EntityId, Handle<CombatOutcomeWI>*>, 10> cards = {{
      {pm::ENTITY_ID_BLUE_TOP, &_blueTop},
      {pm::ENTITY_ID_BLUE_MID, &_blueMid},
      {pm::ENTITY_ID_BLUE_JNG, &_blueJng},
      {pm::ENTITY_ID_BLUE_BOT, &_blueBot},
      {pm::ENTITY_ID_BLUE_SUP, &_blueSup},
      {pm::ENTITY_ID_RED_TOP, &_redTop},
      {pm::ENTITY_ID_RED_MID, &_redMid},
      {pm::ENTITY_ID_RED_JNG, &_redJng},
      {pm::ENTITY_ID_RED_BOT, &_redBot},
      {pm::ENTITY_ID_RED_SUP, &_redSup},
  }};
  for (const auto& [id, card] : cards) {
    bool blue = EntityUtils::GetSideFromEntityId(id) == proto::SIDE_BLUE;
    // The first star leads from the table's pointer to the handle, the second from the handle to
    // its card. A null participant is passed on, so the card is hidden instead of skipped.
    SetPlayer(playLog, participants.WithId(id), **card,
              metadata ? (blue ? metadata->teamBlue : metadata->teamRed) : nullptr, id);
  }
}

// One fighter of a role is enough to show its row; the opposite card in that row has its content
// hidden by SetPlayers.
void PlayerCombatWI::SetRoleRows(const Participants& participants) {
  const std::array<std::pair<proto::Role, Handle<Object>*>, 5> rows = {{{proto::ROLE_TOP, &_topPanel},
                                                                        {proto::ROLE_MID, &_midPanel},
                                                                        {proto::ROLE_JNG, &_jngPanel},
                                                                        {proto::ROLE_BOT, &_botPanel},
                                                                        {proto::ROLE_SUP, &_supPanel}}};
  for (const auto& [role, row] : rows)
    (*row)->SetActive(participants.WithId(EntityUtils::GetEntityFromSideAndRole(proto::SIDE_BLUE, role)) ||
                      participants.WithId(EntityUtils::GetEntityFromSideAndRole(proto::SIDE_RED, role)));
}

// Reduces the fight to a bit mask, lets PlaceCards choose a row and fills the four cards from it.
// Blue wave against red tower sets bits 0 and 3, giving 9: card one gets the wave, card two the
// tower, and the second pair of cards is switched off.
void PlayerCombatWI::SetStructures(const pm::PlayLog& playLog, const Participants& participants) {
  // The waves and structures in the order of `Fighter`.
  const std::array<const pm::CombatParticipant*, 6> fighters = {
      participants.WithId(pm::ENTITY_ID_BLUE_MINIONWAVE),
      participants.WithId(pm::ENTITY_ID_RED_MINIONWAVE),
      participants.OfType(pm::ENTITY_TYPE_TOWER, proto::SIDE_BLUE),
      participants.OfType(pm::ENTITY_TYPE_TOWER, proto::SIDE_RED),
      participants.OfType(pm::ENTITY_TYPE_CORE, proto::SIDE_BLUE),
      participants.OfType(pm::ENTITY_TYPE_CORE, proto::SIDE_RED)};
  // Drops the cards of the previous fight; SetMonsters adds to the same list later.
  activeNPCPanels.clear();
  unsigned present = 0;
  // The array position becomes the bit number, so the array has to keep the enumerators' order.
  for (size_t i = 0; i < fighters.size(); ++i)
    if (fighters[i]) present |= 1u << i;
  const CardPlacement& placement = PlaceCards(present);
  const std::array<CombatOutcomeMonsterWI*, 4> npcCards = {_minionTower1.get(), _minionTower2.get(),
                                                           _minionTower3.get(), _minionTower4.get()};
  for (size_t i = 0; i < npcCards.size(); ++i) {
    Fighter f = placement.cards[i];
    // A card filled with its participant's own id, or emptied.
    const pm::CombatParticipant* p =
        f == Fighter::Empty || f == Fighter::Keep ? nullptr : fighters[static_cast<size_t>(f)];
    // A wave that its row names but that did not fight has a null entry in `fighters`, so its card
    // is emptied just like one marked Empty.
    SetNPC(playLog, p, *npcCards[i], p ? p->id() : pm::ENTITY_ID_UNSPECIFIED);
  }
  // Reads the list that SetNPC fills, so it has to be used after the loop.
  auto active = [&](size_t card) {
    return std::find(activeNPCPanels.begin(), activeNPCPanels.end(), npcCards[card]) != activeNPCPanels.end();
  };
  _minionTowers1->SetActive(active(0) || active(1));
  _minionTowers2->SetActive(active(2) || active(3));
}

void PlayerCombatWI::SetMonsters(const pm::PlayLog& playLog, const Participants& participants) {
  const pm::CombatParticipant* dragon = participants.WithId(pm::ENTITY_ID_DRAGON);
  const pm::CombatParticipant* hydra = participants.WithId(pm::ENTITY_ID_HYDRA);
  // The first monster card always stays empty; the second shows the hydra before the dragon.
  SetNPC(playLog, nullptr, *_hydraDragon1, pm::ENTITY_ID_UNSPECIFIED);
  // When both monsters fought, the hydra takes the one card in use and the dragon is not shown.
  if (hydra)
    SetNPC(playLog, hydra, *_hydraDragon2, pm::ENTITY_ID_HYDRA);
  else if (dragon)
    SetNPC(playLog, dragon, *_hydraDragon2, pm::ENTITY_ID_DRAGON);
  else
    SetNPC(playLog, nullptr, *_hydraDragon2, pm::ENTITY_ID_UNSPECIFIED);
  _hydraDragons->SetActive(hydra || dragon);
}

void PlayerCombatWI::SetPlayer(const pm::PlayLog& playLog, const pm::CombatParticipant* participant,
                               CombatOutcomeWI& player, const model::Ptr<model::Team>& team, pm::EntityId id) {
  // Stays 0 when there is no match output or no pick for this id; the number goes into the
  // sprite's name as it is.
  int champion = 0;
  if (auto output = _matchOutput.Value())
    if (const auto* pick = intro::FirstPickAndBan(output->picks_and_bans(), id))
      champion = static_cast<int>(pick->picked_champion());
  player.Set(participant != nullptr, playLog, team, EntityUtils::GetSideFromEntityId(id),
             EntityUtils::GetRoleFromEntityId(id), champion);
}

// Records the card, then paints it. The list holds plain pointers that do not own the cards, and
// the search keeps a card from entering twice if it is filled again before the next clearing.
void PlayerCombatWI::SetNPC(const pm::PlayLog& playLog, const pm::CombatParticipant* participant,
                            CombatOutcomeMonsterWI& npc, pm::EntityId id) {
  if (participant && std::find(activeNPCPanels.begin(), activeNPCPanels.end(), &npc) == activeNPCPanels.end())
    activeNPCPanels.push_back(&npc);
  npc.Set(participant != nullptr, playLog, id);
}

// The base CombatOutcomeLinesWI is not listed: it offers DescribeLines to the two card classes but
// has no Describe of its own.
TOLVA_COMPONENT(CombatOutcomeWI);
TOLVA_COMPONENT(CombatOutcomeMonsterWI);
TOLVA_COMPONENT(PlayerCombatWI);

}  // namespace tolva
