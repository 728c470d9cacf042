/*
 * Positions and sizes the scroll areas of modals, where vertical position 1 is the top. The
 * fitting frame feeds itself: a request waits some frame ends, Resize measures the children and
 * writes the frame's transform, then listens to the layout modifiers in the content, whose changes
 * start the next request. The nudge, the animated reset and the gated opening work independently
 * of it.
 */
#include "shell/modals/modal_frame.h"

#include <algorithm>

#include "engine/core/scheduler.h"
#include "engine/ui/ui_system.h"

namespace tolva {

TOLVA_COMPONENT(ModalMediator);
TOLVA_COMPONENT(ModalScrollResetter);
TOLVA_COMPONENT(ModalTransitionBool);
TOLVA_COMPONENT(VerticallyScalingModal);

// ---- nudge, reset, gated opening
// -------------------------------------------------------------------------------------

void ModalMediator::JiggleScroll() {
  // The flag stays set across both waits, so a running nudge is not replaced by a second one.
  if (_isJiggeling) return;
  _isJiggeling = true;
  nudge_ = Nudge();
}

Task<void> ModalMediator::Nudge() {
  co_await wait::EndOfFrame{};
  if (ScrollView* s = _scroll.get()) s->SetVerticalPosition(0.999f);
  co_await wait::EndOfFrame{};
  // The handle is read again because the view may have gone during the wait.
  if (ScrollView* s = _scroll.get()) s->SetVerticalPosition(1);
  _isJiggeling = false;
}

void ModalScrollResetter::ResetScroll() {
  ScrollView* s = scroll.get();
  if (!s || !s->content) return;
  // Two live tweens would both write the position, so the earlier one ends first.
  tween_.Kill();
  Handle<ScrollView> view(s);
  // The tween outlives this call, so it holds a handle; with the view gone the getter reports the
  // target, 1.
  tween_ = TweenSystem::Get().To<float>(
      this, [view] { return view ? view->NormalizedPosition().y : 1.f; },
      [view](float y) {
        if (ScrollView* v = view.get()) v->SetVerticalPosition(y);
      },
      1.f, scrollSpeed);
  if (!curve.Empty()) tween_.Ease(curve);
}

void ModalTransitionBool::PlayIn() {
  // An unset flag counts as a refusal, just like false.
  std::optional<bool> allowed = _isPlayerOffer.Value();
  if (!allowed || !*allowed) return;
  if (Object* c = _content.get()) c->SetActive(true);
  if (ModalTransition* t = _modalTransition.get()) t->PlayIn();
}

// ---- fitting the frame
// -----------------------------------------------------------------------------------------------

void VerticallyScalingModal::Describe(Fields& f) {
  f("_verticalPadding", _verticalPadding)("_minimumHeightPercent", _minimumHeightPercent)("_content", _content);
  f("_scrollView", _scrollView);
  f.Op("ResizeToFitContent", &VerticallyScalingModal::ResizeToFitContent);
  f.Op("ResizeToFitContentDelayed", &VerticallyScalingModal::ResizeToFitContentDelayed);
}

void VerticallyScalingModal::ResizeToFitContent() { ResizeAfter(5); }
void VerticallyScalingModal::ResizeToFitContentDelayed() { ResizeAfter(6); }
void VerticallyScalingModal::ResizeToFitContentEvent(bool) { ResizeToFitContent(); }

Task<void> VerticallyScalingModal::ResizeAfter(int frameEnds) {
  for (int i = 0; i < frameEnds; ++i) co_await wait::EndOfFrame{};
  // Checked after the waits, since the modal may have been closed meanwhile.
  if (object().ActiveInHierarchy()) Resize();
}

namespace {
// Heights of the direct children, switched-off ones included; `skip` is left out.
float ChildHeights(const Object& parent, const Object* skip = nullptr) {
  float sum = 0;
  for (const auto& c : parent.Children())
    if (c.get() != skip) sum += c->WorldRect().h;
  return sum;
}
}  // namespace

void VerticallyScalingModal::Resize() {
  Object* content = _content.get();
  ScrollView* scroll = _scrollView.get();
  Object* parent = object().Parent();
  if (!content || !scroll || !parent) return;
  // The heights below are read from laid-out rectangles, so layout must be current first.
  UiSystem::Get().LayoutNow();
  float contentHeight = ChildHeights(*content);
  float fixedHeight = ChildHeights(object(), &scroll->object());
  float reference = parent->Parent() ? parent->Parent()->WorldRect().h : parent->WorldRect().h;
  // With a parent and reference of 1000, fixed parts of 200, padding 20 and a minimum of 0.5,
  // available is 760 and minimum 260. Content of 500 gets 500 (shrink 260), 900 is capped at 760,
  // and 100 is raised to 260.
  float available = parent->WorldRect().h - fixedHeight - 2 * _verticalPadding;
  float minimum = reference * _minimumHeightPercent - fixedHeight - 2 * _verticalPadding;
  // The minimum is applied last, so it wins even over the available room.
  float scrollHeight = std::max(minimum, std::min(contentHeight, available));
  float shrink = available - scrollHeight;
  Transform& t = object().EditTransform();
  // Offsets from the stretched anchors: lower-left (pad, shrink * pivot), upper-right (-pad, -shrink * (1 - pivot)).
  Vec2 offsetMin{_verticalPadding, shrink * t.pivot.y}, offsetMax{-_verticalPadding, -shrink * (1 - t.pivot.y)};
  // The size is relative to the stretched parent: a shrink of 260 gives a height delta of -260.
  // The frame shrinks towards its pivot, so a pivot y of 1 keeps the top edge in place.
  t.sizeDelta = {offsetMax.x - offsetMin.x, offsetMax.y - offsetMin.y};
  t.position.x = offsetMin.x + t.sizeDelta.x * t.pivot.x;
  t.position.y = offsetMin.y + t.sizeDelta.y * t.pivot.y;
  scroll->vertical = contentHeight > scrollHeight;
  // Repeated on each resize, because the content's rows may have been replaced since the last one.
  Subscribe();
  ScrollToTop();
}

Task<void> VerticallyScalingModal::ScrollToTop() {
  co_await wait::EndOfFrame{};
  if (ScrollView* s = _scrollView.get()) s->SetVerticalPosition(1);
}

void VerticallyScalingModal::Subscribe() {
  // Dropping the old tokens first keeps a modifier from calling back twice.
  Unsubscribe();
  ScrollView* scroll = _scrollView.get();
  Object* content = scroll ? scroll->content.get() : nullptr;
  if (!content) return;
  std::vector<ILayoutModifier*> found;
  content->GetAllInChildren(found, false);
  Handle<VerticallyScalingModal> self(this);
  for (ILayoutModifier* m : found) {
    int token = m->AddLayoutListener([self](bool force) {
      if (VerticallyScalingModal* v = self.get()) v->ResizeToFitContentEvent(force);
    });
    // Kept as a component handle so that a destroyed modifier can be recognised when
    // unsubscribing.
    _layoutModifiers.push_back({Handle<Component>(dynamic_cast<Component*>(m)), token});
  }
}

void VerticallyScalingModal::Unsubscribe() {
  // Rows are rebuilt: only modifiers still alive are told.
  for (const Subscription& s : _layoutModifiers)
    if (auto* m = dynamic_cast<ILayoutModifier*>(s.modifier.get())) m->RemoveLayoutListener(s.token);
  _layoutModifiers.clear();
}

}  // namespace tolva
