/*
 * Plays music tracks and sound effects by name for whichever controller is live, and generates the
 * built-in sounds from synthesised tones. A controller goes live when it is created: it registers
 * the generated sounds, hooks button presses and loads the two preferences. Its start then gives
 * each sound a source and begins the start track, so sounds are silent until then. A sound copies
 * its settings into its source, which drives the audio device, while a tween moves the source's
 * volume for fades. Preferences and the current track are kept both in the controller and, where
 * wired, in shared variables.
 */
#include "framework/sound.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "framework/feature_flags.h"

namespace tolva {

namespace {
constexpr float kFadeSeconds = 2;
// Set when a controller is created and cleared when that same controller is destroyed; a duplicate
// never takes it over.
Handle<SoundController> liveController;
}  // namespace

// ---- sources --------------------------------------------------------------------------------------------------------

void SoundSource::Play() {
  Audio& audio = Audio::Get();
  // The old voice is stopped before its handle is overwritten; otherwise it would play on with
  // nothing left to stop it.
  audio.Stop(voice_);
  voice_ = audio.Play(clip, {volume, pitch, loop});
  playing_ = true;
}

void SoundSource::Stop() {
  Audio::Get().Stop(voice_);
  voice_ = {};
  playing_ = false;
}

// The playing flag stays set when a clip runs out by itself, so the device is asked about a valid
// voice. A loop counts as playing until Stop.
bool SoundSource::IsPlaying() const {
  // Without a device the source still keeps its own state, so the rest of the game behaves the same.
  return playing_ && (!voice_.Valid() || Audio::Get().IsPlaying(voice_) || loop);
}

// The volume is kept even without a voice, because a later fade out starts from it.
void SoundSource::SetVolume(float v) {
  volume = v;
  if (voice_.Valid()) Audio::Get().SetVolume(voice_, v);
}

// The new voice is not kept, so Stop, SetVolume and IsPlaying do not concern it. Loop is forced
// off, since nothing could end a looping one-shot.
void SoundSource::PlayOneShot() {
  ++oneShots_;
  Audio::Get().Play(clip, {volume, pitch, false});
}

// ---- sounds ---------------------------------------------------------------------------------------------------------

void Sound::SetSource(std::shared_ptr<SoundSource> s) {
  // Only the clip is copied here; volume, pitch and loop are copied at play time, so later changes
  // to those three take effect on the next play.
  source = std::move(s);
  if (source) source->clip = clip;
}

void Sound::Play(bool instant, const Entity* owner) {
  tween.Kill();
  tween = Tween();
  if (!source) return;
  source->pitch = pitch;
  source->loop = loop;
  // Set before the source plays, so that a faded start begins silent instead of sounding at the
  // source's previous volume.
  source->volume = instant ? volume : 0;
  source->Play();
  if (instant) return;
  // The tween holds the source weakly: a fade neither keeps a dropped source alive nor touches it
  // after it is gone.
  std::weak_ptr<SoundSource> weak = source;
  tween = TweenSystem::Get().FromTo<float>(
      owner,
      [weak](float v) {
        if (auto s = weak.lock()) s->SetVolume(v);
      },
      0.f, volume, kFadeSeconds);
}

void Sound::Stop(bool instant, const Entity* owner) {
  tween.Kill();
  tween = Tween();
  if (!source) return;
  if (instant) return source->Stop();
  std::weak_ptr<SoundSource> weak = source;
  // The fade starts from the source's present volume, not the sound's full one. Stopping a 0.8
  // track that has only faded in to 0.3 goes down from 0.3, without a jump.
  tween = TweenSystem::Get()
              .FromTo<float>(
                  owner,
                  [weak](float v) {
                    if (auto s = weak.lock()) s->SetVolume(v);
                  },
                  source->volume, 0.f, kFadeSeconds)
              .OnComplete([weak] {
                if (auto s = weak.lock()) s->Stop();
              });
}

void Sound::PlayOneShot() {
  if (!source) return;
  source->volume = volume;
  source->pitch = pitch;
  source->PlayOneShot();
}

// ---- generated sounds -----------------------------------------------------------------------------------------------

namespace {
std::vector<float> Concat(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The result is as long as the longer input; a shorter first part is padded with silence before
// the second is added.
std::vector<float> Mix(std::vector<float> a, const std::vector<float>& b, float gain) {
  if (b.size() > a.size()) a.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i) a[i] += b[i] * gain;
  return a;
}

/// A calm four-chord loop: a soft triangle bass under sine arpeggios, one second per chord.
std::vector<float> ThemeLoop() {
  using synth::Tone;
  using synth::Wave;
  const float roots[4] = {110.f, 87.31f, 130.81f, 98.f};  // A2, F2, C3, G2
  std::vector<float> out;
  for (float root : roots) {
    std::vector<float> bar = synth::Render({Wave::Triangle, root, 0, 1.f, 0.22f, 0.05f, 0.3f});
    std::vector<float> notes;
    // Steps are multiples of the root: octave, the major third above it, the fifth above it, and
    // two octaves. For the 110 root they give 220, 277.2, 330 and 440. Four notes of 0.25 s fill
    // the bass's one second.
    for (float step : {2.f, 2.52f, 3.f, 4.f})
      notes = Concat({notes, synth::Render({Wave::Sine, root * step, 0, 0.25f, 0.16f, 0.01f, 0.12f})});
    out = Concat({out, Mix(bar, notes, 1)});
  }
  return out;
}
}  // namespace

void RegisterKitSounds(Audio& audio) {
  using synth::Tone;
  using synth::Wave;
  // Each check comes before the rendering, so a sound registered earlier under the name is kept
  // and no samples are computed for it.
  if (!audio.Has("Click"))  // a short bright tick with a falling pitch
    audio.RegisterGenerated("Click", synth::Render({Wave::Sine, 1760, 990, 0.06f, 0.45f, 0.002f, 0.04f}));
  if (!audio.Has("DisableClick"))  // a dull low buzz: the refusal
    audio.RegisterGenerated("DisableClick",
                            Concat({synth::Render({Wave::Square, 180, 150, 0.07f, 0.18f, 0.002f, 0.03f}),
                                    synth::Render({Wave::Square, 150, 130, 0.08f, 0.15f, 0.002f, 0.05f})}));
  if (!audio.Has("Theme")) audio.RegisterGenerated("Theme", ThemeLoop());
}

namespace {
// The list is built on first use, so static initialisers in other source files can add makers
// whatever the initialisation order.
std::vector<void (*)(Audio&)>& SoundMakers() {
  static std::vector<void (*)(Audio&)> makers;
  return makers;
}
}  // namespace

void AddSoundMaker(void (*maker)(Audio&)) {
  // Null and already added makers are ignored, so each maker runs once per registration.
  if (maker && std::find(SoundMakers().begin(), SoundMakers().end(), maker) == SoundMakers().end())
    SoundMakers().push_back(maker);
}

void RegisterGeneratedSounds(Audio& audio) {
  RegisterKitSounds(audio);
  for (auto* maker : SoundMakers()) maker(audio);
}

// ---- controller -----------------------------------------------------------------------------------------------------

void SoundController::Describe(Fields& f) {
  f("musics", musics)("sfxs", sfxs)("startMusic", startMusic)("musicEnabled", musicEnabled);
  f("sfxEnabled", sfxEnabled)("currentMusic", currentMusic);
  f.Op("PlayMusic", &SoundController::PlayMusic).Op("PlaySFX", &SoundController::PlaySFX);
  f.Op("ToggleMusic", &SoundController::ToggleMusic).Op("ToggleSFX", &SoundController::ToggleSFX);
}

SoundController* SoundController::Instance() {
  // A controller waiting to be destroyed counts as gone, so a new one created in the meantime can
  // go live.
  SoundController* c = liveController.get();
  return c && !c->object().PendingDestroy() ? c : nullptr;
}

namespace {
// An empty setting means on; otherwise only "1" does.
bool StoredOn(const char* key) {
  std::string v = SettingsStore().GetString(key);
  return v.empty() || v == "1";
}
}  // namespace

void SoundController::OnCreate() {
  if (Instance() && Instance() != this) {
    duplicate_ = true;  // the first controller keeps playing; this one stays out of the way
    SetEnabled(false);
    return;
  }
  liveController = Handle<SoundController>(this);
  RegisterGeneratedSounds(Audio::Get());
  // The hook captures no controller but looks up the live one at each press, so it cannot hold a
  // stale pointer.
  Button::PressSound() = [](bool interactable) {
    if (SoundController* c = Instance()) c->PlaySFX(interactable ? "Click" : "DisableClick");
  };
  // The preferences must be loaded before Start, whose PlayMusic reads them.
  Write(musicEnabled, ownMusic_, StoredOn("Music"));
  Write(sfxEnabled, ownSfx_, StoredOn("SFX"));
}

void SoundController::Start() {
  if (duplicate_) return;
  // Gives each sound its own source and adds a child object named after it, such as "Music_Theme".
  // The sound, not the child, holds the source.
  auto attach = [this](std::vector<std::shared_ptr<Sound>>& list, const char* prefix) {
    for (auto& s : list) {
      if (!s) continue;
      object().AddChild(prefix + s->name);
      s->SetSource(std::make_shared<SoundSource>());
    }
  };
  attach(musics, "Music_");
  attach(sfxs, "SFX_");
  // This must follow the attaching, because a sound without a source ignores Play.
  PlayMusic(startMusic);
}

void SoundController::OnDestroy() {
  // A duplicate or replaced controller must leave the handle and the button hook alone, as they
  // belong to the live one.
  if (duplicate_ || liveController.get() != this) return;
  for (auto* list : {&musics, &sfxs})
    for (auto& s : *list)
      if (s) s->Stop(true);
  liveController.reset();
  Button::PressSound() = nullptr;
}

// A wired variable wins even when it has no value, which callers treat as off.
std::optional<bool> SoundController::Read(const Handle<BoolGlobalVariable>& v, const std::optional<bool>& own) {
  return v ? v->Value() : own;
}

void SoundController::Write(Handle<BoolGlobalVariable>& v, std::optional<bool>& own, std::optional<bool> value) {
  own = value;
  if (v) v->Set(value);
}

std::optional<bool> SoundController::MusicEnabled() const { return Read(musicEnabled, ownMusic_); }
std::optional<bool> SoundController::SfxEnabled() const { return Read(sfxEnabled, ownSfx_); }

Sound* SoundController::Find(const std::vector<std::shared_ptr<Sound>>& list, const std::string& name) const {
  for (auto& s : list)
    if (s && s->name == name) return s.get();
  return nullptr;
}

Sound* SoundController::CurrentMusic() { return currentMusic ? currentMusic->Value().get() : ownCurrent_.get(); }

void SoundController::SetCurrent(std::shared_ptr<Sound> s) {
  ownCurrent_ = s;
  if (currentMusic) currentMusic->Set(std::move(s));
}

// An unknown name changes nothing, so the current track plays on. The first match wins, and it is
// held as a shared pointer because SetCurrent shares ownership.
void SoundController::PlayMusic(std::string name) {
  std::shared_ptr<Sound> found;
  for (auto& s : musics)
    if (s && s->name == name && !found) found = s;
  if (!found) return;
  // Stop comes before Play so that replaying the current track works: Play kills the fade out just
  // started. In the other order the track would fade to silence. Different tracks cross-fade.
  if (Sound* cur = CurrentMusic()) cur->Stop(false, this);
  if (MusicEnabled().value_or(false)) found->Play(false, this);
  // The track is remembered even while music is off, so that ToggleMusic can start it later.
  SetCurrent(found);
}

void SoundController::PlaySFX(std::string name) {
  if (!SfxEnabled().value_or(false)) return;
  if (Sound* s = Find(sfxs, name)) s->PlayOneShot();
}

void SoundController::ToggleMusic() {
  std::optional<bool> now = MusicEnabled();
  if (now) now = !*now;
  Write(musicEnabled, ownMusic_, now);
  SettingsStore().SetString("Music", now.value_or(false) ? "1" : "0");
  Sound* cur = CurrentMusic();
  if (!cur) return;
  // The switch acts without a fade, and turning music on restarts the track from its beginning.
  if (now.value_or(false))
    cur->Play(true, this);
  else
    cur->Stop(true, this);
}

// This gates later PlaySFX calls only; effects already sounding play to their end.
void SoundController::ToggleSFX() {
  std::optional<bool> now = SfxEnabled();
  if (now) now = !*now;
  Write(sfxEnabled, ownSfx_, now);
  SettingsStore().SetString("SFX", now.value_or(false) ? "1" : "0");
}

TOLVA_COMPONENT(SoundController);

}  // namespace tolva
