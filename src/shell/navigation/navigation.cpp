/*
 * Moves the player between screens and overlays by setting shared current values and raising
 * events that the roots answer. A screen request hides the open overlay, builds the screen's root
 * if needed, then publishes the screen; each root shows or hides itself by comparing the screen
 * with its own. Overlays take a round trip: the system raises hide, the overlay root fades out and
 * raises `hidden`, and `OverlayClosed` then frees the slot or opens the queued overlay. Until that
 * report arrives, the closing overlay still counts as current.
 */
#include "shell/navigation/navigation.h"

#include "engine/content/library.h"
#include "framework/log_utils.h"

namespace tolva {

// ---- the system -----------------------------------------------------------------------------------------------------

void NavigationSystem::Describe(Fields& f) {
  f("_currentOverlay", _currentOverlay)("_currentScreen", _currentScreen)("_showOverlay", _showOverlay);
  f("_hideOverlay", _hideOverlay)("_showScreen", _showScreen)("_unlockSystem", _unlockSystem);
  f.Op("ShowScreen", &NavigationSystem::ShowScreen);
  f.Op("ToggleOverlay", &NavigationSystem::ToggleOverlay);
  f.Op("OverlayClosed", &NavigationSystem::OverlayClosed);
}

// Without an unlock system nothing is locked.
bool NavigationSystem::Locked(const NavigationScreen* screen) {
  return _unlockSystem && _unlockSystem->CheckForLockedScreen(screen);
}
bool NavigationSystem::Locked(const NavigationOverlay* overlay) {
  return _unlockSystem && _unlockSystem->CheckForLockedOverlay(overlay);
}

void NavigationSystem::ShowScreen(Handle<NavigationScreen> screen) {
  if (Locked(screen.get())) return;  // the guard has shown its message
  if (!screen) return;
  if (Handle<NavigationOverlay> current = _currentOverlay->Value()) _hideOverlay->Invoke(current);
  // The root has to exist before show-screen is raised, or a screen shown for the first time would
  // have no root to answer the event.
  if (ScreenRoots* r = roots.get()) r->Ensure(*screen);
  // Set before the event, so that listeners reading the current screen already find the new one.
  _currentScreen->Set(screen);
  _showScreen->Invoke(screen);
}

// True means that the parent was requested; the unlock guard in `ShowScreen` can still refuse it.
bool NavigationSystem::ShowParent() {
  Handle<NavigationScreen> current = _currentScreen->Value();
  if (!roots || !current || !current->parent) return false;
  ShowScreen(current->parent);
  return true;
}

void NavigationSystem::ToggleOverlay(Handle<NavigationOverlay> overlay) {
  if (Locked(overlay.get())) return;
  Handle<NavigationOverlay> current = _currentOverlay->Value();
  if (current && current.get() == overlay.get()) {
    // With nothing queued this is a plain close. With one queued, the current overlay takes its
    // place: A is open, B is pressed, then A again while A is closing, and A reopens once its
    // close ends.
    delayedOpenOverlay = delayedOpenOverlay ? overlay : Handle<NavigationOverlay>{};
    _hideOverlay->Invoke(current);
  } else if (!current) {
    _currentOverlay->Set(overlay);
    _showOverlay->Invoke(overlay);
  } else {
    // One slot, so the last press wins: if C is pressed while A closes for B, C replaces B. The
    // current value stays A until `OverlayClosed`.
    delayedOpenOverlay = overlay;
    _hideOverlay->Invoke(current);
  }
}

void NavigationSystem::OverlayClosed(Handle<NavigationOverlay>) {
  if (Handle<NavigationOverlay> next = delayedOpenOverlay) {
    _currentOverlay->Set(next);
    _showOverlay->Invoke(next);
    delayedOpenOverlay = {};
  } else {
    _currentOverlay->Set({});
  }
}

// ---- visibility roots -----------------------------------------------------------------------------------------------

int VisibilityListeners::Add(IVisibilityGroup::VisibilityCallback cb) {
  // Tokens count up from 1 and are not reused, so an old token cannot remove a newer listener. The
  // shared pointer lets the copy walked in `Invoke` keep a callback alive while that callback
  // removes itself.
  list_.emplace_back(next_, std::make_shared<IVisibilityGroup::VisibilityCallback>(std::move(cb)));
  return next_++;
}

void VisibilityListeners::Remove(int token) {
  std::erase_if(list_, [token](auto& e) { return e.first == token; });
}

void VisibilityListeners::Invoke(bool visible) {
  // Followers subscribe and unsubscribe inside their callbacks: walk a copy, and skip what has left meanwhile.
  auto walk = list_;
  for (auto& [token, cb] : walk) {
    bool still = std::ranges::any_of(list_, [t = token](auto& e) { return e.first == t; });
    if (still) (*cb)(visible);
  }
}

void VisibilityRoot::Describe(Fields& f) {
  f("canvasGroup", canvasGroup)("graphicRaycaster", graphicRaycaster)("scroll", scroll)("_onOpen", _onOpen);
}

// Visibility is read from the group's alpha, so a root without a group counts as hidden at all
// times and its listeners are not called.
bool VisibilityRoot::Visible() const { return canvasGroup && canvasGroup->alpha > 0; }

void VisibilityRoot::SetShown(bool shown) {
  if (CanvasGroup* g = canvasGroup.get()) {
    g->SetAlpha(shown ? 1.f : 0.f);
    g->blocksInput = shown;
    g->interactable = shown;
  }
  if (Component* r = graphicRaycaster.get()) r->SetEnabled(shown);
}

// Showing a root that is already visible still resets its scroll and runs the open steps; only the
// listeners are limited to a real change. Hiding a hidden root does nothing.
void VisibilityRoot::Apply(bool show) {
  bool was = Visible();
  if (show) {
    SetShown(true);
    if (ScrollView* s = scroll.get()) s->SetNormalizedPosition({0, 1});
    LogUtils::LogCrashReportLog("Open Screen: " + object().name);
    _onOpen.Invoke();
  } else if (was) {
    LogUtils::LogCrashReportLog("Close Screen: " + object().name);
    SetShown(false);
  }
  if (Visible() != was) listeners_.Invoke(Visible());
}

void ScreenMediator::Describe(Fields& f) {
  f("screen", screen);
  VisibilityRoot::Describe(f);
  f.Op("Open", &ScreenMediator::Open);
}

// ---- screen roots -------------------------------------------------------------------------------------------------

namespace {

/// Whether the template builds a screen root itself (it is or uses one), rather than the body that goes into one.
bool BuildsScreenRoot(const ContentLibrary& lib, std::string_view name) {
  // Follows the chain of `use` names through at most eight templates, so templates that use each
  // other in a circle still end with false. If A uses B and B holds a `ScreenMediator`, the second
  // pass returns true.
  for (int depth = 0; depth < 8; ++depth) {
    const Node* tpl = lib.Template(name);
    if (!tpl || !tpl->IsMapping()) return false;
    if (tpl->Get("ScreenMediator")) return true;
    const Node* use = tpl->Get("use");
    if (!use || !use->IsScalar()) return false;
    name = use->text;
  }
  return false;
}

}  // namespace

void ScreenRoots::OnEnable() {
  // Registered before the eager screens are built, so the system can already reach this object
  // while their templates are instantiated.
  _navigation->roots = Handle<ScreenRoots>(this);
  for (auto& screen : eager)
    if (screen) Ensure(*screen);
}

void ScreenRoots::OnDisable() {
  // Clears only its own registration: if another scene's roots have been enabled meanwhile, theirs
  // stays.
  if (_navigation->roots.get() == this) _navigation->roots = {};
}

// Looks for an existing root among the holder's direct children, by the screen each one carries.
// Null does not stop navigation: `ShowScreen` ignores the result and still sets and raises the
// screen.
ScreenMediator* ScreenRoots::Ensure(NavigationScreen& screen) {
  Object& holder = Holder();
  for (auto& child : holder.Children())
    if (auto* m = child->Get<ScreenMediator>(); m && m->screen.get() == &screen) return m;
  if (screen.screenTemplate.empty()) return nullptr;
  ContentLibrary& lib = ContentLibrary::Current();
  Object* root = nullptr;
  if (BuildsScreenRoot(lib, screen.screenTemplate)) {
    root = &lib.Instantiate(screen.screenTemplate, holder);
  } else {
    root = &lib.Instantiate("ScreenRoot", holder, -1, {{"name", Node::Scalar(screen.Name())}});
    Object* body = root->Find("Body");
    lib.Instantiate(screen.screenTemplate, body ? *body : *root);
  }
  ScreenMediator* mediator = root->Get<ScreenMediator>();
  // This link is what the search above matches on the next call, and what `Open` compares with the
  // requested screen.
  if (mediator) mediator->screen = Handle<NavigationScreen>(&screen);
  return mediator;
}

// ---- overlays -------------------------------------------------------------------------------------------------------

void OverlayBase::Describe(Fields& f) {
  f.Required("overlay", overlay)("hidden", hidden)("content", content)("blur", blur)("time", time);
  f.Op("Open", &OverlayBase::Open);
  f.Op("Close", &OverlayBase::Close);
}

void OverlayBase::Start() {
  if (Object* b = blur.get()) {
    blurImage = Handle<CanvasGroup>(b->Get<CanvasGroup>());
    b->SetActive(false);
  }
  // Closed until it opens: neither drawn nor in the way of a tap, however far its panels reach from their closed
  // places.
  if (Canvas* c = content.get()) c->SetEnabled(false);
}

// Starts from the alpha the group has now, so a fade that replaces a stopped one goes on without a
// jump. `owner` decides which `StopOwner` call ends it.
void OverlayBase::Fade(CanvasGroup* group, float alpha, const Entity* owner) {
  if (!group) return;
  Handle<CanvasGroup> g(group);
  TweenSystem::Get()
      .To<float>(
          owner, [g] { return g ? g->alpha : 0.f; },
          [g](float a) {
            if (g) g->SetAlpha(a);
          },
          alpha, time)
      .Ease(Ease::OutQuad);
}

void OverlayBase::Slide(Object* panel, float y, const Entity* owner) {
  if (!panel) return;
  // An unbound slide belongs to its panel, so that it still ends with the panel's scene.
  const Entity* bound = owner ? owner : panel;
  TweenSystem::Get()
      .To<float>(
          bound, [panel] { return panel->transform().position.y; },
          [panel](float v) { panel->EditTransform().position.y = v; }, y, time)
      .Ease(Ease::OutQuad);
}

void OverlayBase::Open(Handle<NavigationOverlay> target) {
  if (!target || target.get() != overlay.get()) return;
  // Stops a close still under way, and with it the pending `CloseFinished`, which would otherwise
  // switch off the canvas just reopened. It must come before `Fade` and `MoveIn`, whose tweens may
  // have this same owner.
  TweenSystem::Get().StopOwner(this);
  if (Object* b = blur.get()) b->SetActive(true);
  if (Canvas* c = content.get()) c->SetEnabled(true);
  if (CanvasGroup* g = blurImage.get()) {
    g->SetAlpha(0);  // a fresh picture of what lies below, faded in
    Fade(g, 1, this);
  }
  LogUtils::LogCrashReportLog("Open Overlay: " + object().name);
  MoveIn();
}

// Ends in `CloseFinished` after `time` on either path: at the end of the blur fade, or through a
// plain delay when there is no blur group. The navigation waits for that report, so both paths
// must lead to it. Closing again during a close starts the wait anew.
void OverlayBase::Close(Handle<NavigationOverlay> target) {
  if (!target || target.get() != overlay.get()) return;
  TweenSystem::Get().StopOwner(this);
  Handle<OverlayBase> self(this);
  if (CanvasGroup* g = blurImage.get()) {
    Handle<CanvasGroup> h(g);
    TweenSystem::Get()
        .To<float>(
            this, [h] { return h ? h->alpha : 0.f; },
            [h](float a) {
              if (h) h->SetAlpha(a);
            },
            0.f, time)
        .Ease(Ease::OutQuad)
        .OnComplete([self] {
          if (self) self->CloseFinished();
        });
  } else {
    TweenSystem::Get().DelayedCall(this, time, [self] {
      if (self) self->CloseFinished();
    });
  }
  LogUtils::LogCrashReportLog("Close Overlay: " + object().name);
  MoveOut();
}

// `hidden` is raised last because its listeners may reopen this same overlay at once, as when it
// was queued behind itself; switching the canvas and blur off afterwards would hide it again.
void OverlayBase::CloseFinished() {
  if (Canvas* c = content.get()) c->SetEnabled(false);
  if (Object* b = blur.get()) b->SetActive(false);
  if (NavigationOverlayEvent* e = hidden.get()) e->Invoke(overlay);
}

void ManageOverlayMediator::Describe(Fields& f) {
  OverlayBase::Describe(f);
  f("element1", element1)("downOpenPos", downOpenPos)("downClosePos", downClosePos);
}

// Puts the panel at its closed place, so that the first opening slides from there: with the
// defaults, from -240 up to 114.
void ManageOverlayMediator::OnCreate() {
  if (Object* e = element1.get()) {
    auto& t = e->EditTransform();
    t.position.x = 0;
    t.position.y = static_cast<float>(downClosePos);
  }
}

void MatchOverlayMediator::Describe(Fields& f) {
  OverlayBase::Describe(f);
  f("top", top)("down", down)("showcase", showcase)("showcaseHeader", showcaseHeader);
  f("showcaseHeader2", showcaseHeader2)("showcaseData", showcaseData)("topOpenPos", topOpenPos);
  f("topClosePos", topClosePos)("downOpenPos", downOpenPos)("downClosePos", downClosePos);
}

// Both panels start at their closed places and the showcase groups transparent, so the first
// `MoveIn` has somewhere to start from.
void MatchOverlayMediator::OnCreate() {
  auto place = [](Object* o, int y) {
    if (!o) return;
    auto& t = o->EditTransform();
    t.position.x = 0;
    t.position.y = static_cast<float>(y);
  };
  place(top.get(), topClosePos);
  place(down.get(), downClosePos);
  for (auto* g : {showcase.get(), showcaseHeader.get(), showcaseHeader2.get()})
    if (g) g->SetAlpha(0);
}

void MatchOverlayMediator::FadeShowcase(float alpha) {
  // Each group owns its fade, so the `StopOwner(this)` in `Open` and `Close` leaves these running.
  // `Fade` skips a group that is not set.
  for (auto* g : {showcase.get(), showcaseHeader.get(), showcaseHeader2.get()}) Fade(g, alpha, g);
}

void MatchOverlayMediator::MoveIn() {
  Slide(top.get(), static_cast<float>(topOpenPos), nullptr);
  Slide(down.get(), static_cast<float>(downOpenPos), nullptr);
  if (showcaseData && showcaseData->Value()) FadeShowcase(1);
}

void MatchOverlayMediator::MoveOut() {
  Slide(top.get(), static_cast<float>(topClosePos), nullptr);
  Slide(down.get(), static_cast<float>(downClosePos), nullptr);
  // Runs without asking for a showcase, so groups faded in earlier go out even if the showcase
  // value has been cleared since.
  FadeShowcase(0);
}

// ---- bar buttons and listeners --------------------------------------------------------------------------------------

void NavigationButton::Describe(Fields& f) {
  f("normalButtonSize", normalButtonSize)("highlightedButtonSize", highlightedButtonSize);
  f("description", description)("layoutElement", layoutElement);
  f.Op("Open", &NavigationButton::Open);
  f.Op("Close", &NavigationButton::Close);
}

// Fills in the layout element from this button's own object when content set none. `Open` and
// `Close` use it unchecked right after, so one of the two must provide it.
void NavigationButton::SetElements() {
  if (!layoutElement) layoutElement = Handle<LayoutElement>(object().Get<LayoutElement>());
}

void NavigationButton::Open() {
  SetElements();
  layoutElement->minWidth = static_cast<float>(highlightedButtonSize);
  // The new minimum width takes effect through a layout pass, which has to be requested here.
  object().MarkLayoutDirty();
  if (Object* d = description.get()) d->SetActive(true);
}

void NavigationButton::Close() {
  SetElements();
  layoutElement->minWidth = static_cast<float>(normalButtonSize);
  object().MarkLayoutDirty();
  if (Object* d = description.get()) d->SetActive(false);
}

void NavigationArrowMediator::Describe(Fields& f) {
  f("screensToListen", screensToListen)("highlightEventScreen", highlightEventScreen);
  f.Op("ScreenOpened", &NavigationArrowMediator::ScreenOpened);
}

// Compares which asset it is, not its name, and does not stop at the first match, so a screen
// listed twice runs the actions twice.
void NavigationArrowMediator::ScreenOpened(Handle<NavigationScreen> screen) {
  for (auto& s : screensToListen)
    if (s.get() == screen.get()) highlightEventScreen.Invoke();
}

void UnlockableMediator::Describe(Fields& f) {
  f("reference", reference)("ev", ev);
  f.Op("ExecuteFunction", &UnlockableMediator::ExecuteFunction);
}

void UnlockableMediator::ExecuteFunction(std::optional<std::string> id) {
  // An absent id runs nothing, whatever the reference holds.
  if (id && id == reference.Value()) ev.Invoke();
}

TOLVA_ASSET(NavigationTabViewSet);
TOLVA_ASSET(NavigationSystem);
TOLVA_COMPONENT(OverlayBase);
TOLVA_COMPONENT(ScreenMediator);
TOLVA_COMPONENT(ScreenRoots);
TOLVA_COMPONENT(ManageOverlayMediator);
TOLVA_COMPONENT(MatchOverlayMediator);
TOLVA_COMPONENT(NavigationButton);
TOLVA_COMPONENT(NavigationArrowMediator);
TOLVA_COMPONENT(UnlockableMediator);

}  // namespace tolva
