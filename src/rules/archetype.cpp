/*
 * Writes a stored opponent archetype into one side of a match input. Each section first removes
 * that side's entries from its list and then appends the archetype's own, so the other side is
 * kept and applying the same archetype again gives the same result. Names held as text are turned
 * into enumeration values on the way, and an unknown name can throw after earlier sections have
 * been written, leaving the input partly changed.
 */
#include "rules/archetype.h"

#include "engine/services/format.h"
#include "model/attributes.h"
#include "rules/constants.h"

namespace tolva::rules {

using proto::matchcalc::MatchInput;

// Compares text names ignoring ASCII case, walking the values in declaration order. Unlike
// proto::ParseTextName it takes no decimal form for an unlisted number; text that matches no name
// throws.
template <class E>
E ParseMemberName(std::string_view text) {
  std::string wanted = text::AsciiLower(text);
  for (E value : proto::Values<E>())
    if (text::AsciiLower(proto::TextName(value)) == wanted) return value;
  throw std::invalid_argument("'" + std::string(text) + "' is not a " + EnumConverter<E>::TypeName());
}

// The template body lives in this source file, so each enumeration used elsewhere needs its own
// line here.
template Role ParseMemberName<Role>(std::string_view);
template Attribute ParseMemberName<Attribute>(std::string_view);
template Lane ParseMemberName<Lane>(std::string_view);
template ChampionClass ParseMemberName<ChampionClass>(std::string_view);
template proto::stats::StatId ParseMemberName<proto::stats::StatId>(std::string_view);

Role RoleFromGameText(std::string_view text) { return model::EnumStringConvertUtil::RoleFromString(std::string(text)); }

ChampionClass ClassFromGameText(std::string_view text) {
  return model::EnumStringConvertUtil::ChampionClassFromString(std::string(text));
}

ChampionId ChampionFromNumber(std::string_view text) {
  auto number = ParseTableInt(text);
  if (!number) throw std::invalid_argument("'" + std::string(text) + "' is not a champion number");
  // Only the number format is checked; a number that no champion has is cast and passed on.
  return static_cast<ChampionId>(*number);
}

namespace {

/// Keeps the entries of `list` that are not of `side`, in their order.
template <class List>
void DropSide(List& list, Side side) {
  List kept;
  for (auto& e : list)
    if (e.side() != side) *kept.Add() = e;
  // Swapping hands the kept entries over without assigning the whole list a second time.
  list.Swap(&kept);
}

void ApplyLineup(const OpponentArchetype& a, MatchInput& input, Side side) {
  // Players of the other side stay in front and the archetype's follow in lineup order, so a
  // player's index in the list may change.
  DropSide(*input.mutable_players(), side);
  for (const auto& p : a.lineup) {
    auto* player = input.add_players();
    player->set_side(side);
    player->set_role(RoleFromGameText(p.currentRole));
    player->set_condition(p.condition);
    // All archetype players share the id 0, so they can be told apart by side and role but not by
    // id.
    player->set_player_id(0);
    for (const auto& attribute : p.attributes) {
      auto* value = player->add_attributes();
      value->set_attribute(ParseMemberName<Attribute>(attribute.type));
      value->set_value(attribute.currentValue);
    }
    for (const auto& proficiency : p.proficiencies) {
      // The type must match exactly; a proficiency of any other type is skipped without an error.
      if (proficiency.type == "CLASS") player->add_class_proficiencies(ClassFromGameText(proficiency.specifier));
      if (proficiency.type == "CHAMPION") player->add_champion_proficiencies(ChampionFromNumber(proficiency.specifier));
    }
  }
}

void ApplyStatmods(const OpponentArchetype& a, MatchInput& input, Side side) {
  DropSide(*input.mutable_statmods(), side);
  // One group is added for the side even when the archetype has no stats.
  auto* mods = input.add_statmods();
  mods->set_side(side);
  for (const auto& s : a.stats) {
    std::string id;
    // Text names carry no underscores, so they are removed before the look-up:
    // PLAYER_TOP_ATTRIBUTE_SRV becomes PLAYERTOPATTRIBUTESRV, which matches PlayerTopAttributeSrv
    // once case is ignored.
    for (char c : s.id)
      if (c != '_') id += c;
    auto* mod = mods->add_statmods();
    mod->set_stat_id(ParseMemberName<proto::stats::StatId>(id));
    mod->set_flat(s.flat);
    mod->set_factor(s.factor);
    mod->set_increased(s.increased);
  }
}

void ApplyTactics(const OpponentArchetype& a, MatchInput& input, Side side, const IAlgorithmSettings& catalogue) {
  DropSide(*input.mutable_tactics(), side);
  // The order must follow Constants::MetaPhases, since the loop pairs the two by index: early
  // takes entry 0, mid 1 and late 2.
  const OpponentArchetype::TacticArchetype* phases[] = {&a.tactics.early, &a.tactics.mid, &a.tactics.late};
  for (size_t i = 0; i < 3; ++i) {
    auto* t = input.add_tactics();
    t->set_side(side);
    t->set_metaphase(Constants::MetaPhases[i]);
    // The archetype stores a catalogue id, while the match input takes the name field of the
    // configuration found under it.
    t->set_tactic_id(catalogue.GetTacticConfig(phases[i]->tacticId).name);
    t->set_tactic_level(phases[i]->level);
  }
}

void ApplyPlaysAndPicks(const OpponentArchetype& a, MatchInput& input, Side side) {
  // Power plays and picks are separate lists, so each needs its own removal before anything is
  // added.
  DropSide(*input.mutable_power_plays(), side);
  for (const auto& p : a.activePlays) {
    auto* play = input.add_power_plays();
    play->set_phase(p.phase);
    play->set_side(side);
    play->set_role(ParseMemberName<Role>(p.role));
    play->set_variant(p.variant);
    play->set_priority_lane(ParseMemberName<Lane>(p.priorityLane));
  }
  DropSide(*input.mutable_picks(), side);
  for (const auto& p : a.picks) {
    auto* pick = input.add_picks();
    pick->set_side(side);
    pick->set_role(ParseMemberName<Role>(p.role));
    // Picks are already numeric and are cast directly, unlike the champion proficiencies of the
    // lineup, which are parsed from text.
    pick->set_champion_id(static_cast<ChampionId>(p.pick));
  }
}

}  // namespace

// The sections write to separate lists, so their order among themselves does not affect the
// result. Within a section the removal must come first, or it would delete the entries just added.
void OpponentArchetype::ApplyTo(MatchInput& input, Side side, const IAlgorithmSettings& catalogue) const {
  ApplyLineup(*this, input, side);
  DropSide(*input.mutable_teamplay_bonus(), side);
  auto* bonus = input.add_teamplay_bonus();
  bonus->set_side(side);
  bonus->set_bonus(teamPlayBonus);
  ApplyStatmods(*this, input, side);
  ApplyTactics(*this, input, side, catalogue);
  ApplyPlaysAndPicks(*this, input, side);
  DropSide(*input.mutable_bans(), side);
  // The side gets its bans entry even when the archetype bans nobody; the list inside is then
  // empty.
  auto* banned = input.add_bans();
  banned->set_side(side);
  for (int32_t b : bans) banned->add_bans(static_cast<ChampionId>(b));
  DropSide(*input.mutable_default_priority_lanes(), side);
  auto* lane = input.add_default_priority_lanes();
  lane->set_side(side);
  lane->set_lane(ParseMemberName<Lane>(defaultPriorityLane));
}

}  // namespace tolva::rules
