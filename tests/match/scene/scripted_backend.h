#pragma once
// A backend on loopback whose answers the test writes per path, and the frame loop that waits for them.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "backend/api.h"
#include "engine/scene/runtime.h"

namespace tolva::test {

class ScriptedBackend {
 public:
  struct Answer {
    int status = 200;
    std::string body = "{}";
    std::string type = "application/json";
  };
  using Script = std::function<Answer(const std::string& path)>;

  ScriptedBackend() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Answer a;
      // Paths are counted and scripted without the client's version prefix ("/1-0").
      std::string path = req.path;
      if (size_t second = path.find('/', 1); second != std::string::npos && path.find('-') < second)
        path = path.substr(second);
      {
        std::lock_guard lock(mutex_);
        ++counts_[path];
        if (script_) a = script_(path);
      }
      res.status = a.status;
      res.set_content(a.body, a.type);
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the loop runs would be missed, and the loop would never end.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedBackend() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void SetScript(Script s) {
    std::lock_guard lock(mutex_);
    script_ = std::move(s);
  }
  int Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    return counts_[path];
  }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  Script script_;
  std::map<std::string, int> counts_;
  int port_ = 0;
  std::thread thread_;
};

/// The client's request road to a scripted backend, on a manual clock.
struct ScriptedClient {
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  backend::HttpRequestSystem transport{http};
  backend::TolvaAPIEnvironment environment;
  backend::TolvaAPI api{transport, environment};
  ScriptedBackend server;

  ScriptedClient() { environment.hostUrl = server.Url(); }
  /// One frame of `dt`, then frames that take no time while a request is in flight: on the manual clock the
  /// backend answers at once, however busy the machine is.
  void Step(float dt) {
    using namespace std::chrono_literals;
    runtime.Frame(dt);
    auto giveUp = std::chrono::steady_clock::now() + 30s;  // only keeps a broken build from hanging
    while (http.InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(100us);
      runtime.Frame(0);
    }
  }
  /// Frames of `dt` seconds until `done`; false when it never came.
  bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
    using namespace std::chrono_literals;
    auto giveUp = std::chrono::steady_clock::now() + 60s;  // only keeps a broken build from hanging
    while (!done() && std::chrono::steady_clock::now() < giveUp) Step(dt);
    return done();
  }
  /// `seconds` of the manual clock in frames of `dt`.
  void Run(float seconds, float dt = 0.05f) {
    for (float t = 0; t < seconds; t += dt) Step(dt);
  }
};

}  // namespace tolva::test
