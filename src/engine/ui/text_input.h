#pragma once
#include <string>

#include "engine/scene/component.h"

namespace tolva {

/// A control that takes typed text while it has the focus; a tap on it gives it the focus.
class TextInput : public Component {
 public:
  virtual void SetFocused(bool focused) = 0;
  virtual void OnText(const std::string& utf8) = 0;
  /// Editing keys: backspace, delete, return, arrows (SDL key codes).
  virtual void OnKey(int key) = 0;
};

}  // namespace tolva
