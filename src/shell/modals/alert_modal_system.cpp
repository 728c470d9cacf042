/*
 * Forwards alert and infobox interactions to scene events, analytics and callbacks, and derives
 * the alert's texts, button rows and button looks from its record. An alert goes out through an
 * event; the value components then read the record through their references, and each row hands
 * its button to the caption and style components. A press comes back to the system, which runs
 * that button's response. For infoboxes, opening and closing must come in pairs, because one flag
 * remembers whether the auto-popup gate is held closed.
 */
#include "shell/modals/alert_modal_system.h"

#include "framework/loca.h"
#include "framework/transitions.h"

namespace tolva {

TOLVA_ASSET(AlertModalSystem);
TOLVA_COMPONENT(TitleFromAlertModal);
TOLVA_COMPONENT(ContentFromAlertModal);
TOLVA_COMPONENT(ButtonListFromAlertModal);
TOLVA_COMPONENT(WidgetsFromAlertModalButtons);
TOLVA_COMPONENT(TitleFromAlertModalButton);
TOLVA_COMPONENT(ToggleByAlertModalButtonStyle);

// Without an unlock source every screen counts as open. Otherwise the screen is mapped to its
// unlock ID and that ID decides.
bool IScreenUnlocks::ScreenOpen(const IScreenUnlocks* unlocks, const NavigationScreen* screen) {
  if (!unlocks) return true;
  return unlocks->IsUnlocked(unlocks->GetUnlockIDByNavigationScreen(screen));
}

// ---- the system -----------------------------------------------------------------------------------------------------

void AlertModalSystem::Describe(Fields& f) {
  f("_openAlertModal", _openAlertModal)("_unlockStates", _unlockStates)("_navigateToScreen", _navigateToScreen);
  f("_analyticsSystem", _analyticsSystem)("_suppressAutoPopupEvent", _suppressAutoPopupEvent);
  f("_allowAutoPopupEvent", _allowAutoPopupEvent)("_opponentTeamContext", _opponentTeamContext);
  f.Op("ShowAlertModal", &AlertModalSystem::ShowAlertModal).Op("ShowInfobox", &AlertModalSystem::ShowInfobox);
  f.Op("OnAlertModalButtonClicked", &AlertModalSystem::OnAlertModalButtonClicked);
  f.Op("OnInfoboxRedirectClicked", &AlertModalSystem::OnInfoboxRedirectClicked);
  f.Op("OnAlertModalClosed", &AlertModalSystem::OnAlertModalClosed);
  f.Op("OnInfoboxClosed", &AlertModalSystem::OnInfoboxClosed);
}

void AlertModalSystem::ShowAlertModal(std::shared_ptr<AlertModalData> alertModalData) {
  if (auto* e = _openAlertModal.get()) e->Invoke(alertModalData);
}

void AlertModalSystem::ShowInfobox(std::shared_ptr<model::InfoboxConfig> infoboxConfig) {
  if (!suppressing_) {
    // Set before the event goes out, so a listener that opens another infobox does not suppress a
    // second time.
    suppressing_ = true;
    if (auto* e = _suppressAutoPopupEvent.get()) e->Invoke();
  }
  // Reported on every call, even when the gate was already closed. A null config is reported as
  // "unknown" with source 0.
  if (auto* a = _analyticsSystem.get())
    a->OnInfoboxOpened(infoboxConfig ? InfoboxId(*infoboxConfig) : "unknown",
                       infoboxConfig ? infoboxConfig->source : 0);
}

void AlertModalSystem::OnAlertModalButtonClicked(std::shared_ptr<AlertModalButton> buttonClicked) {
  if (!buttonClicked) return;
  // The response may raise another alert, which replaces the record that owns this button.
  std::shared_ptr<AlertModalButton::AlertModalResponseHandler> response = buttonClicked->modalResponse;
  // A null button is ignored above, but a button without a response is a setup error and throws.
  if (!response) throw std::logic_error("an alert-modal button without a response");
  response->OnButtonPressed();
}

void AlertModalSystem::OnInfoboxRedirectClicked(std::shared_ptr<model::InfoboxConfig> infoboxConfig) {
  if (!infoboxConfig || !infoboxConfig->redirect) return;
  std::shared_ptr<InfoboxRedirect> redirect = infoboxConfig->redirect;  // held across the callback
  if (redirect->screen) {
    // A redirect's screen takes precedence over its callback. If the screen is locked, nothing
    // happens: the modals stay open and no click is reported.
    if (!IScreenUnlocks::ScreenOpen(_unlockStates.get(), redirect->screen.get())) return;
    CanvasUpdater::CloseAllModals();
    if (auto* e = _navigateToScreen.get()) e->Invoke(redirect->screen);
    // The handle is tested again because the screen may have gone away during the calls above.
    return ReportClick(*infoboxConfig, redirect->screen ? redirect->screen->Name() : "unknown");
  }
  if (!redirect->onClick) return;
  CanvasUpdater::CloseAllModals();
  redirect->onClick();
  ReportClick(*infoboxConfig, "unknown");
}

void AlertModalSystem::ReportClick(const model::InfoboxConfig& config, const std::string& target) {
  if (auto* a = _analyticsSystem.get())
    a->OnInfoboxClick(InfoboxId(config), target, config.source, _opponentTeamContext.Value());
}

// Does nothing unless an infobox closed the gate, so a stray or repeated close cannot raise the
// allow event twice.
void AlertModalSystem::OnInfoboxClosed() {
  if (!suppressing_) return;
  suppressing_ = false;
  if (auto* e = _allowAutoPopupEvent.get()) e->Invoke();
}

// ---- the alert modal's values ---------------------------------------------------------------------------------------

Sources TitleFromAlertModal::EventSources() { return {_alertModalData, LocaChangedVariable::Instance()}; }

std::optional<std::string> TitleFromAlertModal::Compute() {
  std::shared_ptr<AlertModalData> d = _alertModalData.Value();
  if (!d || !d->title) return std::nullopt;
  return d->title->GetText(true, d->titleParams.get());
}

std::optional<std::string> ContentFromAlertModal::Compute() {
  std::shared_ptr<AlertModalData> d = _alertModalData.Value();
  if (!d || !d->content) return std::nullopt;
  return d->content->GetText(true, d->contentParams.get());
}

std::shared_ptr<std::vector<AlertModalButton>> ButtonListFromAlertModal::Compute() {
  std::shared_ptr<AlertModalData> d = _alertModalData.Value();
  if (!d) return nullptr;
  // Points at the buttons inside the record but shares the record's ownership, so the list stays
  // valid while anyone holds it, without copying.
  return std::shared_ptr<std::vector<AlertModalButton>>(d, &d->buttons);
}

void WidgetsFromAlertModalButtons::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_alertModalButtonList", _alertModalButtonList);
}

WidgetsFromAlertModalButtons::Items WidgetsFromAlertModalButtons::GetItems() {
  // Kept so that SetWidget can tie each row to the same list its items come from.
  current_ = _alertModalButtonList.Value();
  return current_;
}

void WidgetsFromAlertModalButtons::SetWidget(AlertModalButtonSceneVariable& row, const AlertModalButton& item, int) {
  // The row's button shares the list, so the record lives as long as a row shows one of its buttons.
  row.Set(current_ ? std::shared_ptr<AlertModalButton>(current_, const_cast<AlertModalButton*>(&item))
                   : std::make_shared<AlertModalButton>(item));
}

std::optional<std::string> TitleFromAlertModalButton::Compute() {
  std::shared_ptr<AlertModalButton> b = _alertModalButton.Value();
  if (!b || !b->buttonText) return std::nullopt;
  return b->buttonText->GetText(true, b->buttonTextParams.get());
}

// Visits every entry, so several objects may share one style and light up together. With no
// button, all of them go off.
void ToggleByAlertModalButtonStyle::OnValueChanged() {
  std::shared_ptr<AlertModalButton> b = _alertModalButton.Value();
  for (Entry& e : TargetObjects)
    if (Object* o = e.TargetObject.get()) o->SetActive(b && b->buttonStyle == e.buttonStyle);
}

}  // namespace tolva
