#include "match/prep/players/player_traits.h"

#include <cstdint>
#include <random>

namespace tolva {

namespace {
/// A hash of the name that stays the same across builds and platforms (64-bit FNV-1a).
uint64_t NameHash(std::string_view name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
  return h;
}
}  // namespace

std::optional<std::string> TraitConfig::GetTraitNameByPlayerId(std::string_view playerName) const {
  if (_entries.empty()) return std::nullopt;
  // A generator of its own, seeded by the name: the game's shared one is left as it was.
  std::mt19937_64 rng(NameHash(playerName));
  // The engine's output is fixed by the standard, a distribution's is not: the index is taken from it directly.
  return _entries[static_cast<size_t>(rng() % _entries.size())].names;
}

TOLVA_ASSET(TraitConfig);

std::optional<std::string> TraitFromPlayer::Compute() {
  auto p = _player.Value();
  if (!p) return std::nullopt;
  return _config->GetTraitNameByPlayerId(p->name.value_or(""));
}
TOLVA_COMPONENT(TraitFromPlayer);

}  // namespace tolva
