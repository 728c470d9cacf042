// tolva-load: many players against tolva-server on loopback, for a bounded time. It seeds the accounts in a
// fresh data folder, starts the server there on 127.0.0.1, runs one kept-alive client per player for the
// given seconds, stops the server and prints answered requests a second, the latency quantiles, the failures
// and the size of the write-ahead log at the end.
//
//   build/tolva-load [--server build/tolva-server] [--players 200] [--seconds 60] [--think-ms 0] [--addresses N]
//   build/tolva-load --writers 64 [--seconds 20]
//   build/tolva-load --absence-days 180
//   build/tolva-load --absence-days 3 --competition-teams 1000
//
// Players come from addresses of their own, as they do over the internet: 127.0.0.0/8 is all loopback, so
// each client binds 127.1.x.y before it connects. `--addresses` puts them behind fewer addresses, as behind a
// carrier's shared one, where the server's per-address limits apply to all of them together.
//
// A request that got no answer, a refusal of its session or of a limit (401, 403, 429) and a server fault
// (5xx) are failures: they count apart and never as throughput, and the quantiles are those of the answered
// requests. A refusal of the game's rules (a reroll without the currency) is an answer.
//
// The second form times one reader, asking for the time and its state in turn, beside that many writers that
// save as fast as they are answered; it prints the reader's quantiles and the writers'.
//
// The third form runs in the process on a clock it moves: one player comes back after that many days while
// another, already caught up, asks for its state over and over; it prints how long the login took and the
// longest the other player waited, then how long "/team/get" takes for a bot named by its bot id, its id or
// both. With `--competition-teams N`, N clubs each signed up for a season tournament and a live-operations
// tournament come back one after another instead, each settling its share of the season, while the other player
// asks for its state.
//
// Every player signs in once, then repeats a mix close to the game's own: its state when up to date and in
// full, the league, the fixtures, the time, and a few paying and saving requests. `--think-ms` is each
// player's pause between two requests; with 0 every player sends its next request as soon as the last is
// answered.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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
#include <latch>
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
  int out = -1;  // the server's standard output past its first line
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
    ::execl(binary.c_str(), binary.c_str(), "--listen", "127.0.0.1:0", "--data-dir", dir.c_str(), "--tutorial-done",
            "--writer-times", nullptr);
    std::perror("exec");
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  size_t colon = line.rfind(':');
  if (colon == std::string::npos) {
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error("the server did not start: " + line);
  }
  return {pid, std::stoi(line.substr(colon + 1)), out[0]};
}

/// Stops the server and gives what it printed on leaving: where its writer's lock went.
std::string StopServer(const Child& c) {
  ::kill(c.pid, SIGTERM);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = ::waitpid(c.pid, nullptr, WNOHANG) == c.pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, nullptr, 0);
  }
  std::string printed;
  char buffer[4096];
  for (ssize_t n; (n = ::read(c.out, buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<size_t>(n));
  ::close(c.out);
  return printed;
}

/// The loopback address of the `n`th source: 127.1.x.y, with y from 1 to 250.
std::string SourceAddress(int n) { return "127.1." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250); }

/// Answers that count as failures: the server's faults and refusals of the session or of a limit. The
/// refusals of the game's rules (a reroll without the currency, 400) are answers like any other.
bool Failed(int status) { return status >= 500 || status == 401 || status == 403 || status == 429; }

struct PlayerResult {
  std::vector<double> ms;  // answered requests only, refusals of the rules too
  std::map<std::string, std::vector<double>> byPath;
  std::map<std::string, int> statuses;
  int failures = 0;
};

/// One kept-alive client from its own address, with the session and state version it was last answered.
class Player {
 public:
  Player(int port, const std::string& source, PlayerResult& out) : client_("127.0.0.1", port), out_(out) {
    client_.set_keep_alive(true);
    client_.set_connection_timeout(10);
    client_.set_read_timeout(30);
    // Bound to the source before it connects; the port is chosen at the connect, so that every address has all
    // of its ports.
    client_.set_socket_options([source](int fd) {
      int yes = 1;
      ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      ::inet_pton(AF_INET, source.c_str(), &a.sin_addr);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::perror("bind");
    });
  }

  void Send(const std::string& path, const std::string& body, bool withVersion) {
    httplib::Headers h;
    if (!session_.empty()) h.emplace("VD-Auth", session_);
    if (withVersion && !version_.empty()) h.emplace("TQ-State-Version", version_);
    auto start = Clock::now();
    auto r = client_.Post(("/1-0/" + path).c_str(), h, body, "application/json");
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ++out_.statuses[r ? std::to_string(r->status) : "no answer"];
    if (!r || Failed(r->status)) {
      ++out_.failures;
      return;
    }
    out_.ms.push_back(ms);
    out_.byPath[path].push_back(ms);
    if (r->status != 200) return;
    // A state answer starts with its version; only the login's answer is read whole (for the session), so that
    // the clients spend little of the machine that the server runs on.
    const std::string head = "{\"stateVersion\":\"";
    if (r->body.starts_with(head)) {
      size_t end = r->body.find('"', head.size());
      if (end != std::string::npos) version_ = r->body.substr(head.size(), end - head.size());
    }
    if (path != "user/login") return;
    boost::system::error_code ec;
    auto v = boost::json::parse(r->body, ec);
    if (!ec && v.is_object()) {
      auto& o = v.as_object();
      if (auto* s = o.if_contains("session")) session_ = std::string(s->as_object().at("id").as_string());
      if (auto* u = o.if_contains("user")) userId_ = u->as_object().at("userId").as_int64();
    }
  }
  void Login(int index) {
    Send("user/login", R"({"authId":"load-)" + std::to_string(index) + R"(","username":"load"})", false);
  }
  /// Marks one of its own players seen: a saving request.
  void Save(std::mt19937& rng) {
    Send("player/seen", R"({"playerId":)" + std::to_string(userId_ * 1000 + 1 + rng() % 5) + "}", true);
  }

 private:
  httplib::Client client_;
  PlayerResult& out_;
  std::string session_, version_;
  int64_t userId_ = 0;
};

void Play(int port, int index, const std::string& source, Clock::time_point until, int thinkMs, PlayerResult& out) {
  Player p(port, source, out);
  std::mt19937 rng(static_cast<unsigned>(index));
  p.Login(index);
  while (Clock::now() < until) {
    int roll = static_cast<int>(rng() % 100);
    if (roll < 45)
      p.Send("state/get", "", true);
    else if (roll < 55)
      p.Send("state/get", "", false);
    else if (roll < 70)
      p.Send("league/get", "", true);
    else if (roll < 80)
      p.Send("fixtures/get", "", true);
    else if (roll < 90)
      p.Send("time", "", false);
    else if (roll < 95)
      p.Save(rng);
    else
      p.Send("match/scrim/reroll", "{}", true);
    if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
  }
}

/// Player 0 reads (the time, then its state when up to date, in turn); the others save without a pause.
void ReadOrWrite(int port, int index, std::latch& signedIn, int seconds, PlayerResult& out) {
  Player p(port, SourceAddress(index), out);
  std::mt19937 rng(static_cast<unsigned>(index));
  p.Login(index);
  // What counts starts once every writer has signed in.
  signedIn.arrive_and_wait();
  out = {};
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  for (bool time = true; Clock::now() < until; time = !time) {
    if (index > 0)
      p.Save(rng);
    else if (time)
      p.Send("time", "", false);
    else
      p.Send("state/get", "", true);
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

/// Signs the club up for the first season tournament still open and the first live-operations tournament open
/// to it; returns how many of the two it got.
int SignUpForCompetitions(Server& server, const std::string& session) {
  int got = 0;
  Answer listed = server.Handle({.path = "/1-0/tournaments/get", .session = session});
  auto season = boost::json::parse(listed.body);
  for (const auto& t : season.at("upcoming").as_array()) {
    const std::string id(t.at("id").as_string());
    if (server.Handle({.path = "/1-0/tournaments/signup", .body = R"({"id":")" + id + "\"}", .session = session})
            .status == 200) {
      ++got;
      break;
    }
  }
  Answer events = server.Handle({.path = "/1-0/liveOpsTournaments/get", .session = session});
  auto live = boost::json::parse(events.body);
  for (const auto& t : live.at("tournaments").as_array()) {
    if (t.at("state") != "OPEN") continue;
    const std::string body = R"({"liveOpsTournamentId":)" + std::to_string(t.at("eventId").to_number<int64_t>()) + "}";
    if (server.Handle({.path = "/1-0/liveOpsTournaments/signup", .body = body, .session = session}).status == 200) {
      ++got;
      break;
    }
  }
  return got;
}

/// `teams` clubs, each signed up for a season tournament and a live-operations tournament, come back after
/// `days`, one after another, each settling what fell due while away (its league, its tournaments and live
/// events), while another player asks for its state in a loop; prints the longest that player waited.
void Competitions(int days, int teams) {
  fs::path dir = fs::temp_directory_path() / ("tolva-competitions-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto clock = std::make_shared<ManualServerClock>();
  {
    Server server({.dataDir = dir, .clock = clock, .matchRunner = match::CalculatedMatches(DefaultContentDir())});
    // Each club from an address of its own, as over the internet, so that the limits of new accounts and
    // sign-ins per address hold for each alone.
    int clubs = 0;
    auto login = [&](const std::string& id) {
      const int n = clubs++;
      const std::string address = "127.1." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
      Answer a = server.Handle({.path = "/1-0/user/login", .body = R"({"authId":")" + id + "\"}", .address = address});
      if (a.status != 200) throw std::runtime_error("login of " + id + " answered " + std::to_string(a.status));
      return std::string(boost::json::parse(a.body).at("session").at("id").as_string());
    };
    int signedUp = 0;
    for (int i = 0; i < teams; ++i) signedUp += SignUpForCompetitions(server, login("club-" + std::to_string(i)));
    login("other");
    clock->Advance(int64_t{days} * 86'400'000);
    std::string other = login("other");
    std::atomic<bool> done = false;
    double worst = 0, worstCpu = 0;
    int asked = 0, refused = 0, over = 0, written = 0;
    bool worstWritten = false;
    std::thread poll([&] {
      while (!done) {
        auto start = Clock::now();
        const double cpu = ThreadCpuMs();
        // As the front does it: read first, and only what cannot be answered so waits for the writer's turn.
        const Incoming in{.path = "/1-0/state/get", .session = other};
        MadeAhead ahead;
        std::optional<Answer> read = server.HandleReading(in, &ahead);
        const bool wrote = !read;
        Answer a = read ? std::move(*read) : server.HandleWriting(in, &ahead);
        written += wrote;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ms > worst) worst = ms, worstCpu = ThreadCpuMs() - cpu, worstWritten = wrote;
        over += ms > 250;
        ++asked;
        refused += a.status != 200;
      }
    });
    auto start = Clock::now();
    double longest = 0;
    double slowest[3] = {0, 0, 0};  // the login, the season tournaments, the live events
    int failed = 0;
    auto timed = [&](int which, auto&& ask) {
      auto one = Clock::now();
      auto out = ask();
      slowest[which] = std::max(slowest[which], std::chrono::duration<double, std::milli>(Clock::now() - one).count());
      return out;
    };
    for (int i = 0; i < teams; ++i) {
      auto one = Clock::now();
      std::string session = timed(0, [&] { return login("club-" + std::to_string(i)); });
      failed +=
          timed(1, [&] { return server.Handle({.path = "/1-0/tournaments/get", .session = session}); }).status != 200;
      failed += timed(2, [&] {
                  return server.Handle({.path = "/1-0/liveOpsTournaments/get", .session = session});
                }).status != 200;
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - one).count());
    }
    std::printf("the slowest login %.0f ms, season tournaments %.0f ms, live events %.0f ms\n", slowest[0], slowest[1],
                slowest[2]);
    double allMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    done = true;
    poll.join();
    std::printf(
        "%d clubs (%d sign-ups) back after %d days: all settled in %.0f ms, the longest club %.0f ms, %d lists not "
        "answered 200; meanwhile %d state/get of another player (%d not answered 200, %d over 250 ms, %d in the "
        "writer's turn), the longest %.1f ms (%.1f ms of processor time, %s)\n",
        teams, signedUp, days, allMs, longest, failed, asked, refused, over, written, worst, worstCpu,
        worstWritten ? "in the writer's turn" : "read beside the writer");
  }
  fs::remove_all(dir);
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

/// The requests of all results put together.
PlayerResult Merged(const std::vector<PlayerResult>& results, size_t from, size_t to) {
  PlayerResult all;
  for (size_t i = from; i < to; ++i) {
    const PlayerResult& r = results[i];
    all.ms.insert(all.ms.end(), r.ms.begin(), r.ms.end());
    for (auto& [path, ms] : r.byPath) all.byPath[path].insert(all.byPath[path].end(), ms.begin(), ms.end());
    for (auto& [k, n] : r.statuses) all.statuses[k] += n;
    all.failures += r.failures;
  }
  return all;
}

void PrintAnswers(const PlayerResult& r) {
  std::printf("answers:");
  for (auto& [k, n] : r.statuses) std::printf(" %s x%d", k.c_str(), n);
  std::printf("; failures (unanswered, 401, 403, 429 or 5xx) %d\n", r.failures);
}

int main(int argc, char** argv) {
  CLI::App app("Many players against tolva-server on loopback, for a bounded time", "tolva-load");
  std::string binary = "build/tolva-server";
  int players = 200, seconds = 60, thinkMs = 0, absenceDays = 0, addresses = 0, writers = -1;
  app.add_option("--server", binary, "the server program");
  app.add_option("--players", players, "players at once")->check(CLI::Range(1, kMaxPlayers));
  app.add_option("--seconds", seconds, "how long they play")->check(CLI::Range(1, kMaxSeconds));
  app.add_option("--think-ms", thinkMs, "each player's pause between requests")->check(CLI::Range(0, 10'000));
  app.add_option("--addresses", addresses, "loopback addresses the players come from (default: one each)")
      ->check(CLI::Range(1, kMaxPlayers));
  app.add_option("--writers", writers, "time one reader beside this many writers instead")
      ->check(CLI::Range(0, kMaxPlayers - 1));
  app.add_option("--absence-days", absenceDays, "measure one player back after this many days instead")
      ->check(CLI::Range(1, 3650));
  int competitionTeams = 0;
  app.add_option("--competition-teams", competitionTeams,
                 "with --absence-days: this many clubs signed up for tournaments and live events come back")
      ->check(CLI::Range(1, 5000));
  CLI11_PARSE(app, argc, argv);
  if (absenceDays > 0 && competitionTeams > 0) {
    Competitions(absenceDays, competitionTeams);
    return 0;
  }
  if (absenceDays > 0) {
    Absence(absenceDays);
    return 0;
  }
  ::signal(SIGPIPE, SIG_IGN);
  if (writers >= 0) players = writers + 1;
  if (addresses == 0 || addresses > players) addresses = players;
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
      std::latch signedIn(players);
      std::vector<std::jthread> clients;
      for (int i = 0; i < players; ++i) {
        auto& out = results[static_cast<size_t>(i)];
        if (writers >= 0)
          clients.emplace_back(ReadOrWrite, server.port, i, std::ref(signedIn), seconds, std::ref(out));
        else
          clients.emplace_back(Play, server.port, i, SourceAddress(i % addresses), until, thinkMs, std::ref(out));
      }
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code ec;
    auto wal = fs::file_size(dir / "server.db-wal", ec);
    const std::string writerTimes = StopServer(server);
    if (writers >= 0) {
      PlayerResult reader = Merged(results, 0, 1), written = Merged(results, 1, results.size());
      std::printf("one reader beside %d writers, %d s\n", writers, seconds);
      for (auto& [path, ms] : reader.byPath)
        std::printf("  reader %-12s %7zu   p50 %7.2f ms   p99 %7.2f ms\n", path.c_str(), ms.size(), Quantile(ms, 0.5),
                    Quantile(ms, 0.99));
      if (writers > 0)
        std::printf("  writers %zu saves, %.0f a second   p50 %7.2f ms   p99 %7.2f ms\n", written.ms.size(),
                    static_cast<double>(written.ms.size()) / seconds, Quantile(written.ms, 0.5),
                    Quantile(written.ms, 0.99));
      PrintAnswers(Merged(results, 0, results.size()));
    } else {
      PlayerResult all = Merged(results, 0, results.size());
      std::printf("players %d from %d addresses, %.1f s, think %d ms\n", players, addresses, elapsed, thinkMs);
      std::printf("answered %zu, %.0f a second\n", all.ms.size(), static_cast<double>(all.ms.size()) / elapsed);
      std::printf("latency of the answered p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", Quantile(all.ms, 0.5),
                  Quantile(all.ms, 0.99), Quantile(all.ms, 1.0));
      for (auto& [path, ms] : all.byPath)
        std::printf("  %-20s %7zu   p50 %7.1f ms   p99 %7.1f ms\n", path.c_str(), ms.size(), Quantile(ms, 0.5),
                    Quantile(ms, 0.99));
      PrintAnswers(all);
    }
    std::printf("write-ahead log at the end: %.1f MB\n", ec ? 0.0 : static_cast<double>(wal) / (1 << 20));
    std::fputs(writerTimes.c_str(), stdout);
  } catch (const std::exception& e) {
    std::cerr << "tolva-load: " << e.what() << "\n";
    rc = 1;
  }
  fs::remove_all(dir);
  return rc;
}
