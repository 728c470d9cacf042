#pragma once
// The team set-up, match preparation and match requests: the set-up paths, the tactic change of a running
// match, the match-v3 reads and play choice, and the read of any team the account may see.
#include <cstdint>
#include <functional>
#include <string_view>

#include "backend/endpoints.h"
#include "model/branding.h"
#include "model/items.h"
#include "model/match.h"
#include "model/team.h"
#include "proto/match.h"

namespace tolva::backend {

/// What match requests tell their neighbours: the crash reporter, the engine's analytics and the match replay.
/// Each is set by its owner once; an unset one is skipped.
struct MatchRequestHooks {
  /// Notes a key for the next crash report ("match_id").
  std::function<void(std::string_view key, std::string_view value)> crashMetadata;
  /// Records an engine analytics event by name ("ChangeTactic").
  std::function<void(std::string_view event)> analyticsEvent;
  /// Mirrors an output in place, so that the own team plays Blue.
  std::function<void(proto::matchcalc::MatchOutput&)> swapSidesIn;
};
MatchRequestHooks& MatchHooks();

/// The upper-case member name the wire gives a lane or a role ("TOP", "JNG", "UNSPECIFIED").
std::string UpperCaseName(proto::matchcalc::Lane lane);
std::string UpperCaseName(proto::Role role);

struct SetupTeamBody {
  model::Str name;
  model::Str tag;
  model::Str nationalityId;
  model::Str coachName;
  Ptr<model::Branding> branding;
  void Describe(Fields& f);
};
using SetupTeamRequest = BodyRequest<SetupTeamBody, "SetupTeamRequest", "/setup/team", true, true>;

/// The champion ids of the ban slots, 0 for an empty slot.
using SetupBansRequest =
    BodyRequest<Single<std::vector<int32_t>, "bans">, "SetupBansRequest", "/setup/bans", true, true>;

/// Sends the lane by its upper-case name; "UNSPECIFIED" is sent as it is.
class SetupPriorityLaneRequest : public BodyRequest<Single<model::Str, "priorityLane">, "SetupPriorityLaneRequest",
                                                    "/setup/priorityLane", true, true> {
 public:
  explicit SetupPriorityLaneRequest(proto::matchcalc::Lane lane) { body.value = UpperCaseName(lane); }
};

struct SetupTacticBody {
  int32_t tacticId = 0;
  model::Str phase;
  void Describe(Fields& f) { f("tacticId", tacticId)("phase", phase); }
};
/// The set-up's tactic for its phase; the phase travels as its match-phase text.
class SetupTacticRequest : public BodyRequest<SetupTacticBody, "SetupTacticRequest", "/setup/tactic", true, true> {
 public:
  explicit SetupTacticRequest(const model::TacticPhaseSetup& setup);
};

/// Changes the tactic of a running match. 400 means the change came too late (TacticsChangeFailedException).
class MatchSetupTacticRequest
    : public BodyRequest<model::MatchTacticPhaseSetup, "MatchSetupTacticRequest", "/match/setup/tactic", true, true> {
 public:
  MatchSetupTacticRequest(int64_t matchId, Ptr<model::TacticPhaseSetup> setup);
  void ProcessResponse(const ApiResponse& r) override;
  /// The sent set-up, once the backend took it.
  Ptr<model::MatchTacticPhaseSetup> response;
};

struct Matchv3SetupPlayBody {
  struct Setup {
    model::Str role;
    int32_t phase = 0;
    int32_t variant = 0;
    model::Str priorityLane;
    void Describe(Fields& f) { f("role", role)("phase", phase)("variant", variant)("priorityLane", priorityLane); }
  };
  int64_t matchId = 0;
  Setup setup;
  void Describe(Fields& f) { f("matchId", matchId)("setup", setup); }
};
/// The play chosen between two phases of a match. 408 means the choice closed: it counts as done.
class Matchv3SetupPlayRequest
    : public BodyRequest<Matchv3SetupPlayBody, "Matchv3SetupPlayRequest", "/matchv3/setup/play", false, false> {
 public:
  /// Named members, so that phase and variant (both integers) cannot change places.
  struct Args {
    int64_t matchId = 0;
    proto::Role role = proto::ROLE_UNSPECIFIED;
    int32_t phase = 0;
    int32_t variant = 0;
    proto::matchcalc::Lane lane = proto::matchcalc::LANE_UNSPECIFIED;
  };
  explicit Matchv3SetupPlayRequest(const Args& args);
  bool IgnoreUnknownErrors() const override { return WasTooLate; }
  void ProcessResponse(const ApiResponse& r) override;
  int64_t ResponseCodeForAnalytics = -1;
  bool WasTooLate = false;

 protected:
  /// RequestCancelledException for a match id of 0 or less: nothing is sent.
  HttpRequest CreateWebRequest() override;
};

/// A match's output as far as it has been calculated, sides swapped when the own team plays Red.
class Matchv3GetDetailsRequest
    : public BodyRequest<Single<int64_t, "matchId">, "Matchv3GetDetailsRequest", "/matchv3/getDetails", false, false> {
 public:
  Matchv3GetDetailsRequest(int64_t matchId, Ptr<model::MatchMetadata> matchMetadata, bool ownTeamIsRed, bool saveMatch);
  /// RestartAppException "Invalid match output" for bytes that are no match output.
  void ProcessResponse(const ApiResponse& r) override;
  std::shared_ptr<proto::matchcalc::MatchOutput> matchOutcome;
  Ptr<model::MatchMetadata> _matchMetadata;
  bool _ownTeamIsRed;
  bool _saveMatch;

 protected:
  /// RequestCancelledException for a match id of 0 or less: nothing is sent.
  HttpRequest CreateWebRequest() override;
};

/// The answer of the two metadata reads.
struct MatchMetadataAnswer {
  Ptr<model::MatchMetadata> matchMetadata;
  void Describe(Fields& f) { f("matchMetadata", matchMetadata); }
};

/// The metadata of one match. 403: the match is not available (NoMatchException).
class MetadataGetRequest
    : public BodyRequest<Single<int64_t, "matchId">, "MetadataGetRequest", "/matchv3/getMetadata", false, false> {
 public:
  explicit MetadataGetRequest(int64_t matchId) : BodyRequest(matchId) {}
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::MatchMetadata> matchMetadata;
};

/// The metadata of the own team's current match.
class CurrentMetadataGetRequest
    : public EmptyRequest<"CurrentMetadataGetRequest", "/matchv3/currentMetadata/get", false, false> {
 public:
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::MatchMetadata> matchMetadata;
};

/// Any team the account may see, with its gear slots and stat map filled in and the requested id written into
/// it (a bot team answers with an id of its own).
class TeamGetRequest : public BodyRequest<TeamRefBody, "TeamGetRequest", "/team/get", true, false> {
 public:
  explicit TeamGetRequest(const model::TeamDescriptor& team) : BodyRequest(TeamRefBody::Of(team)) {}
  struct Response {
    Ptr<model::Team> team;
    Ptr<model::TeamGearSlots> gearSlots;
    RefArray<model::StatMod> teamStats;
    void Describe(Fields& f) { f("team", team)("gearSlots", gearSlots)("teamStats", teamStats); }
  };
  void ProcessResponse(const ApiResponse& r) override;
  /// None before a successful answer.
  Ptr<model::Team> team() const { return response ? response->team : nullptr; }
  Ptr<model::TeamGearSlots> gearSlots() const { return response ? response->gearSlots : nullptr; }
  Ptr<Response> response;
};

}  // namespace tolva::backend
