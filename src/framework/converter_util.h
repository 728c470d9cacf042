#pragma once
// What the stock converters share: finding the component they write, and reading references.
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/object.h"

namespace tolva {

/// `TargetOf` where the kept target is gone or was never found.
template <class T>
[[gnu::noinline]] T& FindTargetOf(Component& self, Handle<T>& field) {
  if (field.Destroyed()) throw NullAccess("the target of " + self.object().Path() + " was destroyed");
  T* own = self.object().template Get<T>();
  if (!own) throw NullAccess("no target component on " + self.object().Path());
  field = Handle<T>(own);
  return *own;
}
/// The component a converter writes: the wired one, else the one of that kind on its own object, found at the
/// first write and kept. Throws NullAccess when there is none, so the failure is logged with the object's path.
/// Inlined, a converter that writes each second looks at its kept target alone.
template <class T>
[[gnu::always_inline]] inline T& TargetOf(Component& self, Handle<T>& field) {
  if (T* t = field.get()) [[likely]]
    return *t;
  return FindTargetOf(self, field);
}

/// The position of v between a and b, or 0 when a equals b; computed in double so no integer overflows.
inline double PositionBetween(double v, double a, double b) { return a == b ? 0.0 : (v - a) / (b - a); }

/// A fill for drawing: NaN as 0, infinities at the edge they point to.
inline float DrawableFill(double fill) {
  if (std::isnan(fill)) return 0;
  if (std::isinf(fill)) return fill > 0 ? 1.f : 0.f;
  return static_cast<float>(fill);
}

inline constexpr Color kMagenta{1, 0, 1, 1};

}  // namespace tolva
