#pragma once
// The notifications of the app shell. Each spells its name; a notification derived from another concrete one
// travels under its base's name and is told apart by its class name.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/inbox.h"
#include "shell/facade/facade.h"
#include "shell/facade/legacy_requests.h"
#include "variables/alert_modal.h"

namespace tolva {

/// The header's visibility of the older layer; the spelling is the system's.
enum class HeaderVisiblity : int32_t { FULL = 0, PARTIALLY = 1, CLOSE = 2 };

#define TOLVA_NOTIFICATION_NAME(T) static constexpr const char* kName = #T

struct CloseModalNotification : AppNotificationOf<CloseModalNotification> {
  TOLVA_NOTIFICATION_NAME(CloseModalNotification);
};
struct CloseErrorModalNotification : CloseModalNotification {
  TOLVA_NOTIFICATION_NAME(CloseErrorModalNotification);
  std::string ClassName() const override { return kName; }
};
struct CloseModalScreenNotification : AppNotificationOf<CloseModalScreenNotification> {
  TOLVA_NOTIFICATION_NAME(CloseModalScreenNotification);
};
struct CloseRewardsScreenNotification : AppNotificationOf<CloseRewardsScreenNotification> {
  TOLVA_NOTIFICATION_NAME(CloseRewardsScreenNotification);
};
struct CompletedVideoNotification : AppNotificationOf<CompletedVideoNotification> {
  TOLVA_NOTIFICATION_NAME(CompletedVideoNotification);
  std::string videoType;  // a `VideoType` wire string
  int32_t sectionId = 0;
};
struct GoBackNotification : AppNotificationOf<GoBackNotification> {
  TOLVA_NOTIFICATION_NAME(GoBackNotification);
  bool clearViewStack = false;
};
struct HideBottomHeaderNotification : AppNotificationOf<HideBottomHeaderNotification> {
  TOLVA_NOTIFICATION_NAME(HideBottomHeaderNotification);
  bool ShowPartial = false;
};

/// A legacy modal: literal title and body, and legacy buttons.
struct OpenModalNotification : AppNotificationOf<OpenModalNotification> {
  TOLVA_NOTIFICATION_NAME(OpenModalNotification);
  std::string title;
  std::string content;
  std::shared_ptr<std::vector<ModalButtonDefinition>> buttons;
  bool suppressTransition = false;
  /// Literal texts without parameters and one button per definition; no buttons give an empty list.
  std::shared_ptr<AlertModalData> ConvertToAlertModalData() const;
};
struct OpenErrorModalNotification : OpenModalNotification {
  TOLVA_NOTIFICATION_NAME(OpenErrorModalNotification);
  std::string ClassName() const override { return kName; }
};

/// A legacy infobox request.
struct OpenInfoboxNotification : AppNotificationOf<OpenInfoboxNotification> {
  TOLVA_NOTIFICATION_NAME(OpenInfoboxNotification);
  bool useLocaWithoutKey = false;
  std::string titleLocaKey;
  std::string contentLocaKey;
  model::Dict<model::AnyValue> titleParams;
  model::Dict<model::AnyValue> contentParams;
  bool suppressTransition = false;
  std::shared_ptr<InfoboxCustomButtonConfig> extraButton;
  int32_t source = 0;
  /// Keys, parameters and source copied; an unlocked extra button becomes the link.
  std::shared_ptr<model::InfoboxConfig> ConvertToInfoboxConfig() const;
};

struct OpenModalScreenNotification : AppNotificationOf<OpenModalScreenNotification> {
  TOLVA_NOTIFICATION_NAME(OpenModalScreenNotification);
  std::string ScreenName;
  std::any OptionalData;
};
struct OpenPreloaderNotification : AppNotificationOf<OpenPreloaderNotification> {
  TOLVA_NOTIFICATION_NAME(OpenPreloaderNotification);
  std::string source;
  bool open = false;
};
struct OpenScreenNotification : AppNotificationOf<OpenScreenNotification> {
  TOLVA_NOTIFICATION_NAME(OpenScreenNotification);
  std::string ScreenName;
  std::map<std::string, std::any> OptionalData;
  std::map<std::string, std::function<void(std::any)>> OptionalCallbacks;
};
struct OpenVideoNotification : AppNotificationOf<OpenVideoNotification> {
  TOLVA_NOTIFICATION_NAME(OpenVideoNotification);
  std::string videoType;
  int32_t sectionId = 0;
};
struct PreselectNavigationButtonNotification : AppNotificationOf<PreselectNavigationButtonNotification> {
  TOLVA_NOTIFICATION_NAME(PreselectNavigationButtonNotification);
  int32_t buttonIndex = 0;
};
struct UpdateHeaderVisibilityNotification : AppNotificationOf<UpdateHeaderVisibilityNotification> {
  TOLVA_NOTIFICATION_NAME(UpdateHeaderVisibilityNotification);
  HeaderVisiblity visibility = HeaderVisiblity::FULL;
};
struct VideoNotification : AppNotificationOf<VideoNotification> {
  TOLVA_NOTIFICATION_NAME(VideoNotification);
  std::string eventName;
};

/// A legacy dangerous confirmation: cancel first, then the warning-styled confirm.
struct DangerousConfirmNotification : AppNotificationOf<DangerousConfirmNotification> {
  TOLVA_NOTIFICATION_NAME(DangerousConfirmNotification);
  /// Runs the legacy callback, then the close callback.
  class LegacyDangerousConfirmationResponse : public AlertModalButton::AlertModalResponseHandler {
   public:
    LegacyDangerousConfirmationResponse(std::function<void()> callback, std::function<void()> close)
        : legacyCallback(std::move(callback)), closeOnPressed(std::move(close)) {}
    void OnButtonPressed() override;
    std::function<void()> legacyCallback, closeOnPressed;
  };

  std::string titleLocaKey, contentLocaKey, confirmLocaKey, cancelLocaKey;
  std::shared_ptr<model::LocaParams> contentParams, confirmParams, cancelParams;
  bool suppressTransition = false;
  std::function<void()> onConfirm, onCancel;

  /// Title and body keys both with the content parameters; each button closes through the callback.
  std::shared_ptr<AlertModalData> ConvertToAlertModalData(std::function<void()> closeModalAfterCallback) const;
};

#undef TOLVA_NOTIFICATION_NAME

}  // namespace tolva
