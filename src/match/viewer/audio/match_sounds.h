#pragma once
// The match's sounds, made in code: the end-screen stings, the attack and heal effects of the fights and the
// match's music loop, registered with the audio under the names the match scene plays them by.
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace tolva::match_sounds {

constexpr int kSampleRate = 44100;

/// The end screen's stings.
inline constexpr const char* kVictory = "victory";
inline constexpr const char* kDefeat = "defeat";
/// The attack effects, one per fight effect type (`Bullet` 0, `Missile` 1, `Punch` 2, `Sword` 3).
inline constexpr const char* kAttacks[4] = {"attack_bullet", "attack_missile", "attack_punch", "attack_sword"};
/// The support's ally effect.
inline constexpr const char* kHeal = "heal";
/// The music of a running match, a seamless loop.
inline constexpr const char* kMusic = "MatchMusic";

/// The attack sound of a fight effect type; "" for a type without one.
std::string AttackSound(int combatFxType);

/// Every name above, in a fixed order.
const std::vector<std::string>& Names();

/// The mono samples of the sound of that name at `kSampleRate`, in -1..1; empty for an unknown name.
std::vector<float> Samples(const std::string& name);

/// Registers every match sound the audio does not have yet.
void Register(Audio& audio);

}  // namespace tolva::match_sounds
