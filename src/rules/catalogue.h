#pragma once
// The match rules catalogue: the six rule tables, read once and then shared read-only by the whole game. It
// names and describes the champions, plays and tactics a match output refers to.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/records.h"

namespace tolva::rules {

/// A lookup of a key the catalogue does not hold.
class CatalogueKeyError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

/// The catalogue's read-only face. Lookups throw CatalogueKeyError for absent keys, except FindPowerPlay. The
/// All... lists keep the order in which their keys first appeared in the table.
class IAlgorithmSettings {
 public:
  virtual ~IAlgorithmSettings() = default;

  virtual const TacticConfig& Tactic(int id) const = 0;
  virtual const std::vector<TacticConfig>& AllTactics() const = 0;
  /// The play of that key, else the one without mutation; else throws "Play <id> does not exist for <Side> in
  /// <Phase>".
  virtual const PlayData& Play(const std::string& id, Side side, MetaPhase phase, PlayMutation mutation) const = 0;
  /// None when the catalogue has no such power play.
  virtual const PowerPlay* FindPowerPlay(const std::string& id, Role role) const = 0;
  virtual const std::vector<PowerPlay>& AllPowerPlays() const = 0;
  /// The play a champion's standard play id runs for a role and phase, in its normal or weak version.
  virtual const PlayData& StandardPlay(const std::string& standardPlayId, Side side, Role role, MetaPhase phase,
                                       PlayMutation mutation, bool weak) const = 0;
  virtual const Champion& GetChampion(ChampionId id) const = 0;
  virtual const std::vector<Champion>& AllChampions() const = 0;
};

class AlgorithmSettings final : public IAlgorithmSettings {
 public:
  AlgorithmSettings(OrderedMap<int, TacticConfig> tactics, OrderedMap<PlayKey, PlayData> plays,
            OrderedMap<PowerPlayKey, PowerPlay> powerPlays, OrderedMap<StandardPlayKey, std::string> standardPlays,
            OrderedMap<ChampionId, Champion> champions, std::vector<int> xpFromKills);

  const TacticConfig& Tactic(int id) const override;
  const std::vector<TacticConfig>& AllTactics() const override { return tactics_.Values(); }
  const PlayData& Play(const std::string& id, Side side, MetaPhase phase, PlayMutation mutation) const override;
  const PowerPlay* FindPowerPlay(const std::string& id, Role role) const override;
  const std::vector<PowerPlay>& AllPowerPlays() const override { return powerPlays_.Values(); }
  const PlayData& StandardPlay(const std::string& standardPlayId, Side side, Role role, MetaPhase phase,
                               PlayMutation mutation, bool weak) const override;
  const Champion& GetChampion(ChampionId id) const override;
  const std::vector<Champion>& AllChampions() const override { return champions_.Values(); }
  /// Entry k: the experience for k kills.
  const std::vector<int>& XpFromKills() const { return xpFromKills_; }
  const OrderedMap<PlayKey, PlayData>& Plays() const { return plays_; }
  const OrderedMap<StandardPlayKey, std::string>& StandardPlayVariants() const { return standardPlays_; }

 private:
  OrderedMap<int, TacticConfig> tactics_;
  OrderedMap<PlayKey, PlayData> plays_;
  OrderedMap<PowerPlayKey, PowerPlay> powerPlays_;
  OrderedMap<StandardPlayKey, std::string> standardPlays_;
  OrderedMap<ChampionId, Champion> champions_;
  std::vector<int> xpFromKills_;
};

/// The six table texts.
struct RuleTables {
  std::string tactics;
  std::string plays;
  std::string powerPlays;
  std::string standardPlays;
  std::string champions;
  std::string xpFromKills;
};

/// Reads tactics, plays, power plays, standard-play variants, champions and experience, in this order, and
/// builds the catalogue. Throws the TableLoadError of the first table that fails; no catalogue is built then,
/// and the cell problems reported before stay reported.
std::shared_ptr<const AlgorithmSettings> LoadCatalogue(const RuleTables& tables, ILogger* logger);

/// The six files of a folder under their table names. Throws TableLoadError for a file that cannot be read.
RuleTables ReadRuleTables(const std::filesystem::path& folder);

/// A playlist entry with the play log's identity and initiatives (its initiative as the play initiative).
proto::matchcalc::PlaylistEntry ToPlaylistEntry(const proto::matchcalc::PlayLog& log);

}  // namespace tolva::rules
