#pragma once
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace tolva {

/// Input as the host reports it, in window pixels from the top-left corner.
struct InputEvent {
  enum class Type : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    Wheel,
    Text,
    Key,
    Resize,
    Quit,
    FocusGained,
    FocusLost,
    LowMemory
  };
  Type type;
  int pointer = 0;  // 0: mouse, 1+: touches
  Vec2 pos;
  Vec2 wheel;  // scroll amount, y positive up
  std::string text;
  int key = 0;  // SDL keycode for Key
};

}  // namespace tolva
