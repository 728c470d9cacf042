#pragma once
// Teams, their lineup values, match set-ups and tactic levels, and the aspect and power-spike scoring.
#include "model/config.h"
#include "model/player.h"

namespace tolva::model {

/// The match rules catalogue's lookups that the scoring needs; each throws for an id without entry.
class AlgorithmLookups {
 public:
  virtual ~AlgorithmLookups() = default;
  virtual proto::Aspect ChampionAspect(proto::ChampionId id) const = 0;
  virtual proto::MetaPhase ChampionPowerSpike(proto::ChampionId id) const = 0;
  virtual proto::Aspect TacticBoostAspect(int32_t tacticId) const = 0;
};

/// Logs that no candidate scored.
void LogNoStrongestKey();

/// Scores in the order their keys were added.
template <class K>
using Points = std::vector<std::pair<K, int32_t>>;

/// The identity of a real team (`teamId` above 0) or a generated one (`botId`).
struct TeamDescriptor {
  int32_t teamId = 0;
  Str botId{};
  int32_t source = 0;
  virtual ~TeamDescriptor() = default;
  bool IsSameTeam(const TeamDescriptor& other) const;
  std::string UniqueId() const;
  virtual void Describe(Fields& f) { f("teamId", teamId)("botId", botId); }
};

struct Fame {
  int32_t fame = 0;
  int32_t level = 0;
  int32_t nextLevelAt = 0;
  bool isAtMaxLevel = false;
  float progress = 0;
  void Describe(Fields& f) {
    f("fame", fame)("level", level)("nextLevelAt", nextLevelAt)("isAtMaxLevel", isAtMaxLevel)("progress", progress);
  }
};

struct TacticPhaseSetup {
  int32_t tacticId = 0;
  int32_t advantage = 0;
  Str phase{};
  static Ptr<TacticPhaseSetup> CopyFrom(const Ptr<TacticPhaseSetup>& source);
  const MatchPhase* GetMatchPhase() const { return MatchPhase::FromString(phase); }
  void SetMatchPhase(const MatchPhase* value) { phase = MatchPhase::ToWire(value); }
  void Describe(Fields& f) { f("tacticId", tacticId)("advantage", advantage)("phase", phase); }
};

struct TacticSetup {
  RefArray<TacticPhaseSetup> tacticPhaseSetups{};
  static Ptr<TacticSetup> CopyFrom(const Ptr<TacticSetup>& origin);
  void Describe(Fields& f) { f("tacticPhaseSetups", tacticPhaseSetups); }
};

/// The champion bans; a new set-up holds five zeros.
struct BanSetup {
  Array<int32_t> bans = std::make_shared<std::vector<int32_t>>(5, 0);
  void Describe(Fields& f) { f("bans", bans); }
};

struct TeamMatchSetup {
  Ptr<TacticSetup> tacticSetup{};
  Ptr<BanSetup> pickAndBanSetup{};
  void Describe(Fields& f) { f("tacticSetup", tacticSetup)("pickAndBanSetup", pickAndBanSetup); }
};

struct TacticTrainingLevel {
  int32_t tacticId = 0;
  int32_t trainingLevel = 0;
  int32_t boostLevel = 0;
  int64_t boostAppliedAt = 0;
  void Describe(Fields& f) {
    f("tacticId", tacticId)("trainingLevel", trainingLevel)("boostLevel", boostLevel)("boostAppliedAt", boostAppliedAt);
  }
};

struct MatchTacticPhaseSetup {
  int64_t matchId = 0;
  Ptr<TacticPhaseSetup> setup{};
  void Describe(Fields& f) { f("matchId", matchId)("setup", setup); }
};

struct TeamConditionGain {
  int32_t value = 0;
  int64_t nextExecutionTime = 0;
  void Describe(Fields& f) { f("value", value)("nextExecutionTime", nextExecutionTime); }
};

struct TeamBalance {
  int32_t dayOfSeason = 0;
  Str loggingContext{};
  Str currency{};
  int32_t value = 0;
  const LoggingContextType* GetLoggingContextType() const { return LoggingContextType::FromString(loggingContext); }
  void Describe(Fields& f) {
    f("dayOfSeason", dayOfSeason)("loggingContext", loggingContext)("currency", currency)("value", value);
  }
};

struct TeamStatMods {
  int32_t teamId = 0;
  RefArray<StatMod> statMods{};
  void Describe(Fields& f) { f("teamId", teamId)("statMods", statMods); }
};

/// The short form of a team in fixtures, rankings and brackets.
struct TeamPreview : TeamDescriptor {
  Str name{};
  Str tag{};
  int32_t seasonPoints = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  Ptr<Branding> branding{};
  Str nationality{};
  int64_t matchTeamId = 0;
  void Describe(Fields& f) override {
    TeamDescriptor::Describe(f);
    f("name", name)("tag", tag)("seasonPoints", seasonPoints)("wins", wins)("losses", losses)("branding", branding)(
        "nationality", nationality)("matchTeamId", matchTeamId);
  }
};

/// A season tournament of the club as the backend keeps it with the team: the tournament of the season's table it
/// is, its bracket's entrants and match ids in order, and what the club did in it. The client reads tournaments
/// from their own request.
struct KeptTournament {
  int32_t season = 0, number = 0;
  Str plan{};
  int64_t startMs = 0, roundEveryMs = 0;
  std::vector<int32_t> entrants;
  std::vector<int64_t> matchIds;
  bool signedUp = false, rewarded = false;
  /// The club's final place once it is out or has won; 0 before.
  int32_t placement = 0;
  void Describe(Fields& f) {
    f("season", season)("number", number)("plan", plan)("startMs", startMs)("roundEveryMs", roundEveryMs);
    f("entrants", entrants)("matchIds", matchIds)("signedUp", signedUp)("rewarded", rewarded)("placement", placement);
  }
};

/// One club as the backend sends it, with the values computed from its roster.
struct Team : TeamDescriptor {
  Str name{};
  Str tag{};
  Str nationalityId{};
  Str coachName{};
  Ptr<Branding> branding{};
  RefArray<TacticTrainingLevel> knownBaseTactics{};
  RefArray<Player> players{};
  Ptr<TeamMatchSetup> activeMatchSetup{};
  int32_t rankingPoints = 0;
  int32_t nextLeagueAt = 0;
  int32_t primaryLeagueLevel = 0;
  int32_t primaryLeagueId = 0;
  int32_t vc = 0;
  int32_t hc = 0;
  int32_t fans = 0;
  int32_t pickPresetId = 0;
  int32_t tacticMaxLevel = 0;
  Str state{};
  Ptr<Fame> fame{};
  float tacticUsage = 0;
  int32_t staffAccelerationCount = 0;
  RefArray<StatMod> statMods{};
  Ptr<TeamGearSlots> _gearSlots{};
  /// The club's vanity items as the backend keeps them (id, template, seen), and the id the next one takes; the
  /// screens read the "vanityItems" part, which completes them from the catalogue.
  RefArray<VanityItem> vanityInventory{};
  int64_t vanityNextId = 1;
  /// The branding items the club bought, or wore and took off, kept with the team by the server; the client reads
  /// them from the "emblemInventory" part, which adds what the club wears.
  Ptr<EmblemInventory> boughtBranding{};
  /// The club's basic tournament tickets and its season tournaments, kept with the team by the server; the client
  /// reads the "tickets" part.
  int32_t tournamentTickets = 0;
  RefArray<KeptTournament> seasonTournaments{};
  static constexpr const char* LastKnownTeamIdKey = "LAST_KNOWN_TEAM_ID";

  /// The lookup built once from `statMods`, or the one set; none when neither exists.
  const Ptr<StatModMap>& StatMods() const;
  void SetStatMods(Ptr<StatModMap> map) { _statModMap = std::move(map); }
  /// The players with a role, in roster order; empty without a roster.
  std::vector<Ptr<Player>> ActivePlayers() const;
  /// The players with a role, by role (stable). Throws std::logic_error without a roster.
  std::vector<Ptr<Player>> GetParticipatingPlayers() const;
  /// The players without a role, by first role proficiency, then id. Throws std::logic_error without a roster.
  std::vector<Ptr<Player>> GetReservePlayers() const;
  Ptr<Player> GetPlayerByPlayerId(int64_t id) const;
  Ptr<Player> GetPlayerByRole(proto::Role role) const;
  bool HasPlayer(int64_t id) const { return GetPlayerByPlayerId(id) != nullptr; }
  int32_t BaseTeamPower() const;
  int32_t TeamPower() const;
  /// The mean play bonus of the active players, truncated; 0 without active players.
  int32_t GetPlayBonus() const;
  float GetTeamplayBonusMultiplier() const { return static_cast<float>(GetPlayBonus()) / 100.f + 1.f; }
  /// The mean of the players' increases, truncated; 0 without active players.
  int32_t GetTpbIncrease(float teamPlayBonusIncreaseFactor, const Reward& reward) const;
  float GetAverageCondition() const;
  float GetMinCondition() const;
  float GetMatchPreparation() const;
  bool IsInTutorial() const { return state == "TUTORIAL"; }
  int32_t GetTeamAspect(proto::Aspect aspect, const StatModMap* statMods) const;
  int32_t GetGearAspectPower(const Gear& gearItem, proto::Aspect aspect) const;
  int32_t GetGearPower(const Gear& gearItem) const;
  /// Throws std::invalid_argument for a champion specifier that is not a decimal integer.
  std::vector<int32_t> GetAllChampionProficienciesOfActivePlayers() const;
  std::vector<Ptr<Player>> GetAllPlayersWithChampionProficiency(int32_t championId, bool ignoreReserves) const;
  /// Logs a warning and gives none for a tactic the team does not know.
  Ptr<TacticTrainingLevel> GetTacticLevel(int32_t tacticId) const;
  /// At the team's level of the tactic; 0 for a tactic the team does not know.
  float GetTacticValue(const TacticConfig& tacticConfig) const;
  float GetTacticValue(const TacticConfig& tacticConfig, int32_t currentTacticLevel) const;
  Ptr<TacticPhaseSetup> GetTacticConfigOfPhase(const MatchPhase* phase) const;
  /// Shares the branding object.
  Ptr<TeamPreview> ToTeamPreview(int32_t seasonPoints, int32_t wins, int32_t losses) const;

  // Aspect and power-spike scoring.
  template <class K>
  static K GetKeyWithMostPoints(const Points<K>& data, K defaultValue);
  Points<proto::Aspect> GetAspectPoints(const AlgorithmLookups& lookups) const;
  proto::Aspect GetStrongestAspect(const AlgorithmLookups& lookups) const;
  /// The boosted aspects of the first tactic of each stage; empty without a tactic set-up.
  std::vector<proto::Aspect> GetTacticBoostedAspects(const AlgorithmLookups& lookups) const;
  std::vector<proto::ChampionId> GetBannedChampionList() const;
  /// Unspecified for a pick strategy the configuration lacks or one of no single phase.
  proto::MetaPhase GetCurrentPickStrategyMetaphase(const GameConfigData& gameConfigData) const;
  Points<proto::MetaPhase> GetMetaphasePoints(const AlgorithmLookups& lookups,
                                              const GameConfigData& gameConfigData) const;
  proto::MetaPhase GetStrongestMetaPhase(const AlgorithmLookups& lookups, const GameConfigData& gameConfigData) const;

 private:
  mutable Ptr<StatModMap> _statModMap;
  std::vector<proto::ChampionId> ChampionsOf(const Player& player, const std::vector<proto::ChampionId>& banned) const;

 public:
  void Describe(Fields& f) override {
    TeamDescriptor::Describe(f);
    f("name", name)("tag", tag)("nationalityId", nationalityId)("coachName", coachName)("branding", branding)(
        "knownBaseTactics", knownBaseTactics)("players", players)("activeMatchSetup", activeMatchSetup)(
        "rankingPoints", rankingPoints)("nextLeagueAt", nextLeagueAt)("primaryLeagueLevel", primaryLeagueLevel)(
        "primaryLeagueId", primaryLeagueId)("vc", vc)("hc", hc)("fans", fans)("pickPresetId", pickPresetId)(
        "tacticMaxLevel", tacticMaxLevel)("state", state)("fame", fame)("tacticUsage", tacticUsage)(
        "staffAccelerationCount", staffAccelerationCount)("statMods", statMods)("vanityInventory", vanityInventory)(
        "vanityNextId", vanityNextId, int64_t{1})("boughtBranding", boughtBranding)(
        "tournamentTickets", tournamentTickets)("seasonTournaments", seasonTournaments);
  }
};

/// A player shown in the context of a team, built by the client.
struct PlayerWithTeam {
  Ptr<Player> player{};
  Ptr<Team> team{};
  bool isOffer = false;
  void Describe(Fields& f) { f("player", player)("team", team)("isOffer", isOffer); }
};
template <class K>
K Team::GetKeyWithMostPoints(const Points<K>& data, K defaultValue) {
  int32_t best = -1;
  std::vector<K> keys;
  for (auto& [key, score] : data) {
    if (score > best) {
      best = score;
      keys = {key};
    } else if (score == best) {
      keys.push_back(key);
    }
  }
  if (keys.size() == 1) return keys.front();
  if (keys.empty()) LogNoStrongestKey();
  return defaultValue;
}

}  // namespace tolva::model
