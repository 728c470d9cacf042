/*
 * Plays sound effects and music through SDL_mixer, synthesises tones into sample arrays and gives
 * entities a sound source on top of both. The device opens on the first preload, play or music
 * request; without one, those calls fail quietly and the rest do nothing. A name becomes a mixer
 * chunk, is cached, may be resampled for pitch, then starts on a free channel. The returned voice
 * pairs that channel with a serial number, so a stale handle cannot touch a later sound on the
 * same channel. Volumes are kept unscaled here and pushed to the mixer again whenever a master
 * level or mute changes.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"

namespace tolva {

namespace {

constexpr int kChannels = 32;

// Clamps before scaling to the mixer's integer range, so 0.5 gives 64 of 128 and anything above 1
// gives 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

struct ChunkFree {
  void operator()(Mix_Chunk* c) const {
    if (c) Mix_FreeChunk(c);
  }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

/// A 16-bit mono WAV file in memory, so that the mixer converts generated sound to the device format itself.
std::vector<uint8_t> WavBytes(const std::vector<float>& samples, int rate) {
  // Writes the low byte first, as WAV requires, whatever the byte order of the machine.
  auto put = [](std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> out;
  auto dataSize = static_cast<uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own eight leading bytes: 100 samples make 200 data bytes, a size
  // field of 236 and a file of 244.
  put(out, 36 + dataSize, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(out, 16, 4), put(out, 1, 2), put(out, 1, 2), put(out, static_cast<uint32_t>(rate), 4);
  put(out, static_cast<uint32_t>(rate * 2), 4), put(out, 2, 2), put(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(out, dataSize, 4);
  // Clamping comes first because a sample beyond full scale would not fit in 16 bits; -1 becomes
  // -32767.
  for (float s : samples) put(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -1.f, 1.f) * 32767)), 2);
  return out;
}

/// Linear resampling of interleaved frames; a pitch above 1 shortens the sound.
template <class T>
std::vector<uint8_t> Resample(const Mix_Chunk& src, int channels, float pitch) {
  // Works on a chunk already converted to the device format, so T and `channels` must match the
  // opened device, not the source file.
  const T* in = reinterpret_cast<const T*>(src.abuf);
  size_t frames = src.alen / (sizeof(T) * channels);
  // At pitch 2, 1000 frames become 500; at 0.5 they become 2000.
  auto outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
  std::vector<uint8_t> bytes(outFrames * channels * sizeof(T));
  T* out = reinterpret_cast<T*>(bytes.data());
  for (size_t f = 0; f < outFrames; ++f) {
    double pos = f * static_cast<double>(pitch);
    auto i = static_cast<size_t>(pos);
    // The last source frame has no successor, so it is blended with itself. At pitch 0.5 with 1000
    // frames, output frame 1999 reads position 999.5 and both neighbours are frame 999.
    size_t j = std::min(i + 1, frames - 1);
    double k = pos - static_cast<double>(i);
    for (int c = 0; c < channels; ++c)
      out[f * channels + c] = static_cast<T>(in[i * channels + c] * (1 - k) + in[j * channels + c] * k);
  }
  return bytes;
}

}  // namespace

struct Audio::Impl {
  bool tried = false, open = false, pitchNoted = false;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  std::unordered_map<std::string, ChunkPtr> chunks;
  std::unordered_map<std::string, std::pair<std::vector<float>, int>> generated;
  // Keyed by name and pitch in hundredths. The byte buffer lives beside its chunk because
  // Mix_QuickLoad_RAW points into the samples without copying them.
  std::map<std::pair<std::string, int>, std::pair<ChunkPtr, std::vector<uint8_t>>> pitched;
  std::unordered_map<std::string, bool> missing;  // names already reported
  Mix_Music* music = nullptr;
  // Serial of the last sound started on each channel; numbering starts at 1, so 0 marks a channel
  // not used yet.
  uint64_t serial[kChannels] = {};
  // The volume asked for by the caller, before the master level and mute, so that ApplyVolumes can
  // recompute from it.
  float baseVolume[kChannels] = {};
  uint64_t nextSerial = 1;
};

Audio::Audio(Runtime&) : impl_(std::make_unique<Impl>()) {}

// Playback stops first, then music and chunks are freed while the mixer is still open, and the
// device and subsystem close last.
Audio::~Audio() {
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (impl_->music) Mix_FreeMusic(impl_->music);
  impl_->chunks.clear();
  impl_->pitched.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio& Audio::Get() { return Runtime::Current().Service<Audio>(); }

bool Audio::Available() {
  Impl& m = *impl_;
  if (m.tried) return m.open;
  // Set before the attempt, so a failed opening is not retried or logged again on each later call.
  m.tried = true;
#ifdef __linux__
  // A machine without a sound card (a server, a container) has no use for the card driver, whose library writes
  // its failure to the terminal line by line: a sound server if one runs, else the silent device. A driver named
  // in the environment or a hint is left as it is.
  if (!SDL_GetHint(SDL_HINT_AUDIODRIVER) && !std::getenv("SDL_AUDIODRIVER") &&
      !std::filesystem::exists("/proc/asound/cards"))
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire,dummy");
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Info(fmt::format("audio: no device ({}); sound is off", SDL_GetError()));
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log::Info(fmt::format("audio: the device did not open ({}); sound is off", Mix_GetError()));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kChannels);
  // The device may open with another rate or channel count than requested; resampling relies on
  // the actual values.
  Mix_QuerySpec(&m.frequency, &m.format, &m.channels);
  m.open = true;
  // Must follow `open = true`, since ApplyVolumes returns early otherwise; it brings in levels set
  // before the device existed.
  ApplyVolumes();
  return true;
}

// Tries .wav before .ogg, so the WAV wins when both exist; returns an empty string when neither
// does.
std::string Audio::FindFile(const std::string& folder, const std::string& name) const {
  std::string root = !root_.empty()                 ? root_
                     : ContentLibrary::HasCurrent() ? ContentLibrary::Current().Root()
                                                    : "content";
  for (const char* ext : {".wav", ".ogg"}) {
    std::string path = root + "/" + folder + "/" + name + ext;
    if (std::filesystem::exists(path)) return path;
  }
  return "";
}

bool Audio::Has(const std::string& name) const {
  return impl_->chunks.count(name) || impl_->generated.count(name) || !FindFile("sounds", name).empty();
}

// Drops the loaded chunk and its pitched copies, so the next play builds from the new samples. A
// generated sound also takes precedence over a file of the same name, as Preload looks here first.
void Audio::RegisterGenerated(const std::string& name, std::vector<float> samples, int sampleRate) {
  impl_->chunks.erase(name);
  std::erase_if(impl_->pitched, [&](auto& e) { return e.first.first == name; });
  impl_->generated[name] = {std::move(samples), sampleRate};
}

bool Audio::Preload(const std::string& name) {
  Impl& m = *impl_;
  if (!Available()) return false;
  if (m.chunks.count(name)) return true;
  Mix_Chunk* chunk = nullptr;
  std::string why = "no such file in sounds/ and none made in code";
  if (auto g = m.generated.find(name); g != m.generated.end()) {
    auto bytes = WavBytes(g->second.first, g->second.second);
    // The mixer decodes into memory of its own, so `bytes` may go out of scope afterwards; the
    // final 1 makes it close the stream.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  } else if (std::string path = FindFile("sounds", name); !path.empty()) {
    chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) why = Mix_GetError();
  }
  if (!chunk) {
    // Looking up a new name inserts false, so each missing sound is warned about once.
    if (!m.missing[name]) log::Warn(fmt::format("audio: no sound \"{}\" ({})", name, why));
    m.missing[name] = true;
    return false;
  }
  m.chunks[name] = ChunkPtr(chunk);
  return true;
}

Voice Audio::Play(const std::string& name, const PlayOptions& o) {
  Impl& m = *impl_;
  if (!Preload(name)) return {};
  Mix_Chunk* chunk = m.chunks[name].get();
  // Rounding to hundredths lets nearly equal pitches share one cached copy: 1.234 and 1.23 both
  // give 123, while 0.996 gives 100 and plays the chunk untouched.
  int cents = static_cast<int>(std::lround(std::clamp(o.pitch, 0.25f, 4.f) * 100));
  if (cents != 100) {
    bool s16 = m.format == AUDIO_S16SYS, f32 = m.format == AUDIO_F32SYS;
    auto key = std::make_pair(name, cents);
    auto it = m.pitched.find(key);
    if (it == m.pitched.end() && (s16 || f32)) {
      auto bytes = s16 ? Resample<int16_t>(*chunk, m.channels, cents / 100.f)
                       : Resample<float>(*chunk, m.channels, cents / 100.f);
      Mix_Chunk* made = Mix_QuickLoad_RAW(bytes.data(), static_cast<Uint32>(bytes.size()));
      // Moving the vector keeps its buffer at the same address, so the pointer held by `made`
      // stays valid.
      it = m.pitched.emplace(key, std::make_pair(ChunkPtr(made), std::move(bytes))).first;
    }
    if (it != m.pitched.end() && it->second.first) {
      chunk = it->second.first.get();
    } else if (!m.pitchNoted) {
      m.pitchNoted = true;
      log::Info("audio: pitch is ignored for this device's sample format");
    }
  }
  // Channel -1 takes the first free one. With all 32 busy the call fails and an empty voice is
  // returned; no running sound is cut off.
  int ch = Mix_PlayChannel(-1, chunk, o.loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return {};
  m.serial[ch] = m.nextSerial++;
  m.baseVolume[ch] = o.volume;
  Mix_Volume(ch, MixVolume(effectsMuted_ ? 0 : o.volume * effectsVolume_));
  return {ch, m.serial[ch]};
}

namespace {
// If a voice holds channel 3 with serial 10 and a later sound there gets 11, the old voice no
// longer matches. A finished sound still matches until its channel is reused.
bool Owns(const Audio::Impl& m, Voice v) {
  return m.open && v.channel >= 0 && v.channel < kChannels && m.serial[v.channel] == v.serial;
}
}  // namespace

void Audio::Stop(Voice v) {
  if (Owns(*impl_, v)) Mix_HaltChannel(v.channel);
}

void Audio::Pause(Voice v, bool paused) {
  if (!Owns(*impl_, v)) return;
  if (paused)
    Mix_Pause(v.channel);
  else
    Mix_Resume(v.channel);
}

// The mixer counts a paused channel as playing, hence the separate pause test.
bool Audio::IsPlaying(Voice v) const { return Owns(*impl_, v) && Mix_Playing(v.channel) && !Mix_Paused(v.channel); }

void Audio::SetVolume(Voice v, float volume) {
  if (!Owns(*impl_, v)) return;
  impl_->baseVolume[v.channel] = volume;
  Mix_Volume(v.channel, MixVolume(effectsMuted_ ? 0 : volume * effectsVolume_));
}

int Audio::Playing() const { return impl_->open ? Mix_Playing(-1) : 0; }

void Audio::StopAll() {
  if (impl_->open) Mix_HaltChannel(-1);
}

bool Audio::PlayMusic(const std::string& name, float fade, bool loop) {
  Impl& m = *impl_;
  if (!Available()) return false;
  std::string path = FindFile("music", name);
  if (path.empty()) path = FindFile("sounds", name);
  // The new track loads before the old one is touched, so a failed load leaves the current music
  // running.
  Mix_Music* music = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
  if (!music) {
    log::Warn(fmt::format("audio: no music \"{}\"", name));
    return false;
  }
  // Halting first matters: freeing music that is fading out would block until the fade ends.
  Mix_HaltMusic();
  if (m.music) Mix_FreeMusic(m.music);
  m.music = music;
  musicName_ = name;
  ApplyVolumes();
  // Here 1 means play once, unlike Mix_PlayChannel, where 0 extra repeats means once.
  return Mix_FadeInMusic(music, loop ? -1 : 1, static_cast<int>(fade * 1000)) == 0;
}

// The track stays loaded after stopping; the next PlayMusic or the destructor frees it.
void Audio::StopMusic(float fade) {
  musicName_.clear();
  if (!impl_->open) return;
  if (fade > 0)
    Mix_FadeOutMusic(static_cast<int>(fade * 1000));
  else
    Mix_HaltMusic();
}

bool Audio::MusicPlaying() const { return impl_->open && Mix_PlayingMusic(); }

void Audio::ApplyVolumes() {
  if (!impl_->open) return;
  Mix_VolumeMusic(MixVolume(musicMuted_ ? 0 : musicVolume_));
  for (int ch = 0; ch < kChannels; ++ch)
    Mix_Volume(ch, MixVolume(effectsMuted_ ? 0 : impl_->baseVolume[ch] * effectsVolume_));
}

void Audio::SetEffectsVolume(float v) {
  effectsVolume_ = std::clamp(v, 0.f, 1.f);
  ApplyVolumes();
}
void Audio::SetMusicVolume(float v) {
  musicVolume_ = std::clamp(v, 0.f, 1.f);
  ApplyVolumes();
}
void Audio::SetEffectsMuted(bool muted) {
  effectsMuted_ = muted;
  ApplyVolumes();
}
void Audio::SetMusicMuted(bool muted) {
  musicMuted_ = muted;
  ApplyVolumes();
}

// ---- synthesis ------------------------------------------------------------------------------------------------------

std::vector<float> synth::Render(const Tone& t, int sampleRate) {
  auto n = static_cast<size_t>(std::max(0.f, t.seconds) * static_cast<float>(sampleRate));
  std::vector<float> out(n);
  double phase = 0;
  uint32_t noise = 0x9E3779B9u;
  for (size_t i = 0; i < n; ++i) {
    float time = static_cast<float>(i) / static_cast<float>(sampleRate);
    float along = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
    float freq = t.endFrequency > 0 ? t.frequency + (t.endFrequency - t.frequency) * along : t.frequency;
    // Phase is counted in cycles and accumulated, so a frequency sweep stays continuous; wrapping
    // keeps it in 0 to 1.
    phase += freq / sampleRate;
    phase -= std::floor(phase);
    float wave = 0;
    switch (t.wave) {
      case Wave::Sine: wave = static_cast<float>(std::sin(2 * std::numbers::pi * phase)); break;
      case Wave::Square: wave = phase < 0.5 ? 1.f : -1.f; break;
      // Runs from 1 at phase 0 through 0 at 0.25 to -1 at 0.5, then back up.
      case Wave::Triangle: wave = static_cast<float>(4 * std::abs(phase - 0.5) - 1); break;
      case Wave::Noise:
        // The fixed seed and wrapping 32-bit arithmetic make the same tone render identically each
        // time; the upper 24 bits are scaled to -1 up to just under 1.
        noise = noise * 1664525u + 1013904223u;
        wave = static_cast<float>(noise >> 8) / static_cast<float>(1 << 23) - 1;
        break;
    }
    float left = t.seconds - time;
    // The smallest factor wins, so overlapping ramps never exceed full level. With 0.3 seconds,
    // attack 0.01 and release 0.1, the level is 0.5 at 0.005 and again at 0.25.
    float env = std::min({1.f, t.attack > 0 ? time / t.attack : 1.f, t.release > 0 ? left / t.release : 1.f});
    out[i] = wave * t.volume * std::max(env, 0.f);
  }
  return out;
}

// ---- sources --------------------------------------------------------------------------------------------------------

void AudioSource::Start() {
  if (playOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
  Audio& a = Audio::Get();
  // Stopping the previous voice first keeps one tracked sound per source.
  a.Stop(voice_);
  voice_ = a.Play(clip, {volume, pitch, loop});
}

void AudioSource::Stop() {
  if (!voice_.Valid()) return;
  Audio::Get().Stop(voice_);
  voice_ = {};
}

void AudioSource::Pause() { Audio::Get().Pause(voice_, true); }

void AudioSource::Resume() { Audio::Get().Pause(voice_, false); }

bool AudioSource::IsPlaying() const { return voice_.Valid() && Audio::Get().IsPlaying(voice_); }

// The voice is not kept, so one-shots may overlap, and this source's Stop, Pause and disabling do
// not affect them.
void AudioSource::PlayOneShot(float volumeScale) { Audio::Get().Play(clip, {volume * volumeScale, pitch, false}); }

TOLVA_COMPONENT(AudioSource, "audioSource", "sound");

}  // namespace tolva
