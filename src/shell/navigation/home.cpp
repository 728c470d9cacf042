/*
 * Brings the player to a first screen and keeps the bottom bar's highlight in step with it. The
 * home asset passes the unlock guard, awaits the fixtures and only then raises the screen request.
 * The bar component waits one frame end, lights its start tab and raises the first screen. Later
 * presses and overlay closes move the highlight through `currentTab`, `lastScreen` and
 * `lastOverlay`.
 */
#include "shell/navigation/home.h"

#include "engine/core/scheduler.h"
#include "model/string_enums.h"

namespace tolva {

void HomeSystem::Describe(Fields& f) {
  f.Required("_unlockSystem", _unlockSystem)("_fixturesSystem", _fixturesSystem).Required("_homeScreen", _homeScreen);
  f("_requestNavigationScreen", _requestNavigationScreen);
  f.Op("OpenHomeScreen", &HomeSystem::OpenHomeScreen);
}

// The task is kept in a member so that it outlives this call.
void HomeSystem::OpenHomeScreen() { opening_ = OpenHome(); }

Task<void> HomeSystem::OpenHome() {
  if (_unlockSystem->CheckForLockedScreen(_homeScreen.get())) co_return;
  co_await RefreshFixturesBlocking();
  _requestNavigationScreen->Invoke(_homeScreen);
}

Task<void> HomeSystem::RefreshFixturesBlocking() {
  if (IFixturesRefresh* fixtures = _fixturesSystem.get()) co_await fixtures->RefreshLatestFixturesBlocking();
}

Task<void> HomeSystem::RefreshHomeData() {
  co_await RefreshFixturesBlocking();
  // Home's league table is full from its first frame, before the league screen has ever been opened.
  std::vector<Handle<Asset>> refreshes;
  // The handles are gathered before the first await, and each is tested again before use, because
  // assets may change while a refresh is suspended. The refreshes run one after another, so a
  // failure ends the pass.
  for (Asset* a : Runtime::Current().assets().All())
    if (dynamic_cast<IHomeDataRefresh*>(a)) refreshes.emplace_back(a);
  for (auto& a : refreshes)
    if (a) co_await dynamic_cast<IHomeDataRefresh*>(a.get())->RefreshForHome();
}

void NavigationMediator::Describe(Fields& f) {
  f("_openScreenEvent", _openScreenEvent)("homeScreen", homeScreen)("taskScreen", taskScreen);
  f("lastMatch", lastMatch)("ownTeam", ownTeam)("startTab", startTab)("pointer", pointer);
  f("currentOverlay", currentOverlay);
  f.Op("OverlayClosed", &NavigationMediator::OverlayClosed);
  f.Op("HighlightButtonByIndexScreen", &NavigationMediator::HighlightScreenObject);
  f.Op("HighlightButtonByIndexOverlay", &NavigationMediator::HighlightOverlayObject);
}

Handle<NavigationScreen> NavigationMediator::ChooseFirstScreen() const {
  // The last match decides before the team does: after a match of another type, a team still in
  // the tutorial gets the home screen.
  if (auto match = lastMatch.Value()) {
    const model::MatchType* type = match->GetMatchType();  // an unknown type fails, as the records do
    bool task = type == &model::MatchType::SCRIM || type == &model::MatchType::TUTORIAL;
    return task ? taskScreen : homeScreen;
  }
  auto team = ownTeam.Value();
  return team && team->IsInTutorial() ? taskScreen : homeScreen;
}

Task<void> NavigationMediator::FirstScreen() {
  co_await wait::EndOfFrame{};
  if (Image* start = startTab.get()) {
    // Read before the highlight starts turning this image white; later tabs fade back to this
    // colour.
    deselectedColor = start->color;
    currentTab = startTab;
    HighlightButtonByIndexScreen(start);
  }
  _openScreenEvent->Invoke(ChooseFirstScreen());
}

void NavigationMediator::TweenColor(Image& image, Color to) {
  auto& tweens = TweenSystem::Get();
  tweens.StopTarget(&image);
  Handle<Image> h(&image);
  tweens
      .To<Color>(
          &image, [h] { return h ? h->color : Color{}; },
          [h](Color c) {
            if (h) h->SetColor(c);
          },
          to, 0.3f)
      .Target(&image);
}

void NavigationMediator::Highlight(Image& image) {
  if (Object* p = pointer.get()) {
    auto& tweens = TweenSystem::Get();
    tweens.StopOwner(p);
    Object* button = image.object().Parent() ? image.object().Parent()->Parent() : nullptr;
    Object* bar = p->Parent();
    if (button && bar) {
      // The pointer hangs at the bar's centre; the button's centre is where the layout put it.
      Rect b = button->WorldRect(), r = bar->WorldRect();
      // Offset between the two centres: a button at x 300, 100 wide, in a bar at 0, 400 wide,
      // gives 350 - 200 = 150.
      float x = b.x + b.w / 2 - (r.x + r.w / 2);
      tweens
          .To<float>(
              p, [p] { return p->transform().position.x; }, [p](float v) { p->EditTransform().position.x = v; }, x,
              0.3f)
          .Ease(Ease::OutQuad);
    }
  }
  // Fades the old tab first: when both are the same image, the second call stops this tween and
  // white wins.
  if (Image* current = currentTab.get()) TweenColor(*current, deselectedColor);
  TweenColor(image, Color{1, 1, 1, 1});
}

void NavigationMediator::HighlightButtonByIndexScreen(Image* image) {
  if (!image) return;
  Highlight(*image);
  lastOverlay = {};
  lastScreen = Handle<Image>(image);
  currentTab = lastScreen;
}

void NavigationMediator::HighlightButtonByIndexOverlay(Image* image) {
  if (!image) return;
  // Pressing overlay button O twice lights O, then the last screen button. That one is then stored
  // as `lastOverlay`, so a third press lights O again.
  Image* chosen = (image == lastOverlay.get() && lastScreen) ? lastScreen.get() : image;
  Highlight(*chosen);
  lastOverlay = Handle<Image>(chosen);
  currentTab = lastOverlay;
}

void NavigationMediator::OverlayClosed() {
  if (currentOverlay && currentOverlay->Value()) return;  // the next overlay opens; its button is lit
  if (!lastOverlay || !lastScreen || currentTab.get() == lastScreen.get()) return;
  HighlightButtonByIndexScreen(lastScreen.get());
}

TOLVA_ASSET(HomeSystem);
TOLVA_COMPONENT(NavigationMediator);

}  // namespace tolva
