/*
 * Builds the bodies of the set-up and match requests and turns their answers into results or
 * exceptions. Each ProcessResponse hands the answer to HandleCommonErrorsAndResponses first, and
 * reaches its own status codes and result members only if that returns. The crash reporter,
 * analytics and replay are reached through one shared MatchHooks object, where an empty hook is
 * tested for before the call.
 */
#include "backend/endpoints_match.h"

#include <cctype>

#include "engine/core/log.h"

namespace tolva::backend {

namespace {
template <class E>
std::string Upper(E value) {
  std::string name = proto::TextName(value);
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char first.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Called first in CreateWebRequest, so id 0 throws before a request is built, while id 1 goes on.
void RefuseMatchId(int64_t matchId) {
  if (matchId <= 0) throw RequestCancelledException("match id " + std::to_string(matchId));
}
}  // namespace

// The static is created on the first call, so hooks can be installed from any file's static
// initialisation.
MatchRequestHooks& MatchHooks() {
  static MatchRequestHooks hooks;
  return hooks;
}

std::string UpperCaseName(proto::matchcalc::Lane lane) { return Upper(lane); }
std::string UpperCaseName(proto::Role role) { return Upper(role); }

void SetupTeamBody::Describe(Fields& f) {
  f("name", name)("tag", tag)("nationalityId", nationalityId)("coachName", coachName)("branding", branding);
}

SetupTacticRequest::SetupTacticRequest(const model::TacticPhaseSetup& setup) {
  body.tacticId = setup.tacticId;
  body.phase = model::MatchPhase::ToWire(setup.GetMatchPhase());
}

MatchSetupTacticRequest::MatchSetupTacticRequest(int64_t matchId, Ptr<model::TacticPhaseSetup> setup) {
  body.matchId = matchId;
  body.setup = std::move(setup);
  // Recorded on construction, before the backend has accepted or refused the change.
  if (auto& record = MatchHooks().analyticsEvent) record("ChangeTactic");
}

void MatchSetupTacticRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (r.responseCode == 400)
    throw TacticsChangeFailedException("Failed to change tactic. Probably tactic change request arrived too late");
  // The result is a copy of the sent body, not something read from the answer; after a 400 it
  // stays null.
  response = std::make_shared<model::MatchTacticPhaseSetup>(body);
}

Matchv3SetupPlayRequest::Matchv3SetupPlayRequest(const Args& args) {
  body.matchId = args.matchId;
  body.setup = {.role = UpperCaseName(args.role),
                .phase = args.phase,
                .variant = args.variant,
                .priorityLane = UpperCaseName(args.lane)};
}

HttpRequest Matchv3SetupPlayRequest::CreateWebRequest() {
  RefuseMatchId(body.matchId);
  return BodyRequest::CreateWebRequest();
}

void Matchv3SetupPlayRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  // Stays at -1 when the common handling throws.
  ResponseCodeForAnalytics = r.responseCode;
  WasTooLate = r.responseCode == 408;
}

Matchv3GetDetailsRequest::Matchv3GetDetailsRequest(int64_t matchId, Ptr<model::MatchMetadata> matchMetadata,
                                                   bool ownTeamIsRed, bool saveMatch)
    : BodyRequest(matchId),
      _matchMetadata(std::move(matchMetadata)),
      _ownTeamIsRed(ownTeamIsRed),
      _saveMatch(saveMatch) {
  if (auto& note = MatchHooks().crashMetadata) note("match_id", std::to_string(matchId));
}

HttpRequest Matchv3GetDetailsRequest::CreateWebRequest() {
  RefuseMatchId(body.value);
  return BodyRequest::CreateWebRequest();
}

void Matchv3GetDetailsRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  // An unsuccessful answer that the common handling let through leaves matchOutcome unset, without
  // an exception.
  if (!r.IsSuccessful()) return;
  auto output = std::make_shared<proto::matchcalc::MatchOutput>();
  if (!output->ParseFromString(r.data)) throw RestartAppException(r, "Invalid match output");
  if (_ownTeamIsRed) {
    // Without the replay's mirror the output would show the own team on the wrong side; say so loudly.
    if (auto& swap = MatchHooks().swapSidesIn)
      swap(*output);
    else
      log::Error("Match output of a Red own team left unmirrored: no side swapper is installed");
  }
  // Stored last, so a failed parse or a throwing swap leaves the earlier matchOutcome untouched.
  matchOutcome = std::move(output);
}

void MetadataGetRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  // Must precede the success test, which would otherwise return silently on a 403.
  if (r.responseCode == 403) throw NoMatchException("Match not available");
  if (!r.IsSuccessful()) return;
  if (auto answer = Read<MatchMetadataAnswer>(r)) matchMetadata = answer->matchMetadata;
}

// The answer is the match's document itself; an answer wrapped as the by-id read wraps it is read too.
void CurrentMetadataGetRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (!r.IsSuccessful() || IsNullBody(r.Text())) return;
  // A body like {"matchMetadata": {...}} is unwrapped here; one without that quoted key is read
  // whole as the metadata below.
  if (r.Text().find("\"matchMetadata\"") != std::string_view::npos) {
    if (auto answer = Read<MatchMetadataAnswer>(r)) matchMetadata = answer->matchMetadata;
    return;
  }
  matchMetadata = Read<model::MatchMetadata>(r);
}

void TeamGetRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  // A refusal carries no team: the status alone decides what happens.
  if (!r.IsSuccessful()) return;
  auto answer = Read<Response>(r);
  // An answer without a team leaves response null, so team() and gearSlots() return null too.
  if (!answer || !answer->team) return;
  model::Team& t = *answer->team;
  // Gear slots and stats arrive beside the team, not inside it, so they are attached here before
  // the answer is stored.
  t._gearSlots = answer->gearSlots;
  t.SetStatMods(std::make_shared<model::StatModMap>(answer->teamStats));
  if (t.teamId != body.teamId) t.teamId = body.teamId;
  response = std::move(answer);
}

}  // namespace tolva::backend
