/*
 * Plays a match between two stored teams to its end and answers who won, or from which moment the
 * win is settled. A run builds one input from the rosters and a seed, or takes the one already
 * watched, and hands it to the calculator. Worker threads may calculate hinted matches beforehand;
 * a hint enters a map by match id and a queue that share one object, whose state moves under a
 * single mutex. A finished hint counts only if its seed and serialized input equal those of the
 * run, so both paths must build the input by the same steps.
 */
#include "server/match/league_runner.h"

#include <fmt/format.h>
#include <google/protobuf/arena.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/clock.h"
#include "rules/catalogue.h"
#include "rules/match_input_builder.h"
#include "server/config.h"
#include "server/db.h"
#include "server/game/store.h"
#include "server/match/calculator.h"
#include "server/match/matchv3.h"

namespace tolva::server::match {

namespace pm = proto::matchcalc;

namespace {

std::string Stats(const pm::MatchOutput& out) {
  const auto& b = out.backend_data().task_completions_blue();
  const auto& r = out.backend_data().task_completions_red();
  return fmt::format(R"({{"killsBlue":{},"killsRed":{},"towersBlue":{},"towersRed":{},"phases":{}}})",
                     b.champions_killed(), r.champions_killed(), b.towers_destroyed(), r.towers_destroyed(),
                     out.match().phases_size());
}

}  // namespace

// Counts distinct roles among the active players, so two active players in the same role count
// once and a sixth active player does no harm.
bool CanPlay(const model::Team& team) {
  std::set<proto::Role> roles;
  for (const auto& p : rules::TeamRecord(team).players)
    if (p.Active()) roles.insert(rules::RoleFromGameText(p.currentRole));
  return roles.size() == 5;
}

// Reads no database, so the foresight threads can call it too. The draws start from the seed
// given, which lets a foreseen input come out equal to the one built later in PlayedInput.
pm::MatchInput LeagueMatchInput(std::shared_ptr<const rules::IAlgorithmSettings> catalogue, int64_t matchId,
                                uint64_t seed, const model::Team& blue, const model::Team& red,
                                const PickOrders& orders) {
  Random random(seed);
  rules::MatchInputBuilder builder(catalogue, &random);
  builder.WithMatchId(static_cast<uint64_t>(matchId));
  builder.WithTeam(rules::TeamRecord(blue), proto::SIDE_BLUE).WithTeam(rules::TeamRecord(red), proto::SIDE_RED);
  pm::MatchInput input = builder.Input();
  AddPreparation(*catalogue, input, {&blue, &red}, orders, seed);
  return input;
}

void AddPriorityLane(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red, pm::MatchInput& input) {
  // A runner on a bare database (tests of the calculator alone) has no accounts to read a lane from.
  if (!db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'game_matches'").Step()) return;
  auto row = FindMatch(db, matchId);
  if (!row) return;
  // The account's id is compared with the team ids to find its side. When neither team matches, no
  // lane is added at all.
  const proto::Side side = blue.teamId == row->accountId  ? proto::SIDE_BLUE
                           : red.teamId == row->accountId ? proto::SIDE_RED
                                                          : proto::SIDE_UNSPECIFIED;
  auto account = store::LoadAccount(db, row->accountId);
  if (side == proto::SIDE_UNSPECIFIED || !account) return;
  const std::string& text = account->priorityLane;
  // Only the exact texts TOP and BOT are told apart; anything else, an empty text included,
  // becomes the middle lane.
  const pm::Lane lane = text == "TOP" ? pm::LANE_TOP : text == "BOT" ? pm::LANE_BOT : pm::LANE_MID;
  auto* entry = input.add_default_priority_lanes();
  entry->set_side(side);
  entry->set_lane(lane);
}

// Builds the same input as PlayedInput but stores nothing, so asking about a match in progress
// leaves no kept copy behind.
WatchedMatch CalculatorMatchRunner::InputOf(Db& db, int64_t matchId, uint64_t seed, const model::Team& blue,
                                            const model::Team& red) {
  if (std::optional<WatchedMatch> watched = Watched(db, matchId)) return *watched;
  WatchedMatch m{LeagueMatchInput(catalogue_, matchId, seed, blue, red, orders_), seed};
  AddPriorityLane(db, matchId, blue, red, m.input);
  AddChoices(db, matchId, m.input);
  return m;
}

WatchedMatch CalculatorMatchRunner::PlayedInput(Db& db, int64_t matchId, uint64_t seed, const model::Team& blue,
                                                const model::Team& red, std::optional<WatchedMatch> watched) {
  if (watched) return std::move(*watched);
  WatchedMatch m{LeagueMatchInput(catalogue_, matchId, seed, blue, red, orders_), seed};
  AddPriorityLane(db, matchId, blue, red, m.input);
  // Kept before the choices are added, so the stored input is the one without them.
  KeepPlayedInput(db, matchId, seed, m.input);
  // As the kept copy reads back: the input with the plays chosen for the match so far.
  AddChoices(db, matchId, m.input);
  return m;
}

namespace {

/// The whole match from its input and seed, as the watched match is calculated.
MatchResult Played(const rules::IAlgorithmSettings& catalogue, uint64_t seed, const pm::MatchInput& input,
                   int32_t blueId, int32_t redId) {
  // Made as an arena message, so that its thousands of parts live on the arena too and are freed with it at once.
  google::protobuf::Arena arena;
  // The output belongs to the arena and dies with it on return, so the winner and stats are copied
  // out into the result.
  auto& out = *google::protobuf::Arena::CreateMessage<pm::MatchOutput>(&arena);
  CalculateMatch(catalogue, input, seed, kMaxPhases, out);
  // Any winner other than red, an unset one included, is reported as blue.
  return {out.winner() == proto::SIDE_RED ? redId : blueId, Stats(out)};
}

}  // namespace

/// A match foreseen: its teams until it is started, then the input it was calculated from and the result.
struct CalculatorMatchRunner::Foreseen {
  // A thread takes a match from Waiting to Running to Done. Only a Waiting one can become Dropped,
  // and a Dropped one still in the queue is skipped when its turn comes. Each change after
  // queueing is made under foreseenMutex_.
  enum class State { Waiting, Running, Done, Dropped };
  int64_t matchId = 0;
  uint64_t seed = 0;
  std::shared_ptr<const model::Team> blue, red;
  pm::MatchInput lanes;  // the priority lanes read for it, which the input adds
  State state = State::Waiting;
  std::string input;                  // serialized, once done
  std::optional<MatchResult> result;  // none when the calculation failed
};

CalculatorMatchRunner::CalculatorMatchRunner(std::shared_ptr<const rules::IAlgorithmSettings> catalogue,
                                             PickOrders orders, int foresightThreads)
    : catalogue_(std::move(catalogue)), orders_(std::move(orders)) {
  for (int i = 0; i < foresightThreads; ++i)
    foresight_.emplace_back([this](const std::stop_token& stop) { Foresight(stop); });
}

CalculatorMatchRunner::~CalculatorMatchRunner() {
  // All threads are asked to stop before the first is joined by clear, so they wind down together.
  // One in the middle of a match finishes it first, as the stop is only looked at between matches.
  for (auto& t : foresight_) t.request_stop();
  foreseenChanged_.notify_all();
  foresight_.clear();
}

void CalculatorMatchRunner::Foresee(Db& db, int64_t matchId, uint64_t seed, std::shared_ptr<const model::Team> blue,
                                    std::shared_ptr<const model::Team> red) {
  if (foresight_.empty() || !blue || !red || !CanPlay(*blue) || !CanPlay(*red) || Watched(db, matchId)) return;
  auto f = std::make_shared<Foreseen>();
  f->matchId = matchId;
  f->seed = seed;
  // Read here on the caller's thread, so the workers never touch the database.
  AddPriorityLane(db, matchId, *blue, *red, f->lanes);
  // Built here, once, so that the threads only read the teams.
  blue->StatMods();
  red->StatMods();
  f->blue = std::move(blue);
  f->red = std::move(red);
  std::lock_guard lock(foreseenMutex_);
  // Hints that were never played (the season went otherwise) do not pile up.
  constexpr size_t kMaxForeseen = 64;
  // At the cap only running matches stay. With 2 running, 50 waiting and 12 done, the map shrinks
  // to 2 and then takes the new one. Waiting ones are marked first because the queue holds the
  // same objects and is purged by that mark.
  if (foreseen_.size() >= kMaxForeseen) {
    for (auto& [id, old] : foreseen_)
      if (old->state == Foreseen::State::Waiting) old->state = Foreseen::State::Dropped;
    std::erase_if(foreseen_, [](const auto& entry) { return entry.second->state != Foreseen::State::Running; });
    std::erase_if(foreseenQueue_, [](const auto& q) { return q->state == Foreseen::State::Dropped; });
  }
  // A newer hint replaces an older one for the same match. If the older one is already running, it
  // finishes, but its result is no longer found in the map.
  if (auto it = foreseen_.find(matchId); it != foreseen_.end() && it->second->state == Foreseen::State::Waiting)
    it->second->state = Foreseen::State::Dropped;
  foreseen_[matchId] = f;
  foreseenQueue_.push_back(std::move(f));
  // Idle workers and callers waiting for results share this condition, so waking just one could
  // reach a waiter that has no use for the change.
  foreseenChanged_.notify_all();
}

void CalculatorMatchRunner::Foresight(const std::stop_token& stop) {
  std::unique_lock lock(foreseenMutex_);
  while (!stop.stop_requested()) {
    if (foreseenQueue_.empty()) {
      // Also returns when a stop is requested, with the queue still empty; the loop condition then
      // ends the thread.
      foreseenChanged_.wait(lock, stop, [&] { return !foreseenQueue_.empty(); });
      continue;
    }
    std::shared_ptr<Foreseen> f = std::move(foreseenQueue_.front());
    foreseenQueue_.pop_front();
    if (f->state != Foreseen::State::Waiting) continue;
    f->state = Foreseen::State::Running;
    // The long calculation runs unlocked, so hints and other workers go on meanwhile. The Running
    // state keeps others from dropping the match.
    lock.unlock();
    std::string input;
    std::optional<MatchResult> result;
    try {
      pm::MatchInput in = LeagueMatchInput(catalogue_, f->matchId, f->seed, *f->blue, *f->red, orders_);
      // Mirrors what AddPriorityLane does in PlayedInput. A step added to only one of the two
      // makes the bytes differ, and the foreseen work is then thrown away.
      in.MergeFrom(f->lanes);
      input = in.SerializeAsString();
      result = Played(*catalogue_, f->seed, in, f->blue->teamId, f->red->teamId);
    } catch (const std::exception&) {
      // Left to Run, which meets the same input and says what is wrong with it.
    }
    lock.lock();
    f->input = std::move(input);
    f->result = std::move(result);
    f->blue.reset();
    f->red.reset();
    // Set after a failure too, with no result, since a caller waiting for Done would otherwise
    // wait forever.
    f->state = Foreseen::State::Done;
    foreseenChanged_.notify_all();
  }
}

// Returns at once when nothing is foreseen. A match already claimed by Run has left the map and is
// not waited for.
void CalculatorMatchRunner::AwaitForesight() {
  std::unique_lock lock(foreseenMutex_);
  foreseenChanged_.wait(lock, [&] {
    return std::ranges::none_of(foreseen_, [](const auto& entry) {
      return entry.second->state == Foreseen::State::Waiting || entry.second->state == Foreseen::State::Running;
    });
  });
}

std::optional<MatchResult> CalculatorMatchRunner::ForeseenResult(int64_t matchId, const WatchedMatch& played) {
  std::shared_ptr<Foreseen> f;
  {
    std::unique_lock lock(foreseenMutex_);
    auto it = foreseen_.find(matchId);
    if (it == foreseen_.end()) return std::nullopt;
    // Claimed once: the entry leaves the map, while the shared pointer keeps it alive for the
    // worker that may still be writing to it.
    f = std::move(it->second);
    foreseen_.erase(it);
    if (f->state == Foreseen::State::Waiting) {
      // Not started: calculated here rather than waited for.
      f->state = Foreseen::State::Dropped;
      return std::nullopt;
    }
    foreseenChanged_.wait(lock, [&] { return f->state == Foreseen::State::Done; });
  }
  // Read without the lock, as the worker writes nothing more to it after Done. Foreseen inputs
  // carry no chosen plays, so a match whose choices changed its input fails this comparison and is
  // calculated anew.
  if (!f->result || f->seed != played.seed || f->input != played.input.SerializeAsString()) return std::nullopt;
  return f->result;
}

MatchResult CalculatorMatchRunner::Run(Db& db, int64_t matchId, const model::Team& blue, const model::Team& red,
                                       uint64_t seed) {
  std::optional<WatchedMatch> watched = Watched(db, matchId);
  if (!watched) {
    // Checked only for an unwatched match; a watched one has its input fixed, whatever the rosters
    // are now. A forfeit returns before anything is kept.
    bool blueCan = CanPlay(blue), redCan = CanPlay(red);
    if (!blueCan || !redCan) return {redCan && !blueCan ? red.teamId : blue.teamId, R"({"forfeit":true})"};
  }
  const WatchedMatch played = PlayedInput(db, matchId, seed, blue, red, std::move(watched));
  if (auto foreseen = ForeseenResult(matchId, played)) return *foreseen;
  return Played(*catalogue_, played.seed, played.input, blue.teamId, red.teamId);
}

std::optional<int64_t> CalculatorMatchRunner::DecidedAfterMs(Db& db, int64_t matchId, uint64_t seed,
                                                             const model::Team& blue, const model::Team& red,
                                                             int64_t elapsedMs) {
  if (!Watched(db, matchId) && (!CanPlay(blue) || !CanPlay(red))) return 0;
  const int phases = RevealedPhases(elapsedMs);
  if (phases == 0) return std::nullopt;
  const WatchedMatch m = InputOf(db, matchId, seed, blue, red);
  // The input's hash is part of the key, so a newly chosen play leads to a fresh calculation
  // instead of an older answer.
  const auto key = std::tuple(matchId, m.seed, phases, std::hash<std::string>{}(m.input.SerializeAsString()));
  {
    std::lock_guard lock(decidedMutex_);
    if (auto it = decided_.find(key); it != decided_.end()) return it->second;
  }
  std::optional<int64_t> at;
  // Calculated outside the lock, so two callers may do the same work, and both store the same
  // answer. Rounded up to whole milliseconds, so the moment is never too early: 1500.25 seconds
  // gives 1500250. An undecided match is cached as well, as an empty value.
  if (auto seconds = DecidedAt(CalculateMatch(*catalogue_, m.input, m.seed, phases)))
    at = static_cast<int64_t>(std::ceil(*seconds * 1000));
  std::lock_guard lock(decidedMutex_);
  if (decided_.size() >= 4096) decided_.clear();
  decided_[key] = at;
  return at;
}

std::shared_ptr<MatchRunner> CalculatedMatches(const std::filesystem::path& contentDir,
                                               std::optional<int> foresightThreads) {
  auto catalogue = rules::StringSettingsLoader::FromFolder(contentDir / "rules", nullptr).Load();
  PickOrders orders;
  if (const auto config = contentDir / "server/config.json"; std::filesystem::exists(config))
    orders = ReadPickOrders(ServerConfig::Load(config).clientDocument);
  // A season foresees seven matches of the player's, needed one after another: a few threads keep ahead.
  const int threads =
      foresightThreads.value_or(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 3));
  return std::make_shared<CalculatorMatchRunner>(std::move(catalogue), std::move(orders), threads);
}

}  // namespace tolva::server::match
