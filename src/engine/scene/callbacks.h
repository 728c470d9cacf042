#pragma once
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva {

/// An ordered list of scene-wired calls: `onClick: [{call: $Shop.Buy, with: 3}, {call: "@Panel.Hide"}]`.
/// A call without `with` passes the payload it is invoked with to a one-argument operation.
class Callbacks {
 public:
  struct Call {
    Handle<Entity> target;
    tolva::Operation op;
    bool hasConstant = false;
    Arg constant;
    std::string where;  // file:line, for failures
  };

  /// Runs every call in order. A failing call is logged; the rest still run.
  void Invoke(const Arg& payload = {}) const;
  /// The number of calls wired in content.
  size_t Count() const { return calls_.size(); }
  void Add(Call call) { calls_.push_back(std::move(call)); }
  void Clear() { calls_.clear(); }
  const std::vector<Call>& Calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

template <>
struct TypeOfCustom<Callbacks> {
  static const TypeInfo& Get();
};

}  // namespace tolva
