#pragma once
// The backend inside the game's own process, reachable only through a Unix socket in the game's data folder.
#include <filesystem>
#include <memory>

#include "server/clock.h"

namespace tolva::server {

class Server;
class HttpFront;

struct BundledOptions {
  /// The game's content folder; empty for the source tree's.
  std::filesystem::path contentDir = {};
  bool developer = false;
  /// New teams start in the onboarding tutorial.
  bool newTeamsInTutorial = false;
  /// Null: the system clock. Pass a ManualServerClock to drive the server's time from the game.
  std::shared_ptr<const ServerClock> clock = {};
};

/// Runs on its own threads; never touches the game's frame. The game talks to it over the socket like any
/// client (HttpRequest::unixSocket), with content URLs under "http://localhost".
class BundledServer {
 public:
  BundledServer();
  ~BundledServer();
  BundledServer(const BundledServer&) = delete;
  BundledServer& operator=(const BundledServer&) = delete;

  /// Opens the database in `dataDir` (created owner-only) and serves on `dataDir/server.sock`, whose path it
  /// returns. Throws when the server cannot start; a running server is stopped first.
  std::filesystem::path Start(const std::filesystem::path& dataDir, BundledOptions options = {});
  /// Stops serving, waits for requests in progress and closes the database. Idempotent.
  void Stop();
  bool Running() const { return server_ != nullptr; }

 private:
  std::unique_ptr<Server> server_;
  std::unique_ptr<HttpFront> front_;
};

}  // namespace tolva::server
