#pragma once
// Saving what the player edited on a temporary copy of a saved value (the bans, the pick strategy, the tactics):
// the requests go through a test's sender where one is given, else through the API client, and a failure is left
// to the API client, which has shown it to the player; the copy keeps the edit for the next save.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/task.h"

namespace tolva {

/// Sends `request` through `send` when a test gave one, else through `api.Execute`.
template <class Request, class Api>
Task<void> SendEdit(const std::function<Task<void>(std::shared_ptr<Request>)>& send, Api& api,
                    std::shared_ptr<Request> request) {
  if (send)
    co_await send(std::move(request));
  else
    co_await api.Execute(std::move(request));
}

/// Awaits `save`; a failure is logged as a warning, "`who`: saving `what` stopped: ...", and goes no further. A save
/// whose owner went away ends quietly.
inline Task<void> SaveEdit(Task<void> save, std::string who, std::string what) {
  try {
    co_await save;
  } catch (const TaskCancelled&) {
  } catch (const std::exception& e) {
    log::Warn(who + ": saving " + what + " stopped: " + e.what());
  }
}

}  // namespace tolva
