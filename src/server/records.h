#pragma once
// The account and connection records of the wire, as the server reads and writes them.
#include <cstdint>
#include <string>

#include "engine/core/describe.h"

namespace tolva::server {

/// The ways a login request names its identity; GUEST is the device's own auth id.
enum class AuthType { Guest, Facebook, Google, Email, Apple, GooglePlay };

struct DeviceInfo {
  std::string deviceName, platform, deviceType, userCountry, userLanguage, clientVersion, clientBuildNumber,
      clientLanguage, deviceId, deviceIp;
  void Describe(Fields& f) {
    f("deviceName", deviceName)("platform", platform)("deviceType", deviceType)("userCountry", userCountry)(
        "userLanguage", userLanguage)("clientVersion", clientVersion)("clientBuildNumber", clientBuildNumber)(
        "clientLanguage", clientLanguage)("deviceId", deviceId)("deviceIp", deviceIp);
  }
};

/// The body of "/user/login" and "/user/login/add".
struct LoginBody {
  std::string username, authId;
  AuthType authType = AuthType::Guest;
  int gmtOffset = 0;
  std::string tolvaSessionId, trackingSessionId, trackingUserId;
  DeviceInfo deviceInfo;
  void Describe(Fields& f) {
    f("username", username)("authId", authId)("authType", authType)("gmtOffset", gmtOffset)(
        "tolvaSessionId", tolvaSessionId)("trackingSessionId", trackingSessionId)("trackingUserId", trackingUserId)(
        "deviceInfo", deviceInfo);
  }
};

/// The "user" part.
struct UserPart {
  int64_t userId = 0;
  std::string username, uuid, authType;
  int64_t created = 0;
  void Describe(Fields& f) {
    f("userId", userId)("username", username)("uuid", uuid)("authType", authType)("created", created);
  }
};

/// The "session" part: `id` is what later requests carry in "VD-Auth".
struct SessionPart {
  std::string id;
  int64_t userId = 0, teamId = 0;
  std::string tolvaSessionId, trackingSessionId;
  DeviceInfo deviceInfo;
  void Describe(Fields& f) {
    f("id", id)("userId", userId)("teamId", teamId)("tolvaSessionId", tolvaSessionId)(
        "trackingSessionId", trackingSessionId)("deviceInfo", deviceInfo);
  }
};

struct TeamAccountDetails {
  int64_t teamId = 0;
  std::string name;
  int vc = 0, hc = 0, fameLevel = 0, leagueLevel = 0;
  void Describe(Fields& f) {
    f("teamId", teamId)("name", name)("vc", vc)("hc", hc)("fameLevel", fameLevel)("leagueLevel", leagueLevel);
  }
};

struct LoginAddResult {
  bool conflict = false;
  TeamAccountDetails current, other;
  void Describe(Fields& f) { f("conflict", conflict)("current", current)("other", other); }
};

struct TeamIdBody {
  int64_t teamId = 0;
  void Describe(Fields& f) { f("teamId", teamId); }
};

struct TokenBody {
  std::string token;
  void Describe(Fields& f) { f("token", token); }
};

struct GameKitBody {
  std::string url, salt, signature;
  int64_t timestamp = 0;
  std::string name, playerId;
  void Describe(Fields& f) {
    f("url", url)("salt", salt)("signature", signature)("timestamp", timestamp)("name", name)("playerId", playerId);
  }
};

struct Success {
  bool success = false;
  void Describe(Fields& f) { f("success", success); }
};

/// The answer of a platform sign-in: the auth id to log in with from now on.
struct PlatformAccount {
  std::string authId, userId;
  void Describe(Fields& f) { f("authId", authId)("userId", userId); }
};

}  // namespace tolva::server

TOLVA_ENUM(tolva::server::AuthType, {{"GUEST", tolva::server::AuthType::Guest},
                                     {"FACEBOOK", tolva::server::AuthType::Facebook},
                                     {"GOOGLE", tolva::server::AuthType::Google},
                                     {"EMAIL", tolva::server::AuthType::Email},
                                     {"APPLE", tolva::server::AuthType::Apple},
                                     {"GOOGLEPLAY", tolva::server::AuthType::GooglePlay}});
