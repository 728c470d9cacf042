#pragma once
// The inbox's requests: mark a message read, collect its rewards, delete it. Each keeps the message it was built
// from, and the status the backend answered, which the inbox reads once the request is done.
#include "backend/endpoints.h"
#include "engine/core/log.h"
#include "model/inbox.h"

namespace tolva::backend {

/// A message the backend does not know; a delete that meets it counts as done.
class InboxMessageNotFoundException : public ApiException {
 public:
  using ApiException::ApiException;
  const char* ClassName() const override { return "InboxMessageNotFoundException"; }
};

struct MessageIdBody {
  int64_t messageId = 0;
  void Describe(Fields& f) { f("messageId", messageId); }
};

/// A request about one message. `kIgnores`: a status that the common handling lets pass applies no state and
/// neither restarts nor fails, and 400 (the backend no longer has the message) is only logged.
template <FieldName kName, FieldName kPath, bool kBlocks, bool kIgnores>
class InboxMessageRequest : public BodyRequest<MessageIdBody, kName, kPath, kBlocks, true> {
 public:
  explicit InboxMessageRequest(Ptr<model::MessageData> m) : message(std::move(m)) {
    this->body.messageId = message ? message->id : 0;
  }
  bool IgnoreUnknownErrors() const override { return kIgnores; }
  void ProcessResponse(const ApiResponse& r) override {
    status = r.responseCode;
    if (kIgnores && status == 400) {
      log::Warn("Message does not exist, failing silently");
      return;
    }
    this->HandleCommonErrorsAndResponses(r);
  }
  /// The backend took the message away: it answered, or it no longer had it.
  bool Gone() const { return status == 200 || status == 400; }
  Ptr<model::MessageData> message;
  int64_t status = 0;
};

using InboxReadRequest = InboxMessageRequest<"InboxReadRequest", "/inbox/read", false, false>;
using InboxCollectRequest = InboxMessageRequest<"InboxCollectRequest", "/inbox/collect", true, true>;
using InboxDeleteRequest = InboxMessageRequest<"InboxDeleteRequest", "/inbox/delete", true, true>;

}  // namespace tolva::backend
