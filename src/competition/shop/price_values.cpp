/*
 * Registers HCFromPrice, whose whole behaviour is in its header, as a component.
 */
#include "competition/shop/price_values.h"

namespace tolva {

TOLVA_COMPONENT(HCFromPrice);

}  // namespace tolva
