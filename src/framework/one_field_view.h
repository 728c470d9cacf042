#pragma once
// Derived values, one line each: of one field of one record (TOLVA_VIEW), of two or three inputs (TOLVA_VIEW2,
// TOLVA_VIEW3).
#include <type_traits>

#include "engine/scene/registry.h"
#include "framework/variables.h"

namespace tolva {

/// A value read from one record: none without the record, else `Get` of it. `Get` may itself give none.
template <class Base, class R, auto Get>
class FieldOf : public Base {
 public:
  typename Base::Val Compute() override {
    // Read where the source holds it: a shared record held by a variable is read without a copy of its handle.
    typename R::Val held;
    const auto& record = source.Read(held);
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

/// The same for a value of two or three inputs: none unless every input has a value, else the expression over
/// their values, read under the inputs' member names (a record as the record, a number as the number). Each input
/// is its reference type, its content name and its member; the class keeps the members, so code and tests that set
/// them stay as they are.
///   TOLVA_VIEW2(TimeSpanFromDateTime, SceneTimeSpanViewBase, DateTimeReference, "_dateTime", dateTime,
///               DateTimeReference, "_now", now, dateTime - now);
#define TOLVA_VIEW2(Class, Base, RefA, FieldA, a, RefB, FieldB, b, ...)     \
  class Class : public Base {                                               \
   public:                                                                  \
    void Describe(::tolva::Fields& f) override { f(FieldA, a)(FieldB, b); } \
    typename Base::Val Compute() override {                                 \
      auto tolva_a = this->a.Value();                                       \
      auto tolva_b = this->b.Value();                                       \
      if (!tolva_a || !tolva_b) return {};                                  \
      const auto& a = *tolva_a;                                             \
      const auto& b = *tolva_b;                                             \
      return (__VA_ARGS__);                                                 \
    }                                                                       \
    RefA a;                                                                 \
    RefB b;                                                                 \
  };                                                                        \
  inline const bool tolva_view_##Class = ::tolva::detail::RegisterView<Class>(#Class)
#define TOLVA_VIEW3(Class, Base, RefA, FieldA, a, RefB, FieldB, b, RefC, FieldC, c, ...) \
  class Class : public Base {                                                            \
   public:                                                                               \
    void Describe(::tolva::Fields& f) override { f(FieldA, a)(FieldB, b)(FieldC, c); }   \
    typename Base::Val Compute() override {                                              \
      auto tolva_a = this->a.Value();                                                    \
      auto tolva_b = this->b.Value();                                                    \
      auto tolva_c = this->c.Value();                                                    \
      if (!tolva_a || !tolva_b || !tolva_c) return {};                                   \
      const auto& a = *tolva_a;                                                          \
      const auto& b = *tolva_b;                                                          \
      const auto& c = *tolva_c;                                                          \
      return (__VA_ARGS__);                                                              \
    }                                                                                    \
    RefA a;                                                                              \
    RefB b;                                                                              \
    RefC c;                                                                              \
  };                                                                                     \
  inline const bool tolva_view_##Class = ::tolva::detail::RegisterView<Class>(#Class)
