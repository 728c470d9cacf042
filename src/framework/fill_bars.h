#pragma once
// Bindings that connect values to animations: two-layer fill bars and animation triggers.
#include <optional>

#include "engine/anim/animator.h"
#include "framework/animations.h"
#include "framework/basic_payloads.h"

namespace tolva {

/// A level shown as two stacked fills: rising, the back bar jumps to the new level and the front bar grows to
/// it; falling, the front bar drops at once and the back bar shrinks after it. Changes while the front bar
/// grows are applied together when it completes. The level shown survives disable and enable.
class ImageFillAnimatedBase : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;

  float currentFillAmount = -1;  // nothing shown yet
  bool changedDuringAnimation = false;
  Handle<FillAnimationOnce> foregroundFill, backgroundFill;

 protected:
  /// The start and end levels; the end has no value when there is nothing to show.
  virtual std::optional<float> StartLevel() = 0;
  virtual std::optional<float> EndLevel() = 0;

 private:
  void OnForegroundComplete();
  static void Run(FillAnimationOnce& bar, float from, float to);
};

class ImageFillAnimatedFromFloats : public ImageFillAnimatedBase {
 public:
  void Describe(Fields& f) override;
  FloatReference _endValue, _startValue;

 protected:
  std::optional<float> StartLevel() override { return _startValue.Value(); }
  std::optional<float> EndLevel() override { return _endValue.Value(); }
};

/// Levels are value / max; a max of 0 shows an empty bar.
class ImageFillAnimatedFromInt : public ImageFillAnimatedBase {
 public:
  void Describe(Fields& f) override;
  IntReference _startValue, _endValue, _maxValue;

 protected:
  std::optional<float> StartLevel() override { return Level(_startValue.Value()); }
  std::optional<float> EndLevel() override { return Level(_endValue.Value()); }

 private:
  std::optional<float> Level(std::optional<int32_t> v);
};

/// A trigger over a boolean: acts when the bool has the wanted value (a missing reference or value never acts).
template <bool kWhen>
struct BoolTrigger {
  static bool Acts(const BoolReference& r) {
    auto v = r.Value();
    return v && *v == kWhen;
  }
};

/// Plays its animation when `GetValue()` holds, unless the animation is playing.
class PlayAnimBase : public Binding {
 public:
  void Describe(Fields& f) override { f("arboAnimation", arboAnimation); }
  void OnValueChanged() override {
    ArboAnimation* a = arboAnimation.get();
    if (GetValue() && a && !a->IsPlaying()) a->Play();
  }
  Handle<ArboAnimation> arboAnimation;

 protected:
  virtual bool GetValue() = 0;
};

/// Stops its looping animation when `GetValue()` holds and the animation is playing.
class StopAnimBase : public Binding {
 public:
  void Describe(Fields& f) override { f("arboAnimation", arboAnimation); }
  void OnValueChanged() override {
    ArboAnimationLoop* a = arboAnimation.get();
    if (GetValue() && a && a->IsPlaying()) a->Stop();
  }
  Handle<ArboAnimationLoop> arboAnimation;

 protected:
  virtual bool GetValue() = 0;
};

/// Puts the animator (its own object's when not set, then kept) into playback at `PlaybackTime()` when
/// `GetValue()` holds.
class PlayAnimatorBase : public Binding {
 public:
  void Describe(Fields& f) override { f("animator", animator)("state", state); }
  void OnValueChanged() override;
  Handle<Animator> animator;
  std::string state;  // the state to play; empty: the current or initial one

 protected:
  virtual bool GetValue() = 0;
  virtual float PlaybackTime() = 0;
};

/// Ends the assigned animator's playback (it is not looked up) when `GetValue()` holds.
class StopAnimatorBase : public Binding {
 public:
  void Describe(Fields& f) override { f("animator", animator); }
  void OnValueChanged() override {
    if (Animator* a = animator.get(); a && GetValue()) a->Stop();
  }
  Handle<Animator> animator;

 protected:
  virtual bool GetValue() = 0;
};

/// Plays when `_playBool` has the wanted value.
template <bool kWhen>
class PlayAnimIf : public PlayAnimBase {
 public:
  void Describe(Fields& f) override {
    PlayAnimBase::Describe(f);
    f("_playBool", _playBool);
  }
  BoolReference _playBool;

 protected:
  bool GetValue() override { return BoolTrigger<kWhen>::Acts(_playBool); }
};
using PlayAnimIfTrue = PlayAnimIf<true>;
using PlayAnimIfFalse = PlayAnimIf<false>;

template <bool kWhen>
class StopAnimIf : public StopAnimBase {
 public:
  void Describe(Fields& f) override {
    StopAnimBase::Describe(f);
    f("_playBool", _playBool);
  }
  BoolReference _playBool;

 protected:
  bool GetValue() override { return BoolTrigger<kWhen>::Acts(_playBool); }
};
using StopAnimIfTrue = StopAnimIf<true>;
using StopAnimIfFalse = StopAnimIf<false>;

/// Plays at `_playbackTime` (0 without a value) when `_playBool` has the wanted value.
template <bool kWhen>
class PlayAnimatorIf : public PlayAnimatorBase {
 public:
  void Describe(Fields& f) override {
    PlayAnimatorBase::Describe(f);
    f("_playBool", _playBool)("_playbackTime", _playbackTime);
  }
  BoolReference _playBool;
  FloatReference _playbackTime;

 protected:
  Sources EventSources() override { return {_playBool}; }
  bool GetValue() override { return BoolTrigger<kWhen>::Acts(_playBool); }
  float PlaybackTime() override { return _playbackTime.Value().value_or(0.f); }
};
using PlayAnimatorIfTrue = PlayAnimatorIf<true>;
using PlayAnimatorIfFalse = PlayAnimatorIf<false>;

template <bool kWhen>
class StopAnimatorIf : public StopAnimatorBase {
 public:
  void Describe(Fields& f) override {
    StopAnimatorBase::Describe(f);
    f("_stopBool", _stopBool);
  }
  BoolReference _stopBool;

 protected:
  bool GetValue() override { return BoolTrigger<kWhen>::Acts(_stopBool); }
};
using StopAnimatorIfTrue = StopAnimatorIf<true>;
using StopAnimatorIfFalse = StopAnimatorIf<false>;

}  // namespace tolva
