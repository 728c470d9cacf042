#pragma once
// The gaming house, trainings and the transfer market.
#include "engine/core/enum_members.h"
#include "model/config.h"
#include "model/player.h"

namespace tolva::model {

struct GamingHouseRoomUpgradeStat {
  Str loca{};
  Str current{};
  Str next{};
  void Describe(Fields& f) { f("loca", loca)("current", current)("next", next); }
};

/// Where a room's upgrade stands; a room stores the member's name.
enum class UpgradeState : int32_t { READY_TO_UPGRADE, UPGRADING, UPGRADE_FINISHED, MAX_LEVEL };

/// One room; `upgradeInDate` is filled when the game state is applied.
struct GamingHouseRooms {
  Str type{};
  int32_t orderIndex = 0;
  int32_t level = 0;
  int32_t maxLevel = 0;
  int64_t upgradeAt = 0;
  Duration upgradeIn{};
  Ticks upgradeInDate = 0;
  RefArray<GamingHouseRoomUpgradeStat> upgrades{};
  Ptr<Price> upgradeCost{};
  Duration upgradeDuration{};
  Str upgradeState{};
  Str unlock{};
  bool IsMaxedOut() const { return level == maxLevel; }
  /// Whether the stored state is that member's name, exactly (case matters).
  bool IsIn(UpgradeState state) const;
  void Describe(Fields& f) {
    f("type", type)("orderIndex", orderIndex)("level", level)("maxLevel", maxLevel)("upgradeAt", upgradeAt)(
        "upgradeIn", upgradeIn)("upgrades", upgrades)("upgradeCost", upgradeCost)("upgradeDuration", upgradeDuration)(
        "upgradeState", upgradeState)("unlock", unlock);
  }
};

struct GamingHouse {
  RefArray<GamingHouseRooms> rooms{};
  int32_t officeSlots = 0;
  int32_t trainingSlots = 0;
  /// The first room of that type (case matters); none when there is none.
  Ptr<GamingHouseRooms> GetRoom(std::string_view roomType) const;
  void Describe(Fields& f) { f("rooms", rooms)("officeSlots", officeSlots)("trainingSlots", trainingSlots); }
};

struct UnlockedTraining {
  int32_t configTrainingId = 0;
  int32_t usagesLeft = 0;
  Ptr<TrainingConfig> config{};
  void Describe(Fields& f) { f("configTrainingId", configTrainingId)("usagesLeft", usagesLeft)("config", config); }
};

struct TrainingResult {
  int32_t configTrainingId = 0;
  int64_t grantTime = 0;
  RefArray<EffectResult> results{};
  void Describe(Fields& f) { f("configTrainingId", configTrainingId)("grantTime", grantTime)("results", results); }
};

struct TrainingData {
  RefArray<UnlockedTraining> activeTrainings{};
  RefArray<TrainingResult> trainingHistory{};
  void Describe(Fields& f) { f("activeTrainings", activeTrainings)("trainingHistory", trainingHistory); }
};

/// The selection of the training screens, built by the client.
struct TrainingState {
  Array<int32_t> selectedPlayerIds{};
  Array<int32_t> unavailablePlayerIds{};
  Ptr<TrainingConfig> selectedTraining{};
  void Describe(Fields& f) {
    f("selectedPlayerIds", selectedPlayerIds)("unavailablePlayerIds", unavailablePlayerIds)("selectedTraining",
                                                                                            selectedTraining);
  }
};

/// A transfer offer; `source` is the analytics number of where it was opened, not saved.
struct Offer {
  int32_t offerId = 0;
  Str offerType{};
  Str generationType{};
  int32_t source = 0;
  Ptr<Player> player{};
  Ptr<Staff> staff{};
  bool bought = false;
  RefArray<Effect> costs{};
  const OfferType* GetOfferType() const { return OfferType::FromString(offerType); }
  const OfferGenerationType* GetOfferGenerationType() const { return OfferGenerationType::FromString(generationType); }
  /// The absolute `minValue` of the first non-zero CURRENCY cost in HC; 0 when there is none.
  int32_t GetHcCost() const;
  int32_t GetVcCost() const;
  void Describe(Fields& f) {
    f("offerId", offerId)("offerType", offerType)("generationType", generationType)("player", player)("staff", staff)(
        "bought", bought)("costs", costs);
  }
};

struct OfferPayload {
  RefArray<Offer> talentOffers{};
  RefArray<Offer> agentOffers{};
  RefArray<Offer> staffOffers{};
  RefArray<Offer> GetOffersByType(const OfferType* offerType) const;
  void Describe(Fields& f) { f("talentOffers", talentOffers)("agentOffers", agentOffers)("staffOffers", staffOffers); }
};

struct TransferOffers {
  Ptr<OfferPayload> offers{};
  int64_t talentOffersCooldown = 0;
  int64_t agentOffersCooldown = 0;
  int64_t staffOffersCooldown = 0;
  int32_t rerollCounter = 0;
  int32_t rerollCostsHC = 0;
  int32_t rerollCooldown = 0;
  void Describe(Fields& f) {
    f("offers", offers)("talentOffersCooldown", talentOffersCooldown)("agentOffersCooldown", agentOffersCooldown)(
        "staffOffersCooldown", staffOffersCooldown)("rerollCounter", rerollCounter)("rerollCostsHC", rerollCostsHC)(
        "rerollCooldown", rerollCooldown);
  }
};

struct RerollCost {
  int32_t hc = 0;
  int32_t vc = 0;
  void Describe(Fields& f) { f("hc", hc)("vc", vc); }
};

/// `nextDateTime` is `next` in local time, set when the game state is applied.
struct RerollConfig {
  Ptr<RerollCost> costs{};
  int64_t next = 0;
  Ticks nextDateTime = 0;
  bool allowReroll = true;
  int32_t freeRerollsAvailable = 0;
  void Describe(Fields& f) {
    f("costs", costs)("next", next)("allowReroll", allowReroll)("freeRerollsAvailable", freeRerollsAvailable);
  }
};

struct TransferMarketSection {
  int32_t id = 0;
  Str title{};
  RefArray<Offer> offers{};
  Ptr<RerollConfig> reroll{};
  void Describe(Fields& f) { f("id", id)("title", title)("offers", offers)("reroll", reroll); }
};

struct TransferMarketData {
  RefArray<TransferMarketSection> sections{};
  void Describe(Fields& f) { f("sections", sections); }
};
}  // namespace tolva::model

TOLVA_ENUM_MEMBERS(tolva::model::UpgradeState, READY_TO_UPGRADE, UPGRADING, UPGRADE_FINISHED, MAX_LEVEL);
