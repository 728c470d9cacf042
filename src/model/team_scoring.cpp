// The strongest aspect and power-spike phase of a team: every candidate earns points from the fielded players,
// their champions and the chosen tactics; a single top score wins, a tie names none.
#include "model/team.h"

#include <stdexcept>

#include "engine/services/format.h"

namespace tolva::model {

namespace {

// For one aspect a player can add at most 5 points: 2 for the strongest aspect, 1 for an
// above-average one and 2 for champions. Each boosting tactic then adds 1 for the whole team.
constexpr int32_t kStrongestAspectPoints = 2;
constexpr int32_t kAboveAvgAspectPoints = 1;
constexpr int32_t kBonusChampsWithSpike = 2;
constexpr int32_t kBaseChampsWithSpike = 1;
constexpr int32_t kBonusPointsForChamp = 2;
constexpr int32_t kBasePointsForChamp = 1;
constexpr int32_t kTacticPoints = 1;
// A phase starts above 0 so that doubling for the pick strategy has an effect even when no
// champion fits: the strategy's phase then reaches 4 against 2 for the others, where a start of 0
// would leave a tie.
constexpr int32_t kMetaPhaseBasePoints = 2;
constexpr int32_t kMultiplierForPickStrategy = 2;

constexpr proto::Aspect kAspects[] = {proto::ASPECT_PER_KNW, proto::ASPECT_POS_LDS, proto::ASPECT_PRE_DIS,
                                      proto::ASPECT_SRV_AGR, proto::ASPECT_TME_CRE};
constexpr proto::MetaPhase kPhases[] = {proto::META_PHASE_EARLY, proto::META_PHASE_MID, proto::META_PHASE_LATE};

// Caps what one player's champions can add: none gives 0, one gives 1, and two or five both give
// 2.
int32_t ChampionPoints(int32_t champions) {
  if (champions >= kBonusChampsWithSpike) return kBonusPointsForChamp;
  return champions == kBaseChampsWithSpike ? kBasePointsForChamp : 0;
}

}  // namespace

// Specifiers are parsed before the ban check, so a malformed one throws even if the rest are
// banned, and that exception ends the whole scoring. A player without a proficiency list gives an
// empty result.
std::vector<proto::ChampionId> Team::ChampionsOf(const Player& player,
                                                 const std::vector<proto::ChampionId>& banned) const {
  std::vector<proto::ChampionId> out;
  auto specifiers = player.GetAllProficiencyChampions();
  if (!specifiers) return out;
  for (auto& s : *specifiers) {
    auto n = text::ParseInt(s);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) throw std::invalid_argument("champion \"" + s + "\" is no number");
    auto id = static_cast<proto::ChampionId>(*n);
    if (std::find(banned.begin(), banned.end(), id) == banned.end()) out.push_back(id);
  }
  return out;
}

// Entries are passed on unfiltered, so the zeros of a new ban set-up appear as champion id 0.
std::vector<proto::ChampionId> Team::GetBannedChampionList() const {
  std::vector<proto::ChampionId> out;
  if (activeMatchSetup && activeMatchSetup->pickAndBanSetup && activeMatchSetup->pickAndBanSetup->bans)
    for (int32_t id : *activeMatchSetup->pickAndBanSetup->bans) out.push_back(static_cast<proto::ChampionId>(id));
  return out;
}

std::vector<proto::Aspect> Team::GetTacticBoostedAspects(const AlgorithmLookups& lookups) const {
  std::vector<proto::Aspect> out;
  if (!activeMatchSetup || !activeMatchSetup->tacticSetup || !activeMatchSetup->tacticSetup->tacticPhaseSetups)
    return out;
  for (auto& s : *activeMatchSetup->tacticSetup->tacticPhaseSetups) {
    if (!s) continue;
    const MatchPhase* phase = s->GetMatchPhase();
    // Compares addresses, which relies on FromString handing out the shared phase objects. An
    // unknown phase gives null and matches none. Two stages boosting the same aspect add it twice,
    // and both count.
    if (phase == &MatchPhase::EARLY1 || phase == &MatchPhase::MID1 || phase == &MatchPhase::LATE1)
      out.push_back(lookups.TacticBoostAspect(s->tacticId));
  }
  return out;
}

Points<proto::Aspect> Team::GetAspectPoints(const AlgorithmLookups& lookups) const {
  Points<proto::Aspect> points;
  for (proto::Aspect a : kAspects) points.emplace_back(a, 0);
  auto banned = GetBannedChampionList();
  auto boosted = GetTacticBoostedAspects(lookups);
  auto active = ActivePlayers();
  // The team keeps the map alive, so the raw pointer stays valid through the loops; it is null
  // when the team has no modifiers.
  const StatModMap* mods = StatMods().get();
  for (auto& [candidate, score] : points) {
    for (auto& p : active) {
      if (p->GetStrongestAspect(mods) == candidate) score += kStrongestAspectPoints;
      // A fifth of the player's power is the average over the five aspects. With power 500, an
      // aspect power of 101 earns the point and exactly 100 does not.
      if (static_cast<float>(p->GetPowerLevel(mods, true)) / 5.0f <
          static_cast<float>(p->GetAspectPower(candidate, mods)))
        score += kAboveAvgAspectPoints;
      int32_t champions = 0;
      for (auto id : ChampionsOf(*p, banned)) champions += lookups.ChampionAspect(id) == candidate;
      score += ChampionPoints(champions);
    }
    // Runs outside the player loop, so a tactic counts once per team and not once per player.
    for (proto::Aspect b : boosted) score += b == candidate ? kTacticPoints : 0;
  }
  return points;
}

// With no active players and no boosted aspects all five candidates stay at 0, which is a tie and
// gives the unspecified aspect.
proto::Aspect Team::GetStrongestAspect(const AlgorithmLookups& lookups) const {
  return GetKeyWithMostPoints(GetAspectPoints(lookups), proto::ASPECT_UNSPECIFIED);
}

proto::MetaPhase Team::GetCurrentPickStrategyMetaphase(const GameConfigData& gameConfigData) const {
  if (!gameConfigData.pickPresets) return proto::META_PHASE_UNSPECIFIED;
  for (auto& preset : *gameConfigData.pickPresets) {
    if (!preset || preset->presetId != pickPresetId) continue;
    auto phases = preset->GetPowerSpikePhases();
    // The first preset with the team's id settles the answer; a strategy with several phases, or
    // none, favours no phase.
    return phases.size() == 1 ? phases.front() : proto::META_PHASE_UNSPECIFIED;
  }
  return proto::META_PHASE_UNSPECIFIED;  // a scouted team's strategy may be unknown here
}

Points<proto::MetaPhase> Team::GetMetaphasePoints(const AlgorithmLookups& lookups,
                                                  const GameConfigData& gameConfigData) const {
  proto::MetaPhase strategy = GetCurrentPickStrategyMetaphase(gameConfigData);
  auto banned = GetBannedChampionList();
  Points<proto::MetaPhase> points;
  for (proto::MetaPhase m : kPhases) points.emplace_back(m, kMetaPhaseBasePoints);
  auto active = ActivePlayers();
  for (auto& [candidate, score] : points) {
    for (auto& p : active) {
      int32_t champions = 0;
      for (auto id : ChampionsOf(*p, banned)) champions += lookups.ChampionPowerSpike(id) == candidate;
      score += ChampionPoints(champions);
    }
    // Doubling comes after all players are counted, so it covers the base as well: two players
    // with one and three fitting champions give 2 + 1 + 2 = 5, then 10.
    if (candidate == strategy) score *= kMultiplierForPickStrategy;
  }
  return points;
}

proto::MetaPhase Team::GetStrongestMetaPhase(const AlgorithmLookups& lookups,
                                             const GameConfigData& gameConfigData) const {
  return GetKeyWithMostPoints(GetMetaphasePoints(lookups, gameConfigData), proto::META_PHASE_UNSPECIFIED);
}

}  // namespace tolva::model
