#include "features/tutorial/tutorial_scroll.h"

#include <algorithm>

#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"

namespace tolva {

float GetIdealPosition(ScrollView& scroll, Object* element, Alignment alignment) {
  Object* content = scroll.content.get();
  if (!element || !content) return 0;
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
  return std::clamp(at, 0.f, std::max(0.f, H - Vh));
}

void ScrollToPosition::Describe(Fields& f) {
  f("_scrollRect", _scrollRect)("_targetElement", _targetElement)("duration", duration, 1.5f);
  f("alignment", alignment)("OnScrollComplete", OnScrollComplete);
}

void ScrollToPosition::OnEnable() {
  IsComplete = false;
  Object* holder = _scrollRect.Resolve();
  auto* scroll = holder ? holder->Get<ScrollView>() : nullptr;
  if (!scroll) return;
  Handle<ScrollView> s(scroll);
  const float to = GetIdealPosition(*scroll, GetTargetRectTransform(), alignment);
  tweener_ = TweenSystem::Get()
                 .To<float>(
                     this, [s] { return s ? s->Offset().y : 0.f; },
                     [s](float y) {
                       if (s) s->SetOffset({s->Offset().x, y});
                     },
                     to, duration)
                 .Ease(Ease::InOutCubic)
                 .OnComplete([this] {
                   if (IsComplete) return;
                   IsComplete = true;
                   OnScrollComplete.Invoke();
                 });
}

void ScrollToPosition::OnDisable() {
  if (!tweener_.IsPlaying()) return;
  IsComplete = true;
  tweener_.Complete();
}

void DisableScroll::OnEnable() {
  if (!cached_)
    if (Object* o = _scrollToDisable.Resolve()) cached_ = o->Get<ScrollView>();
  if (!cached_) return;
  previouslyEnabled_ = cached_->Enabled();
  cached_->Stop();
  cached_->SetEnabled(false);
}

void DisableScroll::OnDisable() {
  if (cached_) cached_->SetEnabled(previouslyEnabled_);
}

TOLVA_COMPONENT(ScrollToPosition);
TOLVA_COMPONENT(DisableScroll);

}  // namespace tolva
