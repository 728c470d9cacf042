// The server under load and attack: slow clients hold only their own connection, slow work runs outside the
// server's lock, guesses and new accounts are limited per address, and a long absence is settled in turns.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../engine/services/temp_dir.h"
#include "engine/core/build_paths.h"
#include "server/db.h"
#include "server/http_front.h"
#include "server/match/league_runner.h"
#include "server/secrets.h"
#include "server/server.h"
#include "server_fixture.h"

using namespace tolva::server;
using namespace std::chrono_literals;
namespace bj = boost::json;
using TempDir = tolva::test::TempDir;

namespace {

// ---- The front ------------------------------------------------------------------------------------------------------

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

/// Whether the server closes the connection within `bound`, while the client keeps sending one byte of a
/// request head every 50 ms (so that no single read ever waits long).
bool ClosedWhileDribbling(int fd, std::chrono::milliseconds bound) {
  const std::string head = "POST /time HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(400, 'a');
  auto giveUp = std::chrono::steady_clock::now() + bound;
  for (size_t i = 0; std::chrono::steady_clock::now() < giveUp; ++i) {
    if (::send(fd, &head[i % head.size()], 1, MSG_NOSIGNAL) < 0) return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      char c;
      if (::recv(fd, &c, 1, 0) <= 0) return true;
    }
  }
  return false;
}

struct Front {
  TempDir dir;
  Server server{ServerOptions{.dataDir = dir.path / "data"}};
  HttpFront front;
  int port;
  explicit Front(FrontLimits limits) : front(server, limits), port(front.ListenTcp("127.0.0.1", 0)) {}
  int TimeStatus() {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(5);  // an honest request is answered at once; a busy front would take ten seconds
    auto r = c.Post("/time", "", "application/json");
    return r ? r->status : -1;
  }
};

TEST(FrontUnderLoad, ASlowSenderIsCutAtTheRequestDeadline) {
  Front f({.requestDeadline = 300ms});
  int fd = Connect(f.port);
  EXPECT_TRUE(ClosedWhileDribbling(fd, 8s)) << "a request whose head never ends holds its connection";
  ::close(fd);
  EXPECT_EQ(f.TimeStatus(), 200);
}

TEST(FrontUnderLoad, HeldConnectionsDoNotKeepAnotherWaiting) {
  Front f({.workers = 2});
  // Far more clients than workers, each with half a request head sent and nothing more.
  std::vector<int> held;
  for (int i = 0; i < 64; ++i) {
    held.push_back(Connect(f.port));
    ::send(held.back(), "POST /time HTTP/1.1\r\nHo", 23, MSG_NOSIGNAL);
  }
  std::this_thread::sleep_for(100ms);  // let the front take them all in first
  EXPECT_EQ(f.TimeStatus(), 200);
  // So do clients that send a request and never read the answer.
  for (int i = 0; i < 8; ++i) {
    int fd = Connect(f.port);
    for (int n = 0; n < 50; ++n) ::send(fd, "POST /time HTTP/1.1\r\nHost: x\r\n\r\n", 33, MSG_NOSIGNAL);
    held.push_back(fd);
  }
  EXPECT_EQ(f.TimeStatus(), 200);
  for (int fd : held) ::close(fd);
}

TEST(FrontUnderLoad, ConnectionsAreLimitedPerAddress) {
  Front f({.connectionsPerAddress = 3});
  std::vector<int> open;
  for (int i = 0; i < 3; ++i) open.push_back(Connect(f.port));
  int extra = Connect(f.port);
  pollfd p{extra, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1) << "the fourth connection is closed at once";
  char c;
  EXPECT_EQ(::recv(extra, &c, 1, 0), 0);
  ::close(extra);
  ::close(open.back());
  open.pop_back();
  // The front notices the closed one when it next looks; give it a moment, then a new client is served.
  int status = -1;
  for (int i = 0; i < 50 && status != 200; ++i, std::this_thread::sleep_for(20ms)) status = f.TimeStatus();
  EXPECT_EQ(status, 200);
  for (int fd : open) ::close(fd);
}

TEST(FrontUnderLoad, AReadThatMustWriteIsAnsweredOnceByAWriter) {
  TempDir dir;
  auto clock = std::make_shared<ManualServerClock>();
  Server server({.dataDir = dir.path / "data", .clock = clock});
  Answer login = server.Handle({.path = "/1-0/user/login", .body = R"({"authId":"away"})"});
  ASSERT_EQ(login.status, 200);
  const std::string session(bj::parse(login.body).at("session").at("id").as_string());
  HttpFront front(server, {.workers = 1, .writers = 1});
  httplib::Client c("127.0.0.1", front.ListenTcp("127.0.0.1", 0));
  c.set_keep_alive(true);
  // A day away: the state's read finds matches to settle and hands the request over to the writing worker.
  clock->Advance(86'400'000);
  auto league = [&] {
    auto r = c.Post("/1-0/league/get", {{"VD-Auth", session}}, "", "application/json");
    return r && r->status == 200 ? bj::serialize(bj::parse(r->body).at("league")) : "not answered";
  };
  const std::string settled = league();
  EXPECT_NE(settled, "not answered");
  EXPECT_EQ(league(), settled) << "the settling was not kept, or the connection lost its place";
}

// ---- The lock -------------------------------------------------------------------------------------------------------

/// A password hash that waits, in its check, until the test lets it go; and counts its calls.
class HeldHasher : public PasswordHasher {
 public:
  std::string Hash(std::string_view password) const override {
    ++hashes;
    return "held:" + std::string(password);
  }
  bool Matches(const std::string& stored, std::string_view password) const override {
    ++checks;
    std::unique_lock lock(mutex);
    entered = true;
    mostAtOnce = std::max(mostAtOnce, ++inside);
    changed.notify_all();
    changed.wait(lock, [&] { return !hold; });
    --inside;
    return stored == "held:" + std::string(password);
  }
  /// The most checks that ran at once.
  int MostAtOnce() const {
    std::lock_guard lock(mutex);
    return mostAtOnce;
  }
  bool WaitEntered() const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return entered; });
  }
  void Release() const {
    std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }
  mutable std::atomic<int> hashes = 0, checks = 0;
  mutable bool hold = false;

 private:
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  mutable bool entered = false;
  mutable int inside = 0, mostAtOnce = 0;
};

class ServerUnderLoad : public tolva::server::test::ServerTest {
 protected:
  std::shared_ptr<HeldHasher> hasher = std::make_shared<HeldHasher>();
  int turns = 0;
  void SetUp() override {
    auto o = Options();
    o.passwords = hasher;
    o.betweenTurns = [this] { ++turns; };
    server = std::make_unique<Server>(o);
  }
  Answer From(const std::string& address, std::string path, std::string body) {
    return server->Handle({.path = std::move(path), .body = std::move(body), .address = address});
  }
  static std::string Credentials(const std::string& email, const std::string& password) {
    return R"({"email":")" + email + R"(","password":")" + password + "\"}";
  }
};

TEST_F(ServerUnderLoad, OtherRequestsAreAnsweredWhileAPasswordIsChecked) {
  hasher->hold = true;
  auto signIn = std::async(std::launch::async, [&] { return Post("/auth/signIn", Credentials("a@b.org", "guess-1")); });
  ASSERT_TRUE(hasher->WaitEntered());
  auto other = std::async(std::launch::async, [&] { return Post("/time"); });
  bool answered = other.wait_for(10s) == std::future_status::ready;
  hasher->Release();
  EXPECT_TRUE(answered) << "a request waited for another's password check";
  EXPECT_EQ(other.get().status, 200);
  EXPECT_EQ(signIn.get().status, 400);
}

TEST_F(ServerUnderLoad, PasswordHashesRunAFewAtATimeAndTheRestAreTurnedAway) {
  auto o = Options();
  o.passwords = hasher;
  o.passwordHashesAtOnce = 1;
  server.reset();  // one server serves a folder
  server = std::make_unique<Server>(o);
  hasher->hold = true;
  // Sign-ins from addresses of their own, so that no limit per address turns one away: one is checked, one
  // waits for its turn, and the others are answered at once instead of holding a worker.
  std::vector<std::future<Answer>> signIns;
  for (int i = 0; i < 6; ++i)
    signIns.push_back(std::async(std::launch::async, [&, i] {
      return From("10.0.0." + std::to_string(i), "/auth/signIn", Credentials("a@b.org", "guess"));
    }));
  ASSERT_TRUE(hasher->WaitEntered());
  const auto until = std::chrono::steady_clock::now() + 10s;
  int busy = 0;
  for (auto& f : signIns)
    if (f.wait_until(until) == std::future_status::ready) busy += f.get().status == 503;
  EXPECT_EQ(busy, 4) << "sign-ins turned away while the hashes were taken";
  EXPECT_EQ(Post("/time").status, 200);
  hasher->Release();
  for (auto& f : signIns)
    if (f.valid()) EXPECT_EQ(f.get().status, 400);
  EXPECT_EQ(hasher->MostAtOnce(), 1) << "password checks at once";
}

TEST_F(ServerUnderLoad, NewEmailAccountsAreLimitedPerAddressBeforeTheyCostAHash) {
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(From("1.2.3.4", "/auth/signUp", Credentials("p" + std::to_string(i) + "@b.org", "password")).status, 200);
  EXPECT_EQ(From("1.2.3.4", "/auth/signUp", Credentials("late@b.org", "password")).status, 429);
  EXPECT_EQ(hasher->hashes, 30) << "a refused sign-up costs no hash";
  EXPECT_EQ(From("1.2.3.4", "/user/login", R"({"authId":"guest"})").status, 429) << "one quota for new accounts";
  EXPECT_EQ(From("5.6.7.8", "/auth/signUp", Credentials("late@b.org", "password")).status, 200) << "another address";
  clock->Advance(60'001);
  EXPECT_EQ(From("1.2.3.4", "/auth/signUp", Credentials("later@b.org", "password")).status, 200);
}

TEST_F(ServerUnderLoad, AnUnknownAddressCostsTheCheckThatAWrongPasswordDoes) {
  ASSERT_EQ(Post("/auth/signUp", Credentials("known@b.org", "right-password")).status, 200);
  EXPECT_EQ(hasher->hashes, 1);
  for (auto [email, password, status] :
       {std::tuple{"known@b.org", "wrong-password", 400}, std::tuple{"nobody@b.org", "wrong-password", 400},
        std::tuple{"known@b.org", "right-password", 200}}) {
    int checks = hasher->checks;
    EXPECT_EQ(Post("/auth/signIn", Credentials(email, password)).status, status) << email << " " << password;
    EXPECT_EQ(hasher->checks, checks + 1) << email << " " << password;
  }
}

TEST_F(ServerUnderLoad, GuessesAndNewAccountsAreLimitedPerAddress) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(From("1.2.3.4", "/auth/signIn", Credentials("a@b.org", "guess")).status, 400);
  EXPECT_EQ(From("1.2.3.4", "/auth/signIn", Credentials("a@b.org", "guess")).status, 429);
  EXPECT_EQ(hasher->checks, 10) << "a refused guess costs no hash";
  EXPECT_EQ(From("5.6.7.8", "/auth/signIn", Credentials("a@b.org", "guess")).status, 400) << "another address";

  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(From("unix", "/user/login", R"({"authId":"d)" + std::to_string(i) + "\"}").status, 200);
  EXPECT_EQ(From("unix", "/user/login", R"({"authId":"one-too-many"})").status, 429);
  EXPECT_EQ(From("5.6.7.8", "/user/login", R"({"authId":"elsewhere"})").status, 200) << "another address";
  clock->Advance(60'001);
  EXPECT_EQ(From("1.2.3.4", "/auth/signIn", Credentials("a@b.org", "guess")).status, 400);
  EXPECT_EQ(From("unix", "/user/login", R"({"authId":"one-too-many"})").status, 200);
}

TEST_F(ServerUnderLoad, ALongAbsenceIsSettledInTurnsOfTheLock) {
  Login("away");
  clock->Advance(180LL * 86'400'000);
  turns = 0;
  auto back = Login("away");
  EXPECT_GT(turns, 2) << "the catch-up ran in one turn of the lock";
  // All of it was settled: nothing more changes on the next look.
  auto league = Json(Post("/league/get", "", back.session))["league"].as_object();
  EXPECT_EQ(bj::serialize(league), bj::serialize(Json(Post("/league/get", "", back.session))["league"]));
  EXPECT_GT(league["endAt"].as_int64(), clock->NowMs() - 30LL * 86'400'000);
  auto same = Json(Post("/state/get", "", back.session, back.version));
  EXPECT_EQ(std::string(same["stateVersion"].as_string()), back.version);
  EXPECT_FALSE(same.contains("league")) << "the login's answer was already up to date";
}

TEST(WriterTurns, TurnsQueuedBehindOneRunOnOneThreadAndEachAnswersItsOwnRequest) {
  // The turns that queue up while one runs are run one after another by a single thread, which keeps the writer's
  // lock between them: no hand-over to a thread that must first be woken. Each request still gets its own answer,
  // also one whose handler fails.
  TempDir dir;
  std::promise<void> inTurn, letGo;
  std::shared_future<void> released = letGo.get_future().share();
  std::mutex seenMutex;
  std::set<std::thread::id> ranOn;
  ServerOptions o{.dataDir = dir.path / "data", .batchAge = std::chrono::hours(1)};
  o.extraRoutes = [&](Routes& routes) {
    // Keeps the writer's turn until the test lets it go (a minute at most, should the test end first).
    routes.Post("test/hold",
                [&](Call&) -> Reply {
                  inTurn.set_value();
                  released.wait_for(1min);
                  return Reply::Json("{}");
                },
                {.access = Access::Open});
    routes.Post("test/echo",
                [&](Call& call) -> Reply {
                  {
                    std::lock_guard lock(seenMutex);
                    ranOn.insert(std::this_thread::get_id());
                  }
                  if (call.in.body == R"({"n":3})") throw std::runtime_error("broken");
                  return Reply::Json(call.in.body);
                },
                {.access = Access::Open});
  };
  Server server(o);
  auto held = std::async(std::launch::async, [&] { return server.Handle({.path = "/test/hold", .body = "{}"}); });
  bool letGoSet = false;
  struct Finally {
    std::function<void()> f;
    ~Finally() { f(); }
  } finally{[&] { letGoSet = letGoSet || (letGo.set_value(), true); }};
  ASSERT_EQ(inTurn.get_future().wait_for(10s), std::future_status::ready);
  constexpr int kQueued = 6;
  std::vector<std::future<Answer>> queued;
  for (int i = 0; i < kQueued; ++i) {
    queued.push_back(std::async(std::launch::async, [&, i] {
      return server.Handle({.path = "/test/echo", .body = R"({"n":)" + std::to_string(i) + "}"});
    }));
    // One at a time, so that they queue in order.
    for (int k = 0; k < 1000 && server.WritersWaiting() <= i; ++k) std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(server.WritersWaiting(), kQueued);
  finally.f();
  EXPECT_EQ(held.get().status, 200);
  for (int i = 0; i < kQueued; ++i) {
    Answer a = queued[i].get();
    if (i == 3) {
      EXPECT_EQ(a.status, 500);
    } else {
      EXPECT_EQ(a.status, 200) << i;
      EXPECT_EQ(a.body, R"({"n":)" + std::to_string(i) + "}");
    }
  }
  EXPECT_EQ(ranOn.size(), 1u) << "the queued turns passed from thread to thread";
  const WriterTimes times = server.Writer();
  EXPECT_EQ(times.turnsByRoute.at("test/echo").count, static_cast<uint64_t>(kQueued));
  EXPECT_EQ(times.runs, 2u) << "the held turn's, then the queued ones' in one";
}

TEST(LongAbsence, SettlesTheSameWhateverTheThreadsThatForeseeItsMatches) {
  // The calculator decides the player's matches; a catch-up foresees them on threads of its own.
  auto settled = [](int threads) {
    TempDir dir;
    auto clock = std::make_shared<ManualServerClock>();
    Server server({.dataDir = dir.path / "data",
                   .clock = clock,
                   .matchRunner = match::CalculatedMatches(tolva::build_paths::SourceDir() / "content", threads)});
    auto login = [&] {
      Answer a = server.Handle({.method = Method::Post, .path = "/1-0/user/login", .body = R"({"authId":"away"})"});
      EXPECT_EQ(a.status, 200);
      return std::string(bj::parse(a.body).at("session").at("id").as_string());
    };
    login();
    clock->Advance(30LL * 86'400'000);
    const std::string session = login();
    std::string out;
    for (const char* path : {"/1-0/fixtures/get", "/1-0/league/get"}) {
      auto o = bj::parse(server.Handle({.method = Method::Post, .path = path, .session = session}).body).as_object();
      o.erase("stateVersion");  // a tag drawn for each account
      out += bj::serialize(o) + "\n";
    }
    return out;
  };
  const std::string serial = settled(0);
  EXPECT_GT(serial.size(), 10'000u) << "a month of seasons";
  for (int threads : {1, 3}) EXPECT_EQ(settled(threads), serial) << threads << " threads";
}

/// Each account's settled matches in the order of its seasons, one line a match with its teams, winner and
/// summary, and beside it the match ids, which every account draws from one counter.
struct Settled {
  std::map<int64_t, std::vector<std::string>> lines, ids;
};
Settled SettledMatches(const std::filesystem::path& file) {
  Settled s;
  Db db(file, Db::Access::ReadOnly);
  auto& q = db.Prepare(
      "SELECT account_id, id, season, kind, tournament_type, match_day, encounter_id, blue, red, winner, stats "
      "FROM game_matches WHERE state = 'RANKED' ORDER BY account_id, season, kind, tournament_type, match_day, "
      "encounter_id");
  while (q.Step()) {
    std::string line;
    for (int column = 2; column <= 10; ++column) line += q.Text(column) + " ";
    s.lines[q.Int(0)].push_back(line);
    s.ids[q.Int(0)].push_back(q.Text(1));
  }
  return s;
}

TEST(LongAbsence, SettlesTheSameWhoeverElseCatchesUpFirst) {
  // Three players away 8, 6 and 4 days (past their fifth, fourth and third season) come back at one moment and
  // catch up first to last, then, in another data folder, last to first. Their new seasons' matches take other
  // ids in the two runs; what each account's matches come to may not.
  const std::vector<std::pair<std::string, int64_t>> players = {{"away-8", 8}, {"away-6", 6}, {"away-4", 4}};
  auto settled = [&](bool lastFirst) {
    TempDir dir;
    {
      auto clock = std::make_shared<ManualServerClock>();
      Server server({.dataDir = dir.path / "data",
                     .clock = clock,
                     .matchRunner = match::CalculatedMatches(tolva::build_paths::SourceDir() / "content")});
      auto login = [&](const std::string& who) {
        Answer a = server.Handle(
            {.method = Method::Post, .path = "/1-0/user/login", .body = R"({"authId":")" + who + R"("})"});
        EXPECT_EQ(a.status, 200) << who;
      };
      const int64_t back = clock->NowMs() + players.front().second * 86'400'000;
      for (const auto& [who, days] : players) {
        clock->Set(back - days * 86'400'000);
        login(who);
      }
      clock->Set(back);
      if (lastFirst)
        for (auto it = players.rbegin(); it != players.rend(); ++it) login(it->first);
      else
        for (const auto& player : players) login(player.first);
    }
    return SettledMatches(dir.path / "data" / "server.db");
  };
  const Settled firstToLast = settled(false), lastToFirst = settled(true);
  ASSERT_EQ(firstToLast.lines.size(), players.size());
  ASSERT_NE(firstToLast.ids, lastToFirst.ids) << "the two orders would not tell";
  int matches = 0, differing = 0;
  for (const auto& [account, lines] : firstToLast.lines) {
    const auto& other = lastToFirst.lines.at(account);
    ASSERT_EQ(lines.size(), other.size()) << "account " << account;
    for (size_t i = 0; i < lines.size(); ++i) differing += lines[i] != other[i];
    matches += static_cast<int>(lines.size());
  }
  EXPECT_GT(matches, 3 * 2 * 32) << "each player's absence reaches past its second season";
  EXPECT_EQ(differing, 0) << differing << " of " << matches << " settled matches came out otherwise";
}

}  // namespace
