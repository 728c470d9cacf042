/*
 * Runs the whole backend inside the calling process: a Server built from the options, and an
 * HttpFront that serves it on a Unix socket in the data folder. Both are made as locals and become
 * members only once the socket listens, so a failed start leaves both members null.
 */
#include "server/bundled.h"

#include "server/http_front.h"
#include "server/match/league_runner.h"
#include "server/server.h"

namespace tolva::server {

BundledServer::BundledServer() = default;

BundledServer::~BundledServer() { Stop(); }

std::filesystem::path BundledServer::Start(const std::filesystem::path& dataDir, BundledOptions options) {
  Stop();
  std::filesystem::path content = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
  auto server = std::make_unique<Server>(ServerOptions{.dataDir = dataDir,
                                                       .contentDir = options.contentDir,
                                                       .developer = options.developer,
                                                       .newTeamsInTutorial = options.newTeamsInTutorial,
                                                       .contentBaseUrl = "http://localhost",
                                                       .clock = options.clock,
                                                       .matchRunner = match::CalculatedMatches(content)});
  // One player: a few workers are plenty.
  auto front = std::make_unique<HttpFront>(*server, FrontLimits{.workers = 4, .writers = 4});
  std::filesystem::path socket = std::filesystem::absolute(dataDir) / "server.sock";
  front->ListenUnix(socket);
  server_ = std::move(server);
  front_ = std::move(front);
  return socket;
}

void BundledServer::Stop() {
  // The front was built on the server, so it stops and is freed first; with nothing started both
  // are null and this does nothing.
  if (front_) front_->Stop();
  front_.reset();
  server_.reset();
}

}  // namespace tolva::server
