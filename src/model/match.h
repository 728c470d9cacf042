/*
 * Describes matches as a common base with two forms: a light fixture line and the full description
 * with both teams, which can be turned into the former by ToPreview. The base keeps state and
 * types as strings and converts them at each access, so only the setters and getters deal in
 * constants. The state string and the current phase are separate fields: the base queries read the
 * state, while the progress queries of the full form read the phase.
 */
#pragma once
// Matches outside the replay: identity and state, fixture lines, the full description with both teams, and
// scrim opponents.
#include "engine/core/enum_members.h"
#include "model/message_text.h"
#include "model/team.h"

namespace tolva::model {

/// The phase of a match as the match descriptions name it.
enum class MatchPhaseId : int32_t {
  // The order carries meaning, because IsStartingScrim compares phases with `<`. A new phase must
  // go in at its place in time and also into the member list at the end.
  Announced,
  Starting,
  PicksAndBans,
  Early1,
  Early2,
  Mid1,
  Mid2,
  Late1,
  Late2,
  Ended
};

struct MatchBase {
  int64_t matchId = 0;
  // A raw timestamp; use StartTime for a value that can be set against other Ticks.
  int64_t startTime = 0;
  Str state{};
  Str type{};
  Str tournamentType{};
  virtual ~MatchBase() = default;
  /// `startTime` in local time.
  Ticks StartTime() const { return TimestampToLocal(startTime); }
  // Looks the constant up on each call, so the result follows any change to the string.
  const MatchState* GetState() const { return MatchState::FromString(state); }
  void SetState(const MatchState* value) { state = MatchState::ToWire(value); }
  const MatchType* GetMatchType() const { return MatchType::FromString(type); }
  void SetMatchType(const MatchType* value) { type = MatchType::ToWire(value); }
  void UpdateMatchType(const MatchType* value) { SetMatchType(value); }
  const TournamentType* GetTournamentType() const { return TournamentType::FromString(tournamentType); }
  void SetTournamentType(const TournamentType* value) { tournamentType = TournamentType::ToWire(value); }
  // A match counts as complete in the state RANKED, whatever MatchMetadata's phase says.
  bool DidComplete() const { return state == MatchState::RANKED.ToString(); }
  bool IsUpcoming(const MatchBase* currentMatch) const;
  // Null stands for no current match and gives false. A match is compared by id, so a preview and
  // a full description of the same match agree.
  bool IsCurrent(const MatchBase* currentMatch) const { return currentMatch && currentMatch->matchId == matchId; }
  bool IsPrevious(const MatchBase* currentMatch) const;
  bool IsPlayoff() const;
  virtual void Describe(Fields& f) {
    f("matchId", matchId)("startTime", startTime)("state", state)("type", type)("tournamentType", tournamentType);
  }
};

/// The fixture line of a schedule, bracket or fixture list.
struct MatchPreview : MatchBase {
  int32_t teamIdBlue = 0;
  int32_t teamIdRed = 0;
  Ptr<TeamPreview> teamRed{};
  Ptr<TeamPreview> teamBlue{};
  // 0 means that no winner is known. The two winner checks compare ids only, so while a side's id
  // is also 0 HasWinner has to be asked first.
  int32_t teamIdWinner = 0;
  int32_t matchDay = 0;
  int32_t encounterId = 0;
  int32_t opponentPower = 0;
  int32_t currentRound = 0;
  int32_t totalRounds = 0;
  Ptr<MessageText> tournamentName{};
  /// Red when `myTeamId` is blue, else blue.
  Ptr<TeamPreview> GetOpponentByTeamId(int32_t myTeamId) const { return myTeamId == teamIdBlue ? teamRed : teamBlue; }
  bool IsWinnerBlue() const { return teamIdBlue == teamIdWinner; }
  bool IsWinnerRed() const { return teamIdRed == teamIdWinner; }
  bool HasWinner() const { return teamIdWinner != 0; }
  void Describe(Fields& f) override {
    MatchBase::Describe(f);
    f("teamIdBlue", teamIdBlue)("teamIdRed", teamIdRed)("teamRed", teamRed)("teamBlue", teamBlue)(
        "teamIdWinner", teamIdWinner)("matchDay", matchDay)("encounterId", encounterId)("opponentPower", opponentPower)(
        "currentRound", currentRound)("totalRounds", totalRounds)("tournamentName", tournamentName);
  }
};

/// One match with both teams, their stat modifiers, online flags, winner and current phase.
struct MatchMetadata : MatchBase {
  int32_t version = 0;
  int64_t creationTime = 0;
  int64_t calculationTime = 0;
  int64_t nextUpdateTime = 0;
  int32_t teamIdBlue = 0;
  int32_t teamIdRed = 0;
  int32_t teamIdWinner = 0;
  bool teamRedOnline = false;
  bool teamBlueOnline = false;
  // Records the argument of the last SetTeamSwapped call. It does not say how often the sides were
  // exchanged, since two calls with true restore the order but leave it true.
  bool teamsHaveBeenSwapped = false;
  bool isReplay = false;
  Ptr<Team> teamBlue{};
  Ptr<Team> teamRed{};
  // Arrive apart from the team and reach it only through AddStatModsToTeams.
  RefArray<StatMod> teamBlueStats{};
  RefArray<StatMod> teamRedStats{};
  MatchPhaseId currentPhase = MatchPhaseId::Announced;
  // The id -1 marks a tutorial match, except in a replay.
  bool IsTutorialMatch() const { return matchId == -1 && !isReplay; }
  // Looks at the ids, the teams and the start time only; a match with just an id or a phase set
  // still counts as empty.
  bool IsEmpty() const { return teamIdBlue == 0 && teamIdRed == 0 && !teamBlue && !teamRed && startTime == 0; }
  bool HasStarted() const { return currentPhase != MatchPhaseId::Announced; }
  // Both ends of the phase range are excluded, so this is true from Starting to Late2.
  bool IsInProgress() const { return currentPhase != MatchPhaseId::Announced && currentPhase != MatchPhaseId::Ended; }
  MatchPhaseId CurrentPhase() const { return currentPhase; }
  // Needs the last phase and a winner. At Ended with teamIdWinner still 0, a match is neither in
  // progress nor ended.
  bool HasEnded() const { return currentPhase == MatchPhaseId::Ended && teamIdWinner != 0; }
  bool HasWinner() const { return teamIdWinner != 0; }
  bool HasBothTeams() const { return teamBlue && teamRed; }
  bool IsStartingScrim() const;
  /// The other team of the one with `ownTeamId`; logs an error and gives none when neither has it.
  Ptr<Team> GetOpponentTeamById(int32_t ownTeamId) const;
  // Does nothing for a null team, missing modifiers, or a team that already has some.
  static void AddStatModsToTeam(const Ptr<Team>& team, const RefArray<StatMod>& statMods);
  void AddStatModsToTeams();
  Ptr<MatchPreview> ToPreview(int32_t encounterId) const;
  /// True exchanges the sides (on every call); the flag always takes `swapped`.
  void SetTeamSwapped(bool swapped);
  void Describe(Fields& f) override {
    MatchBase::Describe(f);
    f("version", version)("creationTime", creationTime)("calculationTime", calculationTime)(
        "nextUpdateTime", nextUpdateTime)("teamIdBlue", teamIdBlue)("teamIdRed", teamIdRed)(
        "teamIdWinner", teamIdWinner)("teamRedOnline", teamRedOnline)("teamBlueOnline", teamBlueOnline)(
        "teamsHaveBeenSwapped", teamsHaveBeenSwapped)("isReplay", isReplay)("teamBlue", teamBlue)("teamRed", teamRed)(
        "teamBlueStats", teamBlueStats)("teamRedStats", teamRedStats)("currentPhase", currentPhase);
  }
};

// Wraps the reward list in a record of its own, so it can be described like the others.
struct MatchRewards {
  RefArray<EffectResult> rewards{};
  void Describe(Fields& f) { f("rewards", rewards); }
};

/// A scrim opponent.
struct Opponent {
  // Kept as a string; DifficultyLevel turns it into a number for sorting, with 0 for one it does
  // not know.
  Str difficulty{};
  Ptr<Team> scrimTeam{};
  RefArray<StatMod> scrimTeamStats{};
  int32_t conditionCost = 0;
  RefArray<EffectResult> rewards{};
  /// The sort level, the scrim's encounter number: 1 EASY, 2 MEDIUM, 3 HARD, 0 otherwise.
  int32_t DifficultyLevel() const;
  void Describe(Fields& f) {
    f("difficulty", difficulty)("scrimTeam", scrimTeam)("scrimTeamStats", scrimTeamStats)(
        "conditionCost", conditionCost)("rewards", rewards);
  }
};

// The reroll cost and the free rerolls are plain values here; nothing in this record counts them
// down.
struct ScrimOpponentList {
  RefArray<Opponent> opponents{};
  int32_t hcCost = 0;
  int32_t freeRerollsLeft = 0;
  void Describe(Fields& f) { f("opponents", opponents)("hcCost", hcCost)("freeRerollsLeft", freeRerollsLeft); }
};

struct FixturesFilters {
  bool scrim = false;
  bool league = false;
  bool tournament = false;
  bool onDemand = false;
  void Describe(Fields& f) { f("scrim", scrim)("league", league)("tournament", tournament)("onDemand", onDemand); }
};
}  // namespace tolva::model

// Must name the same phases as the enum above, in full and outside the namespace.
TOLVA_ENUM_MEMBERS(tolva::model::MatchPhaseId, Announced, Starting, PicksAndBans, Early1, Early2, Mid1, Mid2, Late1,
                   Late2, Ended);
