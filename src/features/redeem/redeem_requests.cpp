/*
 * Raises a refused gift code's error record as an exception of its own, after the common handling
 * of the answer.
 */
#include "features/redeem/redeem_requests.h"

#include "engine/services/json.h"
#include "model/record.h"

namespace tolva::backend {

namespace {
model::RedeemCodeErrorData ErrorDataOf(const std::string& body) {
  const size_t first = body.find_first_not_of(" \t\r\n");
  const std::string_view trimmed =
      first == std::string::npos ? std::string_view() : std::string_view(body).substr(first);
  // The record that ReadRecord returns is dereferenced below, so a blank body or a null one has to
  // be turned away first.
  if (trimmed.empty() || trimmed.starts_with("null")) throw JsonError("", "a refused code comes with its error record");
  return *model::ReadRecord<model::RedeemCodeErrorData>(body);
}
}  // namespace

RedeemCodeException::RedeemCodeException(const std::string& body)
    : std::runtime_error(body), data_(ErrorDataOf(body)) {}

void RedeemCodeRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (r.responseCode == 400) throw RedeemCodeException(r.Text());
}

}  // namespace tolva::backend
