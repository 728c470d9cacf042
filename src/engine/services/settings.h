#pragma once
// The player's settings: text and integer values by key, kept in a JSON file in the data folder.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolva {

/// Values are saved by `Save()`, by `Tick` one second after the first unsaved change, and on destruction.
/// The file is replaced atomically (owner-only), so it always holds a whole old or whole new store. A file that
/// cannot be read or parsed is renamed aside to `<name>.broken-<n>` and the store starts empty; it is never
/// overwritten (when it cannot be moved aside either, the store does not save at all).
/// Values never reach the log, and neither do key names that look like secrets.
class Settings {
 public:
  explicit Settings(std::filesystem::path file);
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  ~Settings();

  /// The text or integer at `key`, or `fallback` when the key is missing or holds the other type.
  std::string GetText(std::string_view key, std::string_view fallback = "") const;
  int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
  void SetText(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int64_t value);
  bool Has(std::string_view key) const;
  void Delete(std::string_view key);

  /// Writes the file now when something changed; false (and an error logged) when writing failed.
  bool Save();
  /// Called each frame with real time in seconds: saves once 1 s has passed since the first unsaved change.
  void Tick(double realTime);
  bool Dirty() const { return dirty_; }
  const std::filesystem::path& File() const { return file_; }

  /// Whether a key's name marks a secret (tokens, passwords, sessions, auth), kept out of every log line.
  static bool IsSecretKey(std::string_view key);

 private:
  using Value = std::variant<std::string, int64_t>;
  void Load();
  void SetAside(const std::string& reason);
  void Change();

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool keepFile_ = false;  // an unreadable file could not be moved aside: never replace it
  std::optional<double> dirtySince_;
};

}  // namespace tolva
