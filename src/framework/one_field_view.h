#pragma once
// Derived values of one field of one record, one line each: TOLVA_VIEW.
#include <type_traits>

#include "engine/scene/registry.h"
#include "framework/variables.h"

namespace tolva {

/// A value read from one record: none without the record, else `Get` of it. `Get` may itself give none.
template <class Base, class R, auto Get>
class FieldOf : public Base {
 public:
  typename Base::Val Compute() override {
    auto record = source.Value();
    if (!record) return {};
    return Get(*record);
  }
  R source;
};

namespace detail {
/// Registers a derived value as what its base makes it: a component (scene value) or an asset (global value).
template <class T>
bool RegisterView(const char* name) {
  if constexpr (std::is_base_of_v<Component, T>)
    return Registry::AddComponent<T>(name);
  else
    return Registry::AddAsset<T>(name);
}
}  // namespace detail

}  // namespace tolva

/// One line for a derived value of one record, written inside namespace tolva: its getter, its class and its
/// registration. The expression reads the record as `r`; the reference is described as `Field`. In a .cpp file it
/// needs no header; in a header (for code and tests that name the class) it still registers once.
///   TOLVA_VIEW(NameFromTeam, SceneStringViewBase, TeamReference, "_team", r.name);
#define TOLVA_VIEW(Class, Base, Ref, Field, ...)                           \
  namespace getters {                                                      \
  inline auto Class(const Ref::Payload::Type& r) { return (__VA_ARGS__); } \
  }                                                                        \
  class Class : public ::tolva::FieldOf<Base, Ref, &getters::Class> {      \
   public:                                                                 \
    void Describe(::tolva::Fields& f) override { f(Field, this->source); } \
  };                                                                       \
  inline const bool tolva_view_##Class = ::tolva::detail::RegisterView<Class>(#Class)
