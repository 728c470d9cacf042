#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

using namespace tolva;

namespace {
struct Probe : Component {
  std::vector<std::string>* events = nullptr;
  void OnCreate() override { events->push_back("create"); }
  void OnEnable() override { events->push_back("enable"); }
  void Start() override { events->push_back("start"); }
  void OnDisable() override { events->push_back("disable"); }
  void OnDestroy() override { events->push_back("destroy"); }
};
}  // namespace

TEST(Object, LifecycleRunsInOrder) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& s = rt.AddScene("Test");
  s.Activate();
  std::vector<std::string> ev;
  Object& o = s.Create("A");
  o.SetActive(false);
  o.Add<Probe>().events = &ev;
  o.SetActive(true);
  rt.Frame(0.016f);
  o.Destroy();
  EXPECT_TRUE(Handle<Object>(&o));
  rt.Frame(0.016f);
  EXPECT_EQ(ev, (std::vector<std::string>{"create", "enable", "start", "disable", "destroy"}));
}
