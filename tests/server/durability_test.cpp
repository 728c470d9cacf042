// The server program killed with SIGKILL at random moments while clients ping it: no answered request may be
// lost and none applied twice. Each client's pings are counted by the server; the answer to ping i must say
// i, whether it was applied at the first try or resent after a crash. 20 kills here; durability.sh runs 200.
// Other programs open the live database meanwhile (a query, an online backup), and a second server is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <boost/json.hpp>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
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
                                     "--developer",
                                     "--tutorial-done"};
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
    if (port == 0) Kill();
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
  std::atomic<bool> ended = false;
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
    live.changed.wait_for(lock, 10s, [&] { return live.generation != generation || live.stopping; });
    if (live.stopping) break;
  }
  return std::nullopt;
}

bool Stopping(Live& live) {
  std::lock_guard lock(live.mutex);
  return live.stopping;
}

/// Pings until told to stop; with `readEvery`, asks the time (a route that reads, on a connection of the server's
/// pool) before every so many pings.
void RunClient(Live& live, int id, ClientResult& result, int readEvery = 0) {
  auto login = SendUntilAnswered(live, "/1-0/user/login", R"({"authId":"durable-)" + std::to_string(id) + "\"}", {});
  if (!login || (*login)->status != 200) {
    result.faults.push_back("login failed");
    return;
  }
  auto state = boost::json::parse((*login)->body).as_object();
  std::string session(state["session"].as_object()["id"].as_string());
  std::string version(state["stateVersion"].as_string());
  for (int i = 1; i <= 100'000; ++i) {
    if (Stopping(live)) return;
    if (readEvery > 0 && i % readEvery == 0) {
      auto t = SendUntilAnswered(live, "/1-0/time", "", {});
      if (!t || (*t)->status != 200) {
        if (!Stopping(live)) result.faults.push_back("the time got no answer");
        return;
      }
    }
    auto r = SendUntilAnswered(live, "/1-0/debug/ping", R"({"n":)" + std::to_string(i) + "}",
                               {{"VD-Auth", session}, {"TQ-State-Version", version}});
    if (!r && Stopping(live)) return;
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

/// The first row of `sql` on a connection of its own, as another program (the shell, an operator's query)
/// opens the live database, reads and closes it; else SQLite's reason.
std::string QueryFromOutside(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* q = nullptr;
  std::string result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
  }
  if (result.empty()) result = db ? sqlite3_errmsg(db) : "cannot open";
  sqlite3_finalize(q);
  sqlite3_close(db);
  return result;
}

/// An online backup of the live database into `copy`, as an operator takes one while the server runs; the
/// copy's integrity check, else SQLite's reason.
std::string BackUpFromOutside(const std::filesystem::path& file, const std::filesystem::path& copy) {
  std::filesystem::remove(copy);
  sqlite3 *from = nullptr, *to = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &from, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_open_v2(copy.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(from, 5000);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(to);
    sqlite3_backup_finish(b);
  }
  sqlite3_close(to);
  sqlite3_close(from);
  if (rc != SQLITE_DONE) return std::string("backup: ") + sqlite3_errstr(rc);
  return QueryFromOutside(copy, "PRAGMA integrity_check");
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
  for (int c = 0; c < clients; ++c) threads.emplace_back([&, c] { RunClient(live, c, results[c]); });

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

TEST(Durability, OutsideReadersAndBackupsKeepTheLogAndEveryAnsweredRequest) {
  // Each server generation answers reads (which open connections of its pool) and pings; then another program
  // checks the database's integrity or takes an online backup of it; the server answers more pings and dies at
  // a random moment. The log must stay where it is under the running server, and the pings answered after the
  // outside access must be there after the restart.
  ::signal(SIGPIPE, SIG_IGN);
  tolva::test::TempDir dir;
  const std::filesystem::path data = dir.path / "data", file = data / "server.db", log = data / "server.db-wal";
  ServerProcess process(data);
  Live live;
  live.port = process.Start();
  ASSERT_NE(live.port, 0) << "the server did not start";

  const int clients = 2;
  std::vector<ClientResult> results(clients);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      RunClient(live, c, results[c], 4);
      results[c].ended = true;
    });
  auto answeredSoFar = [&] {
    int n = 0;
    for (auto& r : results) n += r.answered;
    return n;
  };
  // False when a client gave up, or nothing was answered for 20 s (a stalled server, however slow this build is).
  auto awaitAnswers = [&](int more) {
    const int until = answeredSoFar() + more;
    auto giveUp = std::chrono::steady_clock::now() + 20s;
    auto ended = [&] { return std::any_of(results.begin(), results.end(), [](auto& r) { return r.ended.load(); }); };
    while (answeredSoFar() < until && !ended() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(1ms);
    return answeredSoFar() >= until && !ended();
  };

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pauseMs(1, 40);
  int kills = 0;
  for (; kills < KillsWanted(); ++kills) {
    if (!awaitAnswers(8)) break;
    const bool backup = kills % 2 == 1;
    std::string outside =
        backup ? BackUpFromOutside(file, dir.path / "backup.db") : QueryFromOutside(file, "PRAGMA integrity_check");
    EXPECT_EQ(outside, "ok") << (backup ? "the backup" : "the integrity check") << " in generation " << kills;
    if (!std::filesystem::exists(log)) {
      ADD_FAILURE() << (backup ? "a backup" : "a query") << " from outside deleted the running server's log";
      break;
    }
    if (!awaitAnswers(4)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    process.Kill();
    int port = process.Start();
    if (port == 0) {
      ADD_FAILURE() << "restart " << kills + 1 << " failed";
      break;
    }
    std::lock_guard lock(live.mutex);
    live.port = port;
    ++live.generation;
    live.changed.notify_all();
  }
  // The last life answers too, under one more check from outside.
  awaitAnswers(4);
  EXPECT_EQ(QueryFromOutside(file, "PRAGMA integrity_check"), "ok");
  {
    std::lock_guard lock(live.mutex);
    live.stopping = true;
    live.changed.notify_all();
  }
  for (auto& t : threads) t.join();
  for (int c = 0; c < clients; ++c)
    for (auto& f : results[c].faults) ADD_FAILURE() << "client " << c << ": " << f << " (seed " << seed << ")";
  EXPECT_EQ(kills, KillsWanted()) << "the run ended early: a client stopped, or nothing was answered for 20 s";
  process.Kill();
  std::cout << "durability with outside readers: " << kills << " kills, " << answeredSoFar() << " pings answered (seed "
            << seed << ")\n";
}

TEST(Durability, ASecondServerOnTheFolderRefusesToStart) {
  tolva::test::TempDir dir;
  ServerProcess first(dir.path / "data"), second(dir.path / "data");
  ASSERT_NE(first.Start(), 0) << "the server did not start";
  EXPECT_EQ(second.Start(), 0) << "a second server started on the same folder";
  std::ifstream in(dir.path / "server.log");
  std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("already serves"), std::string::npos) << said;
  first.Kill();
  EXPECT_NE(second.Start(), 0) << "the folder stayed locked after its server died";
}
