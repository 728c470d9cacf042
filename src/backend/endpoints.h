#pragma once
// The endpoint catalogue: one class per backend path, with its body, typed answer and own status codes.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/request.h"
#include "engine/core/enum_members.h"
#include "model/account.h"
#include "model/config.h"
#include "model/team.h"

namespace tolva::backend {

/// A request with no body. `Blocks` and `State` give IsBlockingInput and ReturnsGameState.
template <FieldName kName, FieldName kPath, bool Blocks, bool State>
class EmptyRequest : public TolvaHttpRequest {
 public:
  EmptyRequest() { (void)kListed; }
  std::string Name() const override { return kName.text; }
  bool IsBlockingInput() const override { return Blocks; }
  bool ReturnsGameState() const override { return State; }

 protected:
  HttpRequest CreateWebRequest() override { return GetEmptyPostRequest(kPath.text); }

 private:
  static inline const bool kListed = ListRequestPath(kPath.text);
};

using StateGetRequest = EmptyRequest<"StateGetRequest", "/state/get", false, true>;
using DailyIncomeCollectRequest = EmptyRequest<"DailyIncomeCollectRequest", "/dailyIncome/collect", true, true>;
using DailyLoginRewardCollectRequest =
    EmptyRequest<"DailyLoginRewardCollectRequest", "/dailyLoginReward/collect", true, true>;
using TutorialCompleteRequest = EmptyRequest<"TutorialCompleteRequest", "/tutorial/complete", true, true>;
using TutorialMatchFinishedRequest =
    EmptyRequest<"TutorialMatchFinishedRequest", "/tutorial/match/finished", true, true>;
using DebugStaffCooldownRequest = EmptyRequest<"DebugStaffCooldownRequest", "/debug/staff/cooldown", true, true>;
using DebugTaskCompleteRequest = EmptyRequest<"DebugTaskCompleteRequest", "/debug/dailyTask/complete", true, true>;
using DebugTeamResetRequest = EmptyRequest<"DebugTeamResetRequest", "/debug/team/reset", true, true>;

/// Answers the configuration document.
class ConfigGetRequest : public EmptyRequest<"ConfigGetRequest", "/config/get", true, false> {
 public:
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::GameConfigData> response;
};

/// The server's clock in milliseconds; never carries state.
class TimeRequest : public EmptyRequest<"TimeRequest", "/time", false, false> {
 public:
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<FullGameState> StateChanges() override { return FullGameState::Empty(); }
  std::optional<int64_t> response;
};

/// The guest sign-in (also the relogin). Its rewards never animate.
class LoginRequest : public TolvaHttpRequest {
 public:
  enum class AuthType : int32_t { GUEST = 0, FACEBOOK = 1, GOOGLE = 2, EMAIL = 3, APPLE = 4, GOOGLEPLAY = 5 };
  struct RequestData {
    model::Str username;
    model::Str authId;
    AuthType authType = AuthType::GUEST;
    int32_t gmtOffset = 0;
    model::Str tolvaSessionId;
    model::Str trackingSessionId;
    model::Str trackingUserId;
    Ptr<model::DeviceInfo> deviceInfo;
    void Describe(Fields& f);
  };
  /// `gmtOffsetHours` is the time zone's whole hours from UTC, brought into -11..12.
  static std::shared_ptr<LoginRequest> AsGuest(std::string username, std::string authId, int32_t gmtOffsetHours,
                                               Ptr<model::DeviceInfo> deviceInfo = nullptr);
  LoginRequest() { suppressRewardAnimations = true; }
  std::string Name() const override { return "LoginRequest"; }
  bool IsBlockingInput() const override { return true; }
  /// Reports the rejection to `onRejected` (unknown, maintenance, client version) and passes it on.
  void ProcessResponse(const ApiResponse& r) override;
  std::function<void(int)> onRejected;
  RequestData body;

 protected:
  HttpRequest CreateWebRequest() override { return GetJsonPostRequest("/user/login", body); }
};

/// A body record of one member; converts from its value, so that a request is built from the value alone.
template <class T, FieldName kMember>
struct Single {
  Single() = default;
  Single(T v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)
  T value{};
  void Describe(Fields& f) { f(kMember.text, value); }
};

/// Another team, by the ids of its descriptor.
struct TeamRefBody {
  int32_t teamId = 0;
  model::Str botId;
  void Describe(Fields& f) { f("teamId", teamId)("botId", botId); }
  static TeamRefBody Of(const model::TeamDescriptor& team) { return {team.teamId, team.botId}; }
};

/// A request with a JSON body record.
template <class Body, FieldName kName, FieldName kPath, bool Blocks, bool State>
class BodyRequest : public TolvaHttpRequest {
 public:
  BodyRequest() : body() { (void)kListed; }
  explicit BodyRequest(Body b) : body(std::move(b)) { (void)kListed; }
  std::string Name() const override { return kName.text; }
  bool IsBlockingInput() const override { return Blocks; }
  bool ReturnsGameState() const override { return State; }
  Body body;

 protected:
  HttpRequest CreateWebRequest() override { return GetJsonPostRequest(kPath.text, body); }

 private:
  static inline const bool kListed = ListRequestPath(kPath.text);
};

using SetupPicksRequest = BodyRequest<Single<int32_t, "presetId">, "SetupPicksRequest", "/setup/picks", true, true>;
using SetupSwapRequest = BodyRequest<Single<int32_t, "playerId1">, "SetupSwapRequest", "/setup/swap", true, true>;
using PlayerSeenRequest = BodyRequest<Single<int32_t, "playerId">, "PlayerSeenRequest", "/player/seen", false, true>;
using PlayerSellRequest = BodyRequest<Single<int32_t, "playerId">, "PlayerSellRequest", "/player/sell", true, true>;
using MatchFinishRequest = BodyRequest<Single<int64_t, "matchId">, "MatchFinishRequest", "/match/finish", true, true>;
using UnlocksConfirmRequest =
    BodyRequest<Single<model::Str, "feature">, "UnlocksConfirmRequest", "/unlocks/confirm", true, true>;

}  // namespace tolva::backend

TOLVA_ENUM_MEMBERS(tolva::backend::LoginRequest::AuthType, GUEST, FACEBOOK, GOOGLE, EMAIL, APPLE, GOOGLEPLAY);
