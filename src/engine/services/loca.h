#pragma once
// Localisation: terms by language, parameters, the current language and a change signal.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class Settings;

/// Fills the placeholders of a text with the values `lookup` finds by name (null for a name it does not know).
/// "{NAME}" becomes the value. "{NAME|one|other}" becomes `one` when the value is the number 1 ("1", "+1", "-1")
/// and `other` for any other value, numbers or not, so that "in {MINUTES} {MINUTES|minute|minutes}" reads
/// "in 1 minute" and "in 5 minutes". A name starts with a letter or '_' and goes on with letters, digits and '_';
/// the forms hold no '|' or '}'. A placeholder whose value is unknown stays as written, for a later step to fill,
/// and so does anything else between braces.
std::string FillPlaceholders(std::string_view text,
                             const std::function<const std::string*(std::string_view name)>& lookup);

/// Tables of terms. A table's header row is `key,en,de,...` (or tab-separated); each further row is a term and
/// its text in each language. Text may hold placeholders (`FillPlaceholders`), filled from the call's map, then
/// from the global parameters; unknown parameters stay as written.
class Localization {
 public:
  using Params = std::map<std::string, std::string, std::less<>>;
  struct Language {
    std::string code;  // lower case, "en", "pt-br"
    std::string name;  // in the language itself, "Deutsch"
    bool enabled = true;
  };

  /// With settings, the chosen language is remembered under "Language" and restored by the first table load.
  explicit Localization(Settings* settings = nullptr);

  /// Adds the table's terms, replacing terms and texts that exist, and returns the terms it holds. Throws
  /// TableError for a malformed table or a header that does not start with "key".
  std::vector<std::string> Import(std::string_view table);
  std::vector<std::string> ImportFile(const std::filesystem::path& file);
  /// Forgets every term and language.
  void Clear();

  /// The term in the current language (the first language's text when that is empty), with parameters filled;
  /// nullopt for a term no table has.
  std::optional<std::string> Translate(std::string_view term, const Params& params = {}) const;
  bool Exists(std::string_view term) const;
  void SetGlobal(std::string_view name, std::string value);

  const std::vector<Language>& Languages() const { return languages_; }
  /// The current language's code and name; empty before any table is loaded.
  std::string CurrentCode() const;
  std::string CurrentName() const;
  /// Switches by code: case and '_' do not matter, and a region falls back to its language ("en-US" reaches
  /// "en", "en" reaches "en-gb" when that is all there is). False when no enabled language fits.
  bool SetLanguage(std::string_view code);
  void SetEnabled(std::string_view code, bool enabled);

  /// The device's language from $LANG ("de_DE.UTF-8" -> "de-de"), "en" when unset or "C"/"POSIX".
  static std::string DeviceLanguage();

  /// Calls `fn` after every change of language or terms; returns the token for Unsubscribe. A listener may
  /// unsubscribe itself or others while being called.
  int Subscribe(std::function<void()> fn);
  void Unsubscribe(int token);

 private:
  std::optional<size_t> Find(std::string_view code) const;
  void Notify();
  void RestoreLanguage();

  Settings* settings_;
  std::vector<Language> languages_;
  std::map<std::string, std::vector<std::string>, std::less<>> terms_;  // texts by language index
  Params globals_;
  std::optional<size_t> current_;
  std::vector<std::pair<int, std::shared_ptr<std::function<void()>>>> listeners_;
  int nextToken_ = 1;
};

}  // namespace tolva
