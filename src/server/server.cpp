#include "server/server.h"
#include "engine/core/build_paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <zlib.h>

#include <boost/json.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/json.h"
#include "server/call.h"
#include "server/db.h"
#include "server/schema.h"
#include "server/secrets.h"
#include "server/text.h"

namespace tolva::server {

namespace bj = boost::json;

std::filesystem::path DefaultContentDir() { return tolva::build_paths::SourceDir() / "content"; }

Answer ErrorAnswer(int status, std::string_view reason) {
  bj::object o;
  o["error"] = reason;
  return Answer{.status = status, .body = bj::serialize(o)};
}

// ---- Call ---------------------------------------------------------------------------------------------------------

Call::Call(Server& server, const Incoming& in, std::string route, std::map<std::string, std::any>* unlocked)
    : in(in), route(std::move(route)), server_(server), unlocked_(unlocked) {}

Db& Call::Database() { return db_ ? *db_ : *server_.db_; }

int64_t Call::TakeIds(const std::string& name, int count, const std::function<int64_t()>& firstFree) {
  std::lock_guard lock(server_.idsMutex_);
  auto it = server_.nextIds_.find(name);
  if (it == server_.nextIds_.end()) it = server_.nextIds_.emplace(name, 0).first;
  // The writer sees every row stored and every row of its open batch. A reading connection sees the last commit,
  // which holds every row while no turn has taken ids since the server opened the database.
  if (!Reading() || it->second == 0) it->second = std::max(it->second, firstFree());
  if (it->second == 0) return 0;
  const int64_t first = it->second;
  it->second += count;
  return first;
}
void Call::FreeAfterTurn(std::shared_ptr<const void> held) {
  if (!held) return;
  if (!ahead_) return freedAfterTurn_.push_back(std::move(held));
  using Held = std::vector<std::shared_ptr<const void>>;
  auto [it, made] = ahead_->try_emplace(kFreedAfterTurn, Held{});
  std::any_cast<Held&>(it->second).push_back(std::move(held));
}

int64_t Call::NowMs() const { return server_.options_.clock->NowMs(); }
const ServerConfig& Call::Config() const { return server_.config_; }
MatchRunner* Call::Runner() const {
  return server_.options_.matchRunner ? server_.options_.matchRunner.get() : InstalledMatchRunner();
}
const ContentHost& Call::Content() const { return server_.content_; }
const IdentityVerifier& Call::Identities() const { return *server_.options_.identities; }
bool Call::Developer() const { return server_.options_.developer; }
bool Call::NewTeamsInTutorial() const { return server_.options_.newTeamsInTutorial; }
const std::filesystem::path& Call::DataDir() const { return server_.options_.dataDir; }
const std::string& Call::ContentBaseUrl() const { return server_.options_.contentBaseUrl; }
std::string Call::HashOf(std::string_view secret) const { return KeyedHash(server_.hashKey_, secret); }

void Call::ReadBody(Slot slot) const {
  try {
    ReadJson(in.body.empty() ? std::string_view("{}") : std::string_view(in.body), slot,
             {.maxDepth = 16, .integersAsWritten = true});
  } catch (const JsonError& e) {
    throw Refusal(400, e.path().empty() ? "malformed body" : "bad member " + e.path());
  }
}

void Call::ReloadConfig() { server_.LoadConfig(); }

bool Call::TakeNewAccount() {
  auto& quota = server_.newAccounts_;
  int64_t now = NowMs();
  // Accounts made by earlier turns of the open batch count too, though they are counted only once committed.
  int made = 0;
  if (!db_ && server_.batch_)
    if (auto it = server_.batch_->newAccounts.find(in.address); it != server_.batch_->newAccounts.end())
      made = it->second;
  if (!quota.HasRoom(in.address, server_.config_.limits.newAccountsPerMinute - made, now)) return false;
  AfterCommit([&quota, address = in.address, now] { quota.Add(address, now); });
  ++newAccounts_;
  return true;
}

namespace {

/// A turn of the password hashes for one hash; throws Refusal 503 when too many are running and waiting.
class HashTurn {
 public:
  explicit HashTurn(WorkSlots& slots) : slots_(slots) {
    if (!slots_.Enter()) throw Refusal(503, "the server is busy, try again in a moment");
  }
  ~HashTurn() { slots_.Leave(); }
  HashTurn(const HashTurn&) = delete;
  HashTurn& operator=(const HashTurn&) = delete;

 private:
  WorkSlots& slots_;
};

}  // namespace

std::string Call::HashPassword(const std::string& password) {
  Server* s = &server_;
  return Unlocked<std::string>("hash\n" + password, [s, password] {
    HashTurn turn(*s->hashSlots_);
    return s->options_.passwords->Hash(password);
  });
}

bool Call::PasswordMatches(const std::optional<std::string>& stored, const std::string& password) {
  Server* s = &server_;
  return Unlocked<bool>("match\n" + stored.value_or("") + "\n" + password, [s, stored, password] {
    HashTurn turn(*s->hashSlots_);
    bool same = s->options_.passwords->Matches(stored ? *stored : s->DummyPasswordHash(), password);
    return same && stored.has_value();
  });
}

// ---- WorkSlots ----------------------------------------------------------------------------------------------------

bool WorkSlots::Enter() {
  std::unique_lock lock(mutex_);
  if (running_ >= slots_ && waiting_ >= slots_) return false;
  ++waiting_;
  free_.wait(lock, [&] { return running_ < slots_; });
  --waiting_;
  ++running_;
  return true;
}

void WorkSlots::Leave() {
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  free_.notify_one();
}

// ---- AddressQuota -------------------------------------------------------------------------------------------------

bool AddressQuota::Take(const std::string& address, int perMinute, int64_t now) {
  if (!HasRoom(address, perMinute, now)) return false;
  Add(address, now);
  return true;
}

void AddressQuota::Add(const std::string& address, int64_t now) {
  std::lock_guard lock(mutex_);
  recent_[address].push_back(now);
}

bool AddressQuota::HasRoom(const std::string& address, int perMinute, int64_t now) {
  std::lock_guard lock(mutex_);
  auto expired = [now](const std::deque<int64_t>& d) {
    return !d.empty() && (d.front() <= now - 60'000 || d.front() > now);
  };
  // Forget the addresses whose minute is over, so that the table stays as small as the last minute's callers.
  if (recent_.size() > 4096)
    for (auto it = recent_.begin(); it != recent_.end();) {
      while (expired(it->second)) it->second.pop_front();
      it = it->second.empty() ? recent_.erase(it) : std::next(it);
    }
  auto& recent = recent_[address];
  while (expired(recent)) recent.pop_front();
  return static_cast<int>(recent.size()) < perMinute;
}

// ---- FolderLock ---------------------------------------------------------------------------------------------------

/// The data folder's lock file, `server.lock`, locked with flock while it lives: one server serves a folder. A file
/// of its own, as the database's must not be opened outside SQLite while a connection is open.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "server.lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    const int why = errno;
    ::close(fd_);
    if (why == EWOULDBLOCK)
      throw std::runtime_error("another server already serves the data folder " + dir.string() +
                               "; stop it, or give this one a folder of its own");
    throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(why));
  }
  ~FolderLock() { ::close(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// ---- Server -------------------------------------------------------------------------------------------------------

namespace {

/// The key of the keyed hashes, made once per database.
std::string HashKey(Db& db) {
  Transaction t(db);
  auto& q = db.Prepare("SELECT value FROM meta WHERE key = 'hash_key'");
  if (q.Step()) return q.Bytes(0);
  std::string key = RandomBytes(32);
  db.Prepare("INSERT INTO meta (key, value) VALUES ('hash_key', ?1)").Bind(Blob{key}).Run();
  t.Commit();
  return key;
}

/// API bodies are absent or a JSON object.
bool BodyIsObject(const std::string& body) {
  if (body.empty()) return true;
  boost::system::error_code ec;
  bj::value v = bj::parse(body, ec);
  return !ec && v.is_object();
}

/// The version that answers carry: a tag of the account, so that versions of another database never match.
std::string StateVersionText(const SessionInfo& s, int64_t version) {
  return s.stateTag + "-" + std::to_string(version);
}

/// A route name fit for a log line: short, without control characters.
std::string Printable(const std::string& route) {
  std::string out(CutText(route, 80));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

const char* MethodName(Method m) { return m == Method::Get ? "GET" : m == Method::Post ? "POST" : "other"; }

/// A storage failure that may pass (a full disk, an I/O error, a lock held too long): 503, which the client
/// shows with its texts and a Try again button, instead of 500, which makes it restart.
Answer StorageAnswer() {
  bj::object o;
  o["error"] = "storage unavailable";
  o["title"] = {{"text", "Maintenance"}, {"textType", "Raw"}};
  o["content"] = {{"text", "The server cannot save progress right now. Please try again in a few minutes."},
                  {"textType", "Raw"}};
  return Answer{.status = 503, .body = bj::serialize(o)};
}

/// A state answer's "session" part starts with the session id; the saved copy of an answer has it empty.
void ReplaceSessionId(std::string& body, std::string_view from, std::string_view to) {
  const std::string head = "\"session\":{\"id\":\"";
  const std::string before = head + std::string(from) + "\"";
  if (size_t at = body.find(before); at != std::string::npos)
    body.replace(at, before.size(), head + std::string(to) + "\"");
}

/// The processor time of the calling thread so far.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// Adds the time from its making to its end to `into`, once (a turn's work, a commit, a whole checkpoint), and the
/// thread's processor time within it.
class Spending {
 public:
  explicit Spending(WriterTimes::Spent& into) : into_(into) {}
  ~Spending() { into_.Add(Ms(), CpuMs()); }
  Spending(const Spending&) = delete;
  Spending& operator=(const Spending&) = delete;
  double Ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
  }
  double CpuMs() const { return ThreadCpuMs() - cpuStarted_; }

 private:
  WriterTimes::Spent& into_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  double cpuStarted_ = ThreadCpuMs();
};

/// How long, and how many per session, the answers of paying requests are kept for resent copies. A session's
/// newest answer is kept beyond the window: the game's client resends its one open request after any wait.
constexpr int64_t kReplayWindowMs = 15 * 60'000;
constexpr int kReplaysPerSession = 16;

}  // namespace

Server::Server(ServerOptions options) : options_(std::move(options)) {
  if (options_.contentDir.empty()) options_.contentDir = DefaultContentDir();
  if (!options_.clock) options_.clock = std::make_shared<SystemServerClock>();
  if (!options_.passwords) options_.passwords = std::make_shared<PasswordHasher>();
  hashSlots_ = std::make_unique<WorkSlots>(
      options_.passwordHashesAtOnce > 0 ? options_.passwordHashesAtOnce
                                        : std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 4));
  if (!options_.identities) {
    if (options_.developer)
      options_.identities = std::make_shared<TrustedIdentities>();
    else
      options_.identities = std::make_shared<NoIdentities>();
  }
  files::CreateDirs(options_.dataDir);
  std::filesystem::permissions(options_.dataDir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  folder_ = std::make_unique<FolderLock>(options_.dataDir);
  db_ = std::make_unique<Db>(options_.dataDir / "server.db");
  Migrate(*db_);
  hashKey_ = HashKey(*db_);
  // The writer's commits leave the log unsynced: the requests of a batch sync it once it is committed, after the
  // writer's lock is let go (SyncLog), and are answered only then. The log's first sync, of the file as made,
  // is done here.
  db_->Prepare("PRAGMA synchronous=NORMAL").Run();
  if (sqlite3_file* log = db_->Log()) Db::SyncLog(log);
  LoadConfig();
  RegisterFeatures(routes_);
  if (options_.extraRoutes) options_.extraRoutes(routes_);
  // A log past kCheckpointBeside pages is moved into the database beside the writer. That falls behind while
  // readers overlap one another without a pause, each on a snapshot older than the last commit, as under load: the
  // log is never moved whole, so it never starts over, and grows. Past kCheckpointSelf pages the writer itself
  // moves it whole, waiting the few milliseconds that the readers of older snapshots take to end.
  constexpr int kCheckpointBeside = 500, kCheckpointSelf = 1500;
  db_->OnCommit([this](int pages) {
    // A log that started over holds this commit's pages alone.
    const int added = pages >= logPages_ ? pages - logPages_ : pages;
    if (pages < logPages_) ++times_.logStartedOver;
    times_.commits.logPages += added;
    if (batch_ && batch_->turns > 0) {
      times_.turns.logPages += added;
      for (const auto& [route, turns] : batch_->turnsByRoute)
        times_.turnsByRoute[route].logPages += static_cast<double>(added) * turns / batch_->turns;
    }
    logPages_ = pages;
    if (pages >= kCheckpointSelf) {
      CheckpointWhole();
    } else if (pages >= kCheckpointBeside) {
      std::lock_guard lock(checkpointMutex_);
      checkpointDue_ = true;
      checkpointWanted_.notify_one();
    }
  });
  checkpointer_ = std::thread([this] { Checkpoints(); });
}

Server::~Server() {
  {
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
    checkpointWanted_.notify_one();
  }
  checkpointer_.join();
}

void Server::Checkpoints() {
  std::unique_ptr<Db> db;
  for (;;) {
    {
      std::unique_lock lock(checkpointMutex_);
      checkpointWanted_.wait(lock, [&] { return checkpointDue_ || stopping_; });
      if (stopping_) return;
      checkpointDue_ = false;
      // The writer is moving the log whole: it moves these pages too.
      if (wholeDue_) continue;
      checkpointRunning_ = true;
    }
    Guarded("checkpoint", [&] {
      if (!db) db = std::make_unique<Db>(options_.dataDir / "server.db");
      db->Checkpoint();
    });
    std::lock_guard lock(checkpointMutex_);
    checkpointRunning_ = false;
  }
}

void Server::CheckpointWhole() {
  {
    // SQLite refuses a checkpoint at once while another one runs: the next commit tries again, once the one beside
    // the writer has ended, and that one starts no other meanwhile.
    std::lock_guard lock(checkpointMutex_);
    wholeDue_ = true;
    if (checkpointRunning_) {
      ++times_.wholeCheckpointsPut.count;
      return;
    }
  }
  const Spending spending(times_.wholeCheckpoints);
  {
    // New reading runs wait until the log has been moved, and those running are let end. Their snapshots are older
    // than the last commit, and new runs, finding every mark of a snapshot in the log taken by them, would share the
    // newest of those older ones and hold it on past the end of the runs that took it: the checkpoint waited for
    // a moment when no run held it, with the writer held all along.
    HoldReads hold(*this, times_.readsHeld);
    if (options_.whileReadsHeld) options_.whileReadsHeld();
    {
      const Spending draining(times_.readsDrained);
      hold.Drain(kDrainReads);
    }
    // A reader that the wait still finds (another program's, or a run slower than the drain) is waited for with
    // the new runs let in again.
    Guarded("checkpoint", [&] { db_->CheckpointWhole([&] { hold.Release(); }); });
  }
  std::lock_guard lock(checkpointMutex_);
  wholeDue_ = false;
}

Server::HoldReads::HoldReads(Server& server, WriterTimes::Spent& into)
    : server_(server), into_(into), started_(std::chrono::steady_clock::now()) {
  std::lock_guard lock(server_.readingMutex_);
  server_.readsHeld_ = true;
}

void Server::HoldReads::Drain(std::chrono::milliseconds atMost) {
  std::unique_lock lock(server_.readingMutex_);
  server_.readingChanged_.wait_for(lock, atMost, [&] { return server_.readingRuns_ == 0; });
}

void Server::HoldReads::Release() {
  {
    std::lock_guard lock(server_.readingMutex_);
    if (!server_.readsHeld_) return;
    server_.readsHeld_ = false;
  }
  into_.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count());
  server_.readingChanged_.notify_all();
}

Server::ReadingRun::ReadingRun(Server& server) : server_(server) {
  std::unique_lock lock(server_.readingMutex_);
  server_.readingChanged_.wait(lock, [&] { return !server_.readsHeld_; });
  ++server_.readingRuns_;
}

Server::ReadingRun::~ReadingRun() {
  std::lock_guard lock(server_.readingMutex_);
  if (--server_.readingRuns_ == 0 && server_.readsHeld_) server_.readingChanged_.notify_all();
}

void Server::ReloadConfig() {
  std::lock_guard lock(mutex_);
  std::unique_lock readers(settings_);
  LoadConfig();
}

void Server::LoadConfig() {
  ServerConfig c = ServerConfig::Load(options_.contentDir / "server" / "config.json");
  ContentHost h;
  h.Load(c.folder, c.content, options_.contentDir);
  if (config_.economy) retiredNumbers_.push_back(std::move(config_.economy));
  config_ = std::move(c);
  content_ = std::move(h);
}

void Server::SetContentBaseUrl(std::string url) {
  std::lock_guard lock(mutex_);
  std::unique_lock readers(settings_);
  options_.contentBaseUrl = std::move(url);
}

const std::string& Server::DummyPasswordHash() {
  std::call_once(dummyOnce_, [this] { dummyPassword_ = options_.passwords->Hash(Hex(RandomBytes(16))); });
  return dummyPassword_;
}

Answer Server::Handle(const Incoming& in) { return *Respond(in, Lane::Any, nullptr); }

std::optional<Answer> Server::HandleReading(const Incoming& in, MadeAhead* ahead) {
  return Respond(in, Lane::Reading, ahead);
}

Answer Server::HandleWriting(const Incoming& in, MadeAhead* ahead) { return *Respond(in, Lane::Writing, ahead); }

bool Server::AnsweredWithoutWriter(Method method, std::string_view path) const {
  Routes::Lookup why;
  const Route* route = routes_.Find(RouteName(path), method, why, options_.developer);
  return !route || route->options.reads;
}

std::optional<Answer> Server::Respond(const Incoming& in, Lane lane, MadeAhead* ahead) {
  auto start = std::chrono::steady_clock::now();
  std::string route = RouteName(in.path);
  std::optional<Answer> a;
  MadeAhead own;
  MadeAhead& made = ahead ? *ahead : own;
  try {
    a = Dispatch(in, route, lane, made);
  } catch (const DbError& e) {
    if (e.Passing()) {
      log::Error("server " + Printable(route) + ": storage unavailable: " + e.what());
      a = StorageAnswer();
    } else {
      log::Exception(e, "server " + Printable(route));
      a = ErrorAnswer(500, "internal error");
    }
  } catch (const FileError& e) {
    // The server's own files (the outbox of mail) are storage as much as the database is.
    log::Error("server " + Printable(route) + ": storage unavailable: " + e.what());
    a = StorageAnswer();
  } catch (const std::filesystem::filesystem_error& e) {
    log::Error("server " + Printable(route) + ": storage unavailable: " + e.what());
    a = StorageAnswer();
  } catch (const std::exception& e) {
    log::Exception(e, "server " + Printable(route));
    a = ErrorAnswer(500, "internal error");
  } catch (...) {
    log::Exception(std::current_exception(), "server " + Printable(route));
    a = ErrorAnswer(500, "internal error");
  }
  if (options_.logRequests && a) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    log::Info(fmt::format("{} /{} {} {:.1f} ms", MethodName(in.method), Printable(route), a->status, ms));
  }
  // What was made ahead serves only the turn that follows the reading run. What the turn let go of is the map's
  // owner's to free, once the answer is out.
  if (a) std::erase_if(made, [](const auto& entry) { return entry.first != Call::kFreedAfterTurn; });
  return a;
}

std::optional<Answer> Server::Dispatch(const Incoming& in, const std::string& name, Lane lane, MadeAhead& ahead) {
  if (in.body.size() > options_.maxBodyBytes) return ErrorAnswer(413, "body too large");
  Routes::Lookup why;
  const Route* route = routes_.Find(name, in.method, why, options_.developer);
  if (why == Routes::Lookup::WrongMethod) return ErrorAnswer(405, "wrong method");
  if (!route) return ErrorAnswer(404, "no such path");
  if (in.method == Method::Post && !BodyIsObject(in.body)) return ErrorAnswer(400, "malformed body");
  const bool reads = route->options.reads && lane != Lane::Writing;
  if (lane == Lane::Reading && !reads) return std::nullopt;
  // A guess handed over by the reading lane was counted there.
  if (route->options.guess && !(lane == Lane::Writing && route->options.reads)) {
    int perMinute = 0;
    {
      std::lock_guard lock(mutex_);
      perMinute = config_.limits.signInsPerMinute;
    }
    if (!guesses_.Take(in.address, perMinute, options_.clock->NowMs()))
      return ErrorAnswer(429, "too many attempts, try again in a minute");
  }
  if (reads) {
    if (auto a = TryReading(*route, in, name, ahead)) return a;
    if (lane == Lane::Reading) return std::nullopt;
  }
  // The handler runs in one turn of the writer. Work it asks to run unlocked, and a long catch-up, happen
  // between turns; the handler then runs again from the start with the results.
  std::map<std::string, std::any> unlocked;
  for (;;) {
    std::optional<UnlockedWork> work;
    std::optional<SettleFirst> settle;
    Answer a;
    Call call(*this, in, name, &unlocked);
    call.ahead_ = &ahead;
    std::shared_ptr<Batch> batch = Turn(call, [&] {
      try {
        a = Run(*route, call);
        // Under the writer's lock: the answer waits for the batch's sync (AnswersWaiting counts it then).
        ++batch_->waiting;
        return a.status == 200;
      } catch (UnlockedWork& w) {
        work = std::move(w);
      } catch (SettleFirst& s) {
        settle = std::move(s);
      }
      return false;
    });
    if (!work && !settle) {
      // Also a refusal waits: it may rest on what earlier turns of its batch changed.
      bool passing = false;
      if (!Synced(*batch, passing)) return passing ? StorageAnswer() : ErrorAnswer(500, "internal error");
      return a;
    }
    if (options_.betweenTurns) options_.betweenTurns();
    if (work) {
      try {
        unlocked[work->key] = work->work();
      } catch (const Refusal& r) {
        return ErrorAnswer(r.status, r.what());
      }
    }
    if (settle) {
      Settle(*settle);
      unlocked["settled"] = true;
    }
  }
}

std::shared_ptr<Server::Batch> Server::Turn(Call& call, const std::function<bool()>& work, bool answers) {
  Queued turn(call, work, answers);
  std::unique_lock waiting(waitingMutex_);
  waiting_.push_back(&turn);
  queued_.fetch_add(1);
  // While a thread leads, it runs this turn too, or wakes this one to lead once the turns before are done.
  if (leading_) turn.woken.wait(waiting, [&] { return turn.done || turn.leads; });
  if (!turn.done) {
    leading_ = true;
    waiting.unlock();
    RunQueued(turn);
  }
  if (turn.failed) std::rethrow_exception(turn.failed);
  return turn.batch;
}

void Server::RunQueued(Queued& first) {
  std::unique_lock lock(mutex_);
  const auto took = std::chrono::steady_clock::now();
  const double cpuTook = ThreadCpuMs();
  std::unique_lock waiting(waitingMutex_);
  // A hand-over to another thread wakes it and waits for a processor for it: the leader runs on until the batch of
  // its own turn has ended, which its answer waits for in any case, and hands over only then.
  for (;;) {
    Queued* turn = waiting_.front();
    waiting_.pop_front();
    queued_.fetch_sub(1);
    waiting.unlock();
    RunTurn(*turn);
    MaybeCommit();
    waiting.lock();
    if (turn != &first) {
      turn->done = true;
      turn->woken.notify_one();
    }
    if (waiting_.empty() || batch_ != first.batch) break;
  }
  if (waiting_.empty()) {
    leading_ = false;
  } else {
    waiting_.front()->leads = true;
    waiting_.front()->woken.notify_one();
  }
  waiting.unlock();
  times_.heldMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - took).count();
  times_.heldCpuMs += ThreadCpuMs() - cpuTook;
  ++times_.runs;
}

void Server::RunTurn(Queued& turn) {
  const Spending spending(times_.turns);
  Call& call = turn.call;
  // A batch that answers nobody takes no request in: the request's answer waits for a sync.
  if (batch_ && turn.answers && !batch_->answers) Commit();
  try {
    if (!batch_) {
      // Should this fail, no batch is open and nothing waits for one.
      db_->Prepare("BEGIN IMMEDIATE").Run();
      batch_ = std::make_shared<Batch>();
      batch_->answers = turn.answers;
      batch_->opened = std::chrono::steady_clock::now();
      // The writers that queued up meanwhile share this batch; later ones take the next, so that a write waits
      // for the turns queued before it and one sync, not for a batch to grow old.
      batch_->closeAfter = 1 + queued_.load();
    }
  } catch (...) {
    turn.failed = std::current_exception();
    return;
  }
  std::shared_ptr<Batch> batch = batch_;
  turn.batch = batch;
  ++batch->turns;
  ++batch->turnsByRoute[call.route];
  // Ends the turn's savepoint, rolling its changes back unless `keep`. A failure there, or a failed statement
  // that ended the whole transaction, gives the batch up: none of its turns is answered as done.
  auto end = [&](bool keep, bool passing) {
    db_->ResetStepped();
    if (!db_->InTransaction()) return EndBatch(false, passing);
    try {
      if (!keep) db_->Prepare("ROLLBACK TO turn").Run();
      db_->Prepare("RELEASE turn").Run();
    } catch (const DbError& e) {
      log::Error(std::string("server: a turn could not be ended: ") + e.what());
      Guarded("rollback", [&] { db_->Prepare("ROLLBACK").Run(); });
      return EndBatch(false, e.Passing());
    }
  };
  bool keep = false;
  try {
    db_->Prepare("SAVEPOINT turn").Run();
    keep = turn.work();
  } catch (const DbError& e) {
    end(false, e.Passing());
    turn.failed = std::current_exception();
  } catch (...) {
    end(false, false);
    turn.failed = std::current_exception();
  }
  if (!turn.failed) end(keep, false);
  if (!turn.failed && keep && batch_ == batch) {
    for (auto& action : call.afterCommit_) batch->afterCommit.push_back(std::move(action));
    if (call.newAccounts_ > 0) batch->newAccounts[call.in.address] += call.newAccounts_;
  }
  times_.turnsByRoute[call.route].Add(spending.Ms(), spending.CpuMs());
}

WriterTimes Server::Writer() {
  std::lock_guard lock(mutex_);
  return times_;
}

void Server::MaybeCommit() {
  if (!batch_) return;
  // A writer that is never idle still syncs, and answers, after each round of the writers queued before it.
  const bool due = queued_.load() == 0 || batch_->turns >= batch_->closeAfter ||
                   batch_->turns >= options_.turnsPerBatch ||
                   std::chrono::steady_clock::now() - batch_->opened >= options_.batchAge;
  if (due) Commit();
}

void Server::Commit() {
  const Spending spending(times_.commits);
  try {
    db_->ResetStepped();
    db_->Prepare("COMMIT").Run();
  } catch (const DbError& e) {
    log::Error(std::string("server: a commit failed: ") + e.what());
    if (db_->InTransaction()) Guarded("rollback", [&] { db_->Prepare("ROLLBACK").Run(); });
    return EndBatch(false, e.Passing());
  }
  {
    std::lock_guard lock(logMutex_);
    batch_->commit = ++commits_;
    log_ = db_->Log();
    if (batch_->answers && batch_->waiting > 0) {
      awaiting_[batch_->commit] = batch_->waiting;
      answersWaiting_ += batch_->waiting;
    }
  }
  EndBatch(true, false);
}

void Server::EndBatch(bool committed, bool passing) {
  std::shared_ptr<Batch> b = std::move(batch_);
  batch_.reset();
  if (!b) return;
  if (committed)
    for (auto& action : b->afterCommit) action();
  {
    std::lock_guard lock(syncMutex_);
    b->done = true;
    b->committed = committed;
    b->passing = passing;
  }
  synced_.notify_all();
}

bool Server::Synced(Batch& batch, bool& passing) {
  {
    std::unique_lock lock(syncMutex_);
    synced_.wait(lock, [&] { return batch.done; });
    passing = batch.passing;
    if (!batch.committed) return false;
  }
  passing = true;
  return SyncLog(batch.commit);
}

bool Server::SyncLog(uint64_t commit) {
  std::unique_lock lock(logMutex_);
  for (;;) {
    if (logSynced_ >= commit) return true;
    if (!logSyncing_) break;
    logChanged_.wait(lock);
  }
  // No sync is running and none covered this commit: this one covers every commit made so far.
  logSyncing_ = true;
  const uint64_t upTo = commits_;
  for (auto it = awaiting_.begin(); it != awaiting_.end() && it->first <= upTo; it = awaiting_.erase(it))
    answersWaiting_ -= it->second;
  sqlite3_file* log = log_;
  lock.unlock();
  bool synced = true;
  try {
    Db::SyncLog(log);
  } catch (const DbError& e) {
    log::Error(std::string("server: the log could not be synced: ") + e.what());
    synced = false;
  }
  lock.lock();
  logSyncing_ = false;
  if (synced) logSynced_ = std::max(logSynced_, upTo);
  logChanged_.notify_all();
  return synced;
}

int Server::AnswersWaiting() {
  std::lock_guard lock(logMutex_);
  return answersWaiting_;
}

std::optional<Answer> Server::TryReading(const Route& route, const Incoming& in, const std::string& name,
                                         MadeAhead& ahead) {
  std::unique_ptr<Db> db;
  {
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      db = std::move(readers_.back());
      readers_.pop_back();
    }
  }
  if (!db) db = std::make_unique<Db>(options_.dataDir / "server.db", Db::Access::ReadOnly);
  std::optional<Answer> a;
  {
    const ReadingRun run(*this);
    std::shared_lock settings(settings_);
    std::map<std::string, std::any> none;
    Call call(*this, in, name, &none);
    call.db_ = db.get();
    call.ahead_ = &ahead;
    try {
      Transaction t(*db);
      Answer read = Run(route, call);
      if (read.status == 200 && call.answerInTurn_) {
        // Answered in the request's turn, which stores what it must; nothing of this run is committed.
        ahead[Call::kAnsweredAhead] = std::move(read);
      } else {
        if (read.status == 200) {
          t.Commit();
          for (auto& action : call.afterCommit_) action();
        }
        a = std::move(read);
      }
    } catch (const WriteWanted&) {
    } catch (const UnlockedWork&) {
    } catch (const SettleFirst&) {
    }
  }
  // A connection goes back to the pool only when it is idle (its transaction reset its statements).
  if (!db->InTransaction()) {
    std::lock_guard lock(readersMutex_);
    readers_.push_back(std::move(db));
  }
  return a;
}

void Server::Settle(const SettleFirst& settle) {
  // Each step is a turn of the writer, so other requests take theirs in between. The request runs again
  // afterwards in a later turn, so that its answer waits for a batch that holds all of the settling.
  const Incoming none;
  for (bool more = true; more;) {
    if (options_.betweenTurns) options_.betweenTurns();
    Call call(*this, none, "settle");
    call.session.accountId = settle.accountId;
    Turn(
        call,
        [&] {
          more = settle.step(call);
          // Clients learn of what was settled from the new version.
          if (call.HasChanged())
            db_->Prepare("UPDATE accounts SET state_version = state_version + 1 WHERE id = ?1")
                .Bind(settle.accountId)
                .Run();
          return true;
        },
        false);
  }
}

Answer Server::Run(const Route& route, Call& call) {
  if (route.options.access == Access::Session && !Authenticate(call)) return ErrorAnswer(401, "no valid session");
  const bool once = route.options.once;
  if (once)
    if (auto first = Replayed(call, route)) return *first;
  Answer a;
  try {
    a = Finish(call, route.handler(call));
  } catch (const Refusal& r) {
    return ErrorAnswer(r.status, r.what());
  }
  if (a.status != 200) return a;
  if (once) Remember(call, route, a);
  return a;
}

std::string Server::RequestHash(const Call& call, const Route& route) const {
  const auto& v = call.in.stateVersion;
  return KeyedHash(hashKey_, route.name + "\n" + (v ? "v" + *v : "-") + "\n" + call.in.body);
}

namespace {

/// Answers are kept deflated from this size on: a state answer is tens of kilobytes of text that deflates to about
/// a tenth, and the fastest level costs a fraction of what writing those pages would.
constexpr size_t kDeflateFrom = 512;

thread_local uint64_t tAnswersDeflated = 0;
thread_local uint64_t tFullStates = 0;

}  // namespace

uint64_t AnswersDeflatedOnThisThread() { return tAnswersDeflated; }
uint64_t FullStatesWrittenOnThisThread() { return tFullStates; }

std::string KeepAnswer(const std::string& text, Deflate effort) {
  if (text.size() < kDeflateFrom || text.size() > std::numeric_limits<uint32_t>::max()) return text;
  ++tAnswersDeflated;
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  // The NUL, the text's length in four bytes (least significant first), the deflated stream.
  std::string out(5 + size, '\0');
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  if (compress2(reinterpret_cast<Bytef*>(out.data() + 5), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()),
                effort == Deflate::Harder ? Z_DEFAULT_COMPRESSION : Z_BEST_SPEED) != Z_OK)
    return text;
  out.resize(5 + size);
  return out;
}

std::string KeptAnswer(const std::string& stored) {
  if (stored.empty() || stored[0] != '\0') return stored;
  if (stored.size() < 5) throw std::runtime_error("a kept answer is cut short");
  uLongf size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uLongf>(static_cast<unsigned char>(stored[1 + i])) << (8 * i);
  std::string text(size, '\0');
  uLongf made = size;
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &made, reinterpret_cast<const Bytef*>(stored.data() + 5),
                 static_cast<uLong>(stored.size() - 5)) != Z_OK ||
      made != size)
    throw std::runtime_error("a kept answer does not inflate");
  return text;
}

namespace {

/// The name under which MadeAhead holds the answer foreseen (Call::AnswerAhead): its text as kept, without the
/// session id, and that text deflated.
constexpr const char* kKeptAhead = "kept answer";
using KeptAhead = std::shared_ptr<const std::pair<std::string, std::string>>;

}  // namespace

void Call::AnswerAhead(const GameState& parts) {
  if (!ahead_ || fullState || !SignedIn() || in.stateVersion != StateVersionText(session, session.stateVersion)) return;
  std::string body = parts.Write(StateVersionText(session, session.stateVersion + 1));
  ReplaceSessionId(body, session.id, "");
  // Beside the writer the answer is deflated harder: three times the fastest level's time, a few tenths of a
  // millisecond, for some 5 KB where it takes 9 KB, a row that overflows into one page of the log and not two.
  std::string kept = KeepAnswer(body, Deflate::Harder);
  (*ahead_)[kKeptAhead] = std::make_shared<const std::pair<std::string, std::string>>(std::move(body), std::move(kept));
}

std::optional<Answer> Server::Replayed(Call& call, const Route& route) {
  auto& q = call.Database().Prepare(
      "SELECT status, answer FROM replays WHERE session_hash = ?1 AND request_hash = ?2 AND (created_ms >= ?3 OR "
      "rowid = (SELECT max(rowid) FROM replays WHERE session_hash = ?1))");
  if (!q.Bind(Blob{call.session.hash}, Blob{RequestHash(call, route)}, call.NowMs() - kReplayWindowMs).Step())
    return std::nullopt;
  Answer a{.status = static_cast<int>(q.Int(0)), .body = KeptAnswer(q.Bytes(1))};
  ReplaceSessionId(a.body, "", call.session.id);
  return a;
}

void Server::Remember(Call& call, const Route& route, const Answer& a) {
  // In the request's own transaction: the change and its answer are kept together or not at all. The session
  // id leaves the answer: the database keeps sessions only as hashes. The answer is kept deflated.
  std::string body = a.body;
  ReplaceSessionId(body, call.session.id, "");
  auto ahead = call.TakeAhead<KeptAhead>(kKeptAhead);
  const std::string kept = ahead && (*ahead)->first == body ? (*ahead)->second : KeepAnswer(body);
  const int64_t now = call.NowMs();
  call.Database()
      .Prepare(
          "INSERT OR REPLACE INTO replays (session_hash, request_hash, created_ms, status, answer) "
          "VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(Blob{call.session.hash}, Blob{RequestHash(call, route)}, now, a.status, Blob{kept})
      .Run();
  call.Database()
      .Prepare(
          "DELETE FROM replays WHERE session_hash = ?1 AND rowid < (SELECT max(rowid) FROM replays WHERE "
          "session_hash = ?1) AND (created_ms < ?2 OR rowid NOT IN (SELECT rowid FROM replays WHERE session_hash = "
          "?1 ORDER BY rowid DESC LIMIT ?3))")
      .Bind(Blob{call.session.hash}, now - kReplayWindowMs, kReplaysPerSession)
      .Run();
}

bool Server::Authenticate(Call& call) {
  if (call.in.session.empty() || call.in.session.size() > 256) return false;
  SessionInfo s;
  s.id = call.in.session;
  s.hash = KeyedHash(hashKey_, s.id);
  auto& q = call.Database().Prepare(
      "SELECT s.account_id, s.login_hash, s.last_used_ms, a.state_tag, a.state_version FROM sessions s "
      "JOIN accounts a ON a.id = s.account_id WHERE s.hash = ?1");
  if (!q.Bind(Blob{s.hash}).Step()) return false;
  s.accountId = q.Int(0);
  s.loginHash = q.Bytes(1);
  int64_t lastUsed = q.Int(2);
  s.stateTag = q.Text(3);
  s.stateVersion = q.Int(4);
  int64_t now = call.NowMs();
  // An expired session stays refused; the account's next login clears it away.
  if (now - lastUsed > int64_t{config_.limits.sessionIdleDays} * 86'400'000) return false;
  // Touch the session at most hourly, so that reads stay reads.
  if (now - lastUsed > 3'600'000)
    call.Database().Prepare("UPDATE sessions SET last_used_ms = ?2 WHERE hash = ?1").Bind(Blob{s.hash}, now).Run();
  call.session = std::move(s);
  return true;
}

Answer Server::Finish(Call& call, Reply reply) {
  if (reply.kind != Reply::Kind::State) return std::move(reply.answer);
  if (!call.SignedIn()) throw std::logic_error("a state answer needs a signed-in account");
  SessionInfo& s = call.session;
  const std::string before = StateVersionText(s, s.stateVersion);
  if (call.HasChanged()) {
    ++s.stateVersion;
    call.Database()
        .Prepare("UPDATE accounts SET state_version = ?2 WHERE id = ?1")
        .Bind(s.accountId, s.stateVersion)
        .Run();
  }
  // A client that holds another state than the one before this request gets everything, not a delta.
  bool full = call.fullState || call.in.stateVersion != before;
  if (full) {
    ++tFullStates;
    call.writingParts_ = true;
    for (auto& [name, write] : routes_.Parts())
      if (!call.state.Has(name)) write(call, call.state);
    call.writingParts_ = false;
  }
  return Answer{.body = call.state.Write(StateVersionText(s, s.stateVersion))};
}

}  // namespace tolva::server
