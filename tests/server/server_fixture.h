#pragma once
// An in-process server on a fresh data folder, driven through Server::Handle, with a clock the test moves.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>

#include "../engine/services/temp_dir.h"
#include "server/server.h"

namespace tolva::server::test {

struct Signed {
  std::string session, version;
  int64_t userId = 0;
};

class ServerTest : public ::testing::Test {
 protected:
  tolva::test::TempDir dir;
  std::shared_ptr<ManualServerClock> clock = std::make_shared<ManualServerClock>();
  std::unique_ptr<Server> server;

  ServerOptions Options() {
    return {.dataDir = dir.path / "data", .developer = true, .contentBaseUrl = "http://localhost", .clock = clock};
  }
  void SetUp() override { server = std::make_unique<Server>(Options()); }

  Answer Post(std::string path, std::string body = "", std::string session = "",
              std::optional<std::string> version = std::nullopt) {
    return server->Handle({.method = Method::Post,
                           .path = std::move(path),
                           .body = std::move(body),
                           .session = std::move(session),
                           .stateVersion = std::move(version)});
  }
  Answer Post(std::string path, std::string body, const Signed& who) {
    return Post(std::move(path), std::move(body), who.session, who.version);
  }
  static boost::json::object Json(const Answer& a) {
    EXPECT_EQ(a.contentType, "application/json");
    return boost::json::parse(a.body).as_object();
  }
  /// Logs in with a device auth id; the answer must be a full state.
  Signed Login(const std::string& authId) {
    Answer a = Post("/1-0/user/login", R"({"authId":")" + authId + R"(","username":"player"})");
    EXPECT_EQ(a.status, 200) << a.body;
    auto o = Json(a);
    return {std::string(o["session"].as_object()["id"].as_string()), std::string(o["stateVersion"].as_string()),
            o["user"].as_object()["userId"].as_int64()};
  }
  /// The full state; takes its version, as the client does, so that a later request is not a resend.
  boost::json::object Full(Signed& who) {
    auto o = Json(Post("/state/get", "", who.session));
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  /// Posts and expects 200; takes the answer's state version.
  boost::json::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  /// An integer member; 0 where it is left out, as the wire's omitted members are.
  static int64_t IntOf(const boost::json::object& o, std::string_view key) {
    return o.contains(key) ? o.at(key).as_int64() : 0;
  }
  /// A developer ping; returns the count the server answered, and takes the new state version.
  int64_t Ping(Signed& who, int n) {
    Answer a = Post("/debug/ping", R"({"n":)" + std::to_string(n) + "}", who);
    EXPECT_EQ(a.status, 200) << a.body;
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o["debugPing"].as_object()["count"].as_int64();
  }
};

}  // namespace tolva::server::test
