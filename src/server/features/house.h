#pragma once
// The gaming house's section of the game's numbers: the rooms' levels, what an upgrade costs and how long it runs,
// what each level opens or raises, and the staff a new club starts with.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"
#include "server/features/team.h"

namespace tolva::model {
struct Staff;
}

namespace tolva::server {

class Call;

/// A room that is locked at level 0 until the feature that stands for it in the unlock list opens: at a fame
/// level, at an office level, or both (0 for no condition of that kind).
struct RoomUnlock {
  std::string room, feature;
  int fameLevel = 0, gamingHouseLevel = 0;
  void Describe(Fields& f) {
    f("room", room)("feature", feature)("fameLevel", fameLevel)("gamingHouseLevel", gamingHouseLevel);
  }
  FeatureRule Rule() const { return {feature, fameLevel, gamingHouseLevel}; }
};

/// The training plan a coach of a role hands the team each time its cooldown runs out: a `trainingType` of the
/// game configuration's limited plans.
struct CoachPlan {
  std::string role, trainingType;
  void Describe(Fields& f) { f("role", role)("trainingType", trainingType); }
};

struct HouseEconomy {
  int houseMaxLevel = 5;
  /// The talent room opens at the fame of a few league wins, the analysts' once the office has had its first
  /// upgrade: a new club meets both locked and opens them in its first days.
  std::vector<RoomUnlock> houseRoomUnlocks = {
      {.room = "TALENT_ACQUISITION", .feature = "TALENT_ACQUISITION_ROOM", .fameLevel = 2},
      {.room = "ANALYSTS", .feature = "ANALYSTS_ROOM", .gamingHouseLevel = 2},
  };
  /// The price and the duration of the upgrade from level i to i + 1; the last entry holds for every level beyond.
  std::vector<int> houseUpgradeVc = {1500, 3000, 5500, 9000, 14000};
  std::vector<int> houseUpgradeMinutes = {10, 90, 360, 900, 1800};
  /// The staff slots open at each level of the room that carries them (at most three; the last entry beyond). Each
  /// level up to the third opens one, the next slot the screen shows opening while the room upgrades.
  std::vector<int> houseSlotsAtLevel = {0, 1, 2, 3, 3, 3};
  /// Every office level above the first raises the office staff's currency rewards by this share.
  int houseOfficeRewardPercentPerLevel = 10;
  /// Every training level above the first raises the condition a coach restores by this share.
  int houseTrainingRewardPercentPerLevel = 10;
  /// The player offers the talent room opens on the market at its first level, and what each further level adds.
  /// (The analysts' levels raise the tactic levels, in the trainings' numbers.)
  int houseMarketOffersBase = 3, houseMarketOffersPerLevel = 1;
  /// The first staff: an accountant in the office and a coach in the training room.
  int staffStartVcReward = 250, staffStartVcCooldownMinutes = 240;
  int staffStartConditionReward = 15, staffStartConditionCooldownMinutes = 360;
  int staffStartContractDays = 60, staffStartSellingVc = 400;
  /// The coaches that hand the team a training plan, by role (one of any other role restores condition); the
  /// plan's uses a reward adds, one more from star rarity on, and their cooldown.
  std::vector<CoachPlan> staffCoachPlans = {{"PERSONAL", "PERSONALITY_STAR"}, {"POSITION", "MECHANICS_STAR"}};
  int staffPlanUses = 1, staffPlanCooldownMinutes = 720;
  /// A skip's price: its start, and the base (in hundredths) that each earlier paid skip multiplies in.
  int staffSkipPriceStart = 6, staffSkipPriceBasePercent = 125;
  void Describe(Fields& f) {
    f("houseMaxLevel", houseMaxLevel)("houseRoomUnlocks", houseRoomUnlocks)("houseUpgradeVc", houseUpgradeVc)(
        "houseUpgradeMinutes", houseUpgradeMinutes)("houseSlotsAtLevel", houseSlotsAtLevel)(
        "houseOfficeRewardPercentPerLevel", houseOfficeRewardPercentPerLevel)("houseTrainingRewardPercentPerLevel",
                                                                              houseTrainingRewardPercentPerLevel)(
        "houseMarketOffersBase", houseMarketOffersBase)("houseMarketOffersPerLevel", houseMarketOffersPerLevel)(
        "staffStartVcReward", staffStartVcReward)("staffStartVcCooldownMinutes", staffStartVcCooldownMinutes)(
        "staffStartConditionReward", staffStartConditionReward)("staffStartConditionCooldownMinutes",
                                                                staffStartConditionCooldownMinutes)(
        "staffStartContractDays", staffStartContractDays)("staffStartSellingVc", staffStartSellingVc)(
        "staffSkipPriceStart", staffSkipPriceStart)("staffSkipPriceBasePercent", staffSkipPriceBasePercent);
    f("staffCoachPlans", staffCoachPlans)("staffPlanUses", staffPlanUses)("staffPlanCooldownMinutes",
                                                                          staffPlanCooldownMinutes);
  }
  /// The plan a coach of `role` hands the team; none for a role that restores condition.
  const CoachPlan* PlanOfCoach(std::string_view role) const {
    for (auto& c : staffCoachPlans)
      if (c.role == role) return &c;
    return nullptr;
  }
  /// The entry of a level in one of the tables above; the last one beyond their end, 0 for an empty table.
  static int AtLevel(const std::vector<int>& table, int level) {
    if (table.empty()) return 0;
    if (level < 0) level = 0;
    return table[std::min<size_t>(static_cast<size_t>(level), table.size() - 1)];
  }
  /// The rule that locks a room of that type; none for a room that is always open.
  const RoomUnlock* UnlockOf(std::string_view room) const {
    for (auto& u : houseRoomUnlocks)
      if (u.room == room) return &u;
    return nullptr;
  }
};

namespace features {
/// The level of the account's room of that type ("ANALYSTS", ...); 0 for a type the house has not.
int HouseRoomLevel(Call& call, std::string_view type);
/// The names of the staff the house employs, as stored (the first two by their terms).
std::vector<std::string> StaffNames(Call& call);
/// Takes a staff member into the house on a new contract and a new id, and writes the house's parts; false,
/// changing nothing, when the room of its position has no free slot.
bool HireStaff(Call& call, model::Staff staff);
}  // namespace features

}  // namespace tolva::server
