#include "server/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "server/server.h"

namespace tolva::server {

namespace {

using Clock = std::chrono::steady_clock;

// ---- Listening sockets ----------------------------------------------------------------------------------------------

sockaddr_un UnixAddress(const std::filesystem::path& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof a.sun_path)
    throw std::runtime_error("socket path too long for a Unix socket: " + path.string());
  std::memcpy(a.sun_path, path.c_str(), path.native().size());
  return a;
}

int UnixSocket() {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("cannot make a Unix socket: ") + std::strerror(errno));
  return fd;
}

/// Clears the way for a new socket at `path`: refuses when a server answers there or a file is not a socket.
void ClearStaleSocket(const std::filesystem::path& path, const sockaddr_un& a) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISSOCK(st.st_mode)) throw std::runtime_error(path.string() + " exists and is not a socket");
  int probe = UnixSocket();
  bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  ::close(probe);
  if (live) throw std::runtime_error("a server already answers at " + path.string());
  ::unlink(path.c_str());
}

int BindUnix(const std::filesystem::path& path) {
  sockaddr_un a = UnixAddress(path);
  ClearStaleSocket(path, a);
  int fd = UnixSocket();
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 64) != 0) {
    std::string why = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("cannot serve on " + path.string() + ": " + why);
  }
  return fd;
}

/// Binds the first address the host resolves to; returns the socket and the port bound.
std::pair<int, int> BindTcp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
    throw std::runtime_error("cannot listen on " + host + ":" + service + ": unknown address");
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (a->ai_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 512) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) throw std::runtime_error("cannot listen on " + host + ":" + service);
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  int boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return {fd, boundPort};
}

/// The peer's address as limits key it: the IP of a TCP peer, "unix" for every Unix-socket client.
std::string PeerAddress(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a)->sin_addr, text, sizeof text);
  else if (a.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr, text, sizeof text);
  else
    return "unix";
  return text;
}

// ---- Framing --------------------------------------------------------------------------------------------------------

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

/// How much of a buffer the first request in it takes.
struct Frame {
  enum class State { Partial, Whole, Oversized } state = State::Partial;
  size_t end = 0;              // the bytes of the request when Whole; of its head when Oversized
  bool wantsContinue = false;  // the head is in, the client waits for "100 Continue" before its body
};

constexpr size_t kMaxHead = 16 << 10;

/// The end of a chunked body that starts at `at`, or npos while it is not all in; `tooLong` once its chunks
/// pass `limit`.
size_t ChunkedEnd(std::string_view b, size_t at, size_t limit, bool& tooLong) {
  size_t total = 0;
  for (;;) {
    size_t eol = b.find("\r\n", at);
    if (eol == b.npos) return b.npos;
    size_t size = 0;
    for (size_t i = at; i < eol && b[i] != ';'; ++i) {
      char c = b[i];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) break;
      size = size * 16 + static_cast<size_t>(d);
      if (size > limit) break;
    }
    total += size;
    if (total > limit) {
      tooLong = true;
      return b.npos;
    }
    at = eol + 2;
    if (size == 0) {
      // Trailers, if any, end with an empty line.
      for (;;) {
        size_t line = b.find("\r\n", at);
        if (line == b.npos) return b.npos;
        if (line == at) return line + 2;
        at = line + 2;
      }
    }
    if (b.size() < at + size + 2) return b.npos;
    at += size + 2;
  }
}

Frame FrameOf(std::string_view b, size_t maxBody) {
  Frame f;
  size_t headEnd = b.find("\r\n\r\n");
  if (headEnd == b.npos) {
    // A head too long for any honest client: the parser refuses it.
    if (b.size() > kMaxHead) f = {Frame::State::Whole, b.size()};
    return f;
  }
  headEnd += 4;
  size_t length = 0;
  bool chunked = false, expect = false;
  std::string_view head = b.substr(0, headEnd);
  for (size_t at = head.find("\r\n") + 2; at < head.size();) {
    size_t eol = head.find("\r\n", at);
    std::string_view line = head.substr(at, eol - at);
    at = eol + 2;
    size_t colon = line.find(':');
    if (colon == line.npos) continue;
    std::string_view name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
      length = 0;
      for (char c : value) {
        if (c < '0' || c > '9' || length > maxBody) break;
        length = length * 10 + static_cast<size_t>(c - '0');
      }
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      chunked = value.find("chunked") != value.npos;
    } else if (EqualsNoCase(name, "Expect")) {
      expect = EqualsNoCase(value, "100-continue");
    }
  }
  if (chunked) {
    bool tooLong = false;
    size_t end = ChunkedEnd(b, headEnd, maxBody, tooLong);
    if (tooLong) return {Frame::State::Oversized, headEnd};
    if (end != b.npos) return {Frame::State::Whole, end};
    f.wantsContinue = expect && b.size() == headEnd;
    return f;
  }
  if (length > maxBody) return {Frame::State::Oversized, headEnd};
  if (b.size() >= headEnd + length) return {Frame::State::Whole, headEnd + length};
  f.wantsContinue = expect && b.size() == headEnd;
  return f;
}

// ---- Connections ----------------------------------------------------------------------------------------------------

struct Connection {
  enum class State { Reading, Busy, Writing, Draining };
  int fd = -1;
  bool unixSocket = false;
  std::string address;
  int port = 0;
  State state = State::Reading;
  std::string in, out;
  size_t written = 0;
  Clock::time_point deadline;
  bool midRequest = false;  // the first byte of the next request is in
  bool sentContinue = false;
  bool closeAfter = false;
  int served = 0;
  Frame frame;
  bool writes = false;  // the request goes to the writing workers
  MadeAhead ahead;      // what its reading run made ahead for the writer's turn
};

constexpr int kMaxRequestsPerConnection = 100;
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

/// A request already read whole, and the answer collected in memory: what the parser reads and writes.
class BufferedStream : public httplib::Stream {
 public:
  BufferedStream(Connection& c, std::string_view request) : c_(c), request_(request) {}
  bool is_readable() const override { return at_ < request_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    size_t n = std::min(size, request_.size() - at_);
    std::memcpy(ptr, request_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    // The front already told the client to go on.
    if (c_.sentContinue && c_.out.empty() && std::string_view(ptr, size) == kContinue)
      return static_cast<ssize_t>(size);
    c_.out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.address;
    port = c_.port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = 0;
  }
  socket_t socket() const override { return c_.fd; }

 private:
  Connection& c_;
  std::string_view request_;
  size_t at_ = 0;
};

/// httplib's parser, router and answer writer, run on a request the front has read.
class Endpoint : public httplib::Server {
 public:
  /// Answers one request; false when the connection must close after the answer.
  bool Answer(httplib::Stream& s, bool lastOne) {
    bool closed = false;
    bool ok = process_request(s, lastOne, closed, [](httplib::Request&) {});
    return ok && !closed && !lastOne;
  }
};

Method MethodOf(std::string_view name) {
  return name == "POST" ? Method::Post : (name == "GET" || name == "HEAD") ? Method::Get : Method::Other;
}

/// The method and path of the request line at the start of a buffer, the path without its query.
std::pair<Method, std::string_view> RequestLine(std::string_view b) {
  std::string_view line = b.substr(0, b.find("\r\n"));
  size_t space = line.find(' ');
  if (space == line.npos) return {Method::Other, {}};
  std::string_view target = line.substr(space + 1);
  target = target.substr(0, std::min(target.find(' '), target.find('?')));
  return {MethodOf(line.substr(0, space)), target};
}

/// Set by the reading workers' handler when the request needs the writer after all.
thread_local bool tWantsWriter = false;
/// The connection's store of what a request's reading run made ahead for its turn of the writer.
thread_local MadeAhead* tAhead = nullptr;

Incoming FromHttplib(const httplib::Request& req) {
  Incoming in;
  in.method = MethodOf(req.method);
  in.path = req.path;
  in.body = req.body;
  in.session = req.get_header_value("VD-Auth");
  if (req.has_header("TQ-State-Version")) in.stateVersion = req.get_header_value("TQ-State-Version");
  in.address = req.remote_addr;
  return in;
}

}  // namespace

// ---- The front ------------------------------------------------------------------------------------------------------

struct HttpFront::Impl {
  Impl(Server& server, FrontLimits limits) : server(server), limits(limits) {
    auto reply = [](Answer a, httplib::Response& res) {
      res.status = a.status;
      for (auto& [k, v] : a.headers) res.set_header(k, v);
      res.set_content(std::move(a.body), a.contentType);
    };
    Route(reading, [this, reply](const httplib::Request& req, httplib::Response& res) {
      if (auto a = this->server.HandleReading(FromHttplib(req), tAhead))
        reply(std::move(*a), res);
      else
        tWantsWriter = true;
    });
    Route(writing, [this, reply](const httplib::Request& req, httplib::Response& res) {
      reply(this->server.HandleWriting(FromHttplib(req), tAhead), res);
    });
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make the front's wake pipe");
  }
  ~Impl() {
    ::close(wake[0]);
    ::close(wake[1]);
  }

  void Route(Endpoint& endpoint, const httplib::Server::Handler& handle) {
    endpoint.Get(".*", handle)
        .Post(".*", handle)
        .Put(".*", handle)
        .Patch(".*", handle)
        .Delete(".*", handle)
        .Options(".*", handle);
    // Bodies over the limit get 413 before they are read whole.
    endpoint.set_payload_max_length(server.Options().maxBodyBytes);
    endpoint.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      res.status = 500;
      res.set_content("{\"error\":\"internal error\"}", "application/json");
    });
  }

  struct Listener {
    int fd;
    bool unixSocket;
    std::filesystem::path unixPath;
  };

  void Add(Listener l) {
    // The front thread takes every waiting connection in a row and must never block on one.
    ::fcntl(l.fd, F_SETFL, ::fcntl(l.fd, F_GETFL) | O_NONBLOCK);
    {
      std::lock_guard lock(mutex);
      pendingListeners.push_back(std::move(l));
    }
    if (!started) Start();
    Wake();
  }

  void Start() {
    started = true;
    const int processors = std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    int n = limits.workers > 0 ? limits.workers : processors;
    int w = limits.writers > 0 ? limits.writers : processors;
    for (int i = 0; i < n; ++i) workers.emplace_back([this] { Work(reads, readReady); });
    for (int i = 0; i < w; ++i) workers.emplace_back([this] { Work(writes, writeReady); });
    loop = std::thread([this] { Loop(); });
  }

  void Wake() {
    char c = 1;
    [[maybe_unused]] auto n = ::write(wake[1], &c, 1);
  }

  void Stop() {
    if (!started) return;
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    readReady.notify_all();
    writeReady.notify_all();
    Wake();
    loop.join();
    for (auto& w : workers) w.join();
    workers.clear();
    std::lock_guard lock(mutex);
    for (auto& l : pendingListeners) listeners.push_back(std::move(l));
    pendingListeners.clear();
    for (auto& l : listeners) {
      ::close(l.fd);
      if (!l.unixPath.empty()) ::unlink(l.unixPath.c_str());
    }
    listeners.clear();
    for (auto& [fd, c] : connections) ::close(fd);
    connections.clear();
    reads.clear();
    writes.clear();
    done.clear();
    started = false;
    stopping = false;
  }

  // -- The worker threads: answer whole requests into memory, each kind of worker from its own queue.
  void Work(std::deque<Connection*>& queue, std::condition_variable& ready) {
    for (;;) {
      Connection* c = nullptr;
      {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        c = queue.front();
        queue.pop_front();
      }
      if (!Serve(*c)) {
        // A read that wants to write after all waits for the writer on a writing worker.
        c->writes = true;
        Queue(*c);
        continue;
      }
      {
        std::lock_guard lock(mutex);
        done.push_back(c);
      }
      Wake();
    }
  }

  /// Answers the connection's request; false when a reading worker leaves it to the writing ones.
  bool Serve(Connection& c) {
    const bool oversized = c.frame.state == Frame::State::Oversized;
    std::string_view request(c.in.data(), c.frame.end);
    BufferedStream s(c, request);
    bool last = oversized || c.unixSocket || c.served + 1 >= kMaxRequestsPerConnection;
    bool keep = false;
    tWantsWriter = false;
    tAhead = &c.ahead;
    try {
      keep = (c.writes ? writing : reading).Answer(s, last);
    } catch (const std::exception& e) {
      log::Exception(e, "http front");
    }
    if (tWantsWriter) {
      c.out.clear();
      return false;
    }
    ++c.served;
    c.ahead.clear();
    c.in.erase(0, c.frame.end);
    c.closeAfter = !keep;
    return true;
  }

  void Queue(Connection& c) {
    {
      std::lock_guard lock(mutex);
      (c.writes ? writes : reads).push_back(&c);
    }
    (c.writes ? writeReady : readReady).notify_one();
  }

  // -- The front thread: accepts, reads requests whole, writes answers out, and enforces the deadlines.
  void Loop() {
    std::vector<pollfd> polled;
    std::vector<Connection*> polledConnections;
    for (;;) {
      std::vector<Connection*> answered;
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
        for (auto& l : pendingListeners) listeners.push_back(std::move(l));
        pendingListeners.clear();
        answered.swap(done);
      }
      // Outside the lock: writing an answer may hand the connection's next request to the workers at once.
      for (Connection* c : answered) Answered(*c);
      Sweep();
      polled.clear();
      polledConnections.clear();
      polled.push_back({wake[0], POLLIN, 0});
      const bool accepting = static_cast<int>(connections.size()) < limits.connections && Clock::now() >= pauseUntil;
      for (auto& l : listeners) polled.push_back({l.fd, static_cast<short>(accepting ? POLLIN : 0), 0});
      Clock::time_point next = Clock::now() + std::chrono::seconds(1);
      for (auto& [fd, c] : connections) {
        if (c->state == Connection::State::Busy) continue;
        short events = c->state == Connection::State::Writing ? POLLOUT : POLLIN;
        polled.push_back({fd, events, 0});
        polledConnections.push_back(c.get());
        next = std::min(next, c->deadline);
      }
      if (!accepting) next = std::min(next, pauseUntil);
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
      ::poll(polled.data(), polled.size(), static_cast<int>(std::clamp<int64_t>(wait + 1, 0, 1000)));
      if (polled[0].revents) {
        char drain[64];
        while (::read(wake[0], drain, sizeof drain) > 0) {
        }
      }
      for (size_t i = 0; i < listeners.size(); ++i)
        if (polled[1 + i].revents & POLLIN) Accept(listeners[i]);
      size_t first = 1 + listeners.size();
      for (size_t i = 0; i < polledConnections.size(); ++i) {
        short r = polled[first + i].revents;
        if (!r) continue;
        Connection& c = *polledConnections[i];
        if (c.state == Connection::State::Writing)
          Flush(c);
        else
          Read(c);
      }
    }
  }

  void Accept(const Listener& l) {
    for (int n = 0; n < 64; ++n) {
      sockaddr_storage peer{};
      socklen_t len = sizeof peer;
      int fd = ::accept4(l.fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors: stop taking connections for a moment rather than spin.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
          pauseUntil = Clock::now() + std::chrono::milliseconds(100);
        return;
      }
      std::string address = l.unixSocket ? "unix" : PeerAddress(peer);
      int& open = perAddress[address];
      if (open >= limits.connectionsPerAddress || static_cast<int>(connections.size()) >= limits.connections) {
        if (open == 0) perAddress.erase(address);
        ::close(fd);
        continue;
      }
      ++open;
      if (!l.unixSocket) {
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      }
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      c->unixSocket = l.unixSocket;
      c->address = std::move(address);
      if (peer.ss_family == AF_INET) c->port = ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
      if (peer.ss_family == AF_INET6) c->port = ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port);
      Idle(*c);
      connections.emplace(fd, std::move(c));
    }
  }

  /// Waits for the next request of a kept-alive connection.
  void Idle(Connection& c) {
    c.state = Connection::State::Reading;
    c.midRequest = false;
    c.sentContinue = false;
    c.deadline = Clock::now() + limits.idleTimeout;
    if (!c.in.empty()) Begin(c);
  }

  /// The first byte of a request is in: the whole of it must follow before the deadline.
  void Begin(Connection& c) {
    c.midRequest = true;
    c.deadline = Clock::now() + limits.requestDeadline;
    Check(c);
  }

  void Read(Connection& c) {
    if (c.state == Connection::State::Draining) {
      char sink[4096];
      ssize_t n = ::recv(c.fd, sink, sizeof sink, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Close(c);
      return;
    }
    char buf[16 << 10];
    ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return Close(c);
    if (n < 0) return;
    c.in.append(buf, static_cast<size_t>(n));
    if (!c.midRequest)
      Begin(c);
    else
      Check(c);
  }

  /// Hands the request to a worker once it is whole.
  void Check(Connection& c) {
    c.frame = FrameOf(c.in, server.Options().maxBodyBytes);
    if (c.frame.state == Frame::State::Partial) {
      if (c.frame.wantsContinue && !c.sentContinue) {
        c.sentContinue = true;
        [[maybe_unused]] auto n = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
      }
      // Reading stops at the limit of a head; the parser refuses what is there.
      if (c.in.size() > kMaxHead + server.Options().maxBodyBytes)
        c.frame = {Frame::State::Whole, c.in.size()};
      else
        return;
    }
    c.state = Connection::State::Busy;
    // A refused body is answered by the parser, without the server.
    auto [method, path] = RequestLine(std::string_view(c.in).substr(0, c.frame.end));
    c.writes = c.frame.state != Frame::State::Oversized && !server.AnsweredWithoutWriter(method, path);
    Queue(c);
  }

  /// A worker has answered: write the answer out.
  void Answered(Connection& c) {
    c.state = Connection::State::Writing;
    c.written = 0;
    c.deadline = Clock::now() + limits.writeDeadline;
    Flush(c);
  }

  void Flush(Connection& c) {
    while (c.written < c.out.size()) {
      ssize_t n = ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        return Close(c);
      }
      c.written += static_cast<size_t>(n);
    }
    c.out.clear();
    c.written = 0;
    if (!c.closeAfter) return Idle(c);
    if (c.frame.state == Frame::State::Oversized) {
      // The client may still be sending the body it was refused: take it in and drop it for a moment, so that
      // closing does not reset the connection before the client has read the answer.
      ::shutdown(c.fd, SHUT_WR);
      c.state = Connection::State::Draining;
      c.deadline = Clock::now() + std::chrono::seconds(2);
      return;
    }
    Close(c);
  }

  /// Closes the connections whose deadline passed.
  void Sweep() {
    auto now = Clock::now();
    std::vector<Connection*> late;
    for (auto& [fd, c] : connections)
      if (c->state != Connection::State::Busy && c->deadline <= now) late.push_back(c.get());
    for (Connection* c : late) Close(*c);
  }

  void Close(Connection& c) {
    auto it = perAddress.find(c.address);
    if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    int fd = c.fd;
    ::close(fd);
    connections.erase(fd);
  }

  Server& server;
  FrontLimits limits;
  Endpoint reading, writing;
  int wake[2] = {-1, -1};
  bool started = false;
  std::thread loop;
  std::vector<std::thread> workers;

  // Only the front thread touches these.
  std::vector<Listener> listeners;
  std::map<int, std::unique_ptr<Connection>> connections;
  std::map<std::string, int> perAddress;
  Clock::time_point pauseUntil{};

  // Shared with the workers.
  std::mutex mutex;
  std::condition_variable readReady, writeReady;
  bool stopping = false;
  std::vector<Listener> pendingListeners;
  std::deque<Connection*> reads, writes;
  std::vector<Connection*> done;
};

HttpFront::HttpFront(Server& server, FrontLimits limits) : impl_(std::make_unique<Impl>(server, limits)) {}

HttpFront::~HttpFront() { Stop(); }

int HttpFront::ListenTcp(const std::string& host, int port) {
  auto [fd, bound] = BindTcp(host, port);
  impl_->Add({fd, false, {}});
  return bound;
}

void HttpFront::ListenUnix(const std::filesystem::path& path) { impl_->Add({BindUnix(path), true, path}); }

void HttpFront::Stop() { impl_->Stop(); }

}  // namespace tolva::server
