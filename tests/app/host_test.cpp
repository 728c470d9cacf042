// The host's report of a trip to the background reaches every live pause hook of every scene.
#include "app/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

using namespace tolva;

namespace {

std::vector<std::string> heard;

/// Notes each pause it hears; the first it hears may switch `victim` off, as a hook that hides a panel would.
class PauseHook : public Component {
 public:
  void Describe(Fields& f) override { f.Op("OnApplicationPause", &PauseHook::OnApplicationPause); }
  void OnApplicationPause(bool pause) {
    heard.push_back(object().name + (pause ? " paused" : " resumed"));
    if (victim) std::exchange(victim, nullptr)->SetActive(false);
  }
  Object* victim = nullptr;
};

/// Has an operation of that name without the argument: not a pause hook.
class OtherPause : public Component {
 public:
  void Describe(Fields& f) override { f.Op("OnApplicationPause", &OtherPause::Noted); }
  void Noted() { heard.push_back("wrong hook"); }
};

}  // namespace

TEST(ApplicationPause, ReachesLiveHooksOfEveryScene) {
  heard.clear();
  Runtime rt(std::make_unique<ManualClock>());
  Scene& a = rt.AddScene("A");
  Scene& b = rt.AddScene("B");
  a.Activate();
  b.Activate();
  Object& first = a.Create("First");
  first.Add<PauseHook>();
  Object& hidden = a.Create("Hidden");
  hidden.Add<PauseHook>();
  hidden.SetActive(false);
  Object& disabled = b.Create("Disabled");
  disabled.Add<PauseHook>().SetEnabled(false);
  Object& later = b.Create("Later");
  later.Add<PauseHook>();
  b.Create("Other").Add<OtherPause>();
  first.Get<PauseHook>()->victim = &later;

  ReportApplicationPause(rt, true);
  EXPECT_EQ(heard, (std::vector<std::string>{"First paused"}))
      << "inactive and disabled hooks hear nothing, nor one switched off by an earlier hook";
  later.SetActive(true);
  heard.clear();
  ReportApplicationPause(rt, false);
  EXPECT_EQ(heard, (std::vector<std::string>{"First resumed", "Later resumed"}));
}
