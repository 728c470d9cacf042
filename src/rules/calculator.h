#pragma once
// Developer tools that run a match input through a match calculation: the calculator contract, a calculator
// over HTTP, a service pairing a calculator with an input builder, and an endpoint that answers the match
// details request from a fixed input. The bundled calculator is a calculator of its own, not here.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "engine/services/http.h"
#include "rules/match_input_builder.h"

namespace tolva::rules {

class IMatchAlgorithm {
 public:
  virtual ~IMatchAlgorithm() = default;
  /// The caller keeps `input` alive only until the first suspension: a calculator copies what it needs later.
  virtual Task<proto::matchcalc::MatchOutput> Calculate(const proto::matchcalc::MatchInput& input) = 0;
};

/// Sends the input to a calculation service and reads its answer as a binary match output.
class RemoteMatchAlgorithm final : public IMatchAlgorithm {
 public:
  enum class InputFormat { None, Json, Protobuf };

  /// The service could not be reached.
  class NetworkError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  /// The service answered with an error status.
  class ServiceError : public std::runtime_error {
   public:
    ServiceError(int64_t status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int64_t StatusCode() const { return status_; }

   private:
    int64_t status_;
  };

  static constexpr std::string_view kProtobufContentType =
      "application/x-protobuf; messageType=\"tolva.proto.matchcalc.MatchInput\"";

  /// `catalogue` is needed for the JSON form. The request options (timeouts, plain http to other hosts) come
  /// from `options`; its URL, method, body and content type are set per call.
  RemoteMatchAlgorithm(Http& http, std::string url, HttpMethod method, InputFormat format,
                       std::shared_ptr<const IAlgorithmSettings> catalogue, HttpRequest options = {});

  /// Fails with std::logic_error before sending anything for the format None, with NetworkError, ServiceError
  /// (logged), std::runtime_error for a body that is no match output, or for data the transfer could not take.
  Task<proto::matchcalc::MatchOutput> Calculate(const proto::matchcalc::MatchInput& input) override;

 private:
  Http& http_;
  std::string url_;
  HttpMethod method_;
  InputFormat format_;
  std::shared_ptr<const IAlgorithmSettings> catalogue_;
  HttpRequest options_;
};

/// A calculator and the input builder that goes with it.
class MockMatchService {
 public:
  MockMatchService(std::shared_ptr<const IAlgorithmSettings> catalogue, std::shared_ptr<IMatchAlgorithm> calculator);
  /// The same builder on every call, made on the first.
  MatchInputBuilder& InputBuilder();
  Task<proto::matchcalc::MatchOutput> Calculate(const proto::matchcalc::MatchInput& input);

 private:
  std::shared_ptr<const IAlgorithmSettings> catalogue_;
  std::shared_ptr<IMatchAlgorithm> calculator_;
  std::unique_ptr<MatchInputBuilder> builder_;
};

/// An answer of the local mock server.
struct MockResponse {
  std::string url;
  int status = 0;
  std::string body;  // bytes
  std::string error;
  std::string method;
};

/// Answers the match details request with an output calculated afresh, each time, from the input set last.
class StaticInputMatchMEC {
 public:
  static constexpr std::string_view kMatchDetailsPath = "/matchv3/getDetails";

  explicit StaticInputMatchMEC(std::shared_ptr<IMatchAlgorithm> calculator) : calculator_(std::move(calculator)) {}
  void SetInput(proto::matchcalc::MatchInput input);
  /// True exactly for the match details path (letter case counts).
  bool HasOverrideFor(std::string_view endpoint) const { return endpoint == kMatchDetailsPath; }
  /// Status 200 with the binary output, for the request's URL. Fails with std::logic_error before SetInput, and
  /// with the calculator's failure.
  Task<MockResponse> GetResponse(std::string requestUrl);

 private:
  std::shared_ptr<IMatchAlgorithm> calculator_;
  std::shared_ptr<const proto::matchcalc::MatchInput> input_;
};

}  // namespace tolva::rules

TOLVA_ENUM_MEMBERS(tolva::rules::RemoteMatchAlgorithm::InputFormat, None, Json, Protobuf);
