#include "engine/core/task.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace tolva {
namespace detail {

TaskStateBase::~TaskStateBase() {
  if (error && !observed) log::Exception(error, "a task nobody awaited");
}

void TaskStateBase::Finish() {
  done = true;
  auto ws = std::move(waiters);
  waiters.clear();
  auto fns = std::move(onDone);
  onDone.clear();
  if (!ws.empty()) observed = true;
  for (auto& w : ws) ResumeOrDrop(w);
  for (auto& fn : fns) {
    try {
      fn();
    } catch (...) {
      log::Exception(std::current_exception(), "a task continuation");
    }
  }
}

void Fail(TaskStateBase& state) {
  state.error = std::current_exception();
  try {
    throw;
  } catch (const TaskCancelled&) {
    state.observed = true;
  } catch (...) {
  }
  state.Finish();
}

void Abandon(TaskStateBase& state) {
  if (state.done) return;
  state.error = std::make_exception_ptr(TaskCancelled());
  state.observed = true;
  state.Finish();
}

namespace {
// While the scheduler tears down, cancelled tasks must not resume anyone.
bool g_tearingDown = false;
}  // namespace

void ResumeOrDrop(const Resumable& r) {
  if (!r.handle) return;
  if (r.OwnerAlive() && !g_tearingDown)
    r.handle.resume();
  else
    r.handle.destroy();
}

}  // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      co_await t;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

namespace {
/// The waiter a scheduler's list holds: itself, or the `r` of a timed or conditional entry.
detail::Resumable& WaiterOf(detail::Resumable& r) { return r; }
template <class T>
detail::Resumable& WaiterOf(T& t) {
  return t.r;
}

/// Resumes the waiters `take` moves out of the scheduler's lists into a batch. The batch is kept from one frame to
/// the next (a list handed over by a swap takes its room in exchange), so that a frame that resumes as many waiters
/// as the last allocates nothing; a frame started within a resumed waiter takes a batch of its own. `T`: what the
/// list holds.
template <class T, class Take>
void ResumeTaken(Take take) {
  thread_local std::vector<T> spare;
  thread_local bool resuming = false;
  std::vector<T> own;
  std::vector<T>& batch = resuming ? own : spare;
  take(batch);
  if (batch.empty()) return;
  struct Done {
    std::vector<T>& batch;
    bool outer;
    ~Done() {
      batch.clear();
      if (outer) resuming = false;
    }
  } done{batch, !resuming};
  resuming = true;
  for (auto& t : batch) detail::ResumeOrDrop(WaiterOf(t));
}

/// Resumes the waiters `queue` holds, through a kept batch.
void Drain(std::vector<detail::Resumable>& queue) {
  if (queue.empty()) return;  // most frames: nobody waits
  ResumeTaken<detail::Resumable>([&](std::vector<detail::Resumable>& batch) { batch.swap(queue); });
}
}  // namespace

Scheduler::~Scheduler() {
  bool was = detail::g_tearingDown;
  detail::g_tearingDown = true;
  std::vector<detail::Resumable> all;
  for (auto* q : {&nextFrame_, &endOfFrame_})
    for (auto& r : *q) all.push_back(r);
  for (auto& t : timed_) all.push_back(t.r);
  for (auto& c : conditions_) all.push_back(c.r);
  nextFrame_.clear();
  endOfFrame_.clear();
  timed_.clear();
  conditions_.clear();
  for (auto& r : all)
    if (r.handle) r.handle.destroy();
  detail::g_tearingDown = was;
}

void Scheduler::RunFrameStart() {
  Drain(nextFrame_);
  const double game = clock_.GameTime(), real = clock_.RealTime();
  ResumeTaken<Timed>([&](std::vector<Timed>& due) {
    for (size_t i = 0; i < timed_.size();) {
      if (timed_[i].at <= (timed_[i].real ? real : game)) {
        due.push_back(std::move(timed_[i]));
        timed_.erase(timed_.begin() + i);
      } else {
        ++i;
      }
    }
  });
  ResumeTaken<Conditional>([&](std::vector<Conditional>& ready) {
    for (size_t i = 0; i < conditions_.size();) {
      auto& c = conditions_[i];
      bool fire = !c.r.OwnerAlive();
      if (!fire) {
        try {
          fire = c.cond();
        } catch (...) {
          log::Exception(std::current_exception(), "a wait condition");
          fire = true;
        }
      }
      if (fire) {
        ready.push_back(std::move(c));
        conditions_.erase(conditions_.begin() + i);
      } else {
        ++i;
      }
    }
  });
}

void Scheduler::RunEndOfFrame() { Drain(endOfFrame_); }

double Scheduler::NextDue() const {
  double best = -1;
  for (auto& t : timed_) {
    double left = t.real ? t.at - clock_.RealTime() : t.at - clock_.GameTime();
    if (left < 0) left = 0;
    if (best < 0 || left < best) best = left;
  }
  return best;
}

Task<void> wait::Frames(int n) {
  for (int i = 0; i < n; ++i) co_await NextFrame{};
}

}  // namespace tolva
