#pragma once
// Keeps the game state fresh: fetches "/state/get" when no answer has brought a state for a while.
#include <functional>
#include <memory>

#include "backend/api.h"

namespace tolva::backend {

/// The heartbeat loop, apart from any scene: the `KeepAlive` component runs one.
class KeepAliveLoop {
 public:
  explicit KeepAliveLoop(TolvaAPI& api) : api_(api) {}
  ~KeepAliveLoop() { Disable(); }
  KeepAliveLoop(const KeepAliveLoop&) = delete;
  KeepAliveLoop& operator=(const KeepAliveLoop&) = delete;

  float secondsBetweenPings = 60;
  /// The combined is-loading flag; a heartbeat waits while it reads true.
  std::function<bool()> isLoading;

  /// Starts the loop; an earlier loop of this object ends.
  void Enable();
  void Disable();
  /// The request-finished signal of the transport.
  void OnRequestFinished(const RequestPtr& request);
  bool NeedsToSendHeartbeat() const;
  /// Real seconds until a heartbeat can next be due; a quarter second at least, for a recheck while loading.
  double SecondsToNextCheck() const;
  size_t HeartbeatsSent() const { return heartbeats_; }

 private:
  Task<void> Loop(std::shared_ptr<bool> alive);
  Task<void> UpdateTimeIfRequestContainedState(std::shared_ptr<TolvaHttpRequest> request, std::shared_ptr<bool> alive);
  TolvaAPI& api_;
  double lastStateTime_ = 0;
  std::shared_ptr<bool> alive_;
  size_t heartbeats_ = 0;
};

}  // namespace tolva::backend
