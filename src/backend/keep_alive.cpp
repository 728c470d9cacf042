#include "backend/keep_alive.h"

#include <algorithm>

#include "backend/endpoints.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace tolva::backend {

void KeepAliveLoop::Enable() {
  Disable();
  lastStateTime_ = CurrentRealTime();
  alive_ = std::make_shared<bool>(true);
  Loop(alive_);
}

void KeepAliveLoop::Disable() {
  if (alive_) *alive_ = false;
  alive_ = nullptr;
}

bool KeepAliveLoop::NeedsToSendHeartbeat() const {
  // Before the first login a heartbeat has no session to keep: it would only race the login with a 401.
  if (!api_.IsLoggedIn()) return false;
  if (CurrentRealTime() - lastStateTime_ < secondsBetweenPings) return false;
  return !(isLoading && isLoading());
}

double KeepAliveLoop::SecondsToNextCheck() const {
  double left = lastStateTime_ + secondsBetweenPings - CurrentRealTime();
  return std::clamp(left, 0.25, std::max(0.25, static_cast<double>(secondsBetweenPings)));
}

void KeepAliveLoop::OnRequestFinished(const RequestPtr& request) {
  auto r = std::dynamic_pointer_cast<TolvaHttpRequest>(request);
  if (r && alive_) UpdateTimeIfRequestContainedState(r, alive_);
}

Task<void> KeepAliveLoop::UpdateTimeIfRequestContainedState(std::shared_ptr<TolvaHttpRequest> request,
                                                            std::shared_ptr<bool> alive) {
  co_await wait::NextFrame{};  // the answer is read after the finished signal
  if (*alive && request->ReturnedStateDelta()) lastStateTime_ = CurrentRealTime();
}

Task<void> KeepAliveLoop::Loop(std::shared_ptr<bool> alive) {
  for (;;) {
    // Sleeping until a heartbeat can be due lets an idle game use no processor time between them.
    co_await wait::RealSeconds{SecondsToNextCheck()};
    if (!*alive) co_return;
    if (!NeedsToSendHeartbeat()) continue;
    ++heartbeats_;
    try {
      co_await api_.Execute(std::make_shared<StateGetRequest>());
    } catch (const TaskCancelled&) {
      co_return;  // the API client went away with the heartbeat waiting: the game is closing, nothing failed
    } catch (const std::exception& e) {
      log::Error(std::string("KeepAlive /state/get failed with ") + e.what());
    }
    if (!*alive) co_return;
    // Whatever the outcome, the next heartbeat waits a full interval: a failing backend is not hammered.
    lastStateTime_ = CurrentRealTime();
  }
}

}  // namespace tolva::backend
