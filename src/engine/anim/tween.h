#pragma once
// Tweens, sequences, delayed calls and timers, advanced once a frame after the updates.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/ease.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/scene/runtime.h"

namespace tolva {

class TweenSystem;

/// How a looping tween repeats: from the start again, back and forth, or each cycle on from the last end.
enum class LoopMode : uint8_t { Restart, Yoyo, Incremental };

/// Loop count for a tween that repeats until stopped.
inline constexpr int kEndless = -1;

namespace detail {
/// The value side of a tween: reads the start when the tween begins, writes an eased mix afterwards.
struct TweenDriver {
  virtual ~TweenDriver() = default;
  virtual void Capture() = 0;
  /// `k` is the eased progress of one cycle; `cycle` counts cycles done (incremental loops add them).
  virtual void Apply(float k, int cycle) = 0;
};
struct TweenRecord;
}  // namespace detail

/// A light handle to a tween, sequence or timer. Every call is safe after the tween has ended (it does nothing).
/// The setters return the handle, so a tween reads as one expression:
///   tweens.To(this, getter, setter, 1.f, 0.3f).Ease(Ease::OutBack).Delay(0.1f).OnComplete(done);
class Tween {
 public:
  Tween() = default;

  bool Valid() const { return Record() != nullptr; }
  /// True until the tween completes or is killed (including while it waits out its delay).
  bool IsPlaying() const;
  /// Finishes when the tween completes or is killed, or its owner dies; at once if it already has.
  Task<void> Await() const;
  /// Stops without completion: no completion callback, the value stays where it is.
  void Kill() const;
  /// Jumps to the end value and runs the completion callback.
  void Complete() const;
  /// Plays a kept tween again from its start, as it was built (its delay, its children, its callbacks), reading
  /// its start values anew: a run under way stops first, as `Kill` stops it. False, doing nothing, for a tween
  /// that is not kept or whose owner is gone.
  bool Restart() const;

  Tween& Delay(float seconds);
  Tween& Ease(tolva::Ease e);
  Tween& Ease(const Curve& curve);
  Tween& Loops(int count, LoopMode mode = LoopMode::Restart);
  /// Ignores the time scale and pauses of game time.
  Tween& RealTime(bool real = true);
  /// Multiplies this tween's own rate of time.
  Tween& Speed(float speed);
  /// A kept tween stays when it completes or is killed, so that `Restart` plays it again without building it, its
  /// records and callbacks anew; it goes with its owner or its tween system. Only a top-level tween is kept.
  Tween& Keep(bool keep = true);
  Tween& Tag(std::string tag);
  Tween& Target(const void* key);
  Tween& OnStart(std::function<void()> fn);
  /// After each cycle but the last; a repeating timer's work.
  Tween& OnLoop(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);

  // ---- sequences (on a handle made by TweenSystem::Sequence)
  /// Plays `t` after everything appended so far. The tween is moved into the sequence.
  Tween& Append(Tween t);
  /// Plays `t` at the same time as the previous append or join.
  Tween& Join(Tween t);
  /// Plays `t` at `time` seconds into the sequence.
  Tween& Insert(float time, Tween t);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> fn);
  Tween& InsertCallback(float time, std::function<void()> fn);
  /// Seconds of one cycle: a tween's duration, a sequence's last end.
  float Duration() const;

  uint64_t Id() const { return id_; }
  friend bool operator==(const Tween& a, const Tween& b) { return a.id_ == b.id_; }

 private:
  friend class TweenSystem;
  Tween(TweenSystem* sys, std::shared_ptr<LifeToken> life, uint64_t id) : sys_(sys), life_(std::move(life)), id_(id) {}
  detail::TweenRecord* Record() const;
  Tween& Place(float time, Tween t, bool advance);

  TweenSystem* sys_ = nullptr;
  std::shared_ptr<LifeToken> life_;
  uint64_t id_ = 0;
};

/// Runs every tween of a runtime after the updates. While any tween animates, the runtime stays busy so the
/// loop keeps drawing; delayed calls and timers only wake it when they are due.
class TweenSystem : public FrameStage {
 public:
  explicit TweenSystem(Runtime& rt);
  ~TweenSystem() override;
  /// The tween system of the current runtime, made on first use.
  static TweenSystem& Get();

  int Order() const override { return stage::AfterUpdate; }
  void Run(float dt) override;
  bool Busy() const override;

  /// Scales game-time tweens, delayed calls and timers; real-time ones ignore it.
  float timeScale = 1;

  /// Tweens a value through a getter and setter, from its value when the tween starts (after any delay).
  /// `owner` may be null; otherwise the tween dies silently with it. Supported: float, int, Vec2, Vec3, Color.
  template <class T>
  Tween To(const Entity* owner, std::function<T()> get, std::function<void(T)> set, T to, float duration);
  /// The same from an explicit start value.
  template <class T>
  Tween FromTo(const Entity* owner, std::function<void(T)> set, T from, T to, float duration);
  /// Tweens a field in place; the field's address is the tween's target key.
  template <class T>
  Tween To(const Entity* owner, T* field, T to, float duration);

  /// A sequence to append tweens, intervals and callbacks to. An empty one completes on its first step.
  Tween Sequence(const Entity* owner = nullptr);
  /// Runs `fn` once after `seconds`, unless `owner` (if given) dies first.
  Tween DelayedCall(const Entity* owner, float seconds, std::function<void()> fn, bool realTime = false);
  /// Runs `fn` every `interval` seconds, `count` times or until stopped (kEndless).
  Tween Every(const Entity* owner, float interval, std::function<void()> fn, int count = kEndless,
              bool realTime = false);

  /// Stops every tween with this target key / tag / owner; `complete` jumps each to its end first.
  /// Returns the number stopped.
  int StopTarget(const void* key, bool complete = false);
  int StopTag(std::string_view tag, bool complete = false);
  int StopOwner(const Entity* owner, bool complete = false);
  void StopAll(bool complete = false);
  /// Top-level tweens still running.
  size_t Count() const;

 private:
  friend class Tween;
  using Record = detail::TweenRecord;
  Tween Make(const Entity* owner, std::unique_ptr<detail::TweenDriver> driver, float duration);
  Record* Find(uint64_t id) const;
  void Step(Record& r, float dt, float realDt);
  void Finish(Record& r, bool complete);
  void Detach(Record& r);
  void Forget(Record& r);
  int StopWhere(const std::function<bool(const Record&)>& match, bool complete);
  void Wake(const Record& r);
  void Compact();

  Runtime& rt_;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  std::vector<std::unique_ptr<Record>> records_;
  std::unordered_map<uint64_t, Record*> byId_;
  uint64_t nextId_ = 1;
  double lastReal_ = -1;
  bool walking_ = false;
};

// ---- value drivers --------------------------------------------------------------------------------------------------

namespace detail {

inline float Mix(float a, float b, float k) { return a + (b - a) * k; }
inline int Mix(int a, int b, float k) {
  return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * k));
}
inline Vec2 Mix(Vec2 a, Vec2 b, float k) { return {Mix(a.x, b.x, k), Mix(a.y, b.y, k)}; }
inline Vec3 Mix(Vec3 a, Vec3 b, float k) { return {Mix(a.x, b.x, k), Mix(a.y, b.y, k), Mix(a.z, b.z, k)}; }
inline Color Mix(Color a, Color b, float k) {
  return {Mix(a.r, b.r, k), Mix(a.g, b.g, k), Mix(a.b, b.b, k), Mix(a.a, b.a, k)};
}
inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

template <class T>
struct ValueDriver : TweenDriver {
  std::function<T()> get;
  std::function<void(T)> set;
  T from{}, to{};
  bool hasFrom = false;

  void Capture() override {
    if (!hasFrom && get) from = get();
  }
  void Apply(float k, int cycle) override {
    // At the very end the target itself is written, never a mix that rounding moved off it.
    T base = k == 1 ? to : k == 0 ? from : Mix(from, to, k);
    if (cycle == 0) return set(base);
    if constexpr (std::is_same_v<T, int>)
      set(base + (to - from) * cycle);
    else
      set(base + (to - from) * static_cast<float>(cycle));
  }
};

}  // namespace detail

template <class T>
Tween TweenSystem::To(const Entity* owner, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
  auto d = std::make_unique<detail::ValueDriver<T>>();
  d->get = std::move(get);
  d->set = std::move(set);
  d->to = to;
  return Make(owner, std::move(d), duration);
}

template <class T>
Tween TweenSystem::FromTo(const Entity* owner, std::function<void(T)> set, T from, T to, float duration) {
  auto d = std::make_unique<detail::ValueDriver<T>>();
  d->set = std::move(set);
  d->from = from;
  d->to = to;
  d->hasFrom = true;
  return Make(owner, std::move(d), duration);
}

template <class T>
Tween TweenSystem::To(const Entity* owner, T* field, T to, float duration) {
  Tween t = To<T>(owner, [field] { return *field; }, [field](T v) { *field = v; }, to, duration);
  return t.Target(field);
}

}  // namespace tolva
