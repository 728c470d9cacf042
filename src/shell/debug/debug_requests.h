#pragma once
// The backend's developer requests that the debug overlay sends; the match reads of a replay are the catalogue's.
#include <memory>

#include "backend/endpoints.h"
#include "backend/endpoints_match.h"
#include "model/inbox.h"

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

}  // namespace tolva::backend
