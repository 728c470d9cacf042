/*
 * Builds the guest sign-in body and handles the answers to the sign-in, configuration and clock
 * requests. Each handler runs the shared error handling first, so a throw there leaves any
 * `response` untouched.
 */
#include "backend/endpoints.h"

namespace tolva::backend {

void LoginRequest::RequestData::Describe(Fields& f) {
  f("username", username)("authId", authId)("authType", authType)("gmtOffset", gmtOffset)(
      "tolvaSessionId", tolvaSessionId)("trackingSessionId", trackingSessionId)("trackingUserId", trackingUserId)(
      "deviceInfo", deviceInfo);
}

std::shared_ptr<LoginRequest> LoginRequest::AsGuest(std::string username, std::string authId, int32_t gmtOffsetHours,
                                                    Ptr<model::DeviceInfo> deviceInfo) {
  auto r = std::make_shared<LoginRequest>();
  r->body.username = std::move(username);
  r->body.authId = std::move(authId);
  // Shifts by one day at most: -12 becomes 12 and 13 becomes -11, so inputs from -35 to 36 land in
  // -11..12.
  r->body.gmtOffset = gmtOffsetHours < -11  ? gmtOffsetHours + 24
                      : gmtOffsetHours > 12 ? gmtOffsetHours - 24
                                            : gmtOffsetHours;
  r->body.deviceInfo = std::move(deviceInfo);
  return r;
}

void LoginRequest::ProcessResponse(const ApiResponse& r) {
  // For these three exceptions the listener, if set, is called before the rethrow; any other
  // exception passes through without a call.
  try {
    HandleCommonErrorsAndResponses(r);
  } catch (const RestartAppException&) {
    if (onRejected) onRejected(21);
    throw;
  } catch (const BackendDownException&) {
    if (onRejected) onRejected(22);
    throw;
  } catch (const ClientOutdatedException&) {
    if (onRejected) onRejected(23);
    throw;
  }
}

void ConfigGetRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (r.IsSuccessful()) response = Read<model::GameConfigData>(r);
}

void TimeRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (!r.IsSuccessful()) return;
  struct Body {
    int64_t time = 0;
    void Describe(Fields& f) { f("time", time); }
  };
  // A null result from Read leaves `response` as it was.
  if (auto body = Read<Body>(r)) response = body->time;
}

}  // namespace tolva::backend
