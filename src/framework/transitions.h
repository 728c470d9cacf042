#pragma once
// UI transitions: looks as stacked modifiers, a controller that tweens an element to their combined state,
// modal show and hide with a process-wide modal stack, and toasts.
#include <functional>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "framework/gradients.h"

namespace tolva {

/// How one property of a modifier moves when the modifier is added (in) or removed (out). An empty curve
/// eases with the tween default.
struct TransitionTiming {
  bool hasIn = false;
  float inSeconds = 0.5f;
  Curve inCurve;
  bool hasOut = false;
  float outSeconds = 0.5f;
  Curve outCurve;
};

/// A look that holds while some condition does (pressed, disabled, selected, shown).
class UITransitionModifier : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Priority difference; a missing `other` compares as 1.
  int CompareTo(const UITransitionModifier* other) const { return other ? Priority - other->Priority : 1; }

  int Priority = 0;
  bool HasGradient = false;
  GradientStyles Gradient = GradientStyles::ButtonNormal;
  bool HasScale = false;
  float Scale = 1;
  TransitionTiming ScaleTiming;
  bool HasPosition = false;
  Vec2 Position;
  TransitionTiming PositionTiming;
  bool HasContentAlpha = false;
  float ContentAlpha = 1;
  TransitionTiming AlphaTiming;
  bool HasTint = false;
  Color Tint{1, 1, 1, 1};
  TransitionTiming TintTiming;
};

/// The values a controller moves its element to.
struct UITransitionState {
  GradientStyles Gradient = GradientStyles::ButtonNormal;
  float Scale = 0;
  float ContentAlpha = 0;
  Vec2 Position;
  Color Tint{0, 0, 0, 0};

  /// Copies all five values, whatever the modifier's flags say. A missing modifier does nothing.
  void SetTo(const UITransitionModifier* m);
  /// Applies what the modifier has: gradient, scale, alpha, tint (blended over the present tint), position.
  void ApplyModifier(const UITransitionModifier* m);
  /// Source-over: `c` over `b`. Two fully transparent colours give transparent black.
  static Color AlphaBlend(Color b, Color c);
};

/// Keeps the active modifiers sorted by priority, folds them into one target state and tweens its targets there.
class UITransitionController : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;

  /// Activates a modifier; `done` runs when the resulting transition completes. A missing or already active
  /// modifier is ignored (and `done` never runs).
  void AddMod(UITransitionModifier* m, std::function<void()> done = nullptr);
  /// Deactivates it; a missing or inactive modifier is ignored.
  void RemoveMod(UITransitionModifier* m, std::function<void()> done = nullptr);
  bool IsActive(const UITransitionModifier* m) const;
  /// Recomputes and jumps without animation.
  void ApplyModsNow();
  const UITransitionState& TargetState() const { return target_; }
  const std::vector<Handle<UITransitionModifier>>& ActiveMods() const { return active_; }
  bool Transitioning() const { return current_.IsPlaying(); }

  Handle<UITransitionModifier> _defaultModifier;
  Handle<TolvaGradient> _gradientTarget;
  Handle<Object> _scaleTarget;
  Handle<CanvasGroup> _alphaTarget;
  Handle<Object> _positionTarget;
  std::vector<Handle<Graphic>> _tintTargets;

 private:
  void AddModOp(UITransitionModifier* m) { AddMod(m); }
  void RemoveModOp(UITransitionModifier* m) { RemoveMod(m); }
  void RecalculateTargetState();
  void JumpToTargetState();
  void TweenToTargetState(const UITransitionModifier& m, bool in, std::function<void()> done);
  void CancelCurrentTween();
  void SetScale(float s);
  void SetAlpha(float a);
  void SetPosition(Vec2 p);
  void SetTint(Graphic& g, Color c);

  /// A transition built once and kept: the modifier it was for, its direction, the state it moves to and what it
  /// moves.
  struct Built {
    const UITransitionModifier* modifier = nullptr;
    bool in = false;
    UITransitionState target;
    std::vector<Graphic*> tints;
    const Object* scale = nullptr;
    const CanvasGroup* alpha = nullptr;
    const Object* position = nullptr;
    Tween sequence;
    bool Fits(const UITransitionModifier& m, bool toward, const UITransitionState& to,
              const std::vector<Graphic*>& tinted, const Object* scaled, const CanvasGroup* faded,
              const Object* moved) const;
  };
  static constexpr size_t kKeptTransitions = 4;

  UITransitionState target_;
  std::vector<Handle<UITransitionModifier>> active_;
  Tween current_;
  std::function<void()> done_;  // what the transition under way runs when it completes
  std::vector<Built> built_;
  std::vector<Graphic*> tinted_;  // the tints the transition being started moves
};

/// Enables a canvas's hit testing while the component is enabled; a disabled tester lets taps through.
class PointerHitTester : public Component {
 public:
  void OnEnable() override { Apply(true); }
  void OnDisable() override { Apply(false); }

 private:
  void Apply(bool on);
};

class ModalTransition;

/// A modal's backdrop: what lies below, blurred by `blur` units, under this graphic's colour; it fades with the
/// modal's canvas group.
class BlurBackdrop : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("blur", blur);
  }
  void Draw(DrawContext& ctx) override;
  /// Its layer and quad follow its blur, colour and rectangle alone: a modal kept but for its scrolled body keeps
  /// them.
  bool Retained() const override { return true; }
  float blur = 24;
};

/// The process-wide stack of open modal canvases, bottom first. Only the top one stays enabled once it has
/// appeared. The main UI (the object tagged "UIMainCanvas") is transparent while an opaque modal covers it; a
/// modal over a blurred backdrop (`BlurBackdrop`) shows it, blurred, and so keeps it drawn.
class CanvasUpdater {
 public:
  static void PushCanvas(Canvas* c);
  static void ReleaseLastCanvas(Canvas* c);
  static void CanvasTransitionInDone(Canvas* c);
  static void CheckMainCanvas(float alpha);
  /// Starts the hide of every stacked modal, top first; the stack is empty afterwards.
  static void CloseAllModals();
  /// The stack, bottom first, without canvases destroyed meanwhile. Each runtime has a stack of its own.
  static std::vector<Canvas*> Stack();
  static CanvasGroup* CurrentMainCanvas();

 private:
  static void MakeCanvasVisible(Canvas* c, bool visible);
  static bool Contains(Canvas* c);
};

/// Shows and hides a modal by adding and removing its shown look, through the modal stack.
class ModalTransition : public Component {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;

  /// Pushes the canvas, enables hit testing and shows the look two frame ends later; the scroll view goes to the
  /// top two frame ends after that.
  void PlayIn();
  /// Releases the canvas and hides the look at the frame's end. A show still pending is cancelled.
  void PlayOut();
  void PlayInIgnoreCanvasOptimization();
  void PlayOutIgnoreCanvasOptimization();
  bool IsHidden() const { return isHidden; }

  Handle<UITransitionModifier> _transitionInStyle;
  Handle<UITransitionController> _uiTransitionController;
  Handle<UITransitionModifier> _additionalTransitionInStyle;
  Handle<UITransitionController> _uiTransitionControllerAdditional;
  Callbacks _onTransitionIn, _onTransitionOut;
  Handle<Canvas> _canvas;
  Handle<PointerHitTester> _raycaster;
  Handle<ScrollView> _scrollRect;
  bool isHidden = true;

 private:
  Task<void> ShowSteps(uint64_t generation);
  Task<void> HideSteps(uint64_t generation);
  UITransitionController* Controller();
  void SetHitTesting(bool on);
  uint64_t generation_ = 0;  // each show or hide request supersedes the steps of the ones before
  uint64_t shows_ = 0;       // each show request: a fade that ends after a later one is no close
  Task<void> steps_;
};

/// Slides a toast in over a dimming overlay and out again.
class ToastTransition : public Component {
 public:
  void Describe(Fields& f) override;
  void PlayIn();
  void PlayOut();

  Handle<Image> _overlay;
  Handle<Object> _toast;
  Handle<CanvasGroup> _toastCanvasGroup;
  Curve _animationCurve;
  float _positionX = 0;
  float _overlayOpacity = 0.5f, _overlayFadeTime = 0.5f, _toastMoveTime = 0.5f, _toastFadeTime = 0.5f;
  float _animationDelayTime = 0.5f;
  Callbacks _onTransitionOut;

 private:
  Tween Eased(Tween t) const;
  void SetToastX(float x);
  void SetOverlayAlpha(float a);
};

}  // namespace tolva
