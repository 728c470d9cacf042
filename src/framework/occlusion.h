#pragma once
// Scroll occlusion and small layout helpers.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "framework/basic_payloads.h"

namespace tolva {

/// Makes the rows of a scroll view's content that lie outside its viewport transparent (canvas-group alpha 0)
/// and the others opaque, and ends the view's glides once they are slow. Rows are the content's direct children
/// that have a canvas group; they are learnt anew by `Init`, which the layout changers below the content call when
/// they change it. It hears the view's steps only while it has rows, and watches a glide from its start to its end.
class ScrollViewOcclusion : public Component {
 public:
  struct Entry {
    Handle<Object> rect;
    Handle<CanvasGroup> canvasGroup;
  };

  void Describe(Fields& f) override;
  void OnEnable() override;
  /// Stops hearing scrolling; a pending evaluation is dropped, so the next enable initialises again.
  void OnDisable() override;
  void OnDestroy() override { ForgetLayoutModifiers(); }

  /// Re-learns the rows and evaluates them two frame ends later. While an evaluation is pending, only a forced
  /// call starts again.
  void Init(bool forceRefresh);
  /// Shows the rows in the viewport and hides the others.
  void OnScroll();
  /// Ends a glide that has become slow.
  void LateUpdate(float dt) override;
  bool Updating() const { return _isUpdating; }
  const std::vector<Entry>& Items() const { return items; }

  bool delayFrame = false, onlyManually = false;
  Handle<ScrollView> _scrollRect;

 private:
  struct Modifier {
    Handle<Entity> owner;
    ILayoutModifier* modifier;
    int token;
  };
  Task<void> DelayedInit();
  Task<void> DelayedEvaluation(uint64_t generation);
  void CalculateWorldRect();
  void ListenToScrolling();
  void ForgetLayoutModifiers();

  bool _isVertical = false, _isHorizontal = false, _isUpdating = false;
  std::vector<Modifier> _layoutModifiers;
  std::vector<Entry> items;
  Handle<Object> scrollRectRect;
  bool isWorldRectCalculated = false;
  Rect mainRect;
  bool listening_ = false, hooked_ = false, hookedGlide_ = false;
  uint64_t generation_ = 0;
  Task<void> pending_;
};

/// Sizes a grid's cells so that `columns` of them fill `layoutRect` along X (or Y), square if asked.
class AdjustGridLayoutCellSize : public Component {
 public:
  enum class ExpandSetting : int32_t { X = 0, Y = 1, XY = 2 };
  void Describe(Fields& f) override;
  void Start() override { UpdateCellSize(); }
  /// Leaves the cells as they are for a count of 0 or less.
  void UpdateCellSize();

  Handle<Object> layoutRect;
  ExpandSetting expandingSetting = ExpandSetting::X;
  bool squared = false;
  Handle<Grid> gridlayout;

 private:
  void ChangeXCellSize(int n);
  void ChangeYCellSize(int n);
};

/// Sets a grid's column count from an integer, then resizes its cells.
class GridLayoutConstraintFromInt : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_input", _input)("_gridLayout", _gridLayout)("_adjustGridLayoutCellSize", _adjustGridLayoutCellSize);
  }
  void OnValueChanged() override;
  IntReference _input;
  Handle<Grid> _gridLayout;
  Handle<AdjustGridLayoutCellSize> _adjustGridLayoutCellSize;
};

/// A scroll view with a vertical scroll bar whose handle is always a tenth of its track, whatever the content's
/// size. `verticalScrollbar` is the handle object, a child of the track; it moves with the scroll position.
class AdjustedScrollView : public ScrollView {
 public:
  static constexpr float kHandleSize = 0.1f;
  void Describe(Fields& f) override {
    ScrollView::Describe(f);
    f("verticalScrollbar", verticalScrollbar);
  }
  void OnEnable() override;
  // The content moves in these; the bar follows at once.
  void Update(float dt) override;
  void OnDrag(Vec2 deltaUnits) override;
  bool OnScroll(Vec2 wheel) override;
  void AdjustScrollbar();
  Handle<Object> verticalScrollbar;
};

/// Stretches its rectangle so that its image's picture covers the screen's width at the picture's own aspect,
/// between `_topOffset` and `_botOffset`; runs once when it starts, as soon as the image has a picture.
class AdjustRectSizeToFitAspect : public Component {
 public:
  void Describe(Fields& f) override {
    f("_topOffset", _topOffset)("_botOffset", _botOffset)("_image", _image)("referenceResolution", referenceResolution);
  }
  void Start() override;
  /// The lower-left and upper-right offsets for a screen in pixels and a picture's width / height.
  static std::pair<Vec2, Vec2> Offsets(Vec2 screen, Vec2 reference, float aspect, float top, float bottom);

  float _topOffset = 0, _botOffset = 0;
  Handle<Image> _image;  // empty: its own object's
  Vec2 referenceResolution{1080, 2160};

 private:
  Task<void> Fit();
  Task<void> fitting_;
};

/// Keeps its object last among its siblings, so that it draws above them.
class SiblingIndexMaintainer : public Component {
 public:
  void Describe(Fields& f) override { f("alwaysLastSibling", alwaysLastSibling); }
  void OnEnable() override { WantUpdates(true); }
  void Update(float) override;
  bool alwaysLastSibling = false;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::AdjustGridLayoutCellSize::ExpandSetting, X, Y, XY);
