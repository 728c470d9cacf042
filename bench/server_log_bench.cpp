// The write-ahead log under one busy writer: paying requests (developer pings) answered in-process for a
// bounded time, one after another. Prints the log's largest and final size; the bar is under 8 MB after 30 s.
// TOLVA_LOG_BENCH_SECONDS shortens or lengthens the run (default 30).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "server/server.h"

using namespace tolva::server;
namespace fs = std::filesystem;

namespace {

void BusyWriter(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tolva-log-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const char* env = std::getenv("TOLVA_LOG_BENCH_SECONDS");
  // Text that is not a number becomes 0 with atof; the loop below then ends at once, and only the
  // login has written to the log.
  const double seconds = env ? std::atof(env) : 30.0;
  uintmax_t largest = 0, last = 0;
  int64_t requests = 0;
  for (auto _ : state) {
    auto server = std::make_unique<Server>(ServerOptions{.dataDir = dir, .developer = true});
    Answer login = server->Handle({.path = "/1-0/user/login", .body = R"({"authId":"log-bench"})"});
    auto o = boost::json::parse(login.body).as_object();
    // One request object serves the whole run; only its body changes.
    Incoming in{.path = "/1-0/debug/ping", .session = std::string(o["session"].as_object()["id"].as_string())};
    // SQLite keeps its write-ahead log beside the database, under the database's name with "-wal"
    // added.
    const fs::path log = dir / "server.db-wal";
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      in.body = "{\"n\":" + std::to_string(++requests) + "}";
      if (server->Handle(in).status != 200) state.SkipWithError("ping failed");
      // The size is looked up once in 50 requests to keep file system calls from slowing the
      // writer. A peak between two samples is not seen.
      if (requests % 50 == 0) largest = std::max(largest, fs::file_size(log));
    }
    // Read while the server still runs: SQLite normally checkpoints and deletes the log when the
    // last connection closes, and file_size throws for a file that is gone.
    last = fs::file_size(log);
    // Covers a run of fewer than 50 requests, which took no sample, and keeps the maximum from
    // falling below the final size.
    largest = std::max(largest, last);
    server.reset();
  }
  fs::remove_all(dir);
  state.counters["requests"] = static_cast<double>(requests);
  state.counters["log_MB_largest"] = static_cast<double>(largest) / (1 << 20);
  state.counters["log_MB_end"] = static_cast<double>(last) / (1 << 20);
  std::printf("busy writer: %lld requests in %.0f s, log %.2f MB at most, %.2f MB at the end\n",
              static_cast<long long>(requests), seconds, static_cast<double>(largest) / (1 << 20),
              static_cast<double>(last) / (1 << 20));
}

}  // namespace

// The clock inside the body sets the length of the run, so one iteration is fixed; otherwise the
// library could choose to repeat the whole busy period.
BENCHMARK(BusyWriter)->Name("server/log_busy_writer")->Unit(benchmark::kSecond)->Iterations(1);
