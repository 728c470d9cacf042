#pragma once
// Sound effects and music. Without an audio device everything is silent and every call does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"

namespace tolva {

class Runtime;

/// A sound playing on a channel; stale once the channel has moved on to another sound.
struct Voice {
  int channel = -1;
  uint64_t serial = 0;
  bool Valid() const { return channel >= 0; }
};

struct PlayOptions {
  float volume = 1;
  float pitch = 1;  // playback rate; the sound is resampled once per pitch and cached
  bool loop = false;
};

/// The audio service of a runtime. The device opens on first use; sounds load once by name from
/// `<content>/sounds/NAME.wav` (or `.ogg`), music from `<content>/music/NAME.ogg` (or the sounds folder).
class Audio {
 public:
  explicit Audio(Runtime& rt);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  /// The audio of the current runtime.
  static Audio& Get();

  /// Opens the device if not yet tried; false means silence (logged once).
  bool Available();
  /// The folder that holds sounds and music folders; defaults to the current content root.
  void SetContentRoot(std::string root) { root_ = std::move(root); }

  /// Loads a sound now instead of on first play; false if missing (or silent).
  bool Preload(const std::string& name);
  /// A sound made in code: mono samples in -1..1 at `sampleRate`. Replaces any sound of that name.
  void RegisterGenerated(const std::string& name, std::vector<float> samples, int sampleRate = 44100);
  bool Has(const std::string& name) const;

  /// Plays on a free channel; an invalid voice when silent, unknown or every channel is busy.
  Voice Play(const std::string& name, const PlayOptions& options = {});
  /// Overlapping fire-and-forget sounds.
  Voice PlayOneShot(const std::string& name, float volume = 1) { return Play(name, {volume}); }
  void Stop(Voice v);
  void Pause(Voice v, bool paused);
  bool IsPlaying(Voice v) const;
  void SetVolume(Voice v, float volume);
  /// Channels playing right now.
  int Playing() const;
  void StopAll();

  /// Starts a music track, fading in over `fade` seconds, replacing any other; false when silent or missing.
  bool PlayMusic(const std::string& name, float fade = 0, bool loop = true);
  void StopMusic(float fade = 0);
  bool MusicPlaying() const;
  const std::string& Music() const { return musicName_; }

  void SetEffectsVolume(float v);
  void SetMusicVolume(float v);
  void SetEffectsMuted(bool m);
  void SetMusicMuted(bool m);
  float EffectsVolume() const { return effectsVolume_; }
  float MusicVolume() const { return musicVolume_; }
  bool EffectsMuted() const { return effectsMuted_; }
  bool MusicMuted() const { return musicMuted_; }

  struct Impl;

 private:
  void ApplyVolumes();
  std::string FindFile(const std::string& folder, const std::string& name) const;

  std::unique_ptr<Impl> impl_;
  std::string root_;
  std::string musicName_;
  float effectsVolume_ = 1, musicVolume_ = 1;
  bool effectsMuted_ = false, musicMuted_ = false;
};

/// Small sound synthesis for effects made in code.
namespace synth {
enum class Wave : uint8_t { Sine, Square, Triangle, Noise };
struct Tone {
  Wave wave = Wave::Sine;
  float frequency = 440;
  float endFrequency = 0;  // a sweep to this frequency; 0 keeps it steady
  float seconds = 0.2f;
  float volume = 0.5f;
  float attack = 0.005f;  // seconds of rise
  float release = 0.05f;  // seconds of fall at the end
};
/// Mono samples in -1..1. Noise comes from its own fixed-seed source, so game randomness is untouched.
std::vector<float> Render(const Tone& tone, int sampleRate = 44100);
}  // namespace synth

/// A sound on an object: play, stop and pause it, or start it with the object.
class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  bool playOnStart = false;

  void Describe(Fields& f) override {
    f("clip", clip)("loop", loop)("volume", volume)("pitch", pitch)("playOnStart", playOnStart);
    f.Op("Play", &AudioSource::Play).Op("Stop", &AudioSource::Stop).Op("Pause", &AudioSource::Pause);
    f.Op("Resume", &AudioSource::Resume);
  }
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Play();
  void Stop();
  void Pause();
  void Resume();
  bool IsPlaying() const;
  /// Plays the clip once more on a free channel, overlapping this source's own sound.
  void PlayOneShot(float volumeScale = 1);

 private:
  Voice voice_;
};

}  // namespace tolva
