#pragma once
// The gift codes' section of the game's numbers.
#include "engine/core/describe.h"

namespace tolva::server {

struct RedeemEconomy {
  /// The longest code the backend reads; a longer one is refused before it is looked up.
  int redeemCodeMaxLength = 24;
  void Describe(Fields& f) { f("redeemCodeMaxLength", redeemCodeMaxLength); }
};

}  // namespace tolva::server
