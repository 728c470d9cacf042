/*
 * Drives the navigation system and the components around it: overlays, screens, the back key, the
 * bottom bar and tab rows. NavFixture gives each test fresh navigation assets and writes the show,
 * hide and screen events into heard, so most expectations are about the order of requests. A close
 * has two halves: the system raises the hide event, and OverlayClosed reports that the closing has
 * ended. Where no overlay view is wired up, the tests make that second call themselves.
 */
#include "shell/navigation/navigation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "model/model_vars.h"
#include "shell/navigation/back_key.h"
#include "shell/navigation/home.h"
#include "shell/navigation/match_prep_status.h"
#include "shell/navigation/tab_views.h"

using namespace tolva;

namespace {

// Deduces the asset type so that wiring stays short. It takes an lvalue reference, so the object
// has to exist elsewhere; Create returns such a reference.
template <class T>
Handle<T> H(T& x) {
  return Handle<T>(&x);
}

// rt comes first because assets, nav and the other references are initialised from it in
// declaration order. The listeners append to heard, which is declared before them.
struct NavFixture : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
  AssetStore& assets = rt.assets();
  NavigationSystem& nav = assets.Create<NavigationSystem>("Nav");
  NavigationOverlay& x = assets.Create<NavigationOverlay>("X");
  NavigationOverlay& y = assets.Create<NavigationOverlay>("Y");
  NavigationScreen& home = assets.Create<NavigationScreen>("Home");
  std::vector<std::string> heard;
  InternalGameEventListenerOf<Handle<NavigationOverlay>> onShow{
      [this](auto& o) { heard.push_back("show " + o->Name()); }};
  InternalGameEventListenerOf<Handle<NavigationOverlay>> onHide{
      [this](auto& o) { heard.push_back("hide " + o->Name()); }};
  InternalGameEventListenerOf<Handle<NavigationScreen>> onScreen{
      [this](auto& s) { heard.push_back("screen " + s->Name()); }};

  void SetUp() override {
    nav._currentOverlay = H(assets.Create<NavigationOverlayGlobalVariable>("CurrentOverlay"));
    nav._currentScreen = H(assets.Create<NavigationScreenGlobalVariable>("CurrentScreen"));
    nav._showOverlay = H(assets.Create<NavigationOverlayEvent>("ShowOverlay"));
    nav._hideOverlay = H(assets.Create<NavigationOverlayEvent>("HideOverlay"));
    nav._showScreen = H(assets.Create<NavigationScreenEvent>("ShowScreen"));
    nav._showOverlay->Subscribe(&onShow);
    nav._hideOverlay->Subscribe(&onHide);
    nav._showScreen->Subscribe(&onScreen);
  }
  // Null when no overlay is up. An overlay that is still closing counts as current.
  NavigationOverlay* Current() { return nav._currentOverlay->Value().get(); }
  // Steps the manual clock in frames of 0.05 s until the given time is covered; 0.1 gives two
  // frames.
  void Frames(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) rt.Frame(0.05f);
  }
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(NavFixture, OverlaysOpenOneAtATimeAndTheNextOnlyAfterTheCloseEnds) {
  nav.ToggleOverlay(&x);
  EXPECT_EQ(heard, (Heard{"show X"}));
  nav.ToggleOverlay(&y);  // X closes first; Y waits
  EXPECT_EQ(heard.back(), "hide X");
  EXPECT_EQ(Current(), &x) << "X stays current while it closes";
  // There is one waiting slot and the latest request wins: Y was waiting, this call puts X there
  // instead, and so the end of the close shows X again and never Y.
  nav.ToggleOverlay(&x);  // X again before its close ends: it opens again afterwards
  EXPECT_EQ(nav.delayedOpenOverlay.get(), &x);
  nav.OverlayClosed(&x);
  EXPECT_EQ(heard.back(), "show X");
  EXPECT_EQ(Current(), &x);
  EXPECT_FALSE(nav.delayedOpenOverlay);

  // X is open and nothing is closing, so this toggle asks for a close and queues nothing.
  // OverlayClosed then finds no waiting overlay and clears the current one.
  nav.ToggleOverlay(&x);  // open X, toggle X: a plain close
  EXPECT_FALSE(nav.delayedOpenOverlay);
  nav.OverlayClosed(&x);
  EXPECT_EQ(Current(), nullptr);
}

TEST_F(NavFixture, ScreenRequestsCloseTheOverlayAndRepeatForTheCurrentScreen) {
  nav.ShowScreen(&home);
  EXPECT_EQ(heard, (Heard{"screen Home"})) << "no overlay up: no hide";
  int notified = 0;
  InternalGameEventListenerOf<Handle<NavigationScreen>> count{[&](auto&) { ++notified; }};
  // Subscribed after the first ShowScreen, so notified counts just the second request. One
  // notification there shows that asking for the current screen again still raises the event.
  nav._showScreen->Subscribe(&count);
  nav.ToggleOverlay(&x);
  // The hide request goes out before the screen event, but the screen does not wait for the close
  // to end: X is still current afterwards.
  nav.ShowScreen(&home);
  EXPECT_EQ(heard, (Heard{"screen Home", "show X", "hide X", "screen Home"}));
  EXPECT_EQ(Current(), &x) << "cleared only when the close ends";
  EXPECT_EQ(notified, 1);
  // An empty handle is ignored altogether: neither a hide nor a screen event is added to the four
  // already heard.
  nav.ShowScreen({});
  EXPECT_EQ(heard.size(), 4u) << "no screen: nothing";
}

// Escape and the phone's back key close whichever overlay is open, also one queued behind a closing one; other
// keys, no overlay, or a modal over the overlay leave everything as it is.
TEST_F(NavFixture, TheBackKeyClosesTheOpenOverlayUnlessAModalIsOver) {
  constexpr int kKeyEscape = BackKey::kEscape, kKeyBack = BackKey::kBack;
  Scene& scene = rt.AddScene("Main");
  scene.Create("Wiring").Add<BackKey>()._navigation = H(nav);
  Object& modal = scene.Create("Modal");
  auto& modalCanvas = modal.Add<Canvas>();
  scene.Activate();
  // Posting only queues the key, so a frame is run to have it handled before the next expectation.
  auto press = [&](int key) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = key;
    UiSystem::Get().Post(e);
    rt.Frame(0.016f);
  };
  press(kKeyEscape);
  EXPECT_TRUE(heard.empty()) << "no overlay open";

  for (int key : {kKeyEscape, kKeyBack}) {
    SCOPED_TRACE(key);
    heard.clear();
    nav.ToggleOverlay(&x);
    // A key that is neither Escape nor back must not close the overlay, so the list still ends
    // with the show.
    press('a');
    EXPECT_EQ(heard, (Heard{"show X"}));
    press(key);
    EXPECT_EQ(heard, (Heard{"show X", "hide X"}));
    // Ends the close before the next key is tried. Otherwise X would still be current and the next
    // toggle would queue a reopening instead of showing it.
    nav.OverlayClosed(&x);
    EXPECT_EQ(Current(), nullptr);
  }

  heard.clear();
  nav.ToggleOverlay(&x);
  nav.ToggleOverlay(&y);  // X closes, Y waits for it
  // Toggling Y already asked X to hide; the key asks again and also drops Y from the waiting slot.
  // That is why hide X is expected twice and no show Y follows.
  press(kKeyEscape);
  nav.OverlayClosed(&x);
  EXPECT_EQ(Current(), nullptr) << "the overlay waiting behind the closing one opens no more";
  EXPECT_EQ(heard, (Heard{"show X", "hide X", "hide X"}));

  heard.clear();
  nav.ToggleOverlay(&x);
  CanvasUpdater::PushCanvas(&modalCanvas);
  press(kKeyEscape);
  EXPECT_EQ(heard, (Heard{"show X"})) << "the modal over the overlay is what the player looks at";
  // The canvas was pushed through a static function, not through the fixture, so the test takes it
  // off again itself before the canvas goes away with the runtime.
  CanvasUpdater::ReleaseLastCanvas(&modalCanvas);
}

// A screen's root is built from its template the first time the screen is shown (home's as the scene loads), into
// a screen root named after the screen unless the template builds one itself, and then kept.
TEST_F(NavFixture, AScreenIsBuiltFromItsTemplateWhenFirstShownAndKept) {
  namespace fs = std::filesystem;
  // Holds the template file just long enough for LoadAll; the folder is deleted before any screen
  // is built, so later building relies on what the library has already read.
  fs::path dir = fs::temp_directory_path() / ("tolva-nav-" + std::to_string(::getpid()));
  fs::create_directories(dir / "templates");
  std::ofstream(dir / "templates/screens.yaml") << R"(ScreenRoot:
  params: {screen: null}
  group: {alpha: 0}
  ScreenMediator: {screen: =screen, canvasGroup: "@."}
  NavigationScreenEventListener: {Event: $ShowScreen, Response: [{call: "@..Open"}]}
  slot: Body
  children: [{name: Body}]
Page:
  label: {text: page}
OwnRoot:
  use: ScreenRoot
  children: [{name: Inner, use: Page}]
)";
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  fs::remove_all(dir);
  home.screenTemplate = "Page";
  NavigationScreen& lazy = assets.Create<NavigationScreen>("Lazy");
  lazy.screenTemplate = "Page";
  NavigationScreen& own = assets.Create<NavigationScreen>("Own");
  // OwnRoot already uses ScreenRoot, so it must not be wrapped in a second root. Its Inner child
  // lands in the Body slot, giving OwnRoot/Body/Inner, while the Page screens get a root named
  // after the screen.
  own.screenTemplate = "OwnRoot";
  Scene& scene = rt.AddScene("Main");
  Object& screens = scene.Create("Screens");
  Object& safe = screens.AddChild("SafeArea");
  auto& roots = screens.Add<ScreenRoots>();
  roots._navigation = H(nav);
  // Home is built when the scene activates, without a request to show it. The two others have no
  // object under SafeArea until ShowScreen names them.
  roots.eager = {H(home)};
  roots.into = H(safe);
  scene.Activate();
  ASSERT_TRUE(safe.Find("Home/Body/Page")) << "built as the scene loads";
  EXPECT_EQ(safe.ChildCount(), 1u) << "the others wait until they are shown";

  // False also when no root exists at that path, so a negative result alone does not prove that
  // the screen was built.
  auto shown = [&](const char* path) {
    Object* root = safe.Find(path);
    return root && root->Get<ScreenMediator>()->Visible();
  };
  nav.ShowScreen(&lazy);
  ASSERT_TRUE(safe.Find("Lazy/Body/Page"));
  EXPECT_TRUE(shown("Lazy")) << "shown by the request that built it";
  EXPECT_FALSE(shown("Home"));
  nav.ShowScreen(&own);
  ASSERT_TRUE(safe.Find("OwnRoot/Body/Inner"));
  // The template leaves the screen parameter null, so this checks that building filled in the
  // screen the root belongs to.
  EXPECT_EQ(safe.Find("OwnRoot")->Get<ScreenMediator>()->screen.get(), &own);
  EXPECT_TRUE(shown("OwnRoot"));
  // Keeps the object's address: a rebuilt root would be a different object, and the count of three
  // (Home, Lazy, OwnRoot) would no longer hold if it were added beside the old one.
  Object* built = safe.Find("Lazy");
  nav.ShowScreen(&lazy);
  EXPECT_EQ(safe.Find("Lazy"), built) << "kept, not built again";
  EXPECT_EQ(safe.ChildCount(), 3u);
  EXPECT_TRUE(shown("Lazy") && !shown("OwnRoot"));
}

// With no modal or overlay up and no way out of its own, the back key leaves a screen to its parent; home has
// none, and without the scene that holds the screens (the match scene) there is nothing to leave to.
TEST_F(NavFixture, TheBackKeyLeavesAScreenToItsParent) {
  NavigationScreen& child = assets.Create<NavigationScreen>("Child");
  child.parent = H(home);
  Scene& scene = rt.AddScene("Main");
  auto& key = scene.Create("Wiring").Add<BackKey>();
  key._navigation = H(nav);
  Object& screens = scene.Create("Screens");
  screens.Add<ScreenRoots>()._navigation = H(nav);
  scene.Activate();
  nav.ShowScreen(&child);
  heard.clear();
  EXPECT_TRUE(key.Back());
  EXPECT_EQ(heard, (Heard{"screen Home"}));
  // The first Back made home current. With no parent to go to, Back returns false and raises
  // nothing, so the caller can tell that the key was not used.
  EXPECT_FALSE(key.Back()) << "home has no parent";
  EXPECT_EQ(heard.size(), 1u);

  // Child is shown again so that the parent exists. The false result below then comes from the
  // inactive screens object and not from a screen without a parent.
  nav.ShowScreen(&child);
  screens.SetActive(false);
  heard.clear();
  EXPECT_FALSE(key.Back());
  EXPECT_TRUE(heard.empty());
}

TEST_F(NavFixture, ScreenRootRaisesVisibilityOnlyOnChanges) {
  Object& root = rt.AddScene("Main").Create("HomeScreen");
  auto& group = root.Add<CanvasGroup>();
  auto& screen = root.Add<ScreenMediator>();
  screen.screen = H(home);
  screen.canvasGroup = H(group);
  std::vector<bool> changes;
  int token = screen.AddVisibilityListener([&](bool v) { changes.push_back(v); });
  // A follower that leaves during the walk, and one that joins, must not upset it.
  int other = 0;
  // The lambda captures other by reference and reads it when called, after the assignment here has
  // stored the real token. It removes itself on the first notification, while the listeners are
  // being walked.
  other = screen.AddVisibilityListener([&](bool) { screen.RemoveVisibilityListener(other); });
  // Starts the screen hidden, so the first Open is a change and the second is not: two calls, one
  // true.
  group.SetAlpha(0);
  screen.Open(&home);
  screen.Open(&home);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  EXPECT_TRUE(group.blocksInput && group.interactable);
  // Opening a different screen is what hides this one; there is no separate close call.
  screen.Open(H(assets.Create<NavigationScreen>("Other")));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(screen.Visible());
  // The listener writes to the local changes, while the screen lives on in the fixture's runtime,
  // so it is taken off before the test body ends.
  screen.RemoveVisibilityListener(token);
}

TEST_F(NavFixture, OverlayRootRaisesHiddenOnlyWhenItsCloseFadeRunsToTheEnd) {
  Scene& scene = rt.AddScene("Main");
  Object& root = scene.Create("Manage");
  Object& blur = root.AddChild("Blur");
  blur.Add<CanvasGroup>();
  auto& canvas = root.Add<Canvas>();
  auto& overlay = root.Add<ManageOverlayMediator>();
  overlay.overlay = H(x);
  overlay.blur = H(blur);
  overlay.content = H(canvas);
  overlay.hidden = H(assets.Create<NavigationOverlayEvent>("Hidden"));
  int hidden = 0;
  InternalGameEventListenerOf<Handle<NavigationOverlay>> onHidden{[&](auto&) { ++hidden; }};
  overlay.hidden->Subscribe(&onHidden);
  scene.Activate();
  rt.Frame(0.016f);  // starts: the blur object is put away, and the closed panel is neither drawn nor tapped
  EXPECT_FALSE(blur.ActiveSelf());
  EXPECT_FALSE(canvas.Enabled());

  overlay.Open(&y);
  EXPECT_FALSE(blur.ActiveSelf()) << "another overlay's open";
  overlay.Open(&x);
  EXPECT_TRUE(blur.ActiveSelf());
  EXPECT_TRUE(canvas.Enabled());
  // Gives the opening time to run before the close starts.
  Frames(0.4f);
  overlay.Close(&x);
  Frames(0.1f);
  // Reopened 0.1 s into the close. Another 0.5 s passes without the hidden event, so the
  // interrupted fade neither finishes later nor reports an end.
  overlay.Open(&x);  // stops the close fade
  Frames(0.5f);
  EXPECT_EQ(hidden, 0);
  // Nothing interrupts this close, so it ends within the 0.5 s: the event is raised once and the
  // blur object is put away.
  overlay.Close(&x);
  Frames(0.5f);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(blur.ActiveSelf());
}

TEST_F(NavFixture, VisitedMarksOfAnEarlierStatusNeverComeOn) {
  Object& bar = rt.AddScene("Main").Create("Bar");
  Object& mark0 = bar.AddChild("Mark0");
  Object& mark1 = bar.AddChild("Mark1");
  auto& status = assets.Create<MatchPrepStatusGlobalVariable>("Status");
  auto& marks = bar.Add<BottomNavBarVisitedStatusWI>();
  marks._visitedIcons = {H(mark0), H(mark1)};
  marks._currentMatchPrepStatus.UseGlobal(&status);
  // Builds a new status object on each call; the numbers are indexes into _visitedIcons, so {1}
  // refers to mark1.
  auto visited = [](std::vector<int32_t> v) {
    auto s = std::make_shared<MatchPrepStatus>();
    s->buttonsVisited = std::make_shared<std::vector<int32_t>>(std::move(v));
    return s;
  };
  marks.MatchPrepStatusUpdated();
  EXPECT_FALSE(mark0.ActiveSelf() || mark1.ActiveSelf()) << "no status: nothing visited, at once";

  status.Set(visited({1}));
  marks.MatchPrepStatusUpdated();
  // The delay is half a second: after 0.3 s the mark is still off, after a further 0.3 s it is on.
  Frames(0.3f);
  EXPECT_FALSE(mark1.ActiveSelf()) << "half a second later";
  Frames(0.3f);
  EXPECT_TRUE(mark1.ActiveSelf());

  // Mark0 is due half a second from here, but an empty status replaces this one after 0.2 s. The
  // full second that follows passes the old due time, and mark0 must stay off; mark1, lit earlier,
  // must go off too.
  status.Set(visited({0}));
  marks.MatchPrepStatusUpdated();
  Frames(0.2f);
  status.Set(visited({}));  // a new opponent within the half second
  marks.MatchPrepStatusUpdated();
  Frames(1);
  EXPECT_FALSE(mark0.ActiveSelf());
  EXPECT_FALSE(mark1.ActiveSelf());
}

TEST_F(NavFixture, BarChoosesTheTaskScreenAfterScrimsTutorialsAndInTheTutorial) {
  Object& bar = rt.AddScene("Main").Create("Bar");
  auto& m = bar.Add<NavigationMediator>();
  auto& tasks = assets.Create<NavigationScreen>("Tasks");
  m.homeScreen = H(home);
  m.taskScreen = H(tasks);
  auto team = std::make_shared<model::Team>();
  m.ownTeam.UseConstant(team);
  EXPECT_EQ(m.ChooseFirstScreen().get(), &home);
  // The mediator holds the same shared team object, so changing its state here is seen by the next
  // call.
  team->state = "TUTORIAL";
  EXPECT_EQ(m.ChooseFirstScreen().get(), &tasks);
  // The team stays in the TUTORIAL state during the loop. SEASON_GROUP and TOURNAMENT still lead
  // to home, so the type of a known last match decides ahead of the team's state.
  for (auto [type, expected] : std::vector<std::pair<std::string, NavigationScreen*>>{
           {"SCRIM", &tasks}, {"TUTORIAL", &tasks}, {"SEASON_GROUP", &home}, {"TOURNAMENT", &home}}) {
    auto match = std::make_shared<model::MatchMetadata>();
    match->type = type;
    auto& last = assets.Create<MatchMetadataGlobalVariable>("Last" + type);
    last.Set(match);
    m.lastMatch.UseGlobal(&last);
    EXPECT_EQ(m.ChooseFirstScreen().get(), expected) << type;
  }
}

TEST_F(NavFixture, BarLightsTheLastScreenButtonAgainOnceNoOverlayIsUp) {
  Object& bar = rt.AddScene("Main").Create("Bar");
  auto& m = bar.Add<NavigationMediator>();
  // The bar reads the navigation system's own variable. Its OverlayClosed therefore has to be
  // called after the system's, or it would still see the old overlay.
  m.currentOverlay = nav._currentOverlay;
  auto button = [&](const char* name) -> Image& {
    return bar.AddChild(name).AddChild("Face").AddChild("Icon").Add<Image>();
  };
  Image& league = button("League");
  Image& match = button("Match");
  Image& club = button("Club");
  // League is remembered as the screen's button, Match as the overlay's; the first is what the bar
  // returns to once no overlay is up.
  m.HighlightButtonByIndexScreen(&league);
  m.HighlightButtonByIndexOverlay(&match);
  nav.ToggleOverlay(&x);
  m.OverlayClosed();
  EXPECT_EQ(m.currentTab.get(), &match) << "the overlay is still up";

  // Another overlay's button was pressed while the first one closed: that one stays lit.
  m.HighlightButtonByIndexOverlay(&club);
  // Y waits behind X, and the end of X's close opens Y. An overlay is thus still up when the bar
  // hears of the close, so Club stays lit.
  nav.ToggleOverlay(&y);
  nav.OverlayClosed(&x);
  m.OverlayClosed();
  EXPECT_EQ(m.currentTab.get(), &club);

  // Now Y closes with nothing waiting. The current overlay becomes empty, the bar lights League
  // again and forgets the overlay button.
  nav.ToggleOverlay(&y);
  nav.OverlayClosed(&y);
  m.OverlayClosed();
  EXPECT_EQ(m.currentTab.get(), &league) << "closed: back to the screen's button";
  EXPECT_EQ(m.lastOverlay.get(), nullptr);
}

TEST_F(NavFixture, TabRowsStayInsideTheirListAndNavigateToSetsEveryRowHoldingTheView) {
  auto& tabs = assets.Create<TabViewSystem>("Tabs");
  // Tab moves are raised on the same event as screens, so heard records them as well.
  tabs._showTabView = nav._showScreen;
  // Makes a row with its own index variable and registers it with the tab system. The name must
  // differ per row, since the index asset is named after it.
  auto makeRow = [&](const std::string& name, std::vector<NavigationScreen*> screens, int index) {
    auto& row = assets.Create<NavigationTabViewSet>(name);
    row.tabViewSetCurrentIndex = H(assets.Create<IntGlobalVariable>(name + "Index"));
    row.tabViewSetCurrentIndex->Set(index);
    for (auto* s : screens) row.tabViewNavScreens.emplace_back(s);
    tabs._tabViewSets.emplace_back(&row);
    return &row;
  };
  auto& a = assets.Create<NavigationScreen>("A");
  auto& b = assets.Create<NavigationScreen>("B");
  auto& c = assets.Create<NavigationScreen>("C");
  auto* one = makeRow("One", {&a, &b}, 0);
  // B is at index 1 in both One and Two, while A is in One and Single; this overlap is what
  // NavigateTo is tested with below.
  auto* two = makeRow("Two", {&c, &b}, 0);
  auto* single = makeRow("Single", {&a}, 0);

  tabs.NavigateLeft(one);
  tabs.NavigateRight(single);
  EXPECT_TRUE(heard.empty()) << "no move at the ends or in a row of one";
  tabs.NavigateRight(one);
  EXPECT_EQ(heard, (Heard{"screen B"}));
  tabs.NavigateRight(one);
  EXPECT_EQ(*one->tabViewSetCurrentIndex->Value(), 1);

  // Index 7 lies outside a row of two. NavigateLeft does not step to 6 or pull it back into range;
  // the value stays until NavigateTo sets a valid one.
  one->tabViewSetCurrentIndex->Set(7);  // set from outside the row
  tabs.NavigateLeft(one);
  EXPECT_EQ(*one->tabViewSetCurrentIndex->Value(), 7);

  // Both rows holding B move to index 1. Single holds only A and keeps its 0.
  tabs.NavigateTo(&b);
  EXPECT_EQ(*one->tabViewSetCurrentIndex->Value(), 1);
  EXPECT_EQ(*two->tabViewSetCurrentIndex->Value(), 1);
  tabs.NavigateTo(&home);
  EXPECT_EQ(heard.back(), "screen Home") << "raised even when no row holds it";
  EXPECT_EQ(*single->tabViewSetCurrentIndex->Value(), 0);
}

TEST_F(NavFixture, TabManagementShowsExactlyTheChildAtTheIndex) {
  Object& root = rt.AddScene("Main").Create("Tabs");
  auto& index = assets.Create<IntGlobalVariable>("TabIndex");
  auto& m = root.Add<TabViewManagement>();
  m._currentIndex = H(index);
  std::vector<CanvasGroup*> groups;
  for (int i = 0; i < 3; ++i) {
    Object& child = root.AddChild("Tab" + std::to_string(i));
    auto& w = child.Add<TabViewWI>();
    w._canvasGroup = H(child.Add<CanvasGroup>());
    groups.push_back(w._canvasGroup.get());
    m._tabViews.emplace_back(&w);
  }
  index.Set(1);
  // No listener connects the index to the component in this test, so the change has to be
  // announced by hand.
  m.CurrentIndexChanged();
  EXPECT_EQ(groups[0]->alpha + groups[2]->alpha, 0);
  EXPECT_EQ(groups[1]->alpha, 1);
  // From 1 the first call goes to 2, the last of three tabs, and the second stays there without
  // wrapping to 0. One step back then gives 1.
  m.NextTabView();
  m.NextTabView();
  EXPECT_EQ(*index.Value(), 2);
  m.PreviousTabView();
  EXPECT_EQ(*index.Value(), 1);
}
