#pragma once
// The face of an infobox tap area that widgets fill in: the term of its content and the parameters of that term.
#include <map>
#include <string>

#include "engine/ui/graphic.h"

namespace tolva {

/// A tap area that opens an infobox (a graphic that takes taps); what is set here is read when the infobox opens.
class IInfoboxContent : public Graphic {
 public:
  virtual void SetContentLocaKey(std::string key) = 0;
  /// Replaces the parameters the content term is filled with.
  virtual void SetParamsOverride(std::map<std::string, std::string> params) = 0;
};

}  // namespace tolva
