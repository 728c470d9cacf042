#pragma once
// Feature flags: string ids active for this run, from the device's stored list, the build and the backend.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "framework/binding.h"
#include "framework/notify.h"

namespace tolva {

/// A small persistent key-value store for device settings.
class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  /// The stored text, or "" when the key is missing.
  virtual std::string GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  /// The stored integer, or none when the key is missing or holds no integer.
  virtual std::optional<int64_t> GetInt(const std::string& key) const;
  virtual void SetInt(const std::string& key, int64_t value) { SetString(key, std::to_string(value)); }
  virtual void Save() = 0;
};

/// The settings store flags persist to; an in-memory one until the platform installs its own.
ISettingsStore& SettingsStore();
void SetSettingsStore(ISettingsStore* store);

/// The framework's own flag ids.
enum class FeatureToggleBase : int32_t { FullHttpRequestLogs = 0, MockHttpServer = 1 };

/// The flags asset: keeps the active set (created at first use from the stored list and the build's ids),
/// persists the device's list under "Arbo.FeatureFlags" and notifies its subscribers of every change.
class FeatureToggleSystemBase : public Asset, public IValueChangedEventProvider {
 public:
  static constexpr const char* kStoreKey = "Arbo.FeatureFlags";

  void Subscribe(IValueChangedListener* l) override { onChange_.Subscribe(l); }
  void Unsubscribe(IValueChangedListener* l) override { onChange_.Unsubscribe(l); }

  bool HasFeature(const std::string& featureId);
  bool HasFeature(FeatureToggleBase featureId);
  /// The active ids in order.
  std::vector<std::string> ActiveFeatures();
  void EnableFeatureForThisSession(const std::string& feature);
  /// Always calls the hook and notifies, also for an inactive id.
  void DisableFeatureForThisSession(const std::string& feature);
  void EnableFeaturePersistent(const std::string& feature);
  void DisableFeaturePersistent(const std::string& feature);

  /// The stored list: split at ",", empty pieces dropped, order and duplicates kept.
  static std::vector<std::string> StoredFeatures();

 protected:
  virtual void OnEnableFeature(const std::string& feature) = 0;
  virtual void OnDisableFeature(const std::string& feature) = 0;
  /// The initial active set; the concrete asset adds its build-time ids.
  virtual std::set<std::string> CreateFeatureList();

 private:
  std::set<std::string>& Active();
  static void Store(const std::vector<std::string>& ids);

  ValueChangedEvent onChange_;
  std::set<std::string> active_;
  bool created_ = false;
};

/// Shows its on objects and components while a flag is active and its off ones while it is not; applies at
/// every notification of the flags asset, changed or not. `_featureId` is the flag's id (an enumeration member's
/// name).
class ToggleFromFeature : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;

  Handle<FeatureToggleSystemBase> _features;
  std::string _featureId;
  std::vector<Handle<Object>> _onObjects, _offObjects;
  std::vector<Handle<Component>> _onComponents, _offComponents;

 protected:
  Sources EventSources() override { return {_features.get()}; }
};

}  // namespace tolva
