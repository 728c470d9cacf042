/*
 * Hides the rows of a scroll view that lie outside its visible rectangle, and holds several
 * smaller layout helpers for grids, sibling order, a scrollbar handle and a screen-filling image.
 * For the occlusion, Init gathers the rows, hooks the scroll view and the layout modifiers, and
 * starts a delayed evaluation. That evaluation measures the view after layout and sets each row's
 * alpha; from then on scroll changes repeat the test. A generation counter, raised by Init and by
 * disabling, makes outdated evaluations end without effect.
 */
#include "framework/occlusion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"
#include "framework/engine_ext.h"

namespace tolva {

namespace {
constexpr float kGlideStop = 20;  // units per second

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 10 and one starting at x = 10 are apart.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Top() && b.y < a.Top();
}
}  // namespace

void ScrollViewOcclusion::Describe(Fields& f) {
  f("delayFrame", delayFrame)("onlyManually", onlyManually)("_scrollRect", _scrollRect);
  f.Op("Init", &ScrollViewOcclusion::Init);
}

void ScrollViewOcclusion::OnEnable() {
  if (onlyManually) return;
  if (delayFrame)
    pending_ = DelayedInit();
  else
    Init(false);
}

Task<void> ScrollViewOcclusion::DelayedInit() {
  co_await wait::EndOfFrame{};
  co_await wait::EndOfFrame{};
  // The component may have been disabled during the two-frame wait.
  if (ActiveAndEnabled()) Init(false);
}

void ScrollViewOcclusion::OnDisable() {
  // The hooks stay in the scroll view's lists after a disable; this flag turns them into no-ops
  // until the next Init.
  listening_ = false;
  // The pending evaluation dies with the disable; left set, the flag would refuse every later Init(false).
  ++generation_;
  _isUpdating = false;
}

void ScrollViewOcclusion::ListenToScrolling() {
  listening_ = true;
  // The scroll view's change lists hold scene calls; these die with the component. A step is heard only while
  // there are rows to show or hide: hearing one makes the view work out its position.
  if (!hookedGlide_) {
    Callbacks::Call call;
    call.target = Handle<Entity>(this);
    call.op.call = [](Entity* self, const Arg&) {
      auto* o = static_cast<ScrollViewOcclusion*>(self);
      if (o->listening_) o->WantUpdates(true);  // watched until it is slow enough to end
    };
    call.where = "scroll occlusion";
    _scrollRect->onGlide.Add(std::move(call));
    hookedGlide_ = true;
  }
  // Init can run many times, and the flags keep each hook from being added twice. With no rows
  // yet, this hook is left for a later Init that finds some.
  if (hooked_ || items.empty()) return;
  Callbacks::Call call;
  call.target = Handle<Entity>(this);
  call.op.call = [](Entity* self, const Arg&) {
    auto* o = static_cast<ScrollViewOcclusion*>(self);
    if (o->listening_) o->OnScroll();
  };
  call.where = "scroll occlusion";
  _scrollRect->onChanged.Add(std::move(call));
  hooked_ = true;
}

void ScrollViewOcclusion::LateUpdate(float) {
  ScrollView* view = _scrollRect.get();
  // A drag ends the per-frame watch; the next glide step turns it on again through the hook.
  if (!listening_ || !view || view->Dragging()) return WantUpdates(false);
  // A glide that has slowed to a crawl ends here rather than creeping on (a spring back with it: the content
  // rests at the end at once).
  Vec2 v = view->Velocity();
  // Before the first evaluation scrollRectRect is unset and no glide is cut short. After it, a
  // vertical view moving at y = -15 is stopped, since 15 is below 20, while one at -25 runs on.
  if (scrollRectRect &&
      ((_isVertical && std::fabs(v.y) < kGlideStop) || (_isHorizontal && std::fabs(v.x) < kGlideStop))) {
    view->Stop();
    return WantUpdates(false);
  }
  if (v == Vec2{}) WantUpdates(false);  // the view rests, or springs back on an axis it does not scroll
}

void ScrollViewOcclusion::ForgetLayoutModifiers() {
  // The owner handle tells whether the modifier still exists; the raw pointer beside it may be
  // used only then.
  for (auto& m : _layoutModifiers)
    if (m.owner) m.modifier->RemoveLayoutListener(m.token);
  _layoutModifiers.clear();
}

void ScrollViewOcclusion::Init(bool forceRefresh) {
  if (!_scrollRect) _scrollRect = Handle<ScrollView>(object().Get<ScrollView>());
  ScrollView* view = _scrollRect.get();
  if (!view) return log::Error("ScrollViewOcclusion on " + object().Path() + ": no scroll view was found");
  // While an evaluation is pending, ordinary calls are dropped, so a burst of layout callbacks
  // leads to one pass. A forced call starts over.
  if (_isUpdating && !forceRefresh) return;
  ++generation_;
  _isUpdating = true;
  isWorldRectCalculated = false;
  _isVertical = view->vertical;
  _isHorizontal = view->horizontal;
  items.clear();
  Object* content = view->content.get();
  // Only direct children of the content that carry a CanvasGroup become rows; the others are never
  // hidden.
  if (content)
    for (auto& child : content->Children())
      if (auto* g = child->Get<CanvasGroup>()) items.push_back({Handle<Object>(child.get()), Handle<CanvasGroup>(g)});
  ListenToScrolling();
  // Must come before the registration below, or each Init would leave one more listener on every
  // modifier.
  ForgetLayoutModifiers();
  if (content) {
    std::vector<ILayoutModifier*> found;
    content->GetAllInChildren(found, true);
    // The callbacks hold a handle instead of a bare this, so one that fires after the component is
    // gone does nothing.
    Handle<ScrollViewOcclusion> self(this);
    for (ILayoutModifier* m : found) {
      int token = m->AddLayoutListener([self](bool force) {
        if (ScrollViewOcclusion* s = self.get()) s->Init(force);
      });
      _layoutModifiers.push_back({Handle<Entity>(dynamic_cast<Entity*>(m)), m, token});
    }
  }
  pending_ = DelayedEvaluation(generation_);
}

Task<void> ScrollViewOcclusion::DelayedEvaluation(uint64_t generation) {
  co_await wait::EndOfFrame{};
  co_await wait::EndOfFrame{};
  // If one Init started generation 5 and a forced one then started 6, the older evaluation stops
  // here and leaves _isUpdating set for the newer.
  if (generation != generation_) co_return;
  _isUpdating = false;
  // Layout has to be current before any world rectangle is read, or rows would be tested at old
  // positions.
  UiSystem::Get().LayoutNow();
  scrollRectRect = Handle<Object>(_scrollRect ? &_scrollRect->object() : nullptr);
  CalculateWorldRect();
  OnScroll();
}

void ScrollViewOcclusion::CalculateWorldRect() {
  Object* o = scrollRectRect.get();
  if (!o || isWorldRectCalculated) return;
  Rect r = o->WorldRect();
  // The rectangle counts as settled once a measurement equals the one before it. DelayedEvaluation
  // measures here and again through OnScroll, so a view that is not moving settles within that
  // call; a moving one is measured at each scroll until two results agree.
  if (r.x == mainRect.x && r.y == mainRect.y && r.w == mainRect.w && r.h == mainRect.h)
    isWorldRectCalculated = true;
  else
    mainRect = r;
}

void ScrollViewOcclusion::OnScroll() {
  if (!scrollRectRect) return;
  CalculateWorldRect();
  for (auto& e : items) {
    Object* row = e.rect.get();
    CanvasGroup* g = e.canvasGroup.get();
    // Only the alpha changes, so a hidden row stays active and can be measured again. Rows
    // destroyed since Init are skipped through their null handles.
    if (row && g) g->SetAlpha(Overlap(row->WorldRect(), mainRect) ? 1.f : 0.f);
  }
}

// ---- grids ----------------------------------------------------------------------------------------------------------

void AdjustGridLayoutCellSize::Describe(Fields& f) {
  f.Required("layoutRect", layoutRect)("expandingSetting", expandingSetting)("squared", squared)("gridlayout",
                                                                                                 gridlayout);
  f.Op("UpdateCellSize", &AdjustGridLayoutCellSize::UpdateCellSize);
}

void AdjustGridLayoutCellSize::UpdateCellSize() {
  if (!gridlayout) gridlayout = Handle<Grid>(object().Get<Grid>());
  Grid* g = gridlayout.get();
  // A column count of zero would divide by zero in CellExtent.
  if (!g || g->columns <= 0) return;
  if (expandingSetting == ExpandSetting::Y)
    ChangeYCellSize(g->columns);
  else
    ChangeXCellSize(g->columns);
}

namespace {
/// Cell extent: the share of the length, less the share of the gaps and the truncated share of the paddings.
float CellExtent(float length, float gap, float padA, float padB, int n) {
  // The padding share uses integer division. For length 400, gap 10, paddings 15 and 10 and four
  // cells, q is 25 / 4 = 6, and the cell gets 100 - 7.5 - 6 = 86.5.
  int q = static_cast<int>(padA + padB) / n;
  return length / n - gap * static_cast<float>(n - 1) / n - static_cast<float>(q);
}
}  // namespace

void AdjustGridLayoutCellSize::ChangeXCellSize(int n) {
  Grid& g = *gridlayout;
  float w = CellExtent(layoutRect->WorldRect().w, g.gap.x, g.pad.left, g.pad.right, n);
  // Without squared, the other side keeps its present size.
  g.cell = {w, squared ? w : g.cell.y};
  g.object().MarkLayoutDirty();
}

void AdjustGridLayoutCellSize::ChangeYCellSize(int n) {
  Grid& g = *gridlayout;
  float h = CellExtent(layoutRect->WorldRect().h, g.gap.y, g.pad.top, g.pad.bottom, n);
  g.cell = {squared ? h : g.cell.x, h};
  g.object().MarkLayoutDirty();
}

void GridLayoutConstraintFromInt::OnValueChanged() {
  if (!_gridLayout) _gridLayout = Handle<Grid>(object().Get<Grid>());
  if (!_adjustGridLayoutCellSize)
    _adjustGridLayoutCellSize = Handle<AdjustGridLayoutCellSize>(object().Get<AdjustGridLayoutCellSize>());
  if (Grid* g = _gridLayout.get()) {
    // An absent input leaves the column count alone, yet the cell size is still recomputed below.
    // The count is set first because UpdateCellSize reads it.
    if (auto v = _input.Value()) {
      g->columns = *v;
      g->object().MarkLayoutDirty();
    }
  }
  if (auto* a = _adjustGridLayoutCellSize.get()) a->UpdateCellSize();
}

void SiblingIndexMaintainer::Update(float) {
  Object* parent = object().Parent();
  if (!alwaysLastSibling || !parent) return;
  // With four children the last index is 3; an object already there is left alone instead of being
  // moved every frame.
  if (object().SiblingIndex() != static_cast<int>(parent->ChildCount()) - 1)
    object().SetSiblingIndex(static_cast<int>(parent->ChildCount()));
}

// ---- layout helpers ---------------------------------------------------------------------------------------------

void AdjustedScrollView::OnEnable() {
  ScrollView::OnEnable();
  WantUpdates(true);  // one update places the bar; the scroll view stops updating once it rests
}

void AdjustedScrollView::Update(float dt) {
  ScrollView::Update(dt);
  // Runs after the base update so that the bar follows this frame's position.
  AdjustScrollbar();
}

void AdjustedScrollView::OnDrag(Vec2 deltaUnits) {
  ScrollView::OnDrag(deltaUnits);
  AdjustScrollbar();
}

bool AdjustedScrollView::OnScroll(Vec2 wheel) {
  bool used = ScrollView::OnScroll(wheel);
  // The bar is placed whether or not the base class used the wheel.
  AdjustScrollbar();
  return used;
}

void AdjustedScrollView::AdjustScrollbar() {
  Object* handle = verticalScrollbar.get();
  if (!handle) return;
  // The clamp keeps the handle inside its track when the content is pulled past an end. At 0 it
  // spans 0 to kHandleSize, at 1 it spans 1 - kHandleSize to 1.
  float travel = (1 - kHandleSize) * std::clamp(NormalizedPosition().y, 0.f, 1.f);
  Transform& t = handle->EditTransform();
  t.anchorMin.y = travel;
  t.anchorMax.y = travel + kHandleSize;
  // With no extra size or shift, the handle covers exactly the span between its anchors.
  t.sizeDelta.y = 0;
  t.position.y = 0;
}

std::pair<Vec2, Vec2> AdjustRectSizeToFitAspect::Offsets(Vec2 screen, Vec2 reference, float aspect, float top,
                                                         float bottom) {
  float scale = reference.y > screen.y ? reference.y / screen.y : 1;
  float canvasWidth = screen.x * scale;
  float available = screen.y * scale - top - bottom;
  float fullHeightWidth = available * aspect;
  if (canvasWidth > fullHeightWidth) {
    // Extends the height beyond the free area until it matches the full width. A 1000 x 500 screen
    // with reference height 1000 has scale 2 and a canvas 2000 wide; with top and bottom 100 and
    // aspect 1, f is (2000 - 800) / 2 = 600. The offsets are then -500 and 500, making the image
    // 2000 high.
    float f = (canvasWidth - fullHeightWidth) / aspect / 2;
    return {{0, bottom - f}, {0, f - top}};
  }
  // Widened by the whole available height on each side; an image that keeps its aspect then fills the height.
  return {{-available, bottom}, {available, -top}};
}

void AdjustRectSizeToFitAspect::Start() {
  if (!_image) _image = Handle<Image>(object().Get<Image>());
  object().EditTransform().Fill();
  fitting_ = Fit();
}

Task<void> AdjustRectSizeToFitAspect::Fit() {
  co_await wait::EndOfFrame{};
  std::optional<SpriteInfo> sprite;
  // Waits until the image names a sprite and the catalogue can resolve it; the later use of
  // sprite->aspect relies on this.
  co_await wait::Until{[&] {
    Image* image = _image.get();
    if (image && !image->sprite.empty()) sprite = SpriteCatalogue::Get().Resolve(image->sprite.address, 64);
    return sprite.has_value();
  }};
  ScreenSafeArea area = SafeAreaSource()();
  auto [low, high] = Offsets(area.screen, referenceResolution, sprite->aspect, _topOffset, _botOffset);
  object().EditTransform().Fill(low.x, low.y, -high.x, -high.y);
}

TOLVA_COMPONENT(AdjustedScrollView);
TOLVA_COMPONENT(AdjustRectSizeToFitAspect);
TOLVA_COMPONENT(ScrollViewOcclusion);
TOLVA_COMPONENT(AdjustGridLayoutCellSize);
TOLVA_COMPONENT(GridLayoutConstraintFromInt);
TOLVA_COMPONENT(SiblingIndexMaintainer);

}  // namespace tolva
