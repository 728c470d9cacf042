// The API client's alerts against a scripted server on loopback: each answer is an alert record with buttons
// whose responses do what they say.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "backend/scene_side.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

using namespace tolva;
using namespace tolva::backend;
using namespace std::chrono_literals;

namespace {

/// Answers each request with the next status of its script, then 200 with an empty state.
class ScriptedServer {
 public:
  // The handler runs on the server's own threads while the test thread reads Requests(), which is
  // why the counter is atomic. The handler only reads the script, which is complete before the
  // thread starts.
  explicit ScriptedServer(std::vector<int> statuses) : statuses_(std::move(statuses)) {
    server_.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
      // Requests are numbered from 0 in order of arrival, whatever their path. With {503, 503},
      // requests 0 and 1 get 503 and an empty body, and requests 2 and 3 get 200 and "{}".
      size_t i = next_++;
      res.status = i < statuses_.size() ? statuses_[i] : 200;
      res.set_content(res.status == 200 ? "{}" : "", "application/json");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection keeps the stop waiting
    // Binding here, not in the thread, fixes the port before the constructor returns, so Url() can
    // be used at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The stop makes listen_after_bind return, without which the join would wait forever. The join
  // must follow, since destroying a joinable std::thread terminates the process.
  ~ScriptedServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  size_t Requests() const { return next_; }

 private:
  httplib::Server server_;
  std::vector<int> statuses_;
  std::atomic<size_t> next_{0};
  int port_ = 0;
  std::thread thread_;
};

class AlertsTest : public ::testing::Test {
 protected:
  // Call this before sending a request: the port, and so the host URL, is known only once the
  // server is bound. The listeners turn events into plain lists and counts that a test can
  // compare.
  void Start(std::vector<int> statuses) {
    server = std::make_unique<ScriptedServer>(std::move(statuses));
    environment.hostUrl = server->Url();
    api.openAlertModalEvent = &open;
    api.closeAlertModalEvent = &close;
    api.openUrlEvent = &openUrl;
    api.storeUrl = "https://store.example/tolva";
    api.restartApp = [this] { ++restarts; };
    onOpen.handler = [this](const std::shared_ptr<AlertModalData>& a) { shown.push_back(a); };
    open.Subscribe(&onOpen);
    onClose.handler = [this] { ++closes; };
    close.Subscribe(&onClose);
    onUrl.handler = [this](const std::optional<std::string>& url) { urls.push_back(url.value_or("")); };
    openUrl.Subscribe(&onUrl);
  }
  // Requests progress through frames run on this thread, while the server answers in real time,
  // hence the short sleep between frames. The final done() call also counts a condition met by the
  // last frame.
  bool RunUntil(const std::function<bool()>& done) {
    auto giveUp = std::chrono::steady_clock::now() + 15s;  // only keeps a broken build from hanging
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }
  static std::vector<std::string> Captions(const AlertModalData& a) {
    std::vector<std::string> out;
    for (auto& b : a.buttons) out.push_back(b.buttonText->text.value_or(""));
    return out;
  }
  // at() throws if the alert has fewer buttons than expected, so the test fails there and doesn't
  // read out of bounds.
  void Press(const AlertModalData& a, size_t button) { a.buttons.at(button).modalResponse->OnButtonPressed(); }

  // Keep this order: members are built from top to bottom, and runtime, http, transport and
  // environment are each passed to a later one.
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  HttpRequestSystem transport{http};
  TolvaAPIEnvironment environment;
  TolvaAPI api{transport, environment};
  std::unique_ptr<ScriptedServer> server;
  AlertModalDataEvent open;
  GlobalGameEvent close;
  StringEvent openUrl;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> onOpen;
  InternalGameEventListener onClose;
  InternalGameEventListenerOf<std::optional<std::string>> onUrl;
  std::vector<std::shared_ptr<AlertModalData>> shown;
  std::vector<std::string> urls;
  int closes = 0, restarts = 0;
};

TEST_F(AlertsTest, OnePressOfTheBackendDownAlertResendsEveryWaitingRequest) {
  Start({503, 503});
  auto queued = api.Execute(std::make_shared<StateGetRequest>());
  // This request doesn't wait behind the queued one, so both 503 answers are used and two alerts
  // appear.
  auto pastQueue = api.ExecuteIgnoreQueue(std::make_shared<TimeRequest>(), false);
  ASSERT_TRUE(RunUntil([&] { return shown.size() == 2; }));
  EXPECT_EQ(Captions(*shown.back()), std::vector<std::string>{"Nav/Button/Retry"});
  EXPECT_FALSE(queued.IsDone() || pastQueue.IsDone());
  Press(*shown.back(), 0);  // the newer alert replaced the older: its button ends both waits
  EXPECT_EQ(closes, 1);
  ASSERT_TRUE(RunUntil([&] { return queued.IsDone() && pastQueue.IsDone(); }));
  EXPECT_FALSE(queued.Failed());
  EXPECT_FALSE(pastQueue.Failed());
  // Two requests answered 503 plus one resend of each make four; a larger count would mean that
  // something was sent twice.
  EXPECT_EQ(server->Requests(), 4u);
}

TEST_F(AlertsTest, AnOutdatedClientIsOfferedTheStorePage) {
  Start({418});
  auto state = api.Execute(std::make_shared<StateGetRequest>());
  // Unlike after a 503, the request finishes without a button press, and its failure surfaces as
  // an exception from Result().
  ASSERT_TRUE(RunUntil([&] { return state.IsDone(); }));
  EXPECT_THROW(state.Result(), RestartAppException);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->title->text, "Modal/Error/ClientMismatch/Title");
  EXPECT_EQ(shown[0]->contentParams->at("VERSION"), environment.appVersion);
  EXPECT_EQ(Captions(*shown[0]), std::vector<std::string>{"Nav/Button/OpenGooglePlayStore"});
  Press(*shown[0], 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(urls, std::vector<std::string>{"https://store.example/tolva"});
}

TEST_F(AlertsTest, TheRestartAlertIgnoresOrRestarts) {
  Start({500});
  auto state = api.Execute(std::make_shared<StateGetRequest>());
  ASSERT_TRUE(RunUntil([&] { return state.IsDone(); }));
  EXPECT_THROW(state.Result(), RestartAppException);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Captions(*shown[0]), (std::vector<std::string>{"Nav/Button/Ignore", "Nav/Button/Restart"}));
  // Both buttons of the same alert are pressed in turn. Each closes it, giving two closes, but
  // only the second restarts.
  Press(*shown[0], 0);
  EXPECT_EQ(restarts, 0);
  Press(*shown[0], 1);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(closes, 2);
}

TEST(LoadingOverlay, BlockingRequestsSetTheFlagOnceEachAndOthersNever) {
  Runtime runtime{std::make_unique<ManualClock>()};
  BoolGlobalVariable loading, video;
  int publishes = 0;
  struct Count : IValueChangedListener {
    int& n;
    explicit Count(int& n) : n(n) {}
    void OnValueChanged() override { ++n; }
  } counter(publishes);
  loading.Subscribe(&counter);
  LoadingOverlaySystem overlay;
  overlay._isLoading = Handle<BoolGlobalVariable>(&loading);
  overlay._isLoadingVideo = Handle<BoolGlobalVariable>(&video);
  auto blocking = std::make_shared<ConfigGetRequest>();  // blocks input
  auto quiet = std::make_shared<TimeRequest>();          // does not
  overlay.AddRequest(blocking);
  // Adding the same request again must not publish again, so the count stays at 1.
  overlay.AddRequest(blocking);
  overlay.AddRequest(quiet);
  EXPECT_EQ(publishes, 1);
  EXPECT_EQ(loading.Value(), true);
  // A new object of the same type doesn't match: requests are told apart by instance, so the flag
  // stays set.
  overlay.RemoveRequest(std::make_shared<ConfigGetRequest>());  // not in the list
  EXPECT_EQ(publishes, 1);
  // One removal clears the flag although the request was added twice.
  overlay.RemoveRequest(blocking);
  EXPECT_EQ(loading.Value(), false);
  // No blocking request is left, so the video state alone raises the flag here.
  overlay.SetLoadingVideo(true);
  EXPECT_EQ(loading.Value(), true);
  // The counter is destroyed before the variable it listens to, so it is detached first.
  loading.Unsubscribe(&counter);
}

}  // namespace
