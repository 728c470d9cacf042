// The facade: names spelled by the classes, exact-class handling, duplicate mediators, commands and proxies.
#include "shell/facade/facade.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "shell/facade/notifications.h"

using namespace tolva;

namespace {

// Both handlers take OpenModalNotification, so the log tells which of them was kept: a handler
// that took the notification writes "modal" and its title, the other one only "again".
struct Recorder : AppMediator<Recorder> {
  static constexpr const char* kName = "Recorder";
  // The mediator test calls this by hand, ahead of RegisterMediator, so the handler map is filled
  // before a notification can arrive.
  void BeforeRegister() override {
    RegisterNotification(&Recorder::OnModal);
    RegisterNotification(&Recorder::OnModalAgain);  // a second handler for one class: the first stays
  }
  void OnModal(OpenModalNotification& n) { log.push_back("modal " + n.title); }
  void OnModalAgain(OpenModalNotification&) { log.push_back("again"); }
  std::vector<std::string> log;
};

// Holds a reference to the test's own counter, which has to outlive each registration that can
// still run the command.
struct Counted : ICommand {
  explicit Counted(int& runs) : runs(runs) {}
  void Execute(AppNotification&) override { ++runs; }
  int& runs;
};

struct TutorialProxy : AppProxy<TutorialProxy> {
  static constexpr const char* kName = "TutorialProxy";
};
// Sharing the name with TutorialProxy makes a lookup by name succeed while the class behind it is
// wrong, which is the case the proxy test needs.
struct OtherProxy : AppProxy<OtherProxy> {
  static constexpr const char* kName = "TutorialProxy";  // another class under the same name
};

// A mediator that lives on a scene object as a component, so the test drives its registration
// through Add, Destroy and frames rather than by calling the facade.
struct Legacy : ComponentMediator<Legacy> {
  static constexpr const char* kName = "LegacyProbe";
  void BeforeRegister() override { RegisterNotification(&Legacy::On); }
  void On(CloseModalNotification&) { ++closes; }
  int closes = 0;
};

// Members are initialised in the order they are declared, so the runtime exists before the facade
// is fetched. Keep rt first.
class FacadeTest : public ::testing::Test {
 protected:
  Runtime rt{std::make_unique<ManualClock>()};
  AppFacade& facade = AppFacade::Instance();
};

}  // namespace

TEST_F(FacadeTest, NamesAreSpelledAndDerivedNotificationsTravelUnderTheirBase) {
  EXPECT_EQ(OpenModalNotification().Name(), "OpenModalNotification");
  // An observer is looked up by Name(), which a derived notification takes from its base, while
  // ClassName() still tells the two apart.
  EXPECT_EQ(OpenErrorModalNotification().Name(), "OpenModalNotification");
  EXPECT_EQ(OpenErrorModalNotification().ClassName(), "OpenErrorModalNotification");
  EXPECT_EQ(CloseErrorModalNotification().Name(), "CloseModalNotification");
  EXPECT_EQ(VideoNotification::ID(), "VideoNotification");
  // This notification carries neither body nor type, and reading one throws instead of giving back
  // an empty value.
  EXPECT_THROW(GoBackNotification().Body(), std::logic_error);
  EXPECT_THROW(GoBackNotification().Type(), std::logic_error);
}

TEST_F(FacadeTest, AMediatorHandlesOnlyTheExactClassItMappedFirst) {
  Recorder r;
  r.BeforeRegister();
  facade.RegisterMediator(&r);
  OpenModalNotification modal;
  modal.title = "A";
  facade.SendNotification(modal);
  // The error notification derives from the modal one and shares its name, so it does get as far
  // as the recorder. Only the comparison of exact classes keeps it out of OnModal.
  OpenErrorModalNotification error;  // reaches the observer of its base's name, matches no handler
  facade.SendNotification(error);
  VideoNotification nobody;  // dropped without a word
  facade.SendNotification(nobody);
  // One entry covers three rules: "again" would mean the second handler had replaced the first, a
  // second "modal" entry that the derived class was let through.
  EXPECT_EQ(r.log, (std::vector<std::string>{"modal A"}));
}

TEST_F(FacadeTest, ASecondMediatorOfAClassIsRefusedAndItsDestructionLeavesTheFirst) {
  Scene& scene = rt.AddScene("S");
  scene.Activate();
  Object& a = scene.Create("A");
  Legacy& first = a.Add<Legacy>();
  // The frame lets the new component register. Without it the second one would not meet an
  // existing registration.
  rt.Frame(0.016f);
  // Taken after the first registration, so that the comparison below counts just the error of the
  // duplicate.
  int errors = log::ErrorCount();
  Object& b = scene.Create("B");
  b.Add<Legacy>();
  rt.Frame(0.016f);
  EXPECT_EQ(log::ErrorCount(), errors + 1) << "Try to register LegacyProbe mediator again!";
  // The refused component goes first, while the working one is still up. Its removal must not
  // unregister by name alone, since both share "LegacyProbe".
  b.Destroy();
  rt.Frame(0.016f);
  CloseModalNotification close;
  facade.SendNotification(close);
  EXPECT_EQ(first.closes, 1) << "the refused duplicate took the working mediator's registration with it";
  // Destroying the owner of the registration does release the name.
  a.Destroy();
  rt.Frame(0.016f);
  EXPECT_FALSE(facade.HasMediator("LegacyProbe"));
}

TEST_F(FacadeTest, CommandsRunPerRegistrationAndGoTogether) {
  int runs = 0;
  auto c = std::make_shared<Counted>(runs);
  // The same command object is registered twice under one name, and each registration counts: one
  // notification raises runs from 0 to 2.
  facade.RegisterCommand("GoBackNotification", c);
  facade.RegisterCommand("GoBackNotification", c);
  GoBackNotification back;
  facade.SendNotification(back);
  EXPECT_EQ(runs, 2);
  // A single removal takes both registrations, so the next send leaves runs at 2.
  facade.RemoveCommand("GoBackNotification");
  facade.SendNotification(back);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(facade.HasCommand("GoBackNotification"));
}

TEST_F(FacadeTest, ProxiesAreFoundByNameAndCheckedByClass) {
  EXPECT_EQ(facade.GetProxy<TutorialProxy>(), nullptr);
  facade.RegisterProxy(std::make_shared<OtherProxy>());
  // HasProxy goes by name only and answers true for the wrong class. GetProxy then checks the
  // class and throws, so a true answer here is no promise that the fetch succeeds.
  EXPECT_TRUE(facade.HasProxy<TutorialProxy>());
  EXPECT_THROW(facade.GetProxy<TutorialProxy>(), std::bad_cast);
  // Registering under a name already taken replaces the proxy that held it, after which the typed
  // fetch works.
  facade.RegisterProxy(std::make_shared<TutorialProxy>());
  EXPECT_NE(facade.GetProxy<TutorialProxy>(), nullptr);
}

TEST_F(FacadeTest, LegacyConversions) {
  OpenModalNotification bare;
  bare.title = "Nav/Button/OK";
  auto data = bare.ConvertToAlertModalData();
  EXPECT_TRUE(data->buttons.empty());
  EXPECT_EQ(data->title->GetText(false), "Nav/Button/OK") << "a literal, untranslated";

  OpenInfoboxNotification info;
  info.titleLocaKey = "T";
  // The last value sets the button's locked flag. The callback is present, so the lock alone
  // accounts for the missing redirect.
  info.extraButton = std::make_shared<InfoboxCustomButtonConfig>(InfoboxCustomButtonConfig{"Go", [] {}, true});
  EXPECT_EQ(info.ConvertToInfoboxConfig()->redirect, nullptr) << "a locked button gives no link";
  info.extraButton->locked = false;
  // The lock is read at conversion time, so the same notification has to be converted again after
  // the flag changes.
  auto config = info.ConvertToInfoboxConfig();
  ASSERT_NE(config->redirect, nullptr);
  EXPECT_EQ(config->redirect->loca, "Go");
}
