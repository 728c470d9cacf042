#pragma once
// Requests of the club's belongings: gaming-house rooms, staff, transfers, trainings, gear, vanity items, the
// trophy showcase, emblems, and the daily task rewards.
#include <cstdint>
#include <vector>

#include "backend/endpoints.h"
#include "model/branding.h"
#include "model/house.h"
#include "model/items.h"
#include "model/progress.h"
#include "model/team.h"

namespace tolva::backend {

/// A room of the gaming house by its room-type text.
template <FieldName kName, FieldName kPath>
class RoomRequest : public BodyRequest<Single<model::Str, "type">, kName, kPath, true, true> {
 public:
  explicit RoomRequest(const model::RoomType* type) { this->body.value = model::RoomType::ToWire(type); }
};
using GaminghouseUpgradeRequest = RoomRequest<"GaminghouseUpgradeRequest", "/gaminghouse/upgrade">;
using GaminghouseUpgradeCollectRequest =
    RoomRequest<"GaminghouseUpgradeCollectRequest", "/gaminghouse/upgrade/collect">;
using GaminghouseUpgradeSkipRequest = RoomRequest<"GaminghouseUpgradeSkipRequest", "/gaminghouse/upgrade/skip">;

struct StaffBody {
  int32_t staffId = 0;
  model::Str position;
  void Describe(Fields& f) { f("staffId", staffId)("position", position); }
};
/// A staff member by id and the room-type text of its position.
template <FieldName kName, FieldName kPath>
class StaffRequest : public BodyRequest<StaffBody, kName, kPath, true, true> {
 public:
  explicit StaffRequest(const model::Staff& staff) {
    this->body = {staff.staffId, model::RoomType::ToWire(staff.GetPosition())};
  }
};
using StaffCollectRequest = StaffRequest<"StaffCollectRequest", "/staff/collect">;
using StaffSellRequest = StaffRequest<"StaffSellRequest", "/staff/sell">;
using StaffTimerSkipRequest = StaffRequest<"StaffTimerSkipRequest", "/staff/skip">;

using TransferV2BuyRequest =
    BodyRequest<Single<int32_t, "offerId">, "TransferV2BuyRequest", "/transfer/v2/buy", true, true>;
struct TransferRerollBody {
  int32_t sectionId = 0;
  bool useFreeReroll = false;
  void Describe(Fields& f) { f("sectionId", sectionId)("useFreeReroll", useFreeReroll); }
};
using TransferV2RerollRequest =
    BodyRequest<TransferRerollBody, "TransferV2RerollRequest", "/transfer/v2/reroll", true, true>;

struct TrainingStartBody {
  int32_t configTrainingId = 0;
  std::vector<int32_t> playerIds;
  model::Str videoType;
  void Describe(Fields& f) { f("configTrainingId", configTrainingId)("playerIds", playerIds)("videoType", videoType); }
};
/// Starts a training. Its rewards come back as its own result, never as the general reward animation.
class TrainingStartRequest
    : public BodyRequest<TrainingStartBody, "TrainingStartRequest", "/training/start", true, true> {
 public:
  /// `videoType` none when no video was watched.
  TrainingStartRequest(int32_t configTrainingId, std::vector<int32_t> playerIds,
                       const model::VideoType* videoType = nullptr);
  void ProcessResponse(const ApiResponse& r) override;
  /// Set when the answer's state brought rewards.
  Ptr<model::TrainingData> response;
};

struct GearEquipBody {
  model::GearSlot slot = model::GearSlot::Unknown;
  int64_t gearId = 0;
  void Describe(Fields& f) { f("slot", slot)("gearId", gearId); }
};
using GearEquipRequest = BodyRequest<GearEquipBody, "GearEquipRequest", "/gear/equip", true, true>;
struct GearScrapBody {
  int64_t gearId = 0;
  model::GearSlot slot = model::GearSlot::Unknown;
  void Describe(Fields& f) { f("gearId", gearId)("slot", slot); }
};
using GearScrapRequest = BodyRequest<GearScrapBody, "GearScrapRequest", "/gear/scrap", true, true>;
using GearCombineRequest =
    BodyRequest<Single<std::vector<int64_t>, "gearIds">, "GearCombineRequest", "/gear/combine", false, true>;

struct VanityEquipBody {
  int64_t vanityId = 0;
  int32_t playerId = 0;
  void Describe(Fields& f) { f("vanityId", vanityId)("playerId", playerId); }
};
using VanityEquipRequest = BodyRequest<VanityEquipBody, "VanityEquipRequest", "/vanity/equip", true, true>;
struct VanityUnequipBody {
  model::VanitySlot slot = model::VanitySlot::HEAD;
  int32_t playerId = 0;
  void Describe(Fields& f) { f("slot", slot)("playerId", playerId); }
};
using VanityUnequipRequest = BodyRequest<VanityUnequipBody, "VanityUnequipRequest", "/vanity/unequip", true, true>;
using VanitySeenRequest = BodyRequest<Single<int64_t, "vanityId">, "VanitySeenRequest", "/vanity/seen", false, true>;
using VanityCombineRequest =
    BodyRequest<Single<std::vector<int64_t>, "vanityIds">, "VanityCombineRequest", "/vanity/combine", false, true>;

struct ShowcaseEquipBody {
  int64_t id = 0;
  model::ShowcaseSlotId slot = model::ShowcaseSlotId::BACKGROUND;
  void Describe(Fields& f) { f("id", id)("slot", slot); }
};
using ShowcaseEquipRequest = BodyRequest<ShowcaseEquipBody, "ShowcaseEquipRequest", "/showcase/equip", true, true>;
using ShowcaseUnequipRequest =
    BodyRequest<Single<model::ShowcaseSlotId, "slot">, "ShowcaseUnequipRequest", "/showcase/unequip", true, true>;
using ShowcaseSeenRequest = BodyRequest<Single<int64_t, "id">, "ShowcaseSeenRequest", "/showcase/seen", false, true>;
using ShowcaseCombineRequest = BodyRequest<Single<std::vector<int64_t>, "showcaseIds">, "ShowcaseCombineRequest",
                                           "/showcase/combine", false, true>;

/// Another team's showcase. Counts any answer below 500 as done; on every failure the answer is an empty
/// showcase and the failure is logged and passed on.
class ShowcaseScoutRequest : public BodyRequest<TeamRefBody, "ShowcaseScoutRequest", "/showcase/scout", false, false> {
 public:
  explicit ShowcaseScoutRequest(const model::TeamDescriptor& team) : BodyRequest(TeamRefBody::Of(team)) {}
  bool IgnoreUnknownErrors() const override { return true; }
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::Showcase> response;
};

using EmblemBuyRequest =
    BodyRequest<Single<RefArray<model::EmblemBuy>, "items">, "EmblemBuyRequest", "/emblem/buy", true, true>;

/// Collects a daily task's reward by the task's type text; the task stays on the request for its sender.
class TaskCollectRequest
    : public BodyRequest<Single<model::Str, "taskType">, "TaskCollectRequest", "/dailyTask/collect", true, true> {
 public:
  explicit TaskCollectRequest(Ptr<model::DailyTask> task);
  Ptr<model::DailyTask> task;
};

}  // namespace tolva::backend
