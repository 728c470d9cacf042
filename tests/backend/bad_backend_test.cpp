// The API client against a backend that misbehaves on every connection, on a manual clock: each retry waits, the
// tries end after a bounded time with the alert that fits, and nothing is sent while the alert waits for the player.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "backend/endpoints_match.h"
#include "backend/keep_alive.h"
#include "engine/core/clock.h"
#include "tests/engine/log_lines.h"
#include "tests/engine/services/loopback.h"

using namespace tolva;
using namespace tolva::backend;
using namespace std::chrono_literals;

namespace {

enum class Misdeed { CutBody, Close, NotHttp, Huge, Silent, Trickle, Garbled };
constexpr const char* kMisdeedNames[] = {"CutBody", "Close", "NotHttp", "Huge", "Silent", "Trickle", "Garbled"};

/// A loopback server that treats every connection the same bad way, each on a thread of its own.
class BadServer {
 public:
  /// From the next connection on, misbehaves the other way.
  void Become(Misdeed misdeed) { misdeed_ = misdeed; }
  explicit BadServer(Misdeed misdeed) : misdeed_(misdeed) {
    fd_ = tolva::testing::ListenOnLoopback(port_);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~BadServer() {
    stop_ = true;
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int Connections() const { return connections.load(); }
  std::atomic<int> connections{0};

 private:
  bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  void Accept() {
    while (!stop_)
      if (Readable(fd_, 10)) {
        int c = ::accept(fd_, nullptr, nullptr);
        ++connections;
        connections_.emplace_back([this, c] { Serve(c); });
      }
  }
  void Send(int c, std::string_view bytes) { ::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void Serve(int c) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !stop_)
      if (Readable(c, 10)) {
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    switch (misdeed_.load()) {
      case Misdeed::CutBody: Send(c, head + "Content-Length: 900\r\n\r\n{\"stateVersion\":"); break;
      case Misdeed::Close: break;
      case Misdeed::NotHttp: Send(c, "SSH-2.0-nothing to see\r\n\r\n"); break;
      case Misdeed::Huge: {
        Send(c, head + "Content-Length: 41943040\r\n\r\n");
        std::string chunk(1 << 16, ' ');
        for (int i = 0; i < 640 && !stop_; ++i)
          if (::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
        break;
      }
      case Misdeed::Silent:
        while (!stop_) std::this_thread::sleep_for(5ms);
        break;
      case Misdeed::Trickle:  // a body that never ends, a byte at a time
        Send(c, head + "Content-Length: 1000000\r\n\r\n");
        while (!stop_ && ::send(c, " ", 1, MSG_NOSIGNAL) == 1) std::this_thread::sleep_for(5ms);
        break;
      case Misdeed::Garbled:  // a whole answer that is no JSON
      {
        const std::string body = "{\"stateVersion\xff\x01";
        Send(c, head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        break;
      }
    }
    ::close(c);
  }
  std::atomic<Misdeed> misdeed_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

class BadBackend : public ::testing::Test {
 protected:
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  HttpRequestSystem transport{http};
  TolvaAPIEnvironment environment;
  std::optional<TolvaAPI> api{std::in_place, transport, environment};
  AlertModalDataEvent alerts;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> onAlert{
      [this](const std::shared_ptr<AlertModalData>& a) { shown.push_back(a); }};
  std::vector<std::shared_ptr<AlertModalData>> shown;
  int lost = 0, givenUp = 0;
  tolva::testing::LogLines log;

  void SetUp() override {
    api->openAlertModalEvent = &alerts;
    alerts.Subscribe(&onAlert);
    transport.onConnectionLost = [this] { ++lost; };
    transport.onConnectionGivenUp = [this] { ++givenUp; };
  }
  /// A misdeed that ends an attempt at once takes no time on the clock, however slow the machine: the clock stands
  /// while a transfer is in flight. One that stalls lets the clock run, once the server has the attempt's
  /// connection, so that the attempt's time limit ends it.
  void Frames(double seconds, bool stalls, const BadServer& server) {
    for (double t = 0; t < seconds; t += 0.25) {
      runtime.Frame(0.25f);
      auto giveUp = std::chrono::steady_clock::now() + 30s;  // only against a broken build
      auto waiting = [&] {
        if (http.InFlight() == 0 || std::chrono::steady_clock::now() > giveUp) return false;
        return !stalls || server.Connections() < log.Count("SEND ");
      };
      while (waiting()) {
        std::this_thread::sleep_for(200us);
        runtime.Frame(0);
      }
    }
  }
};

class BadBackendTest : public BadBackend, public ::testing::WithParamInterface<Misdeed> {};

TEST_P(BadBackendTest, TriesEndWithTheFittingAlertAfterABoundedTimeAndWaitForThePlayer) {
  Misdeed misdeed = GetParam();
  BadServer server(misdeed);
  environment.hostUrl = server.Url();
  bool stalls = misdeed == Misdeed::Silent || misdeed == Misdeed::Trickle;
  bool unreadable = misdeed == Misdeed::CutBody || misdeed == Misdeed::NotHttp || misdeed == Misdeed::Huge;

  auto config = api->Execute(std::make_shared<ConfigGetRequest>());
  Frames(60, stalls, server);  // beyond the 30 s of tries and the 20 s the last one may take
  // Attempts start at 0, 0.25, 0.75, 1.75, 3.75 and then every 4 s while under 30 s: 11 of them. An attempt that
  // stalls ends after its 20 s, so a second one is the last.
  EXPECT_EQ(server.Connections(), stalls ? 2 : 11);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(givenUp, 1);
  ASSERT_EQ(shown.size(), 1u) << "one alert, once the tries are over";
  ASSERT_FALSE(shown[0]->buttons.empty());
  if (unreadable) {
    // What comes back cannot be read: the request fails with the restart alert.
    EXPECT_EQ(shown[0]->title->text, "Modal/Error/CriticalError/Title");
    ASSERT_TRUE(config.IsDone());
    EXPECT_THROW(config.Result(), RestartAppException);
  } else {
    // Unreachable: the backend-down alert, and the request waits for its button.
    EXPECT_EQ(shown[0]->buttons[0].buttonText->text, "Nav/Button/Retry");
    EXPECT_FALSE(config.IsDone());
  }

  int settled = server.Connections();
  Frames(120, stalls, server);
  EXPECT_EQ(server.Connections(), settled) << "nothing is sent while the alert waits";
  if (!unreadable) {
    shown[0]->buttons[0].modalResponse->OnButtonPressed();
    Frames(60, stalls, server);
    EXPECT_EQ(server.Connections(), 2 * settled) << "the button starts one more bounded round";
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(lost, 2);
    // An answer that cannot be read ends the waiting request with the restart alert.
    server.Become(Misdeed::CutBody);
    shown[1]->buttons[0].modalResponse->OnButtonPressed();
    Frames(60, false, server);
    ASSERT_TRUE(config.IsDone());
    EXPECT_THROW(config.Result(), RestartAppException);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "Connection to the server lost"), unreadable ? 1 : 3);
}

// A request that waits for the backend-down alert's button ends, cancelled, when the client goes away with the alert
// unanswered: nothing keeps it waiting for ever (and its coroutine's memory is freed).
TEST_F(BadBackend, ARequestWaitingForTheRetryButtonEndsWithTheClient) {
  BadServer server(Misdeed::Close);
  environment.hostUrl = server.Url();
  auto config = api->Execute(std::make_shared<ConfigGetRequest>());
  Frames(60, false, server);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_FALSE(config.IsDone());
  api.reset();
  shown.clear();
  runtime.Frame(0);
  ASSERT_TRUE(config.IsDone());
  EXPECT_THROW(config.Result(), TaskCancelled);
}

// A whole answer of success that cannot be read fails a request that answers the state as it fails any other: with
// the restart alert, never as if the change had been made (a set-up modal would close as saved, nothing saved).
TEST_F(BadBackend, ASuccessThatCannotBeReadFailsAStateRequest) {
  BadServer server(Misdeed::Garbled);
  environment.hostUrl = server.Url();
  auto bans = api->Execute(std::make_shared<SetupBansRequest>(std::vector<int32_t>{3, 9, 14, 21, 28}));
  Frames(5, false, server);
  EXPECT_EQ(server.Connections(), 1) << "a whole answer is not asked again";
  ASSERT_TRUE(bans.IsDone());
  EXPECT_THROW(bans.Result(), RestartAppException);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->title->text, "Modal/Error/CriticalError/Title");
}

// A heartbeat that waits for the backend-down alert's button when the client goes away ends quietly: the client
// leaving is no failure of the heartbeat, and nothing is logged as an error.
TEST_F(BadBackend, AHeartbeatWaitingForTheRetryButtonEndsQuietlyWithTheClient) {
  BadServer server(Misdeed::Close);
  environment.hostUrl = server.Url();
  StringGlobalVariable session;
  session.Set("a-session");
  api->sessionId = &session;
  KeepAliveLoop heartbeat(*api);
  heartbeat.secondsBetweenPings = 1;
  heartbeat.Enable();
  Frames(60, false, server);
  ASSERT_EQ(heartbeat.HeartbeatsSent(), 1u);
  ASSERT_EQ(shown.size(), 1u) << "the heartbeat waits for the backend-down alert";
  api.reset();
  shown.clear();
  runtime.Frame(0);
  EXPECT_EQ(log.Count(LogLevel::Error, "KeepAlive"), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMisdeed, BadBackendTest,
                         ::testing::Values(Misdeed::CutBody, Misdeed::Close, Misdeed::NotHttp, Misdeed::Huge,
                                           Misdeed::Silent, Misdeed::Trickle),
                         [](const auto& info) { return std::string(kMisdeedNames[static_cast<int>(info.param)]); });

}  // namespace
