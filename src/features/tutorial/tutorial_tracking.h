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
#include "engine/ui/layout_offset.h"
#include "engine/ui/live_place.h"
#include "engine/world/camera.h"
#include "engine/world/world_view.h"
#include "features/tutorial/tutorial_controller.h"
#include "framework/binding.h"
#include "framework/image_values.h"
#include "model/model_vars.h"

namespace tolva {

/// Something a step shows on a canvas and hides again.
class TutorialElement : public Component {
 public:
  virtual void Show(Handle<Object> canvas) = 0;
  virtual void Hide() = 0;
};

/// What a tracking element's rectangle carries beyond the place its transform gives: how far its target moved,
/// unchanged in size, since the element was last placed over it. The element's holder (`TrackedPlaces`) shifts it
/// so after each layout; a move of the target shifts the element's laid-out rectangle at once and marks nothing,
/// so that the screen around it is drawn as it was (a cut-out over a row that scrolls). Where what the element drew
/// reads where it lies (`PlacedLive`), the element follows its target's translations (`FollowTranslationsOf`), so
/// that a target that only moved with its scroll needs no look at all, and the list is drawn again as it stands.
class TrackedPlaces;
class UiSystem;
class TrackedPlace : public PlacedLive {
 public:
  virtual ~TrackedPlace() = default;
  /// The shift as the element was last laid over its target; what it moved with the target since comes on top.
  Vec2 shift;
  /// The holder found on the element's parent when it was last laid out over its target.
  Handle<TrackedPlaces> holder;
  /// The UI's count of objects laid out (`ArrangedCount`) when the element was last laid over its target: while it
  /// stands and the element follows its target's translations, the target has moved by them alone.
  uint64_t arranged = 0;
  /// The UI of the element's runtime, found at its first look.
  UiSystem* ui = nullptr;
};

/// The holder of tracking elements, which their first tracking gives it: layout places each child where its
/// transform says, then moves it by its `TrackedPlace` shift and what it moved with its target since.
class TrackedPlaces : public Component, public LayoutOffset {
 public:
  Vec2 ChildShift(Object& child) override {
    const TrackedPlace* place = child.Get<TrackedPlace>();
    if (!place) return {};
    const Vec2 led = child.MovedWithLead();
    return {place->shift.x + led.x, place->shift.y + led.y};
  }
};

/// Keeps its own rectangle over its target's, grown by `FeatheringPadding` on every side. Its canvas is laid out in
/// the same units as the target's (every canvas of the game spans the column).
class UITrackingTutorialElement : public TutorialElement, public TrackedPlace {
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

/// Lays `element` over `target`, grown by `pad` on every side, in the units of the element's parent. A target that
/// only moved is followed by `place`'s shift, without a layout; one of a new size lays the element out anew. While
/// the element follows the target's translations and nothing was laid out since it last looked, nothing is read.
void LayOver(Object& element, const Object& target, float pad, TrackedPlace& place);

/// The same with the target given by a rectangle reference, read anew every frame; nothing while it holds none.
class UITrackingTutorialElementDB : public TutorialElement, public TrackedPlace {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { WantUpdates(true); }
  void LateUpdate(float) override { Track(); }
  void Show(Handle<Object>) override { object().SetActive(true); }
  void Hide() override { object().SetActive(false); }
  void Track();

  RectTransformReference Target;
  float FeatheringPadding = 0;
  /// The rectangle followed last.
  Handle<Object> lastKnownTarget;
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

/// Points a dynamic tracking element at the rectangle a reference holds, at every change of it.
class UITrackingTutorialDynamicTargetFromRectTransform : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  RectTransformReference _rectTransformRef;
  Handle<UITrackingTutorialDynamic> _uiDynamic;
};

/// The role icon of the lineup slot that a reserve player of the same role would take: the first slot whose player
/// plays the reserve's role, found again by that player's id among the slots, and the icon at the same place of
/// the icons. None while the reserve or the lists are missing, or no slot plays the role.
class ActivePlayerRoleSlotFromRole : public SceneRectTransformViewBase {
 public:
  void Describe(Fields& f) override;
  Val Compute() override;

  /// An object holding a player (`PlayerSceneVariable`): the reserve, the lineup slots, and the slots' icons.
  TutorialTarget _reservePlayerReference;
  std::vector<TutorialTarget> _activePlayersReferences;
  std::vector<TutorialTarget> _activePlayerRoleIconsReferences;

 protected:
  Sources EventSources() override;
};

/// A cut-out: shown, it puts a copy of itself on the cut-out canvas, where the copy follows the target and so
/// clears the dimming over it; hidden, it takes the copy away.
class DarkOverlayCutout : public UITrackingTutorialDynamic {
 public:
  void Describe(Fields& f) override;
  /// Follows the target, and draws its ring only while the target is drawn: a target hidden or faded out since
  /// it was found (a play choice between two phases) leaves no ring round the place where it stood.
  void LateUpdate(float dt) override;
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

/// Makes what a camera of the tutorial draws the main camera's size: at start, and again when asked. A camera of
/// this engine draws straight into the view that shows it, so the picture made is `targetImage` showing
/// `renderCamera` over a target of the main camera's pixel width and height; `renderTexture` keeps that rectangle.
class ScreenSizeRenderTexture : public Component {
 public:
  void Describe(Fields& f) override;
  void Start() override;
  /// Makes the picture anew at the main camera's pixel size; nothing without a main camera.
  void ResizeRenderTexture();

  TutorialTarget mainCameraReference;
  Handle<Camera> renderCamera;
  Handle<WorldView> targetImage;
  Rect renderTexture;
  Handle<Camera> mainCamera;
};

/// On its first frame gives the tutorial's camera the window's scale: half the window's height in pixels as its
/// size, so that a unit is a pixel, centred where the main canvas stands (its x, and its y as the camera's z, which
/// is screen up on this engine's cameras), keeping the camera's own height.
class TutorialCameraScaler : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { WantUpdates(!init); }
  void Update(float) override;

  Handle<Camera> tutorialCamera;
  Handle<Object> mainCanvasScaler;
  bool init = false;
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
