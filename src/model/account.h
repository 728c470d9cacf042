/*
 * Plain records whose own fields start unset, zero, false or null. Each hands its fields, paired
 * with their names, to a Fields visitor in Describe, so a field added to a struct has to be added
 * there too or the visitor never sees it. Texts are Str values, where unset differs from an empty
 * text, and nested records are pointers that start null.
 */
#pragma once
// The account, the session, sign-in records and the backend's generic answers.
#include "model/team.h"

namespace tolva::model {

struct User {
  int32_t userId = 0;
  Str username{};
  Str authId{};
  Str uuid{};
  Str authType{};
  int64_t created = 0;
  static constexpr const char* LastKnownUserIdKey = "LAST_KNOWN_USER_ID";
  // Looks the type up from the text on each call and keeps nothing, so the answer follows a later
  // change of authType.
  const AuthType* GetAuthType() const { return AuthType::FromString(authType); }
  void Describe(Fields& f) {
    f("userId", userId)("username", username)("authId", authId)("uuid", uuid)("authType", authType)("created", created);
  }
};

struct DeviceInfo {
  Str deviceName{};
  Str platform{};
  Str deviceType{};
  Str userCountry{};
  Str userLanguage{};
  Str clientVersion{};
  Str clientBuildNumber{};
  Str clientLanguage{};
  Str deviceId{};
  Str deviceIp{};
  void Describe(Fields& f) {
    f("deviceName", deviceName)("platform", platform)("deviceType", deviceType)("userCountry", userCountry)(
        "userLanguage", userLanguage)("clientVersion", clientVersion)("clientBuildNumber", clientBuildNumber)(
        "clientLanguage", clientLanguage)("deviceId", deviceId)("deviceIp", deviceIp);
  }
};

struct Session {
  Str id{};
  int64_t userId = 0;
  int64_t teamId = 0;
  Str tolvaSessionId{};
  Str trackingSessionId{};
  Ptr<DeviceInfo> deviceInfo{};
  void Describe(Fields& f) {
    f("id", id)("userId", userId)("teamId", teamId)("tolvaSessionId", tolvaSessionId)(
        "trackingSessionId", trackingSessionId)("deviceInfo", deviceInfo);
  }
};

struct LoginCredentials {
  Str email{};
  Str password{};
  Str passwordConfirmation{};
  void Describe(Fields& f) { f("email", email)("password", password)("passwordConfirmation", passwordConfirmation); }
};

struct TeamAccountDetails : TeamDescriptor {
  Str name{};
  int32_t vc = 0;
  int32_t hc = 0;
  int32_t fameLevel = 0;
  int32_t leagueLevel = 0;
  void Describe(Fields& f) override {
    // The base part comes first; without this call the TeamDescriptor fields would be missing from
    // the description.
    TeamDescriptor::Describe(f);
    f("name", name)("vc", vc)("hc", hc)("fameLevel", fameLevel)("leagueLevel", leagueLevel);
  }
};

// Nothing here ties the two accounts to the flag, so check each pointer for null before reading
// it, whatever conflict says.
struct LoginAddResult {
  bool conflict = false;
  Ptr<TeamAccountDetails> current{};
  Ptr<TeamAccountDetails> other{};
  void Describe(Fields& f) { f("conflict", conflict)("current", current)("other", other); }
};

struct GenericSuccess {
  bool success = false;
  void Describe(Fields& f) { f("success", success); }
};

struct Failure {
  Str message{};
  int32_t code = 0;
  void Describe(Fields& f) { f("message", message)("code", code); }
};

// The route can be set without details: failure starts null and needs a check before its message
// or code is read.
struct FailureMessage {
  Str route{};
  Ptr<Failure> failure{};
  void Describe(Fields& f) { f("route", route)("failure", failure); }
};

/// A click on an aspect in the UI.
struct AspectClickedData {
  Str aspectName{};
  int32_t aspectIndex = 0;
  Vec2 position = Vec2{0, 0};
  void Describe(Fields& f) { f("aspectName", aspectName)("aspectIndex", aspectIndex)("position", position); }
};
}  // namespace tolva::model
