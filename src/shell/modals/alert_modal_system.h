#pragma once
// The alert modal and infobox routing asset, and the derived values and widgets that turn an `AlertModalData`
// into the texts and buttons of the alert modal in the scene.
#include <memory>
#include <string>
#include <vector>

#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "shell/modals/modal_links.h"
#include "shell/modals/modal_records.h"
#include "variables/alert_modal.h"

namespace tolva {

/// Routes the interactions of alert modals and infoboxes; the scenes bind its operations to their events.
/// An infobox holds at most one suppression of the auto-popup gate while it is open.
class AlertModalSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  void ShowAlertModal(std::shared_ptr<AlertModalData> alertModalData);
  /// Closes the auto-popup gate (once per open infobox) and reports the opening.
  void ShowInfobox(std::shared_ptr<model::InfoboxConfig> infoboxConfig);
  /// Runs the button's response; the button and its response stay alive while it runs.
  void OnAlertModalButtonClicked(std::shared_ptr<AlertModalButton> buttonClicked);
  /// Follows the link of an infobox: to an unlocked screen, else its callback.
  void OnInfoboxRedirectClicked(std::shared_ptr<model::InfoboxConfig> infoboxConfig);
  void OnAlertModalClosed() {}
  /// Opens the auto-popup gate again, if this infobox closed it.
  void OnInfoboxClosed();

  Handle<AlertModalDataEvent> _openAlertModal;
  Handle<IScreenUnlocks> _unlockStates;
  Handle<NavigationScreenEvent> _navigateToScreen;
  Handle<IInfoboxAnalytics> _analyticsSystem;
  Handle<GlobalGameEvent> _suppressAutoPopupEvent;
  Handle<GlobalGameEvent> _allowAutoPopupEvent;
  TeamReference _opponentTeamContext;

 private:
  void ReportClick(const model::InfoboxConfig& config, const std::string& target);
  bool suppressing_ = false;
};

/// The record's title, styled, with its parameters; follows the record and the language.
class TitleFromAlertModal : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_alertModalData", _alertModalData); }
  AlertModalDataReference _alertModalData;

 protected:
  Sources EventSources() override;
  std::optional<std::string> Compute() override;
};

/// The record's body, styled, with its parameters; follows the record and the language.
class ContentFromAlertModal : public TitleFromAlertModal {
 protected:
  std::optional<std::string> Compute() override;
};

/// The record's buttons, shared with the record; computed on every read.
class ButtonListFromAlertModal : public SceneAlertModalButtonListViewBase {
 public:
  void Describe(Fields& f) override { f("_alertModalData", _alertModalData); }
  AlertModalDataReference _alertModalData;

 protected:
  std::shared_ptr<std::vector<AlertModalButton>> Compute() override;
};

/// One button row per button, as children, in list order. Each row's button keeps its record alive.
class WidgetsFromAlertModalButtons : public WidgetsFrom<AlertModalButton, AlertModalButtonSceneVariable> {
 public:
  void Describe(Fields& f) override;
  AlertModalButtonListReference _alertModalButtonList;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(AlertModalButtonSceneVariable& row, const AlertModalButton& item, int index) override;

 private:
  Items current_;
};

/// A button's caption, styled, with its parameters. It follows the button only, not the language.
class TitleFromAlertModalButton : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_alertModalButton", _alertModalButton); }
  AlertModalButtonReference _alertModalButton;

 protected:
  std::optional<std::string> Compute() override;
};

/// Switches on the objects of the button's look, and every other entry's object off.
class ToggleByAlertModalButtonStyle : public Binding {
 public:
  struct Entry {
    AlertModalButton::ModalButtonStyle buttonStyle = AlertModalButton::ModalButtonStyle::Normal;
    Handle<Object> TargetObject;
    void Describe(Fields& f) { f("buttonStyle", buttonStyle)("TargetObject", TargetObject); }
  };
  void Describe(Fields& f) override { f("_alertModalButton", _alertModalButton)("TargetObjects", TargetObjects); }
  void OnValueChanged() override;

  AlertModalButtonReference _alertModalButton;
  std::vector<Entry> TargetObjects;
};

}  // namespace tolva
