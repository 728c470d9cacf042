#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace tolva {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
  LogLevel level;
  std::string text;
  std::string stack;
};

/// The engine log. Every line goes to standard error and to each subscriber, in subscription order.
namespace log {
void Info(std::string_view text);
void Warn(std::string_view text);
void Error(std::string_view text);
/// Logs a caught exception; the text names the exception's class and the context it was caught in.
void Exception(const std::exception& e, std::string_view context);
void Exception(std::exception_ptr e, std::string_view context);

using Sink = std::function<void(const LogEntry&)>;
/// Returns a token for Unsubscribe.
int Subscribe(Sink sink);
void Unsubscribe(int token);

/// What the log counts and shows for one run of the game: the errors logged and the console's level.
struct Tally {
  int errors = 0;
  LogLevel consoleLevel = LogLevel::Info;
};

/// The tally of a run: the runtime holds one, so each runtime (a restarted game, the next test) starts with no
/// errors and the console at the level of the session current at its making; code that runs with no session shares the
/// program's tally. A session is current from its making to its end, when the one made before it is current again.
class Session : public Tally {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  Session* previous_;
};

/// Errors and exceptions logged in the current session.
int ErrorCount();
/// Errors and exceptions logged since the program started, in every session: a game's exit status fails on one.
int ProgramErrorCount();
/// Keeps lines below this level off standard error for the current session (tests keep the noise down).
void SetConsoleLevel(LogLevel level);
}  // namespace log

/// Runs `fn`, and logs instead of propagating anything it throws. Every engine callback goes through it.
template <class Fn>
bool Guarded(std::string_view context, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    log::Exception(e, context);
  } catch (...) {
    log::Exception(std::current_exception(), context);
  }
  return false;
}

}  // namespace tolva
