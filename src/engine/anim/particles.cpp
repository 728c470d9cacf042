/*
 * Simulates an emitter's particles. Update calls Step, which works out the births due from the
 * rate and the bursts, ages and removes particles, moves the rest, adds the new ones and then
 * checks the trigger circle. Births append to particles_ and removal keeps the order, so ids stay
 * sorted for the trigger's search. Play, Stop, Emit and Step finish with RefreshUpdates, which
 * asks for updates while the emitter plays or has particles.
 */
#include "engine/anim/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"

namespace tolva {

namespace {
// A maximum below the minimum is raised to it, so {5, 2} acts as {5, 5}.
float Pick(Vec2 range) { return Runtime::Current().random().Range(range.x, std::max(range.x, range.y)); }
// An unset curve means a factor of 1; evaluating it would give 0 and make particles vanish or
// stand still.
float Scale(const Curve& c, float t) { return c.Empty() ? 1.f : c.Evaluate(t); }
}  // namespace

void ParticleEmitter::Describe(Fields& f) {
  f("rate", rate)("bursts", bursts)("duration", duration)("loop", loop)("playOnStart", playOnStart);
  f("maxParticles", maxParticles)("lifetime", lifetime)("speed", speed)("size", size)("angle", angle);
  f("spread", spread)("radius", radius)("startColor", startColor)("startColorTo", startColorTo);
  f("sizeOverLife", sizeOverLife)("alphaOverLife", alphaOverLife)("speedOverLife", speedOverLife);
  f("gravity", gravity)("attractors", attractors)("attraction", attraction);
  f.Op("Play", &ParticleEmitter::Play).Op("Emit", &ParticleEmitter::Emit).Op("Clear", &ParticleEmitter::Clear);
}

void ParticleEmitter::Start() {
  if (playOnStart) Play();
}

void ParticleEmitter::Play() {
  playing_ = true;
  // The clock restarts, so bursts fire again; live particles stay.
  elapsed_ = owed_ = 0;
  RefreshUpdates();
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
  RefreshUpdates();
}

void ParticleEmitter::RefreshUpdates() { WantUpdates(playing_ || !particles_.empty()); }

void ParticleEmitter::Emit(int n) {
  // Births beyond maxParticles are dropped, not postponed.
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
  RefreshUpdates();
}

void ParticleEmitter::EmitOne() {
  Random& rnd = Runtime::Current().random();
  constexpr float kRad = std::numbers::pi_v<float> / 180;
  float dir = (angle + rnd.Range(-spread / 2, spread / 2)) * kRad;
  // The square root spreads births evenly over the disc's area; without it they would crowd the
  // centre. A random 0.25 lands at half the radius.
  float at = rnd.Range(0.f, 2 * std::numbers::pi_v<float>), dist = radius * std::sqrt(rnd.Value());
  Particle p;
  p.id = nextId_++;
  p.position = {std::cos(at) * dist, std::sin(at) * dist};
  p.velocity = Vec2{std::cos(dir), std::sin(dir)} * Pick(speed);
  p.lifetime = Pick(lifetime);
  p.startSize = p.size = Pick(size);
  p.startColor = startColorTo ? Lerp(startColor, *startColorTo, rnd.Value()) : startColor;
  p.color = p.startColor;
  particles_.push_back(p);
}

void ParticleEmitter::Simulate(Particle& p, float dt) const {
  Vec2 accel = gravity;
  for (Vec2 point : attractors) {
    Vec2 d = point - p.position;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // On top of the point there is no direction to pull in, and the division would blow up.
    if (len > 1e-4f) accel = accel + d * (attraction / len);
  }
  p.velocity = p.velocity + accel * dt;
  float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
  // The curve scales the movement and not the stored velocity, so its factor does not compound
  // from step to step.
  p.position = p.position + p.velocity * (Scale(speedOverLife, life) * dt);
  p.size = p.startSize * Scale(sizeOverLife, life);
  p.color = p.startColor.WithAlpha(p.startColor.a * Scale(alphaOverLife, life));
}

int ParticleEmitter::BurstsBetween(float from, float to) const {
  int n = 0;
  for (auto& b : bursts) {
    if (!loop || duration <= 0) {
      // The range is half-open, so a burst on the border of two steps counts once.
      if (b.time >= from && b.time < to) n += b.count;
      continue;
    }
    // The first lap in which the burst is not before `from`. With duration 1, a burst at 0.25 and
    // a step from 2.2 to 3.3, k is 2 and the burst counts at 2.25 and 3.25.
    float k = std::max(0.f, std::ceil((from - b.time) / duration));
    for (float t = b.time + k * duration; t < to; t += duration)
      if (t >= from) n += b.count;
  }
  return n;
}

void ParticleEmitter::Step(float dt) {
  int due = 0;
  if (playing_) {
    float before = elapsed_;
    elapsed_ += dt;
    float end = loop ? elapsed_ : std::min(elapsed_, duration);
    owed_ += rate * std::max(0.f, end - before);
    // Whole particles are born and the fraction carries over: at 0.16 per step the seventh step
    // reaches 1.12, emits one and keeps 0.12.
    due = static_cast<int>(owed_);
    owed_ -= static_cast<float>(due);
    due += BurstsBetween(before, loop ? elapsed_ : std::min(elapsed_, duration + 1e-6f));
    if (!loop && elapsed_ >= duration) playing_ = false;
  }
  // Those alive before this step age and move; the new ones start at age 0 where they are born.
  for (auto& p : particles_) p.age += dt;
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  for (auto& p : particles_) Simulate(p, dt);
  Emit(due);
  // Runs after Emit, so a particle born inside the circle counts as entering.
  RunTrigger();
  RefreshUpdates();
}

void ParticleEmitter::Update(float dt) {
  Step(dt);
  if (!particles_.empty() || playing_) object().MarkDrawDirty();
}

void ParticleEmitter::SetTrigger(Vec2 centre, float triggerRadius,
                                 std::function<void(const std::vector<Particle*>&)> onEnter) {
  // The new trigger knows no ids yet, so particles already in the circle are reported at the next
  // step.
  trigger_ = Trigger{centre, triggerRadius, std::move(onEnter), {}};
}

void ParticleEmitter::RunTrigger() {
  if (!trigger_) return;
  std::vector<uint32_t> inside;
  // These pointers lead into particles_ and become invalid if the callback adds or clears
  // particles.
  std::vector<Particle*> entered;
  float r2 = trigger_->radius * trigger_->radius;
  for (auto& p : particles_) {
    Vec2 d = p.position - trigger_->centre;
    if (d.x * d.x + d.y * d.y > r2) continue;
    inside.push_back(p.id);
    // Ids rise in the list's order, so the previous step's set is sorted.
    if (!std::binary_search(trigger_->inside.begin(), trigger_->inside.end(), p.id)) entered.push_back(&p);
  }
  trigger_->inside = std::move(inside);
  if (!entered.empty() && trigger_->onEnter) Guarded("a particle trigger", [&] { trigger_->onEnter(entered); });
}

TOLVA_COMPONENT(ParticleEmitter, "particles", "emitter");

}  // namespace tolva
