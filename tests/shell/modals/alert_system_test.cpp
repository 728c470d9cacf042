// The routing asset: the infobox's gate suppression, its link to screens and callbacks, and its reports.
#include "shell/modals/alert_modal_system.h"

#include <gtest/gtest.h>

#include "engine/scene/runtime.h"

using namespace tolva;

namespace {

// Only the screen named "Shop" has an unlock id. A null screen or one with another name gets an
// empty id, which counts as unlocked, so shopOpen is the single switch.
struct ModalTestUnlocks : IScreenUnlocks {
  std::string GetUnlockIDByNavigationScreen(const NavigationScreen* s) const override {
    return s && s->Name() == "Shop" ? "SHOP" : "";
  }
  bool IsUnlocked(const std::string& id) const override { return id != "SHOP" || shopOpen; }
  bool shopOpen = false;
};
// Keeps opens and clicks in one list of texts, for example "open T 7" for title T and source 7.
// The source and team of a click are left out of its entry.
struct ModalTestReports : IInfoboxAnalytics {
  void OnInfoboxOpened(const std::string& id, int32_t source) override {
    log.push_back("open " + id + " " + std::to_string(source));
  }
  void OnInfoboxClick(const std::string& id, const std::string& target, int32_t,
                      const model::Ptr<model::Team>&) override {
    log.push_back("click " + id + " " + target);
  }
  std::vector<std::string> log;
};

TOLVA_ASSET(ModalTestUnlocks);
TOLVA_ASSET(ModalTestReports);

// Builds the routing asset by itself, without modals, and wires its handles to doubles and logging
// listeners. The runtime is declared first because the initialisers below it create their assets
// through it.
class AlertSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system._unlockStates = Handle<IScreenUnlocks>(&unlocks);
    system._analyticsSystem = Handle<IInfoboxAnalytics>(&reports);
    system._navigateToScreen = Handle<NavigationScreenEvent>(&navigate);
    system._suppressAutoPopupEvent = Handle<GlobalGameEvent>(&suppress);
    system._allowAutoPopupEvent = Handle<GlobalGameEvent>(&allow);
    suppress.Subscribe(&onSuppress);
    allow.Subscribe(&onAllow);
    navigate.Subscribe(&onNavigate);
  }
  // A missing text and an empty one are different inputs here, hence the optionals.
  std::shared_ptr<model::InfoboxConfig> Config(std::optional<std::string> title, std::optional<std::string> body) {
    auto c = std::make_shared<model::InfoboxConfig>();
    c->titleLoca = std::move(title);
    c->contentLoca = std::move(body);
    c->source = 7;
    return c;
  }

  Runtime rt{std::make_unique<ManualClock>()};
  AlertModalSystem& system = rt.assets().Create<AlertModalSystem>("System");
  ModalTestUnlocks& unlocks = rt.assets().Create<ModalTestUnlocks>("ModalTestUnlocks");
  ModalTestReports& reports = rt.assets().Create<ModalTestReports>("ModalTestReports");
  NavigationScreenEvent& navigate = rt.assets().Create<NavigationScreenEvent>("Navigate");
  GlobalGameEvent& suppress = rt.assets().Create<GlobalGameEvent>("Suppress");
  GlobalGameEvent& allow = rt.assets().Create<GlobalGameEvent>("Allow");
  NavigationScreen& shop = rt.assets().Create<NavigationScreen>("Shop");
  // The three listeners share this log, so it also proves the order in which gate and navigation
  // events are raised.
  std::vector<std::string> log;
  InternalGameEventListener onSuppress{[this] { log.push_back("suppress"); }};
  InternalGameEventListener onAllow{[this] { log.push_back("allow"); }};
  InternalGameEventListenerOf<Handle<NavigationScreen>> onNavigate{[this](auto& s) { log.push_back(s->Name()); }};
};

}  // namespace

TEST_F(AlertSystemTest, AnOpenInfoboxHoldsOneSuppressionHoweverOftenItIsShown) {
  system.ShowInfobox(Config("T", "C"));
  system.ShowInfobox(Config(std::nullopt, "C"));
  system.OnInfoboxClosed();
  system.OnInfoboxClosed();  // nothing left to release
  system.ShowInfobox(Config(std::nullopt, std::nullopt));
  system.OnInfoboxClosed();
  // The first show suppresses and the second adds nothing. One close then allows, and the extra
  // close finds nothing held. The third show starts a new pair, which makes four entries for three
  // shows and three closes.
  EXPECT_EQ(log, (std::vector<std::string>{"suppress", "allow", "suppress", "allow"}));
  // Each show is reported, even when it adds no suppression. The infobox is named by its title,
  // else by its body, else as "unknown".
  EXPECT_EQ(reports.log, (std::vector<std::string>{"open T 7", "open C 7", "open unknown 7"}));
}

TEST_F(AlertSystemTest, ALinkToALockedScreenIsIgnoredAndAScreenBeatsACallback) {
  auto config = Config("", "C");  // an empty title still names the infobox
  bool called = false;
  // The link carries both a screen and a callback, so the test can tell which of them is followed.
  config->redirect =
      std::make_shared<InfoboxRedirect>(InfoboxRedirect{"Go", Handle<NavigationScreen>(&shop), [&] { called = true; }});
  system.OnInfoboxRedirectClicked(config);
  EXPECT_TRUE(log.empty() && reports.log.empty() && !called) << "locked: nothing closes, nothing is reported";
  unlocks.shopOpen = true;
  system.OnInfoboxRedirectClicked(config);
  // Once the shop is open, the navigation event is raised and the callback is passed over,
  // although it is set.
  EXPECT_EQ(log, (std::vector<std::string>{"Shop"}));
  EXPECT_FALSE(called);
  // With the screen handle emptied, the callback is all that is left, and the click is reported
  // with "unknown" as its target.
  config->redirect->screen = Handle<NavigationScreen>();
  system.OnInfoboxRedirectClicked(config);
  EXPECT_TRUE(called);
  // The two spaces come from the empty title between them: it is present, so the report does not
  // fall back to the body "C".
  EXPECT_EQ(reports.log, (std::vector<std::string>{"click  Shop", "click  unknown"}));
}
