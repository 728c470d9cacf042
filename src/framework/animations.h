#pragma once
// Small animation components that scenes place on UI objects: fades, fills, moves, scales, flip-books, a counter
// and an empty wait, all started, awaited and skipped through one contract.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/tween.h"
#include "engine/core/scheduler.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace tolva {

/// A named curve that animations take as their easing.
class AnimationCurveAtom : public Asset {
 public:
  void Describe(Fields& f) override { f("curveName", curveName)("_animationCurve", _animationCurve); }
  const Curve& GetCurve() const { return _animationCurve; }
  std::string curveName;
  Curve _animationCurve;
};

/// The curve of a required curve asset; throws std::logic_error naming `who` when there is none or it is empty.
const Curve& RequiredCurve(const Handle<AnimationCurveAtom>& atom, const std::string& who);

/// An animation: `Play` and `IsPlaying`. With `IgnoreTimeScale` it runs on the real clock, else on game time.
class ArboAnimation : public Component {
 public:
  void Describe(Fields& f) override {
    f("IgnoreTimeScale", IgnoreTimeScale);
    f.Op("Play", &ArboAnimation::Play);
  }
  virtual void Play() = 0;
  virtual bool IsPlaying() const = 0;
  bool IgnoreTimeScale = true;

 protected:
  /// Now on the animation's clock.
  double CurrentTime() const;
  /// Waits `seconds` on the animation's clock.
  Task<void> WaitSeconds(double seconds);
  Tween& OnClock(Tween& t) const { return t.RealTime(IgnoreTimeScale); }
};

/// An animation that repeats until stopped.
class ArboAnimationLoop : public ArboAnimation {
 public:
  void Describe(Fields& f) override {
    ArboAnimation::Describe(f);
    f.Op("Stop", &ArboAnimationLoop::Stop);
  }
  virtual void Stop() = 0;
};

/// An animation that ends: raises `OnComplete` `DelayOnComplete` seconds after its end (a negative delay raises
/// it that long before the end), once per play.
class ArboAnimationOnce : public ArboAnimation {
 public:
  void Describe(Fields& f) override;
  void Play() override { PlayAwaitable(); }
  /// Starts a play; the task ends when the play's routine does.
  virtual Task<void> PlayAwaitable() = 0;
  /// Ends at once: the end value shows and `OnComplete` is raised unless it already was.
  virtual void SkipToEnd() = 0;
  virtual bool IsComplete() const = 0;
  /// Also runs `fn` whenever `OnComplete` is raised, while `owner` lives.
  void AddCompleteHandler(const Entity* owner, std::function<void()> fn);

  Callbacks OnComplete;
  float DelayOnComplete = 0;
  Handle<AnimationCurveAtom> CurveAtom;  // the easing where a class names it

 protected:
  void RaiseOnComplete();
  /// Stops the running play routine (it returns at its next step).
  void StopRoutine() { ++run_; }
  uint64_t run_ = 0;

 private:
  struct Handler {
    std::shared_ptr<LifeToken> owner;
    std::function<void()> fn;
  };
  std::vector<Handler> handlers_;
};

/// A one-shot animation driven by one tween.
class TweenAnimationOnce : public ArboAnimationOnce {
 public:
  Task<void> PlayAwaitable() override;
  void SkipToEnd() override;
  bool IsPlaying() const override { return tweener.IsPlaying(); }
  bool IsComplete() const override { return hasInvokedOnComplete; }

  Tween tweener;
  bool hasInvokedOnComplete = false;

 protected:
  /// Writes the start value and makes the tween.
  virtual Tween StartTween() = 0;

 private:
  Task<void> Routine(uint64_t run);
  Task<void> routine_;
};

/// A looping animation driven by one tween eased by `CurveAtom` (required). `LoopType`: 0 restarts, 1 runs back and
/// forth, 2 continues from the last end.
class TweenAnimationLoop : public ArboAnimationLoop {
 public:
  void Describe(Fields& f) override;
  void Play() override;
  void Stop() override;
  bool IsPlaying() const override { return tween.IsPlaying(); }

  Handle<AnimationCurveAtom> CurveAtom;
  int LoopType = 1;
  Tween tween;

 protected:
  virtual Tween StartTween() = 0;
};

/// A tween of one value of one target, played once or looped (`Base`: `TweenAnimationOnce` or `TweenAnimationLoop`).
/// `Kind` gives the value's type and its target (`Value`, `Target`), how the value is written (`Write`), the
/// content names of the fields (`kNames`: start, end, duration, target) and their defaults (`Start()`, `End()`,
/// `kDuration`), and whether the target is required (`kRequired`; else the target is looked for on the animation's
/// own object when `kOwnTarget`, or nothing is written without one). A one-shot of a `Kind` with `kEasedBy` is eased
/// by `CurveAtom`, which it then requires; a loop always is.
template <class Base, class Kind>
class ValueTweenAnimation : public Base {
 public:
  using Value = typename Kind::Value;
  using Target = typename Kind::Target;

  void Describe(Fields& f) override {
    Base::Describe(f);
    f(Kind::kNames[0], start)(Kind::kNames[1], end)(Kind::kNames[2], duration);
    if constexpr (Kind::kRequired)
      f.Required(Kind::kNames[3], target);
    else
      f(Kind::kNames[3], target);
  }

  Value start = Kind::Start(), end = Kind::End();
  float duration = Kind::kDuration;
  Handle<Target> target;

 protected:
  Tween StartTween() override {
    const Curve* curve = nullptr;
    if constexpr (std::is_same_v<Base, TweenAnimationOnce> && Kind::kEasedBy != nullptr)
      curve = &RequiredCurve(this->CurveAtom, std::string(Kind::kEasedBy) + ": " + this->object().Path());
    if constexpr (Kind::kOwnTarget)
      if (!target) target = Handle<Target>(this->object().template Get<Target>());
    auto set = [t = target](Value v) {
      if (Target* p = t.get()) Kind::Write(*p, v);
    };
    set(start);
    Tween tween = TweenSystem::Get().FromTo<Value>(this, set, start, end, duration);
    if (curve) tween.Ease(*curve);
    return tween;
  }
};

/// What the tween animations move. Each names its fields as content writes them.
namespace tween_kinds {
struct Alpha {
  using Value = float;
  using Target = CanvasGroup;
  static constexpr const char* kNames[4] = {"StartAlpha", "EndAlpha", "Duration", "Target"};
  static Value Start() { return 1; }
  static Value End() { return 1; }
  static constexpr float kDuration = 1;
  static constexpr bool kRequired = true, kOwnTarget = false;
  static constexpr const char* kEasedBy = nullptr;
  static void Write(CanvasGroup& g, float a) { g.SetAlpha(a); }
};
/// Fills an image (the one on its own object when `fillImage` is not set).
struct Fill {
  using Value = float;
  using Target = Image;
  static constexpr const char* kNames[4] = {"start", "end", "duration", "fillImage"};
  static Value Start() { return 0; }
  static Value End() { return 0; }
  static constexpr float kDuration = 0;
  static constexpr bool kRequired = false, kOwnTarget = true;
  static constexpr const char* kEasedBy = nullptr;
  static void Write(Image& i, float v) { i.SetFillAmount(v); }
};
template <const char* const (&Names)[4]>
struct Position {
  using Value = Vec3;
  using Target = Object;
  static constexpr const char* const (&kNames)[4] = Names;
  static Value Start() { return {}; }
  static Value End() { return {}; }
  static constexpr float kDuration = 1;
  static constexpr bool kRequired = true, kOwnTarget = false;
  static constexpr const char* kEasedBy = nullptr;
  static void Write(Object& o, Vec3 v) { o.EditTransform().position = v; }
};
template <const char* const (&Names)[4], float Default, const char* EasedBy>
struct Scale {
  using Value = Vec3;
  using Target = Object;
  static constexpr const char* const (&kNames)[4] = Names;
  static Value Start() { return {Default, Default, Default}; }
  static Value End() { return {Default, Default, Default}; }
  static constexpr float kDuration = 1;
  static constexpr bool kRequired = true, kOwnTarget = false;
  static constexpr const char* kEasedBy = EasedBy;
  static void Write(Object& o, Vec3 v) { o.EditTransform().scale = v; }
};
/// An object's anchored position, its depth kept.
struct AnchorPosition {
  using Value = Vec2;
  using Target = Object;
  static constexpr const char* kNames[4] = {"StartAnchorPos", "EndAnchorPos", "Duration", "Target"};
  static Value Start() { return {}; }
  static Value End() { return {}; }
  static constexpr float kDuration = 1;
  static constexpr bool kRequired = false, kOwnTarget = false;
  static constexpr const char* kEasedBy = nullptr;
  static void Write(Object& o, Vec2 v) {
    auto& t = o.EditTransform();
    t.position.x = v.x;
    t.position.y = v.y;
  }
};
inline constexpr const char* kStartEnd[4] = {"StartPosition", "EndPosition", "Duration", "Target"};
inline constexpr const char* kMinMax[4] = {"MinPosition", "MaxPosition", "Duration", "Target"};
inline constexpr const char* kStartEndScale[4] = {"StartScale", "EndScale", "Duration", "Target"};
inline constexpr const char* kMinMaxScale[4] = {"MinScale", "MaxScale", "Duration", "Target"};
inline constexpr char kScaleAnimation[] = "a scale animation";
}  // namespace tween_kinds

using FadeAnimationOnce = ValueTweenAnimation<TweenAnimationOnce, tween_kinds::Alpha>;
using FillAnimationOnce = ValueTweenAnimation<TweenAnimationOnce, tween_kinds::Fill>;
using MoveAnimationOnce = ValueTweenAnimation<TweenAnimationOnce, tween_kinds::Position<tween_kinds::kStartEnd>>;
/// Eased by `CurveAtom`, which it requires.
using ScaleAnimationOnce =
    ValueTweenAnimation<TweenAnimationOnce,
                        tween_kinds::Scale<tween_kinds::kStartEndScale, 1.f, tween_kinds::kScaleAnimation>>;
using FadeAnimationLoop = ValueTweenAnimation<TweenAnimationLoop, tween_kinds::Alpha>;
using MoveAnimationLoop = ValueTweenAnimation<TweenAnimationLoop, tween_kinds::Position<tween_kinds::kMinMax>>;
using ScaleAnimationLoop =
    ValueTweenAnimation<TweenAnimationLoop, tween_kinds::Scale<tween_kinds::kMinMaxScale, 0.f, nullptr>>;
/// Moves an object's anchored position back and forth.
using MoveUIAnimationLoop = ValueTweenAnimation<TweenAnimationLoop, tween_kinds::AnchorPosition>;

/// Shows the sprites of `Frames` in turn on an image; the frame index never passes the last frame.
class FrameByFrameAnimationLoop : public TweenAnimationLoop {
 public:
  void Describe(Fields& f) override;
  float Duration = 1;
  Handle<Image> Target;
  std::vector<std::string> Frames;  // sprite addresses
  float _frameIndex = 0;

 protected:
  Tween StartTween() override;

 private:
  void ShowFrame(float index);
};

/// Moves an object's anchors to their end values.
class MoveUIAnchorAnimationOnce : public ArboAnimationOnce {
 public:
  void Describe(Fields& f) override;
  Task<void> PlayAwaitable() override;
  void SkipToEnd() override;
  bool IsPlaying() const override { return playing_; }
  bool IsComplete() const override { return hasTriggeredOnComplete; }

  Vec2 StartAnchorMin, StartAnchorMax, EndAnchorMin, EndAnchorMax;
  float Duration = 1;
  Handle<Object> Target;
  Tween tweenSequence;
  bool hasTriggeredOnComplete = false;

 private:
  Task<void> Routine(uint64_t run);
  bool playing_ = false;
};

/// Counts a label's number from `StartNumber` to `EndNumber` over `Duration`.
class CountNumberAnimation : public ArboAnimationOnce {
 public:
  void Describe(Fields& f) override;
  Task<void> PlayAwaitable() override;
  /// Ends at once with `EndNumber` on screen.
  void SkipToEnd() override;
  bool IsPlaying() const override { return playing_; }
  bool IsComplete() const override { return hasTriggeredOnComplete; }

  int StartNumber = 0, EndNumber = 1000;
  float Duration = 1;
  bool AbbreviateNumber = false;
  Handle<Label> Target;
  bool hasTriggeredOnComplete = false;

  /// The number at `elapsed` seconds: start plus the truncated share of the span, in double precision.
  int NumberAt(double elapsed) const;

 private:
  Task<void> Routine(uint64_t run);
  void Write(int n);
  bool playing_ = false;
};

/// Reveals a label's text character by character, `CharactersPerSecond` of them a second, each fading in over
/// `FadeWidth` characters behind the writing front. The label shows its own text again, unchanged, once every
/// character is fully shown. `IsPlaying` holds from a play until it ends or is skipped.
class WriteTextAnimation : public ArboAnimationOnce {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override { _HasFinished = false; }
  Task<void> PlayAwaitable() override;
  void SkipToEnd() override;
  bool IsPlaying() const override { return playing_; }
  bool IsComplete() const override { return _HasFinished; }
  /// Hides the label and every character; logs an error when it has no label yet.
  void HideText();
  /// (characters of the label's text + FadeWidth) / CharactersPerSecond.
  float TotalDuration() const;
  /// Each character's alpha (0-255), in order; empty while the label shows its own text.
  const std::vector<uint8_t>& CharacterAlphas() const { return alphas_; }

  Handle<Label> Target;
  float CharactersPerSecond = 15;
  int FadeWidth = 5;
  bool _HasFinished = false;
  bool hasTriggeredOnComplete = false;

 private:
  /// A visible character, or markup of a rich text that takes no place.
  struct Piece {
    std::string text;
    bool markup = false;
  };
  Task<void> Routine(uint64_t run);
  /// Takes the label's own text apart, unless a play already did.
  void Capture(Label& label);
  void SetAll(uint8_t alpha);
  void ShowStep(int previous, int step);
  /// Shows the characters at their alphas.
  void Push();
  /// Gives the label back its own text.
  void Restore();
  size_t CharacterCount() const;

  struct Original {
    std::string text, term;
    bool rich = false;
  };
  std::optional<Original> original_;
  std::vector<Piece> pieces_;
  std::vector<uint8_t> alphas_;
  bool playing_ = false, hidden_ = false;
};

/// Waits `DelayOnComplete` seconds and raises `OnComplete`; never reports playing.
class EmptyAnimation : public ArboAnimationOnce {
 public:
  Task<void> PlayAwaitable() override;
  void SkipToEnd() override;
  bool IsPlaying() const override { return false; }
  bool IsComplete() const override { return hasTriggeredOnComplete; }
  bool hasTriggeredOnComplete = false;

 private:
  Task<void> Routine(uint64_t run);
};

/// Plays its animation whenever it is enabled, unless that animation is playing.
class PlayOnEnable : public Component {
 public:
  void Describe(Fields& f) override { f("Animation", Animation); }
  void OnEnable() override;
  Handle<ArboAnimation> Animation;
};

/// A wait that routines await: it lasts until `Seconds` have passed since it was made, on the real clock when
/// `Realtime` is set, else on game time.
class ClockWait {
 public:
  ClockWait(float seconds, bool realtime);
  double Now() const;
  double TimeElapsed() const { return Now() - StartTime; }
  bool KeepWaiting() const { return TimeElapsed() < Seconds; }
  wait::Until operator co_await() const {
    return wait::Until{[w = *this] { return !w.KeepWaiting(); }};
  }

  double StartTime = 0;
  float Seconds = 0;
  bool Realtime = false;
};

/// "950", "12.4k", "3M": one decimal above a thousand, dropped when it is 0.
std::string AbbreviatedNumber(int64_t n);

}  // namespace tolva
