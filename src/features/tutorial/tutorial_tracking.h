#pragma once
// What keeps a rectangle of the tutorial's layer over an element of the real UI, every frame: the cut-outs that
// clear the dimming around it, and the elements that find their target among a parent's children and press it
// for the player.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "features/tutorial/tutorial_controller.h"

namespace tolva {

/// Something a step shows on a canvas and hides again.
class TutorialElement : public Component {
 public:
  virtual void Show(Handle<Object> canvas) = 0;
  virtual void Hide() = 0;
};

/// Keeps its own rectangle over its target's, grown by `FeatheringPadding` on every side. Its canvas is laid out in
/// the same units as the target's (every canvas of the game spans the column).
class UITrackingTutorialElement : public TutorialElement {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { WantUpdates(true); }
  void LateUpdate(float) override { Track(); }
  void Show(Handle<Object> canvas) override { object().SetActive(true); }
  void Hide() override { object().SetActive(false); }
  /// Follows `target` from now on.
  void Follow(Object* target) { targetRect = target; }
  void SetTarget(Object* target) { targetRect = target; }
  /// Lays the element over the target as it stands; nothing while there is none.
  void Track();

  TutorialTarget TargetObject;
  Handle<Object> targetRect;
  float FeatheringPadding = 0;
};

enum class SelectionMode : int32_t { DirectChild = 0, Path = 1 };

/// The child of `parent` at 1-based position `index`, or null.
Object* NthChild(Object& parent, int index);
/// The object reached from `parent` through the 1-based child numbers of `path`; `parent` for an empty path; null
/// where a number runs past the children.
Object* AlongPath(Object& parent, const std::vector<int>& path);
/// "2, 1" as numbers; none when a part is not a number above 0.
std::optional<std::vector<int>> ParsePath(const std::string& text);

/// A tracking element whose target is a child (or a path below) of another element, found once it exists and has
/// a width.
class UITrackingTutorialDynamic : public UITrackingTutorialElement {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  /// Presses the target's button for the player, once the target is found.
  void ClickButton();
  /// The target by position below the parent, or null.
  Object* FindTarget();
  bool HasTarget() const { return static_cast<bool>(targetRect); }

  SelectionMode selectionMode = SelectionMode::DirectChild;
  int32_t itemIndex = 0;
  std::string _pathIndices;
  TutorialTarget parentObject;
  bool hideUntilPositioned = true;
  int32_t waitFames = 3;

 private:
  Task<void> Search();
  Task<void> DelayedClick();
  Task<void> searching_;
  bool isClickInProgress_ = false;
};

/// A cut-out: shown, it puts a copy of itself on the cut-out canvas, where the copy follows the target and so
/// clears the dimming over it; hidden, it takes the copy away.
class DarkOverlayCutout : public UITrackingTutorialDynamic {
 public:
  void Describe(Fields& f) override;
  void Show(Handle<Object> canvas) override;
  void Hide() override;
  bool HasClone() const { return static_cast<bool>(Clone); }
  bool IsTemplate() const { return !IsClone; }

  Handle<Object> Clone;
  bool IsClone = false;
};

/// A tap area that draws nothing: laid over a button by a step, it takes the taps meant for it.
class InvisibleClickArea : public Graphic {
 public:
  InvisibleClickArea() { raycast = true; }
  void Draw(DrawContext&) override {}
};

/// Switches the named images on while it is enabled (masks that only a step shows).
class TutorialMaskController : public Component {
 public:
  void Describe(Fields& f) override { f("_masksToActivate", _masksToActivate); }
  void OnEnable() override { Apply(true); }
  void OnDisable() override { Apply(false); }
  std::vector<TutorialTarget> _masksToActivate;

 private:
  void Apply(bool on);
};

/// Pulses its object's opacity from 1 down to 0, once or for ever, while enabled.
class TutorialHighlightEffect : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override {
    if (playOnEnable) Play();
  }
  void OnDisable() override;
  void Play();
  float delay = 0;
  float duration = 1;
  bool playOnEnable = true;
  bool loop = true;

 private:
  Tween tween_;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::SelectionMode, DirectChild, Path);
