/*
 * Plays a seeded random game on a `ScriptWorld`: each turn performs one action, lets some frames
 * run, then checks that no error was logged and that something can still be tapped. Actions and
 * pauses draw from one generator, so adding, dropping or reordering a draw changes what a known
 * seed plays from there on. Tapped paths are reduced to places, which are held against the
 * required ones once the actions are done. An empty string means a good end, any other is the
 * report.
 */
#include "app/monkey.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <random>

#include "app/script.h"
#include "engine/core/log.h"

namespace tolva {

namespace {

// Patience counts frames at this rate whatever the clock's: loading a screen takes frames, not seconds.
constexpr int kPatienceFramesPerSecond = 60;

InputEvent Pointer(InputEvent::Type type, Vec2 at) {
  InputEvent e;
  e.type = type;
  e.pos = at;
  return e;
}

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

class Monkey {
 public:
  Monkey(ScriptWorld& world, const MonkeyOptions& o) : world_(world), o_(o), random_(o.seed) {}

  std::string Run() {
    // Taken once, so errors logged before the run do not count and the first new one ends it.
    int errors = log::ErrorCount();
    for (int i = 0; i < o_.actions; ++i) {
      std::string what = Act();
      // Recorded before the frames below run, so an error they raise is reported with the action
      // that led to it as the last entry.
      Remember(fmt::format("{}: {}", i + 1, what));
      Frames(Uniform(4, 30));
      if (log::ErrorCount() > errors) return Failure("an error was logged");
      if (std::string stuck = WayOut(); !stuck.empty()) return Failure(stuck);
      if (o_.progress && (i + 1) % 500 == 0) o_.progress(i + 1);
    }
    if (o_.reached) o_.reached(places_);
    std::string missed;
    for (const auto& place : o_.mustReach)
      if (std::ranges::find(places_, place) == places_.end()) missed += (missed.empty() ? "" : ", ") + place;
    if (missed.empty()) return "";
    std::string reached;
    for (const auto& place : places_) reached += (reached.empty() ? "" : ", ") + place;
    return fmt::format("monkey (seed {}): never reached {}; reached {}", o_.seed, missed, reached);
  }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Frame();
  }

  std::vector<VisibleItem> Tappable() {
    std::vector<VisibleItem> out;
    for (auto& item : world_.Visible())
      if (item.tappable && item.rect.w > 0 && item.rect.h > 0) out.push_back(item);
    return out;
  }

  /// One random action, described for the record.
  std::string Act() {
    // One roll picks the kind: 0 to 2 jumps the clock, 3 to 9 waits, 10 to 21 drags and 22 to 99
    // taps. Without a `jump` callback the rolls 0 to 2 fall through to waiting.
    int roll = Uniform(0, 99);
    if (roll < 3 && o_.jump) {
      int seconds = Uniform(60, 4 * 3600);
      o_.jump(seconds);
      return fmt::format("jump {} s", seconds);
    }
    if (roll < 10) {
      int frames = Uniform(30, 20 * o_.framesPerSecond);
      Frames(frames);
      return fmt::format("wait {} frames", frames);
    }
    // A local copy, so `item` stays readable after the frames below have changed the screen.
    auto items = Tappable();
    if (items.empty()) return "nothing to tap";
    const VisibleItem& item = items[Uniform(0, static_cast<int>(items.size()) - 1)];
    Vec2 at = Centre(item.rect);
    if (roll < 22) {
      Vec2 delta{static_cast<float>(Uniform(-600, 600)), static_cast<float>(Uniform(-900, 900))};
      world_.Post(Pointer(InputEvent::Type::PointerDown, at));
      Frames(1);
      for (int step = 1; step <= 8; ++step) {
        // One move a frame in eighths of the way: for a delta of 400,-200 the second step is at
        // 100,-50 from the start.
        world_.Post(Pointer(InputEvent::Type::PointerMove, at + delta * (step / 8.f)));
        Frames(1);
      }
      world_.Post(Pointer(InputEvent::Type::PointerUp, at + delta));
      Frames(1);
      return fmt::format("drag {} by {},{}", item.path, delta.x, delta.y);
    }
    world_.Post(Pointer(InputEvent::Type::PointerDown, at));
    Frames(1);
    world_.Post(Pointer(InputEvent::Type::PointerUp, at));
    Frames(1);
    // Only taps count as reaching a place; drags do not. The list keeps the order of first reach,
    // without duplicates.
    if (std::string place = MonkeyPlace(item.path); std::ranges::find(places_, place) == places_.end())
      places_.push_back(std::move(place));
    return "tap " + item.path;
  }

  /// "" while the screen offers something to tap, at once or within the patience; else what is shown.
  std::string WayOut() {
    // The default 45 s make 2700 frames, looked at every 30. A patience of less than one frame
    // would give up without looking.
    const int limit = static_cast<int>(o_.patience * kPatienceFramesPerSecond);
    for (int frame = 0; frame < limit; frame += 30) {
      if (!Tappable().empty()) return "";
      Frames(30);
    }
    std::string shown;
    for (auto& item : world_.Visible())
      if (!item.text.empty() && shown.size() < 300) shown += (shown.empty() ? "" : " | ") + item.text;
    return fmt::format("nothing to tap for {} s; the screen shows: {}", o_.patience, shown);
  }

  void Remember(std::string what) {
    recent_.push_back(std::move(what));
    if (recent_.size() > 8) recent_.pop_front();
  }

  std::string Failure(const std::string& why) {
    std::string out = fmt::format("monkey (seed {}): {}; the last actions:", o_.seed, why);
    for (auto& r : recent_) out += "\n  " + r;
    return out;
  }

  ScriptWorld& world_;
  // Held by reference, so the options must outlive the run.
  const MonkeyOptions& o_;
  std::mt19937_64 random_;
  std::deque<std::string> recent_;
  std::vector<std::string> places_;
};

}  // namespace

std::string MonkeyPlace(const std::string& path) {
  // Gives the segment at `index`, or an empty string past the end. In
  // "Screens/SafeArea/MatchSetupRoot/Ok" segment 2 starts at 17 and stops at the next slash; for a
  // last segment the length is huge and `substr` cuts it to what is left.
  auto segment = [&](size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index && start != std::string::npos; ++i) {
      start = path.find('/', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return std::string();
    return path.substr(start, path.find('/', start) - start);
  };
  if (segment(0) == "Screens" && segment(1) == "SafeArea" && !segment(2).empty()) return segment(2);
  return segment(0);
}

std::string RunMonkey(ScriptWorld& world, const MonkeyOptions& options) { return Monkey(world, options).Run(); }

}  // namespace tolva
