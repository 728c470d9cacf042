#include "match/viewer/audio/match_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/scene/runtime.h"
#include "framework/sound.h"

using namespace tolva;

TEST(MatchSounds, EverySoundIsAudibleAndNeverClips) {
  for (const std::string& name : match_sounds::Names()) {
    SCOPED_TRACE(name);
    std::vector<float> s = match_sounds::Samples(name);
    ASSERT_FALSE(s.empty());
    float peak = 0;
    for (float v : s) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(peak, 0.3f);
    // Effects are short enough to overlap a fight; the stings outlast them.
    double seconds = double(s.size()) / match_sounds::kSampleRate;
    if (name.starts_with("attack_") || name == match_sounds::kHeal) EXPECT_LT(seconds, 1.0);
  }
  EXPECT_TRUE(match_sounds::Samples("no such sound").empty());
}

TEST(MatchSounds, TheMusicLoopsWithoutASeam) {
  std::vector<float> s = match_sounds::Samples(match_sounds::kMusic);
  // Whole bars at 120 beats a minute, so the loop keeps time when it repeats.
  EXPECT_EQ(s.size(), size_t(8 * match_sounds::kSampleRate));
  // The step from the last sample back to the first is no bigger than the loop's own steps.
  float largest = 0;
  for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largest);
}

TEST(MatchSounds, AttackSoundsFollowTheFightEffectTypes) {
  EXPECT_EQ(match_sounds::AttackSound(0), "attack_bullet");
  EXPECT_EQ(match_sounds::AttackSound(3), "attack_sword");
  EXPECT_EQ(match_sounds::AttackSound(-1), "");
  EXPECT_EQ(match_sounds::AttackSound(4), "");
}

TEST(MatchSounds, TheSoundControllersRegisterThemWithTheKit) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    Runtime rt(std::make_unique<ManualClock>());
    RegisterGeneratedSounds(Audio::Get());
    EXPECT_TRUE(Audio::Get().Has("Click"));
    for (const std::string& name : match_sounds::Names()) EXPECT_TRUE(Audio::Get().Has(name)) << name;
  }
  unsetenv("SDL_AUDIODRIVER");
}
