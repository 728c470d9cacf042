#pragma once
// Converters the scenes use everywhere: colours, alphas and effects from booleans and floats, sprites by address,
// palettes, and small derived values over strings and numbers.
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/gradients.h"
#include "framework/image_values.h"
#include "framework/one_field_view.h"
#include "framework/stylesheet.h"

namespace tolva {

/// True only for a reference that yields the value true.
inline bool IsTrue(const BoolReference& r) { return r.Value().value_or(false); }

/// A binding that writes a component on its own object unless one is assigned (looked up at the first change).
template <class T>
class TargetedBinding : public Binding {
 protected:
  T* Target(Handle<T>& field) {
    if (!field && !field.Destroyed()) field = Handle<T>(this->object().template Get<T>());
    return field.get();
  }
};

/// An image's colour by a boolean.
class ImageColorFromBool : public TargetedBinding<Image> {
 public:
  void Describe(Fields& f) override {
    f("_bool", _bool)("_falseColor", _falseColor)("_trueColor", _trueColor)("_image", _image);
  }
  void OnValueChanged() override;
  BoolReference _bool;
  Color _falseColor, _trueColor;
  Handle<Image> _image;
};
/// The same for an image drawn straight from a picture; the kit draws both with one image class.
class RawImageColorFromBool : public ImageColorFromBool {};

/// A label's colour by a boolean.
class TextColorFromBool : public TargetedBinding<Label> {
 public:
  void Describe(Fields& f) override {
    f("_bool", _bool)("_trueColor", _trueColor)("_falseColor", _falseColor).Required("_textField", _textField);
  }
  void OnValueChanged() override;
  Color CurrentColor() const { return IsTrue(_bool) ? _trueColor : _falseColor; }
  BoolReference _bool;
  Color _trueColor, _falseColor;
  Handle<Label> _textField;
};

/// A line's colour (any graphic drawn as a line) by a boolean: the chosen colour reference's value, or
/// `_fallbackColor` when it yields none. With no value the true colour is chosen only with `_nullIsTrue`.
class LineColorFromBool : public TargetedBinding<Graphic> {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  Color CurrentColor() const;
  BoolReference _bool;
  ColorReference _falseColor, _trueColor;
  Color _fallbackColor{1, 1, 1, 1};
  bool _nullIsTrue = false;
  Handle<Graphic> _lineRenderer;
};

/// Styles a label with `_trueStyle` or `_falseStyle` by a boolean. Both are removed before the chosen one is
/// appended, so the label's list holds one of them once however often the value notifies.
class TextStylesheetFromBool : public TargetedBinding<TextWithStylesheet> {
 public:
  void Describe(Fields& f) override {
    f("_bool", _bool)
        .Required("_trueStyle", _trueStyle)
        .Required("_falseStyle", _falseStyle)
        .Required("_textField", _textField);
  }
  void OnValueChanged() override;
  BoolReference _bool;
  Handle<Stylesheet> _trueStyle, _falseStyle;
  Handle<TextWithStylesheet> _textField;
};

/// Finds the button of a layout rectangle (on its object, else the first below it) at every change; `Click`
/// runs that button's click callbacks directly: no sound, interactable or not.
class ButtonFromRectTransform : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_rectTransform", _rectTransform)("_button", _button);
    f.Op("Click", &ButtonFromRectTransform::Click);
  }
  void OnValueChanged() override { FindButton(); }
  void Click();
  RectTransformReference _rectTransform;
  Handle<Button> _button;

 private:
  void FindButton();
};

/// A canvas group's alpha by a boolean.
class CanvasGroupAlphaFromBool : public TargetedBinding<CanvasGroup> {
 public:
  void Describe(Fields& f) override {
    f("_bool", _bool)("_trueAlpha", _trueAlpha)("_falseAlpha", _falseAlpha).Required("_canvasGroup", _canvasGroup);
  }
  void OnValueChanged() override;
  float CurrentAlpha() const { return IsTrue(_bool) ? _trueAlpha : _falseAlpha; }
  BoolReference _bool;
  float _trueAlpha = 1, _falseAlpha = 0;
  Handle<CanvasGroup> _canvasGroup;
};

/// A canvas group's alpha from a float: 0 without a value; a non-finite value draws as 0, others clamp to 0..1.
class CanvasGroupAlphaFromFloat : public TargetedBinding<CanvasGroup> {
 public:
  void Describe(Fields& f) override { f("_float", _float)("_canvasGroup", _canvasGroup); }
  void OnValueChanged() override;
  float CurrentAlpha() const;
  FloatReference _float;
  Handle<CanvasGroup> _canvasGroup;
};

/// Enables an effect component by a boolean (a palette or gradient effect drops what it put on the image).
class GraphicEffectFromBool : public Binding {
 public:
  void Describe(Fields& f) override { f("_bool", _bool)("_imageEffect", _imageEffect)("_image", _image); }
  void OnValueChanged() override;
  BoolReference _bool;
  Handle<Component> _imageEffect;
  Handle<Image> _image;
};

/// Loads a sprite by address into an image (its own object's when not set) while shown; hiding or disabling
/// frees it. With `_useReference` the address is the fixed `_addressReference`, applied on every enable and every
/// show; with `_useFormat` the address fills `{0}` of `_format`.
class SpriteFromAddressable : public TargetedBinding<Image> {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValueChanged() override;

  bool _useReference = false, _useFormat = false;
  StringReference _address;
  std::string _addressReference;
  std::string _format = "{0}";
  Handle<Image> _spriteRenderer;

 protected:
  bool ReactToVisibility() const override { return true; }
  void OnVisibilityChanged(bool visible) override;

 private:
  void ApplyImage(const std::string& address);
  void Free();
};

/// Sets a paletted image's palette (a palette row name) and redraws it.
class PalettedImageFromSprite : public TargetedBinding<PalettedImage> {
 public:
  void Describe(Fields& f) override { f("_palette", _palette).Required("_palettedImage", _palettedImage); }
  void OnValueChanged() override;
  StringReference _palette;
  Handle<PalettedImage> _palettedImage;
};

/// Whether a string is set (at least one character); always has a value.
class HasString : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_string", _string); }
  StringReference _string;

 protected:
  std::optional<bool> Compute() override { return Test(); }
  bool Test() {
    auto s = _string.Value();
    return s && !s->empty();
  }
};

/// True when the string is missing, null or empty.
class HasNoString : public HasString {
 protected:
  std::optional<bool> Compute() override { return !Test(); }
};

/// The key translated with one named parameter, the integer in plain decimal; no text unless the key, the
/// parameter name and the integer all have values.
class LevelStringFromInt : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_locaKey", _locaKey)("_locaParamName", _locaParamName)("_int", _int); }
  StringReference _locaKey, _locaParamName;
  IntReference _int;

 protected:
  std::optional<std::string> Compute() override;
};

/// source / max as a fraction; no value unless both are present. Division follows floating-point rules.
TOLVA_VIEW2(PercentFromFloat, SceneFloatViewBase, FloatReference, "_sourceFloat", _sourceFloat, FloatReference,
            "_maxFloat", _maxFloat, _sourceFloat / _maxFloat);

TOLVA_VIEW2(PercentFromInt, SceneFloatViewBase, IntReference, "_sourceInt", _sourceInt, IntReference, "_maxInt",
            _maxInt, static_cast<float>(static_cast<double>(_sourceInt) / static_cast<double>(_maxInt)));

/// a / (a + b).
TOLVA_VIEW2(RatioFromFloats, SceneFloatViewBase, FloatReference, "_a", _a, FloatReference, "_b", _b, _a / (_a + _b));

/// The length in seconds of an animator's state (`clip`); no value without one.
class AnimatorClipLengthFromClip : public SceneFloatViewBase {
 public:
  void Describe(Fields& f) override { f("animator", animator)("clip", clip); }
  Handle<Animator> animator;
  std::string clip;

 protected:
  std::optional<float> Compute() override;
};

}  // namespace tolva
