#include "framework/transitions.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/sort.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace tolva {

// ---- modifiers and state --------------------------------------------------------------------------------------------

namespace {
void DescribeTiming(Fields& f, TransitionTiming& t, const char* hasIn, const char* inSeconds, const char* inCurve,
                    const char* hasOut, const char* outSeconds, const char* outCurve) {
  f(hasIn, t.hasIn)(inSeconds, t.inSeconds)(inCurve, t.inCurve);
  f(hasOut, t.hasOut)(outSeconds, t.outSeconds)(outCurve, t.outCurve);
}
}  // namespace

void UITransitionModifier::Describe(Fields& f) {
  f("Priority", Priority)("HasGradient", HasGradient)("Gradient", Gradient)("HasScale", HasScale)("Scale", Scale);
  DescribeTiming(f, ScaleTiming, "ScaleHasInAnimation", "ScaleInAnimationSeconds", "ScaleInAnimationCurve",
                 "ScaleHasOutAnimation", "ScaleOutAnimationSeconds", "ScaleOutAnimationCurve");
  f("HasPosition", HasPosition)("Position", Position);
  DescribeTiming(f, PositionTiming, "PositionHasInAnimation", "PositionInAnimationSeconds", "PositionInAnimationCurve",
                 "PositionHasOutAnimation", "PositionOutAnimationSeconds", "PositionOutAnimationCurve");
  f("HasContentAlpha", HasContentAlpha)("ContentAlpha", ContentAlpha);
  DescribeTiming(f, AlphaTiming, "AlphaHasInAnimation", "AlphaInAnimationSeconds", "AlphaInAnimationCurve",
                 "AlphaHasOutAnimation", "AlphaOutAnimationSeconds", "AlphaOutAnimationCurve");
  f("HasTint", HasTint)("Tint", Tint);
  DescribeTiming(f, TintTiming, "TintHasInAnimation", "TintInAnimationSeconds", "TintInAnimationCurve",
                 "TintHasOutAnimation", "TintOutAnimationSeconds", "TintOutAnimationCurve");
}

void UITransitionState::SetTo(const UITransitionModifier* m) {
  if (!m) return;
  Gradient = m->Gradient;
  Scale = m->Scale;
  ContentAlpha = m->ContentAlpha;
  Position = m->Position;
  Tint = m->Tint;
}

void UITransitionState::ApplyModifier(const UITransitionModifier* m) {
  if (!m) return;
  if (m->HasGradient) Gradient = m->Gradient;
  if (m->HasScale) Scale = m->Scale;
  if (m->HasContentAlpha) ContentAlpha = m->ContentAlpha;
  if (m->HasTint) Tint = AlphaBlend(Tint, m->Tint);
  if (m->HasPosition) Position = m->Position;
}

Color UITransitionState::AlphaBlend(Color b, Color c) {
  float a = c.a + b.a * (1 - c.a);
  if (a <= 0) return {0, 0, 0, 0};  // nothing covers anything: no channel to divide out
  auto mix = [&](float cc, float bc) { return (cc * c.a + bc * b.a * (1 - c.a)) / a; };
  return {mix(c.r, b.r), mix(c.g, b.g), mix(c.b, b.b), a};
}

// ---- controller -----------------------------------------------------------------------------------------------------

void UITransitionController::Describe(Fields& f) {
  f.Required("_defaultModifier", _defaultModifier)("_gradientTarget", _gradientTarget)("_scaleTarget", _scaleTarget);
  f("_alphaTarget", _alphaTarget)("_positionTarget", _positionTarget)("_tintTargets", _tintTargets);
  f.Op("AddMod", &UITransitionController::AddModOp).Op("RemoveMod", &UITransitionController::RemoveModOp);
  f.Op("ApplyModsNow", &UITransitionController::ApplyModsNow);
}

void UITransitionController::OnEnable() { ApplyModsNow(); }

void UITransitionController::ApplyModsNow() {
  RecalculateTargetState();
  JumpToTargetState();
}

bool UITransitionController::IsActive(const UITransitionModifier* m) const {
  return std::any_of(active_.begin(), active_.end(), [&](auto& h) { return h.get() == m; });
}

void UITransitionController::AddMod(UITransitionModifier* m, std::function<void()> done) {
  if (!m || IsActive(m)) return;
  active_.emplace_back(m);
  // Equal priorities keep the order they were added in.
  StableSort(active_, [](auto& a, auto& b) { return a.get() && a->CompareTo(b.get()) < 0; });
  RecalculateTargetState();
  TweenToTargetState(*m, true, std::move(done));
}

void UITransitionController::RemoveMod(UITransitionModifier* m, std::function<void()> done) {
  if (!m || !IsActive(m)) return;
  std::erase_if(active_, [&](auto& h) { return h.get() == m; });
  RecalculateTargetState();
  TweenToTargetState(*m, false, std::move(done));
}

void UITransitionController::RecalculateTargetState() {
  std::erase_if(active_, [](auto& h) { return !h; });
  target_.SetTo(_defaultModifier.get());
  for (auto& m : active_) target_.ApplyModifier(m.get());
}

void UITransitionController::CancelCurrentTween() {
  current_.Kill();
  current_ = Tween();
  done_ = nullptr;  // a transition that does not complete tells no one
}

void UITransitionController::JumpToTargetState() {
  CancelCurrentTween();
  if (auto* g = _gradientTarget.get()) g->ChangeGradient(target_.Gradient, false);
  SetScale(target_.Scale);
  SetAlpha(target_.ContentAlpha);
  SetPosition(target_.Position);
  for (auto& t : _tintTargets)
    if (Graphic* g = t.get()) SetTint(*g, target_.Tint);
}

namespace {
Tween& EaseBy(Tween& t, const Curve& c) { return c.Empty() ? t : t.Ease(c); }
bool SameState(const UITransitionState& a, const UITransitionState& b) {
  return a.Gradient == b.Gradient && a.Scale == b.Scale && a.ContentAlpha == b.ContentAlpha &&
         a.Position == b.Position && a.Tint == b.Tint;
}
}  // namespace

bool UITransitionController::Built::Fits(const UITransitionModifier& m, bool toward, const UITransitionState& to,
                                         const std::vector<Graphic*>& tinted, const Object* scaled,
                                         const CanvasGroup* faded, const Object* moved) const {
  return modifier == &m && in == toward && SameState(target, to) && tints == tinted && scale == scaled &&
         alpha == faded && position == moved;
}

void UITransitionController::TweenToTargetState(const UITransitionModifier& m, bool in, std::function<void()> done) {
  CancelCurrentTween();
  if (auto* g = _gradientTarget.get()) g->ChangeGradient(target_.Gradient, false);
  auto animated = [&](const TransitionTiming& t) { return in ? t.hasIn : t.hasOut; };
  auto seconds = [&](const TransitionTiming& t) { return in ? t.inSeconds : t.outSeconds; };
  auto curve = [&](const TransitionTiming& t) -> const Curve& { return in ? t.inCurve : t.outCurve; };
  // What moves, and what is set at once.
  Object* scaled = _scaleTarget.get();
  CanvasGroup* faded = _alphaTarget.get();
  Object* moved = _positionTarget.get();
  if (!(scaled && animated(m.ScaleTiming))) scaled = nullptr, SetScale(target_.Scale);
  if (!(faded && animated(m.AlphaTiming))) faded = nullptr, SetAlpha(target_.ContentAlpha);
  if (!(moved && animated(m.PositionTiming))) moved = nullptr, SetPosition(target_.Position);
  tinted_.clear();
  for (auto& h : _tintTargets)
    if (Graphic* g = h.get()) {
      if (animated(m.TintTiming))
        tinted_.push_back(g);
      else
        SetTint(*g, target_.Tint);
    }
  done_ = std::move(done);

  // A transition to a state it has moved to before, on the same targets, is played again as it was built: its
  // tweens read their start values anew.
  for (Built& b : built_)
    if (b.Fits(m, in, target_, tinted_, scaled, faded, moved) && b.sequence.Restart()) {
      current_ = b.sequence;
      return;
    }

  auto& tw = TweenSystem::Get();
  Tween seq = tw.Sequence(this);
  auto place = [&](const TransitionTiming& timing, Tween t) { seq.Insert(0, EaseBy(t, curve(timing))); };
  if (Object* o = scaled)
    place(m.ScaleTiming, tw.To<float>(
                             this, [o] { return o->transform().scale.x; }, [this](float s) { SetScale(s); },
                             target_.Scale, seconds(m.ScaleTiming)));
  if (CanvasGroup* g = faded)
    place(m.AlphaTiming, tw.To<float>(
                             this, [g] { return g->alpha; }, [this](float a) { SetAlpha(a); }, target_.ContentAlpha,
                             seconds(m.AlphaTiming)));
  if (Object* o = moved)
    place(m.PositionTiming, tw.To<Vec2>(
                                this, [o] { return Vec2{o->transform().position.x, o->transform().position.y}; },
                                [this](Vec2 p) { SetPosition(p); }, target_.Position, seconds(m.PositionTiming)));
  for (Graphic* g : tinted_) {
    Handle<Graphic> gh(g);
    place(m.TintTiming, tw.To<Color>(
                            this, [gh] { return gh ? gh->color : Color{}; },
                            [this, gh](Color c) {
                              if (Graphic* p = gh.get()) SetTint(*p, c);
                            },
                            target_.Tint, seconds(m.TintTiming)));
  }
  seq.OnComplete([this] {
    std::function<void()> done = std::move(done_);
    done_ = nullptr;
    if (done) done();
  });
  // The few transitions a controller makes (a modal's in and out, a button's pressed and released) are kept; past
  // that the oldest goes.
  if (built_.size() >= kKeptTransitions) {
    built_.front().sequence.Keep(false);
    built_.erase(built_.begin());
  }
  built_.push_back({&m, in, target_, tinted_, scaled, faded, moved, seq.Keep()});
  current_ = seq;
}

void UITransitionController::SetScale(float s) {
  if (Object* o = _scaleTarget.get()) o->EditTransform().scale = {s, s, s};
}
void UITransitionController::SetAlpha(float a) {
  if (CanvasGroup* g = _alphaTarget.get()) g->SetAlpha(a);
}
void UITransitionController::SetPosition(Vec2 p) {
  if (Object* o = _positionTarget.get()) {
    auto& t = o->EditTransform();
    t.position.x = p.x;
    t.position.y = p.y;
  }
}
void UITransitionController::SetTint(Graphic& g, Color c) { g.SetColor(c); }

void PointerHitTester::Apply(bool on) {
  if (Canvas* c = object().Get<Canvas>()) c->raycast = on;
}

void BlurBackdrop::Draw(DrawContext& ctx) {
  if (ctx.alpha <= 0) return;
  ctx.list.BeginLayer(std::max(blur * ctx.scale, 0.f));
  QuadCmd q;
  q.rect = ctx.pixels;
  q.color = color;
  ctx.list.Quad(q);
  ctx.list.EndLayer(ctx.alpha);
}

// ---- modal stack ----------------------------------------------------------------------------------------------------

namespace {
/// The modal stack and the main canvas of the running game; a new runtime starts with neither.
struct ModalStack : RuntimeService {
  std::vector<Handle<Canvas>> canvases;
  Handle<CanvasGroup> mainCanvas;
};
ModalStack& Modals() {
  static ModalStack outside;  // for code that runs without a runtime
  return Runtime::HasCurrent() ? Runtime::Current().Service<ModalStack>() : outside;
}
/// The stack without the canvases destroyed meanwhile.
std::vector<Handle<Canvas>>& Pruned() {
  auto& canvases = Modals().canvases;
  std::erase_if(canvases, [](auto& h) { return !h; });
  return canvases;
}
}  // namespace

bool CanvasUpdater::Contains(Canvas* c) {
  auto& canvases = Pruned();
  return c && std::any_of(canvases.begin(), canvases.end(), [&](auto& h) { return h.get() == c; });
}

std::vector<Canvas*> CanvasUpdater::Stack() {
  std::vector<Canvas*> out;
  for (auto& h : Pruned()) out.push_back(h.get());
  return out;
}

CanvasGroup* CanvasUpdater::CurrentMainCanvas() { return Modals().mainCanvas.get(); }

void CanvasUpdater::MakeCanvasVisible(Canvas* c, bool visible) {
  if (c) c->SetEnabled(visible);
}

void CanvasUpdater::PushCanvas(Canvas* c) {
  if (!c || Contains(c)) return;
  Modals().canvases.emplace_back(c);
  MakeCanvasVisible(c, true);
}

namespace {
/// A modal over a blurred backdrop lets what lies below show through.
bool ShowsWhatIsBelow(const Canvas& c) { return c.object().GetInChildren<BlurBackdrop>() != nullptr; }
/// A blurred modal tagged "KeepsBelowDrawn" (an alert over a modal) that draws above the modal below leaves it
/// switched on, to show behind its dimmer and to come back to. One that would draw under it still switches it off.
bool KeepsBelowDrawn(const Canvas& c, const Canvas& below) {
  return c.object().HasTag("KeepsBelowDrawn") && ShowsWhatIsBelow(c) && c.order > below.order;
}
}  // namespace

void CanvasUpdater::CanvasTransitionInDone(Canvas* c) {
  if (!Contains(c)) return;
  auto& canvases = Modals().canvases;
  if (canvases.size() >= 2) {
    Canvas* below = canvases[canvases.size() - 2].get();
    if (below && !KeepsBelowDrawn(*c, *below)) MakeCanvasVisible(below, false);
  }
  // A blurred backdrop blurs the main UI below it (with the main UI switched off, that would be the bare window);
  // an opaque modal hides it.
  if (ShowsWhatIsBelow(*c))
    CheckMainCanvas(1);
  else if (canvases.size() < 2)
    CheckMainCanvas(0);
}

void CanvasUpdater::ReleaseLastCanvas(Canvas* c) {
  if (!Contains(c)) return;
  auto& canvases = Modals().canvases;
  if (canvases.size() > 1)
    MakeCanvasVisible(canvases[canvases.size() - 2].get(), true);
  else
    CheckMainCanvas(1);
  std::erase_if(canvases, [&](auto& h) { return h.get() == c; });
}

namespace {
Object* FindTagged(Object& o, std::string_view tag) {
  if (o.HasTag(tag) && !o.PendingDestroy()) return &o;
  for (auto& c : o.Children())
    if (Object* f = FindTagged(*c, tag)) return f;
  return nullptr;
}
}  // namespace

void CanvasUpdater::CheckMainCanvas(float alpha) {
  if (!Runtime::HasCurrent()) return;
  for (auto& scene : Runtime::Current().Scenes()) {
    Object* o = FindTagged(scene->Root(), "UIMainCanvas");
    if (!o) continue;
    Handle<CanvasGroup>& main = Modals().mainCanvas;
    main = Handle<CanvasGroup>(o->Get<CanvasGroup>());
    if (CanvasGroup* g = main.get()) g->SetAlpha(alpha);
    return;
  }
}

void CanvasUpdater::CloseAllModals() {
  // Each hide takes its canvas off the stack at once; walking a copy from the top reaches every one.
  std::vector<Handle<Canvas>> copy = Modals().canvases;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    Canvas* c = it->get();
    if (!c) continue;
    if (auto* modal = c->object().Get<ModalTransition>())
      modal->PlayOut();
    else
      ReleaseLastCanvas(c);
  }
}

// ---- modals ---------------------------------------------------------------------------------------------------------

void ModalTransition::Describe(Fields& f) {
  f("_transitionInStyle", _transitionInStyle)("_uiTransitionController", _uiTransitionController);
  f("_additionalTransitionInStyle", _additionalTransitionInStyle);
  f("_uiTransitionControllerAdditional", _uiTransitionControllerAdditional);
  f("_onTransitionIn", _onTransitionIn)("_onTransitionOut", _onTransitionOut);
  f.Op("PlayIn", &ModalTransition::PlayIn).Op("PlayOut", &ModalTransition::PlayOut);
  f.Op("PlayInIgnoreCanvasOptimization", &ModalTransition::PlayInIgnoreCanvasOptimization);
  f.Op("PlayOutIgnoreCanvasOptimization", &ModalTransition::PlayOutIgnoreCanvasOptimization);
}

void ModalTransition::OnCreate() {
  if (!_canvas) _canvas = Handle<Canvas>(object().Get<Canvas>());
  if (!_raycaster) _raycaster = Handle<PointerHitTester>(object().Get<PointerHitTester>());
  if (!_scrollRect) _scrollRect = Handle<ScrollView>(object().GetInChildren<ScrollView>(true));
  SetHitTesting(false);  // a hidden modal catches no taps
}

UITransitionController* ModalTransition::Controller() {
  if (!_uiTransitionController)
    _uiTransitionController = Handle<UITransitionController>(object().Get<UITransitionController>());
  return _uiTransitionController.get();
}

void ModalTransition::SetHitTesting(bool on) {
  if (PointerHitTester* r = _raycaster.get()) r->SetEnabled(on);
}

void ModalTransition::PlayIn() {
  ++shows_;
  CanvasUpdater::PushCanvas(_canvas.get());
  SetHitTesting(true);
  steps_ = ShowSteps(++generation_);
}

Task<void> ModalTransition::ShowSteps(uint64_t generation) {
  co_await wait::EndOfFrame{};
  co_await wait::EndOfFrame{};
  if (generation != generation_) co_return;
  // A hide that completed during the wait switched these off; the modal is about to show.
  if (Canvas* c = _canvas.get()) c->SetEnabled(true);
  SetHitTesting(true);
  PlayInIgnoreCanvasOptimization();
  co_await wait::EndOfFrame{};
  co_await wait::EndOfFrame{};
  if (generation != generation_) co_return;
  if (ScrollView* s = _scrollRect.get()) s->SetVerticalPosition(1);
}

void ModalTransition::PlayOut() {
  if (_canvas) CanvasUpdater::ReleaseLastCanvas(_canvas.get());
  // A closing modal takes no more taps: what comes in below it while it fades (the next alert, the screen) gets
  // them. A PlayIn during the fade takes them again.
  SetHitTesting(false);
  steps_ = HideSteps(++generation_);
}

Task<void> ModalTransition::HideSteps(uint64_t generation) {
  co_await wait::EndOfFrame{};
  if (generation != generation_) co_return;
  if (isHidden) {
    // The show never happened (or it was cancelled by this hide): nothing to animate, but nothing may stay up.
    SetHitTesting(false);
    if (Canvas* c = _canvas.get()) c->SetEnabled(false);
    co_return;
  }
  PlayOutIgnoreCanvasOptimization();
}

void ModalTransition::PlayInIgnoreCanvasOptimization() {
  if (!isHidden) return;
  isHidden = false;
  ++shows_;
  // What the end of a hide switched off is on again, and taps are taken from this frame on: an overlay shown this
  // way (the loading overlay over a blocking request) shows after a hide, and holds the taps behind it at once.
  if (Canvas* c = _canvas.get()) c->SetEnabled(true);
  SetHitTesting(true);
  Handle<ModalTransition> self(this);
  auto done = [self] {
    ModalTransition* m = self.get();
    if (!m) return;
    m->_onTransitionIn.Invoke();
    CanvasUpdater::CanvasTransitionInDone(m->_canvas.get());
  };
  if (UITransitionController* c = Controller())
    c->AddMod(_transitionInStyle.get(), done);
  else
    done();
  if (_additionalTransitionInStyle && _uiTransitionControllerAdditional)
    _uiTransitionControllerAdditional->AddMod(_additionalTransitionInStyle.get());
}

void ModalTransition::PlayOutIgnoreCanvasOptimization() {
  if (isHidden) return;
  isHidden = true;
  // As a closing modal of the stack, it takes no more taps while it fades: what lies below has them back.
  SetHitTesting(false);
  Handle<ModalTransition> self(this);
  // A modal shown again while it fades out stays shown: the fade's end is then no longer its close.
  auto done = [self, shows = shows_] {
    ModalTransition* m = self.get();
    if (!m || m->shows_ != shows) return;
    m->SetHitTesting(false);
    if (Canvas* c = m->_canvas.get()) c->SetEnabled(false);
    m->_onTransitionOut.Invoke();
  };
  if (UITransitionController* c = Controller())
    c->RemoveMod(_transitionInStyle.get(), done);
  else
    done();
  if (_additionalTransitionInStyle && _uiTransitionControllerAdditional)
    _uiTransitionControllerAdditional->RemoveMod(_additionalTransitionInStyle.get());
}

// ---- toasts ---------------------------------------------------------------------------------------------------------

void ToastTransition::Describe(Fields& f) {
  f.Required("_overlay", _overlay).Required("_toast", _toast).Required("_toastCanvasGroup", _toastCanvasGroup);
  f("_animationCurve", _animationCurve)("_positionX", _positionX)("_overlayOpacity", _overlayOpacity);
  f("_overlayFadeTime", _overlayFadeTime)("_toastMoveTime", _toastMoveTime)("_toastFadeTime", _toastFadeTime);
  f("_animationDelayTime", _animationDelayTime)("_onTransitionOut", _onTransitionOut);
  f.Op("PlayIn", &ToastTransition::PlayIn).Op("PlayOut", &ToastTransition::PlayOut);
}

Tween ToastTransition::Eased(Tween t) const {
  if (!_animationCurve.Empty()) t.Ease(_animationCurve);
  return t;
}

void ToastTransition::SetToastX(float x) {
  if (Object* o = _toast.get()) o->EditTransform().position.x = x;
}

void ToastTransition::SetOverlayAlpha(float a) {
  if (Image* i = _overlay.get()) i->SetColor({i->color.r, i->color.g, i->color.b, a});
}

void ToastTransition::PlayIn() {
  auto& tw = TweenSystem::Get();
  SetToastX(-_positionX);
  if (Object* o = _toast.get()) o->EditTransform().position.y = 0;
  auto overlayAlpha = [this] { return _overlay->color.a; };
  auto toastX = [this] { return _toast->transform().position.x; };
  auto toastAlpha = [this] { return _toastCanvasGroup->alpha; };
  Eased(tw.To<float>(this, overlayAlpha, [this](float a) { SetOverlayAlpha(a); }, _overlayOpacity, _overlayFadeTime));
  Eased(tw.To<float>(this, toastX, [this](float x) { SetToastX(x); }, 0.f, _toastMoveTime)).Delay(_animationDelayTime);
  Eased(tw.To<float>(
            this, toastAlpha, [this](float a) { _toastCanvasGroup->SetAlpha(a); }, 1.f, _toastFadeTime))
      .Delay(_animationDelayTime);
}

void ToastTransition::PlayOut() {
  auto& tw = TweenSystem::Get();
  auto overlayAlpha = [this] { return _overlay->color.a; };
  auto toastX = [this] { return _toast->transform().position.x; };
  auto toastAlpha = [this] { return _toastCanvasGroup->alpha; };
  Eased(tw.To<float>(this, toastX, [this](float x) { SetToastX(x); }, _positionX, _toastMoveTime));
  Eased(tw.To<float>(this, toastAlpha, [this](float a) { _toastCanvasGroup->SetAlpha(a); }, 0.f, _toastFadeTime));
  Eased(tw.To<float>(
            this, overlayAlpha, [this](float a) { SetOverlayAlpha(a); }, 0.f, _overlayFadeTime))
      .Delay(_animationDelayTime)
      .OnComplete([this] { _onTransitionOut.Invoke(); });
}

TOLVA_ASSET(UITransitionModifier);
TOLVA_COMPONENT(UITransitionController);
TOLVA_COMPONENT(PointerHitTester);
TOLVA_COMPONENT(BlurBackdrop);
TOLVA_COMPONENT(ModalTransition);
TOLVA_COMPONENT(ToastTransition);

}  // namespace tolva
