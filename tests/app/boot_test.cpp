// The boot sequence and the app initializer in small scenes, against the bundled server on a manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include <unistd.h>

#include "app/boot/boot.h"
#include "app/game.h"
#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "model/model_vars.h"
#include "server/bundled.h"

using namespace tolva;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

/// A short folder: the server's socket path must fit a Unix socket address.
struct ShortDir {
  fs::path path;
  ShortDir() {
    // The process id and a counter make the name: process 4711 gets "tb4711-0", then "tb4711-1".
    // Test processes running side by side thus keep apart, and remove_all clears what an earlier
    // process with the same id left behind.
    static int n = 0;
    path = fs::temp_directory_path() / ("tb" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ShortDir() { fs::remove_all(path); }
};

// Settings held in memory by the fixture, so they outlast a runtime: consent stored before Boot is
// still there for a second Boot in the same test. A key that was not set reads as an empty string,
// and Save has nothing to write.
class MemoryStore : public ISettingsStore {
 public:
  std::string GetString(const std::string& key) const override {
    auto it = values.find(key);
    return it == values.end() ? "" : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
  void Save() override {}
  std::map<std::string, std::string> values;
};

/// A system that records when it starts, and fails when told to.
class StepSystem : public InitializableSystem {
 public:
  StepSystem(std::vector<std::string>& log, std::string name, bool fail = false)
      : log_(log), name_(std::move(name)), fail_(fail) {}
  Task<void> Initialize() override {
    // Recorded before the first wait, so a system that fails still shows as started; the failure
    // comes a frame later and reaches the awaiting boot through the task.
    log_.push_back(name_);
    co_await wait::NextFrame{};
    if (fail_) throw std::runtime_error(name_ + " could not start");
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
  bool fail_;
};

const char* kAssets = R"(
TolvaAPI: {TolvaAPI: {}}
Gdpr: {GdprSystem: {_showGdprModalEvent: $ShowGdpr}}
ShowGdpr: {GlobalGameEvent: {}}
GameConfigData: {GameConfigDataGlobalVariable: {}}
Checkpoints: {IntListGlobalVariable: {}}
CurrentMatch: {MatchMetadataGlobalVariable: {}}
MatchVisMatch: {MatchMetadataGlobalVariable: {}}
OpenAlert: {AlertModalDataEvent: {}}
CloseAlert: {GlobalGameEvent: {}}
Restart: {GlobalGameEvent: {}}
RestartPrompt: {AppRestartPrompt: {_requireAppRestartEvent: $Restart, _openAlertModalEvent: $OpenAlert, _closeAlertModalEvent: $CloseAlert}}
)";

// Loader is the loading screen: it carries the SceneLoader and is its canvas too, so its active
// flag tells whether the screen is up. Scratch is an empty object under which a test can add
// another. The scene names no systems; a test that needs some sets Initializer.systems after Boot.
const char* kBoot = R"(
- name: Initializer
  tags: [Initializer]
  Initializer: {_api: $TolvaAPI, _gameConfigData: $GameConfigData, _openAlertModalEvent: $OpenAlert, _closeAlertModalEvent: $CloseAlert}
- name: Loader
  group: {}
  SceneLoader:
    initializer: "@Initializer"
    _canvas: "@Loader"
    _gdprSystem: $Gdpr
    _checkpointsCompleted: $Checkpoints
    _currentMatch: $CurrentMatch
    _matchVisMatch: $MatchVisMatch
    _restartPrompt: $RestartPrompt
- name: Scratch
)";

/// Latest fixtures that arrive when the test lets them.
class HeldFixtures : public IFixturesRefresh {
 public:
  Task<void> RefreshLatestFixturesBlocking() override {
    // Counted before the task is handed out, so a test sees that the boot has asked while it still
    // waits. The wait ends when the test calls answer.SetResult().
    ++calls;
    return answer.task();
  }
  Completion<void> answer;
  int calls = 0;
};

class BootTest : public ::testing::Test {
 protected:
  // Writes the smallest content that boots and starts the server, but makes no runtime: a test can
  // still store consent, or change and remove scene files, before Boot() loads them.
  void SetUp() override {
    for (auto sub : {"templates", "assets", "scenes"}) fs::create_directories(dir.path / "content" / sub);
    Write("theme.yaml", "colors: {panel: \"#151c33\"}\n");
    Write("assets/boot.yaml", kAssets);
    Write("scenes/Boot.yaml", kBoot);
    Write("scenes/Modals.yaml", "- name: ModalsRoot\n");
    Write("scenes/Main.yaml", "- name: HomeScreen\n");
    socket = bundled.Start(dir.path / "server").string();
  }
  // The runtime goes before the server it sends its requests to. The listeners and the store are
  // fixture members and outlive both.
  void TearDown() override {
    lib.reset();
    rt.reset();
    bundled.Stop();
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir.path / "content" / rel) << text; }

  /// A runtime on the manual clock whose settings store is the test's, as the platform installs the game's.
  void NewRuntime() {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    SetSettingsStore(&store);
  }
  /// Loads the content and the boot scene; the sequence begins with the next frame.
  void Boot() {
    NewRuntime();
    lib = std::make_unique<ContentLibrary>((dir.path / "content").string());
    lib->LoadAll();
    // Set before the scene loads, so that the sequence's first request already goes to the bundled
    // server, which listens on the socket and not on a port of localhost.
    auto& env = Asset<backend::TolvaAPI>("TolvaAPI").Environment();
    env.hostUrl = "http://localhost/";
    env.unixSocket = socket;
    rt->Service<SceneManager>().Load("Boot", LoadSceneMode::Single);
    // Both listeners subscribe before the first frame, so no alert or consent request of the
    // sequence is missed. An alert leaves its title's text in `alerts`, or "" where the title has
    // none; the title itself must not be null.
    alertListener.handler = [this](const std::shared_ptr<AlertModalData>& a) {
      alerts.push_back(a->title->text.value_or(""));
    };
    Asset<AlertModalDataEvent>("OpenAlert").Subscribe(&alertListener);
    consentListener.handler = [this] { ++consentShown; };
    Asset<GlobalGameEvent>("ShowGdpr").Subscribe(&consentListener);
  }
  template <class T>
  T& Asset(const char* name) {
    return *rt->assets().Find<T>(name);
  }
  Object* Find(const char* path) {
    // Looks through every scene, because the persistent objects leave the boot scene when Modals
    // replaces it. Null when no scene has the path.
    for (auto& scene : rt->Scenes())
      if (Object* o = scene->Root().Find(path)) return o;
    return nullptr;
  }
  SceneLoader& Loader() { return *Find("Loader")->Get<SceneLoader>(); }
  Initializer& Init() { return *Find("Initializer")->Get<Initializer>(); }
  /// Frames of 0.05 s until `done` holds (the server answers on its own threads).
  bool RunUntil(const std::function<bool()>& done) {
    auto giveUp = std::chrono::steady_clock::now() + 15s;  // only keeps a broken build from hanging
    // Each turn moves the game on by 0.05 s and then sleeps a real millisecond, which lets the
    // server's threads answer. `done` is asked once more at the end, so running out of time gives
    // false.
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      rt->Frame(0.05f);
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(0.05f);
  }
  /// Gives the booting loader an own team and a home system whose latest fixtures come from `fixtures`.
  void GiveHome(HeldFixtures& fixtures, bool tutorial = false) {
    // Call this after Boot, which makes the runtime and the loader, and before the next frame,
    // with which the sequence begins. With `tutorial` set, the team's state makes the boot leave
    // out the fixtures refresh.
    auto& home = rt->assets().Create<HomeSystem>("Home");
    home._fixturesSystem = Handle<IFixturesRefresh>(&fixtures);
    auto& team = rt->assets().Create<TeamGlobalVariable>("OwnTeam");
    team.Set(std::make_shared<model::Team>());
    if (tutorial) team.Value()->state = "TUTORIAL";
    Loader()._home = Handle<HomeSystem>(&home);
    Loader()._ownTeam = Handle<TeamGlobalVariable>(&team);
  }

  // Members are destroyed in reverse order, so this folder, declared first, goes last, after the
  // server whose socket lies in it.
  ShortDir dir;
  MemoryStore store;
  server::BundledServer bundled;
  std::string socket;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alertListener;
  InternalGameEventListener consentListener;
  std::vector<std::string> alerts;
  int consentShown = 0;
};

TEST_F(BootTest, ConsentThenConfigThenSystemsInOrderThenModalsAndMain) {
  Boot();
  std::vector<std::string> started;
  StepSystem first(started, "first"), second(started, "second");
  Init().systems = {Handle<InitializableSystem>(&first), Handle<InitializableSystem>(&second)};
  Frames(10);
  EXPECT_EQ(consentShown, 1);
  EXPECT_TRUE(started.empty()) << "nothing starts before consent";
  EXPECT_FALSE(Asset<GameConfigDataGlobalVariable>("GameConfigData").Value());
  // Half a second of frames has passed with the consent event shown once and nothing started or
  // fetched. Confirming stores 1 under GDPR_KEY, as the last check reads, and lets the sequence go
  // on.
  Asset<GdprSystem>("Gdpr").ConfirmGdpr();
  ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
  EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(Asset<GameConfigDataGlobalVariable>("GameConfigData").Value()) << "the configuration was fetched";
  auto& scenes = rt->Service<SceneManager>();
  EXPECT_TRUE(scenes.IsLoaded("Modals") && scenes.IsLoaded("Main"));
  EXPECT_FALSE(scenes.IsLoaded("Boot")) << "Modals replaces the boot scene";
  EXPECT_TRUE(Find("Initializer") && Find("Loader")) << "the persistent objects live on";
  EXPECT_EQ(Init().Progress(), 1.f);
  Frames(15);  // the half-second fade
  EXPECT_FALSE(Find("Loader")->ActiveSelf()) << "the main path hides the loading screen";
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(store.GetInt(GdprSystem::GDPR_KEY), 1);
}

TEST_F(BootTest, StoredConsentSkipsTheModal) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
  EXPECT_EQ(consentShown, 0);
}

TEST_F(BootTest, StoredConsentOtherThanOneIsNoConsent) {
  store.SetInt(GdprSystem::GDPR_KEY, 2);
  Boot();
  Frames(10);
  EXPECT_EQ(consentShown, 1);
  EXPECT_FALSE(Loader().Finished());
}

TEST_F(BootTest, AFailingSystemEndsTheBootWithARestartChoiceAndTheLoadingScreenUp) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Boot();
  std::vector<std::string> started;
  StepSystem broken(started, "broken", true), later(started, "later");
  Init().systems = {Handle<InitializableSystem>(&broken), Handle<InitializableSystem>(&later)};
  ASSERT_TRUE(RunUntil([&] { return !alerts.empty(); }));
  // One more second of frames, so that a second alert, a start of `later` or the main scene would
  // show if the boot went on after the failure.
  Frames(20);
  EXPECT_EQ(started, std::vector<std::string>{"broken"});
  EXPECT_EQ(alerts, std::vector<std::string>{"Modal/Error/BootFailed/Title"});
  EXPECT_FALSE(Loader().Finished());
  EXPECT_FALSE(rt->Service<SceneManager>().IsLoaded("Main"));
  EXPECT_TRUE(Find("Loader")->ActiveSelf());
  EXPECT_GE(log::ErrorCount(), 1);
}

TEST_F(BootTest, AFailedSceneLoadEndsTheBootInsteadOfPollingForEver) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  // Written before Boot, which loads the content. The component is unknown, so loading Modals
  // fails, and the boot has to end in the alert instead of waiting for a scene that does not come.
  Write("scenes/Modals.yaml", "- name: Bad\n  NoSuchComponent: {}\n");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !alerts.empty(); }));
  EXPECT_EQ(alerts, std::vector<std::string>{"Modal/Error/BootFailed/Title"});
  EXPECT_FALSE(Loader().Finished());
  EXPECT_TRUE(Find("Loader")->ActiveSelf());
}

TEST_F(BootTest, TheRestartChoiceWaitsForTheAlertOnScreenToClose) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Boot();
  auto outdated = std::make_shared<AlertModalData>();
  outdated->title = model::MessageText::FromLocaKey("Modal/Error/ClientMismatch/Title");
  // Puts an alert up before the prompt is asked to show. `alerts` then holds 1 title while that
  // alert is open, 2 after the first CloseAlert, and still 2 after the second, which closes the
  // prompt's own alert.
  Asset<AlertModalDataEvent>("OpenAlert").Invoke(outdated);
  Asset<AppRestartPrompt>("RestartPrompt").Show("Modal/Error/BootFailed/Title", "Modal/Error/BootFailed/Content");
  Frames(3);
  EXPECT_EQ(alerts, std::vector<std::string>{"Modal/Error/ClientMismatch/Title"}) << "the store link stays";
  Asset<GlobalGameEvent>("CloseAlert").Invoke();
  Frames(2);
  EXPECT_EQ(alerts, (std::vector<std::string>{"Modal/Error/ClientMismatch/Title", "Modal/Error/BootFailed/Title"}));
  Asset<GlobalGameEvent>("CloseAlert").Invoke();
  Frames(2);
  EXPECT_EQ(alerts.size(), 2u) << "shown once";
}

TEST_F(BootTest, ScenesTheContentLacksCountAsLoaded) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  fs::remove(dir.path / "content/scenes/Main.yaml");
  fs::remove(dir.path / "content/scenes/Modals.yaml");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
  // With neither file there, nothing replaces the boot scene, so it is still loaded although the
  // boot has finished.
  EXPECT_TRUE(rt->Service<SceneManager>().IsLoaded("Boot"));
}

TEST_F(BootTest, TheTutorialMatchPathTakesTheCurrentMatchAndLeavesTheLoadingScreenUp) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Write("scenes/Tutorial_MatchV3.yaml", "- name: TutorialMatch\n");
  struct Case {
    std::vector<int32_t> checkpoints;
    bool match;
  };
  // The match path needs checkpoint 99 without 299: {99} takes it, {99, 299} is past the match,
  // and {299} and the empty list lack 99. Each case boots a new runtime on the same content and
  // store.
  for (const Case& c : {Case{{99}, true}, Case{{99, 299}, false}, Case{{299}, false}, Case{{}, false}}) {
    SCOPED_TRACE(testing::Message() << c.checkpoints.size() << " checkpoints");
    Boot();
    Asset<IntListGlobalVariable>("Checkpoints").Set(std::make_shared<std::vector<int32_t>>(c.checkpoints));
    auto match = std::make_shared<model::MatchMetadata>();
    Asset<MatchMetadataGlobalVariable>("CurrentMatch").Set(match);
    ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
    Frames(15);
    EXPECT_EQ(rt->Service<SceneManager>().IsLoaded("Main"), !c.match);
    EXPECT_EQ(Find("Loader")->ActiveSelf(), c.match) << "only the main path hides the loading screen";
    // The comparison is of shared pointers: the match path hands on the very object set as the
    // current match, and the home path does not.
    EXPECT_EQ(Asset<MatchMetadataGlobalVariable>("MatchVisMatch").Value() == match, c.match);
    lib.reset();
    rt.reset();
  }
}

// Content that does not hold the tutorial match yet: a club past checkpoint 99 boots home, where the tutorial goes
// on, rather than waiting for ever for a match that nothing makes.
TEST_F(BootTest, WithoutTheTutorialMatchsSceneACheckpointBeforeItBootsHome) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Boot();
  // Like {99} in the test above, this list asks for the match, but SetUp writes no
  // Tutorial_MatchV3 scene, so Main has to load instead.
  Asset<IntListGlobalVariable>("Checkpoints").Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 99}));
  ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
  Frames(15);
  EXPECT_TRUE(rt->Service<SceneManager>().IsLoaded("Main"));
  EXPECT_FALSE(Find("Loader")->ActiveSelf());
}

TEST_F(BootTest, TheLoadingScreenLiftsOffHomeOnlyOnceTheLatestFixturesAreIn) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  for (bool tutorial : {false, true}) {
    SCOPED_TRACE(tutorial ? "a team in the tutorial" : "a team past the tutorial");
    HeldFixtures fixtures;
    Boot();
    GiveHome(fixtures, tutorial);
    auto& scenes = rt->Service<SceneManager>();
    // A team in the tutorial causes no refresh, so waiting for a call would run into the time
    // limit; for it, Main being loaded has to do.
    ASSERT_TRUE(RunUntil([&] { return scenes.IsLoaded("Main") && (tutorial || fixtures.calls > 0); }));
    if (!tutorial) {
      // 1.5 s is three times the half-second fade, so a loading screen still active after it is
      // held up by the open fixtures task and not merely fading.
      Frames(30);
      EXPECT_EQ(fixtures.calls, 1);
      EXPECT_FALSE(Loader().Finished()) << "the boot waits for the fixtures";
      EXPECT_TRUE(Find("Loader")->ActiveSelf()) << "home stays covered";
      fixtures.answer.SetResult();
    }
    ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
    Frames(15);
    EXPECT_FALSE(Find("Loader")->ActiveSelf());
    EXPECT_EQ(fixtures.calls, tutorial ? 0 : 1);
    lib.reset();
    rt.reset();
  }
}

TEST_F(BootTest, TheLatestFixturesWaitUntilThePlayerHasAnsweredTheAlertOnScreen) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  HeldFixtures fixtures;
  Boot();
  GiveHome(fixtures);
  auto critical = std::make_shared<AlertModalData>();
  critical->title = model::MessageText::FromLocaKey("Modal/Error/CriticalError/Title");
  // Raised before the sequence begins, so the alert is up throughout the boot. Main still loads
  // beneath it; the refresh, and with it the end of the boot, waits for CloseAlert.
  Asset<AlertModalDataEvent>("OpenAlert").Invoke(critical);
  ASSERT_TRUE(RunUntil([&] { return rt->Service<SceneManager>().IsLoaded("Main"); }));
  Frames(30);
  EXPECT_EQ(fixtures.calls, 0) << "nothing is sent while the player reads";
  EXPECT_FALSE(Loader().Finished());
  Asset<GlobalGameEvent>("CloseAlert").Invoke();
  Frames(2);
  EXPECT_EQ(fixtures.calls, 1);
  fixtures.answer.SetResult();
  ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
}

TEST_F(BootTest, ASecondInitializerDestroysItself) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Boot();
  Frames(2);
  // The frames before this let the boot scene's initializer start first. The new object gets the
  // same tag before its component is added, so it is a full double by the time it starts.
  Object* second = &Find("Scratch")->AddChild("Initializer2");
  second->tags = {"Initializer"};
  second->Add<Initializer>();
  Frames(2);
  EXPECT_EQ(Find("Initializer2"), nullptr);
  EXPECT_TRUE(Find("Initializer"));
  EXPECT_EQ(log::ErrorCount(), 0);
}

TEST_F(BootTest, LoggedExceptionsShowAModalUntilASceneOtherThanMainLoads) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Boot();
  Frames(1);
  Initializer& init = Init();
  init.AddExceptionHandling();
  log::Exception(std::runtime_error("RestartAppException: no"), "test");
  log::Exception(std::runtime_error("boom"), "test");
  Frames(2);
  EXPECT_EQ(alerts, std::vector<std::string>{"Modal/Error/Exception/Title"});
  // The boot may load a scene of its own meanwhile on a slow machine, whose listener counts too: the main scene
  // adds one handling to what there is.
  const int before = init.exceptionHandlingAddCount;
  init.SetExceptionHandlingDependingOnScene("Main");
  EXPECT_EQ(init.exceptionHandlingAddCount, before + 1);
  // A scene other than Main takes away every handling at once, however many there were: a count of
  // 1 goes to 2 with Main and then to 0. "Tutorial_Main" shows that containing the name Main is
  // not enough.
  init.SetExceptionHandlingDependingOnScene("Tutorial_Main");
  EXPECT_EQ(init.exceptionHandlingAddCount, 0);
  alerts.clear();
  log::Exception(std::runtime_error("later"), "test");
  Frames(2);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(BootTest, FocusReportsOnlyAfterTheFirstNoticeAndRefreshesAfterTwoMinutesAway) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Loader().Finished(); }));
  auto& api = Asset<backend::TolvaAPI>("TolvaAPI");
  StringGlobalVariable session;
  session.Set("signed-in");
  api.sessionId = &session;
  int fetches = 0;
  api.onRequestStarted = nullptr;
  // The comparison adds 1 for a StateGetRequest and 0 for another request, so other traffic does
  // not disturb the count.
  rt->Service<backend::BackendTransport>().requests.onRequestStarted = [&](const backend::RequestPtr& r) {
    fetches += r->Name() == "StateGetRequest";
  };
  auto& life = rt->Service<AppLifecycle>();
  // NewRuntime gave the runtime a ManualClock, so the cast holds. No frame runs from here on: time
  // passes through Advance alone, and each count is read right after ReportFocus, so a refresh has
  // to start within that call.
  auto& clock = static_cast<ManualClock&>(rt->clock());
  life.ReportFocus(true);
  EXPECT_EQ(Init().focusState, 1);
  life.ReportFocus(false);
  clock.Advance(119);
  life.ReportFocus(true);
  EXPECT_EQ(fetches, 0) << "away for 1:59";
  life.ReportFocus(false);
  // 119 s stayed under the limit and 120 s reach it, so a player away for exactly two minutes gets
  // the refresh.
  clock.Advance(120);
  life.ReportFocus(true);
  EXPECT_EQ(fetches, 1) << "away for 2:00";
  api.sessionId = nullptr;
  life.ReportFocus(false);
  clock.Advance(300);
  life.ReportFocus(true);
  EXPECT_EQ(fetches, 1) << "signed out: no fetch";
}

TEST_F(BootTest, ASceneOpenedOnItsOwnSendsTheAppToTheBootScene) {
  store.SetInt(GdprSystem::GDPR_KEY, 1);
  Write("scenes/Loose.yaml", "- name: Guard\n  CheckForLoadingScene: {}\n");
  // Does not use Boot(), which would load the boot scene first: here Loose has to stand alone, so
  // that its guard finds no initializer and sends the app to Boot.
  NewRuntime();
  lib = std::make_unique<ContentLibrary>((dir.path / "content").string());
  lib->LoadAll();
  auto& scenes = rt->Service<SceneManager>();
  scenes.Load("Loose", LoadSceneMode::Single);
  Frames(3);
  EXPECT_TRUE(scenes.IsLoaded("Boot"));
  EXPECT_FALSE(scenes.IsLoaded("Loose"));
  scenes.Load("Loose", LoadSceneMode::Additive);  // the initializer is there now
  Frames(3);
  EXPECT_TRUE(scenes.IsLoaded("Loose"));
}

}  // namespace

TEST(BackendAddress, RemoteBackendsNeedHttpsAndPlainHttpStaysOnThisMachine) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c : {Case{"https://api.example.org/", true}, Case{"http://localhost:8080/", true},
                        Case{"http://127.0.0.1/", true}, Case{"http://[::1]:9000/", true},
                        Case{"http://example.org/", false}, Case{"http://localhost.example.org/", false},
                        Case{"ftp://example.org/", false}, Case{"https://", false}, Case{"", false}}) {
    std::string error;
    EXPECT_EQ(AcceptableBackendUrl(c.url, error), c.ok) << c.url;
    EXPECT_EQ(error.empty(), c.ok) << c.url;
  }
}
