// "/state/get" answered in-process by the server's router, database and state writers, without sockets.
// Two cases: the full state (no version header), with the house, its staff and the market, and the up-to-date
// client's empty delta; then the other reads of the players' mix, each with the client's version: the league, the
// fixtures and the time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <filesystem>
#include <stdexcept>

#include "server/server.h"

using namespace tolva::server;
namespace fs = std::filesystem;

namespace {

// A server on a database of its own, with a club logged in and two changes made to it. `session`
// and `version` are what a client would send next; the benchmarks build their requests from them.
struct BenchServer {
  // The process id keeps two runs at the same time out of each other's database.
  fs::path dir = fs::temp_directory_path() / ("tolva-server-bench-" + std::to_string(::getpid()));
  std::unique_ptr<Server> server;
  std::string session, version;

  BenchServer() {
    // A directory left by an earlier process with the same id would bring its old data into this
    // login.
    fs::remove_all(dir);
    server = std::make_unique<Server>(ServerOptions{.dataDir = dir});
    Answer login = server->Handle({.path = "/1-0/user/login", .body = R"({"authId":"bench-device"})"});
    auto state = boost::json::parse(login.body).as_object();
    session = std::string(state["session"].as_object()["id"].as_string());
    version = std::string(state["stateVersion"].as_string());
    // The house with a room upgrading and a staff reward cooling down, as a club that plays has it.
    int32_t staffId = 0;
    std::string position;
    // Takes the id and position that the collect request below has to name. There is no break, so
    // with several accountants the last one is used.
    for (auto& s : state["staff"].as_array())
      if (s.at("role").as_string() == "ACCOUNTANT") {
        staffId = static_cast<int32_t>(s.at("staffId").as_int64());
        position = std::string(s.at("position").as_string());
      }
    // The order matters only through the version: each request carries the one from the answer
    // before it, and the upgrade goes first with the login's.
    for (auto [path, body] :
         {std::pair<std::string, std::string>{"/1-0/gaminghouse/upgrade", R"({"type":"OFFICE"})"},
          {"/1-0/staff/collect", R"({"staffId":)" + std::to_string(staffId) + R"(,"position":")" + position + "\"}"}}) {
      Answer a = server->Handle(
          {.method = Method::Post, .path = path, .body = body, .session = session, .stateVersion = version});
      if (a.status != 200) throw std::runtime_error(path + " failed: " + a.body);
      // After the last request this is the version of the newest state, which the up-to-date case
      // needs in order to get an empty delta.
      version = std::string(boost::json::parse(a.body).as_object()["stateVersion"].as_string());
    }
  }
  ~BenchServer() {
    // The server goes first, so that it no longer has its database open when the files are
    // deleted.
    server.reset();
    fs::remove_all(dir);
  }
};

// Both cases send the same request and differ only in the version header. Server, login and the
// two changes are made before the loop, outside the measured time.
void Run(benchmark::State& state, bool upToDate) {
  BenchServer b;
  Incoming in{.path = "/1-0/state/get", .session = b.session};
  if (upToDate) in.stateVersion = b.version;
  size_t bytes = 0;
  // An answer without these parts would be smaller and make the full state look cheaper than it
  // is, so the case is marked as failed before timing starts. The delta is not checked, since it
  // leaves them out.
  if (!upToDate) {
    const std::string first = b.server->Handle(in).body;
    if (first.find("\"gamingHouse\"") == std::string::npos || first.find("\"cooldownExpireAt\"") == std::string::npos ||
        first.find("\"transferMarket\"") == std::string::npos)
      state.SkipWithError("the state holds no house, no staff or no market");
  }
  for (auto _ : state) {
    Answer a = b.server->Handle(in);
    if (a.status != 200) state.SkipWithError("state/get failed");
    // Overwritten on each pass, so the counter below shows the size of the last answer.
    bytes = a.body.size();
    benchmark::DoNotOptimize(a);
  }
  // With kIsRate the library divides the count by the measured time, which turns iterations into
  // requests per second.
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void StateGetFull(benchmark::State& state) { Run(state, false); }
void StateGetDelta(benchmark::State& state) { Run(state, true); }

// Shared by the reads that differ only in their path. Each call sets up a new BenchServer, so no
// case sees the data of another.
void Read(benchmark::State& state, const char* path) {
  BenchServer b;
  Incoming in{.path = path, .session = b.session, .stateVersion = b.version};
  for (auto _ : state) {
    Answer a = b.server->Handle(in);
    if (a.status != 200) state.SkipWithError("the read failed");
    benchmark::DoNotOptimize(a);
  }
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void LeagueGet(benchmark::State& state) { Read(state, "/1-0/league/get"); }
void FixturesGet(benchmark::State& state) { Read(state, "/1-0/fixtures/get"); }
void TimeGet(benchmark::State& state) { Read(state, "/1-0/time"); }

}  // namespace

BENCHMARK(StateGetFull)->Name("server/state_get")->Unit(benchmark::kMicrosecond);
BENCHMARK(StateGetDelta)->Name("server/state_get_up_to_date")->Unit(benchmark::kMicrosecond);
BENCHMARK(LeagueGet)->Name("server/league_get")->Unit(benchmark::kMicrosecond);
BENCHMARK(FixturesGet)->Name("server/fixtures_get")->Unit(benchmark::kMicrosecond);
BENCHMARK(TimeGet)->Name("server/time")->Unit(benchmark::kMicrosecond);
