#pragma once
// One request as the server sees it, and one answer, whatever the transport.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tolva::server {

enum class Method { Get, Post, Other };

struct Incoming {
  Method method = Method::Post;
  /// The path as sent, without the query ("/1-0/state/get").
  std::string path = {};
  std::string body = {};
  /// The "VD-Auth" header; empty when absent.
  std::string session = {};
  /// The "TQ-State-Version" header, when sent.
  std::optional<std::string> stateVersion = {};
  /// Where the request came from, as per-address limits key it: the peer's IP on TCP, "unix" for every client
  /// of the Unix socket; empty for calls made in the process.
  std::string address = {};
};

struct Answer {
  int status = 200;
  std::string body = {};
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers = {};
};

/// Thrown by a handler to answer with a status other than 200. Nothing the request changed is kept. The reason
/// goes to the answer's body and must not hold secrets or request text.
class Refusal : public std::runtime_error {
 public:
  Refusal(int status, const std::string& reason) : std::runtime_error(reason), status(status) {}
  int status;
};

/// A JSON answer {"error": reason} with the given status.
Answer ErrorAnswer(int status, std::string_view reason);

}  // namespace tolva::server
