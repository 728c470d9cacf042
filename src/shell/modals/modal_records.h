#pragma once
// The id analytics knows an infobox by. The infobox's link and the buttons of the legacy requests are records
// the notifications carry (shell/facade/legacy_requests.h).
#include <string>

#include "model/inbox.h"
#include "shell/facade/legacy_requests.h"

namespace tolva {

/// The id analytics knows an infobox by: its title key, else its body key, else "unknown". An empty key counts.
std::string InfoboxId(const model::InfoboxConfig& config);

}  // namespace tolva
