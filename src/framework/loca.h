#pragma once
// Localisation: the tables the client translates with, and the helpers built on them: named parameters,
// human-readable dates, the language-change value, naming schemes, and the components that localise labels.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/core/handle.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "framework/notify.h"
#include "framework/time_types.h"

namespace tolva {

class Label;

/// One named parameter of a translation. With `translate`, a value that is itself a term becomes its
/// translation.
struct LocaParam {
  std::string name;
  std::string value;
  bool translate = true;
};
using LocaParams = std::vector<LocaParam>;

/// What the client needs of localisation tables. Placeholders in translations are written "{NAME}", or
/// "{NAME|one|other}" for a word that follows a count (`FillPlaceholders`).
class ILocalization {
 public:
  virtual ~ILocalization() = default;
  /// The term in the current language; none when the term is missing.
  virtual std::optional<std::string> Translate(std::string_view term) const = 0;
  virtual bool HasTerm(std::string_view term) const = 0;
  /// Fills the named placeholders; placeholders without a parameter stay as they are.
  virtual std::string ApplyParams(std::string_view text, const LocaParams& params) const = 0;
  /// Fills the placeholders of the parameters that hold everywhere (the game's name, the currency).
  virtual std::string ApplyGlobalParams(std::string_view text) const = 0;
  /// Callbacks run after each language switch; the returned token removes one.
  virtual int AddLanguageListener(std::function<void()> cb) = 0;
  virtual void RemoveLanguageListener(int token) = 0;
  virtual std::string CurrentLanguage() const = 0;
  /// Adds a downloaded table ("key" and one language code a column) over the terms held, replacing texts that
  /// exist, and tells the language listeners so that labels follow. Throws when the table is malformed, and
  /// std::out_of_range when these tables take no imports.
  virtual void ImportTable(std::string_view csv) {
    throw std::out_of_range("these localisation tables take no imports");
  }
};

/// Tables held in memory, filled from CSV files whose header row is "key" and one language code per column.
class LocaTables : public ILocalization {
 public:
  /// Adds the terms of a CSV text (RFC 4180 quoting); throws std::runtime_error on a malformed text.
  void LoadCsv(std::string_view text);
  /// Reads a CSV file; throws std::runtime_error when it cannot be read.
  void LoadCsvFile(const std::string& path);
  void SetTerm(const std::string& language, const std::string& term, std::string translation);
  void SetGlobalParam(const std::string& name, std::string value);
  /// Switches the language and tells the listeners, even when it is the same language.
  void SetLanguage(std::string language);
  void Clear();

  std::optional<std::string> Translate(std::string_view term) const override;
  bool HasTerm(std::string_view term) const override;
  std::string ApplyParams(std::string_view text, const LocaParams& params) const override;
  std::string ApplyGlobalParams(std::string_view text) const override;
  int AddLanguageListener(std::function<void()> cb) override;
  void RemoveLanguageListener(int token) override;
  std::string CurrentLanguage() const override { return language_; }
  int LanguageListenerCount() const { return static_cast<int>(listeners_.size()); }
  void ImportTable(std::string_view csv) override;

 private:
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> tables_;
  std::map<std::string, std::string, std::less<>> globals_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  std::string language_ = "en";
  int nextToken_ = 1;
};

/// Splits CSV text into rows of fields (RFC 4180: quoted fields may hold commas, line breaks and "").
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

namespace Loca {
/// The tables in use: the installed ones, else the built-in ones. Both belong to the current runtime.
ILocalization& Current();
/// Installs other tables (not owned) for the current runtime; null returns to the built-in ones.
void Install(ILocalization* tables);
/// The built-in in-memory tables of the current runtime, empty in a new one.
LocaTables& BuiltIn();
/// Makes labels show translations of their terms through the current tables.
void ConnectLabels();
}  // namespace Loca

namespace LocaUtils {
std::string GetTranslationWithParam(std::string_view term, std::string paramName, std::string paramValue);
std::string GetTranslationWithParams2(std::string_view term, std::string paramName1, std::string paramValue1,
                                      std::string paramName2, std::string paramValue2);
std::string GetTranslationWithParams(std::string_view term, const LocaParams& params);

/// "in 30 seconds", "today at 14:00", "Tuesday": a term of the "Time/Future/" or "Time/Past/" family,
/// translated and filled with the date's parts.
std::string GetHumanReadableDate(DateTime dateTime, DateTime now, bool allowRelative = false, bool shortForm = false);
/// A backend timestamp (milliseconds since 1970 UTC) against a local now.
std::string GetHumanReadableDate(int64_t timestamp, DateTime now, bool allowRelative = false);
/// MONTH, MONTHNAME, MONTHNAME_SHORT, DAY, DAYNAME, DAYNAME_SHORT, TIME, MINUTES, SECONDS.
LocaParams HumanReadableDateLocaParams(DateTime dateTime, DateTime now);
/// The date term: Seconds, Minutes, Today, Tomorrow or Yesterday, SameWeek, Date; "Short" appended in the
/// short form except to Seconds and Minutes.
std::string HumanReadableDateLocaKey(DateTime dateTime, DateTime now, bool allowRelative, bool shortForm);
}  // namespace LocaUtils

namespace DateTimeExtensions {
inline std::string HumanReadableDate(DateTime dateTime, DateTime now, bool allowRelative = false,
                                     bool shortForm = false) {
  return LocaUtils::GetHumanReadableDate(dateTime, now, allowRelative, shortForm);
}
}  // namespace DateTimeExtensions

namespace StringExtensions {
/// The first character upper-cased, the rest unchanged. Works on code points, not bytes.
std::string ToCapitalized(std::string_view str);
std::string ToLowerInvariant(std::string_view str);
std::string ToUpperInvariant(std::string_view str);
}  // namespace StringExtensions

/// Tells its listeners that the player switched the language. It holds one registration with the tables
/// while it has any listener, so a switch reaches each listener once; installing other tables moves it there.
class LocaChangedVariable : public IValueChangedEventProvider, public IValueChangedListener {
 public:
  static LocaChangedVariable& Instance();
  void Subscribe(IValueChangedListener* listener) override;
  void Unsubscribe(IValueChangedListener* listener) override;
  void OnValueChanged() override { OnChange.Invoke(); }
  bool Registered() const { return registeredWith_ != nullptr; }
  /// Registers with the current tables while there are listeners; `Detach` ends the registration.
  void Attach();
  void Detach();

  ValueChangedEvent OnChange;

 private:
  ILocalization* registeredWith_ = nullptr;
  int token_ = 0;
};

/// How an identifier is spelled: the separator between words and their capitalisation.
class NamingScheme : public Asset {
 public:
  enum class Capitalization : int32_t { Any = 0, CapitalizeWords = 1, AllLowerCase = 2, AllUpperCase = 3 };
  void Describe(Fields& f) override;
  /// The words of an identifier spelled in this scheme.
  std::vector<std::string> Decode(std::string_view raw) const;
  /// The words spelled in this scheme; throws std::logic_error for a capitalisation outside the four.
  std::string Encode(const std::vector<std::string>& words) const;

  std::string separator;
  Capitalization capitalization = Capitalization::Any;

 private:
  std::string EncodeWord(const std::string& word) const;
};

/// Translates one term into the label on its object, with the parameters of the `LocalizationParams` there.
/// Re-localises after every language switch while enabled.
class Localize : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  void SetTerm(std::string term);
  /// `SetTerm`, written into the term the component holds: a term set again and again (a stage's line) costs no
  /// text of its own.
  void WriteTerm(std::string_view term);
  const std::string& GetTerm() const { return term_; }
  /// Writes the translation; unless forced, only when the term, the language or the values of the object's
  /// `LocalizationParams` changed since the last write.
  void OnLocalize(bool force = false);

  Handle<Label> label;

 private:
  std::string term_;
  std::optional<std::string> writtenTerm_;
  int writtenLanguage_ = -1;
  int languageStamp_ = 0;
  int writtenParams_ = -1;
  ILocalization* listeningTo_ = nullptr;
  int token_ = 0;
};

/// Named parameter values for the label on its object, each plain or a term to translate.
class LocalizationParams : public Component {
 public:
  struct Entry {
    std::string name;
    std::string value;
    bool isTerm = false;
    void Describe(Fields& f) { f("name", name)("value", value)("isTerm", isTerm); }
  };
  void Describe(Fields& f) override { f("_params", params_); }
  void SetParameterValue(const std::string& name, std::string value, bool isTerm = false);
  std::optional<std::string> GetParameterValue(const std::string& name) const;
  LocaParams Params() const;
  /// Drops every parameter.
  void ClearParameterValues() {
    if (!params_.empty()) ++version_;
    params_.clear();
  }
  /// Counts the changes of the values, so that a `Localize` knows its text holds them.
  int Version() const { return version_; }
  /// Re-applies the translation of the object's `Localize` with the current values.
  void OnLocalize();

 private:
  std::vector<Entry> params_;
  int version_ = 0;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::NamingScheme::Capitalization, Any, CapitalizeWords, AllLowerCase, AllUpperCase);
