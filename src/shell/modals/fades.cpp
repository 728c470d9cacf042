/*
 * Drives short visual effects with tweens and timed tasks, and looks up shared curves. Fades and
 * scrolls follow one pattern: stop the previous tween, set the starting state, then let a new
 * tween write values through handles that are checked on each step, since the target may be
 * destroyed meanwhile. The scroller first turns a row's place in the laid-out content into a
 * clamped offset, then tweens to it. The curve library is a single registered instance that builds
 * its name map on first use.
 */
#include "shell/modals/fades.h"

#include <algorithm>
#include <stdexcept>

#include "engine/content/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/ui/ui_system.h"

namespace tolva {

TOLVA_COMPONENT(ObjectFader);
TOLVA_COMPONENT(EnableFadeOut);
TOLVA_COMPONENT(CurveUtils);
TOLVA_COMPONENT(ScrollToRect);

// ---- ObjectFader ---------------------------------------------------------------------------------------------------

void ObjectFader::Describe(Fields& f) {
  f("speed", speed)("canvasToFade", canvasToFade);
  f.Op("FadeIn", &ObjectFader::FadeIn).Op("SetToInitialAlpha", &ObjectFader::SetToInitialAlpha);
  f.Op("FadeOut", &ObjectFader::FadeOutNow);
}

// Every alpha change goes through here, so the group is also marked for redrawing. Without a group
// it does nothing.
void ObjectFader::SetAlpha(float a) {
  if (CanvasGroup* g = canvasToFade.get()) {
    g->alpha = a;
    g->object().MarkDrawDirty();
  }
}

void ObjectFader::FadeIn() {
  CanvasGroup* g = canvasToFade.get();
  if (!g) return;
  // A fade still running on this group would otherwise keep writing alpha against the new one.
  TweenSystem::Get().StopTarget(g);
  // Applied at once, so the group does not show its old alpha until the tween's first step.
  SetAlpha(0);
  Handle<ObjectFader> self(this);
  TweenSystem::Get()
      .FromTo<float>(
          this,
          [self](float a) {
            if (ObjectFader* f = self.get()) f->SetAlpha(a);
          },
          0.f, 1.f, speed)
      .Target(g);
}

void ObjectFader::SetToInitialAlpha() {
  if (CanvasGroup* g = canvasToFade.get()) TweenSystem::Get().StopTarget(g);
  SetAlpha(1);
}

void ObjectFader::FadeOut(std::function<void()> callback) {
  if (!callback) throw std::invalid_argument("ObjectFader.FadeOut needs a callback");
  // Stops any running fade and starts from full alpha, whatever the group's alpha was.
  SetToInitialAlpha();
  if (CanvasGroup* g = canvasToFade.get()) {
    Handle<ObjectFader> self(this);
    TweenSystem::Get()
        .FromTo<float>(
            this,
            [self](float a) {
              if (ObjectFader* f = self.get()) f->SetAlpha(a);
            },
            1.f, 0.f, speed)
        .Target(g);
  }
  // The callback hangs on a timer of the same length, not on the tween's end, so it also comes
  // when there is no canvas group.
  routine_ = CallAfter(speed, std::move(callback));
}

// The group stays at full alpha during the delay. With a delay of 2 and a speed of 1, the callback
// comes about 3 seconds after the call.
void ObjectFader::FadeOut(int delay, std::function<void()> callback) {
  if (!callback) throw std::invalid_argument("ObjectFader.FadeOut needs a callback");
  SetToInitialAlpha();
  routine_ = FadeOutAfter(delay, std::move(callback));
}

// The callback is taken by value so that the suspended task owns it across the wait.
Task<void> ObjectFader::CallAfter(double seconds, std::function<void()> callback) {
  co_await wait::Seconds{seconds};
  callback();
}

Task<void> ObjectFader::FadeOutAfter(int delay, std::function<void()> callback) {
  co_await wait::Seconds{static_cast<double>(delay)};
  FadeOut(std::move(callback));
}

// ---- EnableFadeOut -------------------------------------------------------------------------------------------------

void EnableFadeOut::Describe(Fields& f) {
  f("_image", _image)("_delayTime", _delayTime)("_fadeTime", _fadeTime);
  f.Op("Play", &EnableFadeOut::Play);
}

// The image stays hidden until Play switches it on.
void EnableFadeOut::Start() {
  if (Image* i = _image.get()) i->object().SetActive(false);
}

void EnableFadeOut::Play() {
  // An earlier run would otherwise keep changing the alpha and switch the image off in the middle
  // of this one.
  _tween.Kill();
  Image* image = _image.get();
  if (!image) return;
  image->object().SetActive(true);
  image->color.a = 1;
  image->object().MarkDrawDirty();
  Handle<Image> target(image);
  _tween = TweenSystem::Get()
               .FromTo<float>(
                   this,
                   [target](float a) {
                     if (Image* i = target.get()) {
                       i->color.a = a;
                       i->object().MarkDrawDirty();
                     }
                   },
                   1.f, 0.f, _fadeTime)
               .Delay(_delayTime)
               .OnComplete([target] {
                 if (Image* i = target.get()) i->object().SetActive(false);
               });
}

// ---- CurveUtils ----------------------------------------------------------------------------------------------------

Handle<CurveUtils> CurveUtils::instance;

void CurveUtils::Start() {
  // A later instance neither replaces the registered one nor is kept across scene loads.
  if (instance) return;
  instance = Handle<CurveUtils>(this);
  SceneManager::KeepAcrossLoads(object());
}

void CurveUtils::OnDestroy() {
  // Only the registered instance clears the handle; destroying another one leaves it alone.
  if (instance.get() == this) instance.reset();
}

const Curve& CurveUtils::GetCurve(const std::string& curveName) {
  if (!mapBuilt_) {
    mapBuilt_ = true;
    // The map points into `curves`, so that list must not be resized or reordered after the first
    // lookup by name. Entries added later are not found by name.
    for (const NamedCurve& c : curves) curvesMap.emplace(c.name, &c.curve);  // the first of a name wins
  }
  auto it = curvesMap.find(curveName);
  return it == curvesMap.end() ? defaultCurve : *it->second;
}

// Unlike the lookup by name, this has no default to fall back on. With three curves, 0 to 2 are
// valid and 3 or -1 throws.
const Curve& CurveUtils::GetCurve(int curveIndex) const {
  if (curveIndex < 0 || static_cast<size_t>(curveIndex) >= curves.size())
    throw std::out_of_range("no curve at index " + std::to_string(curveIndex));
  return curves[static_cast<size_t>(curveIndex)].curve;
}

// ---- ScrollToRect --------------------------------------------------------------------------------------------------

void ScrollToRect::Describe(Fields& f) {
  f("scrollView", scrollView)("alignment", alignment)("ease", ease);
  f.Op("ResetToTop", &ScrollToRect::ResetToTop);
}

void ScrollToRect::ScrollToYPos(float y, float duration) {
  // The previous scroll's end must not mark this one complete.
  tweener.Kill();
  IsComplete = false;
  ScrollView* view = scrollView.get();
  if (!view) return;
  Handle<ScrollView> target(view);
  Handle<ScrollToRect> self(this);
  tweener = TweenSystem::Get()
                .To<float>(
                    this, [target] { return target ? target->Offset().y : 0.f; },
                    [target](float v) {
                      // Only the vertical offset is driven; the horizontal one is read afresh at
                      // each step and kept.
                      if (ScrollView* s = target.get()) s->SetOffset({s->Offset().x, v});
                    },
                    y, duration)
                .Ease(ease)
                .OnComplete([self] {
                  if (ScrollToRect* s = self.get()) s->IsComplete = true;
                });
}

void ScrollToRect::ResetToTop() {
  if (ScrollView* s = scrollView.get()) s->SetOffset({0, 0});
}

float ScrollToRect::TargetPosition(Object& target) {
  ScrollView* view = scrollView.get();
  Object* content = view ? view->content.get() : nullptr;
  if (!content) return 0;
  for (const auto& c : content->Children())
    if (c.get() == &target) targetElement = Handle<Object>(c.get());
  Object* element = targetElement.get();
  if (!element) return 0;
  // The rectangles read below must reflect pending layout changes, such as rows just added, or the
  // position would be computed from old places.
  UiSystem::Get().LayoutNow();
  const Rect& er = element->WorldRect();
  const Rect& cr = content->WorldRect();
  float eh = er.h, vh = view->object().WorldRect().h, ch = cr.h;
  // World y grows upwards, so a rectangle's top is its y plus its height.
  float contentTop = cr.y + cr.h, contentBottom = cr.y, elementTop = er.y + er.h;
  // An empty content has no height to scale by: the row sits at its top.
  float ep = contentTop == contentBottom ? 0 : (contentTop - elementTop) * ch / (contentTop - contentBottom);
  float ideal = 0;
  // Take a content 1000 high, a view 400 high and a row 100 high whose top lies 300 below the
  // content's top, so `ep` is 300. Center gives 300 - 200 + 50 = 150, Top gives 300, and Bottom
  // gives 300 - 400 + 100 = 0.
  switch (alignment) {
    case Alignment::Center: ideal = ep - 0.5f * vh + 0.5f * eh; break;
    case Alignment::Top: ideal = ep; break;
    case Alignment::Bottom: ideal = ep - vh + eh; break;
    default: throw std::invalid_argument("Invalid alignment: " + std::to_string(static_cast<int32_t>(alignment)));
  }
  // Limits the offset to what can be scrolled, 0 to 600 for a content of 1000 in a view of 400.
  // Content shorter than the view gives an upper bound of 0, which also keeps the clamp's bounds
  // in order.
  return std::clamp(ideal, 0.f, std::max(0.f, ch - vh));
}

}  // namespace tolva
