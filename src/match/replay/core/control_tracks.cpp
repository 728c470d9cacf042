/*
 * Carries timeline channel values into game variables and scene objects. Binding a track first
 * calls TemplateInto, which writes the behaviour's fields into the track as channel defaults;
 * after that ProcessFrame copies the channels into the fields and hands the bound target to Apply.
 * A field whose channel is absent keeps its last value. The variable and alpha families compare
 * with what the target holds, the world rectangle family with what it last applied itself, and the
 * other two write every frame.
 */
#include "match/replay/core/control_tracks.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/canvas.h"
#include "engine/world/transform_math.h"

namespace tolva::match {

// The comparison is strict, so the tiny second term is what lets 0 match 0. Around 1 the tolerance
// is 0.000001: 0.9999995 matches 1 and 0.99999 does not. NaN matches nothing, and an infinity does
// not match itself.
bool Approximately(float a, float b) {
  float tolerance =
      std::max(0.000001f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::abs(a - b) < tolerance;
}

namespace {

float At(std::span<const float> v, size_t i, float fallback) { return i < v.size() ? v[i] : fallback; }

/// Reads the three channels named `names` of a track of `kind` into a vector.
Vec3 Read(std::span<const float> v, TrackKind kind, const char* x, const char* y, const char* z, Vec3 fallback) {
  auto at = [&](const char* name, float f) {
    int c = ChannelIndex(kind, name);
    return c < 0 ? f : At(v, static_cast<size_t>(c), f);
  };
  return {at(x, fallback.x), at(y, fallback.y), at(z, fallback.z)};
}

void Write(TimelineTrack& t, const char* name, float value) {
  if (int c = ChannelIndex(t.Kind(), name); c >= 0) t.SetDefault(c, value);
}

// Needs exactly one channel: a track whose declared kind has several keeps its own defaults.
void WriteSingle(TimelineTrack& t, float value) {
  if (t.Clip().defaults.size() == 1) t.SetDefault(0, value);
}

void WriteRect(TimelineTrack& t, Vec3 p, Vec3 s, Vec3 r) {
  Write(t, "posX", p.x), Write(t, "posY", p.y), Write(t, "posZ", p.z);
  Write(t, "scaleX", s.x), Write(t, "scaleY", s.y), Write(t, "scaleZ", s.z);
  Write(t, "rotX", r.x), Write(t, "rotY", r.y), Write(t, "rotZ", r.z);
}

/// A rectangle track hands its channels in this order; a position track only x, y, z.
void ReadRect(std::span<const float> v, Vec3& p, Vec3& s, Vec3& r) {
  // Each vector is its own fallback, so components without a channel keep their value. The indices
  // come from the Rect kind whatever kind the track has, so a shorter span fills only the
  // components whose index it reaches.
  p = Read(v, TrackKind::Rect, "posX", "posY", "posZ", p);
  s = Read(v, TrackKind::Rect, "scaleX", "scaleY", "scaleZ", s);
  r = Read(v, TrackKind::Rect, "rotX", "rotY", "rotZ", r);
}

template <class T>
T* As(const Handle<Asset>& a) {
  return dynamic_cast<T*>(a.get());
}

}  // namespace

// ---- variables ----------------------------------------------------------------------------------------------------

void BoolControlBehaviour::ProcessFrame(std::span<const float> v) {
  _variable = At(v, 0, _variable);
  Apply(As<BoolGlobalVariable>(boundAsset));
}

void BoolControlBehaviour::TemplateInto(TimelineTrack& t) const { WriteSingle(t, _variable); }

void BoolControlBehaviour::Apply(BoolGlobalVariable* variable) const {
  if (!variable) return;
  // The cap makes values above 1 count as true: 3 becomes 1 and gives true, while 0.5 gives false.
  bool b = Approximately(std::min(_variable, 1.f), 1);
  // An unset variable holds no value and is therefore set even to false.
  if (auto held = variable->Value(); held && *held == b) return;
  variable->Set(b);
}

void IntControlBehaviour::ProcessFrame(std::span<const float> v) {
  _variable = At(v, 0, _variable);
  Apply(As<IntGlobalVariable>(boundAsset));
}

void IntControlBehaviour::TemplateInto(TimelineTrack& t) const { WriteSingle(t, _variable); }

void IntControlBehaviour::Apply(IntGlobalVariable* variable) const {
  if (!variable) return;
  if (auto held = variable->Value(); held && static_cast<float>(*held) == _variable) return;
  // Never cast a value outside the integers: such a value leaves the variable as it is.
  if (!std::isfinite(_variable)) return;
  // The limits are doubles because a float cannot hold 2147483647 and would round it to
  // 2147483648, past the range of the cast. With them 3e9 becomes 2147483647.
  constexpr double kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  double rounded = std::nearbyint(static_cast<double>(_variable));  // the default mode: halves to even
  variable->Set(static_cast<int32_t>(std::clamp(rounded, kMin, kMax)));
}

void FloatControlBehaviour::ProcessFrame(std::span<const float> v) {
  _variable = At(v, 0, _variable);
  Apply(As<FloatGlobalVariable>(boundAsset));
}

void FloatControlBehaviour::TemplateInto(TimelineTrack& t) const { WriteSingle(t, _variable); }

void FloatControlBehaviour::Apply(FloatGlobalVariable* variable) const {
  if (!variable) return;
  if (auto held = variable->Value(); held && Approximately(*held, _variable)) return;
  variable->Set(_variable);
}

// ---- objects ------------------------------------------------------------------------------------------------------

void CanvasGroupControlBehaviour::ProcessFrame(std::span<const float> v) {
  _variable = At(v, 0, _variable);
  Apply(boundObject.get());
}

void CanvasGroupControlBehaviour::TemplateInto(TimelineTrack& t) const { WriteSingle(t, _variable); }

void CanvasGroupControlBehaviour::Apply(Object* object) const {
  CanvasGroup* group = object ? object->Get<CanvasGroup>() : nullptr;
  // Compared with the group's live alpha, so a change made elsewhere is overwritten on the next
  // frame.
  if (!group || Approximately(group->alpha, _variable)) return;
  group->SetAlpha(_variable);
}

void TransformControlBehaviour::ProcessFrame(std::span<const float> v) {
  // All three or none: a shorter span leaves the whole position as it was.
  if (v.size() >= 3) _variable = {v[0], v[1], v[2]};
  Apply(boundObject.get());
}

void TransformControlBehaviour::TemplateInto(TimelineTrack& t) const {
  // Both spellings are offered, since the bound track may name its position channels either way;
  // Write skips the names its kind lacks.
  Write(t, "x", _variable.x), Write(t, "y", _variable.y), Write(t, "z", _variable.z);
  Write(t, "posX", _variable.x), Write(t, "posY", _variable.y), Write(t, "posZ", _variable.z);
}

void TransformControlBehaviour::Apply(Object* object) const {
  if (object) SetWorldPosition(*object, _variable);
}

void RectTransformControlBehaviour::ProcessFrame(std::span<const float> v) {
  ReadRect(v, _variable, _scaleVariable, _rotateVariable);
  Apply(boundObject.get());
}

void RectTransformControlBehaviour::TemplateInto(TimelineTrack& t) const {
  WriteRect(t, _variable, _scaleVariable, _rotateVariable);
}

void RectTransformControlBehaviour::Apply(Object* object) const {
  if (!object) return;
  Transform& t = object->EditTransform();
  t.position = _variable;
  t.scale = _scaleVariable;
  t.rotation = _rotateVariable;
}

void RectTransformWorldControlBehaviour::ProcessFrame(std::span<const float> v) {
  ReadRect(v, _variable, _scaleVariable, _rotateVariable);
  Apply(boundObject.get());
}

void RectTransformWorldControlBehaviour::TemplateInto(TimelineTrack& t) const {
  WriteRect(t, _variable, _scaleVariable, _rotateVariable);
}

// Not const, as it remembers what it applied. The remembered values start at zero, so an object
// keeps its own position, scale or rotation until the matching field first leaves zero. A steady
// value is not applied again, so a move made elsewhere stays until the value changes.
void RectTransformWorldControlBehaviour::Apply(Object* object) {
  if (!object) return;
  if (!(_variable == _lastvariable)) {
    SetWorldPosition(*object, _variable);
    _lastvariable = _variable;
  }
  if (!(_scaleVariable == _lastscaleVariable)) {
    object->EditTransform().scale = _scaleVariable;
    _lastscaleVariable = _scaleVariable;
  }
  if (!(_rotateVariable == _lastrotateVariable)) {
    object->EditTransform().rotation = _rotateVariable;
    _lastrotateVariable = _rotateVariable;
  }
}

TOLVA_COMPONENT(BoolControlTrack);
TOLVA_COMPONENT(IntControlTrack);
TOLVA_COMPONENT(FloatControlTrack);
TOLVA_COMPONENT(CanvasGroupControlTrack);
TOLVA_COMPONENT(TransformControlTrack);
TOLVA_COMPONENT(RectTransformControlTrack);
TOLVA_COMPONENT(RectTransformWorldControlTrack);

}  // namespace tolva::match
