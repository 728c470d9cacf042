#pragma once
// Music and effects by name through one controller, with the player's two preferences.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/audio/audio.h"
#include "framework/basic_payloads.h"

namespace tolva {

/// Where one sound plays: its own channel for music and loops; one-shots overlap on free channels.
class SoundSource {
 public:
  std::string clip;
  float volume = 1, pitch = 1;
  bool loop = false;

  /// Starts the clip from the beginning, replacing what this source played.
  void Play();
  void Stop();
  bool IsPlaying() const;
  void SetVolume(float v);
  /// Plays the clip once more at the source's volume and pitch, overlapping earlier plays.
  void PlayOneShot();
  /// How many one-shots this source has started.
  int OneShots() const { return oneShots_; }
  Voice Current() const { return voice_; }

 private:
  Voice voice_;
  bool playing_ = false;
  int oneShots_ = 0;
};

/// One track or effect: a named clip with its volume, pitch and loop flag; `source` and `tween` are run time.
struct Sound {
  std::string name;
  std::string clip;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  std::shared_ptr<SoundSource> source;
  Tween tween;  // the fade driving the source's volume

  void Describe(Fields& f) { f("name", name)("clip", clip)("loop", loop)("volume", volume)("pitch", pitch); }
  void SetSource(std::shared_ptr<SoundSource> s);
  /// Starts with a 2 s fade in from silence, or at once at full volume. Kills a running fade first.
  void Play(bool instant, const Entity* owner = nullptr);
  /// Stops now, or fades out over 2 s and then stops. Kills a running fade first, so that an old fade can
  /// neither fight the new one nor silence a track started again later.
  void Stop(bool instant, const Entity* owner = nullptr);
  void PlayOneShot();
};

}  // namespace tolva

TOLVA_RECORD_PAYLOAD(Sound, ::tolva::Sound)

namespace tolva {

/// Registers the kit's generated effects, "Click" and "DisableClick", and the start track "Theme", unless the
/// audio already has sounds of those names.
void RegisterKitSounds(Audio& audio);

/// Adds a maker of generated sounds, run by every sound controller after the kit's, so that layers above the
/// framework bring their own sounds (a static initialiser of theirs calls this).
void AddSoundMaker(void (*maker)(Audio&));
/// Runs the kit's and every added maker.
void RegisterGeneratedSounds(Audio& audio);

/// The one live sound controller. Settings keys "Music" and "SFX" hold 1 (on) or 0 (off); missing is on.
class SoundController : public Component {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;

  /// The live controller, or null.
  static SoundController* Instance();

  void PlayMusic(std::string name);
  void PlaySFX(std::string name);
  void ToggleMusic();
  void ToggleSFX();
  Sound* CurrentMusic();
  std::optional<bool> MusicEnabled() const;
  std::optional<bool> SfxEnabled() const;

  std::vector<std::shared_ptr<Sound>> musics, sfxs;
  std::string startMusic;
  Handle<BoolGlobalVariable> musicEnabled, sfxEnabled;
  Handle<SoundGlobalVariable> currentMusic;

 private:
  Sound* Find(const std::vector<std::shared_ptr<Sound>>& list, const std::string& name) const;
  void SetCurrent(std::shared_ptr<Sound> s);
  static std::optional<bool> Read(const Handle<BoolGlobalVariable>& v, const std::optional<bool>& own);
  void Write(Handle<BoolGlobalVariable>& v, std::optional<bool>& own, std::optional<bool> value);
  // Used when a variable is not wired.
  std::optional<bool> ownMusic_, ownSfx_;
  std::shared_ptr<Sound> ownCurrent_;
  bool duplicate_ = false;
};

}  // namespace tolva
