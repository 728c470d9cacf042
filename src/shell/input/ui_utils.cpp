/*
 * Shows ripples at taps, picks palette colours, edits transforms and drives two widgets that
 * follow an image's fill. The input module builds its ripple pool when created, observes input
 * while enabled, and on a press moves the first free ripple to the spot and spawns it. Alpha is
 * the pool's only record of use: `Spawn` sets it to 1, and the fade to 0 makes the ripple free
 * again. The two widgets poll the fill on each update while enabled and write only what has
 * changed.
 */
#include "shell/input/ui_utils.h"

#include <cmath>

#include "engine/anim/tween.h"
#include "engine/content/library.h"
#include "engine/ui/ui_system.h"

namespace tolva {

// ---- ripples --------------------------------------------------------------------------------------------------------

void TapFeedbackAnimation::Fetch() {
  // Only unset handles are filled, so `Start` and `Spawn` can both call this in either order.
  if (!rect) rect = Handle<Object>(&object());
  // Without a `CanvasGroup` the handle stays empty and `Free()` is false, so the pool never picks
  // this ripple.
  if (!canvas) canvas = Handle<CanvasGroup>(object().Get<CanvasGroup>());
}

void TapFeedbackAnimation::Start() {
  Fetch();
  if (canvas) canvas->SetAlpha(0);
  auto& t = object().EditTransform();
  t.scale = {1, 1, 1};
  t.position = {0, 0, 0};
}

void TapFeedbackAnimation::Spawn() {
  Fetch();
  // The ripple begins at 80% size and full alpha; this base version does not fade it, so a derived
  // class has to bring the alpha back to 0.
  object().EditTransform().scale = {0.8f, 0.8f, 1};
  if (canvas) canvas->SetAlpha(1);
}

void TapFeedbackAnimationNothing::Spawn() {
  TapFeedbackAnimation::Spawn();
  auto& tweens = TweenSystem::Get();
  Object* o = &object();
  // The fade holds a handle and tests it at each step, because the group may be gone before the
  // tween ends.
  Handle<CanvasGroup> g = canvas;
  Tween grow = tweens.To<Vec3>(
      this, [o] { return o->transform().scale; }, [o](Vec3 s) { o->EditTransform().scale = s; }, Vec3{1, 1, 1}, 0.5f);
  Tween fade = tweens.To<float>(
      this, [g] { return g ? g->alpha : 0.f; },
      [g](float a) {
        if (g) g->SetAlpha(a);
      },
      0.f, 0.5f);
  // `Join` runs the fade alongside the growth, so the ripple is free again after 0.5 seconds
  // rather than 1.
  tweens.Sequence(this).Append(std::move(grow)).Join(std::move(fade));
}

void ArdentInputModule::OnCreate() {
  nothingAnimations.clear();
  Object* tmpl = NothingClickedTemplate.get();
  if (!tmpl) return;
  // The template itself is the first ripple, so a pool of eleven needs ten clones. With neither a
  // canvas nor a parent to hold clones, the template is the whole pool.
  nothingAnimations.emplace_back(tmpl->Get<TapFeedbackAnimation>());
  Object* parent = canvasRect ? canvasRect.get() : tmpl->Parent();
  for (int i = 1; i < kPoolSize && parent; ++i)
    nothingAnimations.emplace_back(ContentLibrary::Clone(*tmpl, *parent, -1).Get<TapFeedbackAnimation>());
}

void ArdentInputModule::OnEnable() {
  // The observer captures `this`, so `OnDisable` must remove it; an id of 0 means that none is
  // registered.
  observer_ = UiSystem::Get().ObserveInput([this](const InputEvent& e) { Observe(e); });
}

void ArdentInputModule::OnDisable() {
  if (observer_) UiSystem::Get().StopObservingInput(observer_);
  observer_ = 0;
}

ArdentInputModule::PointerEventData& ArdentInputModule::GetPointerEventData(int pointerId) {
  auto [it, made] = pointers_.try_emplace(pointerId);
  // Entries stay in the map after a release, and map references remain valid while other pointers
  // are added.
  if (made) it->second.pointerId = pointerId;
  return it->second;
}

void ArdentInputModule::Observe(const InputEvent& e) {
  using T = InputEvent::Type;
  if (e.type != T::PointerDown && e.type != T::PointerUp && e.type != T::PointerMove) return;
  auto& data = GetPointerEventData(e.pointer);
  data.position = e.pos;
  if (e.type == T::PointerUp) data.pressed = false;
  if (e.type != T::PointerDown) return;
  data.pressed = true;
  // Positive ids count as fingers and the others as the mouse. While pointer 1 is pressed, a press
  // of pointer 0 spawns nothing, but one of pointer 2 does.
  bool touch = e.pointer > 0;
  bool anyTouch = std::ranges::any_of(pointers_, [](auto& p) { return p.first > 0 && p.second.pressed; });
  // The mouse spawns only while no finger is on the screen.
  if (touch || !anyTouch) SpawnAt(e.pos);
}

void ArdentInputModule::SpawnAt(Vec2 pixel) {
  Object* canvas = canvasRect.get();
  if (!canvas) return;
  Vec2 units = UiSystem::Get().ToUnits(pixel);
  Rect r = canvas->WorldRect();
  // The position is an offset from the canvas's centre: on a canvas starting at 0 and 400 units
  // wide, a tap at 300 gives x = 100.
  Vec3 local{units.x - (r.x + r.w / 2), units.y - (r.y + r.h / 2), 0};
  for (auto& h : nothingAnimations) {
    TapFeedbackAnimation* ripple = h.get();
    if (!ripple || !ripple->Free()) continue;
    ripple->object().EditTransform().position = local;
    ripple->Spawn();
    return;
  }
}

// ---- the palette ----------------------------------------------------------------------------------------------------

Color ColorUtils::ColorFromRarity(proto::Rarity rarity) {
  switch (rarity) {
    case proto::RARITY_PRO: return ProPlayerColor;
    case proto::RARITY_STAR: return StarPlayerColor;
    case proto::RARITY_LEGEND: return LegendPlayerColor;
    // Any rarity not listed above falls back to the common colour.
    default: return CommonPlayerColor;
  }
}

Color ColorUtils::ColorFromMatchType(const model::MatchType* type) {
  using MT = model::MatchType;
  // Kinds are compared by address, so the pointer must be to one of the `MatchType` constants; an
  // equal copy would get `NoMatchColor`.
  if (type == &MT::DEBUG) return NoMatchColor;
  if (type == &MT::SCRIM) return ScrimColor;
  if (type == &MT::SEASON_GROUP || type == &MT::SHOW || type == &MT::SEASON_PLAYOFF) return LeagueColor;
  return NoMatchColor;
}

// ---- transforms -----------------------------------------------------------------------------------------------------

Object& TransformEx::DestroyChildren(Object& o) {
  // Destruction waits for the frame's end, so the list does not change under the walk.
  for (auto& child : o.Children()) child->Destroy();
  return o;
}
void TransformEx::SetLocalX(Object& o, float x) { o.EditTransform().position.x = x; }
void TransformEx::SetLocalY(Object& o, float y) { o.EditTransform().position.y = y; }
void TransformEx::SetLocalZ(Object& o, float z) { o.EditTransform().position.z = z; }

namespace {

/// A ring of progress whose moving end is capped by a small circle.
class RadialProgressRoundedEdge : public Component {
 public:
  void Describe(Fields& f) override {
    f("fill", fill)("fillRect", fillRect)("size", size)("inner", inner)("smallerCircle", smallerCircle);
  }
  void OnEnable() override { WantUpdates(true); }
  void OnDisable() override { WantUpdates(false); }
  void Update(float) override {
    Object* cap = smallerCircle.get();
    Image* ring = fill.get();
    if (!cap || !ring) return;
    // The inner object is smaller than the ring by `size`, which leaves a band of `size / 2` on
    // each side; the cap's diameter matches that band.
    Set(*cap, [&](Transform& t) { t.sizeDelta = {size * 0.5f, size * 0.5f}; });
    Rect ringRect = fillRect ? fillRect->WorldRect() : ring->object().WorldRect();
    float innerWidth = ringRect.w - size;
    if (Object* in = inner.get()) Set(*in, [&](Transform& t) { t.sizeDelta = {ringRect.w - size, ringRect.h - size}; });
    float angle = ring->fillAmount * 6.28f;
    // This is the middle of the band, less one unit. For a ring 100 wide and a `size` of 20, the
    // inner width is 80 and r = 40 + 5 - 1 = 44.
    float r = innerWidth * 0.5f + size * 0.25f - 1;
    // Sine drives x and cosine y, so a fill of 0 puts the cap at (0, r) and a fill of 0.25 very
    // near (r, 0).
    Set(*cap, [&](Transform& t) { t.position = {std::sin(angle) * r, std::cos(angle) * r, 0}; });
  }
  Handle<Image> fill;
  Handle<Object> fillRect;
  float size = 0;
  Handle<Object> inner, smallerCircle;

 private:
  /// Writes only a change, so that a still ring costs no layout.
  template <class F>
  static void Set(Object& o, F&& edit) {
    // The edit is tried on a copy first and runs again on the real transform if something differs,
    // so it must give the same result twice. Only size and x/y position are compared; an edit to
    // other fields alone would not be written.
    Transform t = o.transform();
    edit(t);
    if (t.sizeDelta.x != o.transform().sizeDelta.x || t.sizeDelta.y != o.transform().sizeDelta.y ||
        t.position.x != o.transform().position.x || t.position.y != o.transform().position.y)
      edit(o.EditTransform());
  }
};

/// Colours its fill image by band: low, mid (both boundaries included) or high.
class SliderColorChange : public Component {
 public:
  void Describe(Fields& f) override {
    f("low", low)("mid", mid)("high", high)("lowBoundary", lowBoundary)("highBoundary", highBoundary);
  }
  void OnCreate() override { slider = Handle<Image>(object().Get<Image>()); }
  void OnEnable() override { WantUpdates(true); }
  void OnDisable() override { WantUpdates(false); }
  void Update(float) override {
    Image* img = slider.get();
    if (!img) return;
    float v = img->fillAmount;
    // With the default boundaries, 0.19 is low, 0.2 and 0.6 are mid, and 0.61 is high.
    Color want = v < lowBoundary ? low : v <= highBoundary ? mid : high;
    if (!(img->color == want)) img->SetColor(want);
  }
  Color low = Rgb(255, 0, 59), mid = Rgb(216, 255, 0), high = Rgb(0, 255, 69);
  float lowBoundary = 0.2f, highBoundary = 0.6f;
  Handle<Image> slider;
};

}  // namespace

TOLVA_COMPONENT(TapFeedbackAnimation);
TOLVA_COMPONENT(TapFeedbackAnimationNothing);
TOLVA_COMPONENT(ArdentInputModule);
TOLVA_COMPONENT(RadialProgressRoundedEdge);
TOLVA_COMPONENT(SliderColorChange);

}  // namespace tolva
