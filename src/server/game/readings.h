#pragma once
// Parsed documents shared while their stored text is the same, held within a budget of memory.
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tolva::server::store {

/// Readings of stored documents by key, each kept with the text it was read from: a reading is shared only while
/// the stored text is the same, so that no write has to tell it. Held within a budget of bytes, the least lately
/// viewed dropped first. What is dropped is freed after the lock is let go: a parsed team is thousands of
/// allocations, and every reading connection waits on this lock.
template <class Key, class T>
class Readings {
 public:
  explicit Readings(size_t limit) : limit_(limit) {}

  /// The reading kept for `key` when it was read from `text`, now the latest viewed; else none.
  std::shared_ptr<const T> Find(const Key& key, const std::string& text) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(key);
    if (it == held_.end() || it->second.text != text) return nullptr;
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return it->second.reading;
  }

  /// Keeps `reading` of `text` for `key`, in place of any other, as `bytes`; one larger than the whole budget is
  /// not kept.
  void Keep(const Key& key, std::string text, std::shared_ptr<const T> reading, size_t bytes) {
    std::vector<Held> dropped;
    {
      std::lock_guard lock(mutex_);
      if (auto it = held_.find(key); it != held_.end()) Drop(it, dropped);
      if (bytes > limit_) return;
      DropBeyond(limit_ - bytes, dropped);
      ages_.push_front(key);
      held_[key] = {std::move(text), std::move(reading), bytes, ages_.begin()};
      bytes_ += bytes;
    }
  }

  size_t Bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

  void Limit(size_t bytes) {
    std::vector<Held> dropped;
    std::lock_guard lock(mutex_);
    limit_ = bytes;
    DropBeyond(limit_, dropped);
  }

  /// Whether a thread holds the lock now; for a check from another thread than that one.
  bool Busy() const {
    if (!mutex_.try_lock()) return true;
    mutex_.unlock();
    return false;
  }

 private:
  struct Held {
    std::string text;
    std::shared_ptr<const T> reading;
    size_t bytes = 0;
    typename std::list<Key>::iterator age;
  };
  using Map = std::map<Key, Held>;

  void Drop(typename Map::iterator it, std::vector<Held>& dropped) {
    bytes_ -= it->second.bytes;
    ages_.erase(it->second.age);
    dropped.push_back(std::move(it->second));
    held_.erase(it);
  }
  void DropBeyond(size_t bytes, std::vector<Held>& dropped) {
    while (bytes_ > bytes && !ages_.empty()) Drop(held_.find(ages_.back()), dropped);
  }

  mutable std::mutex mutex_;
  Map held_;
  std::list<Key> ages_;  // the latest viewed first
  size_t bytes_ = 0;
  size_t limit_;
};

}  // namespace tolva::server::store
