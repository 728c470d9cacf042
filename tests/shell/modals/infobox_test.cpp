// The infobox from the shipped templates and its tap area: what a tap raises, what the infobox shows, where its
// link leads, and that every close opens the auto-popup gate once.
#include "shell/modals/infobox.h"

#include "model/model_vars.h"
#include "shell/modals/alert_modal_system.h"
#include "tests/shell/modals/modal_scene.h"

using namespace tolva;

namespace {

// Only the screen named "InfoboxTestLocked" maps to the refused id. Other screens, and a null one,
// get an empty id and count as unlocked.
struct InfoboxTestUnlocks : IScreenUnlocks {
  std::string GetUnlockIDByNavigationScreen(const NavigationScreen* s) const override {
    return s && s->Name() == "InfoboxTestLocked" ? "LOCKED" : "";
  }
  bool IsUnlocked(const std::string& id) const override { return id != "LOCKED"; }
};
TOLVA_ASSET(InfoboxTestUnlocks);

// The area has texts and one parameter but no target screen, so each test picks the kind of link
// it needs. With AMOUNT at 40 the body key reads "Confirm 40".
const char* kScene = R"(
- {name: Main, use: MainCanvas}
- {name: Infobox, use: Infobox}
- name: Spot
  anchor: top
  size: [400, 120]
  canvas: {order: 10}
  InfoboxClickArea:
    _showInfoboxEvent: $ShowInfobox
    TitleLocaKey: Nav/Button/Gaminghouse
    ContentLocaKey: Nav/Button/ConfirmPrice
    LinkLocaKey: Nav/Button/OK
    useParams: true
    myParams: [{key: AMOUNT, value: "40"}]
)";

class InfoboxTest : public modal_test::ModalScene {
 protected:
  void SetUp() override {
    Load(kScene);
    // The same table goes to both places that ask about locks: the system when a link is followed,
    // and the panel's foot when it decides whether to show the link. With only one of them
    // replaced, the two could disagree.
    Handle<IScreenUnlocks> unlocks(&rt->assets().Create<InfoboxTestUnlocks>("InfoboxTestUnlocks"));
    system()._unlockStates = unlocks;
    Find(kPanel + "Foot")->Get<HasRedirectButtonFromInfoboxConfig>()->_unlockStates = unlocks;
    Asset<GlobalGameEvent>("AllowAutopopupMessage").Subscribe(&onAllow);
    Asset<GlobalGameEvent>("SuppressAutopopupMessage").Subscribe(&onSuppress);
    Asset<NavigationScreenEvent>("OpenScreen").Subscribe(&onNavigate);
  }
  void TearDown() override {
    // The table belongs to the test's runtime, so the system lets go of it before the base class
    // takes the scene down.
    system()._unlockStates.reset();
    ModalScene::TearDown();
  }
  AlertModalSystem& system() { return Asset<AlertModalSystem>("AlertModalSystem"); }
  InfoboxClickArea& area() { return *Find("Spot")->Get<InfoboxClickArea>(); }
  bool Up() { return !Find("Infobox/Frame")->Get<ModalTransition>()->IsHidden(); }
  const std::string kPanel = "Infobox/Frame/Holder/Panel/";

  int allows = 0, suppressions = 0;
  std::vector<std::string> navigated;
  InternalGameEventListener onAllow{[this] { ++allows; }};
  InternalGameEventListener onSuppress{[this] { ++suppressions; }};
  InternalGameEventListenerOf<Handle<NavigationScreen>> onNavigate{
      [this](auto& s) { navigated.push_back(s ? s->Name() : "none"); }};
};

}  // namespace

TEST_F(InfoboxTest, ATapShowsTextsWithParametersAndALinkToAnOpenScreen) {
  // The target must be set before the tap, because the tap builds the record from the area as it
  // is then.
  area().TargetScreen = Handle<NavigationScreen>(&rt->assets().Create<NavigationScreen>("InfoboxTestOpen"));
  Tap("Spot");
  Frames(20);
  ASSERT_TRUE(Up());
  EXPECT_EQ(Text(kPanel + "Head/Title"), "Gaming house");
  EXPECT_EQ(Text(kPanel + "Scroll/Content/Body"), "Confirm 40");
  EXPECT_TRUE(Shown(kPanel + "Foot/LinkButton"));
  EXPECT_EQ(Text(kPanel + "Foot/LinkButton/Caption"), "OK");
  EXPECT_EQ(suppressions, 1);

  Tap(kPanel + "Foot/LinkButton");
  Frames(20);
  // Following the link raises the navigation event once and closes the infobox, and that close
  // releases the single suppression counted above.
  EXPECT_EQ(navigated, (std::vector<std::string>{"InfoboxTestOpen"}));
  EXPECT_FALSE(Up()) << "the link closes every modal";
  EXPECT_EQ(allows, 1) << "closing through CloseAllModals opens the gate once";
}

// A body's markup (bold figures, inline icons) is drawn, not read out: the player reads the text alone.
TEST_F(InfoboxTest, TheBodyDrawsItsMarkup) {
  // Makes the area pass its texts as they stand and not as keys. Parameters are still filled in,
  // so {AMOUNT} becomes 40.
  area().useLocaWithoutKey = true;
  area().ContentLocaKey = "Total <b>{AMOUNT}</b>";
  Tap("Spot");
  Frames(20);
  ASSERT_TRUE(Up());
  EXPECT_EQ(Find(kPanel + "Scroll/Content/Body")->Get<Label>()->VisibleText(), "Total 40");
}

TEST_F(InfoboxTest, ALockedTargetHasNoLinkAndEveryCloseOpensTheGateOnce) {
  area().TargetScreen = Handle<NavigationScreen>(&rt->assets().Create<NavigationScreen>("InfoboxTestLocked"));
  Tap("Spot");
  Frames(20);
  EXPECT_FALSE(Shown(kPanel + "Foot/LinkButton")) << "a link to a locked screen is hidden";
  Tap(kPanel + "Foot/CloseButton");
  Frames(20);
  EXPECT_FALSE(Up());
  EXPECT_EQ(allows, 1);

  Tap("Spot");
  Frames(20);
  // The backdrop already starts the close, and the event follows while the infobox is on its way
  // out. Together they add one to allows, taking it from 1 to 2, so the gate stays balanced with
  // the two suppressions.
  Tap("Infobox/Frame/Backdrop");
  Asset<GlobalGameEvent>("CloseInfobox").Invoke();  // a second close while it leaves changes nothing
  Frames(20);
  EXPECT_EQ(allows, 2);
  EXPECT_EQ(suppressions, 2);
}

TEST_F(InfoboxTest, TheTapBuildsItsRecordFromTheArea) {
  std::vector<std::shared_ptr<model::InfoboxConfig>> raised;
  InternalGameEventListenerOf<std::shared_ptr<model::InfoboxConfig>> capture{[&](auto& c) { raised.push_back(c); }};
  auto& event = rt->assets().Create<InfoboxConfigEvent>("InfoboxTestEvent");
  event.Subscribe(&capture);
  InfoboxClickArea& a = area();
  // Points the area at a private event, so the records can be inspected without opening the
  // infobox.
  a._showInfoboxEvent = Handle<InfoboxConfigEvent>(&event);
  int opened = 0;
  Callbacks::Call call;
  // The callback is bound to an entity, as one set up in a scene would be. The area itself serves
  // as the target.
  call.target = Handle<Entity>(&a);
  call.op.call = [&](Entity*, const Arg&) { ++opened; };
  a.openModalEvent.Add(call);

  a.OnPointerClick();  // no screen: the callback link
  ASSERT_EQ(raised.size(), 1u);
  ASSERT_TRUE(raised[0]->redirect);
  EXPECT_FALSE(raised[0]->redirect->screen);
  // The record's onClick leads back to the area's openModalEvent, which is what raises opened.
  raised[0]->redirect->onClick();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(raised[0]->titleParams->at("AMOUNT").text, "40");
  // These compare as pointers: title and body share one parameter map, so a change made through
  // one is seen by the other.
  EXPECT_EQ(raised[0]->titleParams, raised[0]->contentParams);

  // The override takes the place of the authored 40 from the next tap on. Records already raised
  // are not touched.
  a.SetParamsOverride({{"AMOUNT", "7"}});
  a.TargetScreen = Handle<NavigationScreen>(&rt->assets().Create<NavigationScreen>("InfoboxTestOpen"));
  a.OnPointerClick();
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_TRUE(raised[1]->redirect->screen) << "a target screen wins over the callbacks";
  EXPECT_EQ(raised[1]->redirect->loca, "Nav/Button/OK");
  // Edits the area's override after the tap. The record must keep 7, or an open infobox would
  // change under the player.
  a._paramsOverride->at("AMOUNT").text = "8";
  EXPECT_EQ(raised[1]->contentParams->at("AMOUNT").text, "7") << "the tap took a copy";

  // The override from above is still set, so the empty map below shows that useParams is decided
  // first. The map itself exists even then, so readers need no null check for this record.
  a.useParams = false;
  a.TargetScreen.reset();
  a.openModalEvent.Clear();
  a.OnPointerClick();
  EXPECT_TRUE(raised[2]->contentParams->empty()) << "without useParams the override is not used";
  EXPECT_FALSE(raised[2]->redirect) << "neither screen nor callbacks: no link";
}

TEST_F(InfoboxTest, ARepeatedAuthoredKeyFailsAndAShutGroupIgnoresTaps) {
  InfoboxClickArea& a = area();
  // Doubles the AMOUNT entry. A repeated key is an error and neither value silently wins.
  a.myParams.push_back(a.myParams.front());
  EXPECT_THROW(a.BuildParams(), std::invalid_argument);
  // Restores the valid list, so that the shut group is the only thing left to stop the tap.
  a.myParams.pop_back();
  Find("Spot")->Add<CanvasGroup>().interactable = false;
  a.OnPointerClick();
  Frames(20);
  EXPECT_FALSE(Up());
  // No suppression means the event was never acted on; a hidden frame alone could also mean an
  // infobox that had opened and closed again.
  EXPECT_EQ(suppressions, 0);
}

TEST_F(InfoboxTest, DerivedValuesFollowTheRecordOnly) {
  auto& data = *Find("Infobox/Data")->Get<InfoboxConfigSceneVariable>();
  TitleFromInfoboxConfig& title = Find("Infobox/Data")->Add<TitleFromInfoboxConfig>();
  // Binds the derived value to the scene's record variable, so each Set below changes what Value()
  // works from.
  title._infoboxConfig.UseScene(&data);
  auto c = std::make_shared<model::InfoboxConfig>();
  c->useLocaWithoutKey = true;
  c->titleLoca = "Pay {AMOUNT}";
  c->titleParams = std::make_shared<std::map<std::string, model::AnyValue>>(
      std::map<std::string, model::AnyValue>{{"AMOUNT", {"5"}}});
  data.Set(c);
  EXPECT_EQ(title.Value(), "Pay 5") << "a literal text still gets its parameters";
  auto keyed = std::make_shared<model::InfoboxConfig>();
  keyed->titleLoca = "No/Such/Term";
  data.Set(keyed);
  // An empty result, and not the key itself, so an untranslated key never reaches the player as
  // text.
  EXPECT_EQ(title.Value(), std::nullopt) << "a key without translation shows nothing";

  HasRedirectButtonFromInfoboxConfig& link = Find("Infobox/Data")->Add<HasRedirectButtonFromInfoboxConfig>();
  link._infoboxConfig.UseScene(&data);
  // A record without a redirect gives no value at all, which differs from false.
  EXPECT_EQ(link.Value(), std::nullopt);
  // The record is changed in place and then set again. It has a callback and no screen, so there
  // is no lock to look up.
  keyed->redirect = std::make_shared<InfoboxRedirect>();
  keyed->redirect->onClick = [] {};
  data.Set(keyed);
  EXPECT_EQ(link.Value(), true) << "a callback link always shows";
}

TEST_F(InfoboxTest, TheLegacyViewDecidesItsTransitionAnewForEveryInfobox) {
  Object& host = *Find("Spot");
  auto& view = host.Add<InfoboxMediator>();
  Object& content = host.AddChild("Content");
  view.content = Handle<Object>(&content);
  // The older view borrows the shipped infobox's transition, which is why Up() can be used to
  // watch it.
  view.transition = Handle<ModalTransition>(Find("Infobox/Frame")->Get<ModalTransition>());
  auto& close = Asset<GlobalGameEvent>("CloseInfobox");
  view._closeInfoboxModalEvent = Handle<GlobalGameEvent>(&close);
  int closes = 0;
  InternalGameEventListener onClose{[&] { ++closes; }};
  close.Subscribe(&onClose);

  OpenInfoboxNotification still;
  // The unanimated infobox has to come first: the flag it leaves in the view is what the second
  // Show must overwrite.
  still.suppressTransition = true;
  view.Show(still);
  // Without a transition Hide switches the content off directly and raises no close event, so the
  // count below starts from 0.
  view.Hide();
  EXPECT_FALSE(content.ActiveSelf()) << "shown without transition: switched off";
  OpenInfoboxNotification animated;
  view.Show(animated);
  Frames(20);
  EXPECT_TRUE(Up());
  view.Hide();
  Frames(20);
  // The single close comes from the second Hide. If the view had kept the first decision, it would
  // have switched the content off again and the count would be 0.
  EXPECT_EQ(closes, 1) << "an animated infobox after an unanimated one closes through its event";
  EXPECT_FALSE(Up());
}
