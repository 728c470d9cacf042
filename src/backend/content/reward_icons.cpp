/*
 * Turns a reward into the sprite definition that shows it, mostly by building a sprite address
 * from the reward's type, subtype and amount. Setters store the catalogues, loot-box tables, game
 * configuration, match rules and training table as they arrive, and the icon lookups read them
 * from that shared state. GetSpriteDefinition is the hub: it picks a helper by effect type, and
 * the effect and effect-result variants convert to a reward first. Missing catalogues and loot-box
 * tables give an empty picture, while training icons throw when data they need is absent, so
 * configuration and rules must be set before those are asked for.
 */
#include "backend/content/reward_icons.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/services/format.h"
#include "model/attributes.h"
#include "model/training_attributes.h"
#include "proto/enum_text.h"

namespace tolva::backend {

using model::EffectType;
using model::Reward;
using model::SpriteDefinition;
using model::TrainingSessionType;

namespace {

/// The tables of the running game: each runtime starts without any and fills them as its content arrives.
struct Tables : RuntimeService {
  // Held without ownership when TrainingConstants registers itself, so it must be cleared before
  // that asset goes away.
  std::shared_ptr<const TrainingConstants> training;
  model::RefArray<model::VanityItem> vanity;
  model::RefArray<model::ShowcaseItem> showcase;
  Ptr<const LootboxConfig> showcaseLootboxes, gearLootboxes, vanityLootboxes;
  Ptr<const model::GameConfigData> config;
  std::shared_ptr<const rules::IAlgorithmSettings> rules;
};
// Every access looks up the current runtime again, so a table set under one runtime is not seen
// under another. The fallback is one static instance shared by all code that runs without a
// runtime.
Tables& T() {
  static Tables outside;  // for code that runs without a runtime
  return Runtime::HasCurrent() ? Runtime::Current().Service<Tables>() : outside;
}

// The enum's value is the index, so the names must stay in the enum's order and a new subtype
// needs its name here at the same position. The names become part of sprite addresses.
const char* CurrencyName(model::CurrencyEffectSubtype c) {
  static const char* names[] = {"None", "VC", "HC", "Fans", "FAME", "BasicTicket"};
  return names[static_cast<int>(c)];
}

int32_t ParseId(const std::string& text) {
  auto v = text::ParseInt(text);
  // The range is checked before the cast because narrowing would otherwise turn a too large number
  // into a different, valid-looking id. 2147483648 throws instead of becoming negative.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) throw std::invalid_argument("not a training or tactic id: " + text);
  return static_cast<int32_t>(*v);
}

/// "ROOKIE" names Rookie: the word in lower case with its first letter in upper case.
proto::Rarity RarityNamed(const std::string& word) {
  std::string name = text::UpperFirst(text::AsciiLower(word));
  // A word that does not start with a letter is refused before the name lookup. The cast to
  // unsigned char is needed because isalpha is undefined for negative char values.
  auto r = name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))
               ? std::nullopt
               : proto::ParseTextName<proto::Rarity>(name);
  if (!r) throw std::invalid_argument("no rarity named " + word);
  return *r;
}

/// The effect of highest chance among those `fits` accepts; the earlier one on a tie.
template <class Fits>
const model::Effect& MostLikely(const model::TrainingConfig& config, Fits fits) {
  // The strict comparison keeps the earlier effect: chances 20, 50, 50 give the second one. The
  // returned reference points into the configuration, which must outlive its use.
  const model::Effect* best = nullptr;
  if (config.effects)
    for (auto& e : *config.effects)
      if (e && fits(*e) && (!best || e->chance > best->chance)) best = e.get();
  if (!best) throw std::logic_error("the training " + std::to_string(config.trainingOptionId) + " has no such effect");
  return *best;
}

// Effect types are compared by address, here and throughout, so a type must be one of EffectType's
// own shared instances to match.
bool IsGainTactic(const model::Effect& e) { return e.GetEffectType() == &EffectType::GAIN_TACTIC; }

std::string Player(proto::Aspect aspect, proto::Rarity rarity) {
  return "TrainingIcons/Atlas[TP_PLAYER_" + proto::TextName(aspect) + "_" + proto::TextName(rarity) + "]";
}
std::string Tactics(proto::Aspect aspect, proto::Rarity rarity) {
  return "TrainingIcons/Atlas[TP_TACTICS_" + proto::TextName(aspect) + "_" + proto::TextName(rarity) + "]";
}

}  // namespace

void TrainingConstants::Entry::Describe(Fields& f) {
  f("trainingConfigId", trainingConfigId)("nameLoca", nameLoca)("rarity", rarity);
  f("trainingSessionType", trainingSessionType)("BasicPlanID", BasicPlanID);
}

// The first entry with the id wins if there are duplicates. The pointer leads into the table's own
// entries and is valid only as long as they stay unchanged; null means the id is unknown.
const TrainingConstants::Entry* TrainingConstants::DataForTraining(int32_t trainingConfigId) const {
  for (auto& e : _entries)
    if (e.trainingConfigId == trainingConfigId) return &e;
  return nullptr;
}

std::optional<std::string> TrainingConstants::NameLocaForTraining(int32_t trainingConfigId) const {
  const Entry* e = DataForTraining(trainingConfigId);
  return e ? std::optional<std::string>(e->nameLoca) : std::nullopt;
}

// An absent or empty name, the word "NONE", a missing map and an unknown name all give no address,
// so callers need not tell them apart.
model::Str LootboxConfig::GetSpriteAddress(const model::Str& name) const {
  if (!name || name->empty() || *name == "NONE" || !lootboxes) return std::nullopt;
  auto it = lootboxes->find(*name);
  return it == lootboxes->end() ? std::nullopt : model::Str(it->second);
}

// The shared pointer is built from an empty owner, so it points at this table but keeps nothing
// alive. OnDisable therefore has to take it back.
void TrainingConstants::OnEnable() {
  // The asset store owns the table; the icons hold it without owning it.
  RewardIconAddressUtil::SetConfigs(std::shared_ptr<const TrainingConstants>(std::shared_ptr<void>(), this));
}
void TrainingConstants::OnDisable() {
  // Cleared only while this table is still the registered one; if another was enabled in the
  // meantime, that one stays in use.
  if (T().training.get() == this) RewardIconAddressUtil::SetConfigs(nullptr);
}

void RewardIconAddressUtil::SetConfigs(std::shared_ptr<const TrainingConstants> training) {
  T().training = std::move(training);
}
void RewardIconAddressUtil::SetVanityCatalog(model::RefArray<model::VanityItem> items) {
  T().vanity = std::move(items);
}
void RewardIconAddressUtil::SetShowcaseCatalog(model::RefArray<model::ShowcaseItem> items) {
  T().showcase = std::move(items);
}
void RewardIconAddressUtil::SetShowcaseLootboxes(Ptr<const LootboxConfig> c) { T().showcaseLootboxes = std::move(c); }
void RewardIconAddressUtil::SetGearLootboxes(Ptr<const LootboxConfig> c) { T().gearLootboxes = std::move(c); }
void RewardIconAddressUtil::SetVanityLootboxes(Ptr<const LootboxConfig> c) { T().vanityLootboxes = std::move(c); }
void RewardIconAddressUtil::SetGameConfigData(Ptr<const model::GameConfigData> d) { T().config = std::move(d); }
void RewardIconAddressUtil::SetAlgorithmSettings(std::shared_ptr<const rules::IAlgorithmSettings> s) {
  T().rules = std::move(s);
}

// A null result means no icon for this reward, either because the type is not handled here or
// because a helper found nothing. `branding` matters only to the four club-look types, and `large`
// only to currencies, tickets and showcase items.
Ptr<SpriteDefinition> RewardIconAddressUtil::GetSpriteDefinition(const Reward& reward, bool large,
                                                                 const Ptr<model::Branding>& branding) {
  const EffectType* type = reward.rewardItem;
  if (type == &EffectType::CURRENCY) return CurrencyIconFor(reward, large);
  if (type == &EffectType::TICKET) return TicketIconFor(reward, large);
  if (type == &EffectType::RANDOM_GEAR) return LootboxIcon(T().gearLootboxes, reward.subType);
  if (type == &EffectType::RANDOM_PLAYER_VANITY) return LootboxIcon(T().vanityLootboxes, reward.subType);
  if (type == &EffectType::RANDOM_SHOWCASE_ITEM) return LootboxIcon(T().showcaseLootboxes, reward.subType);
  if (type == &EffectType::CREATE_TRAINING) return TrainingIconFor(reward);
  if (type == &EffectType::CONDITION) return Raw("TrainingIcon/TP_RECREATION_1");
  if (type == &EffectType::TEAMPLAY) return Raw("CurrencyIcon/TEAMPLAY");
  if (type == &EffectType::SHOWCASE_ITEM) return ShowcaseIconFor(reward, large);
  if (type == &EffectType::VANITY_ITEM) return VanityIconFor(reward);
  if (type == &EffectType::COLORS || type == &EffectType::EMBLEMS || type == &EffectType::JERSEY_BASE ||
      type == &EffectType::JERSEY_PATTERN)
    return BrandingIconFor(reward, branding);
  return nullptr;
}

Ptr<SpriteDefinition> RewardIconAddressUtil::GetSpriteDefinitionFromEffectResult(const Ptr<model::EffectResult>& result,
                                                                                 bool large,
                                                                                 const Ptr<model::Branding>& branding) {
  // An effect result that yields no reward gives a null icon.
  auto reward = Reward::FromEffectResult(result);
  return reward ? GetSpriteDefinition(*reward, large, branding) : nullptr;
}

Ptr<SpriteDefinition> RewardIconAddressUtil::GetSpriteDefinitionFromEffect(const model::Effect& effect, bool large,
                                                                           const Ptr<model::Branding>& branding) {
  return GetSpriteDefinition(*Reward::FromEffect(effect), large, branding);
}

// An absent address is passed on as it is, giving a definition without a picture rather than a
// null pointer. LootboxIcon relies on this.
Ptr<SpriteDefinition> RewardIconAddressUtil::Raw(const model::Str& address) {
  return SpriteDefinition::Make(address, std::nullopt, std::nullopt, std::nullopt, model::ImageType::RAW_IMAGE);
}

// Picks a picture from 1 to 6 by counting the bounds the amount has reached; a bound itself
// belongs to the higher step. For HC, 39 gives 1, 40 gives 2, 455 gives 5 and 1430 or more gives
// 6. Any currency other than HC is measured against the VC bounds.
int RewardIconAddressUtil::CurrencyStep(model::CurrencyEffectSubtype currency, int32_t amount) {
  static const int32_t hc[] = {40, 85, 175, 455, 1430};
  static const int32_t vc[] = {1000, 5000, 10000, 50000, 100000};
  const int32_t* bounds = currency == model::CurrencyEffectSubtype::HC ? hc : vc;
  int step = 1;
  for (int i = 0; i < 5 && amount >= bounds[i]; ++i) ++step;
  return step;
}

Ptr<SpriteDefinition> RewardIconAddressUtil::CurrencyIconFor(const Reward& reward, bool large) {
  auto currency = model::CurrencyEffectSubtypeExtensions::ToCurrencyEffectSubtype(reward.subType);
  std::string name = CurrencyName(currency);
  if (!large) return Raw("Icons/Atlas[Ico_CURRENCY_" + name + "]");
  // Only these two have pictures by amount: a large HC reward of 175 becomes
  // "CurrencyIcon/CURRENCY_HC_4". The small icon ignores the amount.
  if (currency == model::CurrencyEffectSubtype::HC || currency == model::CurrencyEffectSubtype::VC)
    return Raw("CurrencyIcon/CURRENCY_" + name + "_" + std::to_string(CurrencyStep(currency, reward.amount)));
  return Raw("CurrencyIcon/CURRENCY_" + name);
}

Ptr<SpriteDefinition> RewardIconAddressUtil::TicketIconFor(const Reward& reward, bool large) {
  std::string name = CurrencyName(model::CurrencyEffectSubtypeExtensions::ToCurrencyEffectSubtype(reward.subType));
  return Raw(large ? "CurrencyIcon/TICKET_" + name : "Icons/Atlas[Ico_TICKET_" + name + "]");
}

Ptr<SpriteDefinition> RewardIconAddressUtil::LootboxIcon(const Ptr<const LootboxConfig>& table,
                                                         const model::Str& name) {
  // Before its table arrives (or after its download failed) a loot box draws nothing rather than failing.
  return Raw(table ? table->GetSpriteAddress(name) : std::nullopt);
}

Ptr<SpriteDefinition> RewardIconAddressUtil::ShowcaseIconFor(const Reward& reward, bool large) {
  if (!T().showcase) {
    log::Error("No Showcase Catalog found");
    return nullptr;
  }
  // The first item whose template id equals the reward's subtype decides, and an unknown id gives
  // null without a log entry.
  for (auto& item : *T().showcase)
    if (item && item->templateId == reward.subType) return large ? item->Image() : item->icon;
  return nullptr;
}

Ptr<SpriteDefinition> RewardIconAddressUtil::VanityIconFor(const Reward& reward) {
  if (!T().vanity) {
    log::Error("No Vanity Catalog found");
    return nullptr;
  }
  for (auto& item : *T().vanity)
    if (item && item->templateId == reward.subType) return item->icon ? item->GetIcon() : nullptr;
  return nullptr;
}

Ptr<SpriteDefinition> RewardIconAddressUtil::BrandingIconFor(const Reward& reward,
                                                             const Ptr<model::Branding>& branding) {
  if (!branding) throw std::logic_error("a branding reward needs the club's branding");
  // The reward is tried on in a copy, so that drawing the icon does not change the club's real
  // branding. The other parts keep the club's current look.
  Ptr<model::Branding> copy = branding->Clone();
  const EffectType* type = reward.rewardItem;
  if (type == &EffectType::COLORS) {
    copy->colorA = reward.subType;
    return copy->ColorSpriteDefinition(true);
  }
  if (type == &EffectType::EMBLEMS) {
    copy->emblem = reward.subType;
    return copy->EmblemSpriteDefinition();
  }
  if (type == &EffectType::JERSEY_BASE) {
    copy->jerseyBaseColor = reward.subType;
    return copy->JerseyColorSpriteDefinition();
  }
  // GetSpriteDefinition sends just four types here, so what remains is the jersey pattern. A
  // further branding type needs its own branch above.
  copy->jerseyPattern = reward.subType;
  return copy->JerseyPatternIconSpriteDefinition();
}

// Called only on the paths that need it, so icons that can do without the configuration still work
// before it arrives. Rules() does the same for the match rules.
const model::GameConfigData& RewardIconAddressUtil::Config() {
  if (!T().config) throw std::logic_error("training icons need the game configuration");
  return *T().config;
}

const rules::IAlgorithmSettings& RewardIconAddressUtil::Rules() {
  if (!T().rules) throw std::logic_error("tactic training icons need the match rules catalogue");
  return *T().rules;
}

Ptr<SpriteDefinition> RewardIconAddressUtil::TrainingIconFor(const Reward& reward) {
  if (!reward.subType) throw std::logic_error("a training reward without a subtype");
  const std::string& subType = *reward.subType;
  // A subtype without an underscore is a numeric training id and goes to the other overload.
  // Otherwise the first word is the session and the second the rarity; anything after a second
  // underscore is left out of both.
  size_t cut = subType.find('_');
  if (cut == std::string::npos) return TrainingIconFor(ParseId(subType));
  const TrainingSessionType* session = TrainingSessionType::FromString(subType.substr(0, cut));
  if (!session) throw std::logic_error("a training reward without a session: " + subType);
  size_t end = subType.find('_', cut + 1);
  // For "TACTICS_ROOKIE_3" the underscores are at 7 and 14, so 14 - 7 - 1 = 6 characters from
  // position 8 give "ROOKIE". Without a second underscore the rest of the text is taken. A bad
  // rarity throws here, even for sessions that draw no icon below.
  proto::Rarity rarity = RarityNamed(subType.substr(cut + 1, end == std::string::npos ? end : end - cut - 1));
  if (session == &TrainingSessionType::MECHANICS || session == &TrainingSessionType::PERSONALITY) {
    std::optional<model::PlayerAttributeType> first;
    // Returning false asks the iteration to stop, so the first trained attribute picks the aspect;
    // without that, a later one would overwrite it.
    model::IterTrainingAttributes(reward, Config(), [&](model::PlayerAttributeType a) {
      first = a;
      return false;
    });
    if (!first) throw std::out_of_range("the training " + subType + " trains no attribute");
    return Raw(Player(model::PlayerAttributeExtensions::ToAspect(*first), rarity));
  }
  if (session == &TrainingSessionType::TACTICS) {
    // The whole subtype has to match the configuration's type, not just its session word. The
    // first match is kept.
    const model::TrainingConfig* config = nullptr;
    if (Config().trainings)
      for (auto& c : *Config().trainings)
        if (c && c->trainingType == subType && !config) config = c.get();
    if (!config) throw std::logic_error("no training configuration of type " + subType);
    // Takes the first tactic-gaining effect whatever its chance, unlike the lookup by id, which
    // takes the likeliest.
    const model::Effect* gain = nullptr;
    if (config->effects)
      for (auto& e : *config->effects)
        if (e && IsGainTactic(*e) && !gain) gain = e.get();
    if (!gain) throw std::logic_error("the training " + subType + " gains no tactic");
    int32_t tacticId = ParseId(gain->subType.value_or(""));
    for (auto& tactic : Rules().AllTacticConfigs())
      if (tactic.id == tacticId) return Raw(Tactics(tactic.boostAspect, rarity));
    throw std::logic_error("no tactic " + std::to_string(tacticId));
  }
  return nullptr;
}

Ptr<SpriteDefinition> RewardIconAddressUtil::TrainingIconFor(int32_t trainingId) {
  const TrainingConstants::Entry* entry = T().training ? T().training->DataForTraining(trainingId) : nullptr;
  if (!entry) throw std::logic_error("no training plan " + std::to_string(trainingId));
  const std::string& session = entry->trainingSessionType;
  std::string rarity = proto::TextName(entry->rarity);
  bool player = session == "MECHANICS" || session == "PERSONALITY";
  // Basic plans are settled first, from the table entry alone, so they need neither configuration
  // nor rules. A "MECHANICS" entry with plan 2 gets an address ending in "_2]". Basic recreation
  // has its own picture outside the atlas.
  if (entry->rarity == proto::RARITY_BASIC) {
    std::string plan = std::to_string(entry->BasicPlanID);
    if (session == "RECREATION") return Raw("TrainingIcon/TP_" + session + "_" + rarity + "_" + plan);
    if (player) return Raw("TrainingIcons/Atlas[TP_PLAYER_" + rarity + "_" + plan + "]");
    return Raw("TrainingIcons/Atlas[TP_" + session + "_" + rarity + "_" + plan + "]");
  }
  // Sessions that train neither players nor tactics are told apart by rarity only, so they too
  // return before the configuration is needed.
  if (!player && session != "TACTICS") return Raw("TrainingIcons/Atlas[TP_" + session + "_" + rarity + "]");
  const model::TrainingConfig* config = nullptr;
  if (Config().trainings)
    for (auto& c : *Config().trainings)
      if (c && c->trainingOptionId == entry->trainingConfigId && !config) config = c.get();
  if (!config) throw std::logic_error("no training configuration " + std::to_string(entry->trainingConfigId));
  if (player) {
    // Every effect is accepted, so the training's likeliest effect decides which attribute, and
    // through it which aspect, the icon shows.
    const model::Effect& e = MostLikely(*config, [](const model::Effect&) { return true; });
    auto attribute = e.subType ? model::PlayerAttributeExtensions::Parse(*e.subType) : std::nullopt;
    if (!attribute) throw std::invalid_argument("no attribute named " + e.subType.value_or(""));
    return Raw(Player(model::PlayerAttributeExtensions::ToAspect(*attribute), entry->rarity));
  }
  const model::Effect& e = MostLikely(*config, IsGainTactic);
  return Raw(Tactics(Rules().GetTacticConfig(ParseId(e.subType.value_or(""))).boostAspect, entry->rarity));
}

TOLVA_ASSET(TrainingConstants);

}  // namespace tolva::backend
