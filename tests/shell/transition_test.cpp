/*
 * Runs whole scene transitions against a small content folder and checks which scenes end up
 * loaded and which events go out. The fixture wires a SceneTransitionSystem to its variables and
 * events, with a fixtures refresh whose outcome the test chooses. A test starts a load task, and
 * Run steps the manual clock until it finishes. The events for the popup gate and the loading
 * screen land in heard in the order raised.
 */
#include "shell/transitions/scene_transition.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/scene/runtime.h"
#include "model/model_vars.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

template <class T>
Handle<T> H(T& x) {
  return Handle<T>(&x);
}

/// Fixtures that fail or succeed on demand.
class FakeFixtures : public IFixturesRefresh {
 public:
  // The co_return makes this a coroutine, so the exception is handed to the task and appears where
  // the task is awaited, not at the call itself.
  Task<void> RefreshLatestFixturesBlocking() override {
    ++calls;
    if (fail) throw std::runtime_error("503");
    co_return;
  }
  bool fail = false;
  int calls = 0;
};

struct TransitionFixture : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
  AssetStore& assets = rt.assets();
  fs::path dir;
  std::unique_ptr<ContentLibrary> lib;
  SceneTransitionSystem& system = assets.Create<SceneTransitionSystem>("Transition");
  FakeFixtures fixtures;
  std::vector<std::string> heard;
  InternalGameEventListener onSuppress{[this] { heard.push_back("suppress"); }};
  InternalGameEventListener onAllow{[this] { heard.push_back("allow"); }};
  InternalGameEventListener onHide{[this] { heard.push_back("hide"); }};
  InternalGameEventListenerOf<std::optional<std::string>> onShow{[this](auto& s) { heard.push_back(*s); }};

  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolva-transition-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (auto sub : {"templates", "assets", "scenes"}) fs::create_directories(dir / sub);
    std::ofstream(dir / "theme.yaml") << "colors: {panel: \"#151c33\"}\n";
    // Each scene needs a file with at least one object to be loadable; what the scenes contain
    // does not matter here, only whether FindScene finds them.
    for (auto name : {"Main", "Tutorial_Main", "MatchvisV3", "Tutorial_MatchV3", "Modals"})
      std::ofstream(dir / "scenes" / (std::string(name) + ".yaml")) << "- name: Root\n";
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();

    auto& home = assets.Create<HomeSystem>("Home");
    home._fixturesSystem = Handle<IFixturesRefresh>(&fixtures);
    system._home = H(home);
    system._isInMatchVis = H(assets.Create<BoolGlobalVariable>("InMatch"));
    system._checkpointsCompleted = H(assets.Create<IntListGlobalVariable>("Checkpoints"));
    // The parentheses matter: this is a list of one element, 299, meaning that checkpoint is done.
    // The default team set below is not in the tutorial state, so tests start outside the
    // tutorial.
    system._checkpointsCompleted->Set(std::make_shared<std::vector<int32_t>>(1, 299));
    system._ownTeam = H(assets.Create<TeamGlobalVariable>("Team"));
    system._ownTeam->Set(std::make_shared<model::Team>());
    system._currentMatch = H(assets.Create<MatchMetadataGlobalVariable>("Match"));
    system._suppressAutopopupMessageEvent = H(assets.Create<GlobalGameEvent>("Suppress"));
    system._allowAutopopupMessageEvent = H(assets.Create<GlobalGameEvent>("Allow"));
    system._hideLoadingScreen = H(assets.Create<GlobalGameEvent>("Hide"));
    system._showLoadingScreen = H(assets.Create<StringEvent>("Show"));
    system._suppressAutopopupMessageEvent->Subscribe(&onSuppress);
    system._allowAutopopupMessageEvent->Subscribe(&onAllow);
    system._hideLoadingScreen->Subscribe(&onHide);
    system._showLoadingScreen->Subscribe(&onShow);
  }
  void TearDown() override {
    lib.reset();
    fs::remove_all(dir);
  }
  // Stops after 200 frames of 0.05 s, ten seconds of manual time, so a stuck task fails the test
  // instead of hanging it.
  void Run(Task<void>& t) {
    for (int i = 0; i < 200 && !t.IsDone(); ++i) rt.Frame(0.05f);
    ASSERT_TRUE(t.IsDone());
  }
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(TransitionFixture, AFailedFixturesRefreshStillHidesTheLoadingScreenAndOpensTheGate) {
  fixtures.fail = true;
  // The refresh throws, yet the task must end without failing. The picture is shown first, the
  // popup gate opens next and the loading screen goes last.
  Task<void> t = system.LoadSceneTask("Main");
  Run(t);
  EXPECT_FALSE(t.Failed());
  EXPECT_EQ(fixtures.calls, 1);
  EXPECT_EQ(heard, (Heard{"Misc/Img_Loadingscreen_2", "allow", "hide"}));
  EXPECT_TRUE(rt.FindScene("Main") && rt.FindScene("Tutorial_Main")) << "the tutorial overlay comes with Main";
}

TEST_F(TransitionFixture, TheTutorialTeamSkipsTheRefresh) {
  system._ownTeam->Value()->state = "TUTORIAL";
  Task<void> t = system.LoadSceneTask("Main");
  Run(t);
  EXPECT_EQ(fixtures.calls, 0);
}

TEST_F(TransitionFixture, MatchAfterMatchShutsThePopupGateOnlyOnce) {
  Task<void> first = system.LoadSceneTask("MatchvisV3");
  Run(first);
  // The second match starts from a match, where popups are already suppressed, so no second
  // suppress is raised. The single allow on the way to Main then balances it.
  Task<void> replay = system.LoadSceneTask("MatchvisV3");
  Run(replay);
  EXPECT_EQ(std::ranges::count(heard, std::string("suppress")), 1);
  EXPECT_FALSE(rt.FindScene("Tutorial_MatchV3")) << "checkpoint 299 is done";
  EXPECT_FALSE(rt.FindScene("Modals")) << "the match carries its own modals";
  Task<void> home = system.LoadSceneTask("Main");
  Run(home);
  EXPECT_EQ(std::ranges::count(heard, std::string("allow")), 1) << "one suppression, one release";
  EXPECT_TRUE(rt.FindScene("Modals") && rt.FindScene("Main")) << "the modals come back with the main scene";
}

TEST_F(TransitionFixture, PicturesFollowTheMatchKindAndTheTutorialMatchComesFirst) {
  // The picture varies between calls, so one draw would prove little. With no current match set,
  // forty draws must stay within 1 and 2.
  for (int i = 0; i < 40; ++i) {
    int n = system.ChooseMatchPicture();
    EXPECT_TRUE(n == 1 || n == 2) << n;
  }
  auto scrim = std::make_shared<model::MatchMetadata>();
  scrim->type = "SCRIM";
  system._currentMatch->Set(scrim);
  std::set<int> seen;
  // If the three pictures are equally likely, the chance that sixty draws miss one is below one in
  // a billion, so the set can be compared as a whole.
  for (int i = 0; i < 60; ++i) seen.insert(system.ChooseMatchPicture());
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));

  // An empty list takes checkpoint 299 away again, so the tutorial scene is loaded along with the
  // match even though the current match is a scrim.
  system._checkpointsCompleted->Set(std::make_shared<std::vector<int32_t>>());
  Task<void> t = system.LoadSceneTask("MatchvisV3");
  Run(t);
  EXPECT_TRUE(rt.FindScene("Tutorial_MatchV3") && rt.FindScene("MatchvisV3"));
}
