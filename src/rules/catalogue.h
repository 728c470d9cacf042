#pragma once
// The match rules catalogue: the six rule tables, read once and then shared read-only by the whole game. It
// names and describes the champions, plays and tactics a match output refers to.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/team.h"
#include "rules/records.h"

namespace tolva::rules {

/// A lookup of a key the catalogue does not hold.
class CatalogueKeyError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

/// The catalogue's read-only face. Lookups throw CatalogueKeyError for absent keys, except GetPowerPlay. The
/// All... lists keep the order in which their keys first appeared in the table.
class IAlgorithmSettings {
 public:
  virtual ~IAlgorithmSettings() = default;

  virtual const TacticConfig& GetTacticConfig(int id) const = 0;
  virtual const std::vector<TacticConfig>& AllTacticConfigs() const = 0;
  /// The play of that key, else the one without mutation; else throws "Play <id> does not exist for <Side> in
  /// <Phase>".
  virtual const PlayData& GetPlayData(const std::string& id, Side side, MetaPhase metaPhase,
                                      PlayMutation mutation) const = 0;
  /// None when the catalogue has no such power play.
  virtual const PowerPlay* GetPowerPlay(const std::string& powerPlayId, Role role) const = 0;
  virtual const std::vector<PowerPlay>& AllPowerPlays() const = 0;
  /// The play a champion's standard play id runs for a role and phase, in its normal or weak version.
  virtual const PlayData& GetStandardPlayData(const std::string& standardPlayId, Side side, Role role,
                                              MetaPhase metaPhase, PlayMutation mutation,
                                              bool useWeakVersion) const = 0;
  virtual const Champion& GetChampion(ChampionId id) const = 0;
  virtual const std::vector<Champion>& AllChampions() const = 0;
};

/// The catalogue of six read tables; also answers the data model's scoring lookups.
class AlgorithmSettings final : public IAlgorithmSettings, public model::AlgorithmLookups {
 public:
  AlgorithmSettings(OrderedMap<int, TacticConfig> tactics, OrderedMap<PlayKey, PlayData> plays,
                    OrderedMap<PowerPlayKey, PowerPlay> powerPlays,
                    OrderedMap<StandardPlayVariant::Index, std::string> standardPlayVariants,
                    OrderedMap<ChampionId, Champion> champions, std::vector<int> xpFromKills);

  const TacticConfig& GetTacticConfig(int id) const override;
  const std::vector<TacticConfig>& AllTacticConfigs() const override { return tactics_.Values(); }
  const PlayData& GetPlayData(const std::string& id, Side side, MetaPhase metaPhase,
                              PlayMutation mutation) const override;
  const PowerPlay* GetPowerPlay(const std::string& powerPlayId, Role role) const override;
  const std::vector<PowerPlay>& AllPowerPlays() const override { return powerPlays_.Values(); }
  const PlayData& GetStandardPlayData(const std::string& standardPlayId, Side side, Role role, MetaPhase metaPhase,
                                      PlayMutation mutation, bool useWeakVersion) const override;
  const Champion& GetChampion(ChampionId id) const override;
  const std::vector<Champion>& AllChampions() const override { return champions_.Values(); }

  // The data model's lookups; absent ids throw CatalogueKeyError.
  proto::Aspect ChampionAspect(ChampionId id) const override { return GetChampion(id).aspect; }
  MetaPhase ChampionPowerSpike(ChampionId id) const override { return GetChampion(id).powerSpike; }
  proto::Aspect TacticBoostAspect(int32_t tacticId) const override { return GetTacticConfig(tacticId).boostAspect; }

  /// Entry k: the experience for k kills.
  const std::vector<int>& XpFromKills() const { return xpFromKills_; }
  const OrderedMap<PlayKey, PlayData>& Plays() const { return plays_; }

 private:
  OrderedMap<int, TacticConfig> tactics_;
  OrderedMap<PlayKey, PlayData> plays_;
  OrderedMap<PowerPlayKey, PowerPlay> powerPlays_;
  OrderedMap<StandardPlayVariant::Index, std::string> standardPlayVariants_;
  OrderedMap<ChampionId, Champion> champions_;
  std::vector<int> xpFromKills_;
};

/// Builds the catalogue from the six table texts as they were downloaded.
class StringSettingsLoader {
 public:
  /// Keeps the logger (may be null: cell problems pass silently) and the texts; reads nothing yet.
  StringSettingsLoader(ILogger* logger, std::string tacticsCsv, std::string playsCsv, std::string powerPlaysCsv,
                       std::string standardPlaysCsv, std::string championsCsv, std::string xpFromKillsCsv);
  /// A loader of the six files of a folder, under their table names. Throws TableLoadError for a file that cannot
  /// be read.
  static StringSettingsLoader FromFolder(const std::filesystem::path& folder, ILogger* logger);
  virtual ~StringSettingsLoader() = default;

  /// Reads tactics, plays, power plays, standard-play variants, champions and experience, in this order, and
  /// builds the catalogue; the result is complete when this returns. Throws the TableLoadError of the first
  /// table that fails; no catalogue is built then, and the cell problems reported before stay reported. While a
  /// catalogue read from the same texts without problems is still held, that one is returned instead.
  virtual std::shared_ptr<const IAlgorithmSettings> Load() const;

 private:
  ILogger* logger_;
  std::string tacticsCsv_;
  std::string playsCsv_;
  std::string powerPlaysCsv_;
  std::string standardPlaysCsv_;
  std::string championsCsv_;
  std::string xpFromKillsCsv_;
};

struct PlayLogExtensions {
  /// A playlist entry with the play log's identity and initiatives (its initiative as the play initiative).
  static proto::matchcalc::PlaylistEntry ToPlaylistEntry(const proto::matchcalc::PlayLog& playLog);
};

}  // namespace tolva::rules
