/*
 * Connects the framework's settings and localisation interfaces to the `Settings` file and the
 * content's `Localization`. The adapters hold no data of their own and forward to those objects by
 * reference. `Platform` installs them globally when built and takes them out when destroyed, so
 * the content library must outlive it.
 */
#include "app/platform.h"

#include <filesystem>

#include "engine/content/library.h"
#include "engine/services/loca.h"
#include "engine/services/settings.h"
#include "framework/feature_flags.h"
#include "framework/loca.h"
#include "model/record.h"

namespace tolva {

namespace {

class StoreOnDisk : public ISettingsStore {
 public:
  explicit StoreOnDisk(Settings& s) : s_(s) {}
  std::string GetString(const std::string& key) const override { return s_.GetText(key); }
  void SetString(const std::string& key, const std::string& value) override { s_.SetText(key, value); }
  std::optional<int64_t> GetInt(const std::string& key) const override {
    if (!s_.Has(key)) return std::nullopt;
    // Asked twice with different defaults: a stored 7 gives 7 both times, while a value that can't
    // be read as an integer gives 0 and then 1, and the difference shows it.
    int64_t v = s_.GetInt(key, 0);
    return v == s_.GetInt(key, 1) ? std::optional<int64_t>(v) : std::nullopt;  // a text under the key is no integer
  }
  void SetInt(const std::string& key, int64_t value) override { s_.SetInt(key, value); }
  void Save() override { s_.Save(); }

 private:
  Settings& s_;
};

/// The framework's view of the content's term tables.
class ContentTerms : public ILocalization {
 public:
  explicit ContentTerms(Localization& l) : l_(l) {}
  std::optional<std::string> Translate(std::string_view term) const override { return l_.Translate(term); }
  bool HasTerm(std::string_view term) const override { return l_.Exists(term); }
  std::string ApplyParams(std::string_view text, const LocaParams& params) const override {
    // Declared outside the callback because the callback returns a pointer into it. It holds one
    // value at a time: the next translated parameter overwrites it.
    std::string scratch;
    return FillPlaceholders(text, [&](std::string_view name) -> const std::string* {
      for (const auto& p : params) {
        if (p.name != name) continue;
        // The raw value is used unless translation was asked for and the value is a known term.
        // The first parameter of a matching name wins.
        if (!p.translate || !l_.Exists(p.value)) return &p.value;
        scratch = l_.Translate(p.value).value_or(p.value);
        return &scratch;
      }
      return nullptr;
    });
  }
  std::string ApplyGlobalParams(std::string_view text) const override { return std::string(text); }
  int AddLanguageListener(std::function<void()> cb) override { return l_.Subscribe(std::move(cb)); }
  void RemoveLanguageListener(int token) override { l_.Unsubscribe(token); }
  std::string CurrentLanguage() const override { return l_.CurrentCode(); }
  void ImportTable(std::string_view csv) override { l_.Import(csv); }

 private:
  Localization& l_;
};

}  // namespace

// Kept together on the heap, so the addresses handed out stay the same for the life of the
// `Platform`.
struct Platform::Adapters {
  StoreOnDisk store;
  ContentTerms terms;
};

// `settings_` must stay declared before `adapters_`, as the store is built from `*settings_`.
Platform::Platform(const std::string& dataDir, ContentLibrary& content)
    : settings_(std::make_unique<Settings>(std::filesystem::path(dataDir) / "settings.json")),
      adapters_(std::make_unique<Adapters>(Adapters{StoreOnDisk(*settings_), ContentTerms(content.Loca())})) {
  SetSettingsStore(&adapters_->store);
  Loca::Install(&adapters_->terms);
  model::SetLocalization(&content.Loca());  // message texts of the data model translate through the same terms
}

Platform::~Platform() {
  // The global pointers are cleared in reverse order of installing, before the members they point
  // to are destroyed. Saving comes last, when the store is no longer installed.
  model::SetLocalization(nullptr);
  Loca::Install(nullptr);
  SetSettingsStore(nullptr);
  settings_->Save();
}

void Platform::Tick(double realTime) { settings_->Tick(realTime); }

}  // namespace tolva
