#pragma once
// Systems that the app initializer starts at boot, one after another in the order of its list. The initializer
// knows only these interfaces, so a system of any layer can join the list in content.
#include <string>

#include "engine/core/task.h"
#include "engine/scene/asset.h"

namespace tolva {

/// An asset that needs starting once per run before the first screen; a failure ends the boot.
class InitializableSystem : public Asset {
 public:
  virtual Task<void> Initialize() = 0;
};

// The steps the initializer names one by one. Each is its own type, so that a link left unset in content finds
// the one system of its step and never another step's system.

/// Checks the sign-in service before anything signs in.
class AuthServiceStartup : public InitializableSystem {};
/// Signs the device in; completes once the first game state has been applied.
class LoginStartup : public InitializableSystem {};
/// Estimates the server clock.
class ServerTimeStartup : public InitializableSystem {
 public:
  /// Takes a fresh sample of the server clock (after the app returns to the foreground).
  virtual void Sync() = 0;
};
/// Refreshes the game state when known deadlines pass.
class TimerStartup : public InitializableSystem {};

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
