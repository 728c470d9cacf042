#pragma once
// A scrim opponent's difficulty: the names the wire and content write, and the scrim's encounter number.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/enum_members.h"

namespace tolva::model {

/// Named on the wire and in content as its members are; its number is the scrim's encounter number.
enum class Difficulty : int32_t { EASY = 1, MEDIUM = 2, HARD = 3 };

}  // namespace tolva::model

TOLVA_ENUM_MEMBERS(tolva::model::Difficulty, EASY, MEDIUM, HARD);

namespace tolva::model {

/// The difficulty of exactly that name; none for no text or any other.
inline std::optional<Difficulty> DifficultyOf(const std::optional<std::string>& text) {
  return text ? EnumFromName<Difficulty>(*text) : std::nullopt;
}

}  // namespace tolva::model
