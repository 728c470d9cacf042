#pragma once
// What buttons that show a cost read of a price.
#include "widgets/team/team_values.h"

namespace tolva {

namespace getters {
inline auto HCFromPrice(const model::Price& p) { return p.hc; }
}  // namespace getters

/// The price's hard currency; none without a price.
class HCFromPrice : public FieldOf<SceneIntViewBase, PriceReference, &getters::HCFromPrice> {
 public:
  void Describe(Fields& f) override { f("_price", source); }
};

}  // namespace tolva
