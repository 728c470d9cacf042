/*
 * Plays tweens, timers and sequences from records that TweenSystem owns and Tween handles find by
 * id. Run steps the top-level records; Step spends the delay, starts the tween and passes its
 * elapsed time to Advance, which splits it into cycles. ApplyCycle then drives the value or, for a
 * sequence, SeqGoto, which calls Advance on the children. A record that ends is only marked dead
 * and is freed by Compact after the walk, so callbacks may stop tweens while Run is stepping them.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace tolva {

namespace detail {

// One record type serves three uses: a driver makes it a tween, isSequence a sequence, and with
// neither it is a timer or delayed call.
struct TweenRecord {
  // Holds either a child or a callback, placed `at` seconds from the start of the sequence.
  struct Entry {
    double at = 0;
    std::unique_ptr<TweenRecord> child;
    std::function<void()> call;
    double last = std::numeric_limits<double>::quiet_NaN();  // the child time last applied this cycle
    bool completed = false;
  };

  uint64_t id = 0;
  Handle<Entity> owner;
  // Tells a tween whose owner has gone, which must end, from one made without an owner, which
  // plays on.
  bool owned = false;
  const void* target = nullptr;
  std::string tag;

  float delay = 0, duration = 0, speed = 1;
  Easing ease;
  int loops = 1;
  LoopMode mode = LoopMode::Restart;
  bool realTime = false;
  std::unique_ptr<TweenDriver> driver;
  std::function<void()> onStart, onLoop, onComplete;
  std::function<void()> onCycleEnd;      // timers: after every cycle, the last included
  std::optional<Completion<void>> done;  // made when something awaits the tween

  bool kept = false;  // stays when it ends, for `Restart`

  // Time spent in the delay, then time since it ended; cycleSeen counts the cycles already ended
  // and reported.
  double waited = 0, elapsed = 0;
  int cycleSeen = 0;
  bool started = false, captured = false, dead = false;

  bool isSequence = false;
  std::vector<Entry> entries;
  // `cursor` is where the next Append goes; `lastStart` is where the last child was placed, which
  // Join reuses.
  double cursor = 0, lastStart = 0;
  TweenRecord* parent = nullptr;

  bool OwnerGone() const { return owned && !owner; }
  bool Animates() const { return driver || isSequence; }
  void Done() {
    if (done) done->SetResult();
  }
};

}  // namespace detail

namespace {

using Record = detail::TweenRecord;

constexpr double kSnap = 1e-6;

void Call(const std::function<void()>& fn, const char* what) {
  if (fn) Guarded(what, fn);
}

double CycleLength(const Record& r);

/// A child's whole span inside its sequence: its delay and every cycle (an endless child counts once).
double ChildSpan(const Record& c) { return c.delay + CycleLength(c) * std::max(c.loops, 1); }

double CycleLength(const Record& r) {
  if (!r.isSequence) return r.duration;
  // The cursor can lie past the last entry after an interval, and an inserted entry can lie past
  // the cursor. A 1 s tween, a 0.5 s interval and a 1 s tween inserted at 2 give max(1.5, 3) = 3.
  double end = r.cursor;
  for (auto& e : r.entries) end = std::max(end, e.at + (e.child ? ChildSpan(*e.child) : 0));
  return end;
}

void ResetRun(Record& r) {
  // Unlike Rewind this leaves `captured` and `dead` alone, so a looping sequence replays its
  // children from the same captured start and does not revive stopped ones.
  r.cycleSeen = 0;
  for (auto& e : r.entries) {
    e.last = std::numeric_limits<double>::quiet_NaN();
    e.completed = false;
    if (e.child) ResetRun(*e.child);
  }
}

/// Takes a record and those below it back to before their start, to be played again as built.
void Rewind(Record& r) {
  // Clearing `captured` makes the driver capture afresh when the new run starts.
  r.dead = r.started = r.captured = false;
  r.waited = r.elapsed = 0;
  r.cycleSeen = 0;
  for (auto& e : r.entries) {
    e.last = std::numeric_limits<double>::quiet_NaN();
    e.completed = false;
    if (e.child) Rewind(*e.child);
  }
}

void StartOnce(Record& r) {
  if (!r.captured && r.driver) r.driver->Capture();
  r.captured = true;
}

bool Advance(Record& r, double t);

void SeqGoto(Record& seq, double local) {
  for (size_t i = 0; i < seq.entries.size(); ++i) {
    auto& e = seq.entries[i];
    double rel = local - e.at;
    bool seen = !std::isnan(e.last);
    // An entry already reached is still handled when time moves back before it, so that a Yoyo
    // pass can return its child to the start.
    if (!seen && rel < 0) continue;
    if (!e.child) {
      if (!seen) {
        // Marked before the call, so the callback runs once until the marks are reset.
        e.last = 0;
        Call(e.call, "a sequence callback");
      }
      continue;
    }
    Record& c = *seq.entries[i].child;
    if (c.dead || c.OwnerGone()) continue;
    // A step past the child's end lands exactly on it: a child at 1 lasting 0.5 gets 0.5 when
    // local is 1.8. The next test then skips it while it rests there.
    double at = std::clamp(rel, 0.0, ChildSpan(c));
    if (seen && at == e.last) continue;
    seq.entries[i].last = at;
    double inner = at - c.delay;
    if (inner < 0 && !c.captured) continue;
    if (!seen) {
      StartOnce(c);
      Call(c.onStart, "a tween's start callback");
    }
    bool finished = Advance(c, std::max(inner, 0.0));
    // Advance reports the end each time it is reached; the flag limits the completion callback to
    // once between resets.
    if (finished && !seq.entries[i].completed) {
      seq.entries[i].completed = true;
      Call(c.onComplete, "a tween's completion callback");
    }
  }
}

void ApplyCycle(Record& r, int cycle, double local, double len) {
  bool back = r.mode == LoopMode::Yoyo && cycle % 2 == 1;
  // Going back, a sequence is read from its end: with length 3, local 1 becomes 2.
  if (r.isSequence) return SeqGoto(r, back ? len - local : local);
  if (!r.driver) return;
  float s = len > 0 ? static_cast<float>(local / len) : 1.f;
  // Progress is reversed before easing, so the way back retraces the same values.
  if (back) s = 1 - s;
  r.driver->Apply(r.ease(s), r.mode == LoopMode::Incremental ? cycle : 0);
}

/// Moves `r` to `t` seconds after its start; true once its last cycle has ended.
bool Advance(Record& r, double t) {
  double len = CycleLength(r);
  // A zero-length cycle applies the end state and finishes at once, whatever `loops` says, which
  // also avoids dividing by zero. Delayed calls end this way.
  if (len <= 0) {
    ApplyCycle(r, 0, 0, 0);
    Call(r.onCycleEnd, "a timer");
    return true;
  }
  // Frame steps are floats: a boundary missed by rounding (three steps of 0.1 against 0.3) counts as reached.
  double q = t / len;
  if (std::abs(q - std::round(q)) < kSnap) q = std::round(q);
  auto cycle = static_cast<int64_t>(std::floor(q));
  bool end = r.loops > 0 && cycle >= r.loops;
  // With length 2 and 3 loops, t = 5 gives cycle 2 and local 1. At t = 6 the result is the end of
  // cycle 2, not the start of a fourth.
  double local = end ? len : t - static_cast<double>(cycle) * len;
  if (end) cycle = r.loops - 1;
  // A Yoyo parent can move time backwards; the count follows, so cycles crossed again going
  // forwards report again.
  if (cycle < r.cycleSeen) r.cycleSeen = static_cast<int>(cycle);
  // A long step may cross several cycles; each one still ends and reports, up to a sane number.
  if (cycle - r.cycleSeen > 1000) r.cycleSeen = static_cast<int>(cycle - 1000);
  while (r.cycleSeen < cycle) {
    ApplyCycle(r, r.cycleSeen, len, len);
    Call(r.onCycleEnd, "a timer");
    // Runs between cycles and not after the last: 3 loops give two onLoop calls and three
    // onCycleEnd calls.
    Call(r.onLoop, "a tween's loop callback");
    ++r.cycleSeen;
    // Yoyo keeps the marks because the next pass starts from the far end and must still move the
    // entries already reached.
    if (r.isSequence && r.mode != LoopMode::Yoyo)
      for (auto& e : r.entries) {
        e.last = std::numeric_limits<double>::quiet_NaN();
        e.completed = false;
        if (e.child) ResetRun(*e.child);
      }
  }
  ApplyCycle(r, static_cast<int>(cycle), local, len);
  if (end) Call(r.onCycleEnd, "a timer");
  return end;
}

void VisitTree(Record& r, const std::function<void(Record&)>& fn) {
  fn(r);
  for (auto& e : r.entries)
    if (e.child) VisitTree(*e.child, fn);
}

}  // namespace

// ---- the system -----------------------------------------------------------------------------------------------------

TweenSystem::TweenSystem(Runtime& rt) : rt_(rt) { rt_.AddStage(this); }

TweenSystem::~TweenSystem() {
  // Handles share this flag; it stops those that outlive the system from reaching into it.
  life_->alive = false;
  rt_.RemoveStage(this);
}

TweenSystem& TweenSystem::Get() { return Runtime::Current().Service<TweenSystem>(); }

Tween TweenSystem::Make(const Entity* owner, std::unique_ptr<detail::TweenDriver> driver, float duration) {
  auto r = std::make_unique<Record>();
  r->id = nextId_++;
  r->owned = owner != nullptr;
  if (owner) r->owner = Handle<Entity>(const_cast<Entity*>(owner));
  r->driver = std::move(driver);
  r->duration = std::max(duration, 0.f);
  // Raw pointers are fine here because the records live on the heap and do not move when records_
  // grows.
  byId_[r->id] = r.get();
  records_.push_back(std::move(r));
  // A system that slept counts real time from now, when the tween is made, not from its last frame.
  rt_.WakeStage(this);
  if (lastReal_ < 0) lastReal_ = rt_.clock().RealTime();
  return Tween(this, life_, records_.back()->id);
}

Tween TweenSystem::Sequence(const Entity* owner) {
  Tween t = Make(owner, nullptr, 0);
  t.Record()->isSequence = true;
  return t;
}

Tween TweenSystem::DelayedCall(const Entity* owner, float seconds, std::function<void()> fn, bool realTime) {
  Tween t = Make(owner, nullptr, 0);
  Record* r = t.Record();
  // The delay does the waiting and the duration is zero, so the call goes out as completion: Kill
  // drops it, Complete makes it at once.
  r->delay = std::max(seconds, 0.f);
  r->realTime = realTime;
  r->onComplete = std::move(fn);
  Wake(*r);
  return t;
}

Tween TweenSystem::Every(const Entity* owner, float interval, std::function<void()> fn, int count, bool realTime) {
  // A zero interval would count as a zero-length cycle and end after one call, hence the minimum.
  Tween t = Make(owner, nullptr, std::max(interval, 1e-4f));
  Record* r = t.Record();
  // A negative count repeats without end; zero is taken as one.
  r->loops = count == 0 ? 1 : count;
  r->realTime = realTime;
  r->onCycleEnd = std::move(fn);
  Wake(*r);
  return t;
}

detail::TweenRecord* TweenSystem::Find(uint64_t id) const {
  auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  // A kept tween that ended goes with its owner, at once, though a system with nothing running drops its record
  // only at its next step.
  Record* r = it->second;
  return r->kept && r->dead && r->OwnerGone() ? nullptr : r;
}

void TweenSystem::Wake(const Record& r) {
  // Timers and delayed calls do not keep the loop busy; a marker in the scheduler wakes it when one is due.
  double rate = r.speed * (r.realTime ? 1.0 : timeScale);
  // At a rate of zero nothing falls due, and the divisions below need a positive rate.
  if (rate <= 0) return;
  double len = CycleLength(r);
  // Time to the end of the current cycle: interval 0.5, two cycles seen and 1.1 elapsed leave 0.4,
  // which at rate 2 is 0.2 on the clock.
  double left = (r.delay - r.waited) + std::max(0.0, (r.cycleSeen + 1) * len - r.elapsed);
  if (r.realTime)
    rt_.tasks().AtRealTime(rt_.clock().RealTime() + left / rate, {});
  else
    rt_.tasks().AtGameTime(rt_.clock().GameTime() + left / rate, {});
}

void TweenSystem::Run(float dt) {
  double now = rt_.clock().RealTime();
  auto realDt = static_cast<float>(lastReal_ < 0 ? dt : now - lastReal_);
  lastReal_ = now;
  walking_ = true;
  // By index, and only over what existed before the walk: callbacks may start tweens, which wait a frame.
  size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    // The slot is empty if a callback has just put this tween into a sequence.
    Record* r = records_[i].get();
    if (r && !r->dead) Guarded("a tween", [&] { Step(*r, dt, realDt); });
  }
  walking_ = false;
  // Erasing during the walk would shift the indices and could free a record whose callback is
  // running.
  Compact();
  // Nothing left to step (kept tweens that ended wait for a restart): no frame runs this stage until a tween is
  // made or restarted, and the real time counts afresh from then.
  if (std::none_of(records_.begin(), records_.end(), [](auto& r) { return r && !r->dead; })) {
    rt_.SleepStage(this);
    lastReal_ = -1;
  }
}

void TweenSystem::Step(Record& r, float dt, float realDt) {
  if (r.OwnerGone()) return Finish(r, false);
  double step = (r.realTime ? realDt : dt * timeScale) * r.speed;
  if (r.waited < r.delay) {
    r.waited += step;
    if (r.waited < r.delay - kSnap) return;
    // Time beyond the delay goes to the animation: delay 0.5, 0.4 waited and a step of 0.25 leave
    // 0.15.
    step = r.waited - r.delay;
    r.waited = r.delay;
  }
  if (!r.started) {
    r.started = true;
    StartOnce(r);
    Call(r.onStart, "a tween's start callback");
    // The start callback may have stopped this tween; going on would still move its value.
    if (r.dead) return;
  }
  r.elapsed += step;
  int cycles = r.cycleSeen;
  if (Advance(r, r.elapsed)) {
    // Set before the callback, so a Kill or Complete from inside it finds the tween ended and does
    // nothing.
    r.dead = true;  // already at its end: completion without a jump
    Call(r.onComplete, "a tween's completion callback");
    r.Done();
  } else if (!r.Animates() && r.cycleSeen != cycles) {
    // A repeating timer has crossed a cycle and needs a new marker for its next one.
    Wake(r);
  }
}

void TweenSystem::Finish(Record& r, bool complete) {
  if (r.dead) return;
  r.dead = true;
  if (complete && !r.OwnerGone()) {
    StartOnce(r);
    if (!r.started) Call(r.onStart, "a tween's start callback");
    r.started = true;
    double len = CycleLength(r);
    // An endless tween ends with the cycle under way: with cycleSeen 4 it gets 5 loops and jumps
    // to 5 lengths.
    int last = r.loops > 0 ? r.loops - 1 : r.cycleSeen;
    r.loops = last + 1;
    r.cycleSeen = last;  // a jump skips the cycles between: no loop callbacks for them
    Advance(r, len * r.loops);
    Call(r.onComplete, "a tween's completion callback");
  }
  // Children end with their sequence, so whatever awaits one of them goes on too.
  VisitTree(r, [](Record& x) {
    x.dead = true;
    x.Done();
  });
}

void TweenSystem::Compact() {
  std::erase_if(records_, [&](const std::unique_ptr<Record>& r) {
    if (r && (!r->dead || (r->kept && !r->OwnerGone()))) return false;
    // The children's ids go as well, since their records are freed with the sequence.
    if (r) VisitTree(*r, [&](Record& x) { byId_.erase(x.id); });
    return true;
  });
}

void TweenSystem::Detach(Record& r) {
  for (auto& slot : records_)
    if (slot.get() == &r) {
      (void)slot.release();  // the sequence owns it now; the empty slot goes at the next compaction
      return;
    }
}

bool TweenSystem::Busy() const {
  for (auto& r : records_)
    if (r && !r->dead && r->Animates()) return true;
  return false;
}

size_t TweenSystem::Count() const {
  return std::count_if(records_.begin(), records_.end(), [](auto& r) { return r && !r->dead; });
}

int TweenSystem::StopWhere(const std::function<bool(const Record&)>& match, bool complete) {
  // Ids are gathered first because Finish runs callbacks that may change records_; each is looked
  // up again before use. The result counts matches, including children that their sequence's end
  // has already finished.
  std::vector<uint64_t> hits;
  for (auto& r : records_)
    if (r && !r->dead)
      VisitTree(*r, [&](Record& x) {
        if (!x.dead && match(x)) hits.push_back(x.id);
      });
  for (uint64_t id : hits)
    if (Record* r = Find(id)) Finish(*r, complete);
  return static_cast<int>(hits.size());
}

int TweenSystem::StopTarget(const void* key, bool complete) {
  // Tweens without a target hold null, so a null key would match them all.
  if (!key) return 0;
  return StopWhere([key](const Record& r) { return r.target == key; }, complete);
}

int TweenSystem::StopTag(std::string_view tag, bool complete) {
  return StopWhere([tag](const Record& r) { return !r.tag.empty() && r.tag == tag; }, complete);
}

int TweenSystem::StopOwner(const Entity* owner, bool complete) {
  return StopWhere([owner](const Record& r) { return r.owned && r.owner.get() == owner; }, complete);
}

void TweenSystem::StopAll(bool complete) {
  // Top-level records are enough, as Finish carries on down to the children.
  StopWhere([](const Record& r) { return r.parent == nullptr; }, complete);
}

// ---- handles --------------------------------------------------------------------------------------------------------

detail::TweenRecord* Tween::Record() const {
  if (!life_ || !life_->alive) return nullptr;
  return sys_->Find(id_);
}

bool Tween::IsPlaying() const {
  auto* r = Record();
  // A child counts as playing only while none of the sequences above it has ended.
  for (; r; r = r->parent)
    if (r->dead) return false;
  return Record() != nullptr;
}

Task<void> Tween::Await() const {
  if (auto* r = Record()) {
    if (!r->done) {
      r->done.emplace();
      // A kept tween can be awaited after its end; without this the awaiter would wait for a
      // result already past.
      if (r->dead) r->done->SetResult();
    }
    return r->done->task();
  }
  Completion<void> now;
  now.SetResult();
  return now.task();
}

void Tween::Kill() const {
  if (auto* r = Record()) sys_->Finish(*r, false);
}

void Tween::Complete() const {
  if (auto* r = Record()) sys_->Finish(*r, true);
}

bool Tween::Restart() const {
  auto* r = Record();
  if (!r || !r->kept || r->OwnerGone()) return false;
  sys_->Finish(*r, false);  // a run under way ends as a kill would end it: its awaiters go on
  // Must follow Finish, which sets the dead flags that this clears.
  Rewind(*r);
  r->done.reset();
  sys_->rt_.WakeStage(sys_);
  if (sys_->lastReal_ < 0) sys_->lastReal_ = sys_->rt_.clock().RealTime();
  if (!r->Animates()) sys_->Wake(*r);
  return true;
}

// On a tween that is gone a setter does nothing but still returns the handle, so chains keep
// working.
#define TOLVA_TWEEN_SET(stmt) \
  if (auto* r = Record()) {   \
    stmt;                     \
  }                           \
  return *this

Tween& Tween::Delay(float seconds) { TOLVA_TWEEN_SET(r->delay = std::max(seconds, 0.f)); }
Tween& Tween::Ease(tolva::Ease e) { TOLVA_TWEEN_SET(r->ease = Easing(e)); }
Tween& Tween::Ease(const Curve& curve) { TOLVA_TWEEN_SET(r->ease = Easing(curve)); }
Tween& Tween::Loops(int count, LoopMode mode) { TOLVA_TWEEN_SET(r->loops = count == 0 ? 1 : count; r->mode = mode); }
Tween& Tween::RealTime(bool real) { TOLVA_TWEEN_SET(r->realTime = real); }
Tween& Tween::Speed(float speed) { TOLVA_TWEEN_SET(r->speed = std::max(speed, 0.f)); }
Tween& Tween::Keep(bool keep) { TOLVA_TWEEN_SET(r->kept = keep && !r->parent); }
Tween& Tween::Tag(std::string tag) { TOLVA_TWEEN_SET(r->tag = std::move(tag)); }
Tween& Tween::Target(const void* key) { TOLVA_TWEEN_SET(r->target = key); }
Tween& Tween::OnStart(std::function<void()> fn) { TOLVA_TWEEN_SET(r->onStart = std::move(fn)); }
Tween& Tween::OnLoop(std::function<void()> fn) { TOLVA_TWEEN_SET(r->onLoop = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { TOLVA_TWEEN_SET(r->onComplete = std::move(fn)); }

#undef TOLVA_TWEEN_SET

float Tween::Duration() const {
  auto* r = Record();
  return r ? static_cast<float>(CycleLength(*r)) : 0.f;
}

Tween& Tween::Place(float time, Tween t, bool advance) {
  auto* seq = Record();
  auto* child = t.Record();
  if (!seq || !seq->isSequence || !child || child == seq || child->parent || child->dead) {
    log::Warn("a sequence can take only a running top-level tween other than itself");
    return *this;
  }
  double at = std::max<double>(time, 0);
  detail::TweenRecord::Entry e;
  e.at = at;
  // Two unique_ptrs own the child until Detach releases the system's, so nothing that can throw or
  // return may come between.
  e.child = std::unique_ptr<detail::TweenRecord>(child);
  sys_->Detach(*child);
  child->parent = seq;
  child->kept = false;  // the sequence keeps it, or not
  seq->lastStart = at;
  // Append and Join push the cursor on, Insert does not. A 1 s Append joined by a 2 s tween leaves
  // it at 2, where the next Append starts.
  if (advance) seq->cursor = std::max(seq->cursor, at + ChildSpan(*child));
  seq->entries.push_back(std::move(e));
  return *this;
}

Tween& Tween::Append(Tween t) {
  auto* seq = Record();
  return Place(seq ? static_cast<float>(seq->cursor) : 0.f, std::move(t), true);
}

Tween& Tween::Join(Tween t) {
  auto* seq = Record();
  if (!seq) return *this;
  double start = seq->lastStart;
  Place(static_cast<float>(start), std::move(t), true);
  return *this;
}

Tween& Tween::Insert(float time, Tween t) { return Place(time, std::move(t), false); }

Tween& Tween::AppendInterval(float seconds) {
  if (auto* r = Record(); r && r->isSequence) r->cursor += std::max(seconds, 0.f);
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) {
  auto* r = Record();
  // The cursor stays put, so a tween appended next starts at the same moment as the callback.
  return InsertCallback(r ? static_cast<float>(r->cursor) : 0.f, std::move(fn));
}

Tween& Tween::InsertCallback(float time, std::function<void()> fn) {
  if (auto* r = Record(); r && r->isSequence) {
    detail::TweenRecord::Entry e;
    e.at = std::max<double>(time, 0);
    e.call = std::move(fn);
    r->entries.push_back(std::move(e));
  }
  return *this;
}

}  // namespace tolva
