#pragma once
// Infoboxes: the tap area that opens one, the derived values that show its record, the legacy infobox view, and
// the analytics asset that reports infoboxes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/infobox_content.h"
#include "framework/loca.h"
#include "framework/transitions.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/facade/notifications.h"
#include "shell/modals/modal_links.h"

namespace tolva {

/// One authored parameter of an infobox text.
struct InfoboxParamValues {
  std::string key;
  StringReference value;
  void Describe(Fields& f) { f("key", key)("value", value); }
};

/// A tap area that opens an infobox. It draws nothing. With a show-infobox event it raises a record (with a link
/// to its target screen, else to its `openModalEvent` calls); without one it takes the legacy path through the
/// facade and warns.
class InfoboxClickArea : public IInfoboxContent, public PointerHandler {
 public:
  InfoboxClickArea() { raycast = true; }
  void Describe(Fields& f) override;
  void Draw(DrawContext&) override {}
  /// Drawing nothing, it leaves nothing that a kept list could not draw again.
  bool Retained() const override { return true; }
  void OnClick() override { OnPointerClick(); }

  /// The tap: ignored while the area's canvas group is not interactable.
  void OnPointerClick();
  NavigationScreen* GetTargetScreen() const;
  /// Replaces the authored parameters from the next tap on (while `useParams` is set).
  void SetParams(model::Dict<model::AnyValue> paramsOverride) { _paramsOverride = std::move(paramsOverride); }
  void FindInfoboxIssues() {}
  // IInfoboxContent
  void SetContentLocaKey(std::string key) override { ContentLocaKey = std::move(key); }
  void SetParamsOverride(std::map<std::string, std::string> params) override;

  /// The parameters a tap passes: a copy of the override, else the authored ones; empty without `useParams`.
  /// Throws std::invalid_argument on a repeated authored key.
  model::Dict<model::AnyValue> BuildParams() const;

  bool requiresUnlockCheck = false;
  Handle<IScreenUnlocks> unlockStates;
  std::string unlockId;
  bool useLocaWithoutKey = false;
  bool useLocaReferences = false;
  std::string TitleLocaKey, ContentLocaKey;
  StringReference TitleLocaKeyRef, ContentLocaKeyRef;
  bool useParams = false;
  std::vector<InfoboxParamValues> myParams;
  model::Dict<model::AnyValue> _paramsOverride;
  bool useLinkLocaReference = false;
  std::string LinkLocaKey;
  StringReference LinkLocaKeyRef;
  Handle<NavigationScreenEvent> openScreenEvent;
  bool useTargetScreenReference = false;
  Handle<NavigationScreen> TargetScreen;
  NavigationScreenReference TargetScreenRef;
  Callbacks openModalEvent;
  SourceScreen sourceScreen = SourceScreen::Unknown;
  bool Animated = true;
  Handle<CanvasGroup> _canvasGroup;
  Handle<InfoboxConfigEvent> _showInfoboxEvent;

 private:
  bool Blocked();
  std::optional<std::string> Key(const std::string& text, StringReference& ref) const;
  std::string LinkKey() const;
  void ShowThroughEvent(const model::Dict<model::AnyValue>& params);
  void ShowThroughFacade(const model::Dict<model::AnyValue>& params);
  bool searchedGroup_ = false;
};

/// The config's title: the key translated (or as written with `useLocaWithoutKey`), then its parameters filled
/// in; none without a title or without a translation. It follows the config only, not the language.
class TitleFromInfoboxConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_infoboxConfig", _infoboxConfig); }
  InfoboxConfigReference _infoboxConfig;

 protected:
  std::optional<std::string> Compute() override;
};

/// The config's body, as the title.
class ContentFromInfoboxConfig : public TitleFromInfoboxConfig {
 protected:
  std::optional<std::string> Compute() override;
};

/// The link's caption, translated; none without a link or caption key.
class TitleFromInfoboxRedirect : public TitleFromInfoboxConfig {
 protected:
  std::optional<std::string> Compute() override;
};

/// Whether the infobox shows its link: an unlocked target screen, else a callback; none without a link.
class HasRedirectButtonFromInfoboxConfig : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_infoboxConfig", _infoboxConfig)("_unlockStates", _unlockStates); }
  InfoboxConfigReference _infoboxConfig;
  Handle<IScreenUnlocks> _unlockStates;

 protected:
  std::optional<bool> Compute() override;
};

/// The legacy infobox view: shows `OpenInfoboxNotification`s. Place it or `LegacyAlertModalMediator`, not both.
class InfoboxMediator : public ComponentMediator<InfoboxMediator> {
 public:
  static constexpr const char* kName = "InfoboxMediator";
  void Describe(Fields& f) override;
  void BeforeRegister() override { RegisterNotification(&InfoboxMediator::Show); }

  void Show(OpenInfoboxNotification& notification);
  /// Shows the extra button when present and not locked; its press hides the infobox, then runs the callback
  /// at the frame's end.
  void PopulateButtons(const std::shared_ptr<InfoboxCustomButtonConfig>& extraButton);
  /// Switches the content off when shown without transition, else raises the close event.
  void Hide();

  Handle<Object> content;
  Handle<ModalTransition> transition;
  Handle<Label> title, message;
  Handle<StringSceneVariable> extraButtonCaption;
  Handle<Button> extraButton;
  Handle<GlobalGameEvent> _closeInfoboxModalEvent;
  Handle<IInfoboxAnalytics> _analyticsSystem;
  bool suppressTransition = false;

 private:
  Task<void> PressExtraButton(std::function<void()> onClick);
  Task<void> press_;
};

/// Reports infoboxes to the analytics system.
class InfoboxAnalytics : public IInfoboxAnalytics {
 public:
  void Describe(Fields& f) override { f("_analyticsSystem", _analyticsSystem); }
  void OnInfoboxOpened(const std::string& infoboxId, int32_t source) override;
  void OnInfoboxClick(const std::string& infoboxId, const std::string& target, int32_t source,
                      const model::Ptr<model::Team>& opponentTeam) override;
  Handle<AnalyticsSystem> _analyticsSystem;
};

/// Named parameters of a record as localisation parameters, in key order.
tolva::LocaParams ToLocaParams(const model::Dict<model::AnyValue>& params);

}  // namespace tolva
