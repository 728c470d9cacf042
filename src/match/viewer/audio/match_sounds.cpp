#include "match/viewer/audio/match_sounds.h"

#include <algorithm>
#include <cmath>

#include "framework/sound.h"

namespace tolva::match_sounds {
namespace {

using synth::Tone;
using synth::Wave;

/// Adds `part` into `out` from `at` seconds on, scaled by `gain`. With `wrap` the part's tail continues from the
/// start of `out` (a loop); without it `out` grows to hold the part.
void Place(std::vector<float>& out, const std::vector<float>& part, double at, float gain, bool wrap = false) {
  size_t start = size_t(std::max(0.0, at) * kSampleRate);
  if (!wrap && start + part.size() > out.size()) out.resize(start + part.size());
  if (out.empty()) return;
  for (size_t i = 0; i < part.size(); ++i) out[(start + i) % out.size()] += part[i] * gain;
}

/// Scales the whole sound so that its loudest sample is `peak`; silence stays silence.
void Normalise(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top <= 0) return;
  for (float& v : s) v *= peak / top;
}

float Note(int semitonesFromA4) { return 440.f * std::pow(2.f, float(semitonesFromA4) / 12.f); }

// ---- end screen ----------------------------------------------------------------------------------------------------

/// A rising major fanfare (C, E, G, high C) over a held chord: bright square leads doubled by soft sines.
std::vector<float> Victory() {
  std::vector<float> out;
  const int steps[4] = {3, 7, 10, 15};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    float f = Note(steps[i]);
    double at = i * 0.14;
    float len = i == 3 ? 1.3f : 0.16f;
    Place(out, synth::Render({Wave::Square, f, 0, len, 0.22f, 0.005f, i == 3 ? 0.9f : 0.05f}), at, 1);
    Place(out, synth::Render({Wave::Sine, f, 0, len, 0.4f, 0.005f, i == 3 ? 1.0f : 0.06f}), at, 1);
  }
  for (int s : {-9, -5, -2})  // a C major chord under the last note
    Place(out, synth::Render({Wave::Triangle, Note(s), 0, 1.5f, 0.25f, 0.08f, 1.0f}), 0.42, 1);
  Place(out, synth::Render({Wave::Noise, 1, 0, 0.25f, 0.12f, 0.002f, 0.22f}), 0.42, 1);  // a cymbal
  Normalise(out, 0.85f);
  return out;
}

/// A falling minor line (G, E flat, C) sinking into a low hum.
std::vector<float> Defeat() {
  std::vector<float> out;
  const int steps[3] = {-2, -6, -9};  // G4 Eb4 C4
  for (int i = 0; i < 3; ++i) {
    float f = Note(steps[i]);
    float len = i == 2 ? 1.2f : 0.32f;
    Place(out, synth::Render({Wave::Triangle, f, i == 2 ? f * 0.94f : 0, len, 0.45f, 0.01f, i == 2 ? 0.9f : 0.1f}),
          i * 0.3, 1);
    Place(out, synth::Render({Wave::Sine, f / 2, 0, len, 0.3f, 0.01f, 0.2f}), i * 0.3, 1);
  }
  Place(out, synth::Render({Wave::Sine, Note(-33), Note(-35), 1.6f, 0.35f, 0.2f, 1.0f}), 0.6, 1);  // C2 hum
  Normalise(out, 0.8f);
  return out;
}

// ---- fights --------------------------------------------------------------------------------------------------------

/// A gunshot: a crack of noise on a fast falling click.
std::vector<float> Bullet() {
  std::vector<float> out;
  Place(out, synth::Render({Wave::Noise, 1, 0, 0.09f, 0.6f, 0.001f, 0.08f}), 0, 1);
  Place(out, synth::Render({Wave::Square, 1400, 300, 0.05f, 0.25f, 0.001f, 0.04f}), 0, 1);
  Normalise(out, 0.7f);
  return out;
}

/// A spell missile: a whoosh falling in pitch that ends in a soft burst.
std::vector<float> Missile() {
  std::vector<float> out;
  Place(out, synth::Render({Wave::Sine, 980, 260, 0.32f, 0.45f, 0.03f, 0.06f}), 0, 1);
  Place(out, synth::Render({Wave::Triangle, 1960, 520, 0.32f, 0.15f, 0.03f, 0.06f}), 0, 1);
  Place(out, synth::Render({Wave::Noise, 1, 0, 0.16f, 0.35f, 0.004f, 0.14f}), 0.28, 1);
  Normalise(out, 0.7f);
  return out;
}

/// A punch: a low thump with a short slap on top.
std::vector<float> Punch() {
  std::vector<float> out;
  Place(out, synth::Render({Wave::Sine, 150, 45, 0.18f, 0.8f, 0.002f, 0.12f}), 0, 1);
  Place(out, synth::Render({Wave::Noise, 1, 0, 0.04f, 0.35f, 0.001f, 0.035f}), 0, 1);
  Normalise(out, 0.8f);
  return out;
}

/// A sword: a swish of noise and a ringing metallic edge.
std::vector<float> Sword() {
  std::vector<float> out;
  Place(out, synth::Render({Wave::Noise, 1, 0, 0.12f, 0.3f, 0.03f, 0.08f}), 0, 1);
  Place(out, synth::Render({Wave::Triangle, 2350, 2200, 0.35f, 0.22f, 0.002f, 0.3f}), 0.08, 1);
  Place(out, synth::Render({Wave::Sine, 3520, 3400, 0.3f, 0.12f, 0.002f, 0.27f}), 0.08, 1);
  Normalise(out, 0.65f);
  return out;
}

/// A heal: two soft rising chimes and a shimmer above them.
std::vector<float> Heal() {
  std::vector<float> out;
  Place(out, synth::Render({Wave::Sine, Note(3), Note(7), 0.45f, 0.4f, 0.04f, 0.3f}), 0, 1);       // C5 up to E5
  Place(out, synth::Render({Wave::Sine, Note(10), Note(15), 0.5f, 0.3f, 0.04f, 0.35f}), 0.12, 1);  // G5 to C6
  for (int i = 0; i < 4; ++i)
    Place(out, synth::Render({Wave::Sine, Note(22 + 2 * i), 0, 0.12f, 0.12f, 0.01f, 0.1f}), 0.2 + 0.07 * i, 1);
  Normalise(out, 0.6f);
  return out;
}

// ---- music ---------------------------------------------------------------------------------------------------------

/// Eight seconds at 120 beats a minute: a pulsing bass on A, F, G and E, a kick on every beat, off-beat hats and
/// a sixteenth arpeggio. Tails run over the end into the start, so the loop has no seam.
std::vector<float> Music() {
  constexpr double kBeat = 0.5, kBar = 4 * kBeat;
  std::vector<float> out(size_t(4 * kBar * kSampleRate), 0.f);
  const int roots[4] = {-24, -28, -26, -29};                              // A2 F2 G2 E2
  const int chords[4][3] = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 3, 7}};  // minor, major, major, minor
  const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
  for (int bar = 0; bar < 4; ++bar) {
    double b0 = bar * kBar;
    for (int e = 0; e < 8; ++e) {  // bass eighths
      float f = Note(roots[bar] + (e == 7 ? 7 : 0));
      Place(out, synth::Render({Wave::Triangle, f, 0, 0.22f, 0.5f, 0.004f, 0.08f}), b0 + e * kBeat / 2, 1, true);
    }
    for (int beat = 0; beat < 4; ++beat) {
      double t = b0 + beat * kBeat;
      Place(out, synth::Render({Wave::Sine, 130, 42, 0.14f, 0.7f, 0.001f, 0.1f}), t, 1, true);               // kick
      Place(out, synth::Render({Wave::Noise, 1, 0, 0.035f, 0.12f, 0.001f, 0.03f}), t + kBeat / 2, 1, true);  // hat
    }
    for (int s = 0; s < 16; ++s) {  // arpeggio two octaves above the bass
      int step = chords[bar][pattern[s % 8]] + (s >= 8 ? 12 : 0);
      Place(out, synth::Render({Wave::Sine, Note(roots[bar] + 24 + step), 0, 0.12f, 0.16f, 0.005f, 0.08f}),
            b0 + s * kBeat / 4, 1, true);
    }
    Place(out,
          synth::Render({Wave::Triangle, Note(roots[bar] + 12 + chords[bar][1]), 0, float(kBar), 0.08f, 0.3f, 0.4f}),
          b0, 1, true);  // a pad on the chord's third
  }
  Normalise(out, 0.55f);
  return out;
}

}  // namespace

std::string AttackSound(int combatFxType) {
  return combatFxType >= 0 && combatFxType < 4 ? kAttacks[combatFxType] : "";
}

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = {kVictory,    kDefeat,     kAttacks[0], kAttacks[1],
                                                 kAttacks[2], kAttacks[3], kHeal,       kMusic};
  return names;
}

std::vector<float> Samples(const std::string& name) {
  if (name == kVictory) return Victory();
  if (name == kDefeat) return Defeat();
  if (name == kAttacks[0]) return Bullet();
  if (name == kAttacks[1]) return Missile();
  if (name == kAttacks[2]) return Punch();
  if (name == kAttacks[3]) return Sword();
  if (name == kHeal) return Heal();
  if (name == kMusic) return Music();
  return {};
}

void Register(Audio& audio) {
  for (const std::string& name : Names())
    if (!audio.Has(name)) audio.RegisterGenerated(name, Samples(name), kSampleRate);
}

namespace {
// Every sound controller registers these with the kit's sounds.
const bool kAdded = (AddSoundMaker(&Register), true);
}  // namespace

}  // namespace tolva::match_sounds
