#pragma once
// Toggles, interactables and comparisons: conditional UI wired in scenes from conditions over references.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/callbacks.h"
#include "engine/ui/button.h"
#include "framework/basic_payloads.h"
#include "framework/layout_event.h"

namespace tolva {

/// Switches objects, components and callback lists by a condition. Applies only when the condition differs from
/// the last one applied, which is kept for the component's life (also across disable and enable).
class ToggleBase : public Binding, public LayoutEvent {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;

  std::vector<Handle<Object>> TargetObjects, ElseObjects;
  std::vector<Handle<Component>> TargetComponents, ElseComponents;
  bool ShowHackyLegacyStuff = false;
  /// Run on a switch to true (false) when content wired at least one call.
  Callbacks TargetEvents, ElseEvents;
  std::optional<bool> lastValue;

 protected:
  virtual bool GetValue() = 0;
};

/// Sets its buttons interactable by a condition, at every change.
class InteractableBase : public Binding {
 public:
  void Describe(Fields& f) override { f("TargetButtons", TargetButtons); }
  void OnValueChanged() override;
  std::vector<Handle<Button>> TargetButtons;

 protected:
  virtual bool GetValue() = 0;
};

namespace cond {
using OptBool = std::optional<bool>;
using OptInt = std::optional<int32_t>;
inline bool Truth(OptBool v, bool nullIsTrue) { return v ? *v : nullIsTrue; }
inline bool Falsity(OptBool v, bool nullIsTrue) { return v ? !*v : nullIsTrue; }
inline bool And(OptBool a, OptBool b, bool nullIsTrue) { return a && b ? *a && *b : nullIsTrue; }
inline bool Or(OptBool a, OptBool b, bool nullIsTrue) { return a && b ? *a || *b : nullIsTrue; }
inline bool IntEqual(OptInt a, OptInt b) { return a == b; }  // both absent, or both present and equal
inline bool IntNotEqual(OptInt a, OptInt b) { return a != b; }
inline bool IntGreater(OptInt a, OptInt b) { return a && b && *a > *b; }
inline bool IntGreaterOrEqual(OptInt a, OptInt b) { return a && b && *a >= *b; }
inline bool IntLess(OptInt a, OptInt b) { return a && b && *a < *b; }
}  // namespace cond

/// A toggle over one boolean source (`_source`, `nullIsTrue`).
template <bool (*Cond)(cond::OptBool, bool)>
class ToggleFromOneBool : public ToggleBase {
 public:
  void Describe(Fields& f) override {
    ToggleBase::Describe(f);
    f("_source", source)("nullIsTrue", nullIsTrue);
  }
  BoolReference source;
  bool nullIsTrue = false;

 protected:
  bool GetValue() override { return Cond(source.Value(), nullIsTrue); }
};

/// A toggle over two boolean sources (`_source`, `_source2`, `nullIsTrue`).
template <bool (*Cond)(cond::OptBool, cond::OptBool, bool)>
class ToggleFromTwoBools : public ToggleBase {
 public:
  void Describe(Fields& f) override {
    ToggleBase::Describe(f);
    f("_source", source)("_source2", source2)("nullIsTrue", nullIsTrue);
  }
  BoolReference source, source2;
  bool nullIsTrue = false;

 protected:
  bool GetValue() override { return Cond(source.Value(), source2.Value(), nullIsTrue); }
};

/// A toggle comparing two integers (`A`, `B`).
template <bool (*Cond)(cond::OptInt, cond::OptInt)>
class ToggleIfInts : public ToggleBase {
 public:
  void Describe(Fields& f) override {
    ToggleBase::Describe(f);
    f("A", A)("B", B);
  }
  IntReference A, B;

 protected:
  bool GetValue() override { return Cond(A.Value(), B.Value()); }
};

using ToggleFromBool = ToggleFromOneBool<&cond::Truth>;
using ToggleIfFalse = ToggleFromOneBool<&cond::Falsity>;
using ToggleFromAndBool = ToggleFromTwoBools<&cond::And>;
using ToggleFromOrBool = ToggleFromTwoBools<&cond::Or>;
using ToggleIfIntEqual = ToggleIfInts<&cond::IntEqual>;
using ToggleIfIntNotEqual = ToggleIfInts<&cond::IntNotEqual>;
using ToggleIfIntGreaterThan = ToggleIfInts<&cond::IntGreater>;
using ToggleIfIntGreaterOrEqual = ToggleIfInts<&cond::IntGreaterOrEqual>;
using ToggleIfIntLessThan = ToggleIfInts<&cond::IntLess>;
/// The same condition as ToggleFromBool, under a name of its own.
class ToggleIfTrue : public ToggleFromOneBool<&cond::Truth> {};

/// On while A > B and Source >= A, all present.
class ToggleIfIntGreaterBoth : public ToggleBase {
 public:
  void Describe(Fields& f) override;
  IntReference Source, A, B;

 protected:
  bool GetValue() override;
};

/// On while the texts are equal, two absent texts included.
class ToggleIfStringEqual : public ToggleBase {
 public:
  void Describe(Fields& f) override;
  StringReference a, b;

 protected:
  bool GetValue() override { return a.Value() == b.Value(); }
};

/// Interactable while the source holds true (`invert`: false); never with no value.
class InteractableFromBool : public InteractableBase {
 public:
  void Describe(Fields& f) override;
  BoolReference source;
  bool invert = false;

 protected:
  bool GetValue() override;
};

class InteractableFromIntGreaterOrEqualThan : public InteractableBase {
 public:
  void Describe(Fields& f) override;
  IntReference A, B;

 protected:
  bool GetValue() override { return cond::IntGreaterOrEqual(A.Value(), B.Value()); }
};

// ---- comparisons ----------------------------------------------------------------------------------------------------

class FloatComparison : public Asset {
 public:
  virtual bool Compare(float a, float b) const = 0;
};
class IntComparison : public Asset {
 public:
  virtual bool Compare(int32_t a, int32_t b) const = 0;
};
/// One comparison asset per operator; floats compare exactly.
template <class Base, class T, class Op>
class ComparisonOf : public Base {
 public:
  bool Compare(T a, T b) const override { return Op()(a, b); }
};
using FloatEqual = ComparisonOf<FloatComparison, float, std::equal_to<float>>;
using FloatNotEqual = ComparisonOf<FloatComparison, float, std::not_equal_to<float>>;
using FloatGreater = ComparisonOf<FloatComparison, float, std::greater<float>>;
using FloatGreaterEqual = ComparisonOf<FloatComparison, float, std::greater_equal<float>>;
using FloatLess = ComparisonOf<FloatComparison, float, std::less<float>>;
using FloatLessEqual = ComparisonOf<FloatComparison, float, std::less_equal<float>>;
using IntEqual = ComparisonOf<IntComparison, int32_t, std::equal_to<int32_t>>;
using IntNotEqual = ComparisonOf<IntComparison, int32_t, std::not_equal_to<int32_t>>;
using IntGreater = ComparisonOf<IntComparison, int32_t, std::greater<int32_t>>;
using IntGreaterEqual = ComparisonOf<IntComparison, int32_t, std::greater_equal<int32_t>>;
using IntLess = ComparisonOf<IntComparison, int32_t, std::less<int32_t>>;
using IntLessEqual = ComparisonOf<IntComparison, int32_t, std::less_equal<int32_t>>;

/// A derived boolean: the comparison asset applied to `_a` and `_b`; none when either is empty or no comparison
/// is set. The comparison asset is not a source.
template <class Ref, class Comparison>
class BoolFromCompare : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_a", a)("_b", b).Required("_comparison", comparison); }
  Ref a, b;
  Handle<Comparison> comparison;

 protected:
  std::optional<bool> Compute() override {
    auto x = a.Value(), y = b.Value();
    if (!x || !y) return std::nullopt;
    return comparison->Compare(*x, *y);
  }
};
using BoolFromCompareFloats = BoolFromCompare<FloatReference, FloatComparison>;
using BoolFromCompareInts = BoolFromCompare<IntReference, IntComparison>;

}  // namespace tolva
