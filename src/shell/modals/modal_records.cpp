/*
 * Derives an infobox's analytics id from its localisation keys, title before body.
 */
#include "shell/modals/modal_records.h"

namespace tolva {

std::string InfoboxId(const model::InfoboxConfig& config) {
  if (config.titleLoca) return *config.titleLoca;
  if (config.contentLoca) return *config.contentLoca;
  return "unknown";
}

}  // namespace tolva
