// The account's parts of the game state: the user and the session, whose id the API client sends.
#include "backend/game_state.h"
#include "model/model_vars.h"

namespace tolva::backend {

namespace {

const StatePart<Ptr<model::User>> kUser{
    "user",
    {.phase = StatePhase::Account, .receives = {Receives<UserGlobalVariable>("User")}},
    [](auto& user, StateApply& a) {
      a.Set<UserGlobalVariable>("User", user);
      if (auto* s = a.settings()) s->SetInt(model::User::LastKnownUserIdKey, user->userId);
    }};

const StatePart<Ptr<model::Session>> kSession{
    "session",
    {.phase = StatePhase::Account,
     .after = {"user"},
     .receives = {Receives<SessionGlobalVariable>("Session"), Receives<StringGlobalVariable>("SessionId")}},
    [](auto& session, StateApply& a) {
      a.Set<SessionGlobalVariable>("Session", session);
      a.Set<StringGlobalVariable>("SessionId", session->id);
    }};

}  // namespace

}  // namespace tolva::backend
