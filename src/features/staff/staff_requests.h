#pragma once
// The staff's requests: collect, sell, and skip a staff member's timer.
#include <cstdint>
#include <vector>

#include "backend/endpoints.h"
#include "model/house.h"
#include "model/items.h"

namespace tolva::backend {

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

}  // namespace tolva::backend
