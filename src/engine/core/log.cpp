/*
 * Sends each log line through one function, which counts it, prints it to standard error and then
 * hands it to the subscribed sinks. The public calls differ only in the level and text they pass
 * on. Sinks are shared by the whole program, while the error count and console level belong to the
 * current session, or to a static tally when there is none. Sessions form a chain through their
 * previous pointers.
 */
#include "engine/core/log.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <typeinfo>
#include <vector>

namespace tolva::log {
namespace {

struct State {
  std::vector<std::pair<int, Sink>> sinks;
  int nextToken = 1;
  bool dispatching = false;
};

State& state() {
  static State s;
  return s;
}

// The bundled server logs from its own threads while the game makes and ends runtimes.
std::atomic<Session*> g_session{nullptr};
std::atomic<int> g_programErrors{0};

Tally& session() {
  static Tally program;
  Session* s = g_session.load();
  return s ? *s : program;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

std::string Demangle(const char* name) {
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  // On failure the raw name is kept. The demangler's buffer comes from malloc, so it is copied
  // into the string before being freed.
  std::string result = status == 0 && text ? text : name;
  std::free(text);
  return result;
}

void Write(LogLevel level, std::string text) {
  auto& s = state();
  Tally& current = session();
  // Counting and printing come before the dispatch check, so a line logged from inside a sink
  // still counts and prints, though no sink receives it.
  if (level >= LogLevel::Error) {
    ++current.errors;
    ++g_programErrors;
  }
  if (level >= current.consoleLevel) std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
  if (s.dispatching) return;  // a sink that logs must not recurse
  s.dispatching = true;
  LogEntry entry{level, std::move(text), {}};
  for (size_t i = 0; i < s.sinks.size(); ++i) {
    // Runs a copy, found by index, because a sink may subscribe or unsubscribe during the call and
    // so move or destroy the stored one.
    auto sink = s.sinks[i].second;
    try {
      sink(entry);
    } catch (...) {
      std::fprintf(stderr, "[error] a log sink threw\n");
    }
  }
  s.dispatching = false;
}

}  // namespace

void Info(std::string_view text) { Write(LogLevel::Info, std::string(text)); }
void Warn(std::string_view text) { Write(LogLevel::Warning, std::string(text)); }
void Error(std::string_view text) { Write(LogLevel::Error, std::string(text)); }

void Exception(const std::exception& e, std::string_view context) {
  std::string text = Demangle(typeid(e).name()) + ": " + e.what();
  if (!context.empty()) text += std::string(" (in ") + std::string(context) + ")";
  Write(LogLevel::Exception, std::move(text));
}

void Exception(std::exception_ptr e, std::string_view context) {
  try {
    // Rethrowing is how the type behind an exception_ptr is recovered, so that the overload above
    // can name its class.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Exception(ex, context);
  } catch (...) {
    Write(LogLevel::Exception, "unknown exception (in " + std::string(context) + ")");
  }
}

int Subscribe(Sink sink) {
  auto& s = state();
  s.sinks.emplace_back(s.nextToken, std::move(sink));
  // Tokens count up from 1 and are not reused, so unsubscribing an old token again removes
  // nothing.
  return s.nextToken++;
}

void Unsubscribe(int token) {
  auto& sinks = state().sinks;
  std::erase_if(sinks, [&](auto& p) { return p.first == token; });
}

Session::Session() {
  // The console keeps the level the run asked for (a content check's runtime, the game's next one).
  consoleLevel = session().consoleLevel;
  // Must follow the level copy: after the exchange, session() would return this new object instead
  // of the outgoing tally.
  previous_ = g_session.exchange(this);
}
Session::~Session() {
  Session* self = this;
  // Steps back only if this session is still the current one; if a later session has taken over,
  // that one stays in place.
  g_session.compare_exchange_strong(self, previous_);
}

int ErrorCount() { return session().errors; }
int ProgramErrorCount() { return g_programErrors.load(); }
void SetConsoleLevel(LogLevel level) { session().consoleLevel = level; }

}  // namespace tolva::log
