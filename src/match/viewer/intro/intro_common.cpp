#include "match/viewer/intro/intro_common.h"

#include <cmath>

namespace tolva::intro {

proto::Role RoleOfEntity(pm::EntityId id) {
  int n = static_cast<int>(id);
  if (n < pm::ENTITY_ID_BLUE_TOP || n > pm::ENTITY_ID_RED_SUP) return proto::ROLE_UNSPECIFIED;
  return static_cast<proto::Role>((n - pm::ENTITY_ID_BLUE_TOP) % 5 + 1);
}

pm::EntityId EntityOfSideAndRole(proto::Side side, proto::Role role) {
  if (role < proto::ROLE_TOP || role > proto::ROLE_SUP) return pm::ENTITY_ID_UNSPECIFIED;
  if (side == proto::SIDE_BLUE) return static_cast<pm::EntityId>(20 + role);
  if (side == proto::SIDE_RED) return static_cast<pm::EntityId>(25 + role);
  return pm::ENTITY_ID_UNSPECIFIED;
}

const pm::PickAndBanResult* FirstPickAndBan(const PickAndBans& list, pm::EntityId entity) {
  for (const auto& entry : list)
    if (entry.entity() == entity) return &entry;
  return nullptr;
}

std::string ChampionNumber(proto::ChampionId id) { return std::to_string(static_cast<int>(id)); }

void SetText(const Handle<Label>& label, std::string text) {
  if (Label* l = label.get()) l->SetText(std::move(text));
}

void SetImage(const Handle<ImageFromAddressableWI>& image, const std::string& address, bool greyedOut,
              std::optional<Color> color, ImageType type) {
  if (ImageFromAddressableWI* i = image.get()) i->Set(address, greyedOut, color, type, UnloadMode::WhenDisabled);
}

int RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::nearbyint(value));  // the default rounding mode ties to even
}

int RoundHalfAwayFromZero(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::round(value));
}

}  // namespace tolva::intro
