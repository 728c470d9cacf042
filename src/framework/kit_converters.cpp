/*
 * Pushes bound values onto images, labels, canvas groups and other components, and computes a few
 * derived values. For most bindings a change arrives in `OnValueChanged`, which resolves the
 * component through `Target`, reads the reference and writes the result; without a component
 * nothing happens. A missing boolean counts as false except where a class has its own rule. The
 * sprite loader also follows enabling and visibility, because it releases its picture while not
 * shown. Derived values return nothing when an input is missing.
 */
#include "framework/kit_converters.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "framework/loca.h"

namespace tolva {

void ImageColorFromBool::OnValueChanged() {
  if (Image* i = Target(_image)) i->SetColor(IsTrue(_bool) ? _trueColor : _falseColor);
}

void TextColorFromBool::OnValueChanged() {
  if (Label* l = Target(_textField)) {
    l->colorSet = true;
    l->SetColor(CurrentColor());
  }
}

void CanvasGroupAlphaFromBool::OnValueChanged() {
  if (CanvasGroup* g = Target(_canvasGroup)) g->SetAlpha(CurrentAlpha());
}

float CanvasGroupAlphaFromFloat::CurrentAlpha() const {
  float a = _float.Value().value_or(0.f);
  // The finite check must come before the clamp, since NaN would pass through `std::clamp`
  // unchanged. 1.5 becomes 1, but positive infinity becomes 0.
  return std::isfinite(a) ? std::clamp(a, 0.f, 1.f) : 0.f;
}

void CanvasGroupAlphaFromFloat::OnValueChanged() {
  if (CanvasGroup* g = Target(_canvasGroup)) g->SetAlpha(CurrentAlpha());
}

void GraphicEffectFromBool::OnValueChanged() {
  Component* effect = _imageEffect.get();
  if (!effect) return;
  effect->SetEnabled(IsTrue(_bool));
  // The image is looked up on the effect's object, not on this binding's, and only when switching
  // off, the one case where this method requests a redraw itself.
  if (!IsTrue(_bool) && !_image) _image = Handle<Image>(effect->object().Get<Image>());
  if (Image* i = _image.get(); i && !IsTrue(_bool)) i->object().MarkDrawDirty();
}

void LineColorFromBool::Describe(Fields& f) {
  f("_bool", _bool)("_falseColor", _falseColor)("_trueColor", _trueColor)("_fallbackColor", _fallbackColor);
  f("_nullIsTrue", _nullIsTrue).Required("_lineRenderer", _lineRenderer);
}

Color LineColorFromBool::CurrentColor() const {
  // `_nullIsTrue` stands in only for a missing boolean; a present false still picks the false
  // colour. The fallback applies afterwards, when the picked reference has no value.
  bool on = _bool.Value().value_or(_nullIsTrue);
  return (on ? _trueColor : _falseColor).Value().value_or(_fallbackColor);
}

void LineColorFromBool::OnValueChanged() {
  if (Graphic* g = Target(_lineRenderer)) g->SetColor(CurrentColor());
}

void TextStylesheetFromBool::OnValueChanged() {
  TextWithStylesheet* label = Target(_textField);
  if (!label) return;
  label->RemoveStyle(_trueStyle.get());
  label->RemoveStyle(_falseStyle.get());
  label->AddStyle((IsTrue(_bool) ? _trueStyle : _falseStyle).get());
  // Styles are applied once, after the list has its final content, so no state with neither style
  // is applied in between.
  label->ApplyStyles();
}

void ButtonFromRectTransform::FindButton() {
  Handle<Object> rect = _rectTransform.Value();
  Object* o = rect.get();
  // Without a rectangle the previously found button is kept. A rectangle with no button on or
  // below it clears `_button`, so the next `Click` searches again.
  if (!o) return;
  Button* own = o->Get<Button>();
  _button = Handle<Button>(own ? own : o->GetInChildren<Button>());
}

void ButtonFromRectTransform::Click() {
  if (!_button) FindButton();
  Button* b = _button.get();
  if (!b) return log::Error("Couldn't find Button!");
  b->onClick.Invoke();
}

// ---- sprites and palettes -------------------------------------------------------------------------------------------

void SpriteFromAddressable::Describe(Fields& f) {
  f("_useReference", _useReference)("_useFormat", _useFormat)("_address", _address);
  f("_addressReference", _addressReference)("_format", _format).Required("_spriteRenderer", _spriteRenderer);
}

void SpriteFromAddressable::OnEnable() {
  // The fixed address must be applied here because `OnValueChanged` returns at once in this mode.
  if (_useReference) ApplyImage(_addressReference);
  Binding::OnEnable();
}

void SpriteFromAddressable::OnDisable() {
  Free();
  Binding::OnDisable();
}

void SpriteFromAddressable::OnVisibilityChanged(bool visible) {
  if (!visible)
    Free();
  else if (_useReference)
    ApplyImage(_addressReference);  // hiding freed the sprite; nothing else would load it again
  Binding::OnVisibilityChanged(visible);
}

void SpriteFromAddressable::OnValueChanged() {
  if (_useReference) return;
  auto a = _address.Value();
  // A missing or empty address leaves the current picture in place; only `Free` clears it.
  if (a && !a->empty()) ApplyImage(*a);
}

void SpriteFromAddressable::Free() {
  if (Image* i = Target(_spriteRenderer)) {
    i->SetSprite("");
    i->SetEnabled(false);
  }
}

void SpriteFromAddressable::ApplyImage(const std::string& address) {
  Image* image = Target(_spriteRenderer);
  if (!image) return;
  if (address.empty()) return Free();
  std::string full = address;
  if (_useFormat) {
    full = _format;
    // Each search resumes after the inserted text, so an address that itself contains "{0}" is not
    // expanded again and the loop ends. With the format "icons/{0}_{0}" and the address "ab", the
    // first match is at 6, the search resumes at 8, and the result is "icons/ab_ab".
    for (size_t at = full.find("{0}"); at != std::string::npos; at = full.find("{0}", at + address.size()))
      full.replace(at, 3, address);
  }
  image->SetSprite(full);
  image->SetEnabled(true);
}

void PalettedImageFromSprite::OnValueChanged() {
  PalettedImage* p = Target(_palettedImage);
  if (!p) return;
  // A missing value empties the palette, so the image goes back to drawing without palette rows.
  p->palette = _palette.Value().value_or("");
  p->SetVerticesDirty();  // without it the old colours would stay until something else redraws the image
}

// ---- derived values -------------------------------------------------------------------------------------------------

std::optional<std::string> LevelStringFromInt::Compute() {
  auto key = _locaKey.Value(), name = _locaParamName.Value();
  auto level = _int.Value();
  if (!key || !name || !level) return std::nullopt;
  return LocaUtils::GetTranslationWithParam(*key, *name, std::to_string(*level));
}

std::optional<float> AnimatorClipLengthFromClip::Compute() {
  Animator* a = animator.get();
  if (!a) return std::nullopt;
  // Uses `find` because indexing the map would add an empty state for an unknown clip.
  auto it = a->states.find(clip);
  if (it == a->states.end()) return std::nullopt;
  return it->second.Length();
}

TOLVA_COMPONENT(LineColorFromBool);
TOLVA_COMPONENT(TextStylesheetFromBool);
TOLVA_COMPONENT(ButtonFromRectTransform);
TOLVA_COMPONENT(LevelStringFromInt);
TOLVA_COMPONENT(ImageColorFromBool);
TOLVA_COMPONENT(RawImageColorFromBool);
TOLVA_COMPONENT(TextColorFromBool);
TOLVA_COMPONENT(CanvasGroupAlphaFromBool);
TOLVA_COMPONENT(CanvasGroupAlphaFromFloat);
TOLVA_COMPONENT(GraphicEffectFromBool);
TOLVA_COMPONENT(SpriteFromAddressable);
TOLVA_COMPONENT(PalettedImageFromSprite);
TOLVA_COMPONENT(HasString);
TOLVA_COMPONENT(HasNoString);
TOLVA_COMPONENT(AnimatorClipLengthFromClip);

}  // namespace tolva
