/*
 * Checks the audio system with no usable driver, with SDL's dummy driver and with the default
 * choice, and checks the synthesizer's samples directly. AudioDriver sets the environment variable
 * that SDL reads, so a test has to make it before its Runtime. Without a device, calls fail
 * quietly and a single log line says so.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

using namespace tolva;

namespace {
/// Chooses the audio driver for the runtimes made while it lives.
struct AudioDriver {
  // The 1 makes setenv replace a value already set. Declared before the Runtime, the guard is also
  // destroyed after it, so the variable stays in place for the runtime's whole life.
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};
}  // namespace

TEST(Audio, NoDeviceIsSilenceNotFailure) {
  AudioDriver none("no-such-driver");
  Runtime rt(std::make_unique<ManualClock>());
  std::vector<LogEntry> lines;
  int token = log::Subscribe([&](const LogEntry& e) { lines.push_back(e); });
  Audio& audio = Audio::Get();
  audio.RegisterGenerated("beep", synth::Render({}));
  EXPECT_FALSE(audio.PlayOneShot("beep").Valid());
  EXPECT_FALSE(audio.Available());
  EXPECT_FALSE(audio.PlayMusic("theme", 1));
  audio.SetEffectsVolume(0.5f);
  audio.StopMusic(1);
  EXPECT_EQ(audio.Playing(), 0);
  Object& o = rt.AddScene("Test").Create("Speaker");
  auto& source = o.Add<AudioSource>();
  source.clip = "beep";
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  // The subscriber writes to a local vector by reference, so it must be gone before the vector is.
  log::Unsubscribe(token);
  // However many calls found no device, the player is told just once, and as information.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Info);
  EXPECT_NE(lines[0].text.find("sound is off"), std::string::npos) << lines[0].text;
}

TEST(Audio, OneShotsOverlapOnFreeChannelsWithTheDummyDriver) {
  AudioDriver dummy("dummy");
  Runtime rt(std::make_unique<ManualClock>());
  Audio& audio = Audio::Get();
  ASSERT_TRUE(audio.Available());
  // Two seconds keep the voices sounding while they are counted.
  audio.RegisterGenerated("tone", synth::Render({.seconds = 2}));
  Voice a = audio.PlayOneShot("tone");
  Voice b = audio.PlayOneShot("tone", 0.5f);
  Voice high = audio.Play("tone", {.pitch = 2});
  ASSERT_TRUE(a.Valid() && b.Valid() && high.Valid());
  EXPECT_NE(a.channel, b.channel);
  EXPECT_TRUE(audio.IsPlaying(a));
  EXPECT_EQ(audio.Playing(), 3);
  // A voice names one playing sound, so stopping it leaves the other voice of the same clip alone.
  audio.Stop(a);
  EXPECT_FALSE(audio.IsPlaying(a));
  EXPECT_TRUE(audio.IsPlaying(b));
  EXPECT_FALSE(audio.PlayOneShot("missing").Valid());
  audio.StopAll();
  EXPECT_EQ(audio.Playing(), 0);
}

TEST(Synth, ToneHasItsLengthEnvelopeAndPitch) {
  auto s = synth::Render({.frequency = 100, .seconds = 0.5f, .volume = 0.8f, .attack = 0.01f, .release = 0.1f}, 8000);
  // 0.5 s at 8000 samples a second is 4000 samples.
  ASSERT_EQ(s.size(), 4000u);
  EXPECT_EQ(s[0], 0.f);
  EXPECT_NEAR(s.back(), 0, 1e-3);
  float peak = 0;
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(s[i]));
    // A change of sign is a crossing. 50 cycles with two crossings each give about 100.
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  }
  EXPECT_NEAR(peak, 0.8f, 1e-2);
  EXPECT_NEAR(crossings, 100, 2) << "100 Hz for half a second crosses zero about 100 times";
  auto noise = synth::Render({.wave = synth::Wave::Noise, .seconds = 0.1f}, 8000);
  // 0.1 s is 800 samples, so these neighbours lie in the middle, clear of both ends of the
  // envelope.
  EXPECT_NE(noise[400], noise[401]);
}

// A machine without a sound card (a server, a container, a test machine) opens the sound quietly: the card driver's
// library would write its failure to the player's terminal, line by line.
TEST(Audio, AMachineWithoutASoundCardSaysNothingOnTheTerminal) {
  // With the variable unset, SDL chooses the driver itself, as it would for a player.
  unsetenv("SDL_AUDIODRIVER");
  ::testing::internal::CaptureStderr();
  {
    // The block ends the runtime before the captured text is read, so output from closing the
    // sound counts too. The result of Available is ignored, since the machine may have a card.
    Runtime rt(std::make_unique<ManualClock>());
    Audio::Get().Available();
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
}
