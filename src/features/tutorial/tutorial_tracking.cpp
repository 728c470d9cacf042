/*
 * Keeps tutorial overlays lying over the interface elements they explain, even as these move, and
 * finds those elements by name, by child position or by a player's role. The trackers settle on a
 * target and pass it to `LayOver`, which writes the element's transform once and afterwards
 * prefers cheap shifts as long as the size holds. A search repeats each frame until its target is
 * laid out, and a click asked for in the meantime waits for it. The rest dims, pulses or masks
 * around the targets and fits the tutorial's cameras to the screen.
 */
#include "features/tutorial/tutorial_tracking.h"

#include <charconv>

#include "engine/anim/tween.h"
#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace tolva {

void UITrackingTutorialElement::Describe(Fields& f) {
  f("TargetObject", TargetObject)("FeatheringPadding", FeatheringPadding);
}

// Puts `element` over `target`, grown by `pad` on every side, in coordinates of the element's
// parent. With a target at (100, 50) sized 40 by 20, a parent at (10, 10) and a pad of 5, the
// place is (85, 35) and the size 50 by 30. `place` carries what one call must know of the last, so
// each element needs its own.
void LayOver(Object& element, const Object& target, float pad, TrackedPlace& place) {
  // Following the target's translations, with nothing laid out since the last look and a drawing that reads where
  // it lies: the target can only have moved by them, which moved the element along.
  if (!place.ui) place.ui = &UiSystem::Get();
  const uint64_t arranged = place.ui->ArrangedCount();
  if (place.arranged == arranged && element.TranslationLead() == &target && place.DrawnLive()) return;
  place.arranged = arranged;
  Object* parent = element.Parent();
  if (!parent) return;
  const Rect t = target.WorldRect();
  const Rect p = parent->WorldRect();
  const Vec3 position{t.x - p.x - pad, t.y - p.y - pad, 0};
  const Vec2 size{t.w + 2 * pad, t.h + 2 * pad};
  const Transform& now = element.transform();
  // Where the element stands beyond its transform: its shift, and what it moved with the target since.
  const Vec2 led = element.MovedWithLead();
  // Where the element really is, relative to its transform: moves made as shifts never reach
  // `position`, so they are summed here before a new one is worked out.
  const Vec2 stands{place.shift.x + led.x, place.shift.y + led.y};
  // Shifting is enough only when the transform already has the form written at the end of this
  // function and the size is unchanged. A first call or a resized target therefore falls through
  // to the full write.
  if (now.anchorMin == Vec2{0, 0} && now.anchorMax == Vec2{0, 0} && now.pivot == Vec2{0, 0} && now.sizeDelta == size &&
      now.position.z == position.z) {
    const Vec2 shift{position.x - now.position.x, position.y - now.position.y};
    // The holder is asked for once, not found among the parent's components at each move.
    TrackedPlaces* holder = place.holder.get();
    // The kept holder counts only while it sits on the present parent; after a move to another
    // parent it is looked up anew.
    if (!holder || &holder->object() != parent) place.holder = holder = parent->Get<TrackedPlaces>();
    if (holder && holder->Enabled()) {
      Vec2 by{shift.x - stands.x, shift.y - stands.y};
      // `shift` is the whole offset from the transform, `by` only what is still lacking. If the
      // transform has x 80, the wanted x is 85 and the element stands 3 beyond its transform,
      // `shift` is 5 and `by` is 2.
      place.shift = shift;
      // What it and the cover about it drew read where it lies: it follows the target's translations, and a move
      // of its own leaves the list as it stands.
      if (place.DrawnLive() && element.ChildCount() == 0) {
        element.FollowTranslationsOf(const_cast<Object*>(&target));
        if (by.x != 0 || by.y != 0) {
          element.Translate(by);
          Runtime::Current().repaintDirty = true;
        }
        return;
      }
      // A drawing that no longer reads where the element lies has not seen what it moved with the target: those
      // moves are taken back and made again as a shift, which the next build draws.
      if (element.TranslationLead()) {
        element.FollowTranslationsOf(nullptr);
        // With an old shift of 3, 2 moved along with the target and a wanted shift of 10, `by` was
        // 5. Taking the 2 back makes it 7, which is exactly the new shift less the old.
        element.Translate({-led.x, -led.y});
        by = {by.x + led.x, by.y + led.y};
      }
      if (by.x == 0 && by.y == 0) return;
      ShiftSubtree(element, by);
      Runtime::Current().drawDirty = true;
      return;
    }
  }
  // From here the transform itself takes the place, so following ends first and the shift is set
  // to zero last; a leftover of either would be counted twice at the next call.
  element.FollowTranslationsOf(nullptr);
  if (!parent->Get<TrackedPlaces>()) {
    parent->Add<TrackedPlaces>();
    parent->MarkLayoutDirty();
  }
  Transform& edit = element.EditTransform();
  edit.anchorMin = edit.anchorMax = edit.pivot = {0, 0};
  edit.position = position;
  edit.sizeDelta = size;
  place.shift = {};
}

// The target is resolved once and then kept; while it can't be resolved, each call tries again and
// the element stays where it is.
void UITrackingTutorialElement::Track() {
  if (!targetRect) {
    if (Object* o = TargetObject.Resolve()) targetRect = o;
  }
  if (Object* target = targetRect.get()) LayOver(object(), *target, FeatheringPadding, *this);
}

void UITrackingTutorialElementDB::Describe(Fields& f) { f("Target", Target)("FeatheringPadding", FeatheringPadding); }

// The target is read from the variable at every call, so the element changes over as soon as the
// value does. An empty value leaves it at its last place.
void UITrackingTutorialElementDB::Track() {
  Handle<Object> target = Target.Value();
  if (!target) return;
  lastKnownTarget = target;
  LayOver(object(), *target, FeatheringPadding, *this);
}

void UITrackingTutorialDynamicTargetFromRectTransform::Describe(Fields& f) {
  f("_rectTransformRef", _rectTransformRef).Required("_uiDynamic", _uiDynamic);
}

// Only a value that is set is passed on: clearing the variable leaves the tracker with the target
// it had.
void UITrackingTutorialDynamicTargetFromRectTransform::OnValueChanged() {
  if (Handle<Object> rect = _rectTransformRef.Value()) _uiDynamic->SetTarget(rect.get());
}

// `index` counts from 1, as content writes it; 0, a negative number or one past the last child
// gives null.
Object* NthChild(Object& parent, int index) {
  if (index < 1 || static_cast<size_t>(index) > parent.ChildCount()) return nullptr;
  return &parent.Child(static_cast<size_t>(index - 1));
}

// Each number picks a child of the object reached so far: {2, 1} is the first child of the second
// child. An empty path gives `parent` itself, and a missing step gives null.
Object* AlongPath(Object& parent, const std::vector<int>& path) {
  Object* at = &parent;
  for (int n : path)
    if (!(at = NthChild(*at, n))) return nullptr;
  return at;
}

// Reads numbers from 1 up, parted by commas, with spaces allowed around them: "2, 1" gives {2, 1}.
// An empty part as in "1,,2", a zero or any other character makes the whole text invalid, while an
// empty text is a valid, empty path.
std::optional<std::vector<int>> ParsePath(const std::string& text) {
  std::vector<int> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = text.find(',', i);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    while (last > i && text[last - 1] == ' ') --last;
    int n = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + last, n);
    // The number must fill its part to the end, otherwise "2x" would pass as 2.
    if (ec != std::errc() || ptr != text.data() + last || n < 1) return std::nullopt;
    out.push_back(n);
    i = end + 1;
  }
  return out;
}

namespace {

// Null when the target can't be resolved, carries no `PlayerSceneVariable`, or its variable holds
// no player.
model::Ptr<model::Player> PlayerOf(TutorialTarget& target) {
  Object* o = target.Resolve();
  auto* view = o ? o->Get<PlayerSceneVariable>() : nullptr;
  return view ? view->Value() : nullptr;
}

}  // namespace

void ActivePlayerRoleSlotFromRole::Describe(Fields& f) {
  f("_reservePlayerReference", _reservePlayerReference)("_activePlayersReferences", _activePlayersReferences);
  f("_activePlayerRoleIconsReferences", _activePlayerRoleIconsReferences);
}

Sources ActivePlayerRoleSlotFromRole::EventSources() {
  Object* o = _reservePlayerReference.Resolve();
  auto* view = o ? o->Get<PlayerSceneVariable>() : nullptr;
  if (!view) return {};
  return {view};
}

// Finds the icon of the active player who holds the role the reserve is proficient in. The slots
// and the icons are parallel lists: a match in the third slot gives the third icon. The result is
// empty when nobody holds the role or the icon list is too short.
ActivePlayerRoleSlotFromRole::Val ActivePlayerRoleSlotFromRole::Compute() {
  auto reserve = PlayerOf(_reservePlayerReference);
  if (!reserve || _activePlayersReferences.empty() || _activePlayerRoleIconsReferences.empty()) return {};
  const proto::Role role = reserve->GetProficiencyRole();
  model::Ptr<model::Player> taken;
  for (auto& slot : _activePlayersReferences) {
    auto p = PlayerOf(slot);
    // Unspecified roles are ruled out first, or a reserve without a role would match an active
    // player without one.
    if (p && p->GetCurrentRole() != proto::ROLE_UNSPECIFIED && p->GetCurrentRole() == role) {
      taken = p;
      break;
    }
  }
  if (!taken) return {};
  for (size_t i = 0; i < _activePlayersReferences.size(); ++i) {
    auto p = PlayerOf(_activePlayersReferences[i]);
    if (!p || p->playerId != taken->playerId) continue;
    if (i >= _activePlayerRoleIconsReferences.size()) return {};
    Object* icon = _activePlayerRoleIconsReferences[i].Resolve();
    return icon ? Handle<Object>(icon) : Handle<Object>{};
  }
  return {};
}

void UITrackingTutorialDynamic::Describe(Fields& f) {
  UITrackingTutorialElement::Describe(f);
  f("selectionMode", selectionMode)("itemIndex", itemIndex)("_pathIndices", _pathIndices);
  f("parentObject", parentObject)("hideUntilPositioned", hideUntilPositioned, true)("waitFames", waitFames, 3);
  f.Op("ClickButton", &UITrackingTutorialDynamic::ClickButton);
}

// A search starts only when a parent is named and no target is set yet; a target given beforehand
// is used as it is.
void UITrackingTutorialDynamic::OnEnable() {
  WantUpdates(true);
  if (parentObject.id.empty() || targetRect) return;
  if (hideUntilPositioned)
    for (auto& c : object().Children()) c->SetActive(false);
  searching_ = Search();
}

// Null means the target isn't there yet and may be asked for again; an exception means the
// content's index or path can never lead to one.
Object* UITrackingTutorialDynamic::FindTarget() {
  Object* parent = parentObject.Resolve();
  if (!parent) return nullptr;
  if (selectionMode == SelectionMode::DirectChild) {
    if (itemIndex < 1) throw std::invalid_argument("itemIndex must be 1 or greater");
    return NthChild(*parent, itemIndex);
  }
  auto path = ParsePath(_pathIndices);
  if (!path) throw std::invalid_argument("Invalid path " + _pathIndices);
  return AlongPath(*parent, *path);
}

// Waits `waitFames` frames, then looks once a frame. A target set from elsewhere ends the loop
// too. The hidden children come back one frame after the element was placed, and all of them are
// activated, whatever their state was before.
Task<void> UITrackingTutorialDynamic::Search() {
  co_await wait::Frames(waitFames);
  while (!targetRect) {
    Object* found = FindTarget();
    // A layout not built yet has no width: the search goes on until it has one.
    if (found && found->ActiveInHierarchy() && found->WorldRect().w > 0) {
      targetRect = found;
      break;
    }
    co_await wait::EndOfFrame{};
  }
  Track();
  if (hideUntilPositioned) {
    co_await wait::NextFrame{};
    for (auto& c : object().Children()) c->SetActive(true);
  }
}

void UITrackingTutorialDynamic::ClickButton() {
  if (isClickInProgress_) {
    log::Warn("Click already in progress, ignoring additional clicks.");
    return;
  }
  DelayedClick();
}

Task<void> UITrackingTutorialDynamic::DelayedClick() {
  isClickInProgress_ = true;
  if (!targetRect) log::Warn("UITrackingTutorialDynamic hasn't found a target yet. Delaying click.");
  // The wait ends with this element: a click asked for by a step that has gone presses nothing.
  while (!targetRect) co_await wait::NextFrame{};
  // Cleared before the press, so the next click is accepted even when this one finds no button.
  isClickInProgress_ = false;
  auto* button = targetRect->Get<Button>();
  if (!button) {
    log::Error("Target has no button on it!");
    co_return;
  }
  button->Click();
}

void DarkOverlayCutout::Describe(Fields& f) { UITrackingTutorialDynamic::Describe(f); }

namespace {
/// Whether `o` is drawn: active, and under no canvas group faded out entirely.
bool Drawn(const Object& o) {
  // A group faded out anywhere above hides the object though it is still active; an alpha just
  // over 0 counts as drawn.
  if (!o.ActiveInHierarchy()) return false;
  for (const Object* at = &o; at; at = at->Parent())
    if (const CanvasGroup* g = at->Get<CanvasGroup>(); g && g->alpha <= 0) return false;
  return true;
}
}  // namespace

void DarkOverlayCutout::LateUpdate(float dt) {
  UITrackingTutorialDynamic::LateUpdate(dt);
  Object* target = targetRect.get();
  if (!target) return;
  Image* ring = object().Get<Image>();
  const bool drawn = Drawn(*target);
  // Written only on a change, since this runs every frame.
  if (ring && ring->Enabled() != drawn) ring->SetEnabled(drawn);
}

// Only a template without a living clone may show. It puts a marked copy of itself under `canvas`
// and keeps the handle, which `Hide` needs to destroy it.
void DarkOverlayCutout::Show(Handle<Object> canvas) {
  if (HasClone() || !IsTemplate() || !canvas) {
    log::Error(std::string("Trying to Show cutout in invalid state. HasClone: ") + (HasClone() ? "true" : "false") +
               ", IsTemplate: " + (IsTemplate() ? "true" : "false"));
    return;
  }
  Object& copy = ContentLibrary::Clone(object(), *canvas);
  if (auto* c = copy.Get<DarkOverlayCutout>()) c->IsClone = true;
  Clone = &copy;
  copy.SetActive(true);
}

void DarkOverlayCutout::Hide() {
  if (!HasClone() || !IsTemplate()) {
    log::Error(std::string("Trying to Hide cutout in invalid state. HasClone: ") + (HasClone() ? "true" : "false") +
               ", IsTemplate: " + (IsTemplate() ? "true" : "false"));
    return;
  }
  Clone->Destroy();
  // Emptied so that `HasClone` turns false and the template can show again.
  Clone.reset();
}

// Switching on resolves each mask; switching off touches only those already found and starts no
// lookup. Entries without an object or an `Image` are passed over.
void TutorialMaskController::Apply(bool on) {
  for (auto& m : _masksToActivate)
    if (Object* o = on ? m.Resolve() : m.found.get())
      if (auto* image = o->Get<Image>()) image->SetEnabled(on);
}

void ScreenSizeRenderTexture::Describe(Fields& f) {
  f("mainCameraReference", mainCameraReference)("renderCamera", renderCamera)("targetImage", targetImage);
  f.Op("ResizeRenderTexture", &ScreenSizeRenderTexture::ResizeRenderTexture);
}

void ScreenSizeRenderTexture::Start() {
  if (Object* main = mainCameraReference.Resolve()) mainCamera = main->Get<Camera>();
  if (mainCamera) ResizeRenderTexture();
}

// Takes the main camera's present target size, with the origin at 0, 0. It has no effect until
// `Start` has found that camera, and must be called again when the size changes.
void ScreenSizeRenderTexture::ResizeRenderTexture() {
  Camera* main = mainCamera.get();
  if (!main) return;
  const Rect pixels = main->Target();
  renderTexture = {0, 0, pixels.w, pixels.h};
  if (Camera* render = renderCamera.get()) render->SetTarget(renderTexture);
  if (WorldView* view = targetImage.get()) {
    view->camera = renderCamera;
    view->object().MarkDrawDirty();
  }
}

void TutorialCameraScaler::Describe(Fields& f) {
  f("tutorialCamera", tutorialCamera)("mainCanvasScaler", mainCanvasScaler)("init", init);
}

// Runs once: `init` is set and updates are stopped before the camera is looked at, so a missing
// camera isn't tried again.
void TutorialCameraScaler::Update(float) {
  if (init) return;
  init = true;
  WantUpdates(false);
  Camera* camera = tutorialCamera.get();
  if (!camera) return;
  // The size is half the viewport's height: 540 for a height of 1080.
  camera->size = UiSystem::Get().Viewport().y / 2;
  if (Object* canvas = mainCanvasScaler.get()) {
    const Vec3 at = canvas->transform().position;
    Vec3& own = camera->object().EditTransform().position;
    // The canvas's y becomes the camera's z; the camera's own y is kept.
    own.x = at.x, own.z = at.y;
  }
}

void TutorialHighlightEffect::Describe(Fields& f) {
  f("delay", delay)("duration", duration, 1.f)("playOnEnable", playOnEnable, true)("loop", loop, true);
  f.Op("Play", &TutorialHighlightEffect::Play);
}

// Fades from opaque to nothing and, when looping, back again without end; without `loop` it stops
// faded out. The earlier tween is killed first, so two never write the same alpha.
void TutorialHighlightEffect::Play() {
  auto* group = object().Get<CanvasGroup>();
  if (!group) group = &object().Add<CanvasGroup>();
  group->SetAlpha(1);
  Handle<CanvasGroup> g(group);
  tween_.Kill();
  tween_ = TweenSystem::Get()
               .To<float>(
                   this, [g] { return g ? g->alpha : 0.f; },
                   [g](float a) {
                     if (g) g->SetAlpha(a);
                   },
                   0.f, duration)
               .Delay(delay)
               .Ease(Ease::InOutSine)
               .Loops(loop ? kEndless : 1, LoopMode::Yoyo);
}

void TutorialHighlightEffect::OnDisable() {
  if (tween_.IsPlaying()) tween_.Complete();
}

TOLVA_COMPONENT(UITrackingTutorialElement);
TOLVA_COMPONENT(UITrackingTutorialDynamic);
TOLVA_COMPONENT(UITrackingTutorialElementDB);
TOLVA_COMPONENT(ActivePlayerRoleSlotFromRole);
TOLVA_COMPONENT(UITrackingTutorialDynamicTargetFromRectTransform);
TOLVA_COMPONENT(DarkOverlayCutout);
TOLVA_COMPONENT(TutorialMaskController);
TOLVA_COMPONENT(TutorialHighlightEffect);
TOLVA_COMPONENT(ScreenSizeRenderTexture);
TOLVA_COMPONENT(TutorialCameraScaler);
TOLVA_COMPONENT(InvisibleClickArea);

}  // namespace tolva
