#pragma once
// Raw sockets for tests that play a server or a client byte by byte.
#include <netinet/in.h>
#include <sys/socket.h>

namespace tolva::testing {

/// A listening TCP socket on a free loopback port; `port` receives the port.
inline int ListenOnLoopback(int& port, int backlog = 16) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  ::listen(fd, backlog);
  return fd;
}

}  // namespace tolva::testing
