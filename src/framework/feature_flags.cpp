/*
 * Keeps a set of active flag ids in memory and persists a comma-separated list of them through a
 * settings store. Queries and session changes go through Active(), which builds the set once;
 * persistent changes rewrite the stored list first and then make the session change.
 * ToggleFromFeature asks HasFeature again at each notification and switches its targets. A store
 * installed after the set is built does not alter it.
 */
#include "framework/feature_flags.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"

namespace tolva {

namespace {
class MemorySettings : public ISettingsStore {
 public:
  std::string GetString(const std::string& key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? "" : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
  void Save() override {}

 private:
  std::map<std::string, std::string> values_;
};

/// The runtime's settings store: the one the platform installed, else one in memory that lives with the runtime.
struct SettingsOwner : RuntimeService {
  MemorySettings memory;
  ISettingsStore* installed = nullptr;
};
SettingsOwner& Owner() {
  static SettingsOwner outside;  // for code that runs without a runtime
  // Each runtime has its own owner, so a store installed while no runtime is current is not seen
  // once one is.
  return Runtime::HasCurrent() ? Runtime::Current().Service<SettingsOwner>() : outside;
}

const char* FlagName(FeatureToggleBase id) {
  return id == FeatureToggleBase::FullHttpRequestLogs ? "FullHttpRequestLogs" : "MockHttpServer";
}
}  // namespace

std::optional<int64_t> ISettingsStore::GetInt(const std::string& key) const {
  std::string text = GetString(key);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be one number in range: "12" gives 12, while "12a" stops early and " 5"
  // fails at once.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

ISettingsStore& SettingsStore() {
  SettingsOwner& owner = Owner();
  return owner.installed ? *owner.installed : owner.memory;
}

// The pointer is not owned, so the store must outlive its use; null brings the in-memory store
// back.
void SetSettingsStore(ISettingsStore* store) { Owner().installed = store; }

std::vector<std::string> FeatureToggleSystemBase::StoredFeatures() {
  std::string text = SettingsStore().GetString(kStoreKey);
  std::vector<std::string> ids;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma find gives npos, which min cuts to the text's size, so the last
    // piece is kept and the loop then ends. "a,,b" yields "a" and "b".
    size_t end = std::min(text.find(',', start), text.size());
    if (end > start) ids.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

void FeatureToggleSystemBase::Store(const std::vector<std::string>& ids) {
  std::string text;
  // Nothing is escaped, so an id must not contain a comma.
  for (size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + ids[i];
  SettingsStore().SetString(kStoreKey, text);
  SettingsStore().Save();
}

std::set<std::string> FeatureToggleSystemBase::CreateFeatureList() {
  auto ids = StoredFeatures();
  return {ids.begin(), ids.end()};
}

std::set<std::string>& FeatureToggleSystemBase::Active() {
  // A flag of its own marks the set as built, because an empty set is a valid result.
  if (!created_) {
    active_ = CreateFeatureList();
    created_ = true;
  }
  return active_;
}

bool FeatureToggleSystemBase::HasFeature(const std::string& featureId) { return Active().count(featureId) > 0; }

bool FeatureToggleSystemBase::HasFeature(FeatureToggleBase featureId) { return HasFeature(FlagName(featureId)); }

// Both calls must return the same set, or the two iterators would not belong together.
std::vector<std::string> FeatureToggleSystemBase::ActiveFeatures() { return {Active().begin(), Active().end()}; }

void FeatureToggleSystemBase::EnableFeatureForThisSession(const std::string& feature) {
  // An id already active ends here, with neither hook nor notification.
  if (!Active().insert(feature).second) return;
  OnEnableFeature(feature);
  onChange_.Invoke();
}

void FeatureToggleSystemBase::DisableFeatureForThisSession(const std::string& feature) {
  Active().erase(feature);
  OnDisableFeature(feature);
  onChange_.Invoke();
}

void FeatureToggleSystemBase::EnableFeaturePersistent(const std::string& feature) {
  auto ids = StoredFeatures();
  ids.push_back(feature);
  std::vector<std::string> unique;
  // Keeps the first of equal ids: stored "a,b,a" plus "b" is written back as "a,b".
  for (auto& id : ids)
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  Store(unique);
  EnableFeatureForThisSession(feature);
}

void FeatureToggleSystemBase::DisableFeaturePersistent(const std::string& feature) {
  auto ids = StoredFeatures();
  // Removes every copy of the id, since the stored list may hold duplicates.
  std::erase(ids, feature);
  Store(ids);
  DisableFeatureForThisSession(feature);
}

void ToggleFromFeature::Describe(Fields& f) {
  f("_features", _features)("_featureId", _featureId)("_onObjects", _onObjects)("_onComponents", _onComponents);
  f("_offObjects", _offObjects)("_offComponents", _offComponents);
}

void ToggleFromFeature::OnValueChanged() {
  FeatureToggleSystemBase* features = _features.get();
  // A missing flags asset counts as off, so the off targets are shown.
  bool on = features && features->HasFeature(_featureId);
  for (auto& o : _onObjects)
    if (o) o->SetActive(on);
  for (auto& o : _offObjects)
    if (o) o->SetActive(!on);
  for (auto& c : _onComponents)
    if (c) c->SetEnabled(on);
  for (auto& c : _offComponents)
    if (c) c->SetEnabled(!on);
}

TOLVA_COMPONENT(ToggleFromFeature);

}  // namespace tolva
