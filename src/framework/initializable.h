#pragma once
// Systems that the app initializer starts at boot, one after another in the order of its list. The initializer
// knows only this interface, so a system of any layer can join the list in content.
#include "engine/core/task.h"
#include "engine/scene/asset.h"

namespace tolva {

/// An asset that needs starting once per run before the first screen; a failure ends the boot.
class InitializableSystem : public Asset {
 public:
  virtual Task<void> Initialize() = 0;
};

}  // namespace tolva
