#pragma once
// A simple particle emitter. It simulates; the UI draws `Particles()` (positions are in the emitter's units).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace tolva {

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0;
  /// Seconds it lives; setting it to 0 (or below its age) ends it at the next step.
  float lifetime = 1;
  float startSize = 1;
  float size = 1;
  Color startColor;
  Color color;
  uint32_t id = 0;  // unique within the emitter, in order of birth
};

struct ParticleBurst {
  float time = 0;
  int count = 1;
  void Describe(Fields& f) { f("time", time)("count", count); }
};

/// Emits at a rate and in bursts over `duration` (looping or once). Ranges are [min, max] (one number: both).
/// Over-life curves take the particle's age over its lifetime (0..1) and multiply the start values.
class ParticleEmitter : public Component {
 public:
  float rate = 10;  // per second
  std::vector<ParticleBurst> bursts;
  float duration = 1;
  bool loop = true;
  bool playOnStart = true;
  int maxParticles = 500;

  Vec2 lifetime{1, 1};
  Vec2 speed{100, 100};
  Vec2 size{10, 10};
  float angle = 90;    // degrees, the direction of emission (90: up)
  float spread = 360;  // degrees around it
  float radius = 0;    // particles are born within this distance of the centre
  Color startColor;
  std::optional<Color> startColorTo;  // a colour picked between the two
  Curve sizeOverLife, alphaOverLife, speedOverLife;
  Vec2 gravity;
  std::vector<Vec2> attractors;  // points that pull every particle
  float attraction = 0;          // acceleration towards each point, units per second squared

  void Describe(Fields& f) override;
  void Start() override;
  void Update(float dt) override;

  void Play();
  /// Stops emitting; live particles run out unless `clear`.
  void Stop(bool clear = false);
  bool IsPlaying() const { return playing_; }
  /// Emits `n` particles now, whether playing or not.
  void Emit(int n);
  void Clear() { particles_.clear(); }
  /// Live particles, oldest first. Edit them in place; order stays stable as others end.
  std::vector<Particle>& Particles() { return particles_; }
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Seconds since Play.
  float Elapsed() const { return elapsed_; }

  /// Reports, after each step, the particles that entered the circle at `centre` during it.
  void SetTrigger(Vec2 centre, float triggerRadius, std::function<void(const std::vector<Particle*>&)> onEnter);
  void ClearTrigger() { trigger_.reset(); }

  /// Advances by `dt`: emission, then motion and ageing. Update calls it while there is work.
  void Step(float dt);

 private:
  struct Trigger {
    Vec2 centre;
    float radius;
    std::function<void(const std::vector<Particle*>&)> onEnter;
    std::vector<uint32_t> inside;  // ids inside after the last step
  };
  void EmitOne();
  int BurstsBetween(float from, float to) const;
  void Simulate(Particle& p, float dt) const;
  void RunTrigger();
  void RefreshUpdates();

  std::vector<Particle> particles_;
  std::optional<Trigger> trigger_;
  float elapsed_ = 0, owed_ = 0;
  uint32_t nextId_ = 1;
  bool playing_ = false;
};

}  // namespace tolva
