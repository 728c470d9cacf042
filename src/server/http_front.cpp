#include "server/http_front.h"

#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "server/server.h"

namespace tolva::server {

namespace {

/// httplib's accept loop serves whatever listening stream socket it is given. It binds only TCP itself, so for
/// a Unix socket we bind and listen ourselves and hand the socket over before the loop starts.
class Endpoint : public httplib::Server {
 public:
  void Adopt(int listeningSocket) { svr_sock_ = listeningSocket; }
};

Incoming FromHttplib(const httplib::Request& req) {
  Incoming in;
  in.method = req.method == "POST"                            ? Method::Post
              : (req.method == "GET" || req.method == "HEAD") ? Method::Get
                                                              : Method::Other;
  in.path = req.path;
  in.body = req.body;
  in.session = req.get_header_value("VD-Auth");
  if (req.has_header("TQ-State-Version")) in.stateVersion = req.get_header_value("TQ-State-Version");
  return in;
}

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

}  // namespace

struct HttpFront::Listener {
  Endpoint endpoint;
  std::thread thread;
  std::filesystem::path unixPath;
};

HttpFront::HttpFront(Server& server) : server_(server) {}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Start(std::unique_ptr<Listener> l) {
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    Answer a = server_.Handle(FromHttplib(req));
    res.status = a.status;
    for (auto& [k, v] : a.headers) res.set_header(k, v);
    res.set_content(std::move(a.body), a.contentType);
  };
  auto& e = l->endpoint;
  e.Get(".*", handle)
      .Post(".*", handle)
      .Put(".*", handle)
      .Patch(".*", handle)
      .Delete(".*", handle)
      .Options(".*", handle);
  // Bodies over the limit get 413 before they are read whole.
  e.set_payload_max_length(server_.Options().maxBodyBytes);
  // Stopping waits for idle kept-alive connections: short on TCP, and none on the Unix socket, where a new
  // connection costs next to nothing and the game must be able to quit at once.
  e.set_keep_alive_timeout(2).set_read_timeout(10).set_write_timeout(10);
  if (!l->unixPath.empty()) e.set_keep_alive_max_count(1);
  e.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("{\"error\":\"internal error\"}", "application/json");
  });
  Listener* raw = l.get();
  l->thread = std::thread([raw] { raw->endpoint.listen_after_bind(); });
  while (!raw->endpoint.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  listeners_.push_back(std::move(l));
}

int HttpFront::ListenTcp(const std::string& host, int port) {
  auto l = std::make_unique<Listener>();
  int bound = port;
  if (port == 0)
    bound = l->endpoint.bind_to_any_port(host);
  else if (!l->endpoint.bind_to_port(host, port))
    bound = -1;
  if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  Start(std::move(l));
  return bound;
}

void HttpFront::ListenUnix(const std::filesystem::path& path) {
  auto l = std::make_unique<Listener>();
  l->unixPath = path;
  l->endpoint.Adopt(BindUnix(path));
  Start(std::move(l));
}

void HttpFront::Stop() {
  for (auto& l : listeners_) {
    l->endpoint.stop();
    if (l->thread.joinable()) l->thread.join();
    if (!l->unixPath.empty()) ::unlink(l->unixPath.c_str());
  }
  listeners_.clear();
}

}  // namespace tolva::server
