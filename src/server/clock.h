#pragma once
// The server's own clock: the system's, or one that the game drives.
#include <atomic>
#include <cstdint>

namespace tolva::server {

/// Milliseconds since the Unix epoch, as the server sees them. Read from the server's threads.
class ServerClock {
 public:
  virtual ~ServerClock() = default;
  virtual int64_t NowMs() const = 0;
};

class SystemServerClock : public ServerClock {
 public:
  int64_t NowMs() const override;
};

/// Time that moves only when the game says so (headless runs, tests, a paused game). Safe to set from the
/// game's thread while the server reads it.
class ManualServerClock : public ServerClock {
 public:
  explicit ManualServerClock(int64_t startMs = 1'767'225'600'000) : now_(startMs) {}
  int64_t NowMs() const override { return now_.load(); }
  void Set(int64_t ms) { now_.store(ms); }
  void Advance(int64_t ms) { now_.fetch_add(ms); }

 private:
  std::atomic<int64_t> now_;
};

}  // namespace tolva::server
