#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva {

/// An ordered list of scene-wired calls: `onClick: [{call: $Shop.Buy, with: 3}, {call: "@Panel.Hide"}]`.
/// A call without `with` passes the payload it is invoked with to a one-argument operation.
/// The calls are shared between copies and copied only when a list that shares them is changed, so that running
/// them holds them without a copy (a call may rewire the list it runs from).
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
  size_t Count() const { return calls_ ? calls_->size() : 0; }
  void Add(Call call) { Own().push_back(std::move(call)); }
  void Clear() { calls_.reset(); }
  const std::vector<Call>& Calls() const;

 private:
  /// The calls, made this list's own first where another list (or a run under way) shares them.
  std::vector<Call>& Own();

  std::shared_ptr<std::vector<Call>> calls_;
};

template <>
struct TypeOfCustom<Callbacks> {
  static const TypeInfo& Get();
};

}  // namespace tolva
