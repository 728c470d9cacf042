/*
 * Small stateless helpers: a lookup, null-tolerant widget writes and two roundings that differ
 * only on exact halves.
 */
#include "match/viewer/intro/intro_common.h"

#include <cmath>

namespace tolva::intro {

// The result points into the list, so it must not outlive the list or a change to it.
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

// 2.5 gives 2 and 3.5 gives 4. NaN and infinities become 0, since converting them to int is
// undefined.
int RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::nearbyint(value));  // the default rounding mode ties to even
}

int RoundHalfAwayFromZero(double value) {
  if (!std::isfinite(value)) return 0;
  // 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(std::round(value));
}

}  // namespace tolva::intro
