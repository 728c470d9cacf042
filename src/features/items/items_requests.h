/*
 * Defines what the item requests carry and where they go. Each alias joins a body, a request name,
 * a path and two flags into one request type. Bodies of several fields are structs whose Describe
 * pairs each field with its key, and bodies of one field use Single with the key as a template
 * argument. The first flag is true for equip, unequip and scrap and false for combine and seen,
 * while the second is true throughout.
 */
#pragma once
// The items' requests: gear, vanity items and the showcase (equip, scrap or unequip, seen, combine).
#include <cstdint>
#include <vector>

#include "backend/endpoints.h"
#include "model/items.h"

namespace tolva::backend {

struct GearEquipBody {
  model::GearSlot slot = model::GearSlot::Unknown;
  int64_t gearId = 0;
  void Describe(Fields& f) { f("slot", slot)("gearId", gearId); }
};
using GearEquipRequest = BodyRequest<GearEquipBody, "GearEquipRequest", "/gear/equip", true, true>;
// The fields stand in the opposite order to GearEquipBody, so values given by position must follow
// this one.
struct GearScrapBody {
  int64_t gearId = 0;
  model::GearSlot slot = model::GearSlot::Unknown;
  void Describe(Fields& f) { f("gearId", gearId)("slot", slot); }
};
using GearScrapRequest = BodyRequest<GearScrapBody, "GearScrapRequest", "/gear/scrap", true, true>;
using GearCombineRequest =
    BodyRequest<Single<std::vector<int64_t>, "gearIds">, "GearCombineRequest", "/gear/combine", false, true>;

// Names both the item and the player who is to wear it.
struct VanityEquipBody {
  int64_t vanityId = 0;
  int32_t playerId = 0;
  void Describe(Fields& f) { f("vanityId", vanityId)("playerId", playerId); }
};
using VanityEquipRequest = BodyRequest<VanityEquipBody, "VanityEquipRequest", "/vanity/equip", true, true>;
struct VanityUnequipBody {
  // A default body already names a slot, so the sender has to set the one it means.
  model::VanitySlot slot = model::VanitySlot::HEAD;
  int32_t playerId = 0;
  void Describe(Fields& f) { f("slot", slot)("playerId", playerId); }
};
using VanityUnequipRequest = BodyRequest<VanityUnequipBody, "VanityUnequipRequest", "/vanity/unequip", true, true>;
using VanitySeenRequest = BodyRequest<Single<int64_t, "vanityId">, "VanitySeenRequest", "/vanity/seen", false, true>;
using VanityCombineRequest =
    BodyRequest<Single<std::vector<int64_t>, "vanityIds">, "VanityCombineRequest", "/vanity/combine", false, true>;

// Needs no player id, unlike the vanity bodies.
struct ShowcaseEquipBody {
  int64_t id = 0;
  // The default is a slot of its own here too, so set it explicitly.
  model::ShowcaseSlotId slot = model::ShowcaseSlotId::BACKGROUND;
  void Describe(Fields& f) { f("id", id)("slot", slot); }
};
using ShowcaseEquipRequest = BodyRequest<ShowcaseEquipBody, "ShowcaseEquipRequest", "/showcase/equip", true, true>;
using ShowcaseUnequipRequest =
    BodyRequest<Single<model::ShowcaseSlotId, "slot">, "ShowcaseUnequipRequest", "/showcase/unequip", true, true>;
using ShowcaseSeenRequest = BodyRequest<Single<int64_t, "id">, "ShowcaseSeenRequest", "/showcase/seen", false, true>;
using ShowcaseCombineRequest = BodyRequest<Single<std::vector<int64_t>, "showcaseIds">, "ShowcaseCombineRequest",
                                           "/showcase/combine", false, true>;

using GearSeenRequest = BodyRequest<Single<int64_t, "gearId">, "GearSeenRequest", "/gear/seen", false, true>;

}  // namespace tolva::backend
