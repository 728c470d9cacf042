#pragma once
// The backend's developer requests that the debug overlay sends, and the two match reads of a replay.
#include <memory>

#include "backend/endpoints.h"
#include "model/inbox.h"
#include "model/match.h"
#include "proto/match.h"

namespace tolva::backend {

struct DebugMatchCreateBody {
  bool startInPast = false;
  int64_t offsetMs = 0;
  void Describe(Fields& f) { f("startInPast", startInPast)("offsetMs", offsetMs); }
};
/// A debug match that starts 10 seconds after the server time shifted by `offsetMs`.
using DebugMatchCreateRequest =
    BodyRequest<DebugMatchCreateBody, "DebugMatchCreateRequest", "/debug/match/create", true, true>;
using ConfigReloadRequest = EmptyRequest<"ConfigReloadRequest", "/config/reload", true, false>;

struct DebugGearDropBody {
  model::Str slot;
  bool randomStats = false;
  void Describe(Fields& f) { f("slot", slot)("randomStats", randomStats); }
};
using DebugGearDropRequest = BodyRequest<DebugGearDropBody, "DebugGearDropRequest", "/debug/gear/drop", true, true>;
using DebugInboxCreateRequest = BodyRequest<Single<RefArray<model::MessageData>, "messages">, "DebugInboxCreateRequest",
                                            "/debug/inbox/create", true, true>;
using DebugInboxCleanRequest = EmptyRequest<"DebugInboxCleanRequest", "/debug/inbox/clean", true, true>;

/// The metadata of one match.
class MetadataGetRequest
    : public BodyRequest<Single<int64_t, "matchId">, "MetadataGetRequest", "/matchv3/getMetadata", true, false> {
 public:
  using BodyRequest::BodyRequest;
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::MatchMetadata> response;
};

/// A match's output as far as it has been calculated.
class Matchv3GetDetailsRequest
    : public BodyRequest<Single<int64_t, "matchId">, "Matchv3GetDetailsRequest", "/matchv3/getDetails", true, false> {
 public:
  Matchv3GetDetailsRequest(int64_t matchId, Ptr<model::MatchMetadata> metadata, bool ownTeamIsRed, bool saveMatch)
      : BodyRequest(Single<int64_t, "matchId">{matchId}),
        _matchMetadata(std::move(metadata)),
        _ownTeamIsRed(ownTeamIsRed),
        _saveMatch(saveMatch) {}
  void ProcessResponse(const ApiResponse& r) override;
  std::shared_ptr<proto::matchcalc::MatchOutput> matchOutcome;
  Ptr<model::MatchMetadata> _matchMetadata;
  bool _ownTeamIsRed;
  bool _saveMatch;
};

}  // namespace tolva::backend
