#include "engine/scene/callbacks.h"

#include "engine/core/log.h"

namespace tolva {

void Callbacks::Invoke(const Arg& payload) const {
  auto calls = calls_;  // a call may rewire the list
  for (auto& c : calls) {
    Entity* target = c.target.get();
    if (!target) {
      log::Warn("a wired call's target is gone (" + c.where + ")");
      continue;
    }
    try {
      c.op.call(target, c.hasConstant ? c.constant : payload);
    } catch (...) {
      log::Exception(std::current_exception(), "a call wired at " + c.where);
    }
  }
}

}  // namespace tolva
