/*
 * Turns a click on an infobox area into a config with texts, parameters and an optional redirect,
 * and derives from such a config what the infobox displays. A click is first checked against the
 * canvas group above the area, then its parameters are gathered and the config is sent through an
 * event. The value components translate the config's keys and decide whether a redirect button is
 * offered. A separate mediator fills its labels and extra button directly from a notification and
 * runs the button's action only after hiding. The analytics asset passes openings and clicks on to
 * the analytics system.
 */
#include "shell/modals/infobox.h"

#include <stdexcept>

#include "engine/core/scheduler.h"
#include "framework/loca.h"
#include "framework/log_utils.h"
#include "framework/sound.h"
#include "shell/modals/modal_records.h"

namespace tolva {

TOLVA_COMPONENT(InfoboxClickArea);
TOLVA_COMPONENT(TitleFromInfoboxConfig);
TOLVA_COMPONENT(ContentFromInfoboxConfig);
TOLVA_COMPONENT(TitleFromInfoboxRedirect);
TOLVA_COMPONENT(HasRedirectButtonFromInfoboxConfig);
TOLVA_COMPONENT(InfoboxMediator);
TOLVA_ASSET(InfoboxAnalytics);

// A null dictionary gives an empty list, so callers need no test of their own.
tolva::LocaParams ToLocaParams(const model::Dict<model::AnyValue>& params) {
  tolva::LocaParams out;
  if (params)
    for (const auto& [key, value] : *params) out.push_back({key, value.text});
  return out;
}

// ---- the tap area
// ----------------------------------------------------------------------------------------------------

void InfoboxClickArea::Describe(Fields& f) {
  f("requiresUnlockCheck", requiresUnlockCheck)("unlockStates", unlockStates)("unlockId", unlockId);
  f("useLocaWithoutKey", useLocaWithoutKey)("useLocaReferences", useLocaReferences);
  f("TitleLocaKey", TitleLocaKey)("ContentLocaKey", ContentLocaKey);
  f("TitleLocaKeyRef", TitleLocaKeyRef)("ContentLocaKeyRef", ContentLocaKeyRef);
  f("useParams", useParams)("myParams", myParams)("useLinkLocaReference", useLinkLocaReference);
  f("LinkLocaKey", LinkLocaKey)("LinkLocaKeyRef", LinkLocaKeyRef)("openScreenEvent", openScreenEvent);
  f("useTargetScreenReference", useTargetScreenReference)("TargetScreen", TargetScreen);
  f("TargetScreenRef", TargetScreenRef)("openModalEvent", openModalEvent)("sourceScreen", sourceScreen);
  // ShowThroughEvent uses this event without a null test, so the scene has to supply it.
  f("Animated", Animated).Required("_showInfoboxEvent", _showInfoboxEvent);
  f.Op("OnPointerClick", &InfoboxClickArea::OnPointerClick);
}

// Wraps each plain string as a model value in a new dictionary and hands it to SetParams. The map
// is taken by value, so its strings can be moved out.
void InfoboxClickArea::SetParamsOverride(std::map<std::string, std::string> params) {
  auto dict = std::make_shared<std::map<std::string, model::AnyValue>>();
  for (auto& [key, value] : params) (*dict)[key] = model::AnyValue{std::move(value)};
  SetParams(std::move(dict));
}

// The flag alone decides the source: with it set, an empty reference yields null and does not fall
// back to `TargetScreen`.
NavigationScreen* InfoboxClickArea::GetTargetScreen() const {
  if (!useTargetScreenReference) return TargetScreen.get();
  return const_cast<NavigationScreenReference&>(TargetScreenRef).Value().get();
}

bool InfoboxClickArea::Blocked() {
  // The search runs once, on the first click, and its result is kept even when nothing was found.
  // Moving the area under another canvas later does not repeat it.
  if (!searchedGroup_) {
    searchedGroup_ = true;
    // The group on the nearest object that carries its canvas's hit testing.
    for (Object* o = &object(); o; o = o->Parent())
      if (o->Get<PointerHitTester>() || o->Get<Canvas>()) {
        _canvasGroup = Handle<CanvasGroup>(o->Get<CanvasGroup>());
        // The walk ends at the first object with a hit tester or canvas, even if that object has
        // no group; groups further up are not consulted.
        break;
      }
  }
  CanvasGroup* g = _canvasGroup.get();
  // Without a group, or once the group is gone, the area counts as clickable.
  return g && !g->interactable;
}

// Always returns a dictionary, empty when parameters are switched off. An override replaces
// `myParams` as a whole and is not merged with it.
model::Dict<model::AnyValue> InfoboxClickArea::BuildParams() const {
  auto params = std::make_shared<std::map<std::string, model::AnyValue>>();
  if (!useParams) return params;
  if (_paramsOverride) {
    *params = *_paramsOverride;  // later changes of the override do not reach a shown infobox
    return params;
  }
  for (const InfoboxParamValues& p : myParams) {
    std::optional<std::string> v = const_cast<StringReference&>(p.value).Value();
    // A parameter without a value becomes an empty string, so its key is still supplied. A
    // repeated key makes the emplace fail and throws.
    if (!params->emplace(p.key, model::AnyValue{v.value_or("")}).second)
      throw std::invalid_argument("infobox parameter given twice: " + p.key);
  }
  return params;
}

void InfoboxClickArea::OnPointerClick() {
  // Tested before the sound, so a click on a non-interactable group is silent as well as without
  // effect.
  if (Blocked()) return;
  if (SoundController* s = SoundController::Instance()) s->PlaySFX("Click");
  model::Dict<model::AnyValue> params = BuildParams();
  return ShowThroughEvent(params);
  ShowThroughFacade(params);
}

// Only a reference can yield no key. A plain text is returned as it is, so an empty one still
// counts as a key for InfoboxText.
std::optional<std::string> InfoboxClickArea::Key(const std::string& text, StringReference& ref) const {
  if (!useLocaReferences) return text;
  return ref.Value();
}

std::string InfoboxClickArea::LinkKey() const {
  if (!useLinkLocaReference) return LinkLocaKey;
  return const_cast<StringReference&>(LinkLocaKeyRef).Value().value_or("");
}

void InfoboxClickArea::ShowThroughEvent(const model::Dict<model::AnyValue>& params) {
  auto config = std::make_shared<model::InfoboxConfig>();
  config->titleLoca = Key(TitleLocaKey, TitleLocaKeyRef);
  config->contentLoca = Key(ContentLocaKey, ContentLocaKeyRef);
  // Title and content share one dictionary, so both can use the same parameters.
  config->titleParams = params;
  config->contentParams = params;
  config->useLocaWithoutKey = useLocaWithoutKey;
  config->source = static_cast<int32_t>(sourceScreen);
  // A target screen wins over the modal event, and the event is used only if it has listeners.
  // With neither, the config carries no redirect and HasRedirectButtonFromInfoboxConfig has no
  // value.
  if (NavigationScreen* screen = GetTargetScreen()) {
    config->redirect = std::make_shared<InfoboxRedirect>();
    config->redirect->screen = Handle<NavigationScreen>(screen);
  } else if (openModalEvent.Count() > 0) {
    // The infobox can outlive this area, so the callback holds a handle and does nothing once the
    // area is gone.
    Handle<InfoboxClickArea> self(this);
    config->redirect = std::make_shared<InfoboxRedirect>();
    config->redirect->onClick = [self] {
      if (InfoboxClickArea* a = self.get()) a->openModalEvent.Invoke();
    };
  }
  if (config->redirect) config->redirect->loca = LinkKey();
  _showInfoboxEvent->Invoke(config);
}

void InfoboxClickArea::ShowThroughFacade(const model::Dict<model::AnyValue>& params) {
  LogUtils::LogWarningFormat(
      "{0} infobox click area still using legacy notifications. Please add Show Infobox reference to this infobox "
      "click area!",
      {object().name});
  bool locked = requiresUnlockCheck && unlockStates && !unlockStates->IsUnlocked(unlockId);
  OpenInfoboxNotification n;
  n.titleLocaKey = Key(TitleLocaKey, TitleLocaKeyRef).value_or("");
  n.contentLocaKey = Key(ContentLocaKey, ContentLocaKeyRef).value_or("");
  n.titleParams = params;
  n.contentParams = params;
  n.suppressTransition = !Animated;
  n.source = static_cast<int32_t>(sourceScreen);
  n.useLocaWithoutKey = useLocaWithoutKey;
  if (GetTargetScreen() && !locked) {
    Handle<InfoboxClickArea> self(this);
    Handle<NavigationScreenEvent> open = openScreenEvent;
    n.extraButton = std::make_shared<InfoboxCustomButtonConfig>();
    n.extraButton->captionLocaKey = LinkKey();
    n.extraButton->onClick = [self, open] {
      InfoboxClickArea* a = self.get();
      NavigationScreenEvent* e = open.get();
      if (a && e) e->Invoke(Handle<NavigationScreen>(a->GetTargetScreen()));
    };
  }
  AppFacade::Instance().SendNotification(n);
}

// ---- the infobox's values
// --------------------------------------------------------------------------------------------

namespace {
// Gives no text when the key is missing or has no translation. Otherwise the translation gets the
// global parameters first and the infobox's own parameters last.
std::optional<std::string> InfoboxText(const model::InfoboxConfig& c, const std::optional<std::string>& key,
                                       const model::Dict<model::AnyValue>& params) {
  if (!key) return std::nullopt;
  std::optional<std::string> text = *key;
  // With `useLocaWithoutKey` the key is itself the text: translation and global parameters are
  // skipped, but the infobox's own parameters are still applied.
  if (!c.useLocaWithoutKey) {
    text = Loca::Current().Translate(*key);
    if (!text) return std::nullopt;
    text = Loca::Current().ApplyGlobalParams(*text);
  }
  if (params) text = Loca::Current().ApplyParams(*text, ToLocaParams(params));
  return text;
}
}  // namespace

std::optional<std::string> TitleFromInfoboxConfig::Compute() {
  std::shared_ptr<model::InfoboxConfig> c = _infoboxConfig.Value();
  return c ? InfoboxText(*c, c->titleLoca, c->titleParams) : std::nullopt;
}

std::optional<std::string> ContentFromInfoboxConfig::Compute() {
  std::shared_ptr<model::InfoboxConfig> c = _infoboxConfig.Value();
  return c ? InfoboxText(*c, c->contentLoca, c->contentParams) : std::nullopt;
}

std::optional<std::string> TitleFromInfoboxRedirect::Compute() {
  std::shared_ptr<model::InfoboxConfig> c = _infoboxConfig.Value();
  // An empty caption key gives no value, so the key is not looked up at all.
  if (!c || !c->redirect || c->redirect->loca.empty()) return std::nullopt;
  return LocaUtils::GetTranslationWithParams(c->redirect->loca, {});
}

// Uses the same order as AlertModalSystem::OnInfoboxRedirectClicked: the screen's unlock state
// decides if there is a screen, otherwise the presence of a callback does. The button's visibility
// therefore matches what a click would do. No config or no redirect gives no value, which is
// distinct from false.
std::optional<bool> HasRedirectButtonFromInfoboxConfig::Compute() {
  std::shared_ptr<model::InfoboxConfig> c = _infoboxConfig.Value();
  if (!c || !c->redirect) return std::nullopt;
  if (c->redirect->screen) return IScreenUnlocks::ScreenOpen(_unlockStates.get(), c->redirect->screen.get());
  return static_cast<bool>(c->redirect->onClick);
}

// ---- the legacy view
// -------------------------------------------------------------------------------------------------

void InfoboxMediator::Describe(Fields& f) {
  f("content", content)("transition", transition)("title", title)("message", message);
  f("extraButtonCaption", extraButtonCaption)("extraButton", extraButton);
  f("_closeInfoboxModalEvent", _closeInfoboxModalEvent)("_analyticsSystem", _analyticsSystem);
  f("suppressTransition", suppressTransition);
  f.Op("Hide", &InfoboxMediator::Hide);
}

namespace {
std::string LegacyText(const std::string& key, bool literal, const model::Dict<model::AnyValue>& params) {
  // A literal text is returned untouched here, without its parameters, unlike in InfoboxText.
  return literal ? key : LocaUtils::GetTranslationWithParams(key, ToLocaParams(params));
}
}  // namespace

void InfoboxMediator::Show(OpenInfoboxNotification& n) {
  if (Object* c = content.get()) c->SetActive(true);
  if (Label* l = title.get()) l->SetText(LegacyText(n.titleLocaKey, n.useLocaWithoutKey, n.titleParams));
  if (Label* l = message.get()) l->SetText(LegacyText(n.contentLocaKey, n.useLocaWithoutKey, n.contentParams));
  PopulateButtons(n.extraButton);
  // Decided anew for every infobox: an earlier unanimated one must not make this one's Hide skip its transition.
  suppressTransition = n.suppressTransition || TweenSystem::Get().timeScale <= 0;
  if (!suppressTransition)
    if (ModalTransition* t = transition.get()) t->PlayIn();
  if (IInfoboxAnalytics* a = _analyticsSystem.get()) {
    // A temporary config carrying just the two keys, so the ID comes from the same InfoboxId
    // function that AlertModalSystem uses.
    model::InfoboxConfig id;
    id.titleLoca = n.titleLocaKey;
    id.contentLoca = n.contentLocaKey;
    a->OnInfoboxOpened(InfoboxId(id), n.source);
  }
}

void InfoboxMediator::PopulateButtons(const std::shared_ptr<InfoboxCustomButtonConfig>& config) {
  Button* button = extraButton.get();
  if (!button) return;
  // Without a config the button is hidden and the caption and click handler stay as they were.
  if (!config) return button->object().SetActive(false);
  if (!config->locked) button->object().SetActive(true);
  if (StringSceneVariable* v = extraButtonCaption.get())
    v->Set(LocaUtils::GetTranslationWithParams(config->captionLocaKey, {}));
  // The button is reused from one infobox to the next; without this, a press would also run the
  // actions of earlier ones.
  button->onClick.Clear();
  Handle<InfoboxMediator> self(this);
  // Copied so that the handler does not depend on the notification's config after Show returns.
  std::function<void()> onClick = config->onClick;
  Callbacks::Call call;
  call.target = Handle<Entity>(this);
  call.op.call = [self, onClick](Entity*, const Arg&) {
    // The task is stored in the mediator because it is still waiting when the click handler
    // returns.
    if (InfoboxMediator* m = self.get()) m->press_ = m->PressExtraButton(onClick);
  };
  call.where = "InfoboxMediator extra button";
  button->onClick.Add(std::move(call));
}

// Hides first and runs the action at the end of the frame, so whatever the action opens comes
// after the hide request. The callback is held by value across the wait and may be empty.
Task<void> InfoboxMediator::PressExtraButton(std::function<void()> onClick) {
  Hide();
  co_await wait::EndOfFrame{};
  if (onClick) onClick();
}

void InfoboxMediator::Hide() {
  // An infobox shown without a transition is switched off directly. Otherwise only the close event
  // is raised, and the content is left active here.
  if (suppressTransition) {
    if (Object* c = content.get()) c->SetActive(false);
    return;
  }
  if (GlobalGameEvent* e = _closeInfoboxModalEvent.get()) e->Invoke();
}

// ---- analytics
// -------------------------------------------------------------------------------------------------------

void InfoboxAnalytics::OnInfoboxOpened(const std::string& infoboxId, int32_t source) {
  // The source travels as a plain integer through the config and this interface, and is turned
  // back into a SourceScreen only here. It must therefore hold a value that came from that enum,
  // as in ShowThroughEvent.
  if (AnalyticsSystem* a = _analyticsSystem.get()) a->OnInfoboxOpened(infoboxId, static_cast<SourceScreen>(source));
}

// The team is passed on as a raw pointer and may be null when there is no opponent.
void InfoboxAnalytics::OnInfoboxClick(const std::string& infoboxId, const std::string& target, int32_t source,
                                      const model::Ptr<model::Team>& opponentTeam) {
  if (AnalyticsSystem* a = _analyticsSystem.get())
    a->OnInfoboxClick(infoboxId, target, static_cast<SourceScreen>(source), opponentTeam.get());
}

}  // namespace tolva
