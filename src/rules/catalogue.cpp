#include "rules/catalogue.h"

#include <fstream>
#include <sstream>

namespace tolva::rules {

AlgorithmSettings::AlgorithmSettings(OrderedMap<int, TacticConfig> tactics, OrderedMap<PlayKey, PlayData> plays,
                     OrderedMap<PowerPlayKey, PowerPlay> powerPlays,
                     OrderedMap<StandardPlayKey, std::string> standardPlays, OrderedMap<ChampionId, Champion> champions,
                     std::vector<int> xpFromKills)
    : tactics_(std::move(tactics)),
      plays_(std::move(plays)),
      powerPlays_(std::move(powerPlays)),
      standardPlays_(std::move(standardPlays)),
      champions_(std::move(champions)),
      xpFromKills_(std::move(xpFromKills)) {}

const TacticConfig& AlgorithmSettings::Tactic(int id) const {
  if (const TacticConfig* t = tactics_.Find(id)) return *t;
  throw CatalogueKeyError("Tactic " + std::to_string(id) + " does not exist");
}

const PlayData& AlgorithmSettings::Play(const std::string& id, Side side, MetaPhase phase, PlayMutation mutation) const {
  if (const PlayData* p = plays_.Find({id, side, phase, mutation})) return *p;
  if (const PlayData* p = plays_.Find({id, side, phase, proto::PLAY_MUTATION_UNSPECIFIED})) return *p;
  throw CatalogueKeyError("Play " + id + " does not exist for " + proto::TextName(side) + " in " +
                          proto::TextName(phase));
}

const PowerPlay* AlgorithmSettings::FindPowerPlay(const std::string& id, Role role) const {
  return powerPlays_.Find({id, role});
}

const PlayData& AlgorithmSettings::StandardPlay(const std::string& standardPlayId, Side side, Role role, MetaPhase phase,
                                        PlayMutation mutation, bool weak) const {
  const std::string* playId = standardPlays_.Find({standardPlayId, role, phase, weak});
  if (!playId)
    throw CatalogueKeyError("Standard play " + standardPlayId + " has no " + (weak ? "weak " : "") + "variant for " +
                            proto::TextName(role) + " in " + proto::TextName(phase));
  return Play(*playId, side, phase, mutation);
}

const Champion& AlgorithmSettings::GetChampion(ChampionId id) const {
  if (const Champion* c = champions_.Find(id)) return *c;
  throw CatalogueKeyError("Champion " + proto::TextName(id) + " does not exist");
}

std::shared_ptr<const AlgorithmSettings> LoadCatalogue(const RuleTables& tables, ILogger* logger) {
  auto tactics = ReadTactics(tables.tactics, logger);
  auto plays = ReadPlays(tables.plays, logger);
  auto powerPlays = ReadPowerPlays(tables.powerPlays, logger);
  auto standardPlays = ReadStandardPlayVariants(tables.standardPlays, logger);
  auto champions = ReadChampions(tables.champions, logger);
  auto xp = ReadXpFromKills(tables.xpFromKills, logger);
  return std::make_shared<const AlgorithmSettings>(std::move(tactics), std::move(plays), std::move(powerPlays),
                                           std::move(standardPlays), std::move(champions), std::move(xp));
}

namespace {

std::string ReadFile(const std::filesystem::path& folder, std::string_view name) {
  std::ifstream in(folder / name, std::ios::binary);
  if (!in) throw TableLoadError({std::string(name), 0, 0}, "cannot open " + (folder / name).string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

RuleTables ReadRuleTables(const std::filesystem::path& folder) {
  return {ReadFile(folder, kTacticsTable),    ReadFile(folder, kPlaysTable),
          ReadFile(folder, kPowerPlaysTable), ReadFile(folder, kStandardPlaysTable),
          ReadFile(folder, kChampionsTable),  ReadFile(folder, kXpFromKillsTable)};
}

proto::matchcalc::PlaylistEntry ToPlaylistEntry(const proto::matchcalc::PlayLog& log) {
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
