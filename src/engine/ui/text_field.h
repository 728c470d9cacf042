#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/callbacks.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input.h"

namespace tolva {

/// Editing keys the field understands (the host's key codes).
namespace keys {
inline constexpr int Backspace = 8;
inline constexpr int Return = 13;
inline constexpr int KeypadEnter = 0x40000058;
}  // namespace keys

/// A single line of typed text. It writes what was typed (or a mask of "•" for passwords) into `label`, shows
/// `placeholder` while empty and blinks `caret` after the text while it has the focus. Typed text is plain:
/// the label it writes to is never rich, so markup shows as typed. Lengths count code points.
class TextField : public TextInput, public PointerHandler {
 public:
  void Describe(Fields& f) override {
    f("text", text)("label", label)("placeholder", placeholder)("caret", caret)("maxLength", maxLength);
    f("password", password)("interactable", interactable)("blink", blink);
    f("onChanged", onChanged)("onSubmit", onSubmit);
    f.Op("SetText", &TextField::SetText).Op("Clear", &TextField::Clear).Op("Submit", &TextField::Submit);
  }
  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;

  // TextInput
  void SetFocused(bool focused) override;
  void OnText(const std::string& utf8) override;
  void OnKey(int key) override;
  // PointerHandler: taps give the focus (the UI does that); the field itself only needs to be a target.
  bool Interactable() const override { return interactable; }

  /// Replaces the text; characters the field would refuse when typed are dropped. Runs `onChanged` on a change.
  void SetText(std::string t);
  void Clear() { SetText({}); }
  /// Runs `onSubmit` with the text, as the return key does.
  void Submit();
  bool Focused() const { return focused_; }
  /// The number of code points in the text.
  int Length() const;

  using Validator = std::function<bool(char32_t)>;
  /// Adds a check every typed character must pass; returns an id for RemoveValidator.
  int AddValidator(Validator v);
  /// What is typed in place of a typed character (an upper-case form), or 0 to refuse it. Validators run in the
  /// order they were added, each on what the one before let through.
  using CharacterValidator = std::function<char32_t(char32_t)>;
  int AddCharacterValidator(CharacterValidator v);
  void RemoveValidator(int id);
  /// The number of validators the field holds.
  size_t ValidatorCount() const { return validators_.size(); }

  std::string text;
  Handle<Label> label, placeholder;
  Handle<Object> caret;
  int maxLength = 0;  // 0: no limit
  bool password = false;
  bool interactable = true;
  float blink = 0.5f;             // seconds on, then off
  Callbacks onChanged, onSubmit;  // payload: the text

 private:
  /// The character that goes in for a typed one, or kRefused.
  char32_t Admit(char32_t c, int length) const;
  /// Appends what passes; true if anything was added.
  bool Append(std::string_view utf8);
  void Changed();
  void Show();
  void PlaceCaret();
  void ShowCaret(bool on);

  std::vector<std::pair<int, CharacterValidator>> validators_;
  int nextValidator_ = 1;
  bool focused_ = false;
  float blinkTime_ = 0;
};

}  // namespace tolva
