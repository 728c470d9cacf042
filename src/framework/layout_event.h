#pragma once
// The layout-change event that widget lists and toggles raise for layout components above them.
#include <functional>
#include <utility>
#include <vector>

#include "framework/binding.h"

namespace tolva {

class LayoutEvent : public ILayoutModifier {
 public:
  int AddLayoutListener(std::function<void(bool)> cb) override {
    listeners_.emplace_back(++lastToken_, std::move(cb));
    return lastToken_;
  }
  void RemoveLayoutListener(int token) override {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].first == token) return void(listeners_.erase(listeners_.begin() + i));
  }

 protected:
  /// Calls a copy of the list: a listener may add or remove listeners.
  void RaiseLayoutChange(bool contentRebuilt) {
    auto copy = listeners_;
    for (auto& [token, cb] : copy) cb(contentRebuilt);
  }

 private:
  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
  int lastToken_ = 0;
};

}  // namespace tolva
