#pragma once
// The one way a system sends a request and waits for its answer: through the API client, or through the sender a
// test puts in its place.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/task.h"

namespace tolva {

/// A system's sender of `Request`s. Calling it with the API client sends through `Execute`; a test assigns its own
/// sender (`system.send = [](std::shared_ptr<R> r) -> Task<void> {...}`), which then takes every request instead.
template <class Request>
class RequestSender {
 public:
  using Replacement = std::function<Task<void>(std::shared_ptr<Request>)>;

  RequestSender& operator=(Replacement replacement) {
    replacement_ = std::move(replacement);
    return *this;
  }
  explicit operator bool() const { return static_cast<bool>(replacement_); }

  /// Sends `request` and waits for its answer. `api` (a handle to the API client) is followed only when no test's
  /// sender is given.
  template <class ApiLink>
  Task<void> operator()(ApiLink api, std::shared_ptr<Request> request) const {
    if (replacement_)
      co_await replacement_(std::move(request));
    else
      co_await api->Execute(std::move(request));
  }

 private:
  Replacement replacement_;
};

}  // namespace tolva
