/*
 * Runs the Http client against servers on this machine and checks the outcome, status, body and
 * error text of each reply. TestServer gives well-formed answers through httplib, while RawServer
 * sends any bytes at all, for replies that a proper server would not produce. Both serve on their
 * own thread, but the client's tasks finish only while the runtime runs frames, so the tests wait
 * through Await, which keeps the frames going. The servers are locals of each test and stop and
 * join their threads when it ends.
 */
#include "engine/services/http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "loopback.h"
#include "temp_dir.h"

using namespace tolva;
using namespace std::chrono_literals;

namespace {

/// A server that answers every connection with the same bytes, on loopback TCP or a Unix socket. With `hold`
/// it sends them and then keeps the connection open without a word until stopped.
class RawServer {
 public:
  // An empty unixPath means TCP on a port picked by the helper. The thread starts last, once the
  // socket is listening and the fields that Serve reads are set, so a client may connect as soon
  // as the constructor is done.
  RawServer(std::string reply, bool hold, std::string unixPath = "") : reply_(std::move(reply)), hold_(hold) {
    if (unixPath.empty()) {
      fd_ = tolva::testing::ListenOnLoopback(port_, 8);
    } else {
      fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::snprintf(a.sun_path, sizeof a.sun_path, "%s", unixPath.c_str());
      ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
      ::listen(fd_, 8);
    }
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag ends the waits in Serve, join makes sure the thread is finished
  // with the socket, and only then is it closed.
  ~RawServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string Url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  // What clients have sent, gathered on the server thread. Read it only after a reply has come,
  // since the reply is sent after the last append. It is not cleared between connections.
  std::string request;

 private:
  // Waits for input in slices of 20 ms so that a stop is noticed soon. Gives false only when the
  // server is stopping.
  bool Wait(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stop_)
      if (::poll(&p, 1, 20) > 0) return true;
    return false;
  }
  // Takes one connection at a time: reads up to the blank line that ends the headers, sends the
  // reply, then closes or holds. A request body is not waited for. As request keeps the first
  // headers, a later connection is answered without being read.
  void Serve() {
    while (Wait(fd_)) {
      int c = ::accept(fd_, nullptr, nullptr);
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos && Wait(c)) {
        ssize_t n = ::read(c, buf, sizeof buf);
        // The client closed or the read failed; the reply is sent all the same.
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      ::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      // poll skips a negative descriptor, so this wait has nothing to wake it and lasts until
      // stop_ is set.
      if (hold_) Wait(-1);  // silent until the test ends
      ::close(c);
    }
  }
  std::string reply_;
  bool hold_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

/// A real HTTP server on loopback for the well-formed cases.
class TestServer {
 public:
  TestServer() {
    server.Get("/hello",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    // Sends back the content type and the body, so one reply shows that both arrived.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    // A header that was not sent reads as an empty string, so a dropped one shows as "auth=;".
    server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("auth=" + req.get_header_value("VD-Auth") + ";other=" + req.get_header_value("X-Other"),
                      "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/headers"); });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'x'), "text/plain");
    });
    // Slow enough for the other requests to be in flight beside it.
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(50ms);
      res.set_content("slow", "text/plain");
    });
    server.set_keep_alive_max_count(1);  // no idle connections to wait for when stopping
    // Binding comes before the thread starts, so the port is known to Url without waiting for the
    // other thread.
    port = server.bind_to_any_port("127.0.0.1");
    // The constructor then waits until the server reports that it is running, so that neither a
    // request nor the stop in the destructor can come too early.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~TestServer() {
    server.stop();
    thread.join();
  }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
};

// http is declared after runtime because it is built from it, and so it is also destroyed first.
class HttpTest : public ::testing::Test {
 protected:
  Runtime runtime;
  Http http{runtime};

  /// Runs frames until the task ends; the wall-clock bound only keeps a broken build from hanging.
  HttpResponse Await(const Task<HttpResponse>& task) {
    auto give_up = std::chrono::steady_clock::now() + 15s;
    while (!task.IsDone() && std::chrono::steady_clock::now() < give_up) {
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(task.IsDone());
    // On a timeout the failed expectation is already recorded, and an empty response lets the test
    // go on without reading a result that does not exist.
    return task.IsDone() ? task.Result() : HttpResponse{};
  }
};

}  // namespace

TEST_F(HttpTest, NeverCompletesInsideSend) {
  struct Case {
    HttpRequest request;
    const char* error;
  };
  // Each of these is refused without any network use. Even so, the error has to arrive in a later
  // frame like any other result, so callers have one path to handle.
  Case cases[] = {
      {{.url = "not a url"}, "not a usable URL"},
      {{.url = "ftp://127.0.0.1/x"}, "unsupported scheme ftp"},
      {{.url = "http://example.invalid/"}, "plain http is only allowed to this machine; use https"},
  };
  for (auto& c : cases) {
    Task<HttpResponse> t = http.Send(c.request);
    EXPECT_FALSE(t.IsDone()) << c.request.url;
    // A refused request counts as work until its result has been handed over.
    EXPECT_TRUE(http.Busy());
    runtime.Frame(0.016f);
    ASSERT_TRUE(t.IsDone()) << c.request.url;
    EXPECT_EQ(t.Result().outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(t.Result().error, c.error);
    // With nothing in flight no frame runs the client; the next case's start wakes it.
    uint64_t runs = runtime.StageRuns();
    // An unchanged count after a whole frame shows that the client's stage is asleep and was not
    // merely run with nothing to do.
    runtime.Frame(0.016f);
    EXPECT_EQ(runtime.StageRuns(), runs) << c.request.url;
  }
  EXPECT_FALSE(http.Busy());
}

TEST_F(HttpTest, OutcomesOfWellFormedReplies) {
  TestServer server;
  auto ok = http.Send({.url = server.Url("/hello")});
  auto missing = http.Send({.url = server.Url("/missing")});
  auto slow = http.Send({.url = server.Url("/slow")});
  // All three count as in flight before any frame has run.
  EXPECT_EQ(http.InFlight(), 3u);
  HttpResponse r = Await(ok);
  EXPECT_EQ(r.outcome, HttpOutcome::Success);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hi there");
  // The name is looked up without regard to case.
  EXPECT_EQ(r.Header("content-type"), "text/plain");
  r = Await(missing);
  // A 404 is a complete reply: the outcome is HttpError, and status and body are still there to
  // read.
  EXPECT_EQ(r.outcome, HttpOutcome::HttpError);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "nope");
  EXPECT_EQ(Await(slow).body, "slow");
}

TEST_F(HttpTest, PostsABodyAndReportsProgress) {
  TestServer server;
  // Large enough to travel in many pieces, so the progress counts must add up over them. The echo
  // puts 25 characters in front, so 200000 bytes go up and 200025 come down.
  std::string body(200000, 'b');
  HttpCall call = http.Start({.method = HttpMethod::Post,
                              .url = server.Url("/echo"),
                              .body = body,
                              .contentType = "application/octet-stream"});
  HttpResponse r = Await(call.response);
  EXPECT_EQ(r.outcome, HttpOutcome::Success);
  EXPECT_EQ(r.body, "application/octet-stream|" + body);
  EXPECT_EQ(call.progress->uploaded, body.size());
  EXPECT_EQ(call.progress->downloaded, r.body.size());
}

TEST_F(HttpTest, RedirectsAreNotFollowedUnlessAskedAndDropTheAuthHeader) {
  TestServer server;
  HttpHeaders headers = {{"VD-Auth", "secret"}, {"X-Other", "kept"}};
  HttpResponse r = Await(http.Send({.url = server.Url("/moved"), .headers = headers}));
  // Without followRedirects the 302 itself is the answer, and as it is not a success status it
  // comes back as HttpError.
  EXPECT_EQ(r.outcome, HttpOutcome::HttpError);
  EXPECT_EQ(r.status, 302);
  // Asked directly, the same page sees both headers, so the missing one below is due to the
  // redirect alone.
  r = Await(http.Send({.url = server.Url("/headers"), .headers = headers}));
  EXPECT_EQ(r.body, "auth=secret;other=kept");
  // Following leads to /headers on the same server, and even there VD-Auth is no longer sent while
  // X-Other is.
  r = Await(http.Send({.url = server.Url("/moved"), .headers = headers, .followRedirects = true}));
  EXPECT_EQ(r.outcome, HttpOutcome::Success);
  EXPECT_EQ(r.body, "auth=;other=kept");
}

TEST_F(HttpTest, BodiesOverTheLimitAreDataErrors) {
  TestServer server;
  // The server declares a length of 100000 here, against a limit of 1000.
  HttpResponse r = Await(http.Send({.url = server.Url("/big"), .maxBodyBytes = 1000}));
  EXPECT_EQ(r.outcome, HttpOutcome::DataError);
  EXPECT_EQ(r.error, "the body is larger than 1000 bytes");
  // Without a Content-Length the limit is enforced while the bytes arrive.
  RawServer chunked("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(5000, 'y'), false);
  r = Await(http.Send({.url = chunked.Url(), .maxBodyBytes = 1000}));
  EXPECT_EQ(r.outcome, HttpOutcome::DataError);
}

TEST_F(HttpTest, BrokenServers) {
  struct Case {
    std::string reply;
    HttpOutcome outcome;
  };
  // The first reply promises 100 bytes and closes after 9, and the second has no status line; both
  // are bad data. The third closes without a single byte, so there was no reply at all and it
  // counts as a connection error.
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly part", HttpOutcome::DataError},
      {"garbage that is no HTTP at all\r\n\r\n", HttpOutcome::DataError},
      {"", HttpOutcome::ConnectionError},
  };
  for (auto& c : cases) {
    RawServer server(c.reply, false);
    HttpResponse r = Await(http.Send({.url = server.Url()}));
    EXPECT_EQ(r.outcome, c.outcome) << c.reply << " -> " << r.error;
  }
}

TEST_F(HttpTest, SilentServerStallsOut) {
  // Promises 10 bytes, sends 2 and then keeps the connection open, so neither an end of data nor a
  // close can finish the request. Only the stall limit of 1 second does, well inside the 15
  // seconds of Await.
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab", true);
  HttpResponse r = Await(http.Send({.url = server.Url(), .stallSeconds = 1}));
  EXPECT_EQ(r.outcome, HttpOutcome::ConnectionError);
  EXPECT_NE(r.error.find("too slow"), std::string::npos) << r.error;
}

TEST_F(HttpTest, UnixSocketReachesALocalServer) {
  test::TempDir dir;
  std::string path = (dir.path / "s.sock").string();
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false, path);
  // Plain http to a named host is fine through a socket: nothing leaves the machine.
  HttpResponse r = Await(http.Send({.url = "http://daemon/status", .unixSocket = path}));
  EXPECT_EQ(r.outcome, HttpOutcome::Success) << r.error;
  EXPECT_EQ(r.body, "ok");
  // The request line carries the path alone, without the host.
  EXPECT_NE(server.request.find("GET /status HTTP/1.1"), std::string::npos);
}
