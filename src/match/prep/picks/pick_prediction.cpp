/*
 * Sorts the catalogue into tiers for one player and one pick preset. The builder collects both
 * inputs, the factory turns the preset id into a strategy, and the strategy gives each champion a
 * tier number that serves directly as an index into the result. Tier numbers and tier descriptions
 * therefore have to stay in step within a strategy: its tier count, its ranking and its
 * description switch change together.
 */
#include "match/prep/picks/pick_prediction.h"

#include <stdexcept>

namespace tolva {

namespace {
const char* const kTierPrefix = "Popup/Picks/PickPredictionTier/";

std::string PhaseName(proto::MetaPhase phase) {
  switch (phase) {
    case proto::META_PHASE_EARLY: return "Early";
    case proto::META_PHASE_MID: return "Mid";
    case proto::META_PHASE_LATE: return "Late";
    // A phase without a name adds nothing to the key, so the tier term is then built without a
    // phase part.
    default: return "";
  }
}
}  // namespace

std::string IPickStrategy::NameLoca() const { return "Object/PickPreset/" + std::to_string(PickPresetId()) + "/Name"; }
std::string IPickStrategy::ShortDescriptionLoca() const {
  return "Object/PickPreset/" + std::to_string(PickPresetId()) + "/Desc";
}
std::string IPickStrategy::LongDescriptionLoca() const {
  return "Object/PickPreset/" + std::to_string(PickPresetId()) + "/Desc/Long";
}
// The zero is fixed text, not padding: id 3 gives "Ico_Picks_03", while 10 would give
// "Ico_Picks_010".
std::string IPickStrategy::IconAddress() const { return "Ico_Picks_0" + std::to_string(PickPresetId()); }

std::string PowerSpikePickStrategy::TierDescriptionLoca(int tier) const {
  const std::string phase = PhaseName(focus_);
  switch (tier) {
    case 0: return kTierPrefix + phase + "Comfort";
    case 1: return std::string(kTierPrefix) + "AnyComfort";
    case 2: return kTierPrefix + phase + "Class";
    case 3: return std::string(kTierPrefix) + "AnyClass";
    case 4: return kTierPrefix + std::string("Any") + phase;
    case 5: return std::string(kTierPrefix) + "AnyPossible";
    default: throw std::invalid_argument(std::to_string(tier));
  }
}

int PowerSpikePickStrategy::GetTier(const rules::Champion& champion, const model::Player& player) const {
  // A champion without a power spike is never on focus, whatever the focus.
  bool onFocus = champion.powerSpike != proto::META_PHASE_UNSPECIFIED && champion.powerSpike == focus_;
  // The champion itself is tested before its class, so a player proficient with both lands in
  // group 0.
  int group = player.IsProficientWithChampion(champion.id)           ? 0
              : player.IsProficientWithClass(champion.championClass) ? 1
                                                                     : 2;
  // Each group takes two neighbouring tiers, on focus first: a class champion (group 1) off focus
  // gets 1 * 2 + 1 = 3, "AnyClass".
  return group * 2 + (onFocus ? 0 : 1);
}

std::string SimplePickStrategy::TierDescriptionLoca(int tier) const {
  switch (tier) {
    case 0: return std::string(kTierPrefix) + "Comfort";
    case 1: return std::string(kTierPrefix) + "Class";
    case 2: return std::string(kTierPrefix) + "Other";
    default: throw std::invalid_argument(std::to_string(tier));
  }
}

int SimplePickStrategy::GetTier(const rules::Champion& champion, const model::Player& player) const {
  if (player.IsProficientWithChampion(champion.id)) return 0;
  return player.IsProficientWithClass(champion.championClass) ? 1 : 2;
}

std::unique_ptr<IPickStrategy> PickStrategyFactory::CreatePickStrategy(int32_t pickPresetId) const {
  switch (pickPresetId) {
    case 1: return std::make_unique<PowerSpikePickStrategy>(1, proto::META_PHASE_EARLY);
    case 2: return std::make_unique<PowerSpikePickStrategy>(2, proto::META_PHASE_MID);
    case 3: return std::make_unique<PowerSpikePickStrategy>(3, proto::META_PHASE_LATE);
    case 4:
    // Both presets rank alike; the id passed on only changes the preset's texts and icon.
    case 5: return std::make_unique<SimplePickStrategy>(pickPresetId);
    default: throw std::invalid_argument(std::to_string(pickPresetId));
  }
}

PickPredictionBuilder& PickPredictionBuilder::WithPickPreset(int32_t pickPresetId) {
  _pickPresetId = pickPresetId;
  return *this;
}

PickPredictionBuilder& PickPredictionBuilder::WithPlayer(std::shared_ptr<const model::Player> player) {
  _player = std::move(player);
  return *this;
}

std::vector<PickPredictionTier> PickPredictionBuilder::Build() const {
  if (!_player) throw std::logic_error("Player not set");
  if (!_pickPresetId) throw std::logic_error("PickPresetId not set");
  auto strategy = _factory.CreatePickStrategy(*_pickPresetId);
  // Sized up front, so that tiers without champions still appear and every number from GetTier, 0
  // to 5 or 0 to 2, has its slot.
  std::vector<PickPredictionTier> tiers(strategy->NumTiers());
  for (const auto& champion : _settings.AllChampions())
    tiers[strategy->GetTier(champion, *_player)].Champions.push_back(champion.id);
  // The index is the priority; it also has to be a tier the strategy can describe, or the whole
  // build throws.
  for (int i = 0; i < static_cast<int>(tiers.size()); ++i) {
    tiers[i].Priority = i;
    tiers[i].DescriptionLoca = strategy->TierDescriptionLoca(i);
  }
  return tiers;
}

}  // namespace tolva
