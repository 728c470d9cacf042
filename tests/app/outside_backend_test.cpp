// The headless game against a backend of its own on a TCP port (the server as `tolva-server` runs it), through a
// proxy that keeps an answer travelling for many frames and loses one: a scripted request completes however many
// frames pass while its answer travels, and a resend after a lost answer is answered once. The proxy arranges the
// order itself, whatever the machine's speed: a lost answer is lost at once, once the server has done what was
// asked, and an answer that travels comes a byte a frame, so that no transfer ever stands still.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/game.h"
#include "app/script.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "server/http_front.h"
#include "server/server.h"
#include "tests/engine/services/loopback.h"
#include "tests/engine/services/temp_dir.h"

using namespace tolva;

namespace {

/// Frames an answer travels through the proxy: 25 s of the game's clock at the script's step of a tenth of a second,
/// more than a transfer may stand still.
constexpr long kHeldFrames = 250;
constexpr int kScriptRate = 10;

/// One HTTP/1.1 message off a socket, head and a body of Content-Length bytes; none once the peer has closed.
std::optional<std::string> ReadMessage(int fd, std::string& buffer) {
  auto fill = [&] {
    char chunk[16384];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) buffer.append(chunk, static_cast<size_t>(n));
    return n > 0;
  };
  size_t head;
  while ((head = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return std::nullopt;
  size_t length = 0;
  std::string lower = buffer.substr(0, head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
    length = std::stoul(lower.substr(at + 17));
  size_t whole = head + 4 + length;
  while (buffer.size() < whole)
    if (!fill()) return std::nullopt;
  std::string message = buffer.substr(0, whole);
  buffer.erase(0, whole);
  return message;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

/// The server's answer to one request, over a connection of its own.
std::optional<std::string> AskUpstream(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  std::optional<std::string> answer;
  std::string buffer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && SendAll(fd, request))
    answer = ReadMessage(fd, buffer);
  ::close(fd);
  return answer;
}

/// A proxy on loopback in front of the server. Each answer to a request for `slowPath` travels for `kHeldFrames` of
/// the game's frames, however quickly or slowly they pass: one byte of it each frame, then the rest, so that the
/// transfer moves while the frames pass. With `loseFirst` the first of them is lost instead: the connection closes
/// without a byte of it, once the server has done what was asked.
class SlowProxy {
 public:
  SlowProxy(int upstream, std::string slowPath, bool loseFirst)
      : upstream_(upstream), slowPath_(std::move(slowPath)), loseFirst_(loseFirst) {
    listener_ = tolva::testing::ListenOnLoopback(port_);
    accepter_ = std::thread([this] { Accept(); });
  }
  ~SlowProxy() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    accepter_.join();
    for (auto& t : connections_) t.join();
    ::close(listener_);
  }
  int port() const { return port_; }
  /// The game ran a frame.
  void Frame() {
    std::lock_guard lock(mutex_);
    ++frames_;
    changed_.notify_all();
  }
  /// Requests for the slow path that reached the proxy.
  int SlowRequests() {
    std::lock_guard lock(mutex_);
    return slowRequests_;
  }
  /// The most frames an answer of the slow path travelled.
  long LongestTravel() {
    std::lock_guard lock(mutex_);
    return longestTravel_;
  }

 private:
  void Accept() {
    for (;;) {
      int client = ::accept(listener_, nullptr, nullptr);
      std::lock_guard lock(mutex_);
      if (client < 0 || stopping_) {
        if (client >= 0) ::close(client);
        return;
      }
      clients_.push_back(client);
      connections_.emplace_back([this, client] { Serve(client); });
    }
  }

  void Serve(int client) {
    std::string buffer;
    while (auto request = ReadMessage(client, buffer)) {
      bool slow = request->substr(0, request->find("\r\n")).find(slowPath_) != std::string::npos;
      int nth = 0;
      if (slow) {
        std::lock_guard lock(mutex_);
        nth = ++slowRequests_;
      }
      auto answer = AskUpstream(upstream_, *request);
      if (!answer) break;
      if (slow && loseFirst_ && nth == 1) break;
      std::string_view rest = *answer;
      if (slow) {
        // All but the last byte, one a frame; the message is whole only once the frames have passed.
        long travelled = 0;
        for (; travelled < kHeldFrames && rest.size() > 1; ++travelled) {
          std::unique_lock lock(mutex_);
          const long next = frames_ + 1;
          changed_.wait(lock, [&] { return stopping_ || frames_ >= next; });
          if (stopping_) break;
          lock.unlock();
          if (!SendAll(client, rest.substr(0, 1))) break;
          rest.remove_prefix(1);
        }
        std::lock_guard lock(mutex_);
        longestTravel_ = std::max(longestTravel_, travelled);
        if (stopping_) break;
      }
      if (!SendAll(client, rest)) break;
    }
    ::shutdown(client, SHUT_RDWR);
  }

  int upstream_;
  std::string slowPath_;
  bool loseFirst_;
  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  long frames_ = 0;
  int slowRequests_ = 0;
  long longestTravel_ = 0;
  bool stopping_ = false;
  std::vector<int> clients_;
  std::vector<std::thread> connections_;
  std::thread accepter_;
};

/// The lines the game logs as warnings or errors while it lives.
struct LoggedProblems {
  LoggedProblems() {
    token = log::Subscribe([this](const LogEntry& e) {
      if (e.level != LogLevel::Info) lines.push_back(e.text);
    });
  }
  ~LoggedProblems() { log::Unsubscribe(token); }
  bool Mention(std::string_view text) const {
    for (auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  int token;
  std::vector<std::string> lines;
};

struct ProxyCase {
  const char* name;
  bool loseFirst;
  int reachesServer;  // the reroll's requests that reach the server
};

class OutsideBackend : public ::testing::TestWithParam<ProxyCase> {};

}  // namespace

TEST_P(OutsideBackend, AScriptedPaidRerollCompletesAndIsChargedOnce) {
  const ProxyCase& c = GetParam();
  test::TempDir dir;
  const auto content = build_paths::SourceDir() / "content";
  server::Server server({.dataDir = dir.path / "server", .contentDir = content});
  server::HttpFront front(server, {.workers = 4});
  SlowProxy proxy(front.ListenTcp("127.0.0.1", 0), "/match/scrim/reroll", c.loseFirst);
  const std::string url = "http://127.0.0.1:" + std::to_string(proxy.port());
  server.SetContentBaseUrl(url);

  Options o;
  o.headless = true;
  o.dataDir = (dir.path / "game").string();
  o.contentDir = content.string();
  o.backend = url + "/";
  o.scriptRate = kScriptRate;
  LoggedProblems logged;
  Game game(o);
  ASSERT_TRUE(game.Start());
  UiSystem::Get().SetViewport({540, 1080});
  UiScriptWorld world(
      UiSystem::Get(),
      [&] {
        game.Frame(1.f / kScriptRate);
        proxy.Frame();
      },
      [](const std::string&, std::string&) { return false; });
  world.held = [&] { return game.HeldLastFrame(); };
  std::ostringstream out;
  ScriptRunner runner(world, out, kScriptRate);
  // The reroll costs ten of the new coach's hundred gems, once its question is answered.
  EXPECT_TRUE(runner.Run(R"(wait ConsentAccept 20
tap ConsentAccept
wait HomeScreen/Body/Home/Tabs 30
expect Bar/Gems/Amount "100"
tap Buttons/Scrims
wait Opponent1/Bottom/Challenge 10
tap Scrims/Reroll
wait Looks/CTA 5
tap Looks/CTA
expect Bar/Gems/Amount "90"
)")) << runner.Failure();
  EXPECT_EQ(proxy.SlowRequests(), c.reachesServer) << "a resend only after a lost answer";
  EXPECT_EQ(proxy.LongestTravel(), kHeldFrames) << "the answer travelled while the frames passed";
  EXPECT_FALSE(logged.Mention("no whole answer")) << "no attempt is cut while its answer is on its way";
  EXPECT_FALSE(logged.Mention("No answer from the server"));
}

INSTANTIATE_TEST_SUITE_P(Proxies, OutsideBackend,
                         ::testing::Values(ProxyCase{"AnswersLate", false, 1},
                                           ProxyCase{"LosesTheFirstAnswer", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });
