/*
 * Holds UTF-8 text and shows it through a label, a placeholder and a caret. Typed and assigned
 * text goes through Append, which decodes it and lets Admit refuse or replace each code point.
 * Append reports only whether it added something; its callers decide whether to run Changed, which
 * refreshes the label and caret before the callbacks. Focus turns on updates, and these blink the
 * caret. Lengths count code points, not bytes.
 */
#include "engine/ui/text_field.h"

#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/services/format.h"

namespace tolva {

namespace {

// Lies beyond the last Unicode code point, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

/// Decodes one code point at `i` and moves past it; malformed bytes decode as kInvalid, one byte at a time.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // The caller must keep i below the size, as the byte is read unchecked.
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  // Only the lead byte has been passed here, so decoding resumes at the byte after it.
  if (extra < 0 || i + extra > s.size()) return kInvalid;
  // Keeps the payload bits of the lead byte: C3 A9 has one extra byte, so C3 gives 3, and 3
  // shifted by 6 with 29 hex added is E9, an e with an acute accent.
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    auto n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) return kInvalid;
    c = (c << 6) | (n & 0x3F);
  }
  i += extra;
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as C0 80 for zero, along with surrogates and values past the
  // Unicode range.
  bool bad = c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
  return bad ? kInvalid : c;
}

int CountCodePoints(std::string_view s) {
  int n = 0;
  // Continuation bytes are skipped, so a two-byte letter counts once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

/// Removes the last code point, however many bytes it takes.
void PopCodePoint(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  // The loop took the continuation bytes; this takes the lead byte.
  if (!s.empty()) s.pop_back();
}

}  // namespace

void TextField::OnEnable() {
  if (auto* l = label.get(); l && l->rich) {
    // Typed text must never become markup.
    log::Warn("the label of the text field " + object().Path() + " was rich; it is plain from now on");
    l->rich = false;
  }
  Show();
  ShowCaret(false);
}

void TextField::OnDisable() {
  focused_ = false;
  WantUpdates(false);
  ShowCaret(false);
}

void TextField::SetFocused(bool focused) {
  // A field that is not interactable treats a request for focus as a loss of it.
  focused = focused && interactable;
  if (focused == focused_) return;
  focused_ = focused;
  blinkTime_ = 0;
  WantUpdates(focused);
  PlaceCaret();
  ShowCaret(focused);
}

void TextField::Update(float dt) {
  blinkTime_ += dt;
  // The caret is on for `blink` seconds and off for as many: at 0.5 it hides from 0.5 to 1. Zero
  // or less keeps it on and never reaches the division.
  bool on = blink <= 0 || std::fmod(blinkTime_, 2 * blink) < blink;
  if (on) PlaceCaret();
  ShowCaret(on);
}

char32_t TextField::Admit(char32_t c, int length) const {
  auto refused = [](char32_t c) {
    return c == kInvalid || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
           c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
  };
  if (refused(c)) return 0;
  if (maxLength > 0 && length >= maxLength) return 0;
  // Validators run in the order they were added, each on the result of the one before. Each result
  // is checked again, so a replacement cannot bring in a control character; 0 is itself refused,
  // which is how a validator says no.
  for (auto& [id, v] : validators_)
    if (v && (c = v(c), refused(c))) return 0;
  return c;
}

namespace {

/// Whether the text reads right to left as a whole: it has letters of a right-to-left script (Hebrew, Arabic) and
/// none of a left-to-right one; figures, spaces and marks go either way. Such a text ends at its left.
constexpr float kRightToLeftGap = 6;

// False for empty text or figures alone; a single left-to-right letter settles it at once.
bool ReadsRightToLeftOnly(std::string_view s) {
  bool rtl = false;
  for (size_t i = 0; i < s.size();) {
    char32_t c = NextCodePoint(s, i);
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
      rtl = true;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
             (c >= 0x00C0 && c < 0x0590 && c != 0x00D7 && c != 0x00F7) || (c > 0x08FF && c < 0x2000) ||
             (c >= 0x3040 && c < 0xFB1D))
      return false;
  }
  return rtl;
}

}  // namespace

bool TextField::Append(std::string_view utf8) {
  int length = Length();
  bool added = false;
  for (size_t i = 0; i < utf8.size();) {
    size_t start = i;
    const char32_t typed = NextCodePoint(utf8, i);
    const char32_t c = Admit(typed, length);
    // A refused character is dropped and the rest still goes in: "a", a line break and "b" add
    // "ab".
    if (c == 0) continue;
    if (c == typed)
      text.append(utf8.substr(start, i - start));
    else
      text::AppendCodePoint(text, c);
    // Counted along the way so that the limit holds within one call: with maxLength 5 and 3
    // present, two more fit.
    ++length;
    added = true;
  }
  return added;
}

void TextField::OnText(const std::string& utf8) {
  if (!focused_ || !interactable) return;
  if (Append(utf8)) Changed();
}

void TextField::OnKey(int key) {
  if (!focused_ || !interactable) return;
  if (key == keys::Backspace && !text.empty()) {
    PopCodePoint(text);
    Changed();
  } else if (key == keys::Return || key == keys::KeypadEnter) {
    Submit();
  }
}

void TextField::SetText(std::string t) {
  // The old text is kept to compare with the filtered result, so that setting the same text again
  // runs no callback.
  std::string before = std::move(text);
  text.clear();
  Append(t);
  if (text != before) Changed();
}

void TextField::Submit() { onSubmit.Invoke(Arg(text)); }

int TextField::Length() const { return CountCodePoints(text); }

int TextField::AddValidator(Validator v) {
  // A yes-or-no validator becomes one that returns the character or 0, so both kinds share one
  // list and one run of ids.
  return AddCharacterValidator([v = std::move(v)](char32_t c) { return v && v(c) ? c : char32_t{0}; });
}

int TextField::AddCharacterValidator(CharacterValidator v) {
  validators_.emplace_back(nextValidator_, std::move(v));
  return nextValidator_++;
}

void TextField::RemoveValidator(int id) {
  std::erase_if(validators_, [id](auto& p) { return p.first == id; });
}

void TextField::Changed() {
  blinkTime_ = 0;
  Show();
  PlaceCaret();
  ShowCaret(focused_);
  // Comes last, so that listeners find the label and caret up to date.
  onChanged.Invoke(Arg(text));
}

void TextField::Show() {
  if (auto* l = label.get()) {
    std::string shown;
    if (password)
      for (int i = Length(); i > 0; --i) shown += "\u2022";
    l->rich = false;
    l->SetText(password ? shown : text);
  }
  if (auto* p = placeholder.get()) p->SetEnabled(text.empty());
}

void TextField::PlaceCaret() {
  Object* c = caret.get();
  Label* l = label.get();
  if (!c || !l || !c->Parent()) return;
  const Rect& lr = l->object().WorldRect();
  // The huge width limit measures the text as one line; the cap keeps the caret from passing the
  // label's width.
  float width = std::min(text.empty() ? 0.f : l->PreferredSize(1e6f).x, lr.w);
  // In a centred label 200 wide, text 60 wide starts at 70, which puts the caret at 130.
  float lead = l->align == TextAlign::Center ? (lr.w - width) / 2 : l->align == TextAlign::Right ? lr.w - width : 0;
  // The caret stands where the next letter typed goes: after the text, at its left (clear of its first letter) when
  // it reads right to left.
  float x = lr.x - c->Parent()->WorldRect().x + lead + (ReadsRightToLeftOnly(text) ? -kRightToLeftGap : width);
  const Transform& t = c->transform();
  // Update comes here on every frame that shows the caret, so the transform is edited only when
  // something differs.
  if (t.anchorMin.x == 0 && t.anchorMax.x == 0 && t.position.x == x) return;
  Transform& e = c->EditTransform();
  e.anchorMin.x = e.anchorMax.x = 0;
  e.position.x = x;
}

void TextField::ShowCaret(bool on) {
  if (auto* c = caret.get(); c && c->ActiveSelf() != on) c->SetActive(on);
}

TOLVA_COMPONENT(TextField, "textField");

}  // namespace tolva
