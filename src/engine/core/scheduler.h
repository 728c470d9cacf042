#pragma once
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/task.h"

namespace tolva {

class Clock;

/// Queues of suspended coroutines, resumed first in, first out by the frame.
class Scheduler {
 public:
  explicit Scheduler(Clock& clock) : clock_(clock) {}
  /// Destroys every coroutine still waiting, resuming none of them.
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void AtNextFrame(detail::Resumable r) { nextFrame_.push_back(std::move(r)); }
  void AtEndOfFrame(detail::Resumable r) { endOfFrame_.push_back(std::move(r)); }
  void AtGameTime(double t, detail::Resumable r) { timed_.push_back({t, false, std::move(r)}); }
  void AtRealTime(double t, detail::Resumable r) { timed_.push_back({t, true, std::move(r)}); }
  void WhenTrue(std::function<bool()> cond, detail::Resumable r) { conditions_.push_back({std::move(cond), r}); }

  /// Start of a frame: next-frame waits, due timers and true conditions.
  void RunFrameStart();
  /// End of a frame, after layout. Waits begun during this call wait for the next frame's end.
  void RunEndOfFrame();
  /// Whether anything waits on the next frame or on a condition (timers report through NextDue).
  bool HasFrameWork() const { return !nextFrame_.empty() || !endOfFrame_.empty() || !conditions_.empty(); }
  /// Real seconds until the next timer is due, or a negative value when none waits.
  double NextDue() const;
  size_t Pending() const { return nextFrame_.size() + endOfFrame_.size() + timed_.size() + conditions_.size(); }

 private:
  struct Timed {
    double at;
    bool real;
    detail::Resumable r;
  };
  struct Conditional {
    std::function<bool()> cond;
    detail::Resumable r;
  };
  Clock& clock_;
  std::vector<detail::Resumable> nextFrame_, endOfFrame_;
  std::vector<Timed> timed_;
  std::vector<Conditional> conditions_;
};

/// Awaitables for coroutines. Each uses the current runtime's scheduler and clock.
namespace wait {
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const noexcept {}
};
/// Game seconds: follows the frames' steps.
struct Seconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const noexcept {}
};
/// Real seconds, unaffected by pauses of game time.
struct RealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const noexcept {}
};
/// Until the game clock, or with `real` the real one, reads `at`: a wait for a moment worked out ahead (the next
/// step of something that steps at a rate).
struct At {
  double at;
  bool real = false;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const noexcept {}
};
/// Checked once a frame.
struct Until {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const;
  void await_resume() const noexcept {}
};
/// `n` frames.
Task<void> Frames(int n);
}  // namespace wait

Scheduler& CurrentScheduler();
double CurrentGameTime();
double CurrentRealTime();

template <class P>
void wait::NextFrame::await_suspend(std::coroutine_handle<P> h) const {
  CurrentScheduler().AtNextFrame({h, detail::OwnerOfHandle(h)});
}
template <class P>
void wait::EndOfFrame::await_suspend(std::coroutine_handle<P> h) const {
  CurrentScheduler().AtEndOfFrame({h, detail::OwnerOfHandle(h)});
}
template <class P>
void wait::Seconds::await_suspend(std::coroutine_handle<P> h) const {
  CurrentScheduler().AtGameTime(CurrentGameTime() + seconds, {h, detail::OwnerOfHandle(h)});
}
template <class P>
void wait::RealSeconds::await_suspend(std::coroutine_handle<P> h) const {
  CurrentScheduler().AtRealTime(CurrentRealTime() + seconds, {h, detail::OwnerOfHandle(h)});
}
template <class P>
void wait::At::await_suspend(std::coroutine_handle<P> h) const {
  if (real)
    CurrentScheduler().AtRealTime(at, {h, detail::OwnerOfHandle(h)});
  else
    CurrentScheduler().AtGameTime(at, {h, detail::OwnerOfHandle(h)});
}
template <class P>
void wait::Until::await_suspend(std::coroutine_handle<P> h) const {
  CurrentScheduler().WhenTrue(condition, {h, detail::OwnerOfHandle(h)});
}

}  // namespace tolva
