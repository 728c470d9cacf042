#pragma once
// The client's wire to the bundled server over its Unix socket, on a manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "backend/api.h"
#include "engine/core/clock.h"
#include "server/bundled.h"
#include "tests/engine/services/temp_dir.h"

namespace tolva::testing {

class BundledBackendTest : public ::testing::Test {
 protected:
  /// Starts the server on its data folder below the test's folder and sends the client there.
  void StartServer(const std::string& folder, server::BundledOptions options = {}) {
    environment.hostUrl = "http://localhost/";
    environment.unixSocket = bundled.Start(dir.path / folder, options).string();
  }
  /// `n` frames of `dt` seconds. After each, frames that take no time run while a request is in flight: on the
  /// manual clock the server answers at once, however busy the machine is.
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
      runtime.Frame(dt);
      auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);  // only against a broken build
      while (http.InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        runtime.Frame(0);
      }
    }
  }
  /// Frames of `dt` seconds until the condition holds; the wall clock bounds it only against a broken build.
  void Until(const std::function<bool()>& done, float dt) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < giveUp) Frames(1, dt);
    ASSERT_TRUE(done());
  }
  template <class T>
  void Await(const Task<T>& task, float dt = 0.016f) {
    Until([&] { return task.IsDone(); }, dt);
  }

  test::TempDir dir;
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  backend::HttpRequestSystem transport{http};
  backend::TolvaAPIEnvironment environment;
  server::BundledServer bundled;
};

}  // namespace tolva::testing
