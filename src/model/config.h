/*
 * Records of the game configuration, with `GameConfigData` as the root that holds the lists and
 * searches them. Each record ties its members to document keys in `Describe`; a member missing
 * from that chain is not passed on. Kinds held as strings are turned into typed values by getters
 * at each call, so the raw text stays as it was given. Lists and nested records are pointers that
 * may be null, and the difference between null and empty matters to some methods. Ids link the
 * records to each other and also form the keys of translated texts.
 */
#pragma once
// The backend's game configuration: champions, tactics, player templates, stances, trainings, tuning values,
// pick strategies, league rewards, the login calendar and the branding catalogue.
#include "model/attributes.h"
#include "model/items.h"
#include "model/progress.h"

namespace tolva::model {

// Class, power spike and id are what `GetAllChampionsByClass` works with: the first filters, the
// other two order the result.
struct ChampionConfig {
  int32_t championId = 0;
  Str name{};
  Str flavorDescription{};
  Str tacticalDescription{};
  Str picture{};
  float jungleStartPosition = 0;
  float perceptionModifier = 0;
  float positioningModifier = 0;
  float precisionModifier = 0;
  float survivalModifier = 0;
  bool needsUnlock = false;
  proto::ChampionClass championClass = proto::CHAMPION_CLASS_UNSPECIFIED;
  // A champion left at the unspecified value is sorted after those with an early, middle or late
  // spike.
  proto::MetaPhase powerSpike = proto::META_PHASE_UNSPECIFIED;
  void Describe(Fields& f) {
    f("championId", championId)("name", name)("flavorDescription", flavorDescription)(
        "tacticalDescription", tacticalDescription)("picture", picture)("jungleStartPosition", jungleStartPosition)(
        "perceptionModifier", perceptionModifier)("positioningModifier", positioningModifier)(
        "precisionModifier", precisionModifier)("survivalModifier", survivalModifier)("needsUnlock", needsUnlock)(
        "championClass", championClass)("powerSpike", powerSpike);
  }
};

struct TacticConfig {
  float initiative = 0;
  // Starts as an empty string, not as absent. `GetTestStat` fails for either unless a known
  // attribute name has been set.
  Str testStat = std::string();
  int32_t reactionThreshold = 0;
  Str picture{};
  Str forceVictoryType = std::string();
  float laningBonus = 0;
  float pushBonus = 0;
  float defenceBonus = 0;
  float gankBonus = 0;
  float teamFightBonus = 0;
  float objectiveBonus = 0;
  // The two dictionaries start empty and not null, so a fresh record can be searched without a
  // null test. Each record gets maps of its own.
  Dict<int32_t> matchups = std::make_shared<std::map<std::string, int32_t>>();
  Dict<int32_t> bonusMap = std::make_shared<std::map<std::string, int32_t>>();
  int32_t tacticId = 0;
  Str name = std::string();
  Str nameLoca{};
  Str icon = std::string();
  // Unlike `phases`, this list starts as null, and the two states differ: `IsStrongAgainst` throws
  // on null but returns false for an empty list. Test for null first where a tactic may come
  // without the list.
  Array<int32_t> strongAgainst{};
  // Not consulted by `IsStrongAgainst`: a tactic listed here does not change that answer.
  Array<int32_t> weakAgainst{};
  // Starts as an empty list, which makes `IsValidPhase` false for every phase until some are set.
  Array<std::string> phases = std::make_shared<std::vector<std::string>>();
  /// The attribute the tactic tests; throws std::invalid_argument for a name that is none.
  PlayerAttributeType GetTestStat() const;
  const ForceVictoryType* GetForceVictoryType() const { return ForceVictoryType::FromString(forceVictoryType); }
  // Gives the raw `name`, untranslated, as a reference into this record; do not keep it longer
  // than the record. For text to show, `GetLocalizedName` goes through the translations.
  const Str& GetName() const { return name; }
  std::string GetLocalizedName() const;
  std::string GetLocalizedDescription() const;
  // Keeps the order and any repeats of `phases`, and builds a new vector on each call.
  // `IsValidPhase` calls it too, so in a loop it is cheaper to fetch the phases once.
  std::vector<const MatchPhase*> GetMatchPhases() const;
  bool IsValidPhase(const MatchPhase* phase) const;
  /// Throws std::logic_error when the tactic has no list of tactics it is strong against.
  bool IsStrongAgainst(const TacticConfig& opponentTactic) const;
  // The calls are chained, each taking a key and the member it belongs to. The key is a plain
  // string, so renaming a member does not rename its key, and changing a key changes the document
  // format.
  void Describe(Fields& f) {
    f("initiative", initiative)("testStat", testStat)("reactionThreshold", reactionThreshold)("picture", picture)(
        "forceVictoryType", forceVictoryType)("laningBonus", laningBonus)("pushBonus", pushBonus)(
        "defenceBonus", defenceBonus)("gankBonus", gankBonus)("teamFightBonus", teamFightBonus)(
        "objectiveBonus", objectiveBonus)("matchups", matchups)("bonusMap", bonusMap)("tacticId", tacticId)(
        "name", name)("nameLoca", nameLoca)("icon", icon)("strongAgainst", strongAgainst)("weakAgainst", weakAgainst)(
        "phases", phases);
  }
};

// Differs in shape from `TacticConfig`: one phase as an enum value and a list of attribute names,
// where the other has a list of phase names and a single attribute name.
struct TacticConfigV3 {
  int32_t tacticId = 0;
  proto::MetaPhase phase = proto::META_PHASE_UNSPECIFIED;
  Array<std::string> testStats{};
  void Describe(Fields& f) { f("tacticId", tacticId)("phase", phase)("testStats", testStats); }
};

// A pair of bounds that the type neither orders nor checks. Whether `maxValue` itself belongs to
// the range is up to the code that reads it.
struct IntRange {
  int32_t minValue = 0;
  int32_t maxValue = 0;
  void Describe(Fields& f) { f("minValue", minValue)("maxValue", maxValue); }
};

/// A player template.
struct PlayerConfig {
  int32_t playerTemplateId = 0;
  bool isStarPlayer = false;
  Str starPlayerName{};
  Str starPlayerNationality{};
  Ptr<ProfilePictureSetup> starPlayerProfilePicture{};
  // This and the other ranges are pointers: null means that the template gives no range, which is
  // not the same as a range of 0 to 0.
  Ptr<IntRange> startAttributePotentialRange{};
  Ptr<IntRange> maxAttributePotentialRange{};
  Ptr<IntRange> attributePerceptionRange{};
  Ptr<IntRange> attributePositioningRange{};
  Ptr<IntRange> attributePrecisionRange{};
  Ptr<IntRange> attributeSurvivalRange{};
  Ptr<IntRange> attributeAggressionRange{};
  Ptr<IntRange> attributeDisciplineRange{};
  Ptr<IntRange> attributeKnowledgeRange{};
  Ptr<IntRange> attributeLeadershipRange{};
  Ptr<IntRange> numberOfProficienciesRange{};
  Ptr<IntRange> monthSalaryRange{};
  Ptr<IntRange> priceOnPlayerMarket{};
  proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
  Array<std::string> characterPerkOptions{};
  // One entry for each string of `characterPerkOptions`, in the same order; an absent list gives
  // an empty vector.
  std::vector<const CharacterPerk*> GetCharacterPerkOptions() const;
  void Describe(Fields& f) {
    f("playerTemplateId", playerTemplateId)("isStarPlayer", isStarPlayer)("starPlayerName", starPlayerName)(
        "starPlayerNationality", starPlayerNationality)("starPlayerProfilePicture", starPlayerProfilePicture)(
        "startAttributePotentialRange", startAttributePotentialRange)(
        "maxAttributePotentialRange", maxAttributePotentialRange)("attributePerceptionRange", attributePerceptionRange)(
        "attributePositioningRange", attributePositioningRange)("attributePrecisionRange", attributePrecisionRange)(
        "attributeSurvivalRange", attributeSurvivalRange)("attributeAggressionRange", attributeAggressionRange)(
        "attributeDisciplineRange", attributeDisciplineRange)("attributeKnowledgeRange", attributeKnowledgeRange)(
        "attributeLeadershipRange", attributeLeadershipRange)("numberOfProficienciesRange", numberOfProficienciesRange)(
        "monthSalaryRange", monthSalaryRange)("priceOnPlayerMarket", priceOnPlayerMarket)("rarity", rarity)(
        "characterPerkOptions", characterPerkOptions);
  }
};

// Base of `StanceConfig` and also the element type of `GameConfigData::stances`. The virtual
// destructor and `Describe` let a derived stance be destroyed and described through a pointer to
// this type.
struct BaseStanceConfig {
  int32_t stanceId = 0;
  Str name{};
  Str icon{};
  int32_t requiredTacticTrainingLevel = 0;
  Str normalIcon{};
  Str normalBehavior{};
  Str focusBehavior{};
  Str focusIcon{};
  virtual ~BaseStanceConfig() = default;
  // Returns the typed stance and not the text, unlike `TacticConfig::GetName`, which returns the
  // stored string.
  const RoleStanceType* GetName() const { return RoleStanceType::FromString(name); }
  virtual void Describe(Fields& f) {
    f("stanceId", stanceId)("name", name)("icon", icon)("requiredTacticTrainingLevel", requiredTacticTrainingLevel)(
        "normalIcon", normalIcon)("normalBehavior", normalBehavior)("focusBehavior", focusBehavior)("focusIcon",
                                                                                                    focusIcon);
  }
};

/// The JSON keys `disengangeBonus` and `stringpublic` are the backend's as they stand.
struct StanceConfig : BaseStanceConfig {
  // Held as a pointer to the typed value itself, where most kinds in these records are strings
  // with a getter. It is null until set, so test it before use; the record does not delete it.
  const ProgressType* startPosition = nullptr;
  Str startPositionParameter{};
  Str involvedPosition_1{};
  Str involvedPosition_2{};
  // Refers to another stance by number. Nothing here checks that a stance with that id exists.
  int32_t followUpStanceId = 0;
  float pushValue = 0;
  float jungleValue = 0;
  float farmingBonus = 0;
  float harassBonus = 0;
  float supportBonus = 0;
  float escapeBonus = 0;
  float burstBonus = 0;
  float initiateBonus = 0;
  float disengangeBonus = 0;
  float flankBonus = 0;
  float targetBonus = 0;
  int32_t stringpublic = 0;
  void Describe(Fields& f) override {
    // Puts the shared keys ahead of the stance's own. The override hides the base version, so
    // without this call the id, name, icons and behaviours would go missing.
    BaseStanceConfig::Describe(f);
    f("startPosition", startPosition)("startPositionParameter", startPositionParameter)(
        "involvedPosition_1", involvedPosition_1)("involvedPosition_2", involvedPosition_2)(
        "followUpStanceId", followUpStanceId)("pushValue", pushValue)("jungleValue", jungleValue)(
        "farmingBonus", farmingBonus)("harassBonus", harassBonus)("supportBonus", supportBonus)(
        "escapeBonus", escapeBonus)("burstBonus", burstBonus)("initiateBonus", initiateBonus)(
        "disengangeBonus", disengangeBonus)("flankBonus", flankBonus)("targetBonus", targetBonus)("stringpublic",
                                                                                                  stringpublic);
  }
};

// Three separate strings in place of a list, each with its own getter, so code that wants all
// options has to ask three times.
struct RoleStanceOptionOLD {
  Str stanceOption1{};
  Str stanceOption2{};
  Str stanceOption3{};
  int32_t requiredTacticTrainingLevel = 0;
  const RoleStanceType* GetStanceOption1() const { return RoleStanceType::FromString(stanceOption1); }
  const RoleStanceType* GetStanceOption2() const { return RoleStanceType::FromString(stanceOption2); }
  const RoleStanceType* GetStanceOption3() const { return RoleStanceType::FromString(stanceOption3); }
  void Describe(Fields& f) {
    f("stanceOption1", stanceOption1)("stanceOption2", stanceOption2)("stanceOption3", stanceOption3)(
        "requiredTacticTrainingLevel", requiredTacticTrainingLevel);
  }
};

struct StrategicPerk {
  Str perkType{};
  int32_t level = 0;
  const StrategicPerkType* GetPerkType() const { return StrategicPerkType::FromString(perkType); }
  void Describe(Fields& f) { f("perkType", perkType)("level", level); }
};

struct TrainingConfig {
  Str boostType{};
  int32_t trainingOptionId = 0;
  Str name{};
  Str nameLoca{};
  // The first choice for the description. When it is absent, empty or without a translation, the
  // text is taken from a key built from `sessionType` and `trainingOptionId`.
  Str descriptionLoca{};
  Str picture{};
  int32_t playersNeeded = 0;
  // A pointer, so a training may come without a cost; test for null before reading it.
  Ptr<Effect> cost{};
  int32_t duration = 0;
  RefArray<Effect> effects{};
  RefArray<Effect> bonusEffects{};
  // Serves two purposes: it is looked up as a type, and, in lower case with a capital first
  // letter, it is part of the translation keys. A new value therefore needs texts under its own
  // path.
  Str sessionType{};
  Str trainingType{};
  Str unlockCondition{};
  // Starts at -1 and not 0, so an untouched value can be told from a count of zero.
  int32_t usesLeft = -1;
  const TrainingBoostType* GetTrainingBoostType() const { return TrainingBoostType::FromString(boostType); }
  const TrainingSessionType* GetTrainingSessionType() const { return TrainingSessionType::FromString(sessionType); }
  const UnlockConditionType* GetUnlockConditionType() const { return UnlockConditionType::FromString(unlockCondition); }
  std::string GetLocalizedName() const;
  std::string GetLocalizedDescription() const;
  void Describe(Fields& f) {
    f("boostType", boostType)("trainingOptionId", trainingOptionId)("name", name)("nameLoca", nameLoca)(
        "descriptionLoca", descriptionLoca)("picture", picture)("playersNeeded", playersNeeded)("cost", cost)(
        "duration", duration)("effects", effects)("bonusEffects", bonusEffects)("sessionType", sessionType)(
        "trainingType", trainingType)("unlockCondition", unlockCondition)("usesLeft", usesLeft);
  }
};

struct PickPresetPick {
  Str role{};
  // On the first pick of a preset the unspecified value makes the whole preset count as free.
  proto::MetaPhase focus = proto::META_PHASE_UNSPECIFIED;
  proto::ChampionClass championClass = proto::CHAMPION_CLASS_UNSPECIFIED;
  void Describe(Fields& f) { f("role", role)("focus", focus)("championClass", championClass); }
};

/// A pick strategy.
struct PickPresetConfig {
  int32_t presetId = 0;
  Str name{};
  Str nameLoca{};
  Str picture{};
  Str description{};
  Str descriptionLoca{};
  // Order matters, since the first pick decides `IsFreePowerSpike` and is the one the others are
  // compared with. `IsFreePowerSpike` and `GetPowerSpikePhases` throw when the list is null or
  // empty or its first entry is null.
  RefArray<PickPresetPick> picks{};
  std::string GetLocalizedName() const;
  std::string GetLocalizedDesc() const;
  std::string GetLocalizedDescLong() const;
  /// The first pick has no focus. Throws std::logic_error for a preset without picks.
  bool IsFreePowerSpike() const;
  // False without picks. It is also true when all picks lack a focus, so ask `IsFreePowerSpike`
  // first to tell that case apart, as `GetPowerSpikePhases` does.
  bool IsSamePowerSpike() const;
  /// None when free; the one focus when all agree; otherwise Early, Mid and Late.
  std::vector<proto::MetaPhase> GetPowerSpikePhases() const;
  void Describe(Fields& f) {
    f("presetId", presetId)("name", name)("nameLoca", nameLoca)("picture", picture)("description", description)(
        "descriptionLoca", descriptionLoca)("picks", picks);
  }
};

// One entry of the branding catalogue, used for all four kinds. The entry does not say which kind
// it is; that follows only from the list that holds it, so keep the kind at hand when passing an
// entry on.
struct EmblemConfig {
  Str id{};
  int32_t uiPosition = 0;
  // What the number means depends on `unlockState`: the price rule takes it as an amount of hard
  // currency just for entries bought that way, and prices other entries at zero.
  int32_t unlockValue = 0;
  proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
  Str unlockState{};
  const UnlockState* GetUnlockState() const { return UnlockState::FromString(unlockState); }
  void Describe(Fields& f) {
    f("id", id)("uiPosition", uiPosition)("unlockValue", unlockValue)("rarity", rarity)("unlockState", unlockState);
  }
};

// Each list may be null by itself. There is a single colour list, which `GetBrandingConfigById`
// searches for the kind `COLOR_AB`, so colours A and B share their entries.
struct EmblemParentConfig {
  RefArray<EmblemConfig> emblems{};
  RefArray<EmblemConfig> colors{};
  RefArray<EmblemConfig> jerseyBaseColors{};
  RefArray<EmblemConfig> jerseyPatterns{};
  void Describe(Fields& f) {
    f("emblems", emblems)("colors", colors)("jerseyBaseColors", jerseyBaseColors)("jerseyPatterns", jerseyPatterns);
  }
};

struct ConfigGlobals {
  int32_t tacticMaxLevel = 0;
  int32_t tacticBoostMaxLevel = 0;
  float teamPlayBonusMax = 0;
  float teamPlayBonusIncreaseFactor = 0;
  void Describe(Fields& f) {
    f("tacticMaxLevel", tacticMaxLevel)("tacticBoostMaxLevel", tacticBoostMaxLevel)(
        "teamPlayBonusMax", teamPlayBonusMax)("teamPlayBonusIncreaseFactor", teamPlayBonusIncreaseFactor);
  }
};

// The four amounts are separate members, so they cannot be reached by index.
struct LeagueReward {
  int32_t leagueLevel = 0;
  int32_t win1 = 0;
  int32_t win2 = 0;
  int32_t win3 = 0;
  int32_t win4 = 0;
  // Has to be kept equal to the number of `win` members by hand. It is a constant of the type and
  // not data, which is why `Describe` leaves it out.
  static constexpr int32_t numWinCategories = 4;
  void Describe(Fields& f) { f("leagueLevel", leagueLevel)("win1", win1)("win2", win2)("win3", win3)("win4", win4); }
};

// Either bracket may be null, so test the one you need before reading its amounts.
struct LeagueRewardsWrapper {
  Ptr<LeagueReward> playOffLowerBracket{};
  Ptr<LeagueReward> playOffTopBracket{};
  void Describe(Fields& f) { f("playOffLowerBracket", playOffLowerBracket)("playOffTopBracket", playOffTopBracket); }
};

// The lookups walk their list from the front on each call and return the first match, so an entry
// with a repeated id is hidden by the earlier one. For many lookups in a row a table made once is
// cheaper.
struct GameConfigData {
  RefArray<ChampionConfig> champions{};
  RefArray<TacticConfig> tactics{};
  RefArray<TacticConfigV3> tacticsV3{};
  RefArray<PlayerConfig> playerTemplates{};
  // Declared with the base type, so members that only `StanceConfig` has need a cast to be
  // reached.
  RefArray<BaseStanceConfig> stances{};
  RefArray<TrainingConfig> trainings{};
  Ptr<ConfigGlobals> globals{};
  RefArray<PickPresetConfig> pickPresets{};
  RefArray<LeagueRewardsWrapper> leagueRewards{};
  RefArray<DailyLoginRewardConfig> dailyLogin{};
  // While this is null, `GetBrandingConfigById` gives null for each kind and id.
  Ptr<EmblemParentConfig> emblems{};
  Str androidURL{};
  Str iosURL{};
  // Null has several causes: no catalogue, a kind without a list, an absent list or an unknown id.
  // The caller cannot tell them apart.
  Ptr<EmblemConfig> GetBrandingConfigById(const BrandingType* brandingType, const Str& id) const;
  Ptr<TacticConfig> GetTacticConfigById(int32_t tacticId) const;
  Ptr<ChampionConfig> GetChampionConfigById(int32_t championId) const;
  /// Ordered by power spike (Early, Mid, Late, other), then by id.
  std::vector<Ptr<ChampionConfig>> GetAllChampionsByClass(proto::ChampionClass championClass) const;
  // Gives 0, 1 and 2 for early, middle and late, and 3 for anything else. The order is set here
  // and does not rest on the numeric values of the enum.
  static int32_t GetSortOrderFromPowerSpike(proto::MetaPhase powerSpike);
  // Needs no configuration, being static: the result depends on `data` alone.
  static std::string GetCountryName(std::string_view data);
  void Describe(Fields& f) {
    f("champions", champions)("tactics", tactics)("tacticsV3", tacticsV3)("playerTemplates", playerTemplates)(
        "stances", stances)("trainings", trainings)("globals", globals)("pickPresets", pickPresets)(
        "leagueRewards", leagueRewards)("dailyLogin", dailyLogin)("emblems", emblems)("androidURL", androidURL)(
        "iosURL", iosURL);
  }
};
}  // namespace tolva::model
