/*
 * Computes the standard easings and translates between them and their names. Apply and
 * ApplyPrecise clamp progress and pin the ends, then share the Shape template, so float tweens and
 * curves built in double follow the same formulas. Name lookups both go through the enum's member
 * table. An Easing evaluates its curve if it holds one and otherwise calls Apply.
 */
#include "engine/anim/ease.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/anim/curve.h"

namespace tolva {

namespace {

template <class T>
constexpr T kBack = T(1.70158);

template <class T>
T OutBounce(T t) {
  constexpr T n = T(7.5625), d = T(2.75);
  // A parabola with its lowest point `base` at centre / d. Neighbouring arcs meet at 1: at t = 1 /
  // d the second gives 0.25 + 0.75.
  auto arc = [&](T centre, T base) { return n * (t - centre / d) * (t - centre / d) + base; };
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return arc(T(1.5), T(0.75));
  if (t < T(2.5) / d) return arc(T(2.25), T(0.9375));
  return arc(T(2.625), T(0.984375));
}

template <class T>
T InOutBack(T t) {
  constexpr T c = kBack<T> * T(1.525);
  T u = 2 * t;
  if (t < T(0.5)) return u * u * ((c + 1) * u - c) / 2;
  // The second half runs u from -1 to 0; both halves give 0.5 at the middle.
  u -= 2;
  return (u * u * ((c + 1) * u + c) + 2) / 2;
}

template <class T>
T Shape(Ease e, T t) {
  constexpr T kPi = std::numbers::pi_v<T>, kBack = T(1.70158);
  // Progress still to go; the Out shapes mirror the In shapes through it, so OutQuad at 0.25 is 1
  // - 0.75 * 0.75 = 0.4375.
  T u = 1 - t;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - u * u;
    case Ease::InOutQuad: return t < T(0.5) ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - u * u * u;
    case Ease::InOutCubic: return t < T(0.5) ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1 - ((kBack + 1) * u * u * u - kBack * u * u);
    case Ease::InOutBack: return InOutBack(t);
    case Ease::OutElastic: return std::pow(T(2), -10 * t) * std::sin((10 * t - T(0.75)) * (2 * kPi / 3)) + 1;
    case Ease::OutBounce: return OutBounce(t);
  }
  return t;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const std::vector<std::string>& LowerNames() {
  // EaseName returns views into these strings, so they must outlive the call. They keep the order
  // of EnumNames, which lets one index serve both lists.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (auto& [n, v] : EnumNames<Ease>::Get()) {
      out.push_back(n);
      out.back()[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(n[0])));
    }
    return out;
  }();
  return names;
}

}  // namespace

float Apply(Ease e, float t) {
  // The ends are pinned so that a tween lands exactly on its target whatever the formula's rounding.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return Shape(e, t);
}

double ApplyPrecise(Ease e, double t) {
  // Written as a negation so that NaN also gives 0.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return Shape(e, t);
}

std::optional<Ease> EaseByName(std::string_view name) {
  for (auto& [n, v] : EnumNames<Ease>::Get())
    if (SameName(n, name)) return v;
  return std::nullopt;
}

std::string_view EaseName(Ease e) {
  auto& all = EnumNames<Ease>::Get();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].second == e) return LowerNames()[i];
  return "linear";
}

// The easing keeps its own copy, so the caller's curve may change or go away; copies of the easing
// share it.
Easing::Easing(const Curve& curve) : curve_(std::make_shared<Curve>(curve)) {}

float Easing::operator()(float t) const { return curve_ ? curve_->Evaluate(t) : Apply(ease_, t); }

}  // namespace tolva
