/*
 * Works out a match from its input, the rules catalogue and a seed. The functions here read the
 * players, gear, tactics and lanes into a MatchModel, settle bans and then picks, and write the
 * part of the output known before play; the model then plays the phases and writes into the same
 * output. The order counts, because each step reads what earlier ones left in the model. A caller
 * may ask for fewer phases than the match has and gets the output up to there, which is how
 * choices can be made phase by phase. DecidedAt reads a finished output back for the moment it was
 * decided.
 */
#include "server/match/calculator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/player.h"
#include "server/match/model.h"

namespace tolva::server::match {

namespace pm = proto::matchcalc;
using proto::Side;

namespace {

// ---- Picks and bans ----------------------------------------------------------------------------------------

bool Known(const rules::IAlgorithmSettings& cat, proto::ChampionId id) {
  for (const auto& c : cat.AllChampions())
    if (c.id == id) return true;
  return false;
}

// The unspecified id counts as taken, so one test covers both an empty slot and a champion already
// gone.
bool Taken(const std::vector<proto::ChampionId>& used, proto::ChampionId id) {
  return id == proto::CHAMPION_ID_UNSPECIFIED || std::find(used.begin(), used.end(), id) != used.end();
}

// A side's five bans: its own valid ones, empty slots filled with the opponent's comfort champions, then by lot.
void ResolveBans(MatchModel& m, Rng& rng) {
  // Shared by both sides, so no champion is banned twice. Side 0 goes first; a ban of side 1 that
  // repeats one of its bans is replaced like an empty slot.
  std::vector<proto::ChampionId> used;
  for (int s = 0; s < 2; ++s) {
    std::vector<proto::ChampionId> wanted;
    for (const auto& b : m.input->bans())
      if (b.side() == SideOf(s))
        for (int id : b.bans()) wanted.push_back(static_cast<proto::ChampionId>(id));
    for (int slot = 0; slot < 5; ++slot) {
      proto::ChampionId id = slot < static_cast<int>(wanted.size()) ? wanted[slot] : proto::CHAMPION_ID_UNSPECIFIED;
      if (Taken(used, id) || !Known(*m.catalogue, id)) id = proto::CHAMPION_ID_UNSPECIFIED;
      // Goes through the opponents by role and takes the first champion they are proficient with
      // that is still free; the test of `id` inside keeps later ones from replacing it.
      for (int r = 0; id == proto::CHAMPION_ID_UNSPECIFIED && r < 5; ++r)
        for (auto c : m.players[1 - s][r].championProficiencies)
          if (!Taken(used, c) && Known(*m.catalogue, c) && id == proto::CHAMPION_ID_UNSPECIFIED) id = c;
      // Draws until a free champion comes up, so it ends only if the catalogue has one left. Ten
      // bans and ten picks, all different, need at least twenty champions.
      while (id == proto::CHAMPION_ID_UNSPECIFIED) {
        const auto& all = m.catalogue->AllChampions();
        auto c = all[rng.Below(all.size())].id;
        if (!Taken(used, c)) id = c;
      }
      used.push_back(id);
      m.bans[s][slot] = id;
    }
  }
}

// Proficiency with the champion outweighs everything else together: 100 against at most 30 + 20 +
// 10 = 60. A familiar champion out of role therefore still beats a well-placed one the player only
// knows by class.
int PickScore(const rules::Champion& c, const Player& p, proto::Role role) {
  int score = 0;
  if (std::find(p.championProficiencies.begin(), p.championProficiencies.end(), c.id) != p.championProficiencies.end())
    score += 100;
  if (std::find(p.classProficiencies.begin(), p.classProficiencies.end(), c.championClass) !=
      p.classProficiencies.end())
    score += 30;
  if (c.preferredRoles[0] == role) score += 20;
  if (c.preferredRoles[1] == role) score += 10;
  return score;
}

// The preset's pick when it is free, else the free champion that suits the player best.
void ResolvePicks(MatchModel& m) {
  // The bans of both sides lie one after the other in memory and are read as one run of ten, so
  // none of them can be picked.
  std::vector<proto::ChampionId> used(&m.bans[0][0], &m.bans[0][0] + 10);
  // Picks are settled in PickOrder's order, and each one takes its champion away from everyone
  // after it, so changing the order changes the teams.
  for (int order = 0; order < 10; ++order) {
    auto [s, r] = PickOrder(order);
    Player& p = m.players[s][r];
    proto::ChampionId id = proto::CHAMPION_ID_UNSPECIFIED;
    for (const auto& pick : m.input->picks())
      if (pick.side() == SideOf(s) && pick.role() == RoleOf(r)) id = pick.champion_id();
    if (Taken(used, id) || !Known(*m.catalogue, id)) {
      // Starting below zero lets a champion that scores 0 be chosen; of equal scores the
      // catalogue's first stays.
      int best = -1;
      id = proto::CHAMPION_ID_UNSPECIFIED;
      for (const auto& c : m.catalogue->AllChampions()) {
        int score = PickScore(c, p, RoleOf(r));
        if (!Taken(used, c.id) && score > best) best = score, id = c.id;
      }
    }
    used.push_back(id);
    // Points into the catalogue, which must therefore outlive the model.
    p.champion = &m.catalogue->GetChampion(id);
    // Judged on the champion finally taken, preset or not. Proficiency with the champion is looked
    // at first and hides one with its class.
    p.pickBonus =
        std::find(p.championProficiencies.begin(), p.championProficiencies.end(), id) != p.championProficiencies.end()
            ? pm::PICK_BONUS_CHAMPION
        : std::find(p.classProficiencies.begin(), p.classProficiencies.end(), p.champion->championClass) !=
                p.classProficiencies.end()
            ? pm::PICK_BONUS_CLASS
            : pm::PICK_BONUS_NONE;
  }
}

void WritePicksAndBans(const MatchModel& m, pm::MatchOutput& out) {
  for (int order = 0; order < 10; ++order) {
    auto [s, r] = PickOrder(order);
    auto* e = out.add_picks_and_bans();
    e->set_entity(PlayerEntity(s, r));
    e->set_picked_champion(m.players[s][r].champion->id);
    // A ban belongs to the side, not to a player; slot r is merely written beside the player of
    // role r.
    e->set_banned_champion(m.bans[s][r]);
    e->set_pick_bonus(m.players[s][r].pickBonus);
  }
}

// ---- Set-up read from the input --------------------------------------------------------------------------

/// The role index and attribute that a stat id raises; none for a stat id of no player attribute.
std::optional<std::pair<int, proto::Attribute>> AttributeStat(proto::stats::StatId id) {
  // Built once, on the first call, by asking for the stat name of each attribute and role and
  // turning it back into an id. A name that is no known stat id is left out, so its lookup gives
  // none.
  static const std::map<proto::stats::StatId, std::pair<int, proto::Attribute>> table = [] {
    std::map<proto::stats::StatId, std::pair<int, proto::Attribute>> t;
    for (int type = 0; type <= static_cast<int>(model::PlayerAttributeType::CREATIVITY); ++type)
      for (int r = 0; r < 5; ++r) {
        auto attribute = static_cast<model::PlayerAttributeType>(type);
        auto stat = proto::ParseTextName<proto::stats::StatId>(
            model::StatModMapUtils::GetPlayerAttributeStatMod(RoleOf(r), attribute));
        if (stat) t[*stat] = {r, model::PlayerAttributeExtensions::ToProto(attribute)};
      }
    return t;
  }();
  auto it = table.find(id);
  return it == table.end() ? std::nullopt : std::optional(it->second);
}

// A side's stat mods (its gear) raise the attributes of its players by role, as the game shows them.
void ApplyStatMods(MatchModel& m) {
  for (const auto& side : m.input->statmods()) {
    const int s = SideIndex(side.side());
    // An entry for no real side has no index and is skipped.
    if (s < 0) continue;
    for (const auto& mod : side.statmods())
      if (auto stat = AttributeStat(mod.stat_id())) {
        int& value = m.players[s][stat->first].attributes[stat->second];
        // Factor and increase multiply, the flat part is added last: 50 with factor 1, increased
        // 0.5 and flat 3 becomes 78. The result is cut to a whole number and kept from falling
        // below 0, and the next mod on the same attribute starts from it, so their order can
        // matter.
        value = std::max(
            0, static_cast<int>(mod.factor() * static_cast<float>(value) * (mod.increased() + 1) + mod.flat()));
      }
  }
}

void ReadPlayers(MatchModel& m) {
  for (const auto& in : m.input->players()) {
    int s = SideIndex(in.side()), r = RoleIndex(in.role());
    if (s < 0 || r < 0) continue;
    Player& p = m.players[s][r];
    p.present = true;
    p.condition = std::clamp(in.condition(), 0, 100);
    p.teamplay = in.teamplay_bonus();
    // The attribute's number is the index into the array, so numbers outside 1 to 10 are dropped.
    for (const auto& a : in.attributes())
      if (a.attribute() > 0 && a.attribute() <= 10) p.attributes[a.attribute()] = a.value();
    for (int c : in.class_proficiencies()) p.classProficiencies.push_back(static_cast<proto::ChampionClass>(c));
    for (int c : in.champion_proficiencies()) p.championProficiencies.push_back(static_cast<proto::ChampionId>(c));
    // A player without the two newer attributes rolls them at the mean of the others.
    if (p.attributes[proto::ATTRIBUTE_TME] == 0 && p.attributes[proto::ATTRIBUTE_CRE] == 0) {
      // Applies only when both are 0; a player with one of them set keeps the other at 0. The
      // division drops the rest, so a sum of 403 gives 50.
      int sum = 0;
      for (int a = 1; a <= 8; ++a) sum += p.attributes[a];
      p.attributes[proto::ATTRIBUTE_TME] = p.attributes[proto::ATTRIBUTE_CRE] = sum / 8;
    }
  }
  // Later steps read all ten players without asking whether they are there, so a gap ends the
  // calculation here.
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 5; ++r)
      if (!m.players[s][r].present) throw std::invalid_argument("match input lacks a player for every side and role");
  // Comes after the two missing attributes are filled in, so gear raises the filled values and
  // does not enter their mean.
  ApplyStatMods(m);
  // One bonus for the whole side overwrites those read with the players, unless the input says it
  // carries them per player.
  for (const auto& t : m.input->teamplay_bonus())
    if (int s = SideIndex(t.side()); s >= 0 && !m.input->has_teamplay_bonus_per_player())
      for (auto& p : m.players[s]) p.teamplay = t.bonus();
}

// A tactic is accepted only for the meta phase it belongs to. An unknown id, or one of another
// phase, gives the phase's first tactic in the catalogue, as does the unspecified id of a side
// that chose nothing.
const rules::TacticConfig& TacticFor(const rules::IAlgorithmSettings& cat, proto::MetaPhase meta, proto::TacticId id) {
  const rules::TacticConfig* first = nullptr;
  for (const auto& t : cat.AllTacticConfigs()) {
    if (t.metaPhase != meta) continue;
    if (!first) first = &t;
    if (t.name == id) return t;
  }
  if (!first) throw std::invalid_argument("the rules catalogue has no tactic for a meta phase");
  return *first;
}

void ReadTactics(MatchModel& m) {
  for (int s = 0; s < 2; ++s)
    for (int meta = 0; meta < 3; ++meta) {
      auto metaPhase = static_cast<proto::MetaPhase>(meta + 1);
      proto::TacticId id = proto::TACTIC_ID_UNSPECIFIED;
      int level = 1;
      // Of several entries for the same side and meta phase the last one counts.
      for (const auto& t : m.input->tactics())
        if (t.side() == SideOf(s) && t.metaphase() == metaPhase) id = t.tactic_id(), level = t.tactic_level();
      m.tactics[s][meta] = &TacticFor(*m.catalogue, metaPhase, id);
      m.tacticLevels[s][meta] = std::clamp(level, 1, 10);
    }
}

void ReadLanes(MatchModel& m) {
  for (int s = 0; s < 2; ++s) m.defaultLane[s] = pm::LANE_MID;
  // Mid stays the default unless the input names a lane between top and bottom; the check relies
  // on the lanes being numbered in a row.
  for (const auto& l : m.input->default_priority_lanes())
    if (int s = SideIndex(l.side()); s >= 0 && l.lane() >= pm::LANE_TOP && l.lane() <= pm::LANE_BOT)
      m.defaultLane[s] = l.lane();
}

void WriteMatchHeader(const MatchModel& m, pm::MatchOutput& out) {
  auto* t = out.mutable_timing_data();
  t->set_preload_duration(Schedule::kPreload);
  t->set_bans_duration(Schedule::kBans);
  t->set_picks_duration(Schedule::kPicks);
  t->set_match_intro_summary_duration(Schedule::kSummary);
  t->set_play_select_intro_duration(Schedule::kSelectIntro);
  t->set_play_select_duration(Schedule::kSelect);
  t->set_play_transmission_duration(Schedule::kTransmission);
  t->set_phase_load_duration(Schedule::kLoad);
  t->set_highlight_intro_duration(kHighlightIntro);
  t->set_highlight_outro_duration(kHighlightOutro);
  t->set_combat_round_duration(kRound);
  t->set_heartbeat_duration(Schedule::kPhase / 8);
  t->set_non_combat_heartbeat_duration(kQuietPlay);
  t->set_phase_intro_duration(1);
  t->set_play_select_outro_duration(1);
  t->set_tactic_change_duration(1);
  // Counts the full number of phases, even for a match that ends earlier.
  t->set_total_duration(Schedule::PhaseEnd(kMaxPhases - 1) + Schedule::kEndScreen);
  out.mutable_online_status();
  // Taken before any phase is played, so it is the chance at the start.
  out.set_win_chance_blue(m.WinChanceBlue());
  for (int s = 0; s < 2; ++s) {
    auto* lane = out.add_default_priority_lane();
    lane->set_side(SideOf(s));
    lane->set_prioritylane(m.defaultLane[s]);
  }
  auto* log = out.mutable_match();
  log->set_pre_match_play_select_intro_time(Schedule::SelectIntro(0));
  log->set_pre_match_play_select_time(Schedule::Select(0));
  log->set_pre_match_play_transmission_time(Schedule::Transmission(0));
  log->set_pre_match_phase_load_time(Schedule::Load(0));
  for (int s = 0; s < 2; ++s) {
    auto* comp = log->add_team_composition();
    comp->set_side(SideOf(s));
    comp->set_composition(m.Composition(s));
    comp->set_power_spike(m.PowerSpike(s));
  }
  for (int meta = 0; meta < 3; ++meta)
    for (int s = 0; s < 2; ++s) {
      auto* tac = log->add_tactics();
      tac->set_side(SideOf(s));
      tac->set_meta_phase(static_cast<proto::MetaPhase>(meta + 1));
      tac->set_id(m.tactics[s][meta]->id);
      tac->set_tactic_id(m.tactics[s][meta]->name);
      tac->set_level(m.tacticLevels[s][meta]);
    }
}

}  // namespace

pm::MatchOutput CalculateMatch(const rules::IAlgorithmSettings& catalogue, const pm::MatchInput& input, uint64_t seed,
                               int phases, const OpenTactics& open) {
  pm::MatchOutput out;
  CalculateMatch(catalogue, input, seed, phases, out, open);
  return out;
}

void CalculateMatch(const rules::IAlgorithmSettings& catalogue, const pm::MatchInput& input, uint64_t seed, int phases,
                    pm::MatchOutput& out, const OpenTactics& open) {
  // The model works on the caller's input and catalogue; both have to stay alive while it does.
  MatchModel m(catalogue, input, seed);
  m.openTactics = open;
  // The lots for bans come from a generator of their own, so how many draws they take shifts no
  // draw made elsewhere.
  Rng setup(seed ^ 0x5bd1e995u);
  ReadPlayers(m);
  ReadTactics(m);
  ReadLanes(m);
  // Bans need the players' proficiencies, and picks need the bans, so neither can move up.
  ResolveBans(m, setup);
  ResolvePicks(m);
  m.ReadChoices();

  WriteMatchHeader(m, out);
  WritePicksAndBans(m, out);
  // Written even when no phase is asked for, so ChooseWell can see the first options before
  // anything is played.
  m.WriteOptions(0, *out.mutable_match()->mutable_active_play_options_for_first_phase(),
                 *out.mutable_match()->mutable_power_plays_unavailable_for_first_phase());
  m.WriteScaling(out.mutable_match()->mutable_player_scaling_at_start_of_first_phase());
  out.mutable_match()->set_team_scaling_advantage_for_first_phase(m.ScalingAdvantage(0));
  // Stops at the number asked for, at the most a match can have, or when the match has ended,
  // whichever comes first.
  for (int phase = 0; phase < std::min(phases, kMaxPhases) && !m.Ended(); ++phase)
    m.PlayPhase(phase, *out.mutable_match()->add_phases());
  // A run cut short before the end gets no ending, which lets callers tell an open match from a
  // decided one.
  if (m.Ended()) m.WriteEnd(out);
  m.WriteBackendData(out);
}

std::optional<float> DecidedAt(const pm::MatchOutput& output) {
  const auto& phases = output.match().phases();
  if (output.winner() == proto::SIDE_UNSPECIFIED || phases.empty()) return std::nullopt;
  const float round = output.timing_data().combat_round_duration();
  // Play stops with the phase that ends the match, so only the last one needs searching.
  const auto& plays = phases[phases.size() - 1].plays();
  for (const auto& play : plays) {
    const pm::CombatLog& combat = play.success_data().combat();
    // The first hit that leaves a core without health decides, timed at the end of its round:
    // combat from 100 with rounds of 4, hit in the third, gives 112. has_hp_value matters because
    // an unset value reads as 0 and would pass for a fallen core.
    for (int r = 0; r < combat.rounds_size(); ++r)
      for (const auto& event : combat.rounds(r).events())
        for (const auto& hit : event.player_outcome())
          if ((hit.entity_id() == pm::ENTITY_ID_BLUE_CORE || hit.entity_id() == pm::ENTITY_ID_RED_CORE) &&
              hit.has_hp_value() && hit.hp_value() <= 0)
            return combat.start_time() + round * static_cast<float>(r + 1);
  }
  // Without such a hit the end of the last play counts, or the start of the phase if it has no
  // plays.
  if (plays.empty()) return phases[phases.size() - 1].start_time();
  return plays[plays.size() - 1].start_time() + plays[plays.size() - 1].duration();
}

// The match id serves as the seed, so the same input gives the same match. The coroutine keeps
// only a reference to the input, which must live until the task is done.
Task<pm::MatchOutput> BundledCalculator::Calculate(const pm::MatchInput& input) {
  co_return CalculateMatch(*catalogue_, input, input.match_id());
}

}  // namespace tolva::server::match
