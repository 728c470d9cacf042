#pragma once
// HTTP/1.1 in front of a Server, on loopback or any address it is told, and on a Unix socket. Every listener
// hands its requests to the same Server, so there is one routing table whatever the transport.
//
// One thread waits on every connection at once and reads each request whole, under a deadline, before a
// worker sees it; the worker answers into memory and the same thread writes the answer out, again under a
// deadline. A client that sends or reads slowly therefore holds only its own connection, never a worker.
//
// Requests that read go to workers of their own: a write holds its worker until its turn of the writer and
// its batch's sync are done, and however many writes wait so, none of them holds a worker that a read needs.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace tolva::server {

class Server;

struct FrontLimits {
  /// From the first byte of a request to its last: a request not whole by then is dropped.
  std::chrono::milliseconds requestDeadline{10'000};
  /// How long a kept-alive connection may wait for its next request.
  std::chrono::milliseconds idleTimeout{5'000};
  /// How long a client may take to read an answer.
  std::chrono::milliseconds writeDeadline{10'000};
  /// Open connections from one address (all Unix-socket clients are one address); more are closed at once.
  int connectionsPerAddress = 256;
  /// Open connections in all.
  int connections = 4096;
  /// Threads that answer the requests that read, and those refused before any turn of the writer; 0: one per
  /// processor, at least four.
  int workers = 0;
  /// Threads that run the requests that write. Each waits for its turn and its batch's sync, so a batch holds
  /// at most this many turns; 0: one per processor, at least four. More make larger batches but a longer wait
  /// for the lock, which is not taken in order.
  int writers = 0;
};

class HttpFront {
 public:
  explicit HttpFront(Server& server, FrontLimits limits = {});
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  /// Serves on a TCP address ("127.0.0.1", "::1", a host name) from now on; port 0 takes a free one. Returns
  /// the port bound. Throws std::runtime_error when it cannot bind.
  int ListenTcp(const std::string& host, int port);
  /// Serves on a Unix socket at `path`, readable and writable by its owner only. A stale socket left by a
  /// crash is replaced; a live one, or any other file there, makes it throw.
  void ListenUnix(const std::filesystem::path& path);
  /// Stops every listener, waits for the requests in progress and closes every connection. Idempotent.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva::server
