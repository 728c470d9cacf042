#pragma once
// The developer panels' widgets: the feature flag list with its rows and check boxes, the request queue list
// and the developer's login controls.
#include <functional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/checkbox.h"
#include "framework/feature_flags.h"
#include "framework/widget_list.h"

namespace tolva {

/// One row of the flag list: the flag's id and a box that asks for it to be switched on or off.
class FeatureToggleWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override {
    f("_enableFeature", _enableFeature)("_disableFeature", _disableFeature);
    f("_featureToggleCheckboxWI", _featureToggleCheckboxWI)("_featureNameText", _featureNameText);
  }
  /// Shows the flag and its state; raises nothing.
  void Set(const std::string& feature, bool isEnabled);
  void CheckboxChanged();
  const std::string& Feature() const { return _feature; }

  Handle<StringEvent> _enableFeature, _disableFeature;
  Handle<CheckboxWI> _featureToggleCheckboxWI;
  Handle<Label> _featureNameText;

 protected:
  void Setup() override;

 private:
  std::string _feature;
};

/// The ids of the app's own feature enumeration, in declaration order; the app installs the source.
std::function<std::vector<std::string>()>& AppFeatureIds();

/// One row per known flag id, sorted by name (case-insensitive first, stable); rebuilt on every flag change.
class WidgetsFromFeatureFlags : public WidgetsFrom<std::string, FeatureToggleWI> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_features", _features);
  }
  /// The framework's ids, then the app's, sorted.
  static std::vector<std::string> FeatureIds();
  Handle<FeatureToggleSystemBase> _features;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Sources EventSources() override { return {_features.get()}; }
  Items GetItems() override { return std::make_shared<std::vector<std::string>>(FeatureIds()); }
  void SetWidget(FeatureToggleWI& row, const std::string& item, int) override {
    row.Set(item, _features && _features->HasFeature(item));
  }
};

/// The names of the requests waiting in the API client's queue, oldest first, at most four refreshes a second.
/// It switches its object off when made; the developer panel switches it on.
class RequestQueueOverlay : public Component {
 public:
  void Describe(Fields& f) override { f("_text", _text).Required("_tolvaAPI", _tolvaAPI); }
  void OnCreate() override;
  void OnEnable() override { WantUpdates(true); }
  void Update(float dt) override;
  void Refresh();

  Handle<Label> _text;
  Handle<backend::TolvaAPI> _tolvaAPI;
  double _lastUpdateTime = 0;
};

/// Developer controls: keeps an auth id handed to it, signs in again, and answers the retired inbox button.
class DevUI : public Component {
 public:
  void Describe(Fields& f) override {
    f("_api", _api)("_authId", _authId);
    f.Op("SetAuthId", &DevUI::SetAuthId).Op("Login", &DevUI::Login).Op("GetInbox", &DevUI::GetInbox);
  }
  void SetAuthId(std::string authId) { _authId = std::move(authId); }
  void Login();
  void GetInbox();

  Handle<backend::TolvaAPI> _api;
  std::string _authId;
};

}  // namespace tolva
