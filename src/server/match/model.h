#pragma once
// The state of a match while it is calculated: players, structures, monsters and teams, and the phase loop that
// turns choices and dice into plays and fights. Only calculator.cpp and its tests use it.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "proto/match.h"
#include "rules/catalogue.h"
#include "server/match/calculator.h"

namespace tolva::server::match {

namespace pm = proto::matchcalc;

inline constexpr float kRound = 1, kHighlightIntro = 1, kHighlightOutro = 1;
inline constexpr float kCombatLead = 2.5f, kCombatTail = 2, kQuietPlay = 5, kCancelledPlay = 1.5f;
inline constexpr int kMaxSuccessfulPlays = 8;
/// The report shows at most this many tips in each list: the match's, a phase's and a role's.
inline constexpr int kTipSlots = 3;

/// A small deterministic generator (xorshift with a splitmix seed).
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint64_t Next();
  /// Uniform in [0, 1).
  double Unit();
  /// Uniform in [0, n); 0 for n 0.
  size_t Below(size_t n);

 private:
  uint64_t s_;
};

// Side index 0 is Blue, 1 Red; role index 0 is TOP to 4 SUP.
inline proto::Side SideOf(int s) { return s == 0 ? proto::SIDE_BLUE : proto::SIDE_RED; }
inline int SideIndex(proto::Side side) { return side == proto::SIDE_BLUE ? 0 : side == proto::SIDE_RED ? 1 : -1; }
inline proto::Role RoleOf(int r) { return static_cast<proto::Role>(r + 1); }
inline int RoleIndex(proto::Role role) { return role >= proto::ROLE_TOP && role <= proto::ROLE_SUP ? role - 1 : -1; }
inline pm::EntityId PlayerEntity(int s, int r) { return static_cast<pm::EntityId>(21 + 5 * s + r); }
/// The pick order: Blue first, then two each, Red last.
std::pair<int, int> PickOrder(int order);
proto::MetaPhase MetaOf(int phase);
/// The tower of a side (its own, 0 Blue) at tier 1 (outer) to 3 (base) and lane 1 (top) to 3 (bottom).
pm::EntityId TowerEntity(int s, int tier, int lane);
pm::Location TowerLocation(int s, int tier, int lane);
pm::EntityId CoreEntity(int s);
pm::Location BaseLocation(int s);

struct Player {
  bool present = false;
  int condition = 100;
  int teamplay = 0;
  std::array<int, 11> attributes = {};
  std::vector<proto::ChampionClass> classProficiencies;
  std::vector<proto::ChampionId> championProficiencies;
  const rules::Champion* champion = nullptr;
  pm::PickBonus pickBonus = pm::PICK_BONUS_NONE;
  bool powerPlayUsed = false;
  // Changing during the match.
  pm::Location location = pm::LOCATION_UNSPECIFIED;
  float hp = 1;
  int gold = 0, xp = 0, kills = 0, deaths = 0, assists = 0, damage = 0;

  bool Alive() const { return hp > 0; }
  int GoldLevel() const { return std::min(10, gold / 1200); }
  int XpLevel() const { return std::min(18, 1 + xp / 2); }
  bool Proficient() const;
};

struct Team {
  int gold = 0, dragons = 0, towerKills = 0, initiative = 0;
  bool hasHydra = false;
  int championKills = 0, monsterKills = 0, triggeredPlays = 0;
};

/// A side's choice for one phase: a power play of a role and variant, and the priority lane.
struct Choice {
  proto::Role role = proto::ROLE_UNSPECIFIED;
  int variant = 0;
  pm::Lane lane = pm::LANE_UNSPECIFIED;
};

class MatchModel {
 public:
  MatchModel(const rules::IAlgorithmSettings& catalogue, const pm::MatchInput& input, uint64_t seed)
      : catalogue(&catalogue), input(&input), seed_(seed) {
    structures_.fill(1);
  }

  const rules::IAlgorithmSettings* catalogue;
  const pm::MatchInput* input;
  std::array<std::array<Player, 5>, 2> players;
  std::array<std::array<proto::ChampionId, 5>, 2> bans = {};
  std::array<std::array<const rules::TacticConfig*, 3>, 2> tactics = {};
  std::array<std::array<int, 3>, 2> tacticLevels = {};
  OpenTactics openTactics;
  std::array<pm::Lane, 2> defaultLane = {};

  /// The last choice per phase and side wins.
  void ReadChoices();
  float WinChanceBlue() const;
  proto::TeamComposition Composition(int s) const;
  proto::MetaPhase PowerSpike(int s) const;
  pm::TeamScalingAdvantage ScalingAdvantage(int phase) const;
  void WriteScaling(google::protobuf::RepeatedPtrField<pm::PlayerScaling>* out) const;
  /// The options of the selection before `phase`, for both sides.
  void WriteOptions(int phase, google::protobuf::RepeatedPtrField<pm::PowerPlayOption>& options,
                    google::protobuf::RepeatedPtrField<pm::PowerPlayUnavailabilityInfo>& unavailable) const;
  void PlayPhase(int phase, pm::PhaseLog& log);
  bool Ended() const { return winner_ >= 0; }
  void WriteEnd(pm::MatchOutput& out) const;
  void WriteBackendData(pm::MatchOutput& out) const;

  /// A player's strength in an aspect in a phase, all multipliers included.
  double Power(int s, int r, proto::Aspect aspect, int phase) const;

 private:
  struct Planned;
  /// The units of one fight: the players in it, and the structure or monster it goes for.
  struct Fight {
    struct Unit {
      pm::EntityId id;
      int side;        // 0, 1, or 2 for a monster
      int index = -1;  // player index 0 to 9
      float hp = 1;
      pm::CombatStats stats;
    };
    std::vector<Unit> units;
    Unit* Find(pm::EntityId id) {
      for (auto& u : units)
        if (u.id == id) return &u;
      return nullptr;
    }
  };
  /// Where a play happens and what it goes for.
  struct Aim {
    pm::Location where = {};
    int monster = -1, towerTier = 0, lane = 0;
  };
  /// What holds for every round of one fight.
  struct Strife {
    const Planned& p;
    pm::EntityId target;
    int winnerSide;  // the side the dice favoured, -1 for neither
    bool final;
    int rounds;
  };
  std::vector<Planned> Plan(int phase);
  const rules::PowerPlay* OfferedPowerPlay(int s, int r, int phase, pm::PowerPlayUnavailableReason* why) const;
  void StartPhase(int phase, pm::PhaseLog& log);
  void Cancel(const Planned& p, pm::PlayerLocation* unused, pm::PlayLog& log, pm::PlayCancelReason reason);
  float Resolve(int phase, const Planned& p, bool final, bool& highlightLeft, pm::PlayLog& log);
  /// Who rolls the dice: the playmaker with the living participants of its side, and the opponents' living ones.
  void DiceParticipants(const Planned& p, std::vector<int>& att, std::vector<int>& def) const;
  /// A monster, the front tower of the playmaker's lane, or the core behind a fallen lane (which makes the play
  /// final from the third phase on); a final play goes for the core.
  Aim AimOf(int phase, const Planned& p, bool& final) const;
  pm::DiceRollOutcome Roll(int phase, const Planned& p, const std::vector<int>& att, const std::vector<int>& def,
                           bool forced, pm::DiceRoll& roll);
  /// The play's fight, with room for a highlight before it when one is left (or the play is final), and the
  /// highlight's card when the fight was notable. Returns the highlight's time and sets the fight's rounds.
  float PlayOutFight(int phase, const Planned& p, pm::DiceRollOutcome outcome, const std::vector<int>& att,
                     const std::vector<int>& def, bool final, bool& highlightLeft, pm::PlayLog& log, int& rounds);
  void ShowHighlight(const Planned& p, bool final, int deaths, pm::SuccessfulPlayLog& data) const;
  /// Gold for everyone by the outcome, experience for the dice's participants, and the playing team's initiative.
  void Reward(const Planned& p, pm::DiceRollOutcome outcome, const std::vector<int>& att, const std::vector<int>& def,
              pm::SuccessfulPlayLog& data);
  /// Both teams after the play: gold always, the hydra buff for a team that holds it or lost it in the play.
  void WriteTeamOutcomes(pm::SuccessfulPlayLog& data, const std::array<bool, 2>& hydraBefore) const;
  /// Survivors move to the play's place; the fallen wait at their base.
  void Regroup(const Planned& p, const std::vector<int>& att, const std::vector<int>& def, pm::Location where);
  /// Returns the champions killed.
  int Combat(int phase, const Planned& p, pm::DiceRollOutcome outcome, const std::vector<int>& att,
             const std::vector<int>& def, bool final, pm::CombatLog& log);
  /// The core in a final play; else, unless the dice went against the playing side, its monster or the
  /// front standing tower of the playmaker's lane.
  pm::EntityId CombatTarget(const Planned& p, pm::DiceRollOutcome outcome, bool final) const;
  void Enlist(Fight& fight, const Planned& p, const std::vector<int>& att, const std::vector<int>& def,
              pm::EntityId target) const;
  static void WriteParticipants(Fight& fight, pm::CombatLog& log);
  /// Each living player strikes once (in a final play only the playmaker); returns the champions killed.
  int FightRound(const Strife& f, Fight& fight, int round, pm::CombatRound& events);
  /// A miss, or a hit whose damage may kill; returns 1 for a champion killed.
  int Strike(const Strife& f, Fight::Unit& actor, Fight::Unit& victim, int round, pm::CombatEvent& e);
  void KillChampion(const Fight::Unit& actor, const Fight::Unit& victim, pm::CombatEvent& e, pm::PlayerStateDelta& hit);
  void KillMonster(const Fight::Unit& actor, const Fight::Unit& victim, pm::CombatEvent& e);
  void KillTower(const Fight::Unit& actor, const Fight::Unit& victim, pm::CombatEvent& e);
  /// Damage that did not kill stays with the players, the monster and the structure; assists are counted.
  void KeepDamage(Fight& fight, pm::CombatLog& log);
  void Snapshot(pm::SuccessfulPlayLog& s) const;
  void WriteTeams(google::protobuf::RepeatedPtrField<pm::TeamState>* out) const;
  void WritePlayers(google::protobuf::RepeatedPtrField<pm::PlayerState>* out, int phase) const;
  void WritePhaseTips(int phase, pm::PhaseLog& log) const;
  void WriteMatchTips(int s, pm::TeamMatchTips& tips) const;
  void WriteRoleTips(int s, int r, pm::PlayerMatchTips& tips) const;
  /// Towers of side `s` standing no more in lane 1 (top) to 3 (bottom).
  int TowersLost(int s, int lane) const;
  /// Whether side `s` could have chosen another tactic than its own for meta phase `meta` (0 to 2), of another
  /// aspect when `otherAspect`: the tips advise only a change the team can make.
  bool OtherTacticOpen(int s, int meta, bool otherAspect) const;
  int Leader(Rng& rng) const;
  Player& At(int index) { return players[index / 5][index % 5]; }
  const Player& At(int index) const { return players[index / 5][index % 5]; }

  uint64_t seed_;
  std::array<std::array<std::optional<Choice>, 2>, 6> choices_;
  std::array<float, 21> structures_ = {};   // by entity id 1 to 20
  std::array<float, 2> monsters_ = {1, 1};  // dragon, hydra
  std::array<Team, 2> teams_;
  std::array<Team, 2> phaseStart_;
  /// Per phase and side: successful plays made, and how many of them rolled in the aspect the tactic boosts.
  struct PlayTally {
    int made = 0, onTacticAspect = 0;
  };
  std::array<std::array<PlayTally, 2>, 6> tally_ = {};
  std::array<pm::Lane, 2> priorityLane_ = {};
  int winner_ = -1;
  int phasesPlayed_ = 0;
  int playUid_ = 0;
  float endTime_ = 0;
  std::optional<Rng> rng_;
};

}  // namespace tolva::server::match
