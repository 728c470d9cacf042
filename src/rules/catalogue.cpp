/*
 * Reads the six rule tables into one immutable catalogue and answers keyed lookups on it. A loader
 * holds the table texts, and its Load either returns a living catalogue made from equal texts or
 * parses them afresh. The list of living catalogues is common to all loaders of the process and
 * guarded by one mutex. Lookups return references or pointers into the catalogue's own maps, so
 * callers must keep the catalogue alive while they use them.
 */
#include "rules/catalogue.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace tolva::rules {

AlgorithmSettings::AlgorithmSettings(OrderedMap<int, TacticConfig> tactics, OrderedMap<PlayKey, PlayData> plays,
                                     OrderedMap<PowerPlayKey, PowerPlay> powerPlays,
                                     OrderedMap<StandardPlayVariant::Index, std::string> standardPlayVariants,
                                     OrderedMap<ChampionId, Champion> champions, std::vector<int> xpFromKills)
    : tactics_(std::move(tactics)),
      plays_(std::move(plays)),
      powerPlays_(std::move(powerPlays)),
      standardPlayVariants_(std::move(standardPlayVariants)),
      champions_(std::move(champions)),
      xpFromKills_(std::move(xpFromKills)) {}

const TacticConfig& AlgorithmSettings::GetTacticConfig(int id) const {
  if (const TacticConfig* t = tactics_.Find(id)) return *t;
  throw CatalogueKeyError("Tactic " + std::to_string(id) + " does not exist");
}

const PlayData& AlgorithmSettings::GetPlayData(const std::string& id, Side side, MetaPhase metaPhase,
                                               PlayMutation mutation) const {
  // Tries the exact mutation first and then the entry without one, so a table needs a row of its
  // own only for a mutation that changes the play. If `mutation` is already unspecified, both
  // lookups use the same key.
  if (const PlayData* p = plays_.Find({id, side, metaPhase, mutation})) return *p;
  if (const PlayData* p = plays_.Find({id, side, metaPhase, proto::PLAY_MUTATION_UNSPECIFIED})) return *p;
  throw CatalogueKeyError("Play " + id + " does not exist for " + proto::TextName(side) + " in " +
                          proto::TextName(metaPhase));
}

const PowerPlay* AlgorithmSettings::GetPowerPlay(const std::string& powerPlayId, Role role) const {
  // Passes on the null of a failed find, so callers have to check the result, unlike with the
  // throwing lookups.
  return powerPlays_.Find({powerPlayId, role});
}

const PlayData& AlgorithmSettings::GetStandardPlayData(const std::string& standardPlayId, Side side, Role role,
                                                       MetaPhase metaPhase, PlayMutation mutation,
                                                       bool useWeakVersion) const {
  // Resolves in two steps: id, role, phase and weakness give a play id, then that id with side,
  // phase and mutation gives the data. Side and mutation play no part in choosing the variant.
  const std::string* playId = standardPlayVariants_.Find({standardPlayId, role, metaPhase, useWeakVersion});
  if (!playId)
    throw CatalogueKeyError("Standard play " + standardPlayId + " has no " + (useWeakVersion ? "weak " : "") +
                            "variant for " + proto::TextName(role) + " in " + proto::TextName(metaPhase));
  // A failure here names the resolved play id, not the standard play id the caller passed. The
  // fallback to the play without mutation applies here too.
  return GetPlayData(*playId, side, metaPhase, mutation);
}

const Champion& AlgorithmSettings::GetChampion(ChampionId id) const {
  if (const Champion* c = champions_.Find(id)) return *c;
  throw CatalogueKeyError("Champion " + proto::TextName(id) + " does not exist");
}

StringSettingsLoader::StringSettingsLoader(ILogger* logger, std::string tacticsCsv, std::string playsCsv,
                                           std::string powerPlaysCsv, std::string standardPlaysCsv,
                                           std::string championsCsv, std::string xpFromKillsCsv)
    : logger_(logger),
      tacticsCsv_(std::move(tacticsCsv)),
      playsCsv_(std::move(playsCsv)),
      powerPlaysCsv_(std::move(powerPlaysCsv)),
      standardPlaysCsv_(std::move(standardPlaysCsv)),
      championsCsv_(std::move(championsCsv)),
      xpFromKillsCsv_(std::move(xpFromKillsCsv)) {}

namespace {

/// Passes every problem on to the caller's logger (if any) and counts them.
class CountingLogger final : public ILogger {
 public:
  explicit CountingLogger(ILogger* next) : next_(next) {}
  void Error(const TablePlace& place, std::string_view message) override {
    // Counts even without a next logger, so a catalogue with silent problems is still recognised
    // as one not to share.
    ++count;
    if (next_) next_->Error(place, message);
  }
  int count = 0;

 private:
  ILogger* next_;
};

/// A catalogue in use and the texts it was read from. The client, the bundled server and a match scene each ask
/// for the catalogue; they share the one that is alive instead of holding a copy each.
struct SharedCatalogue {
  // In the fixed order in which Load lists them; two entries match only if all six texts are equal
  // at the same positions.
  std::vector<std::string> texts;
  // Weak, so this list does not keep a catalogue alive: it goes when its last user lets go of it.
  std::weak_ptr<const IAlgorithmSettings> catalogue;
};

}  // namespace

std::shared_ptr<const IAlgorithmSettings> StringSettingsLoader::Load() const {
  static std::mutex mutex;
  static std::vector<SharedCatalogue> shared;
  std::vector<std::string> texts = {tacticsCsv_,       playsCsv_,     powerPlaysCsv_,
                                    standardPlaysCsv_, championsCsv_, xpFromKillsCsv_};
  // Held until the return, parsing included, so of two threads asking for the same texts the
  // second waits and finds the first one's catalogue instead of reading the tables again. The
  // logger is called under this lock and must not call Load itself.
  std::lock_guard lock(mutex);
  // Drops the entries of released catalogues, which also frees their copies of the table texts.
  std::erase_if(shared, [](const SharedCatalogue& s) { return s.catalogue.expired(); });
  // The last user can release a catalogue without taking the mutex, so lock() may come back null
  // even after the clean-up above; the tables are then read afresh.
  for (const SharedCatalogue& s : shared)
    if (s.texts == texts)
      if (auto catalogue = s.catalogue.lock()) return catalogue;

  // A new counter for each reading, so problems in one set of texts do not affect the sharing of
  // another.
  CountingLogger logger(logger_);
  // The order decides which table's error the caller sees when several are broken. A throw from
  // any of these leaves the shared list without a new entry.
  auto tactics = ReadTactics(tacticsCsv_, &logger);
  auto plays = ReadPlays(playsCsv_, &logger);
  auto powerPlays = ReadPowerPlays(powerPlaysCsv_, &logger);
  auto standardPlays = StandardPlayVariant::ParseFromCsv(standardPlaysCsv_, &logger);
  auto champions = ReadChampions(championsCsv_, &logger);
  auto xp = ReadXpFromKills(xpFromKillsCsv_, &logger);
  std::shared_ptr<const IAlgorithmSettings> catalogue =
      std::make_shared<const AlgorithmSettings>(std::move(tactics), std::move(plays), std::move(powerPlays),
                                                std::move(standardPlays), std::move(champions), std::move(xp));
  // A reading that reported problems is not shared: each caller hears of them.
  if (logger.count == 0) shared.push_back({std::move(texts), catalogue});
  return catalogue;
}

namespace {

std::string ReadFile(const std::filesystem::path& folder, std::string_view name) {
  // Binary mode keeps the bytes as stored, with no line-end translation on platforms that do it.
  std::ifstream in(folder / name, std::ios::binary);
  if (!in) throw TableLoadError({std::string(name), 0, 0}, "cannot open " + (folder / name).string());
  std::ostringstream text;
  // An empty file inserts no characters, which sets the fail bit of `text`, but str() still
  // returns the empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

StringSettingsLoader StringSettingsLoader::FromFolder(const std::filesystem::path& folder, ILogger* logger) {
  // Elements of a braced list are evaluated left to right, so with several unreadable files the
  // first in this order is the one reported.
  return {logger,
          ReadFile(folder, kTacticsTable),
          ReadFile(folder, kPlaysTable),
          ReadFile(folder, kPowerPlaysTable),
          ReadFile(folder, kStandardPlaysTable),
          ReadFile(folder, kChampionsTable),
          ReadFile(folder, kXpFromKillsTable)};
}

// Copies field by field between two unrelated message types, so a field added to both needs its
// own line here.
proto::matchcalc::PlaylistEntry PlayLogExtensions::ToPlaylistEntry(const proto::matchcalc::PlayLog& log) {
  proto::matchcalc::PlaylistEntry e;
  e.set_play_uid(log.play_uid());
  e.set_name(log.name());
  e.set_playmaker(log.playmaker());
  e.set_is_power_play(log.is_power_play());
  e.set_play_initiative(log.initiative());
  e.set_player_initiative(log.player_initiative());
  e.set_team_initiative(log.team_initiative());
  e.set_total_initiative(log.total_initiative());
  e.set_postpone_initiative(log.postpone_initiative());
  e.set_is_boosted_play(log.is_boosted_play());
  e.set_offense_group_initiative(log.offense_group_initiative());
  return e;
}

}  // namespace tolva::rules
