/*
 * Turns an element's place in a scroll view's content into a clamped offset and tweens the view
 * there, either when a component is enabled or when a Scroll operation finds a matching object.
 * Both ways go through GetIdealPosition and ScrollTween and differ in how they pick the target and
 * what they do on completion. Separately, pointer events become swipe callbacks while the swipe
 * area is enabled, and another component switches a scroll view off and later restores its enabled
 * state.
 */
#include "features/tutorial/tutorial_scroll.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/platform/events.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "model/model_vars.h"

namespace tolva {

// Distances run downward from the content's top. With content 1000 high, a view of 400 and an
// element of 100 that starts 500 down, Center gives 500 - 200 + 50 = 350, Top gives 500 and Bottom
// gives 500 - 400 + 100 = 200.
float GetIdealPosition(ScrollView& scroll, Object* element, Alignment alignment) {
  Object* content = scroll.content.get();
  if (!element || !content) return 0;
  // The rectangles are read right after this, so pending layout has to be settled first or the
  // offset would come from old positions.
  UiSystem::Get().LayoutNow();
  const Rect c = content->WorldRect(), e = element->WorldRect(), view = scroll.object().WorldRect();
  const float H = c.h, Vh = view.h, Eh = e.h;
  if (c.h <= 0) return 0;
  const float ep = (c.Top() - e.Top()) * H / c.h;
  float at = 0;
  switch (alignment) {
    case Alignment::Center: at = ep - Vh / 2 + Eh / 2; break;
    case Alignment::Top: at = ep; break;
    case Alignment::Bottom: at = ep - Vh + Eh; break;
  }
  // The inner max keeps the upper bound from falling below 0 when the content is shorter than the
  // view; std::clamp requires ordered bounds.
  return std::clamp(at, 0.f, std::max(0.f, H - Vh));
}

/// Moves a scroll view's content to `to` along its height over `duration`, eased in and out, for `owner`.
static auto ScrollTween(Component* owner, Handle<ScrollView> s, float to, float duration) {
  // The getter and setter test the handle on each call because the view may go away during the
  // tween. The horizontal offset is written back as it stands.
  return TweenSystem::Get()
      .To<float>(
          owner, [s] { return s ? s->Offset().y : 0.f; },
          [s](float y) {
            if (s) s->SetOffset({s->Offset().x, y});
          },
          to, duration)
      .Ease(Ease::InOutCubic);
}

void ScrollToPosition::Describe(Fields& f) {
  f("_scrollRect", _scrollRect)("_targetElement", _targetElement)("duration", duration, 1.5f);
  f("alignment", alignment)("OnScrollComplete", OnScrollComplete);
}

// Without a scroll view nothing starts: IsComplete stays false and OnScrollComplete isn't invoked.
// A null target still scrolls, to offset 0.
void ScrollToPosition::OnEnable() {
  IsComplete = false;
  Object* holder = _scrollRect.Resolve();
  auto* scroll = holder ? holder->Get<ScrollView>() : nullptr;
  if (!scroll) return;
  Handle<ScrollView> s(scroll);
  const float to = GetIdealPosition(*scroll, GetTargetRectTransform(), alignment);
  tweener_ = ScrollTween(this, s, to, duration).OnComplete([this] {
    if (IsComplete) return;
    IsComplete = true;
    OnScrollComplete.Invoke();
  });
}

void ScrollToPosition::OnDisable() {
  if (!tweener_.IsPlaying()) return;
  // Set before Complete() so that the completion callback from OnEnable sees it and returns
  // without invoking OnScrollComplete.
  IsComplete = true;
  tweener_.Complete();
}

void ScrollToPositionDynamic::Describe(Fields& f) {
  ScrollToPosition::Describe(f);
  f("selectionMode", selectionMode)("_index", _index)("_pathIndices", _pathIndices)("_parentTarget", _parentTarget);
}

// Runs inside the base's OnEnable, so a missing parent or an unparsable path throws from there,
// before any tween is created.
Object* ScrollToPositionDynamic::GetTargetRectTransform() {
  Object* parent = _parentTarget.Resolve();
  if (!parent) throw std::runtime_error("Target Parent is null on " + object().name);
  if (selectionMode == SelectionMode::DirectChild) return NthChild(*parent, _index);
  auto path = ParsePath(_pathIndices);
  if (!path) throw std::invalid_argument("Invalid path " + _pathIndices);
  return AlongPath(*parent, *path);
}

void ScrollToMatchingElement::Describe(Fields& f) {
  f("scrollRect", scrollRect)("alignment", alignment)("duration", duration, 1.5f);
}

void ScrollToMatchingElement::ScrollToLast(const std::function<bool(Object&)>& matches) {
  IsComplete = false;
  // The scroll view on the own object and its content, taken at the first call.
  if (!scroll_ && (scroll_ = object().Get<ScrollView>())) content_ = scroll_->content;
  if (content_) {
    // Depth first, parent before children. An inactive child is skipped with everything below it,
    // and each later match overwrites the earlier one.
    std::function<void(Object&)> walk = [&](Object& o) {
      for (auto& c : o.Children()) {
        if (!c->ActiveSelf()) continue;
        if (matches(*c)) targetElement = c.get();
        walk(*c);
      }
    };
    walk(*content_);
  }
  // A set scrollRect replaces the own view for geometry and movement only; the search above still
  // walks the own view's content.
  ScrollView* view = scrollRect ? scrollRect.get() : scroll_.get();
  if (!view) return;
  Handle<ScrollView> s(view);
  const float to = GetIdealPosition(*view, targetElement.get(), alignment);
  // A tween from an earlier call must end first, or two would write the same offset.
  tweener_.Kill();
  tweener_ = ScrollTween(this, s, to, duration).OnComplete([this] { IsComplete = true; });
}

void ScrollToSceneViewVariable::Describe(Fields& f) {
  ScrollToMatchingElement::Describe(f);
  f.Op("Scroll", &ScrollToSceneViewVariable::Scroll);
}

void ScrollToSceneViewVariable::Scroll(std::string room) {
  // Capturing room by reference works because ScrollToLast uses the matcher only during the call.
  ScrollToLast([&room](Object& o) {
    auto* v = o.Get<StringSceneVariable>();
    return v && v->Enabled() && v->Value() == room;
  });
}

void ScrollToTeamPreviewOwnPlayer::Describe(Fields& f) {
  ScrollToMatchingElement::Describe(f);
  f("ownID", ownID);
  f.Op("Scroll", &ScrollToTeamPreviewOwnPlayer::Scroll);
}

void ScrollToTeamPreviewOwnPlayer::Scroll() {
  const auto own = ownID.Value();
  // Thrown before the search, so IsComplete, the last target and a running tween stay untouched.
  if (!own) throw std::invalid_argument("ScrollToTeamPreviewOwnPlayer needs the own team's id");
  ScrollToLast([id = *own](Object& o) {
    auto* v = o.Get<TeamPreviewSceneVariable>();
    if (!v || !v->Enabled()) return false;
    auto preview = v->Value();
    return preview && preview->teamId == id;
  });
}

// The threshold itself doesn't count: with t = 20, (5, 20) is None and (5, -21) is Down. (15, 15)
// with t = 10 is Right.
Swipe SwipeOf(float dx, float dy, float t) {
  if (std::abs(dy) > std::abs(dx)) return dy > t ? Swipe::Up : dy < -t ? Swipe::Down : Swipe::None;
  return dx > t ? Swipe::Right : dx < -t ? Swipe::Left : Swipe::None;
}

void TutorialScrollArea::Describe(Fields& f) {
  f("SwipeThresholdWhileMoving", SwipeThresholdWhileMoving, 20.f)("SwipeThresholdAfterMoving",
                                                                  SwipeThresholdAfterMoving, 10.f);
  f("OnSwipeUp", OnSwipeUp)("OnSwipeDown", OnSwipeDown)("OnSwipeLeft", OnSwipeLeft)("OnSwipeRight", OnSwipeRight);
}

void TutorialScrollArea::OnEnable() {
  // Moves and releases count only after a press seen while enabled.
  observer_ = UiSystem::Get().ObserveInput([this](const InputEvent& e) {
    using T = InputEvent::Type;
    if (e.type == T::PointerDown) Down(e.pos);
    if (e.type == T::PointerMove && pressed_) Move(e.pos);
    if (e.type == T::PointerUp && pressed_) Up(e.pos);
  });
}

void TutorialScrollArea::OnDisable() {
  if (observer_ >= 0) UiSystem::Get().StopObservingInput(observer_);
  observer_ = -1;
  // A drag cut off by disabling must not carry on at the next enable without a new press.
  pressed_ = false;
}

void TutorialScrollArea::Down(Vec2 pixel) {
  pressed_ = true;
  // Both points start equal, so the distance is zero until the pointer moves. Negating y turns the
  // window's downward axis into the upward one SwipeOf expects.
  FingerUpPos = FingerDownPos = {pixel.x, -pixel.y};
}

// FingerUpPos stays at the press, so the threshold applies to the whole drag and not to the latest
// step.
void TutorialScrollArea::Move(Vec2 pixel) {
  FingerDownPos = {pixel.x, -pixel.y};
  Check(SwipeThresholdWhileMoving);
}

// With the default thresholds, a 15 pixel drag is silent while moving and reported here.
void TutorialScrollArea::Up(Vec2 pixel) {
  pressed_ = false;
  FingerDownPos = {pixel.x, -pixel.y};
  Check(SwipeThresholdAfterMoving);
}

void TutorialScrollArea::Check(float threshold) {
  switch (SwipeOf(FingerDownPos.x - FingerUpPos.x, FingerDownPos.y - FingerUpPos.y, threshold)) {
    case Swipe::Up: OnSwipeUp.Invoke(); break;
    case Swipe::Down: OnSwipeDown.Invoke(); break;
    case Swipe::Left: OnSwipeLeft.Invoke(); break;
    case Swipe::Right: OnSwipeRight.Invoke(); break;
    case Swipe::None: break;
  }
}

void DisableScroll::OnEnable() {
  // The view is looked up until found once, then kept for later enables.
  if (!cached_)
    if (Object* o = _scrollToDisable.Resolve()) cached_ = o->Get<ScrollView>();
  if (!cached_) return;
  // Read before SetEnabled(false), so a view that was already disabled stays so after OnDisable.
  previouslyEnabled_ = cached_->Enabled();
  cached_->Stop();
  cached_->SetEnabled(false);
}

void DisableScroll::OnDisable() {
  if (cached_) cached_->SetEnabled(previouslyEnabled_);
}

TOLVA_COMPONENT(ScrollToPosition);
TOLVA_COMPONENT(DisableScroll);
TOLVA_COMPONENT(ScrollToPositionDynamic);
TOLVA_COMPONENT(TutorialScrollArea);
TOLVA_COMPONENT(ScrollToSceneViewVariable);
TOLVA_COMPONENT(ScrollToTeamPreviewOwnPlayer);

}  // namespace tolva
