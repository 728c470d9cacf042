/*
 * Raises typed letters to capitals, sends the code and tells the player and analytics how it went.
 * RedeemCodeAsync starts the coroutine Redeem and keeps its task in running_ while it is
 * unfinished. Redeem boils the answer down to one number, where 0 is success, and branches on it.
 * The modal's widget lends UpperCaseInvariant to its text field between OnEnable and OnDisable.
 */
#include "features/redeem/redeem_system.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "features/items/items_analytics.h"
#include "features/redeem/redeem_requests.h"

namespace tolva {

// Works by fixed code point distances and asks no locale: U+00E9 minus 0x20 is U+00C9. The
// division sign U+00F7 and the final sigma U+03C2 lie inside the ranges but have no capital at
// that distance, so they stay.
char32_t UpperCaseInvariant(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
  if (c == 0xFF) return 0x178;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

void RedeemCodeSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem).Required("_inboxScreen", _inboxScreen);
  f.Required("_redeemCode", _redeemCode).Required("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent).Required("_openScreenEvent", _openScreenEvent);
  f.Required("_closeRedeemCodeModalEvent", _closeRedeemCodeModalEvent);
  f.Op("RedeemCodeAsync", &RedeemCodeSystem::RedeemCodeAsync);
}

void RedeemCodeSystem::RedeemCodeAsync() {
  // Finished tasks are swept at the next redeem, which keeps the list from growing.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  Task<void> task = Redeem();
  if (!task.IsDone()) running_.push_back(std::move(task));
}

Task<void> RedeemCodeSystem::Redeem() {
  // A copy, because the code is needed again after the wait, when the variable may hold other
  // text.
  const std::string code = _redeemCode->Value().value_or("");
  // A blank code is no attempt: nothing is sent, nothing shown.
  if (std::ranges::all_of(code, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; })) co_return;
  int32_t refused = 0;
  std::string locaKey;
  AlertParams params;
  try {
    co_await send(_api, std::make_shared<backend::RedeemCodeRequest>(code));
  } catch (const backend::RedeemCodeException& e) {
    // A record with error code 0 and no key, for example, ends as -1 with the general "Other"
    // text.
    refused = e.GetErrorCode();
    locaKey = e.GetLocaKey().empty() ? "Modal/Error/RedeemCode/Other" : e.GetLocaKey();
    if (e.GetLocaParams())
      params = std::make_shared<model::LocaParams>(e.GetLocaParams()->begin(), e.GetLocaParams()->end());
    if (refused == 0) refused = -1;  // a rejection always reports as one
  } catch (const std::exception&) {
    co_return;  // the API client has told the player, or started its own recovery
  }
  if (refused != 0) {
    AlertModalUtils::SendStandardAlert("Modal/Error/RedeemCode/Title", locaKey, _openAlertModalEvent.get(),
                                       _closeAlertModalEvent.get(), params);
    _analyticsSystem->Raise<analytics::OnRedeemCode>(code, refused);
    co_return;
  }
  auto group = std::make_shared<model::LocaParams>(model::LocaParams{{"GROUP", code}});
  _closeRedeemCodeModalEvent->Invoke();
  AlertModalUtils::SendStandardAlertWithRedirection(
      "Modal/Confirm/RedeemCodeSuccess/Title", "Modal/Confirm/RedeemCodeSuccess/Content", "Nav/Button/Inbox",
      _openAlertModalEvent.get(), _closeAlertModalEvent.get(), _inboxScreen, _openScreenEvent.get(), group);
  _analyticsSystem->Raise<analytics::OnRedeemCode>(code, 0);
}

void RedeemCodeModalWI::OnEnable() {
  WidgetInterface::OnEnable();
  // 0 stands for no validator, so enabling twice adds just one.
  if (validator_ == 0) validator_ = _codeInput->AddCharacterValidator(&UpperCaseInvariant);
}

void RedeemCodeModalWI::OnDisable() {
  WidgetInterface::OnDisable();
  if (validator_ != 0) _codeInput->RemoveValidator(validator_);
  validator_ = 0;
}

TOLVA_ASSET(RedeemCodeSystem);
TOLVA_COMPONENT(RedeemCodeModalWI);

}  // namespace tolva
