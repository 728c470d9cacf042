#pragma once
// Two shapes of read request: one whose typed answer is its body, one without a body whose caller says
// whether it blocks input.
#include "backend/endpoints.h"

namespace tolva::backend {

/// A request whose typed answer is the body read as `Answer`, kept in `response` (or in the member the
/// derived class names); none unless the answer was 200.
template <class Base, class Answer>
class Answered : public Base {
 public:
  using Base::Base;
  void ProcessResponse(const ApiResponse& r) override {
    this->HandleCommonErrorsAndResponses(r);
    if (r.IsSuccessful()) response = TolvaHttpRequest::Read<Answer>(r);
  }
  Ptr<Answer> response;
};

/// A body-less read whose caller says whether it blocks input.
template <FieldName kName, FieldName kPath>
class EmptyReadRequest : public TolvaHttpRequest {
 public:
  explicit EmptyReadRequest(bool isBlocking) : isBlocking_(isBlocking) { (void)kListed; }
  std::string Name() const override { return kName.text; }
  bool IsBlockingInput() const override { return isBlocking_; }
  bool ReturnsGameState() const override { return false; }

 protected:
  HttpRequest CreateWebRequest() override { return GetEmptyPostRequest(kPath.text); }

 private:
  static inline const bool kListed = ListRequestPath(kPath.text);
  bool isBlocking_;
};

}  // namespace tolva::backend
