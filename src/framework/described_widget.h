#pragma once
// A widget whose description says what it follows: each followed reference's line names the method it calls
// when the reference's value changes, and the base subscribes those for every period the widget follows (enabled,
// or shown where it follows visibility), in the order the description lists them, as a `Binding` follows its
// described sources. A widget that follows more (callbacks, subscriptions that depend on a value) still adds
// those in its own `Setup`, after calling this one's.
#include "framework/binding.h"

namespace tolva {

class DescribedWidget : public WidgetInterface {
 protected:
  /// A described reference that the widget follows: `Follow(f, "_list", _list, &ListWI::ListChanged);`.
  /// Loading, copying and checking see the field as `f("_list", _list)` does.
  template <class W, class P>
  void Follow(Fields& f, const char* name, P& reference, void (W::*onChange)()) {
    f(name, reference);
    if (&f == following_) Subscribe(reference, onChange);
  }
  /// Subscribes what the description follows, in its order.
  void Setup() override {
    FollowingVisitor visitor;
    following_ = &visitor;
    Describe(visitor);
    following_ = nullptr;
  }

 private:
  /// Reads nothing: the description is walked for its `Follow` lines alone.
  class FollowingVisitor : public Fields {
   public:
    void Field(const char*, Slot) override {}
  };
  Fields* following_ = nullptr;
};

}  // namespace tolva
