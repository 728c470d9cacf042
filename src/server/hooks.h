#pragma once
// The functions that features add as they register (hooks, finders, tellers), for the server to call in turn.
#include <algorithm>
#include <mutex>
#include <vector>

namespace tolva::server {

/// A list of functions, each kept once in the order added. Features add to it as they register, from whichever
/// thread builds the routes; a call takes a copy, so that one added meanwhile waits for the next.
template <class F>
class HookList {
 public:
  void Add(F f) {
    std::lock_guard lock(mutex_);
    if (std::ranges::find(list_, f) == list_.end()) list_.push_back(f);
  }
  std::vector<F> All() const {
    std::lock_guard lock(mutex_);
    return list_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<F> list_;
};

}  // namespace tolva::server
