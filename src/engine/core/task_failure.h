#pragma once
// A task's failure as a value. A coroutine may not await inside a handler, so one that must await again while it
// handles a failure (show an alert, then retry; report, then go on) awaits the task through `FailureOf` and looks at
// the exception afterwards.
#include <exception>

#include "engine/core/task.h"

namespace tolva {

/// Awaits `task` and gives back the exception it ended with, or null when it succeeded.
inline Task<std::exception_ptr> FailureOf(Task<void> task) {
  try {
    co_await task;
  } catch (...) {
    co_return std::current_exception();
  }
  co_return nullptr;
}

}  // namespace tolva
