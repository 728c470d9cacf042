/*
 * Gets a match output for a match input by passing the input to a calculator and waiting for its
 * answer. The HTTP calculator encodes the input as JSON or binary protobuf, sends it, and turns
 * each transfer outcome into either a parsed output or an exception. The service and the endpoint
 * below do no calculating themselves: they forward to the calculator they were given. The endpoint
 * also needs SetInput before its first GetResponse.
 */
#include "rules/calculator.h"

#include "engine/core/log.h"
#include "rules/match_input_json.h"

namespace tolva::rules {

using proto::matchcalc::MatchInput;
using proto::matchcalc::MatchOutput;

namespace {

// EnumName gives an empty text for a number outside the enumeration, and the error message then
// says "unknown" instead of ending in nothing.
std::string FormatName(RemoteMatchAlgorithm::InputFormat format) {
  std::string_view name = EnumName(format);
  return name.empty() ? "unknown" : std::string(name);
}

}  // namespace

RemoteMatchAlgorithm::RemoteMatchAlgorithm(Http& http, std::string url, HttpMethod method, InputFormat format,
                                           std::shared_ptr<const IAlgorithmSettings> catalogue, HttpRequest options)
    : http_(http),
      url_(std::move(url)),
      method_(method),
      format_(format),
      catalogue_(std::move(catalogue)),
      options_(std::move(options)) {}

Task<MatchOutput> RemoteMatchAlgorithm::Calculate(const MatchInput& input) {
  // Works on a copy, so the stored options stay as they were for the next call and only the four
  // per-call fields differ.
  HttpRequest request = options_;
  request.url = url_;
  request.method = method_;
  if (format_ == InputFormat::Json) {
    request.body = MatchInputJsonConverter(catalogue_).ToJson(input, false);
    request.contentType = "application/json";
  } else if (format_ == InputFormat::Protobuf) {
    request.body = input.SerializeAsString();
    request.contentType = std::string(kProtobufContentType);
  } else {
    // Thrown ahead of the co_await, so an unsupported format never reaches the network.
    throw std::logic_error(std::string("Unsupported InputFormat: ") + FormatName(format_));
  }
  // The request is complete here, so the coroutine keeps nothing of the caller's input across the wait.
  HttpResponse response = co_await http_.Send(std::move(request));
  switch (response.outcome) {
    case HttpOutcome::Success: {
      MatchOutput output;
      // Success only says that the transfer worked; the body can still be bytes that do not parse.
      if (!output.ParseFromString(response.body)) throw std::runtime_error("the answer is no match output");
      co_return output;
    }
    case HttpOutcome::ConnectionError: throw NetworkError(response.error);
    case HttpOutcome::HttpError:
      log::Error("Matchcalc returned error " + std::to_string(response.status) + ": " + response.error);
      throw ServiceError(response.status, response.error);
    case HttpOutcome::DataError: throw std::runtime_error(response.error);
    default:
      log::Error("Unexpected outcome of a match calculation request: " + std::to_string(int(response.outcome)));
      throw std::runtime_error("WTF");
  }
}

MockMatchService::MockMatchService(std::shared_ptr<const IAlgorithmSettings> catalogue,
                                   std::shared_ptr<IMatchAlgorithm> calculator)
    : catalogue_(std::move(catalogue)), calculator_(std::move(calculator)) {}

MatchInputBuilder& MockMatchService::InputBuilder() {
  // Later callers get the builder with whatever state earlier callers left in it.
  if (!builder_) builder_ = std::make_unique<MatchInputBuilder>(catalogue_);
  return *builder_;
}

Task<MatchOutput> MockMatchService::Calculate(const MatchInput& input) {
  co_return co_await calculator_->Calculate(input);
}

// Makes a new object instead of overwriting the old one, because a GetResponse that is still
// waiting may be reading the previous input.
void StaticInputMatchMEC::SetInput(MatchInput input) { input_ = std::make_shared<const MatchInput>(std::move(input)); }

Task<MockResponse> StaticInputMatchMEC::GetResponse(std::string requestUrl) {
  if (!input_) throw std::logic_error("no match input has been set");
  // This second owner keeps the input alive across the wait. A SetInput in the meantime replaces
  // only the member, so the running answer is still calculated from the input it began with.
  std::shared_ptr<const MatchInput> input = input_;
  MatchOutput output = co_await calculator_->Calculate(*input);
  co_return MockResponse{std::move(requestUrl), 200, output.SerializeAsString(), "", "POST"};
}

}  // namespace tolva::rules
