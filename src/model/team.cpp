/*
 * Derives a club's figures from its roster: power, play bonus, condition, aspect and gear sums,
 * champion lists and tactic values. The sums and means start from ActivePlayers, which yields an
 * empty list when there is no roster, so they come out as 0 there; the lists of participants and
 * reserves go through Roster, which throws instead. Team power and tactic values read the
 * modifiers through StatMods, while GetTeamAspect uses the map its caller passes. That modifier
 * lookup is the one result kept between calls; the rest is computed afresh each time.
 */
#include "model/team.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/sort.h"
#include "engine/services/format.h"

namespace tolva::model {

// GetKeyWithMostPoints calls this for an empty list of points. A tie for the top score returns the
// default without logging.
void LogNoStrongestKey() { log::Error("No strongest key found for team"); }

// ---- descriptors and set-ups ---------------------------------------------------------------------------------------

bool TeamDescriptor::IsSameTeam(const TeamDescriptor& other) const {
  // A teamId above 0 decides alone; botId is compared only when this object's own teamId is 0 or
  // less.
  return teamId <= 0 ? botId == other.botId : teamId == other.teamId;
}

// A generated team without a botId yields an empty string, so the result is not unique among such
// teams.
std::string TeamDescriptor::UniqueId() const { return teamId <= 0 ? botId.value_or("") : std::to_string(teamId); }

Ptr<TacticPhaseSetup> TacticPhaseSetup::CopyFrom(const Ptr<TacticPhaseSetup>& source) {
  return source ? std::make_shared<TacticPhaseSetup>(*source) : nullptr;
}

// Copies deeply: each phase set-up becomes a new object, so editing the copy leaves the origin as
// it was. A missing list stays missing rather than becoming empty, and null entries keep their
// positions.
Ptr<TacticSetup> TacticSetup::CopyFrom(const Ptr<TacticSetup>& origin) {
  if (!origin) return nullptr;
  auto copy = std::make_shared<TacticSetup>();
  if (origin->tacticPhaseSetups) {
    copy->tacticPhaseSetups = std::make_shared<std::vector<Ptr<TacticPhaseSetup>>>();
    for (auto& s : *origin->tacticPhaseSetups) copy->tacticPhaseSetups->push_back(TacticPhaseSetup::CopyFrom(s));
  }
  return copy;
}

// ---- roster --------------------------------------------------------------------------------------------------------

namespace {

// Turns a missing roster into an exception for callers that cannot work without one. The reference
// points into the team's own list, and entries in it may still be null.
const std::vector<Ptr<Player>>& Roster(const Team& team) {
  if (!team.players) throw std::logic_error("team " + team.UniqueId() + " has no roster");
  return *team.players;
}

bool HasRole(const Ptr<Player>& p) { return p && p->GetCurrentRole() != proto::ROLE_UNSPECIFIED; }

/// The double-precision mean of integers, truncated toward zero.
template <class F>
int32_t TruncatedMean(const std::vector<Ptr<Player>>& players, F value) {
  // Without this exit the division would be 0 by 0, and casting the resulting NaN to an integer is
  // undefined.
  if (players.empty()) return 0;
  double sum = 0;
  for (auto& p : players) sum += value(*p);
  return static_cast<int32_t>(sum / static_cast<double>(players.size()));
}

int32_t ParseChampion(const std::string& specifier) {
  auto n = text::ParseInt(specifier);
  // The range is tested before the cast; otherwise 4294967297 would narrow to 1 and pass for
  // another champion's id.
  if (!n || *n < INT32_MIN || *n > INT32_MAX)
    throw std::invalid_argument("champion proficiency \"" + specifier + "\" is not a decimal integer");
  return static_cast<int32_t>(*n);
}

}  // namespace

const Ptr<StatModMap>& Team::StatMods() const {
  // Built on first use and then kept, so a later change to statMods shows only after SetStatMods
  // replaces the map or clears it with null, which makes the next call build it again.
  if (!_statModMap && statMods) _statModMap = std::make_shared<StatModMap>(statMods);
  return _statModMap;
}

std::vector<Ptr<Player>> Team::ActivePlayers() const {
  std::vector<Ptr<Player>> out;
  if (players)
    for (auto& p : *players)
      if (HasRole(p)) out.push_back(p);
  return out;
}

std::vector<Ptr<Player>> Team::GetParticipatingPlayers() const {
  std::vector<Ptr<Player>> out;
  for (auto& p : Roster(*this))
    if (HasRole(p)) out.push_back(p);
  StableSort(out, [](auto& a, auto& b) { return a->GetCurrentRole() < b->GetCurrentRole(); });
  return out;
}

std::vector<Ptr<Player>> Team::GetReservePlayers() const {
  std::vector<Ptr<Player>> out;
  for (auto& p : Roster(*this))
    if (p && !HasRole(p)) out.push_back(p);
  StableSort(out, [](auto& a, auto& b) {
    proto::Role ra = a->GetProficiencyRole(), rb = b->GetProficiencyRole();
    return ra != rb ? ra < rb : a->playerId < b->playerId;
  });
  return out;
}

Ptr<Player> Team::GetPlayerByPlayerId(int64_t id) const {
  if (!players) return nullptr;
  for (auto& p : *players)
    if (p && p->playerId == id) return p;
  return nullptr;
}

Ptr<Player> Team::GetPlayerByRole(proto::Role role) const {
  // Reserves carry the unspecified role themselves, so searching for it would return an arbitrary
  // reserve player instead of none.
  if (role == proto::ROLE_UNSPECIFIED || !players) return nullptr;
  for (auto& p : *players)
    if (p && p->GetCurrentRole() == role) return p;
  return nullptr;
}

// Passes no modifiers, so this is the power before the team's stat mods; TeamPower makes the same
// sum with them.
int32_t Team::BaseTeamPower() const {
  int32_t sum = 0;
  for (auto& p : ActivePlayers()) sum += p->GetPowerLevel(nullptr, true);
  return sum;
}

int32_t Team::TeamPower() const {
  int32_t sum = 0;
  for (auto& p : ActivePlayers()) sum += p->GetPowerLevel(StatMods().get(), true);
  return sum;
}

int32_t Team::GetPlayBonus() const {
  return TruncatedMean(ActivePlayers(), [](const Player& p) { return p.playBonus; });
}

int32_t Team::GetTpbIncrease(float teamPlayBonusIncreaseFactor, const Reward& reward) const {
  return TruncatedMean(ActivePlayers(),
                       [&](const Player& p) { return p.GetTpbIncrease(teamPlayBonusIncreaseFactor, reward); });
}

float Team::GetAverageCondition() const {
  auto active = ActivePlayers();
  if (active.empty()) return 0;
  int64_t sum = 0;
  for (auto& p : active) sum += p->condition;
  // Keeps the fraction, unlike TruncatedMean: conditions 90 and 95 give 92.5.
  return static_cast<float>(static_cast<double>(sum) / static_cast<double>(active.size()));
}

float Team::GetMinCondition() const {
  auto active = ActivePlayers();
  // Without this exit a team with no active players would report the starting maximum as its
  // lowest condition.
  if (active.empty()) return 0;
  int32_t low = std::numeric_limits<int32_t>::max();
  for (auto& p : active) low = std::min(low, p->condition);
  return static_cast<float>(low);
}

// Weighs average condition and play bonus equally, each as a fraction of 100. An average condition
// of 80 and a play bonus of 20 give 0.4 + 0.1, so about 50.
float Team::GetMatchPreparation() const {
  float condition = GetAverageCondition() / 100.f * 0.5f;
  float bonus = (static_cast<float>(GetPlayBonus()) / 100.f + 1.f - 1.f) * 0.5f;
  return (condition + bonus) * 100.f;
}

int32_t Team::GetTeamAspect(proto::Aspect aspect, const StatModMap* statMods) const {
  int32_t sum = 0;
  for (auto& p : ActivePlayers()) sum += p->GetAspectPower(aspect, statMods);
  return sum;
}

int32_t Team::GetGearAspectPower(const Gear& gearItem, proto::Aspect aspect) const {
  int32_t sum = 0;
  for (auto& p : ActivePlayers()) sum += p->GetGearAspectPower(gearItem, aspect);
  return sum;
}

int32_t Team::GetGearPower(const Gear& gearItem) const {
  int32_t sum = 0;
  for (auto& p : ActivePlayers()) sum += p->GetGearPower(gearItem);
  return sum;
}

// Champions come out in role order of their players, and one that several players master appears
// once for each. Throws std::logic_error without a roster, although the other sums over active
// players do not.
std::vector<int32_t> Team::GetAllChampionProficienciesOfActivePlayers() const {
  std::vector<int32_t> out;
  for (auto& p : GetParticipatingPlayers())
    if (auto champions = p->GetAllProficiencyChampions())
      for (auto& c : *champions) out.push_back(ParseChampion(c));
  return out;
}

std::vector<Ptr<Player>> Team::GetAllPlayersWithChampionProficiency(int32_t championId, bool ignoreReserves) const {
  std::vector<Ptr<Player>> out;
  // The conditional yields a temporary list in both cases, which the loop keeps alive; with
  // reserves included it is a copy of the roster. Either branch throws when there is no roster.
  for (auto& p : ignoreReserves ? GetParticipatingPlayers() : Roster(*this)) {
    // Needed for the full roster, which may hold null entries; GetParticipatingPlayers has already
    // dropped them.
    if (!p) continue;
    if (auto champions = p->GetAllProficiencyChampions())
      for (auto& c : *champions)
        if (ParseChampion(c) == championId) out.push_back(p);
  }
  return out;
}

// ---- tactics -------------------------------------------------------------------------------------------------------

Ptr<TacticTrainingLevel> Team::GetTacticLevel(int32_t tacticId) const {
  if (knownBaseTactics)
    for (auto& t : *knownBaseTactics)
      if (t && t->tacticId == tacticId) return t;
  return nullptr;  // a tactic the team has not learnt yet: the tactic cards ask for every one
}

// Uses the trained level alone; the tactic's boostLevel does not enter the value.
float Team::GetTacticValue(const TacticConfig& tacticConfig) const {
  auto level = GetTacticLevel(tacticConfig.tacticId);
  return level ? GetTacticValue(tacticConfig, level->trainingLevel) : 0.f;
}

// The base grows by 3.75 percent per level from 100 at level 1, then is scaled by the summed main
// stat and discipline of the active players. At level 1 with sums of 50 and 100 the bracket is 1 +
// 1 + 1, giving 300. An attribute a player lacks counts as 0.
float Team::GetTacticValue(const TacticConfig& tacticConfig, int32_t currentTacticLevel) const {
  PlayerAttributeType mainStat = tacticConfig.GetTestStat();
  int32_t mainSum = 0, disciplineSum = 0;
  for (auto& p : ActivePlayers()) {
    mainSum += p->GetAttributeValue(mainStat, StatMods().get()).value_or(0);
    disciplineSum += p->GetAttributeValue(PlayerAttributeType::DISCIPLINE, StatMods().get()).value_or(0);
  }
  // Single precision: the power first, then × 100, then × the bracket.
  float power = static_cast<float>(std::pow(1.0375, static_cast<double>(currentTacticLevel - 1)));
  float value = power * 100.f;
  value = value * ((static_cast<float>(mainSum) / 50.f + 1.f) + static_cast<float>(disciplineSum) / 100.f);
  // An infinite or NaN result, such as from an extreme level, becomes 0 so that callers get a
  // finite whole number.
  return std::isfinite(value) ? std::trunc(value) : 0.f;
}

// Phases are matched by their order index and the first match is returned. Entries that are null
// or whose phase text names no known phase are skipped.
Ptr<TacticPhaseSetup> Team::GetTacticConfigOfPhase(const MatchPhase* phase) const {
  if (!activeMatchSetup || !activeMatchSetup->tacticSetup || !activeMatchSetup->tacticSetup->tacticPhaseSetups ||
      !phase)
    return nullptr;
  for (auto& s : *activeMatchSetup->tacticSetup->tacticPhaseSetups) {
    const MatchPhase* p = s ? s->GetMatchPhase() : nullptr;
    if (p && p->OrderIndex() == phase->OrderIndex()) return s;
  }
  return nullptr;
}

// Season points, wins and losses come from the caller because the team holds none of them. Preview
// fields not assigned here keep their defaults.
Ptr<TeamPreview> Team::ToTeamPreview(int32_t seasonPoints, int32_t wins, int32_t losses) const {
  auto preview = std::make_shared<TeamPreview>();
  preview->name = name;
  preview->tag = tag;
  preview->teamId = teamId;
  preview->branding = branding;
  preview->seasonPoints = seasonPoints;
  preview->wins = wins;
  preview->losses = losses;
  return preview;
}

}  // namespace tolva::model
