#pragma once
// A scrim opponent's difficulty, read from its `difficulty` string: as the client's number, and as the scrim's
// encounter number that the server keeps.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/enum_members.h"

namespace tolva::model {

/// The difficulty as a number; named on the wire and in content as its members are.
enum class DifficultyId : int32_t { EASY = 0, MEDIUM = 1, HARD = 2 };

/// A scrim's encounter number by the difficulty of its opponent: the server's match row keeps it, and the offers
/// sort by it (`Opponent::DifficultyLevel`).
enum class ScrimEncounter : int32_t { EASY = 1, MEDIUM = 2, HARD = 3 };

}  // namespace tolva::model

TOLVA_ENUM_MEMBERS(tolva::model::DifficultyId, EASY, MEDIUM, HARD);
TOLVA_ENUM_MEMBERS(tolva::model::ScrimEncounter, EASY, MEDIUM, HARD);

namespace tolva::model {

/// The member of exactly that name; none for no text or any other.
inline std::optional<DifficultyId> DifficultyIdOf(const std::optional<std::string>& text) {
  return text ? EnumFromName<DifficultyId>(*text) : std::nullopt;
}
inline std::optional<ScrimEncounter> ScrimEncounterOf(const std::optional<std::string>& text) {
  return text ? EnumFromName<ScrimEncounter>(*text) : std::nullopt;
}

}  // namespace tolva::model
