#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "framework/game_event.h"
#include "framework/notify.h"

using namespace tolva;

namespace {
struct Probe : IValueChangedListener {
  std::vector<std::string>* log;
  std::string name;
  std::function<void()> during;
  Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void OnValueChanged() override {
    log->push_back(name);
    if (during) during();
  }
};
}  // namespace

TEST(ValueChangedEvent, SuppressionCollapsesBurstsIntoOneNotification) {
  std::vector<std::string> log;
  ValueChangedEvent e;
  Probe a(&log, "a");
  e.Subscribe(&a);
  {
    auto outer = e.Suppress();
    {
      auto inner = e.Suppress();
      e.Invoke();
      e.Invoke();
    }
    EXPECT_TRUE(log.empty()) << "the inner guard is not the last";
  }
  EXPECT_EQ(log.size(), 1u);
  {
    auto quiet = e.Suppress();
  }
  EXPECT_EQ(log.size(), 1u) << "nothing swallowed, nothing replayed";
}

TEST(ValueChangedEvent, WalksTheLiveList) {
  std::vector<std::string> log;
  ValueChangedEvent e;
  Probe a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d");
  a.during = [&] {
    e.Unsubscribe(&a);
    e.Subscribe(&d);
  };
  for (auto* p : {&a, &b, &c}) e.Subscribe(p);
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d"})) << "b is passed over; d joins the walk";
  log.clear();
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d"}));
}

TEST(ValueChangedEvent, DuplicatesCountAndDeadListenersAreSkipped) {
  std::vector<std::string> log;
  ValueChangedEvent e;
  Probe a(&log, "a");
  e.Subscribe(&a);
  e.Subscribe(&a);
  {
    Probe gone(&log, "gone");
    e.Subscribe(&gone);
  }
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
  e.Unsubscribe(&a);
  EXPECT_EQ(e.NumSubscribers(), 1);
}

// A listener that destroys the event ends the walk, in an inner walk (a listener that invokes it again) and in the
// walks around it, and calls nobody after it; a copy of an event takes its listeners, not its walks.
TEST(ValueChangedEvent, AListenerThatDestroysTheEventEndsEveryWalkOverIt) {
  std::vector<std::string> log;
  auto e = std::make_unique<ValueChangedEvent>();
  Probe a(&log, "a"), b(&log, "b"), c(&log, "c");
  int depth = 0;
  a.during = [&] {
    if (depth++ == 0) e->Invoke();
  };
  b.during = [&] {
    if (depth == 2) e.reset();
  };
  for (auto* p : {&a, &b, &c}) e->Subscribe(p);
  ValueChangedEvent copy = *e;
  e->Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"})) << "nobody is called after the event is gone";
  EXPECT_FALSE(e);
  log.clear();
  b.during = nullptr;
  copy.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

// A lone listener is called straight, and the walk's rules hold for it as for many: one that comes while it hears
// is reached, one that takes its place is passed over, an event it destroys is touched no more, an event it invokes
// again walks again inside, and a listener that throws leaves the event as it was.
TEST(ValueChangedEvent, ALoneListenerIsCalledAsTheWalkCallsIt) {
  struct Case {
    const char* name;
    std::function<void(ValueChangedEvent*&, Probe& lone, Probe& other)> during;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"one joins", [](ValueChangedEvent*& e, Probe&, Probe& other) { e->Subscribe(&other); }, {"lone", "other"}},
      {"one takes its place",
       [](ValueChangedEvent*& e, Probe& lone, Probe& other) {
         e->Unsubscribe(&lone);
         e->Subscribe(&other);
       },
       {"lone"}},
      {"it ends the event",
       [](ValueChangedEvent*& e, Probe&, Probe&) {
         delete e;
         e = nullptr;
       },
       {"lone"}},
      {"it invokes again",
       [](ValueChangedEvent*& e, Probe& lone, Probe&) {
         lone.during = nullptr;
         e->Invoke();
       },
       {"lone", "lone"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    auto* e = new ValueChangedEvent;
    Probe lone(&log, "lone"), other(&log, "other");
    lone.during = [&] { c.during(e, lone, other); };
    e->Subscribe(&lone);
    e->Invoke();
    EXPECT_EQ(log, c.heard) << c.name;
    delete e;
  }
  std::vector<std::string> log;
  ValueChangedEvent e;
  Probe lone(&log, "lone"), other(&log, "other");
  lone.during = [] { throw std::runtime_error("fails"); };
  e.Subscribe(&lone);
  EXPECT_THROW(e.Invoke(), std::runtime_error);
  lone.during = nullptr;
  e.Subscribe(&other);
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"lone", "lone", "other"})) << "the failed walk left nothing behind";
}

namespace {
struct Heard : IGameEventListenerOf<int> {
  Heard(std::vector<int>* l, int i) : log(l), id(i) {}
  std::vector<int>* log;
  int id;
  std::function<void()> during;
  void Invoke(const int& v) override {
    log->push_back(id * 100 + v);
    if (during) during();
  }
};
}  // namespace

TEST(GameEvent, RunsLastSubscribedFirstAndLetsAListenerLeave) {
  std::vector<int> log;
  GameEventOf<int> e;
  Heard a(&log, 1), b(&log, 2), c(&log, 3), late(&log, 4);
  b.during = [&] {
    e.Unsubscribe(&b);
    e.Subscribe(&late);
  };
  for (auto* h : {&a, &b, &c}) e.Subscribe(h);
  e.Invoke(7);
  EXPECT_EQ(log, (std::vector<int>{307, 207, 107})) << "a late subscriber waits for the next raise";
  log.clear();
  e.Invoke(1);
  EXPECT_EQ(log, (std::vector<int>{401, 301, 101}));
}
