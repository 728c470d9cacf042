#pragma once
// The tutorial's messages on the facade, and its model there.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "shell/facade/notifications.h"

namespace tolva {

class TutorialSequenceData;

/// An order to the tutorial: "BlockInput", "UnblockInput", "UpdateOverlay", "ShowNextStep", "EndSequence" or
/// "ShowMatchStartButton". `sender` is who sends it (a step, a sequence, an action, the controller).
struct TutorialNotification : AppNotificationOf<TutorialNotification> {
  static constexpr const char* kName = "TutorialNotification";
  std::string action;
  Handle<Entity> sender;
};
struct ResumeTutorialNotification : AppNotificationOf<ResumeTutorialNotification> {
  static constexpr const char* kName = "ResumeTutorialNotification";
};
struct TutorialCompleteNotification : AppNotificationOf<TutorialCompleteNotification> {
  static constexpr const char* kName = "TutorialCompleteNotification";
  bool success = false;
};
struct ReturnFromTutorialNotification : AppNotificationOf<ReturnFromTutorialNotification> {
  static constexpr const char* kName = "ReturnFromTutorialNotification";
  int32_t tutorialMatchIndex = -1;
};
struct ReturnFromMatchvisNotification : AppNotificationOf<ReturnFromMatchvisNotification> {
  static constexpr const char* kName = "ReturnFromMatchvisNotification";
  std::string matchTypeReturnedFrom;  // a `MatchType` wire string
};
struct CreateLocalTutorialMatchNotification : AppNotificationOf<CreateLocalTutorialMatchNotification> {
  static constexpr const char* kName = "CreateLocalTutorialMatchNotification";
  int32_t matchIndex = 0;
};
struct SetTutorialMatchActiveNotification : AppNotificationOf<SetTutorialMatchActiveNotification> {
  static constexpr const char* kName = "SetTutorialMatchActiveNotification";
  int32_t matchIndex = 0;
};
struct StartLocalTutorialMatchNotification : AppNotificationOf<StartLocalTutorialMatchNotification> {
  static constexpr const char* kName = "StartLocalTutorialMatchNotification";
  int32_t matchIndex = 0;
};
struct NextTutorialStepNotification : AppNotificationOf<NextTutorialStepNotification> {
  static constexpr const char* kName = "NextTutorialStepNotification";
  std::string ScreenName;
};

/// The tutorial's model for the run: the sequences ended so far and what the way back from a tutorial match
/// carries.
class TutorialProxy : public AppProxy<TutorialProxy> {
 public:
  static constexpr const char* kName = "TutorialProxy";
  bool justReturnedFromMatch = false;
  int32_t justReturnedFromTutorialMatchIndex = -1;
  std::string justReturnedFromMatchType;
  std::vector<Handle<TutorialSequenceData>> completedSequences;
  bool liveTutorialMatch = false;
};

/// The proxy registered with the facade, registering one if none is there yet.
TutorialProxy& TheTutorialProxy();

}  // namespace tolva
