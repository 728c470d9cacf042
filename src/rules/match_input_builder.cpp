/*
 * Gathers the parts of one match calculation input into a single protobuf message and checks that
 * it is complete before handing it out. Game records are first copied into PlayerRecord and
 * TeamRecord, which drop null entries; the With methods then write into the shared input_.
 * WithMetadata should come first, or after the match id is set, because a differing id discards
 * everything gathered so far. WithAutoGeneratedPicks reads bans and players, so both must be in
 * place before it. Build and HasAllData run the same Validate, which reports the first gap as
 * IncompleteInput.
 */
#include "rules/match_input_builder.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "rules/constants.h"

namespace tolva::rules {

using proto::matchcalc::MatchInput;
using proto::matchcalc::MatchOutput;

namespace {

std::string Name(Side side) { return proto::TextName(side); }
std::string Name(Role role) { return proto::TextName(role); }

/// Keeps the entries of `list` for which `drop` is false, in their order.
template <class List, class Drop>
void Remove(List& list, Drop drop) {
  List kept;
  for (auto& e : list)
    if (!drop(e)) *kept.Add() = e;
  list.Swap(&kept);
}

template <class List, class Match>
bool Any(const List& list, Match match) {
  return std::any_of(list.begin(), list.end(), match);
}

// Exactly five bans count: an entry with four or six reads the same as no bans at all, in
// ValidateSide and in RequiresMatchOutput.
bool HasBans(const MatchInput& in, Side side) {
  return Any(in.bans(), [&](auto& b) { return b.side() == side && b.bans_size() == 5; });
}
bool HasLane(const MatchInput& in, Side side) {
  return Any(in.default_priority_lanes(), [&](auto& l) { return l.side() == side; });
}
bool HasTactic(const MatchInput& in, Side side, MetaPhase phase) {
  return Any(in.tactics(), [&](auto& t) { return t.side() == side && t.metaphase() == phase; });
}
bool HasPick(const MatchInput& in, Side side, Role role) {
  return Any(in.picks(), [&](auto& p) { return p.side() == side && p.role() == role; });
}
bool HasPlayer(const MatchInput& in, Side side, Role role) {
  return Any(in.players(), [&](auto& p) { return p.side() == side && p.role() == role; });
}

void Fail(const std::string& message) { throw IncompleteInput(message); }

void ValidatePlayer(const MatchInput::PlayerMatchData& p) {
  std::string who = Name(p.side()) + " " + Name(p.role());
  for (Attribute attribute : Constants::Attributes) {
    if (!Any(p.attributes(), [&](auto& a) { return a.attribute() == attribute; }))
      Fail(who + " has no " + proto::TextName(attribute) + " attribute");
    if (p.champion_proficiencies().empty()) Fail(who + " has no champion proficiencies");
    if (p.class_proficiencies().empty()) Fail(who + " has no class proficiencies");
  }
}

// Fail throws, so the message names only the first gap in this order: bans, lane, tactics, then
// pick and player data role by role.
void ValidateSide(const MatchInput& in, Side side) {
  if (!HasBans(in, side)) Fail("Team " + Name(side) + " doesn't have 5 bans");
  if (!HasLane(in, side)) Fail("Team " + Name(side) + " has no default priority lane");
  for (MetaPhase phase : Constants::MetaPhases)
    if (!HasTactic(in, side, phase)) Fail("Team " + Name(side) + " has no " + proto::TextName(phase) + " game tactic");
  for (Role role : Constants::Roles) {
    if (!HasPick(in, side, role)) Fail(Name(side) + " " + Name(role) + " has not picked a champion");
    if (!HasPlayer(in, side, role)) Fail(Name(side) + " " + Name(role) + " does not have player data");
  }
}

/// One player's entry; class proficiencies through `toClass`.
template <class ToClass>
MatchInput::PlayerMatchData PlayerData(const PlayerRecord& p, Side side, ToClass toClass) {
  MatchInput::PlayerMatchData data;
  data.set_side(side);
  data.set_role(RoleFromGameText(p.currentRole));
  data.set_player_id(p.playerId);
  data.set_condition(p.condition);
  for (auto [attribute, value] : p.attributes) {
    auto* a = data.add_attributes();
    a->set_attribute(attribute);
    a->set_value(value);
  }
  // The type text must match exactly, letter case included; a proficiency of another type adds
  // nothing to the entry.
  for (const auto& proficiency : p.proficiencies) {
    if (proficiency.type == "CHAMPION") data.add_champion_proficiencies(ChampionFromNumber(proficiency.specifier));
    if (proficiency.type == "CLASS") data.add_class_proficiencies(toClass(proficiency.specifier));
  }
  return data;
}

void AddStatMods(MatchInput& in, Side side, const std::vector<proto::stats::StatMod>& mods) {
  auto* entry = in.add_statmods();
  entry->set_side(side);
  for (const auto& m : mods) *entry->add_statmods() = m;
}

void AddBonus(MatchInput& in, Side side, int bonus) {
  auto* entry = in.add_teamplay_bonus();
  entry->set_side(side);
  entry->set_bonus(bonus);
}

/// Calls `fn` with each present entry of a record list; an absent list has none.
template <class T, class Fn>
void EachPresent(const model::RefArray<T>& list, Fn fn) {
  if (!list) return;
  for (const auto& entry : *list)
    if (entry) fn(*entry);
}

proto::stats::StatMod ToProto(const model::StatMod& mod) {
  proto::stats::StatMod out;
  out.set_stat_id(mod.id);
  out.set_factor(mod.factor);
  out.set_increased(mod.increased);
  out.set_flat(mod.flat);
  return out;
}

}  // namespace

// Absent texts become empty strings, so later comparisons, such as the one of a proficiency type
// with "CHAMPION", need no check for a missing value.
PlayerRecord::PlayerRecord(const model::Player& player)
    : playerId(static_cast<uint64_t>(player.playerId)),
      currentRole(player.currentRole.value_or("")),
      condition(player.condition),
      playBonus(player.playBonus) {
  EachPresent(player.attributes, [&](const model::PlayerAttribute& a) {
    attributes.emplace_back(model::PlayerAttributeExtensions::ToProto(a.GetAttributeType()), a.currentValue);
  });
  EachPresent(player.proficiencies, [&](const model::PlayerProficiency& p) {
    proficiencies.push_back({p.type.value_or(""), p.specifier.value_or("")});
  });
}

TeamRecord::TeamRecord(const model::Team& team) {
  EachPresent(team.players, [&](const model::Player& p) { players.emplace_back(p); });
  EachPresent(team.statMods, [&](const model::StatMod& m) { statMods.push_back(ToProto(m)); });
}

// The mean over active players only, cut to a whole number: bonuses 10, 15 and 12 give 37 / 3 =
// 12. Without an active player the result is 0, which also avoids dividing by zero.
int TeamRecord::PlayBonus() const {
  int sum = 0, count = 0;
  for (const auto& p : players)
    if (p.Active()) sum += p.playBonus, ++count;
  return count == 0 ? 0 : sum / count;
}

// A bonus of 20 gives 1.2, and a team without active players gives 1.0.
float TeamRecord::TeamplayMultiplier() const { return static_cast<float>(PlayBonus()) / 100.0f + 1.0f; }

proto::match::MatchType MatchTypeFromGameText(std::string_view text) {
  using namespace proto::match;
  if (text == "SEASON_GROUP") return MATCH_TYPE_SEASON_GROUP;
  if (text == "SEASON_PLAYOFF") return MATCH_TYPE_SEASON_PLAYOFF;
  if (text == "SCRIM") return MATCH_TYPE_SCRIM;
  if (text == "TOURNAMENT") return MATCH_TYPE_TOURNAMENT;
  if (text == "LIVEOPS_TOURNAMENT") return MATCH_TYPE_LIVEOPS_TOURNAMENT;
  if (text == "LIVEOPS_PVP") return MATCH_TYPE_LIVEOPS_PVP;
  return MATCH_TYPE_UNSPECIFIED;
}

MatchInputBuilder::MatchInputBuilder(std::shared_ptr<const IAlgorithmSettings> catalogue, Random* random)
    : catalogue_(std::move(catalogue)), random_(random), input_(std::make_shared<MatchInput>()) {}

MatchInputBuilder::~MatchInputBuilder() = default;

// The generator passed to the constructor wins, then the current runtime's, then one made here on
// first need and kept, so that repeated draws continue one sequence. The passed generator is not
// owned and must outlive its use by the builder.
Random& MatchInputBuilder::Rng() {
  if (random_) return *random_;
  if (Runtime::HasCurrent()) return Runtime::Current().random();
  if (!ownRandom_) ownRandom_ = std::make_unique<Random>();
  return *ownRandom_;
}

MatchInputBuilder& MatchInputBuilder::WithMatchId(uint64_t id) {
  input_->set_match_id(id);
  return *this;
}

MatchInputBuilder& MatchInputBuilder::WithMatchType(proto::match::MatchType type) {
  input_->set_match_type(type);
  return *this;
}

// A null result means the id was negative and the input is unchanged; otherwise the builder itself
// is returned, so the caller must test the result before chaining.
MatchInputBuilder* MatchInputBuilder::WithMetadata(const MatchRecord& match) {
  if (match.matchId < 0) {
    log::Error("Invalid match id in metadata: " + std::to_string(match.matchId));
    return nullptr;
  }
  // A new message is started instead of clearing the old one, so an input already handed out by
  // Build stays as it was. With id 0 in the builder and 42 in the record, bans or picks set
  // earlier are gone from the builder; with equal ids they stay, and the players, stat mods and
  // bonuses below are added to what is there.
  if (static_cast<uint64_t>(match.matchId) != input_->match_id()) {
    input_ = std::make_shared<MatchInput>();
    input_->set_match_id(static_cast<uint64_t>(match.matchId));
  }
  input_->set_match_type(MatchTypeFromGameText(match.matchType));
  auto byName = [](const std::string& s) { return ParseMemberName<ChampionClass>(s); };
  for (auto [team, side] : {std::pair{&match.teamBlue, proto::SIDE_BLUE}, std::pair{&match.teamRed, proto::SIDE_RED}})
    for (const auto& p : team->players)
      if (p.Active()) *input_->add_players() = PlayerData(p, side, byName);
  AddStatMods(*input_, proto::SIDE_BLUE, match.teamBlueStats);
  AddStatMods(*input_, proto::SIDE_RED, match.teamRedStats);
  AddBonus(*input_, proto::SIDE_BLUE, match.teamBlue.PlayBonus());
  AddBonus(*input_, proto::SIDE_RED, match.teamRed.PlayBonus());
  return this;
}

// Replaces what the side had: its players, stat mods and bonus entry are removed before the new
// ones are added, so a second call leaves no duplicates. The other side's entries, and all picks
// and bans, are untouched.
MatchInputBuilder& MatchInputBuilder::WithTeam(const TeamRecord& team, Side side) {
  Remove(*input_->mutable_players(), [&](auto& p) { return p.side() == side; });
  for (const auto& p : team.players)
    if (p.Active())
      *input_->add_players() = PlayerData(p, side, [](const std::string& s) { return ClassFromGameText(s); });
  Remove(*input_->mutable_statmods(), [&](auto& s) { return s.side() == side; });
  AddStatMods(*input_, side, team.statMods);
  Remove(*input_->mutable_teamplay_bonus(), [&](auto& b) { return b.side() == side; });
  float percent = team.TeamplayMultiplier() * 100.0f;
  AddBonus(*input_, side, static_cast<int>(percent));
  return *this;
}

// Each picks_and_bans entry supplies one ban and one pick for the same position, so a side reaches
// the five bans Validate wants only with five entries. Bans, picks and tactics are appended to
// those already there, whereas WithBans and WithPick replace. The catalogue is needed here to
// translate tactic ids into names.
MatchInputBuilder& MatchInputBuilder::WithMatchOutput(const MatchOutput& output) {
  MatchInput::ChampionBans blue, red;
  blue.set_side(proto::SIDE_BLUE);
  red.set_side(proto::SIDE_RED);
  for (const auto& pb : output.picks_and_bans()) {
    SideAndRole who = SideAndRole::FromEntity(pb.entity());
    (who.side == proto::SIDE_BLUE ? blue : red).add_bans(pb.banned_champion());
    auto* pick = input_->add_picks();
    pick->set_side(who.side);
    pick->set_role(who.role);
    pick->set_champion_id(pb.picked_champion());
  }
  *input_->add_bans() = blue;
  *input_->add_bans() = red;
  const auto& phases = output.match().phases();
  if (phases.empty()) Fail("The match output has no phases");
  for (Side side : Constants::Sides)
    for (auto [phaseNumber, meta] : {std::pair{0, proto::META_PHASE_EARLY}, std::pair{2, proto::META_PHASE_MID},
                                     std::pair{4, proto::META_PHASE_LATE}}) {
      // Output phases 0, 2 and 4 stand for early, mid and late; an output with fewer phases uses
      // its last one instead. With three phases, late takes index 2, the same as mid; with one,
      // all three take index 0.
      const auto& phase = phaseNumber < phases.size() ? phases[phaseNumber] : phases[phases.size() - 1];
      const auto& info = side == proto::SIDE_BLUE ? phase.tactics().blue() : phase.tactics().red();
      auto* t = input_->add_tactics();
      t->set_side(side);
      t->set_metaphase(meta);
      t->set_tactic_id(catalogue_->GetTacticConfig(info.tactic_id()).name);
      t->set_tactic_level(info.level());
    }
  return *this;
}

MatchInputBuilder& MatchInputBuilder::WithTeamArchetype(const OpponentArchetype& archetype, Side side) {
  archetype.ApplyTo(*input_, side, *catalogue_);
  return *this;
}

// At most one pick per side and role remains, which lets WithAutoGeneratedPicks overwrite picks
// set earlier.
MatchInputBuilder& MatchInputBuilder::WithPick(Side side, Role role, ChampionId champion) {
  Remove(*input_->mutable_picks(), [&](auto& p) { return p.side() == side && p.role() == role; });
  auto* pick = input_->add_picks();
  pick->set_side(side);
  pick->set_role(role);
  pick->set_champion_id(champion);
  return *this;
}

// The number of bans is not checked here; a list of any other length than five is stored and then
// fails in Validate.
MatchInputBuilder& MatchInputBuilder::WithBans(const std::vector<ChampionId>& bans, Side side) {
  Remove(*input_->mutable_bans(), [&](auto& b) { return b.side() == side; });
  auto* entry = input_->add_bans();
  entry->set_side(side);
  for (ChampionId c : bans) entry->add_bans(c);
  return *this;
}

// A side has one power play at a time: a new one replaces the old even when phase or role differ.
MatchInputBuilder& MatchInputBuilder::WithPowerPlay(Side side, int phase, Role role, int variant, Lane lane) {
  Remove(*input_->mutable_power_plays(), [&](auto& p) { return p.side() == side; });
  auto* play = input_->add_power_plays();
  play->set_phase(phase);
  play->set_side(side);
  play->set_role(role);
  play->set_variant(variant);
  play->set_priority_lane(lane);
  return *this;
}

// Serves the positions in random order. Each takes the first of its player's proficient champions
// that is still free, in the order of the player's list, or else a random free one. If the list is
// 7, 3 and 7 is banned or taken, 3 is picked without a random draw.
MatchInputBuilder& MatchInputBuilder::WithAutoGeneratedPicks() {
  std::vector<ChampionId> banned;
  std::vector<std::pair<SideAndRole, std::vector<ChampionId>>> serve;
  for (Side side : Constants::Sides) {
    auto bans = std::find_if(input_->bans().begin(), input_->bans().end(), [&](auto& b) { return b.side() == side; });
    if (bans == input_->bans().end()) Fail("Bans for " + Name(side) + " must be set before autogenerating picks");
    if (bans->bans_size() != 5)
      throw std::invalid_argument("Must ban exactly five players, but " + Name(side) + " banned " +
                                  std::to_string(bans->bans_size()));
    for (int c : bans->bans()) banned.push_back(static_cast<ChampionId>(c));
    for (Role role : Constants::Roles) {
      auto player = std::find_if(input_->players().begin(), input_->players().end(),
                                 [&](auto& p) { return p.side() == side && p.role() == role; });
      if (player == input_->players().end())
        Fail("All players must be assigned before autogenerating picks. " + Name(side) + " " + Name(role) +
             " is missing");
      std::vector<ChampionId> comfort;
      for (int c : player->champion_proficiencies()) comfort.push_back(static_cast<ChampionId>(c));
      serve.push_back({{side, role}, comfort});
    }
  }
  std::vector<ChampionId> free;
  for (ChampionId c : proto::Values<ChampionId>())
    if (c != proto::CHAMPION_ID_UNSPECIFIED && std::find(banned.begin(), banned.end(), c) == banned.end())
      free.push_back(c);
  // A random index then depends only on which champions are free, not on the order in which
  // proto::Values lists them, so the same draws give the same picks.
  std::sort(free.begin(), free.end());
  // Each position swaps with one strictly before it, as the game's own shuffle does.
  for (size_t i = serve.size() - 1; i >= 1; --i) std::swap(serve[i], serve[Rng().Range(0, static_cast<int>(i))]);
  for (auto& [who, comfort] : serve) {
    auto pick = std::find_first_of(comfort.begin(), comfort.end(), free.begin(), free.end());
    ChampionId champion;
    if (pick != comfort.end()) {
      champion = *pick;
    } else {
      if (free.empty()) Fail("No free champion is left for " + Name(who.side) + " " + Name(who.role));
      champion = free[Rng().Range(0, static_cast<int>(free.size()))];
    }
    WithPick(who.side, who.role, champion);
    // The champion came from `free` in either branch, so the search finds it; removing it keeps
    // later positions of both sides from taking it again.
    free.erase(std::find(free.begin(), free.end(), champion));
  }
  return *this;
}

void MatchInputBuilder::Validate() const {
  // Zero is what protobuf returns for a number or enumeration field that was not set, so an id or
  // type of zero is read as missing.
  if (input_->match_id() == 0) Fail("Match id has not been set");
  if (input_->match_type() == 0) Fail("Match type has not been set");
  for (const auto& p : input_->players()) ValidatePlayer(p);
  for (Side side : Constants::Sides) ValidateSide(*input_, side);
}

// The caller shares the builder's own message and gets no copy, so later With calls show in it
// until WithMetadata starts another.
std::shared_ptr<MatchInput> MatchInputBuilder::Build() {
  Validate();
  return input_;
}

// Only IncompleteInput counts as a no; any other exception passes through to the caller.
bool MatchInputBuilder::HasAllData() const {
  try {
    Validate();
    return true;
  } catch (const IncompleteInput&) {
    return false;
  }
}

// Asks only whether the type and a player for each position are there, not whether those players
// have their attributes and proficiencies.
bool MatchInputBuilder::RequiresMetadata() const {
  if (input_->match_type() == 0) return true;
  for (Side side : Constants::Sides)
    for (Role role : Constants::Roles)
      if (!HasPlayer(*input_, side, role)) return true;
  return false;
}

// Looks at bans, picks and tactics, the parts WithMatchOutput fills. Default priority lanes are
// not asked for, so Validate can still fail when both this and RequiresMetadata return false.
bool MatchInputBuilder::RequiresMatchOutput() const {
  for (Side side : Constants::Sides) {
    if (!HasBans(*input_, side)) return true;
    for (Role role : Constants::Roles)
      if (!HasPick(*input_, side, role)) return true;
    for (MetaPhase phase : Constants::MetaPhases)
      if (!HasTactic(*input_, side, phase)) return true;
  }
  return false;
}

}  // namespace tolva::rules
