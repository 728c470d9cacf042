#pragma once
// Tasks: C++20 coroutines that start at once, run on the main thread, and can be awaited by several.
// A coroutine that is a member of an entity (component, asset, object) is owned by it: when the owner is
// destroyed, the coroutine is never resumed again.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"

namespace tolva {

/// The result of a task whose owner died before it finished.
class TaskCancelled : public std::runtime_error {
 public:
  TaskCancelled() : std::runtime_error("task cancelled: its owner was destroyed") {}
};

namespace detail {

/// A suspended coroutine and the life of whoever owns it.
struct Resumable {
  std::coroutine_handle<> handle;
  std::shared_ptr<LifeToken> owner;  // null: owned by nobody, always resumed
  bool OwnerAlive() const { return !owner || owner->alive; }
};

struct TaskStateBase;
/// Ends a state with the exception in flight; a cancellation passing through counts as already observed.
void Fail(TaskStateBase& state);

struct TaskStateBase {
  bool done = false;
  bool observed = false;
  std::exception_ptr error;
  std::vector<Resumable> waiters;
  std::vector<std::function<void()>> onDone;
  ~TaskStateBase();
  void Finish();
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

/// Resumes `r`, or destroys its frame when its owner is gone.
void ResumeOrDrop(const Resumable& r);

template <class T>
std::shared_ptr<LifeToken> OwnerOf(const T& first) {
  if constexpr (std::is_base_of_v<Entity, std::remove_cvref_t<T>>)
    return first.Token();
  else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Entity, std::remove_pointer_t<T>>)
    return first ? first->Token() : nullptr;
  else
    return nullptr;
}

struct PromiseBase {
  std::shared_ptr<LifeToken> owner;
  PromiseBase() = default;
  template <class First, class... Rest>
  explicit PromiseBase(First& first, Rest&...) : owner(OwnerOf(first)) {}
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
};

}  // namespace detail

template <class T = void>
class Task;

namespace detail {
template <class T>
struct TaskPromise : PromiseBase {
  using PromiseBase::PromiseBase;
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  Task<T> get_return_object();
  void unhandled_exception() { Fail(*state); }
  ~TaskPromise() {
    if (!state->done) {  // destroyed while suspended: its owner died
      state->error = std::make_exception_ptr(TaskCancelled());
      state->observed = true;
      state->Finish();
    }
  }
  template <class U>
  void return_value(U&& v) {
    state->value.emplace(std::forward<U>(v));
    state->Finish();
  }
};
template <>
struct TaskPromise<void> : PromiseBase {
  using PromiseBase::PromiseBase;
  std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
  Task<void> get_return_object();
  void unhandled_exception() { Fail(*state); }
  ~TaskPromise() {
    if (!state->done) {
      state->error = std::make_exception_ptr(TaskCancelled());
      state->observed = true;
      state->Finish();
    }
  }
  void return_void() { state->Finish(); }
};

/// The owner of the coroutine that is suspending, for awaitables that queue it somewhere.
template <class P>
std::shared_ptr<LifeToken> OwnerOfHandle(std::coroutine_handle<P> h) {
  if constexpr (std::is_base_of_v<PromiseBase, P>)
    return h.promise().owner;
  else
    return nullptr;
}
}  // namespace detail

/// An asynchronous operation; awaiting it gives its value or rethrows its failure. A failure that nobody
/// observes is logged when the last copy of the task goes.
template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}

  bool Valid() const { return state_ != nullptr; }
  bool IsDone() const { return state_ && state_->done; }
  bool Failed() const { return IsDone() && state_->error; }
  /// The value of a finished task; rethrows its failure.
  decltype(auto) Result() const {
    if (!IsDone()) throw std::logic_error("task not finished");
    state_->observed = true;
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }
  /// Runs `fn` when the task ends (at once if it has).
  void Then(std::function<void()> fn) const {
    if (IsDone())
      fn();
    else
      state_->onDone.push_back(std::move(fn));
  }

  bool await_ready() const noexcept { return IsDone(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    state_->waiters.push_back({h, detail::OwnerOfHandle(h)});
  }
  decltype(auto) await_resume() const { return Result(); }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() { return Task<void>(state); }

namespace detail {
/// Cancels a state that nobody can finish any more, so that its waiters are resumed (or dropped at teardown)
/// instead of hanging for ever.
void Abandon(TaskStateBase& state);
}  // namespace detail

/// A task finished from outside, once: later results are ignored. When the last copy goes without a result,
/// the task ends as cancelled.
template <class T = void>
class Completion {
 public:
  Completion() : keeper_(std::make_shared<Keeper>()) {}
  Task<T> task() const { return Task<T>(keeper_->state); }
  bool IsDone() const { return keeper_->state->done; }
  template <class U = T>
  bool SetResult(U&& v)
    requires(!std::is_void_v<T>)
  {
    auto& s = *keeper_->state;
    if (s.done) return false;
    s.value.emplace(std::forward<U>(v));
    s.Finish();
    return true;
  }
  bool SetResult()
    requires(std::is_void_v<T>)
  {
    auto& s = *keeper_->state;
    if (s.done) return false;
    s.Finish();
    return true;
  }
  bool SetException(std::exception_ptr e) {
    auto& s = *keeper_->state;
    if (s.done) return false;
    s.error = e;
    s.Finish();
    return true;
  }

 private:
  struct Keeper {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    ~Keeper() { detail::Abandon(*state); }
  };
  std::shared_ptr<Keeper> keeper_;
};

/// Waits for every task; rethrows the first failure after all have ended.
Task<void> WhenAll(std::vector<Task<void>> tasks);

}  // namespace tolva
