/*
 * Plays a match from its input and seed, one phase at a time, and writes what happened into the
 * output messages. PlayPhase drives it: it reseeds the random numbers, readies players and
 * monsters, plans ten plays in initiative order and hands each to Resolve or Cancel. Resolve
 * rolls, fights, pays out and moves the players, so a later play meets the state the earlier ones
 * left. Gold, counters and structures carry over between phases, which must therefore be played in
 * order. The tips compare these counters with the copy kept at the phase's start, and WriteEnd
 * needs a decided winner.
 */
#include "server/match/model.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "server/match/calculator.h"

namespace tolva::server::match {

namespace {

// How sharply a strength ratio turns into roll odds, and the neutral band of the bar.
constexpr double kRollSharpness = 2.8;
// The share of the roll's range that neither side wins. Roll scales both areas into the other 88
// %, so equal teams give Blue the range up to 0.44 and Red the range from 0.56.
constexpr float kNeutralBand = 0.12f;
// How sharply the teams' strength ratio at the start turns into the odds of the whole match. A match is many rolls,
// so it is sharper than one roll, but each side's later choices and the rolls' spread keep upsets common: fitted
// so that, over many seeds, Blue wins about as often as the estimate says (a fifth stronger wins about 71 %).
constexpr double kMatchSharpness = 5.0;

// An aspect weighs exactly two attributes. A value without a case of its own, the unspecified one
// included, counts as TME and CRE, just as AspectTerm names it, so the two switches have to change
// together.
std::pair<proto::Attribute, proto::Attribute> AttributesOf(proto::Aspect aspect) {
  switch (aspect) {
    case proto::ASPECT_PER_KNW: return {proto::ATTRIBUTE_PER, proto::ATTRIBUTE_KNW};
    case proto::ASPECT_SRV_AGR: return {proto::ATTRIBUTE_SRV, proto::ATTRIBUTE_AGR};
    case proto::ASPECT_PRE_DIS: return {proto::ATTRIBUTE_PRE, proto::ATTRIBUTE_DIS};
    case proto::ASPECT_POS_LDS: return {proto::ATTRIBUTE_POS, proto::ATTRIBUTE_LDS};
    default: return {proto::ATTRIBUTE_TME, proto::ATTRIBUTE_CRE};
  }
}

// Lanes run 1 top, 2 mid, 3 bottom. Role index 1 has no lane of its own: it follows the priority
// lane and falls back to mid. Role indexes 3 and 4 share the bottom lane.
int LaneOfRole(int r, pm::Lane priority) {
  if (r == 0) return 1;
  if (r == 2) return 2;
  if (r == 1) return priority == pm::LANE_UNSPECIFIED ? 2 : priority;
  return 3;
}

// The plays that go for a tower in the playmaker's lane. AimOf and CombatTarget both ask here, so
// a play added to the list gets its location, its target and its way to the core together.
bool IsPush(proto::PlayName n) {
  switch (n) {
    case proto::PLAY_NAME_LANEPUSH:
    case proto::PLAY_NAME_SPLIT:
    case proto::PLAY_NAME_PUSH:
    case proto::PLAY_NAME_WEAK_PUSH:
    case proto::PLAY_NAME_CAUTIOUS_PUSH:
    case proto::PLAY_NAME_HUNT:
    case proto::PLAY_NAME_AMBUSH:
    case proto::PLAY_NAME_TEAMUP:
    case proto::PLAY_NAME_GANK:
    case proto::PLAY_NAME_ROAM: return true;
    default: return false;
  }
}

// 0 dragon, 1 hydra, -1 none.
int MonsterOf(const rules::PlayData& play) {
  // The explicit target or the play's name decides first. The general monster play has no monster
  // of its own, so its side picks one: Blue goes for the dragon, Red for the hydra.
  if (play.activeTarget == pm::ENTITY_ID_DRAGON || play.name == proto::PLAY_NAME_FIGHT_DRAGON) return 0;
  if (play.activeTarget == pm::ENTITY_ID_HYDRA || play.name == proto::PLAY_NAME_FIGHT_HYDRA) return 1;
  if (play.name == proto::PLAY_NAME_MONSTER) return play.side == proto::SIDE_BLUE ? 0 : 1;
  return -1;
}

// Null when either the side or the role has no entry, so callers test the pointer before they read
// the value.
template <class V>
const V* Lookup(const rules::PerSideRole<V>& table, proto::Side side, proto::Role role) {
  const auto* perRole = table.Find(side);
  return perRole ? perRole->Find(role) : nullptr;
}

// A parameter is added only when `param` is given; without it `value` is ignored.
pm::MatchTip Tip(pm::MatchTipIcon icon, const std::string& key, const char* param = nullptr, int value = 0) {
  pm::MatchTip tip;
  tip.set_icon(icon);
  tip.set_loca_key(key);
  if (param) {
    auto* p = tip.add_params();
    p->set_key(param);
    p->set_value(std::to_string(value));
  }
  return tip;
}

}  // namespace

// Spreads the seed with the SplitMix64 mix, so that neighbouring seeds, such as consecutive match
// ids, start from unrelated states.
Rng::Rng(uint64_t seed) {
  uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  // The lowest bit is forced on because the xorshift in Next() would stay at zero for good if it
  // started there.
  s_ = (z ^ (z >> 31)) | 1;
}

// A xorshift step on 64 bits. The order and number of calls decide every later result, so an added
// or dropped draw changes the rest of the phase for the same seed.
uint64_t Rng::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 7;
  s_ ^= s_ << 17;
  return s_;
}

// The top 53 bits fill a double's precision exactly, giving a value from 0 up to but not including
// 1.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
// Zero choices yield 0 without using up a draw.
size_t Rng::Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

// Maps the pick number 0 to 9 to its side and that side's slot. Each pair of picks holds one of
// either side, so halving the number gives the slot: pick 2 is Red's slot 1, pick 3 is Blue's slot
// 1. There is no range check.
std::pair<int, int> PickOrder(int order) {
  static constexpr std::array<int, 10> kSides = {0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
  return {kSides[order], order / 2};
}

// Two phases make one meta phase, counted from 1: phases 0 and 1 give 1, phases 2 and 3 give 2,
// phases 4 and 5 give 3. Callers that index arrays by meta phase subtract 1.
proto::MetaPhase MetaOf(int phase) { return static_cast<proto::MetaPhase>(phase / 2 + 1); }

// Blue's towers take ids 1 to 9 and Red's 11 to 19, tier by tier and lane by lane within a tier.
// Red's tier 2 mid tower is 1 + 10 + 3 + 1 = 15. Tier and lane both count from 1.
pm::EntityId TowerEntity(int s, int tier, int lane) {
  return static_cast<pm::EntityId>(1 + 10 * s + (tier - 1) * 3 + (lane - 1));
}

// Both sides' locations move away from the middle as the tier rises: Blue's tier 1 takes 8 to 10
// and its tier 3 takes 2 to 4, while Red's tier 1 takes 20 to 22 and its tier 3 takes 26 to 28.
pm::Location TowerLocation(int s, int tier, int lane) {
  return static_cast<pm::Location>(s == 0 ? 8 - (tier - 1) * 3 + (lane - 1) : 20 + (tier - 1) * 3 + (lane - 1));
}

pm::EntityId CoreEntity(int s) { return s == 0 ? pm::ENTITY_ID_BLUE_CORE : pm::ENTITY_ID_RED_CORE; }
pm::Location BaseLocation(int s) { return s == 0 ? pm::LOCATION_B00 : pm::LOCATION_R00; }

bool Player::Proficient() const { return pickBonus == pm::PICK_BONUS_CHAMPION || pickBonus == pm::PICK_BONUS_CLASS; }

// ---- Strength ------------------------------------------------------------------------------------------

double MatchModel::Power(int s, int r, proto::Aspect aspect, int phase) const {
  // The measure behind the rolls, the win estimate, the scaling advantage and some of the tips. It
  // starts from the aspect's two attributes and multiplies in the factors one after another, so a
  // change to one factor moves all of these.
  const Player& p = players[s][r];
  auto [a, b] = AttributesOf(aspect);
  double value = p.attributes[a] + p.attributes[b];
  // Condition costs at most 30 %: full condition gives 1.0, a condition of 50 gives 0.85 and zero
  // still gives 0.7.
  double m = 0.7 + 0.3 * p.condition / 100.0;
  m *= p.pickBonus == pm::PICK_BONUS_CHAMPION ? 1.08 : p.pickBonus == pm::PICK_BONUS_CLASS ? 1.04 : 1.0;
  m *= 1 + p.teamplay / 200.0;
  int meta = MetaOf(phase) - 1;
  // The tactic helps only a player who is measured in the very aspect it boosts. At level 3 that
  // is a factor of 1.15. StartPhase writes the same 0.12 + 0.01 per level for the client, so the
  // two must stay equal.
  if (tactics[s][meta]->boostAspect == aspect) m *= 1.12 + 0.01 * tacticLevels[s][meta];
  if (p.champion->powerSpike == MetaOf(phase)) m *= 1.04;
  // Each level beyond a sum of one adds 3 %: gold level 2 and experience level 2 give 1.09.
  m *= 1 + 0.03 * (p.GoldLevel() + p.XpLevel() - 1);
  return value * m;
}

// The odds before anything is played: the summed strengths of phase 0, each player in the aspect
// of their own champion. Equal sums give exactly 0.5.
float MatchModel::WinChanceBlue() const {
  double power[2] = {0, 0};
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 5; ++r) power[s] += Power(s, r, players[s][r].champion->aspect, 0);
  // The floor of 1 keeps the logarithm and the division defined for a side without strength.
  double d = kMatchSharpness * std::log(std::max(power[0], 1.0) / std::max(power[1], 1.0));
  return static_cast<float>(1 / (1 + std::exp(-d)));
}

// The tag that most of the side's champions share. On a tie the lowest tag wins, because
// max_element returns the first of equal counts.
proto::TeamComposition MatchModel::Composition(int s) const {
  std::array<int, 6> count = {};
  for (const auto& p : players[s]) ++count[p.champion->compositionTag];
  // Entry 0 collects champions without a tag and is left out of the search, so the result is at
  // least 1 even when no champion has one.
  auto best = std::max_element(count.begin() + 1, count.end());
  return static_cast<proto::TeamComposition>(best - count.begin());
}

// Works like Composition, over the three meta phases: a tie goes to the earlier one.
proto::MetaPhase MatchModel::PowerSpike(int s) const {
  std::array<int, 4> count = {};
  for (const auto& p : players[s]) ++count[p.champion->powerSpike];
  return static_cast<proto::MetaPhase>(std::max_element(count.begin() + 1, count.end()) - count.begin());
}

// Scaling grows with both levels and is held within 0 to 10. A base of 0.8 and a step of 0.05 with
// levels that sum to 6 give 4 + 3 = 7.
void MatchModel::WriteScaling(google::protobuf::RepeatedPtrField<pm::PlayerScaling>* out) const {
  for (int i = 0; i < 10; ++i) {
    const Player& p = At(i);
    auto* e = out->Add();
    e->set_entityid(PlayerEntity(i / 5, i % 5));
    float scaling = p.champion->scalingBase * 5 + p.champion->scalingPerStep * 10 * (p.GoldLevel() + p.XpLevel());
    e->set_scaling(std::clamp(scaling, 0.f, 10.f));
  }
}

// Compares the sides' strengths as they would count in `phase`, with the gold and levels they have
// now. PlayPhase passes the coming phase, so spikes and tactics of the next meta phase already
// show.
pm::TeamScalingAdvantage MatchModel::ScalingAdvantage(int phase) const {
  double d = 0;
  for (int r = 0; r < 5; ++r)
    d += Power(0, r, players[0][r].champion->aspect, phase) - Power(1, r, players[1][r].champion->aspect, phase);
  // Turns the summed difference into hundreds of points per player. A lead of 50 points over the
  // whole team is 0.1 and reads as an advantage; up to 25 points is neutral, and more than 100 is
  // a strong one.
  d /= 5 * 100;
  if (d > 0.2) return pm::TEAM_SCALING_ADVANTAGE_VERY_BLUE;
  if (d > 0.05) return pm::TEAM_SCALING_ADVANTAGE_BLUE;
  if (d < -0.2) return pm::TEAM_SCALING_ADVANTAGE_VERY_RED;
  if (d < -0.05) return pm::TEAM_SCALING_ADVANTAGE_RED;
  return pm::TEAM_SCALING_ADVANTAGE_NEUTRAL;
}

// ---- Choices and options --------------------------------------------------------------------------------

void MatchModel::ReadChoices() {
  // Sorts the input's choices by phase and side for Plan. When two name the same phase and side,
  // the later one in the list replaces the earlier.
  for (const auto& c : input->power_plays()) {
    int s = SideIndex(c.side());
    // A choice with an unknown side or a phase outside the match is passed over, since both values
    // index the array below.
    if (s < 0 || c.phase() < 0 || c.phase() >= kMaxPhases) continue;
    choices_[c.phase()][s] = Choice{c.role(), c.variant(), c.priority_lane()};
  }
}

// Returns the player's power play when it may be chosen in `phase`, otherwise null with the reason
// in `why`. WriteOptions uses it to tell the client what is open and Plan uses it again to check
// the choice, so a choice that was not on offer is never played.
const rules::PowerPlay* MatchModel::OfferedPowerPlay(int s, int r, int phase,
                                                     pm::PowerPlayUnavailableReason* why) const {
  const Player& p = players[s][r];
  const rules::PowerPlay* pp = catalogue->GetPowerPlay(p.champion->powerPlay, RoleOf(r));
  auto mode = pp ? pp->selectionMode : pm::SELECTION_MODE_UNSPECIFIED;
  *why = pm::POWER_PLAY_UNAVAILABLE_REASON_UNSPECIFIED;
  // The tests run from the lasting obstacles to the passing one, and only the first that applies
  // is reported. A champion without a power play for the role has the unspecified mode and so ends
  // here too.
  if (mode != pm::SELECTION_MODE_OWN_CHAMPION && mode != pm::SELECTION_MODE_ENEMY_CHAMPION &&
      mode != pm::SELECTION_MODE_MONSTER)
    *why = pm::POWER_PLAY_UNAVAILABLE_REASON_WRONG_ROLE;
  else if (p.powerPlayUsed)
    *why = pm::POWER_PLAY_UNAVAILABLE_REASON_ALREADY_USED;
  else if (!p.Proficient())
    *why = pm::POWER_PLAY_UNAVAILABLE_REASON_PROFICIENCY;
  else {
    // Whether the play exists in this meta phase is tested with the variant of the side's default
    // lane, standing for all variants.
    const int* variant = pp->laneVariantMapping.Find(defaultLane[s]);
    const std::string* id = variant ? pp->Variant(*variant) : nullptr;
    try {
      // A missing variant takes the same way out as a play the catalogue lacks for this phase:
      // both end as the wrong phase.
      if (!id) throw rules::CatalogueKeyError("no variant");
      catalogue->GetPlayData(*id, SideOf(s), MetaOf(phase), proto::PLAY_MUTATION_UNSPECIFIED);
    } catch (const rules::CatalogueKeyError&) {
      *why = pm::POWER_PLAY_UNAVAILABLE_REASON_WRONG_PHASE;
    }
  }
  return *why == pm::POWER_PLAY_UNAVAILABLE_REASON_UNSPECIFIED ? pp : nullptr;
}

// Puts each of the ten players into exactly one of the two lists: an option with its variants, or
// the reason why there is none.
void MatchModel::WriteOptions(int phase, google::protobuf::RepeatedPtrField<pm::PowerPlayOption>& options,
                              google::protobuf::RepeatedPtrField<pm::PowerPlayUnavailabilityInfo>& unavailable) const {
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 5; ++r) {
      pm::PowerPlayUnavailableReason why;
      const rules::PowerPlay* pp = OfferedPowerPlay(s, r, phase, &why);
      if (!pp) {
        auto* u = unavailable.Add();
        u->set_entity(PlayerEntity(s, r));
        u->set_reason(why);
        continue;
      }
      auto* o = options.Add();
      o->set_entity(PlayerEntity(s, r));
      o->set_selection_mode(pp->selectionMode);
      o->set_is_power_play(true);
      for (int v = 0; v < 5; ++v) {
        // The entry is added before the lookup, so that its position stays equal to the variant
        // number. A variant that is missing or not playable in this phase remains as an entry that
        // was never enabled.
        auto* variant = o->add_variants();
        const std::string* id = pp->Variant(v);
        try {
          if (id) {
            const auto& play = catalogue->GetPlayData(*id, SideOf(s), MetaOf(phase), proto::PLAY_MUTATION_UNSPECIFIED);
            variant->set_enabled(true);
            variant->set_play_name(play.name);
            variant->set_initiative(play.initiative);
          }
        } catch (const rules::CatalogueKeyError&) {
        }
        const pm::Lane* lane = pp->variantLaneMapping.Find(v);
        auto* vl = o->add_variant_lanes();
        vl->set_variant(v);
        // A variant without a lane of its own is shown in the middle lane.
        vl->set_lane(lane && *lane != pm::LANE_UNSPECIFIED ? *lane : pm::LANE_MID);
      }
      for (pm::Lane lane : {pm::LANE_TOP, pm::LANE_MID, pm::LANE_BOT})
        if (const int* v = pp->laneVariantMapping.Find(lane); v && *v >= 0 && *v < 5) {
          // The way back from lane to variant, listed only for lanes whose variant is one of the
          // five written above.
          auto* lv = o->add_lane_variants();
          lv->set_lane(lane);
          lv->set_variant(*v);
        }
    }
}

// ---- The phase loop -------------------------------------------------------------------------------------

struct MatchModel::Planned {
  // One play of the phase's plan: who makes it, the catalogue's data for it, and the parts of its
  // initiative kept apart because the log shows them one by one. `play` points into the catalogue
  // and is not owned.
  int s = 0, r = 0;
  const rules::PlayData* play = nullptr;
  bool powerPlay = false, boosted = false;
  /// The play's own part of its initiative: ten steps a level of the play, and its step within the level.
  int playIni = 0, playerIni = 0, teamIni = 0, total = 0, uid = 0;
  double tieBreak = 0;

  pm::PlaylistEntry Entry() const {
    pm::PlaylistEntry e;
    e.set_play_uid(uid);
    e.set_name(play->name);
    e.set_playmaker(PlayerEntity(s, r));
    e.set_is_power_play(powerPlay);
    e.set_play_initiative(playIni);
    e.set_player_initiative(playerIni);
    e.set_team_initiative(teamIni);
    e.set_total_initiative(total);
    e.set_is_boosted_play(boosted);
    return e;
  }
};

// Gives each player one play for the phase and returns all ten in the order they are tried. It
// changes state on the way: the priority lanes, the used power plays, the play ids and the random
// numbers, so it may run only once a phase.
std::vector<MatchModel::Planned> MatchModel::Plan(int phase) {
  std::vector<Planned> plan;
  auto meta = MetaOf(phase);
  for (int s = 0; s < 2; ++s) {
    const std::optional<Choice>& choice = choices_[phase][s];
    // The chosen lane holds for this phase alone; without one the side returns to its default
    // lane. It must be set before the players' loop, which derives the boosts from it.
    priorityLane_[s] = choice && choice->lane != pm::LANE_UNSPECIFIED ? choice->lane : defaultLane[s];
    for (int r = 0; r < 5; ++r) {
      Player& p = players[s][r];
      Planned pl{.s = s, .r = r};
      pm::PowerPlayUnavailableReason why;
      const rules::PowerPlay* pp = nullptr;
      // Only the player of the chosen role is considered, and the offer is tested again here,
      // because the choice may have been stored before the power play was spent or while it was
      // closed.
      if (choice && RoleIndex(choice->role) == r) pp = OfferedPowerPlay(s, r, phase, &why);
      const std::string* id = pp ? pp->Variant(choice->variant) : nullptr;
      if (id) try {
          pl.play = &catalogue->GetPlayData(*id, SideOf(s), meta, proto::PLAY_MUTATION_UNSPECIFIED);
        } catch (const rules::CatalogueKeyError&) {
        }
      if (pl.play) {
        pl.powerPlay = true;
        // Spent as soon as it is planned: it does not come back if the play is cancelled later in
        // the phase.
        p.powerPlayUsed = true;
      } else {
        // The fallback for everyone without a valid power play. The champion must have a standard
        // play for this role and meta phase, as both lookups are followed directly. A condition
        // below 35 is passed on to the catalogue's choice of play.
        const std::string* standard = p.champion->standardPlays.Find(RoleOf(r))->Find(meta);
        pl.play = &catalogue->GetStandardPlayData(*standard, SideOf(s), RoleOf(r), meta,
                                                  proto::PLAY_MUTATION_UNSPECIFIED, p.condition < 35);
      }
      // A standard play is boosted when the player's lane is the priority lane. With bottom as
      // priority these are role indexes 1, 3 and 4; a power play never gets the boost.
      pl.boosted = LaneOfRole(r, priorityLane_[s]) == priorityLane_[s] && !pl.powerPlay;
      // Lower initiative acts earlier, so advantages are subtracted. A TME of 80 gives -3, and the
      // boost makes it -6.
      pl.playerIni = -p.attributes[proto::ATTRIBUTE_TME] / 25 - (pl.boosted ? 3 : 0);
      pl.teamIni = -teams_[s].initiative;
      // With an initiative of 4 and a step of 5 the play counts 45. A player's part of -6 and a
      // team's part of -3 bring the total to 36.
      pl.playIni = pl.play->initiative * 10 + pl.play->subInitiative;
      pl.total = pl.playIni + pl.playerIni + pl.teamIni;
      pl.uid = ++playUid_;
      // Drawn for every play, needed or not, so that the number of draws does not depend on how
      // many totals are equal.
      pl.tieBreak = rng_->Unit();
      plan.push_back(pl);
    }
  }
  // The lowest total goes first. The drawn number settles equal totals, so the order follows from
  // the seed and not from the sorting algorithm.
  std::sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
    return a.total != b.total ? a.total < b.total : a.tieBreak < b.tieBreak;
  });
  return plan;
}

// Readies the board and writes the log's opening part. It must run before Plan and the first play,
// since the plays read the health, places and monsters set here, and the closing statistics read
// the copy of the teams.
void MatchModel::StartPhase(int phase, pm::PhaseLog& log) {
  int meta = MetaOf(phase) - 1;
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 5; ++r) {
      Player& p = players[s][r];
      // Everyone is healed and the fallen stand again. Structures are not touched here, so damage
      // to towers lasts from phase to phase.
      p.hp = 1;
      const pm::Location* loc = tactics[s][meta]->startPosition.Find(PlayerEntity(s, r));
      // A tactic that names no place for a player sends them to their own side's first tower, with
      // role index 1 in the middle lane.
      p.location = loc && *loc != pm::LOCATION_UNSPECIFIED ? *loc : TowerLocation(s, 1, LaneOfRole(r, pm::LANE_MID));
      auto* start = log.add_start_locations();
      start->set_id(PlayerEntity(s, r));
      start->set_location(p.location);
    }
  monsters_ = {1, 1};
  // Kept so that PlayPhase and the tips can tell what this phase alone added to the running
  // counters.
  phaseStart_ = teams_;
  log.set_phase_nr(phase);
  log.set_name(static_cast<proto::PhaseName>(phase + proto::PHASE_NAME_EARLY_1));
  log.set_start_time(Schedule::PhaseStart(phase));
  log.set_duration(Schedule::kPhase);
  // These three times belong to the choice that follows this phase, hence the phase number plus
  // one.
  log.set_play_select_time(Schedule::Select(phase + 1));
  log.set_play_transmission_time(Schedule::Transmission(phase + 1));
  log.set_phase_load_time(Schedule::Load(phase + 1));
  // The phases in which MetaOf moves on, and with it the tactic in use.
  log.set_has_tactic_change(phase == 2 || phase == 4);
  for (int s = 0; s < 2; ++s) {
    auto* info = s == 0 ? log.mutable_tactics()->mutable_blue() : log.mutable_tactics()->mutable_red();
    info->set_tactic_id(tactics[s][meta]->id);
    info->set_level(tacticLevels[s][meta]);
    auto [a, b] = AttributesOf(tactics[s][meta]->boostAspect);
    info->add_attributes(a);
    info->add_attributes(b);
    info->set_attribute_increase(0.12f + 0.01f * tacticLevels[s][meta]);
  }
  WriteTeams(log.mutable_teams_at_start());
  WritePlayers(log.mutable_players_at_start(), phase);
}

void MatchModel::WriteTeams(google::protobuf::RepeatedPtrField<pm::TeamState>* out) const {
  for (int s = 0; s < 2; ++s) {
    auto* t = out->Add();
    t->set_side(SideOf(s));
    t->set_gold(teams_[s].gold);
    t->set_dragons(teams_[s].dragons);
    t->set_has_hydra(teams_[s].hasHydra);
    t->set_tower_kills(teams_[s].towerKills);
    t->set_initiative(teams_[s].initiative);
  }
}

// Writes the players as they are at the moment of the call; the phase matters only for the
// strength shown. A fallen player gets no health value, only the dead state.
void MatchModel::WritePlayers(google::protobuf::RepeatedPtrField<pm::PlayerState>* out, int phase) const {
  for (int i = 0; i < 10; ++i) {
    const Player& p = At(i);
    auto* e = out->Add();
    e->set_entity_id(PlayerEntity(i / 5, i % 5));
    e->set_location(p.location);
    e->set_state(p.Alive() ? pm::ENTITY_STATE_FARMING : pm::ENTITY_STATE_DEAD);
    if (p.Alive()) e->set_hp(p.hp);
    e->set_xp_level(p.XpLevel());
    e->set_gold_level(p.GoldLevel());
    e->set_kills(p.kills);
    e->set_deaths(p.deaths);
    e->set_assists(p.assists);
    e->set_power(static_cast<int>(Power(i / 5, i % 5, p.champion->aspect, std::min(phase, kMaxPhases - 1))));
    e->set_scaling(
        std::clamp(p.champion->scalingBase * 5 + p.champion->scalingPerStep * 10 * p.GoldLevel(), 0.f, 10.f));
  }
}

// The side that is ahead: a tower counts 3, a kill 1, a dragon 2, the hydra 2 and every 2000 gold
// 1. Four towers, five kills, one dragon and 30000 gold make 12 + 5 + 2 + 15 = 34. Only an exact
// tie uses up a random number.
int MatchModel::Leader(Rng& rng) const {
  double score[2];
  for (int s = 0; s < 2; ++s)
    score[s] = teams_[s].towerKills * 3 + teams_[s].championKills + teams_[s].dragons * 2 +
               (teams_[s].hasHydra ? 2 : 0) + teams_[s].gold / 2000.0;
  if (score[0] == score[1]) return static_cast<int>(rng.Below(2));
  return score[0] > score[1] ? 0 : 1;
}

void MatchModel::PlayPhase(int phase, pm::PhaseLog& log) {
  // Each phase gets numbers of its own from the match seed and the phase. The server calculates a
  // match anew whenever it is asked for, and this way a phase already shown comes out the same
  // however many phases follow.
  rng_.emplace(seed_ * 0x100000001b3ULL + static_cast<uint64_t>(phase) * 0x9e3779b97f4a7c15ULL + 7);
  StartPhase(phase, log);
  std::vector<Planned> plan = Plan(phase);
  float t = Schedule::PhaseStart(phase) + 1;
  int successes = 0;
  bool highlightLeft = true;
  int forcedAt = -1;
  // The loop stops at the play that decides the match; the plays planned after it leave no entry
  // in the log.
  for (size_t i = 0; i < plan.size() && !Ended(); ++i) {
    const Planned& p = plan[i];
    pm::PlayLog& play = *log.add_plays();
    play.set_play_nr(static_cast<int>(i));
    play.set_start_time(t);
    // Counts the plays carried out so far and stays within the last slot, also for cancelled plays
    // that follow the final successful one.
    play.set_heartbeat_nr(std::min(successes, kMaxSuccessfulPlays - 1));
    play.set_side(SideOf(p.s));
    play.set_name(p.play->name);
    play.set_is_power_play(p.powerPlay);
    play.set_is_active_play(p.powerPlay);
    play.set_active_champion_id(players[p.s][p.r].champion->id);
    play.set_playmaker(PlayerEntity(p.s, p.r));
    play.set_play_uid(p.uid);
    play.set_initiative(p.playIni);
    play.set_player_initiative(p.playerIni);
    play.set_team_initiative(p.teamIni);
    play.set_total_initiative(p.total);
    play.set_is_boosted_play(p.boosted);
    // The plays still to come as they stand in the plan, without the one now starting.
    for (size_t j = i + 1; j < plan.size(); ++j) *play.add_remaining_playlist_at_start() = plan[j].Entry();
    play.set_location(players[p.s][p.r].location);
    // The last phase must end the match: once its room for plays runs short, the side ahead takes the core
    // with its next play whose playmaker stands.
    if (phase == kMaxPhases - 1 && forcedAt < 0 && (successes == kMaxSuccessfulPlays - 1 || i == 5)) {
      // The side ahead is searched first and the other only if none of its remaining playmakers
      // stands. The plays before the chosen one are cancelled, so nobody can fall in between:
      // chosen at play 3 for play 5, plays 3 and 4 are cancelled and play 5 takes the core.
      int w = Leader(*rng_);
      for (int side : {w, 1 - w})
        for (size_t j = i; j < plan.size() && forcedAt < 0; ++j)
          if (plan[j].s == side && players[side][plan[j].r].Alive()) forcedAt = static_cast<int>(j);
      // With no standing playmaker left on either side, the current one is raised to full health,
      // so that the match still gets its winner.
      if (forcedAt < 0) {
        forcedAt = static_cast<int>(i);
        players[p.s][p.r].hp = 1;
      }
    }
    float duration;
    // Health returns only at the next phase's start, so a player who fell earlier in this phase
    // loses their own play. The play does not count towards the successful ones.
    if (!players[p.s][p.r].Alive()) {
      Cancel(p, nullptr, play, pm::PLAY_CANCEL_REASON_PLAYMAKER_UNAVAILABLE);
      duration = kCancelledPlay;
    } else if (successes >= kMaxSuccessfulPlays || (forcedAt >= 0 && static_cast<int>(i) < forcedAt)) {
      // No reason is given here: the playmaker stands, but the phase has no room left or the
      // deciding play is waiting.
      Cancel(p, nullptr, play, pm::PLAY_CANCEL_REASON_UNSPECIFIED);
      duration = kCancelledPlay;
    } else {
      duration = Resolve(phase, p, static_cast<int>(i) == forcedAt, highlightLeft, play);
      ++successes;
    }
    play.set_duration(duration);
    // A quarter second separates two plays. The end time below includes it.
    t += duration + 0.25f;
    if (Ended()) endTime_ = t;
  }
  for (int s = 0; s < 2; ++s) {
    auto* st = log.add_stats();
    st->set_side(SideOf(s));
    st->set_champion_kills(teams_[s].championKills - phaseStart_[s].championKills);
    st->set_tower_kills(teams_[s].towerKills - phaseStart_[s].towerKills);
    st->set_monster_kills(teams_[s].monsterKills - phaseStart_[s].monsterKills);
  }
  // The closing part reads the state after the last play. The tips need the teams' copy from the
  // start of the phase, which the next StartPhase overwrites.
  WritePhaseTips(phase, log);
  phasesPlayed_ = phase + 1;
  log.set_team_scaling_advantage_for_next_phase(ScalingAdvantage(std::min(phase + 1, kMaxPhases - 1)));
  WriteScaling(log.mutable_player_scaling_at_start_of_next_phase());
  // Options belong to the next phase, so there are none after the last one or once the match is
  // decided. They come after the plays, because a power play planned in this phase is no longer
  // open.
  if (!Ended() && phase + 1 < kMaxPhases)
    WriteOptions(phase + 1, *log.mutable_power_play_options(), *log.mutable_power_play_unavailability_infos());
}

void MatchModel::Cancel(const Planned& p, pm::PlayerLocation*, pm::PlayLog& log, pm::PlayCancelReason reason) {
  auto* c = log.mutable_canceled_data();
  c->set_reason(reason);
  // The entity is named only when it is the cause of the cancellation.
  if (reason != pm::PLAY_CANCEL_REASON_UNSPECIFIED) c->set_unavailable_entity(PlayerEntity(p.s, p.r));
}

void MatchModel::Snapshot(pm::SuccessfulPlayLog& s) const {
  // PlayPhase raises phasesPlayed_ only after the plays, so during phase 3 it still holds the 3
  // left by phase 2, which is the index of the phase being played.
  WritePlayers(s.mutable_players_at_start(), phasesPlayed_);
  for (int i = 0; i < 10; ++i) {
    auto* loc = s.add_previous_player_locations();
    loc->set_entity_id(PlayerEntity(i / 5, i % 5));
    loc->set_location(At(i).location);
  }
  for (int side = 0; side < 2; ++side)
    for (int tier = 1; tier <= 3; ++tier)
      for (int lane = 1; lane <= 3; ++lane) {
        auto* tower = s.add_towers_at_start();
        tower->set_id(TowerEntity(side, tier, lane));
        tower->set_hp(std::max(0.f, structures_[TowerEntity(side, tier, lane)]));
      }
  for (int m = 0; m < 2; ++m)
    if (monsters_[m] < 1) {
      // Only a monster that has lost health is listed; an unlisted one is at full health.
      auto* ms = s.add_monsters_at_start();
      ms->set_entity_id(m == 0 ? pm::ENTITY_ID_DRAGON : pm::ENTITY_ID_HYDRA);
      ms->set_hp(std::max(0.f, monsters_[m]));
    }
}

pm::DiceRollOutcome MatchModel::Roll(int phase, const Planned& p, const std::vector<int>& att,
                                     const std::vector<int>& def, bool forced, pm::DiceRoll& roll) {
  proto::Aspect aspect[2];
  aspect[p.s] = players[p.s][p.r].champion->aspect;
  // The playing side rolls in the aspect of its playmaker's champion. The defenders use the aspect
  // the play asks of them, or the same one when it asks for none.
  aspect[1 - p.s] = p.play->defenseAspect != proto::ASPECT_UNSPECIFIED ? p.play->defenseAspect : aspect[p.s];
  double power[2] = {0, 0};
  auto add = [&](int s, int r) {
    // A power play strengthens each participant of its side by 15 %, not just the playmaker.
    double value = Power(s, r, aspect[s], phase) * (s == p.s && p.powerPlay ? 1.15 : 1.0);
    power[s] += value;
    auto* part = roll.add_participants();
    part->set_player(PlayerEntity(s, r));
    auto* a = part->mutable_aspect();
    a->set_aspect(aspect[s]);
    a->set_value(static_cast<int>(value));
    a->set_player_power(players[s][r].GoldLevel() + players[s][r].XpLevel());
    auto [x, y] = AttributesOf(aspect[s]);
    for (auto attr : {x, y}) {
      auto* v = part->add_attributes();
      v->set_attribute(attr);
      v->set_value(players[s][r].attributes[attr]);
    }
  };
  for (int r : att) add(p.s, r);
  for (int r : def) add(1 - p.s, r);
  // An uncontested play still rolls against the map: a share of the playing side's own strength.
  if (def.empty()) power[1 - p.s] = 0.7 * power[p.s];
  // The strength ratio becomes Blue's chance on a logistic curve. An uncontested play by Blue has
  // a ratio of 1 / 0.7, a chance of about 0.73 and an area up to about 0.64; Red's then begins at
  // about 0.76.
  double d = kRollSharpness * std::log(std::max(power[0], 1.0) / std::max(power[1], 1.0));
  float blueChance = static_cast<float>(1 / (1 + std::exp(-d)));
  float blueArea = blueChance * (1 - kNeutralBand);
  roll.set_blue_area(blueArea);
  roll.set_red_area(blueArea + kNeutralBand);
  roll.set_blue_aspect(aspect[0]);
  roll.set_red_aspect(aspect[1]);
  for (int s = 0; s < 2; ++s) {
    auto [x, y] = AttributesOf(aspect[s]);
    (s == 0 ? roll.mutable_blue_attributes() : roll.mutable_red_attributes())->Add(x);
    (s == 0 ? roll.mutable_blue_attributes() : roll.mutable_red_attributes())->Add(y);
  }
  roll.set_blue_aggregate(pm::AGGREGATE_METHOD_SUM);
  roll.set_red_aggregate(pm::AGGREGATE_METHOD_SUM);
  // The number is drawn even when the result is forced, so that the draws after it stay in step.
  float value = static_cast<float>(rng_->Unit());
  // A forced roll lands in the middle of the playing side's own area, so the bar and the outcome
  // agree. With even teams that is 0.22 for Blue and 0.78 for Red.
  if (forced) value = p.s == 0 ? blueArea * 0.5f : 1 - (1 - blueArea - kNeutralBand) * 0.5f;
  roll.set_roll(value);
  int winner = value <= blueArea ? 0 : value >= blueArea + kNeutralBand ? 1 : -1;
  // The outcome is told from the playing side's view: Red's area is good for a play by Red and bad
  // for one by Blue.
  auto outcome = winner < 0      ? pm::DICE_ROLL_OUTCOME_NEUTRAL
                 : winner == p.s ? pm::DICE_ROLL_OUTCOME_GOOD
                                 : pm::DICE_ROLL_OUTCOME_BAD;
  roll.set_outcome(outcome);
  return outcome;
}

// Collects the role indexes that roll, and later fight, for each side. The playmaker is always in
// and comes first; the others need the play's table to name them and must be standing. `def` may
// end up empty.
void MatchModel::DiceParticipants(const Planned& p, std::vector<int>& att, std::vector<int>& def) const {
  const int opp = 1 - p.s;
  att = {p.r};
  def.clear();
  for (int r = 0; r < 5; ++r) {
    const bool* a = Lookup(p.play->isDiceRollParticipant, SideOf(p.s), RoleOf(r));
    if (a && *a && r != p.r && players[p.s][r].Alive()) att.push_back(r);
    const bool* d = Lookup(p.play->isDiceRollParticipant, SideOf(opp), RoleOf(r));
    if (d && *d && players[opp][r].Alive()) def.push_back(r);
  }
}

// Finds what the play goes for. `final` goes both ways: the caller sets it to force the core, and
// an open lane sets it here.
MatchModel::Aim MatchModel::AimOf(int phase, const Planned& p, bool& final) const {
  const int opp = 1 - p.s;
  Aim aim;
  aim.monster = MonsterOf(*p.play);
  aim.lane = LaneOfRole(p.r, priorityLane_[p.s]);
  aim.where = players[p.s][p.r].location;
  if (aim.monster >= 0) aim.where = aim.monster == 0 ? pm::LOCATION_O2 : pm::LOCATION_O1;
  if (aim.monster < 0 && IsPush(p.play->name)) {
    // The lowest tier that stands is the target, so a lane's towers have to fall in order, 1 to 3.
    for (int tier = 1; tier <= 3 && aim.towerTier == 0; ++tier)
      if (structures_[TowerEntity(opp, tier, aim.lane)] > 0) aim.towerTier = tier;
    aim.where = aim.towerTier ? TowerLocation(opp, aim.towerTier, aim.lane) : BaseLocation(opp);
    // A push along a lane without towers wins the match from phase 2 on. In the first two phases
    // the same push has no target and just leads to the enemy base.
    if (!aim.towerTier && phase >= 2) final = true;
  }
  // The core replaces any other aim, also when PlayPhase forced a play that would have gone for a
  // monster.
  if (final) {
    aim.where = BaseLocation(opp);
    aim.monster = -1;
    aim.towerTier = 0;
  }
  return aim;
}

// Carries out one play and returns how long it takes. The order matters: the snapshot shows the
// state before the play, the aim may turn it into the deciding one before the roll, the fight
// changes health and counters, and only then are rewards, team values and places written.
float MatchModel::Resolve(int phase, const Planned& p, bool final, bool& highlightLeft, pm::PlayLog& log) {
  auto& data = *log.mutable_success_data();
  Snapshot(data);
  const int opp = 1 - p.s;
  std::vector<int> att, def;
  DiceParticipants(p, att, def);
  const Aim aim = AimOf(phase, p, final);
  log.set_location(aim.where);
  auto outcome = Roll(phase, p, att, def, final, *data.mutable_dice_roll());
  // Copied before the fight, since a kill may pass the hydra on and the log then has to report the
  // loss as well.
  const std::array<bool, 2> hydraBefore = {teams_[0].hasHydra, teams_[1].hasHydra};
  PlayTally& tally = tally_[phase][p.s];
  ++tally.made;
  tally.onTacticAspect += players[p.s][p.r].champion->aspect == tactics[p.s][MetaOf(phase) - 1]->boostAspect;
  if (final && outcome != pm::DICE_ROLL_OUTCOME_GOOD) final = false;
  // Defenders take part in the roll for the core but not in the fight. With the list empty they
  // also gain no experience and are not moved.
  if (final) def.clear();

  pm::EntityId target = final              ? CoreEntity(opp)
                        : aim.monster >= 0 ? (aim.monster == 0 ? pm::ENTITY_ID_DRAGON : pm::ENTITY_ID_HYDRA)
                        : aim.towerTier    ? TowerEntity(opp, aim.towerTier, aim.lane)
                                           : pm::ENTITY_ID_UNSPECIFIED;
  // A lost roll leaves nothing to attack, so such a play has a fight only when there are
  // defenders.
  bool hasTarget = target != pm::ENTITY_ID_UNSPECIFIED && outcome != pm::DICE_ROLL_OUTCOME_BAD;
  int rounds = 0;
  float highlight = 0;
  if (!def.empty() || hasTarget)
    highlight = PlayOutFight(phase, p, outcome, att, def, final, highlightLeft, log, rounds);
  Reward(p, outcome, att, def, data);
  WriteTeamOutcomes(data, hydraBefore);
  Regroup(p, att, def, aim.where);
  if (final) winner_ = p.s;
  ++teams_[p.s].triggeredPlays;
  // No rounds means no fight took place, as a fight has at least two.
  if (rounds == 0) return kQuietPlay;
  // The extra round matches the duration PlayOutFight gives the combat, so the next play starts
  // after this one has been shown.
  return kCombatLead + (rounds + 1) * kRound + kCombatTail + highlight;
}

float MatchModel::PlayOutFight(int phase, const Planned& p, pm::DiceRollOutcome outcome, const std::vector<int>& att,
                               const std::vector<int>& def, bool final, bool& highlightLeft, pm::PlayLog& log,
                               int& rounds) {
  auto& data = *log.mutable_success_data();
  const int killsBefore = teams_[0].championKills + teams_[1].championKills;
  const int towersBefore = teams_[p.s].towerKills;
  pm::CombatLog& combat = *data.mutable_combat();
  // Room for the highlight's intro comes before the fight.
  const bool wantHighlight = highlightLeft || final;
  // Decided before the fight, because the combat's start time depends on it. The time stays
  // reserved when the fight brings nothing worth showing.
  const float highlight = wantHighlight ? kHighlightIntro + kHighlightOutro : 0;
  combat.set_start_time(log.start_time() + kCombatLead + (wantHighlight ? kHighlightIntro : 0));
  const int deaths = Combat(phase, p, outcome, att, def, final, combat);
  rounds = combat.rounds_size();
  combat.set_duration((rounds + 1) * kRound);
  // Kills of both sides count, but towers only for the playing side.
  const bool notable =
      final || teams_[0].championKills + teams_[1].championKills > killsBefore || teams_[p.s].towerKills > towersBefore;
  if (wantHighlight && notable) {
    ShowHighlight(p, final, deaths, data);
    // One highlight a phase, spent only when it is shown. The core's own highlight does not use it
    // up.
    if (!final) highlightLeft = false;
  }
  return highlight;
}

void MatchModel::ShowHighlight(const Planned& p, bool final, int deaths, pm::SuccessfulPlayLog& data) const {
  data.set_show_highlight(true);
  auto* card = data.mutable_interstitial();
  // The core comes before a kill and a kill before a tower, so a fight with both a kill and a
  // tower is shown as the kill.
  card->set_loca_key(final ? "MATCH_HIGHLIGHT_CORE" : deaths ? "MATCH_HIGHLIGHT_KILL" : "MATCH_HIGHLIGHT_TOWER");
  card->set_panel_color(SideOf(p.s));
  card->set_player(PlayerEntity(p.s, p.r));
  for (int s = 0; s < 2; ++s) {
    auto* image = card->add_images();
    image->set_side(SideOf(s));
    image->set_image(s == p.s ? pm::INTERSTITIAL_IMAGE_CROWD_1 : pm::INTERSTITIAL_IMAGE_CROWD_2);
  }
}

void MatchModel::Reward(const Planned& p, pm::DiceRollOutcome outcome, const std::vector<int>& att,
                        const std::vector<int>& def, pm::SuccessfulPlayLog& data) {
  const int opp = 1 - p.s;
  // Gold from the rules table for the outcome, shared by each side's players.
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 5; ++r) {
      // Every player gets 120 for each play carried out, standing or fallen, plus the table's
      // amount for the outcome. A table entry of 80 makes 200 for that player, and the team total
      // grows by the same sum.
      int gold = 120;
      if (const auto* perSide = p.play->goldPerPlayer.Find(outcome))
        if (const int* g = Lookup(*perSide, SideOf(s), RoleOf(r))) gold += *g;
      players[s][r].gold += gold;
      teams_[s].gold += gold;
    }
  // Winning the roll earns a participant 2 experience; losing or drawing it earns 1.
  for (int r : att) players[p.s][r].xp += outcome == pm::DICE_ROLL_OUTCOME_GOOD ? 2 : 1;
  for (int r : def) players[opp][r].xp += outcome == pm::DICE_ROLL_OUTCOME_BAD ? 2 : 1;
  int iniBonus = 0;
  if (const int* b = p.play->teamInitiativeBonus.Find(outcome)) iniBonus = *b;
  if (iniBonus) {
    // Takes effect from the next phase's plan, because the order of the current one is already
    // settled.
    teams_[p.s].initiative += iniBonus;
    auto* c = data.add_consequences();
    c->set_consequence(iniBonus > 0 ? pm::PLAY_CONSEQUENCE_TEAM_INI_BONUS : pm::PLAY_CONSEQUENCE_TEAM_INI_PENALTY);
    c->set_int_value(iniBonus);
  }
  if (outcome == pm::DICE_ROLL_OUTCOME_GOOD) {
    auto* c = data.add_consequences();
    c->set_consequence(pm::PLAY_CONSEQUENCE_GOLD_BONUS);
    c->set_int_value(120);
  }
}

void MatchModel::WriteTeamOutcomes(pm::SuccessfulPlayLog& data, const std::array<bool, 2>& hydraBefore) const {
  for (int s = 0; s < 2; ++s) {
    auto* t = data.add_team_outcome();
    t->set_side(SideOf(s));
    t->set_gold_value(teams_[s].gold);
    // The hydra is mentioned only for a side that has it or had it before the play, so a value of
    // false means it was just lost.
    if (teams_[s].hasHydra || hydraBefore[s]) t->set_has_hydra_value(teams_[s].hasHydra);
    t->set_dragons_value(teams_[s].dragons);
    t->set_tower_kills_value(teams_[s].towerKills);
    t->set_initiative_value(teams_[s].initiative);
  }
}

// Runs after the fight, whose deaths decide who moves. Players who took no part stay where they
// are, unless they have fallen.
void MatchModel::Regroup(const Planned& p, const std::vector<int>& att, const std::vector<int>& def,
                         pm::Location where) {
  const int opp = 1 - p.s;
  // Survivors move to the play's place; the fallen wait at their base.
  for (int r : att)
    if (players[p.s][r].Alive()) players[p.s][r].location = where;
  for (int r : def)
    if (players[opp][r].Alive()) players[opp][r].location = where;
  for (int i = 0; i < 10; ++i)
    if (!At(i).Alive()) At(i).location = BaseLocation(i / 5);
}

// Names the target for the fight and has to agree with the aim found in Resolve, which has already
// set the play's location and decided that there is a fight.
pm::EntityId MatchModel::CombatTarget(const Planned& p, pm::DiceRollOutcome outcome, bool final) const {
  const int opp = 1 - p.s;
  if (final) return CoreEntity(opp);
  if (outcome == pm::DICE_ROLL_OUTCOME_BAD) return pm::ENTITY_ID_UNSPECIFIED;
  const int monster = MonsterOf(*p.play);
  if (monster >= 0) return monster == 0 ? pm::ENTITY_ID_DRAGON : pm::ENTITY_ID_HYDRA;
  pm::EntityId target = pm::ENTITY_ID_UNSPECIFIED;
  if (IsPush(p.play->name)) {
    const int lane = LaneOfRole(p.r, priorityLane_[p.s]);
    // Counting down lets the lowest standing tier win as the last one assigned, which is the same
    // tower AimOf finds by counting up.
    for (int tier = 3; tier >= 1; --tier)
      if (structures_[TowerEntity(opp, tier, lane)] > 0) target = TowerEntity(opp, tier, lane);
  }
  return target;
}

// Fills the fight with copies of the health values; KeepDamage writes them back. The order is also
// the order of striking: the playing side first, its playmaker at the head.
void MatchModel::Enlist(Fight& fight, const Planned& p, const std::vector<int>& att, const std::vector<int>& def,
                        pm::EntityId target) const {
  const int opp = 1 - p.s;
  auto addPlayer = [&](int s, int r) {
    fight.units.push_back({PlayerEntity(s, r), s, s * 5 + r, players[s][r].hp, {}});
  };
  for (int r : att) addPlayer(p.s, r);
  for (int r : def) addPlayer(opp, r);
  if (target != pm::ENTITY_ID_UNSPECIFIED) {
    float hp = target == pm::ENTITY_ID_DRAGON  ? monsters_[0]
               : target == pm::ENTITY_ID_HYDRA ? monsters_[1]
                                               : structures_[target];
    // The index -1 marks a unit that is no player. Side 2 is neutral, and it follows from the id:
    // monsters have ids from the dragon's upwards, above those of the structures.
    fight.units.push_back({target, target >= pm::ENTITY_ID_DRAGON ? 2 : opp, -1, hp, {}});
  }
}

void MatchModel::WriteParticipants(Fight& fight, pm::CombatLog& log) {
  for (auto& u : fight.units) {
    u.stats.set_entity(u.id);
    u.stats.set_join_round(1);
    auto* part = log.add_participants();
    part->set_id(u.id);
    part->set_hp(u.hp);
    part->set_state(pm::ENTITY_STATE_FIGHTING);
    part->set_side(u.side == 2 ? proto::SIDE_NPC : SideOf(u.side));
    part->set_type(u.index >= 0                                                        ? pm::ENTITY_TYPE_PLAYER
                   : u.id == pm::ENTITY_ID_BLUE_CORE || u.id == pm::ENTITY_ID_RED_CORE ? pm::ENTITY_TYPE_CORE
                   : u.side == 2                                                       ? pm::ENTITY_TYPE_MONSTER
                                                                                       : pm::ENTITY_TYPE_TOWER);
  }
}

// Returns the number of players who fell. A fight lasts two to four rounds by chance, or exactly
// three for the core, whose damage is divided over that number.
int MatchModel::Combat(int phase, const Planned& p, pm::DiceRollOutcome outcome, const std::vector<int>& att,
                       const std::vector<int>& def, bool final, pm::CombatLog& log) {
  const int opp = 1 - p.s;
  const pm::EntityId target = CombatTarget(p, outcome, final);
  Fight fight;
  Enlist(fight, p, att, def, target);
  WriteParticipants(fight, log);
  const Strife strife{
      .p = p,
      .target = target,
      .winnerSide = outcome == pm::DICE_ROLL_OUTCOME_GOOD  ? p.s
                    : outcome == pm::DICE_ROLL_OUTCOME_BAD ? opp
                                                           : -1,
      .final = final,
      .rounds = final ? 3 : 2 + static_cast<int>(rng_->Below(3)),
  };
  int deaths = 0;
  for (int round = 1; round <= strife.rounds; ++round) deaths += FightRound(strife, fight, round, *log.add_rounds());
  KeepDamage(fight, log);
  (void)phase;
  return deaths;
}

int MatchModel::FightRound(const Strife& f, Fight& fight, int round, pm::CombatRound& events) {
  int deaths = 0;
  for (size_t a = 0; a < fight.units.size(); ++a) {
    auto& actor = fight.units[a];
    // Towers, monsters and cores never strike. Health is read at the unit's turn, so a player
    // killed earlier in the round does not strike back.
    if (actor.index < 0 || actor.hp <= 0) continue;
    // At the core only the playmaker strikes; otherwise several attackers would bring it down
    // before the last round.
    if (f.final && actor.id != PlayerEntity(f.p.s, f.p.r)) continue;
    // Enemy players first; the playing side turns on its target once the way is clear.
    Fight::Unit* victim = nullptr;
    // The weakest enemy player still standing is struck, the first in the list when several are
    // equal.
    for (auto& u : fight.units)
      if (u.index >= 0 && u.side != actor.side && u.hp > 0 && (!victim || u.hp < victim->hp)) victim = &u;
    if (!victim && actor.side == f.p.s && f.target != pm::ENTITY_ID_UNSPECIFIED) victim = fight.Find(f.target);
    if (!victim || victim->hp <= 0) continue;
    deaths += Strike(f, actor, *victim, round, *events.add_events());
  }
  return deaths;
}

// One blow, written into the event, the fight's statistics and, on a death, the lasting state.
// Returns 1 only when a player falls.
int MatchModel::Strike(const Strife& f, Fight::Unit& actor, Fight::Unit& victim, int round, pm::CombatEvent& e) {
  const Player& me = At(actor.index);
  e.set_actor(actor.id);
  e.set_target(victim.id);
  // A hit chance of 0.8 becomes 0.88 for the side that won the roll and 0.6 for the side that lost
  // it, and stays 0.8 after a neutral roll. The test below caps it at 0.97.
  double chance = me.champion->hitChance * (actor.side == f.winnerSide ? 1.1 : f.winnerSide < 0 ? 1.0 : 0.75);
  const bool core = victim.id == CoreEntity(1 - f.p.s) && f.final;
  // A blow at the core always hits and draws no number, so the core is sure to fall in the last
  // round.
  if (!core && rng_->Unit() >= std::min(chance, 0.97)) {
    e.set_event_type(pm::COMBAT_EVENT_TYPE_ATTACK_MISS);
    actor.stats.set_num_misses(actor.stats.num_misses() + 1);
    return 0;
  }
  e.set_event_type(pm::COMBAT_EVENT_TYPE_ATTACK_HIT);
  float damage;
  // The core loses a third in each of the first two rounds and whatever is left in the third, so
  // rounding cannot leave it standing.
  if (core)
    damage = round == f.rounds ? victim.hp : 1.0f / f.rounds;
  else if (victim.index >= 0)
    damage = static_cast<float>((0.2 + 0.15 * rng_->Unit()) * me.champion->playerDamageFactor *
                                (1 + 0.05 * me.GoldLevel()) / (1 + 0.03 * At(victim.index).XpLevel()));
  else
    damage = static_cast<float>(0.2 + 0.15 * rng_->Unit());
  // Health runs from 1 down to 0. A blow at a monster or tower takes 0.2 to 0.35, so a monster at
  // full health needs at least three.
  victim.hp = std::max(0.f, victim.hp - damage);
  // Damage is reported in whole hundredths, cut off, and from the full blow even when less health
  // was left: 0.275 counts as 27.
  int dealt = static_cast<int>(damage * 100);
  actor.stats.set_damage_dealt(actor.stats.damage_dealt() + dealt);
  victim.stats.set_damage_taken(victim.stats.damage_taken() + dealt);
  auto& hit = *e.add_player_outcome();
  hit.set_entity_id(victim.id);
  hit.set_hp_value(victim.hp);
  if (victim.hp > 0) return 0;
  // A death: once per entity and fight, with the killer's credit.
  victim.stats.set_killed_by(actor.id);
  victim.stats.set_death_round(round);
  actor.stats.add_kills(victim.id);
  At(actor.index).damage += dealt;
  if (victim.index >= 0) {
    KillChampion(actor, victim, e, hit);
    return 1;
  }
  if (victim.side == 2)
    KillMonster(actor, victim, e);
  else if (!core)
    KillTower(actor, victim, e);
  else
    structures_[victim.id] = 0;
  return 0;
}

void MatchModel::KillChampion(const Fight::Unit& actor, const Fight::Unit& victim, pm::CombatEvent& e,
                              pm::PlayerStateDelta& hit) {
  Player& killer = At(actor.index);
  Player& dead = At(victim.index);
  // Set at once and not left to KeepDamage. The death stands for the rest of the phase and cancels
  // this player's own play if it is still to come.
  dead.hp = 0;
  ++dead.deaths;
  ++killer.kills;
  // The kill's gold goes to the player and to the team total alike.
  killer.gold += 300;
  teams_[actor.side].gold += 300;
  ++teams_[actor.side].championKills;
  hit.set_state_value(pm::ENTITY_STATE_DEAD);
  hit.set_deaths_value(dead.deaths);
  auto* k = e.add_player_outcome();
  k->set_entity_id(actor.id);
  k->set_kills_value(killer.kills);
}

void MatchModel::KillMonster(const Fight::Unit& actor, const Fight::Unit& victim, pm::CombatEvent& e) {
  int m = victim.id == pm::ENTITY_ID_DRAGON ? 0 : 1;
  monsters_[m] = 0;
  ++teams_[actor.side].monsterKills;
  auto* t = e.add_team_outcome();
  t->set_side(SideOf(actor.side));
  if (m == 0) {
    t->set_dragons_value(++teams_[actor.side].dragons);
  } else {
    // Only one side holds the hydra at a time, so taking it removes it from the other. Dragons, in
    // contrast, add up.
    teams_[actor.side].hasHydra = true;
    teams_[1 - actor.side].hasHydra = false;
    t->set_has_hydra_value(true);
  }
}

void MatchModel::KillTower(const Fight::Unit& actor, const Fight::Unit& victim, pm::CombatEvent& e) {
  structures_[victim.id] = 0;
  // The gold for a tower goes to the team alone, so the team total can be higher than the sum of
  // its players' gold.
  teams_[actor.side].gold += 250;
  auto* t = e.add_team_outcome();
  t->set_side(SideOf(actor.side));
  t->set_tower_kills_value(++teams_[actor.side].towerKills);
}

void MatchModel::KeepDamage(Fight& fight, pm::CombatLog& log) {
  // Damage that did not kill stays with the structure, the monster and the players for the rest of the phase.
  for (auto& u : fight.units) {
    if (u.index >= 0) {
      // A survivor who dealt damage gets one assist for each enemy player who fell to someone
      // else, whether or not they had struck that one. The assists have to be added before the
      // statistics are copied to the log below.
      At(u.index).hp = u.hp;
      if (u.hp > 0)
        for (const auto& other : fight.units)
          if (other.index >= 0 && other.side != u.side && other.hp <= 0 && other.stats.killed_by() != u.id &&
              u.stats.damage_dealt() > 0)
            ++At(u.index).assists, u.stats.set_assists(u.stats.assists() + 1);
    } else if (u.side == 2) {
      monsters_[u.id == pm::ENTITY_ID_DRAGON ? 0 : 1] = u.hp;
    } else {
      // Towers keep this value into later phases, while StartPhase resets players and monsters.
      structures_[u.id] = u.hp;
    }
    *log.add_combat_stats() = u.stats;
  }
}

// ---- Tips and the end ------------------------------------------------------------------------------------

namespace {

// Parts of the tips' localisation terms: each tip names what it is about in its term, so that every text is
// written whole in the game's languages; counts travel as parameters.
const char* AspectTerm(proto::Aspect aspect) {
  switch (aspect) {
    case proto::ASPECT_PER_KNW: return "PerKnw";
    case proto::ASPECT_SRV_AGR: return "SrvAgr";
    case proto::ASPECT_PRE_DIS: return "PreDis";
    case proto::ASPECT_POS_LDS: return "PosLds";
    default: return "TmeCre";
  }
}
// Indexed by lane and meta phase, which count from 1; the empty first entries only fill slot 0.
constexpr const char* kLaneTerms[] = {"", "Top", "Mid", "Bot"};
constexpr const char* kMetaTerms[] = {"", "Early", "Mid", "Late"};
// The laner whose lane it is: top, mid, bottom.
constexpr int kLaneRole[] = {-1, 0, 2, 3};

/// The most telling tips first: problems, then notes, then praise, each group in the order found; cut to the slots.
void Keep(const std::vector<pm::MatchTip>& found, google::protobuf::RepeatedPtrField<pm::MatchTip>& out) {
  // One pass for each icon keeps the order in which the tips were found, so the order of the
  // checks in the callers decides which tip of a group is cut.
  for (auto icon : {pm::MATCH_TIP_ICON_BAD, pm::MATCH_TIP_ICON_NEUTRAL, pm::MATCH_TIP_ICON_GOOD})
    for (const auto& tip : found)
      if (tip.icon() == icon && out.size() < kTipSlots) *out.Add() = tip;
}

}  // namespace

int MatchModel::TowersLost(int s, int lane) const {
  int lost = 0;
  for (int tier = 1; tier <= 3; ++tier) lost += structures_[TowerEntity(s, tier, lane)] <= 0;
  return lost;
}

bool MatchModel::OtherTacticOpen(int s, int meta, bool otherAspect) const {
  // No list means that the side could have chosen any tactic; an empty list means that no other
  // was open to it.
  const std::optional<std::vector<int32_t>>& open = openTactics[s];
  const rules::TacticConfig& own = *tactics[s][meta];
  for (const auto& t : catalogue->AllTacticConfigs()) {
    // Only tactics for the same meta phase can replace the current one. With `otherAspect` set,
    // one that boosts the same aspect does not count either, as it would not cure a wasted boost.
    if (t.metaPhase != own.metaPhase || t.id == own.id || (otherAspect && t.boostAspect == own.boostAspect)) continue;
    if (!open || std::find(open->begin(), open->end(), t.id) != open->end()) return true;
  }
  return false;
}

void MatchModel::WritePhaseTips(int phase, pm::PhaseLog& log) const {
  using std::string;
  for (int s = 0; s < 2; ++s) {
    auto* tips = log.add_tips();
    tips->set_side(SideOf(s));
    const int o = 1 - s, meta = MetaOf(phase) - 1;
    // A side's losses are read from the other side's gains, so the two sides' tips rest on the
    // same counters.
    const int towersLost = teams_[o].towerKills - phaseStart_[o].towerKills;
    const int towersTaken = teams_[s].towerKills - phaseStart_[s].towerKills;
    const int kills = teams_[s].championKills - phaseStart_[s].championKills;
    const int killsLost = teams_[o].championKills - phaseStart_[o].championKills;
    const int monsters = teams_[s].monsterKills - phaseStart_[s].monsterKills;
    const int monstersLost = teams_[o].monsterKills - phaseStart_[o].monsterKills;
    const PlayTally& tally = tally_[phase][s];
    std::vector<pm::MatchTip> found;
    // The advice of a safer tactic stands only where the team could have chosen another one.
    if (towersLost > 0)
      found.push_back(Tip(pm::MATCH_TIP_ICON_BAD,
                          OtherTacticOpen(s, meta, false) ? "Match/Report/Tips/Phase/TowersLost"
                                                          : "Match/Report/Tips/Phase/TowersLost/NoOtherTactic",
                          "COUNT", towersLost));
    // The tactic boosted an aspect that none of the side's plays rolled in: the boost was wasted.
    if (tally.made >= 2 && tally.onTacticAspect == 0)
      found.push_back(Tip(pm::MATCH_TIP_ICON_BAD,
                          string("Match/Report/Tips/Phase/TacticMisfit/") + AspectTerm(tactics[s][meta]->boostAspect)));
    // A phase in which both sides took one monster gives no tip; the other side must have taken
    // more.
    if (monstersLost > monsters)
      found.push_back(Tip(pm::MATCH_TIP_ICON_BAD, "Match/Report/Tips/Phase/MonstersLost", "COUNT", monstersLost));
    if (kills > killsLost)
      found.push_back(Tip(pm::MATCH_TIP_ICON_GOOD, "Match/Report/Tips/Phase/FightsWon", "COUNT", kills));
    if (towersTaken > 0 && towersLost == 0)
      found.push_back(Tip(pm::MATCH_TIP_ICON_GOOD, "Match/Report/Tips/Phase/TowersTaken", "COUNT", towersTaken));
    Keep(found, *tips->mutable_tips());
  }
}

void MatchModel::WriteMatchTips(int s, pm::TeamMatchTips& tips) const {
  using std::string;
  const int o = 1 - s;
  std::vector<pm::MatchTip> found;
  // A lane that fell, named with the aspect the opposing laner plays in: the lane was lost to it.
  for (int lane = 1; lane <= 3; ++lane)
    if (int lost = TowersLost(s, lane); lost > TowersLost(o, lane))
      found.push_back(Tip(pm::MATCH_TIP_ICON_BAD,
                          string("Match/Report/Tips/Match/LaneLost/") + kLaneTerms[lane] + "/" +
                              AspectTerm(players[o][kLaneRole[lane]].champion->aspect),
                          "COUNT", lost));
  for (int meta = 0; meta < 3; ++meta) {
    int made = 0, on = 0;
    // A match may end before the meta phase is over, so only phases that were played are added up.
    for (int phase = 2 * meta; phase < 2 * meta + 2 && phase < phasesPlayed_; ++phase)
      made += tally_[phase][s].made, on += tally_[phase][s].onTacticAspect;
    // The tip asks for another tactic of another aspect: a team that has none open is told nothing.
    if (made >= 3 && on == 0 && OtherTacticOpen(s, meta, true))
      found.push_back(Tip(pm::MATCH_TIP_ICON_BAD, string("Match/Report/Tips/Match/TacticMisfit/") +
                                                      kMetaTerms[meta + 1] + "/" +
                                                      AspectTerm(tactics[s][meta]->boostAspect)));
  }
  // Counts the players below a condition of 50, the same limit as the tip for the single player.
  int tired = 0;
  for (const auto& p : players[s]) tired += p.condition < 50;
  if (tired) found.push_back(Tip(pm::MATCH_TIP_ICON_BAD, "Match/Report/Tips/Match/Tired", "COUNT", tired));
  // Praise needs a lead of two towers, while one tower is enough for the lost lane above: at 3
  // against 2 the loser is told and the winner is not.
  for (int lane = 1; lane <= 3; ++lane)
    if (int taken = TowersLost(o, lane); taken >= TowersLost(s, lane) + 2)
      found.push_back(
          Tip(pm::MATCH_TIP_ICON_GOOD, string("Match/Report/Tips/Match/LaneWon/") + kLaneTerms[lane], "COUNT", taken));
  Keep(found, *tips.mutable_tips());
}

void MatchModel::WriteRoleTips(int s, int r, pm::PlayerMatchTips& tips) const {
  using std::string;
  const Player& p = players[s][r];
  const Player& rival = players[1 - s][r];
  // The last phase played gives the strengths compared below; the lower bound keeps the index
  // valid when none was.
  const int last = std::max(phasesPlayed_ - 1, 0);
  std::vector<pm::MatchTip> found;
  if (p.condition < 50)
    found.push_back(Tip(pm::MATCH_TIP_ICON_BAD, "Match/Report/Tips/Role/Tired", "CONDITION", p.condition));
  // The rival of the same role was clearly stronger in the aspect of the rival's champion.
  if (Power(1 - s, r, rival.champion->aspect, last) > 1.15 * Power(s, r, p.champion->aspect, last))
    found.push_back(
        Tip(pm::MATCH_TIP_ICON_BAD, string("Match/Report/Tips/Role/Outmatched/") + AspectTerm(rival.champion->aspect)));
  // Two deaths more than kills are needed: 2 kills and 4 deaths bring the tip, 2 kills and 3
  // deaths do not.
  if (p.deaths > p.kills + 1) {
    const bool otherOpen = OtherTacticOpen(s, 0, false) || OtherTacticOpen(s, 1, false) || OtherTacticOpen(s, 2, false);
    found.push_back(
        Tip(pm::MATCH_TIP_ICON_BAD,
            otherOpen ? "Match/Report/Tips/Role/DiedOften" : "Match/Report/Tips/Role/DiedOften/NoOtherTactic", "DEATHS",
            p.deaths));
  }
  if (!p.Proficient()) found.push_back(Tip(pm::MATCH_TIP_ICON_NEUTRAL, "Match/Report/Tips/Role/NotProficient"));
  if (p.kills >= 3 && p.deaths <= p.kills)
    found.push_back(Tip(pm::MATCH_TIP_ICON_GOOD, "Match/Report/Tips/Role/Carried", "KILLS", p.kills));
  Keep(found, *tips.mutable_tips());
}

// Call it only once the match has a winner, since the winner's index is used directly to find the
// team.
void MatchModel::WriteEnd(pm::MatchOutput& out) const {
  out.set_winner(SideOf(winner_));
  auto* log = out.mutable_match();
  int mvp = winner_ * 5;
  double best = -1e9;
  for (int r = 0; r < 5; ++r) {
    const Player& p = players[winner_][r];
    // The best player comes from the winning side alone. Four kills, two assists, one death, 150
    // damage and 12000 gold make 12 + 3 - 1 + 1.5 + 12 = 27.5; with equal scores the lower role
    // index stays.
    double score = p.kills * 3 + p.assists * 1.5 - p.deaths + p.damage / 100.0 + p.gold / 1000.0;
    if (score > best) best = score, mvp = winner_ * 5 + r;
  }
  log->set_mvp(PlayerEntity(mvp / 5, mvp % 5));
  WritePlayers(log->mutable_players_at_end(), kMaxPhases - 1);
  WriteTeams(log->mutable_teams_at_end());
  for (int s = 0; s < 2; ++s) {
    auto* team = log->add_team_match_tips();
    team->set_side(SideOf(s));
    WriteMatchTips(s, *team);
    for (int r = 0; r < 5; ++r) {
      auto* role = log->add_player_match_tips();
      role->set_side(SideOf(s));
      role->set_role(RoleOf(r));
      WriteRoleTips(s, r, *role);
    }
  }
}

// Unlike WriteEnd it also works for a match still running: it covers the phases played so far and
// leaves the duration out until the end.
void MatchModel::WriteBackendData(pm::MatchOutput& out) const {
  auto* b = out.mutable_backend_data();
  for (int s = 0; s < 2; ++s) {
    auto* t = s == 0 ? b->mutable_task_completions_blue() : b->mutable_task_completions_red();
    t->set_towers_destroyed(teams_[s].towerKills);
    t->set_champions_killed(teams_[s].championKills);
    t->set_monsters_killed(teams_[s].monsterKills);
    t->set_triggered_plays(teams_[s].triggeredPlays);
    int proficient = 0, full = 0, banned = 0;
    for (int r = 0; r < 5; ++r) {
      // Only the bonus for the champion itself counts here, not the one for its class, although
      // Proficient() accepts both.
      proficient += players[s][r].pickBonus == pm::PICK_BONUS_CHAMPION;
      full += players[s][r].condition >= 100;
      // Each ban is compared with all five opponents, so a ban of a champion that two of them are
      // proficient with counts twice.
      for (int q = 0; q < 5; ++q)
        banned +=
            std::find(players[1 - s][q].championProficiencies.begin(), players[1 - s][q].championProficiencies.end(),
                      bans[s][r]) != players[1 - s][q].championProficiencies.end();
    }
    t->set_proficient_champions_picked(proficient);
    t->set_full_condition(full == 5);
    t->set_opponent_champions_banned(banned);
    // Dominant means that the loser took at most two towers in the whole match.
    t->set_is_dominant_win(winner_ == s && teams_[1 - s].towerKills <= 2);
  }
  for (int phase = 0; phase < phasesPlayed_; ++phase) {
    auto* pt = b->add_phase_timings();
    pt->set_start_time(Schedule::PhaseStart(phase));
    // As in the phase log, the selection that follows a phase belongs to the next phase's number.
    pt->set_play_select_start_time(Schedule::Select(phase + 1));
    pt->set_play_select_end_time(Schedule::Transmission(phase + 1));
  }
  if (Ended()) b->set_match_duration(endTime_ + Schedule::kEndScreen);
}

}  // namespace tolva::server::match
