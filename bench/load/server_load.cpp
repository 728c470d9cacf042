// tolva-load: many players against tolva-server on loopback, for a bounded time. It seeds the accounts in a
// fresh data folder, starts the server there on 127.0.0.1, runs one kept-alive client per player for the
// given seconds, stops the server and prints requests a second, the latency quantiles and the size of the
// write-ahead log at the end.
//
//   build/tolva-load [--server build/tolva-server] [--players 200] [--seconds 60] [--think-ms 0]
//   build/tolva-load --absence-days 180
//
// The second form runs in the process on a clock it moves: one player comes back after that many days while
// another, already caught up, asks for its state over and over; it prints how long the login took and the
// longest the other player waited, then how long "/team/get" takes for a bot named by its bot id, its id or
// both.
//
// Every player signs in once, then repeats a mix close to the game's own: its state when up to date and in
// full, the league, the fixtures, the time, and a few paying and saving requests. `--think-ms` is each
// player's pause between two requests; with 0 every player sends its next request as soon as the last is
// answered.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "server/match/league_runner.h"
#include "server/server.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tolva::server;

namespace {

constexpr int kMaxPlayers = 1000;
constexpr int kMaxSeconds = 600;

/// The accounts exist before the clock starts: each signs in from an address of its own, as players do.
void Seed(const fs::path& dir, int players) {
  Server server({.dataDir = dir});
  for (int i = 0; i < players; ++i) {
    Answer a = server.Handle({.path = "/1-0/user/login",
                              .body = R"({"authId":"load-)" + std::to_string(i) + R"(","username":"load"})",
                              .address = "seed-" + std::to_string(i)});
    if (a.status != 200)
      throw std::runtime_error("seeding account " + std::to_string(i) + " answered " + std::to_string(a.status));
  }
}

struct Child {
  pid_t pid = -1;
  int port = 0;
};

/// Starts the server on a free loopback port and reads the port from its first line.
Child StartServer(const std::string& binary, const fs::path& dir) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("no pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(binary.c_str(), binary.c_str(), "--listen", "127.0.0.1:0", "--data-dir", dir.c_str(), nullptr);
    std::perror("exec");
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  size_t colon = line.rfind(':');
  if (colon == std::string::npos) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error("the server did not start: " + line);
  }
  return {pid, std::stoi(line.substr(colon + 1))};
}

void StopServer(const Child& c) {
  ::kill(c.pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(c.pid, nullptr, WNOHANG) == c.pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(c.pid, SIGKILL);
  ::waitpid(c.pid, nullptr, 0);
}

struct PlayerResult {
  std::vector<double> ms;
  std::map<std::string, std::vector<double>> byPath;
  std::map<std::string, int> statuses;
};

void Play(int port, int index, Clock::time_point until, int thinkMs, PlayerResult& out) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_connection_timeout(10);
  client.set_read_timeout(30);
  std::mt19937 rng(static_cast<unsigned>(index));
  std::string session, version;
  int64_t userId = 0;
  auto send = [&](const std::string& path, const std::string& body, bool withVersion) {
    httplib::Headers h;
    if (!session.empty()) h.emplace("VD-Auth", session);
    if (withVersion && !version.empty()) h.emplace("TQ-State-Version", version);
    auto start = Clock::now();
    auto r = client.Post(("/1-0/" + path).c_str(), h, body, "application/json");
    out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    out.byPath[path].push_back(out.ms.back());
    std::string key = r ? std::to_string(r->status) : "no answer";
    ++out.statuses[key];
    if (!r || r->status != 200) return;
    // A state answer starts with its version; only the login's answer is read whole (for the session), so that
    // the clients spend little of the machine that the server runs on.
    const std::string head = "{\"stateVersion\":\"";
    if (r->body.starts_with(head)) {
      size_t end = r->body.find('"', head.size());
      if (end != std::string::npos) version = r->body.substr(head.size(), end - head.size());
    }
    if (path != "user/login") return;
    boost::system::error_code ec;
    auto v = boost::json::parse(r->body, ec);
    if (!ec && v.is_object()) {
      auto& o = v.as_object();
      if (auto* s = o.if_contains("session")) session = std::string(s->as_object().at("id").as_string());
      if (auto* u = o.if_contains("user")) userId = u->as_object().at("userId").as_int64();
    }
  };
  send("user/login", R"({"authId":"load-)" + std::to_string(index) + R"(","username":"load"})", false);
  while (Clock::now() < until) {
    int roll = static_cast<int>(rng() % 100);
    if (roll < 45)
      send("state/get", "", true);
    else if (roll < 55)
      send("state/get", "", false);
    else if (roll < 70)
      send("league/get", "", true);
    else if (roll < 80)
      send("fixtures/get", "", true);
    else if (roll < 90)
      send("time", "", false);
    else if (roll < 95)
      send("player/seen", R"({"playerId":)" + std::to_string(userId * 1000 + 1 + rng() % 5) + "}", true);
    else
      send("match/scrim/reroll", "{}", true);
    if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
  }
}

/// The processor time the calling thread has used.
double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// How long "/team/get" takes after the absence for the oldest opponent of the fixtures, named by its bot id alone
/// (team id 0), by both (as the client names a team) and by its id alone: the median of a few dozen of each.
void TeamLookups(Server& server, const std::string& session) {
  auto fixtures = boost::json::parse(server.Handle({.path = "/1-0/fixtures/get", .session = session}).body);
  const auto& list = fixtures.at("fixtures").as_array();
  if (list.empty()) return;
  const auto& oldest = list.back().as_object();
  const auto& blue = oldest.at("teamBlue").as_object();
  const auto& bot =
      blue.at("botId").is_string() && !blue.at("botId").as_string().empty() ? blue : oldest.at("teamRed").as_object();
  const std::string botId(bot.at("botId").as_string());
  const std::string teamId = std::to_string(bot.at("teamId").to_number<int64_t>());
  auto median = [&](const std::string& body) {
    std::vector<double> ms;
    for (int i = 0; i < 41; ++i) {
      auto start = Clock::now();
      Answer a = server.Handle({.path = "/1-0/team/get", .body = body, .session = session});
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (a.status != 200) throw std::runtime_error("team/get answered " + std::to_string(a.status));
    }
    std::nth_element(ms.begin(), ms.begin() + 20, ms.end());
    return ms[20];
  };
  const double byBot = median(R"({"teamId":0,"botId":")" + botId + "\"}");
  const double byBoth = median(R"({"teamId":)" + teamId + R"(,"botId":")" + botId + "\"}");
  const double byId = median(R"({"teamId":)" + teamId + "}");
  std::printf(
      "team/get of the oldest opponent (medians of 41): by bot id alone %.2f ms, by id and bot id %.2f ms, by id "
      "alone %.2f ms\n",
      byBot, byBoth, byId);
}

/// One player back after `days` while another asks for its state in a loop.
void Absence(int days) {
  fs::path dir = fs::temp_directory_path() / ("tolva-absence-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto clock = std::make_shared<ManualServerClock>();
  {
    Server server({.dataDir = dir, .clock = clock, .matchRunner = match::CalculatedMatches(DefaultContentDir())});
    auto login = [&](const char* id) {
      Answer a = server.Handle({.path = "/1-0/user/login", .body = std::string(R"({"authId":")") + id + "\"}"});
      return std::string(boost::json::parse(a.body).at("session").at("id").as_string());
    };
    login("away");
    login("other");
    clock->Advance(int64_t{days} * 86'400'000);
    // The other player's session of before has expired over the absence: it signs in again, and catches up
    // first.
    std::string other = login("other");
    std::atomic<bool> done = false;
    double worst = 0;
    int asked = 0, refused = 0;
    std::thread poll([&] {
      while (!done) {
        auto start = Clock::now();
        Answer a = server.Handle({.path = "/1-0/state/get", .session = other});
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++asked;
        refused += a.status != 200;
      }
    });
    auto start = Clock::now();
    double cpuStart = ThreadCpuMs();
    Answer back = server.Handle({.path = "/1-0/user/login", .body = R"({"authId":"away"})"});
    double loginMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    double loginCpuMs = ThreadCpuMs() - cpuStart;
    done = true;
    poll.join();
    // A digest of what the absence settled, to compare builds: the same code and days give the same digest.
    std::string awaySession(boost::json::parse(back.body).at("session").at("id").as_string());
    std::string settled;
    for (const char* path : {"/1-0/fixtures/get", "/1-0/league/get"}) {
      auto o = boost::json::parse(server.Handle({.path = path, .session = awaySession}).body).as_object();
      o.erase("stateVersion");  // a tag drawn for each account
      settled += boost::json::serialize(o);
    }
    std::printf("settled matches and league: digest %016zx\n", std::hash<std::string>{}(settled));
    TeamLookups(server, awaySession);
    // The processor time tells the work apart from the wait for a processor on a busy machine.
    std::printf(
        "back after %d days: login %d in %.0f ms (%.0f ms of processor time); meanwhile %d state/get of another "
        "player (%d not answered 200), the longest %.1f ms\n",
        days, back.status, loginMs, loginCpuMs, asked, refused, worst);
  }
  fs::remove_all(dir);
}

double Quantile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(at), v.end());
  return v[at];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Many players against tolva-server on loopback, for a bounded time", "tolva-load");
  std::string binary = "build/tolva-server";
  int players = 200, seconds = 60, thinkMs = 0, absenceDays = 0;
  app.add_option("--server", binary, "the server program");
  app.add_option("--players", players, "players at once")->check(CLI::Range(1, kMaxPlayers));
  app.add_option("--seconds", seconds, "how long they play")->check(CLI::Range(1, kMaxSeconds));
  app.add_option("--think-ms", thinkMs, "each player's pause between requests")->check(CLI::Range(0, 10'000));
  app.add_option("--absence-days", absenceDays, "measure one player back after this many days instead")
      ->check(CLI::Range(1, 3650));
  CLI11_PARSE(app, argc, argv);
  if (absenceDays > 0) {
    Absence(absenceDays);
    return 0;
  }
  ::signal(SIGPIPE, SIG_IGN);
  fs::path dir = fs::temp_directory_path() / ("tolva-load-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  int rc = 0;
  try {
    Seed(dir, players);
    Child server = StartServer(binary, dir);
    std::vector<PlayerResult> results(static_cast<size_t>(players));
    auto start = Clock::now();
    auto until = start + std::chrono::seconds(seconds);
    {
      std::vector<std::jthread> clients;
      for (int i = 0; i < players; ++i)
        clients.emplace_back(Play, server.port, i, until, thinkMs, std::ref(results[static_cast<size_t>(i)]));
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code ec;
    auto wal = fs::file_size(dir / "server.db-wal", ec);
    StopServer(server);
    std::vector<double> all;
    std::map<std::string, std::vector<double>> byPath;
    std::map<std::string, int> statuses;
    for (auto& r : results) {
      all.insert(all.end(), r.ms.begin(), r.ms.end());
      for (auto& [path, ms] : r.byPath) byPath[path].insert(byPath[path].end(), ms.begin(), ms.end());
      for (auto& [k, n] : r.statuses) statuses[k] += n;
    }
    size_t count = all.size();
    std::printf("players %d, %.1f s, think %d ms\n", players, elapsed, thinkMs);
    std::printf("requests %zu, %.0f a second\n", count, static_cast<double>(count) / elapsed);
    std::printf("latency p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", Quantile(all, 0.5), Quantile(all, 0.99),
                Quantile(all, 1.0));
    for (auto& [path, ms] : byPath)
      std::printf("  %-20s %7zu   p50 %7.1f ms   p99 %7.1f ms\n", path.c_str(), ms.size(), Quantile(ms, 0.5),
                  Quantile(ms, 0.99));
    std::printf("answers:");
    for (auto& [k, n] : statuses) std::printf(" %s x%d", k.c_str(), n);
    std::printf("\nwrite-ahead log at the end: %.1f MB\n", ec ? 0.0 : static_cast<double>(wal) / (1 << 20));
  } catch (const std::exception& e) {
    std::cerr << "tolva-load: " << e.what() << "\n";
    rc = 1;
  }
  fs::remove_all(dir);
  return rc;
}
