#pragma once
// What the host provides to the layers above the engine: the settings store on disk and the content's terms.
#include <memory>
#include <string>

namespace tolva {

class ContentLibrary;
class Settings;

/// Installs the data folder's settings store and the content's localisation for the framework, and removes them
/// again on destruction. Tick it every frame so that changes are saved soon after they happen.
class Platform {
 public:
  Platform(const std::string& dataDir, ContentLibrary& content);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  void Tick(double realTime);
  Settings& settings() { return *settings_; }

 private:
  struct Adapters;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Adapters> adapters_;
};

}  // namespace tolva
