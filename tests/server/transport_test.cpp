// The server over its real transports: the game's own HTTP client on the bundled Unix socket, and TCP.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <chrono>
#include <fstream>
#include <thread>

#include "../engine/services/temp_dir.h"
#include "engine/core/build_paths.h"
#include "engine/services/http.h"
#include "server/bundled.h"
#include "server/http_front.h"
#include "server/server.h"

using namespace tolva;
using namespace std::chrono_literals;

namespace {

// A request goes out through `http`, whose tasks move on only while the test's thread runs frames
// of `runtime`; nothing here drives `bundled`, which answers by itself. Members are destroyed in
// reverse order, so the server goes before the folder that holds its data and socket, and the
// client before the runtime it refers to.
class BundledTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  Runtime runtime;
  Http http{runtime};
  server::BundledServer bundled;

  // Runs frames of about 16 ms, with a 1 ms sleep between them, until the task ends. On a timeout
  // it records a failure and returns an empty response, so that `Result()` is not read from an
  // unfinished task and the caller's own checks still run.
  HttpResponse Await(const Task<HttpResponse>& task) {
    auto giveUp = std::chrono::steady_clock::now() + 15s;  // only keeps a broken build from hanging
    while (!task.IsDone() && std::chrono::steady_clock::now() < giveUp) {
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(task.IsDone());
    return task.IsDone() ? task.Result() : HttpResponse{};
  }
  // The socket path picks the server; the host in the URL only makes it well formed. `path` must
  // begin with a slash, since it is appended directly to the host.
  HttpResponse Send(const std::filesystem::path& socket, HttpMethod method, std::string path, std::string body = "",
                    HttpHeaders headers = {}) {
    return Await(http.Send({.method = method,
                            .url = "http://localhost" + path,
                            .headers = std::move(headers),
                            .body = std::move(body),
                            .contentType = method == HttpMethod::Post ? "application/json" : "",
                            .unixSocket = socket.string()}));
  }
};

/// Leaves a socket file behind with nobody listening, as a crash would.
void LeaveStaleSocket(const std::filesystem::path& p) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // `snprintf` ends the path with a zero and cuts one that does not fit `sun_path`, so the test
  // folder's path has to stay short.
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
  // `bind` creates the file and `close` does not remove it; as `listen` is never called,
  // connecting to it is refused.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(fd);
}

}  // namespace

TEST_F(BundledTest, TheGameTalksToItsServerOverTheSocket) {
  // A clock moved by hand lets the time answers be compared exactly: the start value first, then 5
  // ms more.
  auto clock = std::make_shared<server::ManualServerClock>(1'900'000'000'000);
  std::filesystem::path socket = bundled.Start(dir.path / "server", {.clock = clock});
  EXPECT_EQ(socket, dir.path / "server" / "server.sock");
  struct stat st{};
  // `lstat` looks at the entry itself, so a symbolic link to a socket would not pass.
  ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  HttpResponse time = Send(socket, HttpMethod::Post, "/1-0/time");
  EXPECT_EQ(time.status, 200);
  EXPECT_EQ(time.body, R"({"time":1900000000000})");
  clock->Advance(5);
  EXPECT_EQ(Send(socket, HttpMethod::Post, "/1-0/time").body, R"({"time":1900000000005})");

  HttpResponse login = Send(socket, HttpMethod::Post, "/1-0/user/login", R"({"authId":"device-1"})");
  ASSERT_EQ(login.status, 200) << login.body;
  auto state = boost::json::parse(login.body).as_object();
  std::string session(state["session"].as_object()["id"].as_string());
  std::string version(state["stateVersion"].as_string());
  // Sending back the version the login gave means nothing has changed since, so the answer holds
  // that version and no state.
  HttpResponse delta =
      Send(socket, HttpMethod::Post, "/1-0/state/get", "", {{"VD-Auth", session}, {"TQ-State-Version", version}});
  EXPECT_EQ(delta.status, 200);
  EXPECT_EQ(delta.body, R"({"stateVersion":")" + version + "\"}");
  EXPECT_EQ(Send(socket, HttpMethod::Post, "/1-0/state/get", "", {{"VD-Auth", "nope"}}).status, 401);

  std::string url(state["cdn"].as_object()["banners"].as_string());
  ASSERT_TRUE(url.starts_with("http://localhost/content/"));
  // `Send` puts the host in front again, so it is cut from the URL here.
  HttpResponse banners = Send(socket, HttpMethod::Get, url.substr(std::string("http://localhost").size()));
  EXPECT_EQ(banners.status, 200);
  std::ifstream hosted((tolva::build_paths::SourceDir() / "content/server/cdn/banners.json").string(),
                       std::ios::binary);
  EXPECT_EQ(banners.body, std::string(std::istreambuf_iterator<char>(hosted), {})) << "served byte for byte";
  EXPECT_EQ(Send(socket, HttpMethod::Post, "/1-0/time", std::string(100'000, ' ')).status, 413);

  bundled.Stop();
  EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(BundledTest, AStaleSocketIsReplacedAndALiveOneRefused) {
  std::filesystem::create_directories(dir.path / "server");
  LeaveStaleSocket(dir.path / "server" / "server.sock");
  std::filesystem::path socket = bundled.Start(dir.path / "server");
  EXPECT_EQ(Send(socket, HttpMethod::Post, "/time").status, 200);
  server::BundledServer second;
  EXPECT_THROW(second.Start(dir.path / "server"), std::runtime_error);
  // Shows that the refused start did not take away or replace the first server's socket file.
  EXPECT_EQ(Send(socket, HttpMethod::Post, "/time").status, 200) << "the first one still serves";
  bundled.Stop();
  std::filesystem::create_directories(dir.path / "other");
  {
    std::ofstream(dir.path / "other" / "server.sock") << "not a socket";
  }
  // Only a left-over socket may be replaced: an ordinary file under that name makes the start
  // fail.
  EXPECT_THROW(second.Start(dir.path / "other"), std::runtime_error);
}

TEST(HttpFront, ServesTcpOnlyWhereItIsTold) {
  test::TempDir dir;
  server::Server s({.dataDir = dir.path / "data"});
  server::HttpFront front(s);
  // Port 0 lets the system choose a free port, which the call returns.
  int port = front.ListenTcp("127.0.0.1", 0);
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) {  // over one kept-alive connection
    auto r = client.Post("/1-0/time", "", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
  auto big = client.Post("/time", std::string(70'000, 'x'), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  auto wrong = client.Get("/state/get");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 405);
  front.Stop();
  // A new client has to connect afresh, so the missing answer shows that the port no longer
  // serves, not just that the kept connection ended.
  httplib::Client after("127.0.0.1", port);
  EXPECT_FALSE(after.Post("/time", "", "application/json"));
}
