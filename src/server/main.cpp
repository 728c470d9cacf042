// tolva-server: the game's backend on a port. Plain HTTP, bound only where it is told; put TLS in front of it
// for anything beyond this machine.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "engine/core/log.h"
#include "server/http_front.h"
#include "server/match/league_runner.h"
#include "server/server.h"

namespace {

// ParseHostPort fills this only once the whole text has proved valid; on failure it stays as the
// caller made it.
struct HostPort {
  std::string host;
  int port = -1;
};

/// "127.0.0.1:8080", "[::1]:8080", "localhost:0".
bool ParseHostPort(const std::string& text, HostPort& out) {
  // The last colon separates the port, so the colons inside an IPv6 address stay with the host:
  // "[::1]:8080" splits into "[::1]" and "8080". A text with nothing before that colon is refused.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    size_t used = 0;
    // stoi stops at the first character that is no digit, so the count it used is held against the
    // length of the rest: "80x" uses 2 of 3 and is refused. An empty or far too large number makes
    // it throw, which the catch turns into false.
    int port = std::stoi(text.substr(colon + 1), &used);
    if (used != text.size() - colon - 1 || port < 0 || port > 65535 || host.empty()) return false;
    out = {host, port};
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

/// One line for each: the lock held in all, then each kind of work it was held for, with its count and mean.
void PrintWriterTimes(const tolva::server::WriterTimes& t) {
  auto line = [](const std::string& what, const tolva::server::WriterTimes::Spent& s) {
    // A kind of work that never happened has count 0; dividing by 1 instead keeps its mean
    // printable.
    const double count = s.count ? static_cast<double>(s.count) : 1.0;
    std::printf("writer %s: %llu, %.1f ms in all (%.1f ms on a processor), %.3f ms each", what.c_str(),
                static_cast<unsigned long long>(s.count), s.ms, s.cpuMs, s.ms / count);
    if (s.logPages > 0) std::printf("; %.0f pages of the log, %.1f each", s.logPages, s.logPages / count);
    std::printf("\n");
  };
  std::printf("writer lock held: %.1f ms in all (%.1f ms on a processor), in %llu runs of queued turns\n", t.heldMs,
              t.heldCpuMs, static_cast<unsigned long long>(t.runs));
  line("turns", t.turns);
  line("commits", t.commits);
  line("whole checkpoints", t.wholeCheckpoints);
  line("whole checkpoints put off", t.wholeCheckpointsPut);
  line("reads held for them", t.readsHeld);
  line("reads let end", t.readsDrained);
  std::printf("writer's log started over: %llu times\n", static_cast<unsigned long long>(t.logStartedOver));
  for (const auto& [route, spent] : t.turnsByRoute) line("turns of " + route, spent);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tolva::server;
  CLI::App app("Tolva's game backend", "tolva-server");
  std::string listen, publicUrl, socket;
  ServerOptions options;
  app.add_option("--listen", listen, "HOST:PORT to serve on (port 0 takes a free one)")->required();
  app.add_option("--data-dir", options.dataDir, "folder of the database")->required();
  app.add_option("--content-dir", options.contentDir, "the game's content folder");
  app.add_option("--public-url", publicUrl, "base of content URLs as clients reach them");
  app.add_option("--unix", socket, "also serve on this Unix socket");
  app.add_option("--max-body", options.maxBodyBytes, "largest request body in bytes");
  app.add_flag("--developer", options.developer, "add the developer paths");
  // Set before the flag is bound, because CLI11 leaves the variable alone when neither form is
  // given; the form marked with "!" sets it to false.
  options.newTeamsInTutorial = true;
  app.add_flag("--tutorial,!--tutorial-done", options.newTeamsInTutorial,
               "start new clubs in the onboarding tutorial (the default), or with it done");
  app.add_flag("--log-requests", options.logRequests, "log one line per request");
  bool writerTimes = false;
  app.add_flag("--writer-times", writerTimes, "print where the writer's lock went on leaving");
  // The macro returns from main by itself on a bad command line or a request for help, so what
  // follows sees complete options.
  CLI11_PARSE(app, argc, argv);
  // Has to wait for the parsing, which fills contentDir, and to come before the Server, which is
  // built from these options.
  options.matchRunner = match::CalculatedMatches(options.contentDir.empty() ? DefaultContentDir() : options.contentDir);
  HostPort where;
  if (!ParseHostPort(listen, where)) {
    std::cerr << "--listen wants HOST:PORT, got " << listen << "\n";
    return 2;
  }
  // Signals are taken by sigwait below; every thread started from here on inherits the mask.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // A blocked signal stays pending, so a stop asked for during start-up is not lost: sigwait picks
  // it up as soon as it is reached.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    // ParseHostPort removed the brackets of an IPv6 address, but a URL needs them: "::1" is shown
    // as "[::1]".
    std::string shown = where.host.find(':') != std::string::npos ? "[" + where.host + "]" : where.host;
    // The front works on a reference to the server, so it is declared second and thereby destroyed
    // first, also when an exception leaves this block.
    Server server(options);
    HttpFront front(server);
    int port = front.ListenTcp(where.host, where.port);
    // With port 0 the port is known only now, before anyone could have learnt it and asked.
    server.SetContentBaseUrl(publicUrl.empty() ? "http://" + shown + ":" + std::to_string(port) : publicUrl);
    if (!socket.empty()) front.ListenUnix(socket);
    // endl flushes, so a process reading this output through a pipe learns a port chosen by the
    // system at once.
    std::cout << "listening on http://" << shown << ":" << port << std::endl;
    int sig = 0;
    sigwait(&stop, &sig);
    tolva::log::Info("tolva-server stopping");
    // Stop waits for the requests in progress, so the writer's times printed after it include
    // their work.
    front.Stop();
    if (writerTimes) PrintWriterTimes(server.Writer());
  } catch (const std::exception& e) {
    std::cerr << "tolva-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
