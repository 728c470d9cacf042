#pragma once
// What a handler sees of one request: the request, the database inside the request's transaction, the clock,
// the signed-in account and the game state it answers with.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"
#include "server/game_state.h"
#include "server/league_matches.h"
#include "server/wire.h"

namespace tolva::server {

class Db;
class Server;
class ContentHost;
class IdentityVerifier;
struct ServerConfig;

/// The signed-in account of a call.
struct SessionInfo {
  int64_t accountId = 0;
  std::string id = {};         // the session id as the client sends it; only ever written to the "session" part
  std::string hash = {};       // what the database keeps of it
  std::string loginHash = {};  // the login the session was opened with
  std::string stateTag = {};
  int64_t stateVersion = 0;
};

class Call {
 public:
  Call(Server& server, const Incoming& in, std::string route);

  const Incoming& in;
  /// The route name, without version prefix ("state/get").
  const std::string route;
  SessionInfo session;
  /// The state the answer carries; a state answer adds the version, and every part when the client's state
  /// is not the current one.
  GameState state;
  /// Answers with the full state whatever the client holds (logins).
  bool fullState = false;

  Db& Database();
  int64_t NowMs() const;
  const ServerConfig& Config() const;
  /// The runner of the player's matches, or null for the strength rule.
  MatchRunner* Runner() const;
  const ContentHost& Content() const;
  const IdentityVerifier& Identities() const;
  bool Developer() const;
  /// The server's own data folder (the database, the outbox of mail).
  const std::filesystem::path& DataDir() const;
  /// The base of the content URLs ("http://localhost").
  const std::string& ContentBaseUrl() const;

  bool SignedIn() const { return session.accountId != 0; }
  /// The account's game state changed: the answer carries a new state version.
  void Changed() { changed_ = true; }
  bool HasChanged() const { return changed_; }

  /// The body read into a described record; absent members keep their defaults. Throws Refusal 400.
  template <class T>
  T Body() const {
    T value{};
    ReadBody(Slot{&TypeOf<T>(), &value});
    return value;
  }
  /// The keyed hash the database keeps of a secret (auth ids, session ids).
  std::string HashOf(std::string_view secret) const;
  /// Takes one new account from the rate limit; false when too many were made in the last minute. The account
  /// counts only once the request is committed: a failed one uses up nothing.
  bool TakeNewAccount();
  /// Runs `action` once the request's changes are committed; never when the request fails.
  void AfterCommit(std::function<void()> action) { afterCommit_.push_back(std::move(action)); }
  /// Reads the server's configuration file again.
  void ReloadConfig();

 private:
  friend class Server;
  void ReadBody(Slot slot) const;
  Server& server_;
  bool changed_ = false;
  std::vector<std::function<void()>> afterCommit_;
};

}  // namespace tolva::server
