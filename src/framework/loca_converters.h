#pragma once
// Converters that choose a label's term or fill one of its named parameters from reactive values.
#include <optional>
#include <string>

#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/loca.h"
#include "framework/time_payloads.h"

namespace tolva {

class LocaFromBool : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  BoolReference source;
  StringReference trueLoca, falseLoca, notSetLoca;
  Handle<Localize> localize;
};

/// The term is the format filled with the number; with `useFallback`, a term the tables lack becomes the
/// fallback key.
class LocaFromInt : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  IntReference source;
  std::string format = "{0}";
  bool useFallback = false;
  std::string fallbackLocaKey;
  Handle<Localize> localize;
};

/// Decodes with the first scheme and encodes with the second, when both are set and conversion is on.
std::string FilterNaming(const std::string& value, bool convert, const NamingScheme* from, const NamingScheme* to);

class LocaFromString : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  StringReference source;
  std::string format = "{0}";
  bool convertNamingScheme = false;
  Handle<NamingScheme> originalNaming, targetNaming;
  std::string defaultLoca;
  Handle<Localize> localize;

 protected:
  bool ReactToVisibility() const override { return true; }
};

class LocaParamFromDateTime : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  DateTimeReference time;
  StringReference defaultText, paramName;
  DateTimeReference now;
  bool shortForm = false, allowRelative = false;
  Handle<LocalizationParams> locaParamsManager;

 protected:
  Sources EventSources() override;
  bool ReactToVisibility() const override { return allowRelative; }
};

/// The countdown text from now to the time (zero once it has passed) as a parameter.
class LocaParamFromDateTimeDelta : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  DateTimeReference time, now;
  BoolReference includeSeconds;
  std::string paramName;
  Handle<LocalizationParams> locaParamsManager;
  Handle<Localize> localize;

 protected:
  bool ReactToVisibility() const override { return true; }
};

class LocaParamFromFloat : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  FloatReference value;
  bool useFormat = true;
  std::string format = "{0}";
  std::string paramName;
  bool translateValue = false;
  float addFloat = 0;
  Handle<Localize> localize;
  Handle<LocalizationParams> locaParamsManager;
};

class LocaParamFromInteger : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  /// The parameter's text for a value (absent: empty).
  std::string Text(std::optional<int32_t> v) const;
  IntReference value;
  bool useFormat = true;
  std::string format = "{0}";
  std::string paramName;
  bool abbreviate = false, translateValue = false;
  int32_t addInt = 0;
  Handle<Localize> localize;
  Handle<LocalizationParams> locaParamsManager;
};

class LocaParamFromString : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  StringReference source;
  std::string parameterName;
  bool translateValue = false, useFormat = false;
  std::string format = "{0}";
  Handle<Localize> localize;
  Handle<LocalizationParams> params;

 protected:
  bool ReactToVisibility() const override { return true; }
};

/// A term built from a text: the default term when absent, else the format filled with the filtered text.
class LocaKeyFromString : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override;
  StringReference source;
  std::string format = "{0}";
  bool convertNamingScheme = false;
  Handle<NamingScheme> originalNaming, targetNaming;
  std::string defaultLoca;

 protected:
  std::optional<std::string> Compute() override;
};

/// Sets a term a subclass supplies when it changes.
class LocaFromStringBase : public Component {
 public:
  void Describe(Fields& f) override;
  virtual std::optional<std::string> Value() = 0;
  void UpdateIfChanged();
  void ForceUpdate();
  Handle<Localize> localize;
  Handle<Label> textField;
  std::optional<std::string> currentValue;
  bool disableWhenEmpty = false;
};

/// Sets a parameter from an int a subclass supplies when it changes.
class LocaParamFromIntegerBase : public Component {
 public:
  void Describe(Fields& f) override;
  virtual std::optional<int32_t> Value() = 0;
  void UpdateIfChanged();
  void ForceUpdate();
  std::string format = "{0}";
  std::string paramName;
  Handle<Localize> localize;
  Handle<LocalizationParams> locaParamsManager;
  std::optional<int32_t> currentValue;
};

}  // namespace tolva
