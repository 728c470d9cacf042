/*
 * Registers the Probe asset type that the fixture's generated asset file names.
 */
#include "tests/engine/ui/scene_fixture.h"

#include "engine/scene/registry.h"

namespace tolva::testing {
TOLVA_ASSET(Probe);
}  // namespace tolva::testing
