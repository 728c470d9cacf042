#pragma once
// Systems that the app initializer starts at boot, one after another in the order of its list. The initializer
// knows only this interface, so a system of any layer can join the list in content.
#include <string>

#include "engine/core/task.h"
#include "engine/scene/asset.h"

namespace tolva {

/// An asset that needs starting once per run before the first screen; a failure ends the boot.
class InitializableSystem : public Asset {
 public:
  virtual Task<void> Initialize() = 0;
};

}  // namespace tolva

namespace tolva {

/// The content cache as the boot sees it: one download run that the boot waits for, with its progress.
class ContentDownloadStatus : public Asset {
 public:
  /// Completes when the first full update of the cached content has ended, successfully or not.
  virtual Task<void> DownloadStatus() = 0;
  /// 0 to 1.
  virtual float DownloadProgress() = 0;
  /// The hint to show meanwhile, a term under "LoadingHint/" or a text of its own.
  virtual std::string DownloadLoadingHint() = 0;
};

}  // namespace tolva
