#pragma once
// The seven control track families: each turns the float curves the timeline builder writes into an effect in
// the match scene, every frame while the timeline plays. A family is a behaviour (holds the animated fields and
// applies them to the bound target), a clip (creates the behaviour as a copy of its template) and a track (a
// scene component that binds a named track of a timeline player to its target). The behaviours decide what the
// values mean: a bool is true at 1, an int rounds halves to even, and values that did not change are not set.
#include <memory>
#include <span>
#include <string>

#include "engine/scene/component.h"
#include "engine/timeline/player.h"
#include "framework/basic_payloads.h"

namespace tolva::match {

/// The engine's float comparison: |a - b| < max(0.000001 x max(|a|, |b|), 8 x the smallest positive float).
bool Approximately(float a, float b);

/// Every clip capability (looping, extrapolation, clip-in, speed multiplier, blending).
enum class ClipCaps : uint8_t { None = 0, All = 0x1f };

// ---- behaviours ---------------------------------------------------------------------------------------------------

/// A family behaviour: the track's channel values arrive in ProcessFrame, which stores them in the animated
/// fields and applies them to the bound target. A missing target, or one of another type, does nothing.
class ControlBehaviour : public TimelineBehaviour {
 public:
  /// Writes the template's values as the track's channel templates, which channels without keys play.
  virtual void TemplateInto(TimelineTrack& track) const = 0;
  /// The target as the track bound it: a variable asset or a scene object.
  Handle<Asset> boundAsset;
  Handle<Object> boundObject;
};

class BoolControlBehaviour : public ControlBehaviour {
 public:
  void Describe(Fields& f) { f("_variable", _variable); }
  void ProcessFrame(std::span<const float> channels) override;
  void TemplateInto(TimelineTrack& track) const override;
  /// True when the value (capped at 1) is approximately 1; set unless the variable already holds that.
  void Apply(BoolGlobalVariable* variable) const;
  float _variable = 0;
};

class IntControlBehaviour : public ControlBehaviour {
 public:
  void Describe(Fields& f) { f("_variable", _variable); }
  void ProcessFrame(std::span<const float> channels) override;
  void TemplateInto(TimelineTrack& track) const override;
  /// Rounded to the nearest integer, halves to even; set unless the variable holds exactly the value.
  void Apply(IntGlobalVariable* variable) const;
  float _variable = 0;
};

class FloatControlBehaviour : public ControlBehaviour {
 public:
  void Describe(Fields& f) { f("_variable", _variable); }
  void ProcessFrame(std::span<const float> channels) override;
  void TemplateInto(TimelineTrack& track) const override;
  void Apply(FloatGlobalVariable* variable) const;
  float _variable = 0;
};

class CanvasGroupControlBehaviour : public ControlBehaviour {
 public:
  void Describe(Fields& f) { f("_variable", _variable); }
  void ProcessFrame(std::span<const float> channels) override;
  void TemplateInto(TimelineTrack& track) const override;
  void Apply(Object* object) const;
  float _variable = 1;
};

class TransformControlBehaviour : public ControlBehaviour {
 public:
  void Describe(Fields& f) { f("_variable", _variable); }
  void ProcessFrame(std::span<const float> channels) override;
  void TemplateInto(TimelineTrack& track) const override;
  /// The world position, every frame.
  void Apply(Object* object) const;
  Vec3 _variable;
};

class RectTransformControlBehaviour : public ControlBehaviour {
 public:
  void Describe(Fields& f) {
    f("_variable", _variable)("_scaleVariable", _scaleVariable)("_rotateVariable", _rotateVariable);
  }
  void ProcessFrame(std::span<const float> channels) override;
  void TemplateInto(TimelineTrack& track) const override;
  /// The anchored position, local scale and local Euler angles, every frame.
  void Apply(Object* object) const;
  Vec3 _variable, _scaleVariable{1, 1, 1}, _rotateVariable;
};

class RectTransformWorldControlBehaviour : public ControlBehaviour {
 public:
  void Describe(Fields& f) {
    f("_variable", _variable)("_scaleVariable", _scaleVariable)("_rotateVariable", _rotateVariable);
  }
  void ProcessFrame(std::span<const float> channels) override;
  void TemplateInto(TimelineTrack& track) const override;
  /// Each of world position, local scale and local Euler angles only when it differs from the value last
  /// applied (exactly); the values start at zero.
  void Apply(Object* object);
  Vec3 _variable, _scaleVariable, _rotateVariable;
  Vec3 _lastvariable, _lastscaleVariable, _lastrotateVariable;
};

// ---- clips --------------------------------------------------------------------------------------------------------

/// Creates a family's behaviour as a copy of its template.
template <class Behaviour>
struct ControlClipOf {
  static constexpr ClipCaps clipCaps = ClipCaps::All;
  void Describe(Fields& f) { f("template", template_); }
  std::shared_ptr<Behaviour> CreatePlayable() const { return std::make_shared<Behaviour>(template_); }
  Behaviour template_;
};

struct BoolControlClip : ControlClipOf<BoolControlBehaviour> {};
struct IntControlClip : ControlClipOf<IntControlBehaviour> {};
struct FloatControlClip : ControlClipOf<FloatControlBehaviour> {};
struct CanvasGroupControlClip : ControlClipOf<CanvasGroupControlBehaviour> {};
struct TransformControlClip : ControlClipOf<TransformControlBehaviour> {};
struct RectTransformControlClip : ControlClipOf<RectTransformControlBehaviour> {};
struct RectTransformWorldControlClip : ControlClipOf<RectTransformWorldControlBehaviour> {};

// ---- tracks -------------------------------------------------------------------------------------------------------

/// Binds the track `track` of a timeline player (`timeline`, by default the player on this object) to `target`
/// through a behaviour its clip creates. The track is added with the family's kind when the timeline's asset
/// did not declare it. Binding happens at start, after every player has built its tracks.
template <class Clip, TrackKind kKind, bool kObjectTarget>
class ControlTrackOf : public Component {
 public:
  void Describe(Fields& f) override {
    f("timeline", timeline)("track", track)("clip", clip);
    if constexpr (kObjectTarget)
      f("target", objectTarget);
    else
      f("target", assetTarget);
  }
  void Start() override { Bind(); }

  /// Binds now (again); returns the behaviour, or null without a player.
  auto Bind() -> decltype(std::declval<Clip>().CreatePlayable()) {
    TimelinePlayer* player = timeline ? timeline.get() : object().template Get<TimelinePlayer>();
    if (!player) return nullptr;
    Timeline& tl = player->timeline();
    TimelineTrack* t = tl.Find(track);
    if (!t) t = tl.AddTrack(track, kKind);
    if (!t || !IsValueTrack(t->Kind())) return nullptr;
    auto behaviour = clip.CreatePlayable();
    behaviour->TemplateInto(*t);
    behaviour->boundAsset = assetTarget;
    behaviour->boundObject = objectTarget;
    behaviour_ = behaviour;
    t->Bind(std::shared_ptr<TimelineBehaviour>(behaviour));
    return behaviour;
  }

  Handle<TimelinePlayer> timeline;
  std::string track;
  Clip clip;
  Handle<Asset> assetTarget;
  Handle<Object> objectTarget;

 private:
  std::shared_ptr<TimelineBehaviour> behaviour_;
};

class BoolControlTrack : public ControlTrackOf<BoolControlClip, TrackKind::Bool, false> {};
class IntControlTrack : public ControlTrackOf<IntControlClip, TrackKind::Int, false> {};
class FloatControlTrack : public ControlTrackOf<FloatControlClip, TrackKind::Float, false> {};
class CanvasGroupControlTrack : public ControlTrackOf<CanvasGroupControlClip, TrackKind::Alpha, true> {};
class TransformControlTrack : public ControlTrackOf<TransformControlClip, TrackKind::WorldPosition, true> {};
class RectTransformControlTrack : public ControlTrackOf<RectTransformControlClip, TrackKind::Rect, true> {};
class RectTransformWorldControlTrack : public ControlTrackOf<RectTransformWorldControlClip, TrackKind::Rect, true> {};

}  // namespace tolva::match
