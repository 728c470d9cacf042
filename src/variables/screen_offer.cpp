/*
 * Registers the screen offer asset so content can declare one.
 */
#include "variables/screen_offer.h"

#include "engine/scene/registry.h"

namespace tolva {

TOLVA_ASSET(ScreenOffer);

}  // namespace tolva
