#pragma once
// HTTP/1.1 in front of a Server, on loopback or any address it is told, and on a Unix socket. Every listener
// hands its requests to the same Server, so there is one routing table whatever the transport.
#include <filesystem>
#include <memory>
#include <string>

namespace tolva::server {

class Server;

class HttpFront {
 public:
  explicit HttpFront(Server& server);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  /// Serves on a TCP address ("127.0.0.1", "::1", a host name) from now on; port 0 takes a free one. Returns
  /// the port bound. Throws std::runtime_error when it cannot bind.
  int ListenTcp(const std::string& host, int port);
  /// Serves on a Unix socket at `path`, readable and writable by its owner only. A stale socket left by a
  /// crash is replaced; a live one, or any other file there, makes it throw.
  void ListenUnix(const std::filesystem::path& path);
  /// Stops every listener and waits for the requests in progress. Idempotent.
  void Stop();

 private:
  struct Listener;
  void Start(std::unique_ptr<Listener> listener);
  Server& server_;
  std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace tolva::server
