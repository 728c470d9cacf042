#pragma once
// Easing functions: progress 0..1 in, eased progress out. Every one maps 0 to 0 and 1 to 1 exactly.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/core/enum_members.h"

namespace tolva {

class Curve;

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutElastic,
  OutBounce,
};

/// The easing a tween gets when it names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased value of `t`; `t` is clamped to 0..1 first. Back and elastic easings leave 0..1 in between.
float Apply(Ease e, float t);
/// The same in double precision, for building curves from easings.
double ApplyPrecise(Ease e, double t);
/// By name, ignoring case: "outQuad", "OutQuad" and "outquad" all name the same easing.
std::optional<Ease> EaseByName(std::string_view name);
/// The name as content writes it, lower camel case: "inOutCubic".
std::string_view EaseName(Ease e);

/// A standard easing or a curve; a curve is evaluated at the progress, so it may overshoot or step.
class Easing {
 public:
  Easing(Ease e = kDefaultEase) : ease_(e) {}
  Easing(const Curve& curve);
  Easing(std::shared_ptr<const Curve> curve) : curve_(std::move(curve)) {}

  float operator()(float t) const;
  bool IsCurve() const { return curve_ != nullptr; }
  Ease ease() const { return ease_; }

 private:
  Ease ease_ = kDefaultEase;
  std::shared_ptr<const Curve> curve_;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine,
                   InOutSine, InBack, OutBack, InOutBack, OutElastic, OutBounce);
