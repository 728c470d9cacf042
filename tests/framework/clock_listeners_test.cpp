#include "framework/clock_listeners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/zone.h"

using namespace tolva;

namespace {

/// A follower that wakes `every` ticks after the reading it heard (never, for 0), logging what it hears.
struct Countdown : IValueChangedListener, ClockFollower {
  Countdown(std::vector<std::string>* l, std::string n, DateTimeClock* c, Ticks e)
      : log(l), name(std::move(n)), clock(c), every(e) {}
  void OnValueChanged() override {
    log->push_back(name);
    if (during) during();
    const auto now = clock->Value();
    if (now && every) WakeAt(now->ticks + every);
    if (now && !every) WakeAt(kNever);
  }
  std::vector<std::string>* log;
  std::string name;
  DateTimeClock* clock;
  Ticks every;
  std::function<void()> during;
};

struct Plain : IValueChangedListener {
  explicit Plain(std::vector<std::string>* l) : log(l) {}
  void OnValueChanged() override { log->push_back("plain"); }
  std::vector<std::string>* log;
};

DateTime At(Ticks seconds) { return DateTime{seconds * kTicksPerSecond, DateKind::Utc}; }

}  // namespace

// A reading wakes the followers whose time it reaches and no other, in order of their times; a listener that names
// none hears every reading; a follower that has not named a time yet hears the next reading.
TEST(ClockListeners, AReadingWakesOnlyThoseDue) {
  std::vector<std::string> log;
  DateTimeClock clock;
  Countdown second(&log, "second", &clock, kTicksPerSecond), minute(&log, "minute", &clock, 60 * kTicksPerSecond),
      ready(&log, "ready", &clock, 0);
  Plain plain(&log);
  for (IValueChangedListener* l : std::initializer_list<IValueChangedListener*>{&minute, &plain, &second, &ready})
    clock.Subscribe(l);
  clock.Set(At(0));
  EXPECT_EQ(log.front(), "plain");
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"minute", "plain", "ready", "second"})) << "each hears its first reading";
  log.clear();
  for (int s = 1; s <= 60; ++s) clock.Set(At(s));
  EXPECT_EQ(std::count(log.begin(), log.end(), "second"), 60);
  EXPECT_EQ(std::count(log.begin(), log.end(), "plain"), 60);
  EXPECT_EQ(std::count(log.begin(), log.end(), "minute"), 1) << "the minute's listener hears its next minute alone";
  EXPECT_EQ(std::count(log.begin(), log.end(), "ready"), 0);
  EXPECT_EQ(clock.Listeners().NumWaiting(), 3);
  EXPECT_EQ(clock.Listeners().NextWake(), At(61).ticks);

  // A reading past several times wakes each follower once; one that goes back, or none, wakes every follower.
  log.clear();
  clock.Set(At(200));
  EXPECT_EQ(log, (std::vector<std::string>{"plain", "second", "minute"}));
  log.clear();
  clock.Set(At(100));
  EXPECT_EQ(log.size(), 4u) << "a clock set back wakes the ready listener too";
  log.clear();
  clock.Set(std::nullopt);
  EXPECT_EQ(log.size(), 4u);
}

// A follower's time named from elsewhere (another source changed it) reorders it at once, earlier or later.
TEST(ClockListeners, ATimeNamedBetweenReadingsReordersTheFollower) {
  std::vector<std::string> log;
  DateTimeClock clock;
  Countdown a(&log, "a", &clock, 0), b(&log, "b", &clock, 0);
  clock.Subscribe(&a);
  clock.Subscribe(&b);
  clock.Set(At(0));
  log.clear();
  b.WakeAt(At(5).ticks);
  a.WakeAt(At(3).ticks);
  clock.Set(At(2));
  EXPECT_TRUE(log.empty());
  clock.Set(At(4));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  a.WakeAt(At(10).ticks);
  b.WakeAt(At(20).ticks);
  log.clear();
  clock.Set(At(12));
  EXPECT_EQ(log, (std::vector<std::string>{"a"})) << "b's later time holds it";
}

// A follower due within a second of the last reading waits in the short list, a later one in the heap; a time named
// anew moves it from one to the other, and a reading still wakes those it reaches in the order of their times.
TEST(ClockListeners, FollowersDueNextWaitApartFromLaterOnes) {
  std::vector<std::string> log;
  DateTimeClock clock;
  Countdown second(&log, "second", &clock, kTicksPerSecond), minute(&log, "minute", &clock, 60 * kTicksPerSecond);
  clock.Subscribe(&minute);
  clock.Subscribe(&second);
  clock.Set(At(0));
  EXPECT_EQ(clock.Listeners().NumDueSoon(), 1) << "the next second's countdown";
  EXPECT_EQ(clock.Listeners().NumWaiting(), 2);
  for (int s = 1; s <= 59; ++s) clock.Set(At(s));
  EXPECT_EQ(clock.Listeners().NumDueSoon(), 1);
  minute.WakeAt(At(60).ticks - 5);  // within a second of the last reading: into the list
  EXPECT_EQ(clock.Listeners().NumDueSoon(), 2);
  second.WakeAt(At(90).ticks);  // further: into the heap
  EXPECT_EQ(clock.Listeners().NumDueSoon(), 1);
  EXPECT_EQ(clock.Listeners().NextWake(), At(60).ticks - 5);
  second.WakeAt(At(60).ticks - 10);
  EXPECT_EQ(clock.Listeners().NumDueSoon(), 2);
  log.clear();
  clock.Set(At(100));
  EXPECT_EQ(log, (std::vector<std::string>{"second", "minute"})) << "in the order of their times";
  EXPECT_EQ(clock.Listeners().NumSubscribers(), 2);
}

// A reading that reaches followers of the list and of the heap tells them all in the order of their times, however
// many are due and wherever each waited: one named a time in the heap before a later one's time put it in the list.
TEST(ClockListeners, FollowersOfTheListAndTheHeapHearInTheOrderOfTheirTimes) {
  for (const int inList : {3, 19}) {
    std::vector<std::string> log;
    DateTimeClock clock;
    std::vector<std::unique_ptr<Countdown>> due;
    for (int i = 0; i <= inList; ++i) {
      due.push_back(std::make_unique<Countdown>(&log, std::to_string(i), &clock, 0));
      clock.Subscribe(due.back().get());
    }
    clock.Set(At(0));
    due[static_cast<size_t>(inList)]->WakeAt(At(1).ticks + 5);  // past the next second: into the heap
    clock.Set(At(1));
    EXPECT_EQ(clock.Listeners().NumDueSoon(), 0);
    // Within the second after this reading, the others go into the list, in the reverse of their times.
    for (int i = 0; i < inList; ++i) due[static_cast<size_t>(i)]->WakeAt(At(2).ticks - i);
    EXPECT_EQ(clock.Listeners().NumDueSoon(), inList);
    log.clear();
    clock.Set(At(3));
    std::vector<std::string> expected{std::to_string(inList)};
    for (int i = inList - 1; i >= 0; --i) expected.push_back(std::to_string(i));
    EXPECT_EQ(log, expected) << inList << " in the list";
    // A few due in the list alone, out of the list's order; those of one time in the list's.
    for (int i = 0; i < 3; ++i) due[static_cast<size_t>(i)]->WakeAt(At(4).ticks - 3 + i);
    due[0]->WakeAt(At(4).ticks - 1);
    log.clear();
    clock.Set(At(4));
    EXPECT_EQ(log, (std::vector<std::string>{"1", "0", "2"}));
  }
}

// Followers of the list that are all due, standing in the order of their times, are taken as they stand and
// still hear after an earlier one of the heap; where one of the list is not due, the others hear in time order.
TEST(ClockListeners, FollowersOfTheListDueInTurnHearAsTheyStand) {
  std::vector<std::string> log;
  DateTimeClock clock;
  Countdown a(&log, "a", &clock, 0), b(&log, "b", &clock, 0), c(&log, "c", &clock, 0), h(&log, "h", &clock, 0);
  for (Countdown* f : {&a, &b, &c, &h}) clock.Subscribe(f);
  clock.Set(At(0));
  h.WakeAt(At(1).ticks + 5);  // past the next second: into the heap
  clock.Set(At(1));
  a.WakeAt(At(1).ticks + 10), b.WakeAt(At(1).ticks + 20), c.WakeAt(At(1).ticks + 30);
  ASSERT_EQ(clock.Listeners().NumDueSoon(), 3);
  log.clear();
  clock.Set(At(3));
  EXPECT_EQ(log, (std::vector<std::string>{"h", "a", "b", "c"}));
  b.WakeAt(At(4).ticks), a.WakeAt(At(3).ticks + 5), c.WakeAt(At(3).ticks + 2);
  ASSERT_EQ(clock.Listeners().NumDueSoon(), 3);
  log.clear();
  clock.Set(DateTime{At(3).ticks + 7, DateKind::Utc});
  EXPECT_EQ(log, (std::vector<std::string>{"c", "a"})) << "b's time is not reached";
  log.clear();
  clock.Set(At(4));
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// Those that subscribed to the clock's own event hear each reading; one held back while nobody heard is told to
// whoever subscribed as the hold ends.
TEST(ClockListeners, TheClocksOwnEventTellsItsSubscribers) {
  struct Reader : IValueChangedListener {
    void OnValueChanged() override { ++heard; }
    int heard = 0;
  } reader;
  DateTimeClock clock;
  clock.Set(At(1));
  clock.OnChange.Subscribe(&reader);
  clock.Set(At(2));
  EXPECT_EQ(reader.heard, 1);
  clock.OnChange.Unsubscribe(&reader);
  {
    auto held = clock.OnChange.Suppress();
    clock.Set(At(3));
    clock.OnChange.Subscribe(&reader);
  }
  EXPECT_EQ(reader.heard, 2);
  clock.OnChange.Unsubscribe(&reader);
}

// The follower a reading wakes is handed it once, with its local time worked out once for every follower; one that
// hears another source, or a clock that lost its value, is handed nothing.
TEST(ClockListeners, AFollowerIsHandedTheReadingItHears) {
  int turned = 0;
  const auto zone = LocalOffsetSource();
  LocalOffsetSource() = [&turned](Ticks) {
    ++turned;
    return 2 * kTicksPerHour;
  };
  struct Reader : IValueChangedListener, ClockFollower {
    void OnValueChanged() override {
      const ClockReading* r = HandedReading();
      handed = r != nullptr;
      again = HandedReading() != nullptr;
      if (r) local = r->Local(), time = r->Time().ticks;
    }
    bool handed = false, again = false;
    Ticks local = 0, time = 0;
  } a, b;
  DateTimeClock clock;
  clock.Subscribe(&a);
  clock.Subscribe(&b);
  clock.Set(At(5));
  EXPECT_TRUE(a.handed && b.handed);
  EXPECT_FALSE(a.again || b.again) << "once";
  EXPECT_EQ(a.time, At(5).ticks);
  EXPECT_EQ(b.local, At(5).ticks + 2 * kTicksPerHour);
  EXPECT_EQ(turned, 1) << "one turn to local time for both";
  a.OnValueChanged();
  EXPECT_FALSE(a.handed) << "heard from elsewhere";
  clock.Set(std::nullopt);
  EXPECT_FALSE(a.handed || b.handed);
  LocalOffsetSource() = zone;
}

// Listeners that leave, join or end while a reading is told: one that leaves is not told, nor put back; one that
// joins hears the next reading; one destroyed unsubscribed leaves the clock; the clock's end lets its followers go.
TEST(ClockListeners, LeavingJoiningAndEndingWhileTold) {
  std::vector<std::string> log;
  auto clock = std::make_unique<DateTimeClock>();
  Countdown a(&log, "a", clock.get(), 0), b(&log, "b", clock.get(), 0), late(&log, "late", clock.get(), 0);
  auto gone = std::make_unique<Countdown>(&log, "gone", clock.get(), 0);
  for (Countdown* c : {&a, &b, gone.get()}) clock->Subscribe(c);
  a.during = [&] {
    clock->Unsubscribe(&b);
    clock->Subscribe(&late);
  };
  clock->Set(At(0));
  EXPECT_EQ(std::count(log.begin(), log.end(), "b"), 0) << "b left before its turn";
  EXPECT_EQ(std::count(log.begin(), log.end(), "late"), 0) << "late joined after the reading was gathered";
  EXPECT_EQ(clock->Listeners().NumSubscribers(), 3);
  log.clear();
  a.during = nullptr;
  clock->Set(At(1));
  EXPECT_EQ(log, (std::vector<std::string>{"late"})) << "a and gone are ready; late hears its first reading";
  gone.reset();
  EXPECT_EQ(clock->Listeners().NumSubscribers(), 2);
  log.clear();
  clock->Set(At(0));
  EXPECT_EQ(log.size(), 2u);
  clock.reset();
  a.WakeAt(5);  // the clock is gone: nothing to reorder
  SUCCEED();
}

// A clock that is a scene value tells its own readers in order of their times, while it passes a time on.
TEST(ClockListeners, AClockViewOrdersItsReaders) {
  struct Follow : SceneClockViewBase {
    void Describe(Fields& f) override { f("_now", now); }
    std::optional<DateTime> Compute() override { return now.Value(); }
    DateTimeReference now;
  };
  std::vector<std::string> log;
  DateTimeClock server;
  Follow view;
  view.now.UseGlobal(&server);
  struct Reader : IValueChangedListener, ClockFollower {
    Reader(std::vector<std::string>* l, Follow* v) : log(l), view(v) {}
    void OnValueChanged() override {
      log->push_back("reader");
      if (auto t = view->Value()) WakeAt(t->ticks + 10 * kTicksPerSecond);
    }
    std::vector<std::string>* log;
    Follow* view;
  } reader(&log, &view);
  server.Set(At(0));
  view.Subscribe(&reader);
  EXPECT_EQ(view.Listeners().NumSubscribers(), 1);
  for (int s = 1; s <= 25; ++s) server.Set(At(s));
  EXPECT_EQ(log.size(), 3u) << "the first reading, then every ten seconds";
}
