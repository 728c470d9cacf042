#pragma once
// What the modals ask of systems built elsewhere: which screens are unlocked, and where infobox events are
// reported. Those systems implement these interfaces; a modal without one treats every screen as open and
// reports nothing.
#include <string>

#include "engine/scene/asset.h"
#include "model/team.h"
#include "variables/navigation_ids.h"

namespace tolva {

/// The feature-unlock rules, as far as modals need them.
class IScreenUnlocks : public Asset {
 public:
  /// The feature id linked to a screen; empty when none is linked or no unlock list is known.
  virtual std::string GetUnlockIDByNavigationScreen(const NavigationScreen* screen) const = 0;
  /// True when the feature is unlocked, and for an id outside the unlock list.
  virtual bool IsUnlocked(const std::string& unlockId) const = 0;

  /// Whether a screen may be opened: a screen without an unlock id is open.
  static bool ScreenOpen(const IScreenUnlocks* unlocks, const NavigationScreen* screen);
};

/// The analytics events of infoboxes. `source` is the analytics source-screen number.
class IInfoboxAnalytics : public Asset {
 public:
  virtual void OnInfoboxOpened(const std::string& infoboxId, int32_t source) = 0;
  /// `target` is the target screen's asset name, or "unknown" for a callback link.
  virtual void OnInfoboxClick(const std::string& infoboxId, const std::string& target, int32_t source,
                              const model::Ptr<model::Team>& opponentTeam) = 0;
};

}  // namespace tolva
