// The server program killed with SIGKILL at random moments while clients ping it: no answered request may be
// lost and none applied twice. Each client's pings are counted by the server; the answer to ping i must say
// i, whether it was applied at the first try or resent after a crash. 20 kills here; durability.sh runs 200.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>

#include <boost/json.hpp>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "../engine/services/temp_dir.h"
#include "engine/core/build_paths.h"

namespace {

using namespace std::chrono_literals;

/// tolva-server as a child process on a free loopback port.
class ServerProcess {
 public:
  ServerProcess(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}
  ~ServerProcess() { Kill(); }

  /// Starts the program and waits (at most 10 s) until it says where it listens; returns the port, or 0.
  int Start() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return 0;
    std::vector<std::string> args = {tolva::build_paths::ServerExe().string(),
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--data-dir",
                                     dataDir_.string(),
                                     "--content-dir",
                                     (tolva::build_paths::SourceDir() / "content").string(),
                                     "--developer"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string log = (dataDir_.parent_path() / "server.log").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (err >= 0) ::dup2(err, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    int port = ReadPort(out[0]);
    ::close(out[0]);
    return port;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static int ReadPort(int fd) {
    std::string line;
    auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return 0;
      line.append(buf, static_cast<size_t>(n));
    }
    size_t colon = line.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
  }
  std::filesystem::path dataDir_;
  pid_t pid_ = -1;
};

/// Where the server is now. A client whose request failed waits for the next generation.
struct Live {
  std::mutex mutex;
  std::condition_variable changed;
  int port = 0;
  int generation = 0;
  bool stopping = false;
};

struct ClientResult {
  std::atomic<int> answered = 0;
  std::vector<std::string> faults;
};

/// Sends one request until some server generation answers it, resending it unchanged after each failure.
std::optional<httplib::Result> SendUntilAnswered(Live& live, const std::string& path, const std::string& body,
                                                 const httplib::Headers& headers) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int port, generation;
    {
      std::lock_guard lock(live.mutex);
      port = live.port;
      generation = live.generation;
    }
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(2);
    c.set_read_timeout(5);
    if (auto r = c.Post(path, headers, body, "application/json")) return r;
    std::unique_lock lock(live.mutex);
    live.changed.wait_for(lock, 10s, [&] { return live.generation != generation; });
  }
  return std::nullopt;
}

void RunClient(Live& live, int id, ClientResult& result) {
  auto login = SendUntilAnswered(live, "/1-0/user/login", R"({"authId":"durable-)" + std::to_string(id) + "\"}", {});
  if (!login || (*login)->status != 200) {
    result.faults.push_back("login failed");
    return;
  }
  auto state = boost::json::parse((*login)->body).as_object();
  std::string session(state["session"].as_object()["id"].as_string());
  std::string version(state["stateVersion"].as_string());
  for (int i = 1; i <= 100'000; ++i) {
    {
      std::lock_guard lock(live.mutex);
      if (live.stopping) return;
    }
    auto r = SendUntilAnswered(live, "/1-0/debug/ping", R"({"n":)" + std::to_string(i) + "}",
                               {{"VD-Auth", session}, {"TQ-State-Version", version}});
    if (!r || (*r)->status != 200) {
      result.faults.push_back("ping " + std::to_string(i) + " got no answer");
      return;
    }
    auto o = boost::json::parse((*r)->body).as_object();
    int64_t count = o["debugPing"].as_object()["count"].as_int64();
    if (count != i) {
      result.faults.push_back("ping " + std::to_string(i) + " answered count " + std::to_string(count) +
                              (count < i ? ": an answered ping was lost" : ": a ping was applied twice"));
      return;
    }
    version = std::string(o["stateVersion"].as_string());
    result.answered = i;
  }
}

int KillsWanted() {
  const char* env = std::getenv("TOLVA_DURABILITY_KILLS");
  int n = env ? std::atoi(env) : 20;
  return std::clamp(n, 1, 1000);
}

}  // namespace

TEST(Durability, NoAnsweredRequestIsLostAndNoneAppliesTwiceAcrossKills) {
  ::signal(SIGPIPE, SIG_IGN);
  tolva::test::TempDir dir;
  ServerProcess process(dir.path / "data");
  Live live;
  live.port = process.Start();
  ASSERT_NE(live.port, 0) << "the server did not start";

  const int clients = 2;
  std::vector<ClientResult> results(clients);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) threads.emplace_back(RunClient, std::ref(live), c, std::ref(results[c]));

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pauseMs(1, 40);
  int kills = 0;
  auto answeredSoFar = [&] {
    int n = 0;
    for (auto& r : results) n += r.answered;
    return n;
  };
  for (; kills < KillsWanted(); ++kills) {
    // Each server generation first answers something (however slow this build is), then dies at a random moment.
    int before = answeredSoFar();
    auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (answeredSoFar() == before && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    process.Kill();
    int port = process.Start();
    ASSERT_NE(port, 0) << "restart " << kills + 1 << " failed";
    std::lock_guard lock(live.mutex);
    live.port = port;
    ++live.generation;
    live.changed.notify_all();
  }
  std::this_thread::sleep_for(100ms);  // a last stretch on a server that stays up
  {
    std::lock_guard lock(live.mutex);
    live.stopping = true;
  }
  for (auto& t : threads) t.join();
  for (int c = 0; c < clients; ++c) {
    for (auto& f : results[c].faults) ADD_FAILURE() << "client " << c << ": " << f << " (seed " << seed << ")";
    EXPECT_GT(results[0].answered + results[1].answered, kills) << "the clients made too little progress";
  }
  std::cout << "durability: " << kills << " kills, pings answered " << results[0].answered.load() << " and "
            << results[1].answered.load() << " (seed " << seed << ")\n";
}
