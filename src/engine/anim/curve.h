#pragma once
// Keyframed curves as data: cubic Hermite segments between keys sorted by time.
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"

namespace tolva {

enum class Ease : uint8_t;

/// A tangent that holds the left key's value until the next key: a step.
inline constexpr float kStepTangent = std::numeric_limits<float>::infinity();

struct CurveKey {
  float time = 0;
  float value = 0;
  /// Slopes in value per second; an infinite one makes the segment on that side a step.
  float inTangent = 0;
  float outTangent = 0;
  /// Tangents follow the neighbouring keys (the slope between them) instead of the values above.
  bool autoTangents = false;
  friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

/// A function of time. Constant before the first key and after the last; an empty curve is 0 everywhere.
/// Values may leave 0..1, so a curve used as an easing can overshoot.
class Curve {
 public:
  Curve() = default;
  /// Throws std::invalid_argument when two keys share a time or a time is not finite.
  Curve(std::initializer_list<CurveKey> keys);

  /// A preset by easing name ("linear", "outSine", "inOutCubic" ...), running from (0, 0) to (1, 1).
  static std::optional<Curve> Preset(std::string_view name);
  /// The standard easing as keys; exact for the polynomial easings, close for the others.
  static Curve FromEase(Ease e);
  /// A key whose tangents follow its neighbours.
  static CurveKey Auto(float time, float value) { return {time, value, 0, 0, true}; }

  /// Inserts in time order; refuses (returns false) a key at exactly the time of another or a non-finite time.
  bool Add(const CurveKey& key);
  /// Replaces the keys with `keys`, which must be in strictly increasing, finite time order; refuses (returns
  /// false, leaving the curve as it was) keys that are not. The curve keeps its storage.
  bool Assign(std::span<const CurveKey> keys);
  bool RemoveAt(size_t index);
  void Clear();
  const std::vector<CurveKey>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  float Evaluate(float t) const;
  float operator()(float t) const { return Evaluate(t); }

  /// The preset this curve was made from, or "" once it is edited or when it was written as keys.
  const std::string& PresetName() const { return preset_; }
  /// The content form: a preset name, or "[[time, value, in, out], ...]" ("[time, value]" for automatic keys).
  std::string ToText() const;
  /// Reads the content form; on failure returns nullopt and says why in `error`.
  static std::optional<Curve> FromText(std::string_view text, std::string& error);

  friend bool operator==(const Curve& a, const Curve& b) { return a.keys_ == b.keys_; }

 private:
  void UpdateAutoTangents();
  std::vector<CurveKey> keys_;
  bool anyAuto_ = false;  // a key with automatic tangents was added: only then do tangents need updating
  std::string preset_;
};

/// Content writes a curve as keys, `[[0, 0], [0.5, 1.2, 0, 0], [1, 1]]`, or as a preset name, `outBack`.
template <>
struct TypeOfCustom<Curve> {
  static const TypeInfo& Get();
};

}  // namespace tolva
