/*
 * Registers a variable asset and two components that only hold data.
 */
#include "framework/generic_variables.h"

#include "engine/scene/registry.h"

namespace tolva {

TOLVA_ASSET(SpriteGroupVariable);
TOLVA_COMPONENT(Comment);
TOLVA_COMPONENT(SelectChildBySiblingIndex);

}  // namespace tolva
