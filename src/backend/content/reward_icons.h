#pragma once
// Reward icons: which picture, by catalogue address, shows a reward, and the tables behind that choice (the
// loot-box pictures downloaded as content, the training plans, the item catalogues, the rules catalogue).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "model/branding.h"
#include "model/config.h"
#include "model/effects.h"
#include "model/items.h"
#include "rules/catalogue.h"

namespace tolva::backend {

using model::Ptr;

/// A downloaded table from loot-box name to picture address.
struct LootboxConfig {
  model::Dict<std::string> lootboxes{};
  /// None for an empty name, "NONE", a missing table or a name the table lacks.
  model::Str GetSpriteAddress(const model::Str& name) const;
  void Describe(Fields& f) { f("lootboxes", lootboxes); }
};

/// The training plans the client knows: name term, rarity, session and the basic plan's number.
class TrainingConstants : public Asset {
 public:
  struct Entry {
    int32_t trainingConfigId = 0;
    std::string nameLoca;
    proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
    std::string trainingSessionType;
    int32_t BasicPlanID = 0;
    void Describe(Fields& f);
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  /// While enabled, the table the reward icons read for trainings.
  void OnEnable() override;
  void OnDisable() override;
  /// The first entry of that id, or null.
  const Entry* DataForTraining(int32_t trainingConfigId) const;
  /// The plan's name term; none for an unknown id.
  std::optional<std::string> NameLocaForTraining(int32_t trainingConfigId) const;

  std::vector<Entry> _entries;
};

/// A reward's icon as a sprite definition. The tables start absent and are replaced whole by their setters.
/// Lookups that cannot be answered throw (std::logic_error and its kin, std::invalid_argument, the string
/// vocabularies' InvalidCast); a loot box whose table has not arrived yet gives a definition without a sprite.
class RewardIconAddressUtil {
 public:
  static Ptr<model::SpriteDefinition> GetSpriteDefinition(const model::Reward& reward, bool large,
                                                          const Ptr<model::Branding>& branding);
  static Ptr<model::SpriteDefinition> GetSpriteDefinitionFromEffectResult(const Ptr<model::EffectResult>& result,
                                                                          bool large,
                                                                          const Ptr<model::Branding>& branding);
  static Ptr<model::SpriteDefinition> GetSpriteDefinitionFromEffect(const model::Effect& effect, bool large,
                                                                    const Ptr<model::Branding>& branding);
  /// The icon of a training plan by its id in the training table.
  static Ptr<model::SpriteDefinition> TrainingIconFor(int32_t trainingId);

  static void SetConfigs(std::shared_ptr<const TrainingConstants> training);
  static void SetVanityCatalog(model::RefArray<model::VanityItem> items);
  static void SetShowcaseCatalog(model::RefArray<model::ShowcaseItem> items);
  static void SetShowcaseLootboxes(Ptr<const LootboxConfig> config);
  static void SetGearLootboxes(Ptr<const LootboxConfig> config);
  static void SetVanityLootboxes(Ptr<const LootboxConfig> config);
  static void SetGameConfigData(Ptr<const model::GameConfigData> data);
  static void SetAlgorithmSettings(std::shared_ptr<const rules::IAlgorithmSettings> settings);

  /// The large currency icon's step (1 to 6) for an amount of hard or soft currency.
  static int CurrencyStep(model::CurrencyEffectSubtype currency, int32_t amount);

 private:
  static Ptr<model::SpriteDefinition> Raw(const model::Str& address);
  static Ptr<model::SpriteDefinition> CurrencyIconFor(const model::Reward& reward, bool large);
  static Ptr<model::SpriteDefinition> TicketIconFor(const model::Reward& reward, bool large);
  static Ptr<model::SpriteDefinition> LootboxIcon(const Ptr<const LootboxConfig>& table, const model::Str& name);
  static Ptr<model::SpriteDefinition> TrainingIconFor(const model::Reward& reward);
  static Ptr<model::SpriteDefinition> ShowcaseIconFor(const model::Reward& reward, bool large);
  static Ptr<model::SpriteDefinition> VanityIconFor(const model::Reward& reward);
  static Ptr<model::SpriteDefinition> BrandingIconFor(const model::Reward& reward,
                                                      const Ptr<model::Branding>& branding);
  static const model::GameConfigData& Config();
  static const rules::IAlgorithmSettings& Rules();
};

}  // namespace tolva::backend
