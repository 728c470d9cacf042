#pragma once
// The stock value converters: bindings that write one value into a UI component, derived values computed from
// others, and polling components that follow a number an animation drives.
#include <optional>
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"

namespace tolva {

// ---- bindings -------------------------------------------------------------------------------------------------------

class TextFromBool : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  BoolReference source;
  StringReference trueText, falseText, defaultText;
  Handle<Label> textField;
};

class TextFromInt : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  /// The text for a present value.
  static std::string Text(int32_t value, const std::string& format, bool abbreviate);
  IntReference source;
  StringReference defaultText;
  std::string format = "{0}";
  bool abbreviate = false;
  Handle<Label> textField;
};

class TextFromFloat : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  static std::string Text(float value, const std::string& format, bool subtractBy1, bool multiplyBy100);
  FloatReference source;
  std::string format = "{0:F2}";
  StringReference defaultText;
  bool subtractBy1 = false, multiplyBy100 = false;
  Handle<Label> textField;
};

class TextFromString : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  StringReference source;
  bool useFormat = false;
  std::string format = "{0}";
  std::string defaultString;
  Handle<Label> textField;
};

/// Magenta when the colour is absent, so that a missing wire shows.
class TextColorFromColor : public Binding {
 public:
  void Describe(Fields& f) override { f("_source", source)("_textField", textField); }
  void OnValueChanged() override;
  ColorReference source;
  Handle<Label> textField;
};

/// An absent colour leaves the image as it is.
class ImageColorFromColor : public Binding {
 public:
  void Describe(Fields& f) override { f("_source", source)("_image", image); }
  void OnValueChanged() override;
  ColorReference source;
  Handle<Image> image;
};

/// (source - min) / (max - min), not clamped; nothing is written while any of the three is absent.
class ImageFillFromFloat : public Binding {
 public:
  void Describe(Fields& f) override { f("_source", source)("_min", min)("_max", max)("image", image); }
  void OnValueChanged() override;
  static std::optional<double> Fill(std::optional<float> v, std::optional<float> min, std::optional<float> max);
  FloatReference source, min, max;
  Handle<Image> image;
};

/// The value's position between min and max, clamped to 0..1; 0 when any is absent or min equals max.
class ImageFillFromInt : public Binding {
 public:
  void Describe(Fields& f) override { f("_value", value)("_min", min)("_max", max)("image", image); }
  void OnValueChanged() override;
  static float Fill(std::optional<int32_t> v, std::optional<int32_t> min, std::optional<int32_t> max);
  IntReference value, min, max;
  Handle<Image> image;
};

class BlocksRaycastFromBool : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_bool", value)("_blocksByDefault", blocksByDefault)("_canvasGroup", canvasGroup);
  }
  void OnValueChanged() override;
  BoolReference value;
  bool blocksByDefault = false;
  Handle<CanvasGroup> canvasGroup;
};

/// (x, y, z, w) = horizontal min, horizontal max, vertical min, vertical max, as anchors in the parent.
class RectTransformFromVector4 : public Binding {
 public:
  void Describe(Fields& f) override { f("_source", source)("_rect", rect); }
  void OnValueChanged() override;
  Vector4Reference source;
  Handle<Object> rect;  // empty: its own object
};

// ---- derived values -------------------------------------------------------------------------------------------------

class StringFromInt : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override;
  IntReference source;
  bool abbreviate = false, useFormat = false;
  std::string format = "{0}";

 protected:
  std::optional<std::string> Compute() override;
};

/// An unlock id without its level suffix: Room_Gym_LVL2 gives Room_Gym.
class ImageAddressFromUnlockId : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_unlockId", unlockId); }
  static constexpr const char* kSubString = "_LVL";
  StringReference unlockId;

 protected:
  std::optional<std::string> Compute() override;
};

class IntFromBool : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_bool", value)("_trueValue", trueValue)("_falseValue", falseValue); }
  BoolReference value;
  IntReference trueValue, falseValue;

 protected:
  std::optional<int32_t> Compute() override;
};

/// An absent value inverts to true.
class InvertedBoolFromBool : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_bool", value); }
  BoolReference value;

 protected:
  std::optional<bool> Compute() override { return value.Value() ? std::optional(!*value.Value()) : true; }
};

class IsEmptyFromString : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_string", text)("_whitespaceIsEmpty", whitespaceIsEmpty); }
  static std::optional<bool> IsEmpty(const std::optional<std::string>& s, bool whitespaceIsEmpty);
  StringReference text;
  bool whitespaceIsEmpty = true;

 protected:
  std::optional<bool> Compute() override { return IsEmpty(text.Value(), whitespaceIsEmpty); }
};

/// True when the int is absent; never itself absent.
class IsNullFromInt : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_value", value); }
  IntReference value;

 protected:
  std::optional<bool> Compute() override { return !value.Value().has_value(); }
};

class FloatFromInt : public SceneFloatViewBase {
 public:
  void Describe(Fields& f) override { f("_int", value); }
  IntReference value;

 protected:
  std::optional<float> Compute() override {
    auto v = value.Value();
    return v ? std::optional(static_cast<float>(*v)) : std::nullopt;
  }
};

/// Interpolates between two values at a percentage an animation drives; polls the percentage every frame.
template <class R>
class FloatFromBetween : public SceneFloatViewBase {
 public:
  void Describe(Fields& f) override { f("_start", start)("_end", end)("_percent", percent); }
  void OnEnable() override { WantUpdates(true); }
  void Start() override { OnValueChanged(); }
  void Update(float) override {
    if (percent == currentPercent) return;
    OnValueChanged();
    currentPercent = percent;
  }
  void UpdateIfChanged() {
    if (percent != currentPercent) OnValueChanged();
  }
  void ForceUpdate() { OnValueChanged(); }

  R start, end;
  float percent = 0;
  float currentPercent = 0;

 protected:
  std::optional<float> Compute() override {
    auto a = start.Value();
    auto b = end.Value();
    if (!a || !b) return std::nullopt;
    float t = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 1.f);
    return Lerp(static_cast<float>(*a), static_cast<float>(*b), t);
  }
};
class FloatFromBetweenFloats : public FloatFromBetween<FloatReference> {};
class FloatFromBetweenInts : public FloatFromBetween<IntReference> {};

// ---- polling components ---------------------------------------------------------------------------------------------

/// A value between start and end at a time an animation drives.
class RubberBandedValue : public Component {
 public:
  void Describe(Fields& f) override { f("time", time)("start", start)("end", end); }
  float Value() const { return Lerp(start, end, std::isnan(time) ? 0.f : std::clamp(time, 0.f, 1.f)); }
  float time = 0, start = 0, end = 1;
};

class ImageFillFromRubberBand : public Component {
 public:
  void Describe(Fields& f) override { f("rubberBand", rubberBand)("image", image); }
  void OnEnable() override { WantUpdates(true); }
  void Start() override;
  void Update(float) override;
  Handle<RubberBandedValue> rubberBand;
  Handle<Image> image;
  float currentValue = 0;

 private:
  void Write(float v);
};

class ImageFillFromRubberBandTarget : public Component {
 public:
  void Describe(Fields& f) override { f("_rubberBand", rubberBand)("image", image); }
  void OnEnable() override { WantUpdates(true); }
  void Update(float) override;
  std::optional<float> Value() const;
  void SetRubberBand(RubberBandedValue* band) { rubberBand = Handle<RubberBandedValue>(band); }
  Handle<RubberBandedValue> rubberBand;
  Handle<Image> image;
  std::optional<float> currentValue;
};

/// Writes a float into a label when it changes; a subclass supplies the value and calls the updates.
class TextFromFloatBase : public Component {
 public:
  void Describe(Fields& f) override;
  virtual std::optional<float> Value() = 0;
  void UpdateIfChanged();
  void ForceUpdate();
  std::string format = "{0:F2}";
  StringReference defaultText;
  bool multiplyBy100 = false;
  std::optional<float> currentValue;
  Handle<Label> textField;
};

class TextFromIntBase : public Component {
 public:
  void Describe(Fields& f) override;
  virtual std::optional<int32_t> Value() = 0;
  virtual std::string DefaultValue() = 0;
  void UpdateIfChanged();
  void ForceUpdate();
  std::string format = "{0}";
  bool abbreviate = false;
  std::optional<int32_t> currentValue;
  Handle<Label> textField;
};

class TextFromStringBase : public Component {
 public:
  void Describe(Fields& f) override { f("textField", textField); }
  virtual std::optional<std::string> Value() = 0;
  void UpdateIfChanged();
  void ForceUpdate();
  std::optional<std::string> currentValue;
  Handle<Label> textField;
};

/// Fill = (value - min) / (max - min), 0 for an absent value, not clamped.
template <class T>
class ImageFillFromNumberBase : public Component {
 public:
  void Describe(Fields& f) override { f("image", image); }
  virtual std::optional<T> Value() = 0;
  virtual T MinValue() = 0;
  virtual T MaxValue() = 0;
  void UpdateIfChanged() {
    if (Value() != currentValue || MinValue() != currentMin || MaxValue() != currentMax) ForceUpdate();
  }
  void ForceUpdate();
  Handle<Image> image;
  std::optional<T> currentValue;
  T currentMin{}, currentMax{};
};
using ImageFillFromFloatBase = ImageFillFromNumberBase<float>;
using ImageFillFromIntBase = ImageFillFromNumberBase<int32_t>;

class TextFromRubberBand : public TextFromFloatBase {
 public:
  void Describe(Fields& f) override {
    TextFromFloatBase::Describe(f);
    f("rubberBand", rubberBand);
  }
  void OnEnable() override { WantUpdates(true); }
  void Start() override {
    if (rubberBand) ForceUpdate();
  }
  void Update(float) override {
    if (rubberBand) UpdateIfChanged();
  }
  std::optional<float> Value() override { return rubberBand ? std::optional(rubberBand->Value()) : std::nullopt; }
  Handle<RubberBandedValue> rubberBand;
};

}  // namespace tolva
