#pragma once
// The club's identity's section of the game's numbers: how long the texts the player types may be. The name
// editor's fields take the same lengths, counted in characters.
#include "engine/core/describe.h"

namespace tolva::server {

struct IdentityEconomy {
  int teamNameMinChars = 3, teamNameMaxChars = 32;
  int teamTagMinChars = 2, teamTagMaxChars = 4;
  int coachNameMaxChars = 24;
  void Describe(Fields& f) {
    f("teamNameMinChars", teamNameMinChars)("teamNameMaxChars", teamNameMaxChars)("teamTagMinChars", teamTagMinChars)(
        "teamTagMaxChars", teamTagMaxChars)("coachNameMaxChars", coachNameMaxChars);
  }
};

}  // namespace tolva::server
