#pragma once
// The gaming house's requests: a room's upgrade, its collection and its skip.
#include <string>
#include <utility>

#include "backend/endpoints.h"
#include "model/house.h"

namespace tolva::backend {

/// A room of the gaming house by its room-type text.
template <FieldName kName, FieldName kPath>
class RoomRequest : public BodyRequest<Single<model::Str, "type">, kName, kPath, true, true> {
 public:
  explicit RoomRequest(const model::RoomType* type) { this->body.value = model::RoomType::ToWire(type); }
  /// Rooms beyond the two that staff work in go by their type text alone.
  explicit RoomRequest(std::string type) { this->body.value = std::move(type); }
};
using GaminghouseUpgradeRequest = RoomRequest<"GaminghouseUpgradeRequest", "/gaminghouse/upgrade">;
using GaminghouseUpgradeCollectRequest =
    RoomRequest<"GaminghouseUpgradeCollectRequest", "/gaminghouse/upgrade/collect">;
using GaminghouseUpgradeSkipRequest = RoomRequest<"GaminghouseUpgradeSkipRequest", "/gaminghouse/upgrade/skip">;

}  // namespace tolva::backend
