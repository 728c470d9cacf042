/*
 * Decides how a match stands relative to the current one, finds opponents, hands stat modifiers to
 * teams, and reduces a full match to a fixture line. State and types are stored as strings and
 * compared through their registered constants. Swapping sides moves the teams together with their
 * ids, online flags and modifiers, so modifiers can be attached before or after it.
 */
#include "model/match.h"

#include "engine/core/log.h"
#include "engine/services/format.h"
#include "model/difficulty.h"

namespace tolva::model {

// Without a current match the state alone decides; otherwise the current match is left out, even
// while it is still scheduled.
bool MatchBase::IsUpcoming(const MatchBase* currentMatch) const {
  return state == MatchState::SCHEDULED.ToString() && (!currentMatch || currentMatch->matchId != matchId);
}

bool MatchBase::IsPrevious(const MatchBase* currentMatch) const {
  return DidComplete() && (!currentMatch || currentMatch->matchId != matchId);
}

// A null type and NONE both mean no playoff. The constants are compared by address.
bool MatchBase::IsPlayoff() const {
  const TournamentType* t = GetTournamentType();
  return t && t != &TournamentType::NONE;
}

// Covers Announced, Starting and PicksAndBans, and relies on the phases being declared in order.
bool MatchMetadata::IsStartingScrim() const {
  return GetMatchType() == &MatchType::SCRIM && currentPhase < MatchPhaseId::Early1;
}

Ptr<Team> MatchMetadata::GetOpponentTeamById(int32_t ownTeamId) const {
  if (teamBlue && teamBlue->teamId == ownTeamId) return teamRed;
  if (teamRed && teamRed->teamId == ownTeamId) return teamBlue;
  log::Error(text::Format("Invalid Team ID (Opponent) passed: {0}, match has {1} and {2}",
                          {ownTeamId, teamBlue ? std::to_string(teamBlue->teamId) : std::string(),
                           teamRed ? std::to_string(teamRed->teamId) : std::string()}));
  return nullptr;
}

// Leaves a team that already has modifiers alone, so repeated calls neither replace nor add to
// them.
void MatchMetadata::AddStatModsToTeam(const Ptr<Team>& team, const RefArray<StatMod>& statMods) {
  if (team && statMods && !team->StatMods()) team->SetStatMods(std::make_shared<StatModMap>(statMods));
}

void MatchMetadata::AddStatModsToTeams() {
  AddStatModsToTeam(teamBlue, teamBlueStats);
  AddStatModsToTeam(teamRed, teamRedStats);
}

Ptr<MatchPreview> MatchMetadata::ToPreview(int32_t encounterId) const {
  auto p = std::make_shared<MatchPreview>();
  p->matchId = matchId;
  p->startTime = startTime;
  p->teamIdBlue = teamIdBlue;
  p->teamIdRed = teamIdRed;
  p->teamIdWinner = teamIdWinner;
  p->teamBlue = teamBlue ? teamBlue->ToTeamPreview(0, 0, 0) : nullptr;
  p->teamRed = teamRed ? teamRed->ToTeamPreview(0, 0, 0) : nullptr;
  // The day is taken from the start in local time, so it can differ from the day of the raw
  // timestamp.
  p->matchDay = text::ToCalendar(StartTime()).day;
  p->encounterId = encounterId;
  p->SetState(GetState());
  p->SetMatchType(GetMatchType());
  p->SetTournamentType(GetTournamentType());
  return p;
}

// teamIdWinner stays put, as it names a team and not a side.
void MatchMetadata::SetTeamSwapped(bool swapped) {
  if (swapped) {
    std::swap(teamBlue, teamRed);
    std::swap(teamIdBlue, teamIdRed);
    std::swap(teamBlueOnline, teamRedOnline);
    std::swap(teamBlueStats, teamRedStats);
  }
  teamsHaveBeenSwapped = swapped;
}

int32_t Opponent::DifficultyLevel() const {
  auto e = ScrimEncounterOf(difficulty);
  return e ? static_cast<int32_t>(*e) : 0;
}

}  // namespace tolva::model
