#pragma once
// Named animation states: clips of curves that drive float fields of components on this object or below it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/component.h"

namespace tolva {

/// One float field driven by a curve over the clip's time.
struct AnimTrack {
  std::string path;       // a descendant by names, "Icon/Glow"; empty for the animator's own object
  std::string component;  // a class name; empty for the first component that has the field
  std::string field;      // a float field, "alpha"; into records and vectors with dots, "tint.a", "offset.x"
  Curve curve;
  void Describe(Fields& f) { f("path", path)("component", component)("field", field)("curve", curve); }
};

/// Calls made when playback passes `time`.
struct AnimEvent {
  float time = 0;
  std::string name;
  Callbacks calls;
  void Describe(Fields& f) { f("time", time)("name", name)("calls", calls); }
};

struct AnimClip {
  float length = 0;  // 0: the last key of any track
  bool loop = false;
  float speed = 1;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
  void Describe(Fields& f) { f("length", length)("loop", loop)("speed", speed)("tracks", tracks)("events", events); }
  float Length() const;
};

/// Finds a float field of a component by name (dots reach into records, vectors and colours); null if none.
float* FindFloatField(Component& c, std::string_view field);

/// Plays one state at a time. In content:
///   animator: {initial: Pulse, states: {Pulse: {loop: true, tracks: [{field: alpha, curve: [[0, 1], [0.5, 0.4], [1,
///   1]]}]}}}
class Animator : public Component {
 public:
  std::map<std::string, AnimClip> states;
  std::string initial;  // played when the component starts
  float speed = 1;
  Callbacks onFinish;  // a non-looping state reached its end; the payload is the state's name

  void Describe(Fields& f) override {
    f("states", states)("initial", initial)("speed", speed)("onFinish", onFinish);
    f.Op("Play", &Animator::PlayState).Op("Stop", &Animator::Stop);
  }
  void Start() override;
  void Update(float dt) override;

  /// Starts `state` at `time` and applies it at once; false (and a warning) when there is no such state.
  bool Play(const std::string& state, float time = 0);
  void PlayState(std::string state) { Play(state); }
  /// Stops where it is; the fields keep their values.
  void Stop();
  bool IsPlaying() const { return playing_; }
  const std::string& State() const { return state_; }
  float Time() const { return time_; }
  /// Moves the playback time and applies it; no events fire for the time skipped.
  void SetTime(float t);
  float Length() const { return clip_ ? clip_->Length() : 0; }
  /// Runs for every event passed, before its wired calls.
  std::function<void(const AnimEvent&)> onEvent;

 private:
  struct Binding {
    Handle<Component> owner;
    float* value = nullptr;
    const Curve* curve = nullptr;
  };
  void Bind();
  void Sample();
  void FireEvents(float from, float to, bool inclusive);

  const AnimClip* clip_ = nullptr;
  std::string state_;
  std::vector<Binding> bindings_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace tolva
