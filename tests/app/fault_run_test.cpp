// Fault runs: the whole game boots headless against the bundled server while one request of the boot is spoiled,
// in each way a network or a backend can spoil it. Every run must settle at home or at the alert that fits the
// fault, without spinning, and the next clean start on the same data folder must find the same team.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <unistd.h>

#include "app/boot/boot.h"
#include "app/game.h"
#include "app/script.h"
#include "backend/api.h"
#include "backend/content/cdn_system.h"
#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/core/scheduler.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/services/settings.h"
#include "framework/loca.h"
#include "model/model_vars.h"
#include "model/vars/league.h"
#include "services/app/app_systems.h"
#include "variables/alert_modal.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

enum class Fault { Refused, CutShort, Garbage, Status401, Status418, Status500, Status503 };

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Refused: return "Refused";
    case Fault::CutShort: return "CutShort";
    case Fault::Garbage: return "Garbage";
    case Fault::Status401: return "Status401";
    case Fault::Status418: return "Status418";
    case Fault::Status500: return "Status500";
    case Fault::Status503: return "Status503";
  }
  return "";
}

constexpr float kStep = 1.f / 60;
/// Game time a run may take to settle: more than the longest retry pause several times over.
constexpr double kSettleSeconds = 40;

/// A short folder: the bundled server's socket path must fit a Unix socket address.
struct DataDir {
  fs::path path;
  DataDir() {
    static int n = 0;
    path = fs::temp_directory_path() / ("fr" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~DataDir() { fs::remove_all(path); }
};

/// The answer a backend or network gives when it spoils a request in the way `fault` names.
HttpResponse Spoilt(Fault fault, HttpResponse real, uint32_t seed) {
  HttpResponse r;
  r.headers = {{"Content-Type", "application/json"}};
  auto status = [&](int code, const char* body) {
    r.outcome = HttpOutcome::HttpError;
    r.status = code;
    r.body = body;
    r.error = "HTTP status " + std::to_string(code);
    return r;
  };
  switch (fault) {
    case Fault::Refused:
      r.outcome = HttpOutcome::ConnectionError;
      r.error = "Could not connect to server: Connection refused";
      return r;
    case Fault::CutShort:
      real.outcome = HttpOutcome::DataError;
      real.body.resize(real.body.size() / 2);
      real.error = "the body was cut short";
      return real;
    case Fault::Garbage: {
      std::mt19937 random(seed);
      real.body.assign(64 + random() % 512, '\0');
      for (char& c : real.body) c = static_cast<char>(random());
      return real;
    }
    case Fault::Status401: return status(401, R"({"error":"session expired"})");
    case Fault::Status418: return status(418, R"({"error":"client version not supported"})");
    case Fault::Status500: return status(500, R"({"error":"internal error"})");
    case Fault::Status503: return status(503, R"({"error":"maintenance"})");
  }
  return r;
}

/// Whether the server has seen the request before the answer was spoiled (a network fault after the fact).
bool ReachesServer(Fault fault) { return fault == Fault::CutShort || fault == Fault::Garbage; }

/// The headless game on a data folder, with every attempt of every request passing through `Send`.
class GameRun {
 public:
  /// Spoils the `spoil`-th attempt (1-based; 0 for none) with `fault`.
  GameRun(const fs::path& dataDir, int spoil = 0, Fault fault = Fault::Refused) : spoil_(spoil), fault_(fault) {
    Options o;
    o.headless = true;
    o.tutorial = false;
    o.dataDir = dataDir.string();
    o.contentDir = (tolva::build_paths::SourceDir() / "content").string();
    game_ = std::make_unique<Game>(o);
    started_ = game_->Start();
    UiSystem::Get().SetViewport({540, 1080});
    auto& transport = runtime().Service<backend::BackendTransport>();
    http_ = &transport.http;
    transport.requests.sender = [this](HttpRequest r) { return Send(std::move(r)); };
    if (auto* gdpr = runtime().assets().Find<GdprSystem>("Gdpr")) gdpr->ConfirmGdpr();
    alertListener_.handler = [this](const std::shared_ptr<AlertModalData>& a) {
      alerts.push_back(a && a->title ? a->title->text.value_or("") : "");
    };
    if (auto* open = runtime().assets().Find<AlertModalDataEvent>("OpenAlertModal")) open->Subscribe(&alertListener_);
  }
  ~GameRun() {
    if (auto* open = runtime().assets().Find<AlertModalDataEvent>("OpenAlertModal")) open->Unsubscribe(&alertListener_);
  }

  Runtime& runtime() { return game_->runtime(); }
  bool Started() const { return started_; }

  Object* Find(const char* path) {
    for (auto& scene : runtime().Scenes())
      if (Object* o = scene->Root().Find(path)) return o;
    return nullptr;
  }
  /// The first object of this name, at any depth.
  Object* FindNamed(const std::string& name) {
    std::function<Object*(Object&)> walk = [&](Object& o) -> Object* {
      if (o.name == name) return &o;
      for (auto& c : o.Children())
        if (Object* hit = walk(*c)) return hit;
      return nullptr;
    };
    for (auto& scene : runtime().Scenes())
      if (Object* o = walk(scene->Root())) return o;
    return nullptr;
  }
  /// The home screen is up and the loading screen gone.
  bool AtHome() {
    Object* home = FindNamed("HomeScreen");
    Object* loader = Find("Loader");
    return home && home->ActiveInHierarchy() && (!loader || !loader->ActiveInHierarchy()) && !OpenAlert();
  }
  /// The alert on show, or null.
  std::shared_ptr<AlertModalData> OpenAlert() {
    Object* data = Find("Alerts/StandardAlert/Data");
    auto* v = data ? data->Get<AlertModalDataSceneVariable>() : nullptr;
    return v ? v->Value() : nullptr;
  }
  std::string OpenAlertTitle() {
    auto a = OpenAlert();
    return a && a->title ? a->title->text.value_or("") : "";
  }
  /// What the run shows, for failure messages.
  std::string Describe() {
    Object* home = FindNamed("HomeScreen");
    Object* loader = Find("Loader");
    std::ostringstream s;
    s << "home " << (home ? home->ActiveInHierarchy() ? "shown" : "hidden" : "absent") << ", loading screen "
      << (loader && loader->ActiveInHierarchy() ? "up" : "down") << ", alert \"" << OpenAlertTitle() << "\", busy \""
      << runtime().BusyReason() << "\", " << sent << " requests; scenes";
    for (auto& scene : runtime().Scenes()) {
      s << " " << scene->Name() << ":";
      for (auto& c : scene->Root().Children()) s << " " << c->name;
    }
    return s.str();
  }
  /// The cached content by URL: the bytes of each file the content cache's map names.
  std::map<std::string, std::string> CachedContent() {
    std::map<std::string, std::string> out;
    for (auto& [url, path] : CachedFiles()) {
      std::ifstream in(path, std::ios::binary);
      out[url] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
  /// The cached files by URL.
  std::map<std::string, fs::path> CachedFiles() {
    std::map<std::string, fs::path> out;
    if (auto* cdn = runtime().assets().Find<backend::CdnSystem>("CdnSystem"))
      for (auto& [url, file] : cdn->LoadUrlToFilenameMapping()) out[url] = cdn->GetLocalFilePath(file);
    return out;
  }
  /// The latest fixtures have been fetched and stored for home (an empty list counts).
  bool LatestFixturesStored() {
    auto* latest = runtime().assets().Find<MatchPreviewListGlobalVariable>("LatestFixturesList");
    return latest && latest->Value();
  }
  /// The league of home's table has been fetched and stored.
  bool LeagueStored() {
    auto* league = runtime().assets().Find<LeagueGlobalVariable>("League");
    return league && league->Value();
  }
  int64_t TeamId() {
    auto* team = runtime().assets().Find<TeamGlobalVariable>("OwnTeam");
    return team && team->Value() ? team->Value()->teamId : 0;
  }

  /// Frames until the game shows home or an alert and needs no more frames, for at most `seconds` of game time.
  void Settle(double seconds = kSettleSeconds) {
    for (int i = 0; i < seconds / kStep; ++i) {
      bool shown = AtHome() || OpenAlert();
      if (shown && runtime().BusyReason().empty()) return;
      game_->Frame(kStep);
      if (onFrame) onFrame();
    }
  }
  /// Called after each frame of `Settle`.
  std::function<void()> onFrame;
  /// Called as each attempt of a request leaves, on the game's thread.
  std::function<void()> onSend;
  /// Frames for `seconds` of game time, whatever the game does.
  void Advance(double seconds) {
    for (int i = 0; i < seconds / kStep; ++i) game_->Frame(kStep);
  }
  /// The loading screen is still up with an alert over it: the boot ended there.
  bool BootStuck() {
    Object* loader = Find("Loader");
    return loader && loader->ActiveInHierarchy() && OpenAlert();
  }
  /// The alert on show offers a restart.
  bool OffersRestart() {
    auto a = OpenAlert();
    return a && std::any_of(a->buttons.begin(), a->buttons.end(), [](const AlertModalButton& b) {
             return b.buttonText && b.buttonText->text == "Nav/Button/Restart";
           });
  }
  /// The open alert's first button is the restart.
  bool FirstButtonRestarts() {
    auto a = OpenAlert();
    return a && !a->buttons.empty() && a->buttons[0].buttonText &&
           a->buttons[0].buttonText->text == "Nav/Button/Restart";
  }
  /// The account credential the game keeps in its settings.
  std::string StoredAuthId() { return SettingsStore().GetString("prod_authId"); }
  /// Taps the open alert's first button.
  bool PressFirstButton() {
    auto a = OpenAlert();
    if (!a || a->buttons.empty() || !a->buttons[0].buttonText) return false;
    return Press(Loca::Current().Translate(a->buttons[0].buttonText->text.value_or("")).value_or(""));
  }
  /// Taps the alert's button with this caption, through the UI like a player.
  bool Press(const std::string& caption) {
    UiScriptWorld world(
        UiSystem::Get(), [this] { game_->Frame(kStep); }, [](const std::string&, std::string&) { return false; });
    std::ostringstream out;
    return ScriptRunner(world, out).Run("tap \"" + caption + "\"");
  }

  int sent = 0;
  std::vector<std::string> urls;
  std::vector<std::string> alerts;

 private:
  Task<HttpResponse> Send(HttpRequest r) {
    int index = ++sent;
    urls.push_back(r.url);
    if (onSend) onSend();
    if (index != spoil_) co_return co_await http_->Send(std::move(r));
    HttpResponse real;
    if (ReachesServer(fault_))
      real = co_await http_->Send(std::move(r));
    else
      co_await wait::NextFrame{};  // a transfer never ends inside its own start
    co_return Spoilt(fault_, std::move(real), static_cast<uint32_t>(index));
  }

  int spoil_;
  Fault fault_;
  std::unique_ptr<Game> game_;
  bool started_ = false;
  Http* http_ = nullptr;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alertListener_;
};

/// The requests of a clean boot from consent to home: the configuration, the server time, the guest login, the
/// current match, the fourteen hosted files of the content cache and, last, the latest fixtures and the league that
/// home shows.
constexpr int kBootRequests = 20;
constexpr int kLatestFixtures = kBootRequests - 1;
constexpr int kLeague = kBootRequests;

TEST(FaultRun, ACleanBootSendsItsRequestsReachesHomeAndAComebackKeepsTheTeam) {
  DataDir dir;
  int64_t team = 0;
  {
    GameRun run(dir.path);
    ASSERT_TRUE(run.Started());
    run.Settle();
    ASSERT_TRUE(run.AtHome()) << run.Describe();
    EXPECT_EQ(run.sent, kBootRequests) << "the fault runs below spoil each of these in turn";
    EXPECT_NE(run.urls.at(kLatestFixtures - 1).find("/fixtures/getLatest"), std::string::npos)
        << "home's latest fixtures come before it shows: " << run.urls.at(kLatestFixtures - 1);
    EXPECT_NE(run.urls.at(kLeague - 1).find("/league/get"), std::string::npos)
        << "and the league of its table: " << run.urls.back();
    EXPECT_TRUE(run.LatestFixturesStored());
    EXPECT_TRUE(run.LeagueStored());
    team = run.TeamId();
    EXPECT_NE(team, 0);
  }
  GameRun again(dir.path);
  again.Settle();
  EXPECT_TRUE(again.AtHome()) << again.Describe();
  EXPECT_EQ(again.TeamId(), team);
}

TEST(FaultRun, TheLoadingBarFillsSteadilyAndItsHintsNameOnlyWhatTheGameHas) {
  DataDir dir;
  GameRun run(dir.path);
  std::vector<float> fills;
  std::set<std::string> hints;
  // What the loading screen says while a request is out: read as each leaves too, since an answer may come back
  // before the frame ends and the next hint replaces it.
  auto readHint = [&] {
    Object* loader = run.Find("Loader");
    if (!loader || !loader->ActiveInHierarchy()) return;
    if (Object* hint = loader->Find("Progress/Hint")) hints.insert(hint->Get<Label>()->Shown());
  };
  run.onSend = readHint;
  run.onFrame = [&] {
    Object* loader = run.Find("Loader");
    if (!loader || !loader->ActiveInHierarchy()) return;
    if (Object* fill = loader->Find("Progress/Track/Fill"))
      if (fills.empty() || fill->Get<Image>()->fillAmount != fills.back())
        fills.push_back(fill->Get<Image>()->fillAmount);
    if (Object* hint = loader->Find("Progress/Hint")) hints.insert(hint->Get<Label>()->Shown());
    // The content cache's step, which the loading screen names while it waits for the downloads.
    if (auto* cdn = run.runtime().assets().Find<backend::CdnSystem>("CdnSystem"))
      if (!cdn->DownloadLoadingHint().empty())
        hints.insert(Loca::Current().Translate("LoadingHint/" + cdn->DownloadLoadingHint()).value_or(""));
  };
  run.Settle();
  ASSERT_TRUE(run.AtHome()) << run.Describe();
  std::string trace;
  for (float f : fills) trace += " " + std::to_string(f);
  SCOPED_TRACE("the bar's fills:" + trace);
  ASSERT_GE(fills.size(), 3u);
  for (size_t i = 1; i < fills.size(); ++i) {
    EXPECT_GE(fills[i], fills[i - 1]) << "the bar never runs back, step " << i;
    EXPECT_LE(fills[i] - fills[i - 1], 0.3f) << "nor leaps, step " << i << " to " << fills[i];
  }
  EXPECT_GE(fills.back(), 0.9f) << "it is nearly full when home shows";
  // The game has no shop, outfits, trophies or crates yet; its loading screen does not promise them.
  EXPECT_TRUE(hints.count("Fetching the game rules")) << "the hints are read";
  EXPECT_TRUE(hints.count("Loading texts")) << "and the content cache's";
  for (const std::string& hint : hints)
    for (const char* absent : {"shop", "outfit", "wardrobe", "troph", "crate", "box"})
      EXPECT_EQ(hint.find(absent), std::string::npos) << hint;
}

TEST(FaultRun, ACachedFileThatIsCutOrCorruptHealsItself) {
  DataDir dir;
  std::map<std::string, std::string> clean;
  std::map<std::string, fs::path> files;
  {
    GameRun run(dir.path);
    run.Settle();
    ASSERT_TRUE(run.AtHome()) << run.Describe();
    clean = run.CachedContent();
    files = run.CachedFiles();
  }
  ASSERT_GE(clean.size(), 10u) << "the boot fills the content cache";
  // Spoil every cached file: cut the odd ones short, overwrite the even ones with noise.
  int n = 0;
  for (auto& [url, path] : files) {
    auto size = fs::file_size(path);
    if (n++ % 2)
      fs::resize_file(path, size / 2);
    else
      std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size + 7, '\x9c');
  }
  {
    GameRun spoilt(dir.path);
    spoilt.Settle();
    EXPECT_TRUE(spoilt.AtHome()) << "a spoilt cache never stops the boot: " << spoilt.Describe();
  }
  GameRun healed(dir.path);
  healed.Settle();
  ASSERT_TRUE(healed.AtHome()) << healed.Describe();
  auto now = healed.CachedContent();
  for (auto& [url, bytes] : clean) EXPECT_EQ(now[url], bytes) << url << " was downloaded again";
}

constexpr const char* kRestartAlert = "Modal/Error/CriticalError/Title";
constexpr const char* kOutdatedAlert = "Modal/Error/ClientMismatch/Title";
constexpr const char* kSessionAlert = "Modal/Error/SessionExpired/Title";
constexpr const char* kBackendDownAlert = "Servers unavailable";
constexpr const char* kHome = "";

/// The alert a run settles at when the `n`-th boot request (1 configuration, 2 time, 3 login, 4 the current match,
/// then the content cache's downloads, last the latest fixtures and the league) is spoiled, or home. A content file
/// that fails keeps what the game had and never stops the boot. The current match, the latest fixtures and the league
/// are requests of a signed-in game: a 401 renews the session, and a failure the API client cannot mend ends the boot
/// after its alert. A 401 on the configuration renews nothing (no session yet) and repeats the request; a 401 on the
/// time or the login, which may not renew the session, asks for a restart. An answer of success that cannot be read
/// fails its request as any unreadable answer does, the guest login's too: the restart alert.
const char* ExpectedAlert(Fault fault, int n) {
  bool signedIn = n == 4 || n == kLatestFixtures || n == kLeague;
  if (n > 4 && !signedIn) return kHome;
  if (signedIn) switch (fault) {
      case Fault::Refused:
      case Fault::CutShort:
      case Fault::Status401: return kHome;
      case Fault::Garbage:
      case Fault::Status500: return kRestartAlert;
      case Fault::Status418: return kOutdatedAlert;
      case Fault::Status503: return kBackendDownAlert;
    }
  switch (fault) {
    case Fault::Refused:
    case Fault::CutShort: return kHome;
    case Fault::Garbage: return kRestartAlert;
    case Fault::Status500: return kRestartAlert;
    case Fault::Status401: return n == 1 ? kHome : kSessionAlert;
    case Fault::Status418: return kOutdatedAlert;
    case Fault::Status503: return kBackendDownAlert;
  }
  return kHome;
}

/// The server time and the current match are fetched by systems that the boot does not wait for: when either fails,
/// the boot goes on behind the alert, holding its last request (home's latest fixtures) until the player answers.
bool BootGoesOnBehindTheAlert(int n) { return n == 2 || n == 4; }

class FaultRunTest : public ::testing::TestWithParam<std::tuple<Fault, int>> {};

TEST_P(FaultRunTest, EndsAtHomeOrAtTheFittingAlertWithoutSpinningAndKeepsTheAccount) {
  auto [fault, n] = GetParam();
  DataDir dir;
  std::string authId;
  int64_t team = 0;
  {
    GameRun run(dir.path, n, fault);
    run.Settle();
    SCOPED_TRACE(run.urls.at(n - 1) + ": " + run.Describe());
    std::string expected = ExpectedAlert(fault, n);
    if (expected.empty()) {
      EXPECT_TRUE(run.AtHome());
      EXPECT_TRUE(run.LatestFixturesStored()) << "home opens with its past matches";
      EXPECT_TRUE(run.LeagueStored()) << "and its league table";
    } else {
      EXPECT_EQ(run.OpenAlertTitle(), expected);
    }
    EXPECT_EQ(run.runtime().BusyReason(), "") << "nothing polls while the player reads";
    // A refused or cut request is sent again, once; a 401 after the login renews the session, sends the request
    // again and fetches the match that the new login names; nothing else is resent on its own.
    bool renews = fault == Fault::Status401 && (n == 4 || n >= kLatestFixtures);
    EXPECT_LE(run.sent, kBootRequests + (renews ? 3 : 1));
    int settled = run.sent;
    run.Advance(20);
    EXPECT_EQ(run.sent, settled) << "no request goes out while the game waits for the player";
    if (expected == kBackendDownAlert) {
      ASSERT_TRUE(run.PressFirstButton());
      run.Settle();
      EXPECT_TRUE(run.AtHome()) << "once the backend is back: " << run.Describe();
      EXPECT_TRUE(run.LatestFixturesStored());
    } else if (run.BootStuck()) {
      // Whatever the first alert offers, the player is left with a way out of a boot that cannot go on: a
      // restart at once, or a restart choice after the first button. A boot that can go on waits behind the
      // alert for the answer and then brings the player home.
      bool restartsAtOnce = run.FirstButtonRestarts();
      ASSERT_TRUE(run.PressFirstButton());
      run.Settle();
      if (restartsAtOnce) {
        EXPECT_TRUE(run.runtime().Service<AppLifecycle>().restartRequested) << "the first button restarts";
      } else if (BootGoesOnBehindTheAlert(n)) {
        EXPECT_TRUE(run.AtHome()) << "after the first button: " << run.Describe();
        EXPECT_TRUE(run.LatestFixturesStored());
      } else {
        EXPECT_TRUE(run.OffersRestart()) << "after the first button: " << run.Describe();
      }
    }
    team = run.TeamId();
    authId = run.StoredAuthId();
  }
  GameRun again(dir.path);
  again.Settle();
  EXPECT_TRUE(again.AtHome()) << "the next clean start: " << again.Describe();
  if (team) EXPECT_EQ(again.TeamId(), team) << "the same team";
  if (!authId.empty()) EXPECT_EQ(again.StoredAuthId(), authId) << "the same account";
}

INSTANTIATE_TEST_SUITE_P(EveryRequestEveryWay, FaultRunTest,
                         ::testing::Combine(::testing::Values(Fault::Refused, Fault::CutShort, Fault::Garbage,
                                                              Fault::Status401, Fault::Status418, Fault::Status500,
                                                              Fault::Status503),
                                            ::testing::Range(1, kBootRequests + 1)),
                         [](const auto& info) {
                           return std::string(FaultName(std::get<0>(info.param))) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
