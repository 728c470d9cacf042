#pragma once
// Children that content builds only when their object is first switched on or shown (`lazy: true`).
#include <memory>

namespace tolva {

class Object;

/// Children that wait for their object to be switched on or shown: until then the object stands with its own
/// components, and its children cost nothing. The content library makes them and carries them into copies.
class DeferredChildren {
 public:
  virtual ~DeferredChildren() = default;
  /// Builds the children into `o`, which is not yet active in the hierarchy.
  virtual void Build(Object& o) = 0;
};

/// Gives the object children to build when it is next switched on or shown (at once when it shows already).
void DeferChildren(Object& o, std::unique_ptr<DeferredChildren> children);
/// The children waiting for the object, or null.
DeferredChildren* DeferredChildrenOf(const Object& o);
inline bool ChildrenDeferred(const Object& o) { return DeferredChildrenOf(o) != nullptr; }
/// Builds the waiting children now, shown or not; a failure is logged.
void BuildDeferredChildren(Object& o);

}  // namespace tolva
