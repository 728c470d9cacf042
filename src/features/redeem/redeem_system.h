#pragma once
// Gift codes on the client: the redeem modal, whose field types capitals, and the system that sends the code,
// closes the modal and shows the success alert that leads to the inbox, or shows the backend's reason in an error
// alert with the modal left open. Every attempt that got an answer is reported to analytics, the code masked.
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "engine/ui/text_field.h"
#include "framework/binding.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/navigation_ids.h"

namespace tolva {

/// The upper-case form of a character, the same in every language setting; a character without one stays.
char32_t UpperCaseInvariant(char32_t c);

class RedeemCodeSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Starts the redeem of the code the modal holds and returns at once (the modal's button calls it).
  void RedeemCodeAsync();
  Task<void> Redeem();

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<NavigationScreen> _inboxScreen;
  Handle<StringGlobalVariable> _redeemCode;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<NavigationScreenEvent> _openScreenEvent;
  Handle<GlobalGameEvent> _closeRedeemCodeModalEvent;
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  std::vector<Task<void>> running_;
};

/// The redeem modal's field: while the modal is on, every typed character goes in as its capital.
class RedeemCodeModalWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override { f.Required("_codeInput", _codeInput); }
  void OnEnable() override;
  void OnDisable() override;

  Handle<TextField> _codeInput;

 private:
  int validator_ = 0;
};

}  // namespace tolva
