#include "engine/scene/callbacks.h"

#include <any>
#include <optional>

#include "engine/core/log.h"

namespace tolva {

namespace {

/// An event of a nullable value (a string event's room type) hands an operation of the plain type the value it
/// carries; anything else goes on as it came.
template <class T, class As = T>
bool UnwrapAs(const std::any& any, Arg& out) {
  auto* o = std::any_cast<std::optional<T>>(&any);
  if (!o || !o->has_value()) return false;
  out = static_cast<As>(**o);
  return true;
}

/// The argument an operation takes from a payload: the payload itself, or the plain value it carries, written into
/// `out`. The payload is handed on where it stands, not copied: a record an event carries is not copied per call.
const Arg& ForOperation(const Operation& op, const Arg& payload, Arg& out) {
  auto* any = std::get_if<std::any>(&payload);
  if (!any || !op.argType) return payload;
  switch (op.argType->kind) {
    case Kind::String:
      if (UnwrapAs<std::string>(*any, out)) return out;
      break;
    case Kind::Int:
    case Kind::Int64:
      if (UnwrapAs<int32_t, int64_t>(*any, out) || UnwrapAs<int64_t>(*any, out)) return out;
      break;
    case Kind::Bool:
      if (UnwrapAs<bool>(*any, out)) return out;
      break;
    case Kind::Float:
    case Kind::Double:
      if (UnwrapAs<float, double>(*any, out) || UnwrapAs<double>(*any, out)) return out;
      break;
    default: break;
  }
  return payload;
}

}  // namespace

const std::vector<Callbacks::Call>& Callbacks::Calls() const {
  static const std::vector<Call> none;
  return calls_ ? *calls_ : none;
}

std::vector<Callbacks::Call>& Callbacks::Own() {
  if (!calls_)
    calls_ = std::make_shared<std::vector<Call>>();
  else if (calls_.use_count() > 1)
    calls_ = std::make_shared<std::vector<Call>>(*calls_);
  return *calls_;
}

void Callbacks::Invoke(const Arg& payload) const {
  if (!calls_) return;
  // Held for the run: a call that rewires the list changes a copy of its own, and these calls run to the end.
  std::shared_ptr<const std::vector<Call>> calls = calls_;
  for (auto& c : *calls) {
    Entity* target = c.target.get();
    if (!target) {
      log::Warn("a wired call's target is gone (" + c.where + ")");
      continue;
    }
    try {
      Arg unwrapped;
      c.op.call(target, c.hasConstant ? c.constant : ForOperation(c.op, payload, unwrapped));
    } catch (...) {
      log::Exception(std::current_exception(), "a call wired at " + c.where);
    }
  }
}

}  // namespace tolva
