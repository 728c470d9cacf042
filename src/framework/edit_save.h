#pragma once
// Saving what the player edited on a temporary copy of a saved value (the bans, the pick strategy, the tactics):
// the requests go through the system's `RequestSender`, and a failure is left to the API client, which has shown it
// to the player; the copy keeps the edit for the next save.
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/task.h"

namespace tolva {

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
