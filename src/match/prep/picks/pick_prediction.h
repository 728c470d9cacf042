#pragma once
// The pick prediction: for one player of the own team and one pick preset, the catalogue's champions ranked in
// tiers of how likely the player is to pick them. Comfort champions come first, then champions of comfort
// classes, then the rest; the power-spike presets split each group again by whether the champion peaks in the
// preset's phase. Computed here from the catalogue and the player's proficiencies; nothing is sent.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/player.h"
#include "rules/catalogue.h"

namespace tolva {

/// Decides a champion's tier for a player under one pick preset, and names the preset and its tiers.
class IPickStrategy {
 public:
  virtual ~IPickStrategy() = default;
  virtual int32_t PickPresetId() const = 0;
  std::string NameLoca() const;
  std::string ShortDescriptionLoca() const;
  std::string LongDescriptionLoca() const;
  std::string IconAddress() const;
  virtual int NumTiers() const = 0;
  /// Throws std::invalid_argument, with the tier in decimal, for a tier the strategy has not got.
  virtual std::string TierDescriptionLoca(int tier) const = 0;
  /// 0 is the highest priority.
  virtual int GetTier(const rules::Champion& champion, const model::Player& player) const = 0;
};

/// Six tiers: comfort champion, comfort class, any champion, each first with its power spike in the focus phase.
class PowerSpikePickStrategy final : public IPickStrategy {
 public:
  PowerSpikePickStrategy(int32_t pickPresetId, proto::MetaPhase focus) : pickPresetId_(pickPresetId), focus_(focus) {}
  int32_t PickPresetId() const override { return pickPresetId_; }
  int NumTiers() const override { return 6; }
  std::string TierDescriptionLoca(int tier) const override;
  int GetTier(const rules::Champion& champion, const model::Player& player) const override;

 private:
  int32_t pickPresetId_;
  proto::MetaPhase focus_;
};

/// Three tiers: comfort champion, comfort class, any other; power spikes play no part.
class SimplePickStrategy final : public IPickStrategy {
 public:
  explicit SimplePickStrategy(int32_t pickPresetId) : pickPresetId_(pickPresetId) {}
  int32_t PickPresetId() const override { return pickPresetId_; }
  int NumTiers() const override { return 3; }
  std::string TierDescriptionLoca(int tier) const override;
  int GetTier(const rules::Champion& champion, const model::Player& player) const override;

 private:
  int32_t pickPresetId_;
};

struct PickStrategyFactory {
  /// Presets 1 to 3 aim at the Early, Mid and Late power spike, 4 and 5 are simple. Throws std::invalid_argument,
  /// with the id in decimal, for any other id.
  std::unique_ptr<IPickStrategy> CreatePickStrategy(int32_t pickPresetId) const;
};

struct PickPredictionTier {
  std::vector<proto::ChampionId> Champions;
  int Priority = 0;
  std::string DescriptionLoca;
};

class PickPredictionBuilder {
 public:
  explicit PickPredictionBuilder(const rules::IAlgorithmSettings& settings) : _settings(settings) {}
  PickPredictionBuilder& WithPickPreset(int32_t pickPresetId);
  PickPredictionBuilder& WithPlayer(std::shared_ptr<const model::Player> player);
  /// Every strategy tier in priority order, empty ones too; each holds its champions in catalogue order. Throws
  /// std::logic_error without a player ("Player not set") or a preset ("PickPresetId not set").
  std::vector<PickPredictionTier> Build() const;

 private:
  PickStrategyFactory _factory;
  std::shared_ptr<const model::Player> _player;
  std::optional<int32_t> _pickPresetId;
  const rules::IAlgorithmSettings& _settings;
};

}  // namespace tolva
